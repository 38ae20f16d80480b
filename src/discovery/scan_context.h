// What every step of one scan shares: the effective settings, the loaded
// configuration and the folders dealt with so far.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "config/config.h"
#include "config/run_switches.h"
#include "discovery/folder_facts.h"
#include "discovery/handled_directories.h"
#include "discovery/ignore_list.h"
#include "executable/executable_record.h"
#include "executable/file_system.h"
#include "report/run_failures.h"
#include "shortcut/shortcut_book.h"

namespace pinwright {

struct ScanContext {
  // The disk, as the scan sees it, and what it has read of each executable.
  FileSystem* fs = nullptr;
  ExecutableRecords* records = nullptr;

  std::filesystem::path target;
  std::optional<std::string> shortcut_folder;
  std::optional<ConfigInfo> config;

  // The command line's switches, combined with the configuration's.
  RunSwitches switches;

  // A candidate is accepted only with a score above this.
  int threshold = 0;

  // The configuration's `ignore` entries, resolved once for the scan.
  IgnoreList ignore;

  HandledDirectories handled;

  // What is known of each folder looked at so far.
  FolderFacts folders;

  // What failed so far.
  RunFailures failures;

  // The shortcut files read and written so far.
  ShortcutBook shortcut_files;

  // The folders the scan could not read: what lay in them is unknown.
  std::vector<std::filesystem::path> unreadable;

  const std::vector<Lnk>& shortcuts() const {
    static const std::vector<Lnk> kNone;
    return config ? config->shortcut : kNone;
  }
};

}  // namespace pinwright
