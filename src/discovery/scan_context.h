// What every step of one scan shares: the run plan, with the settings in
// force and the loaded configuration, and the folders dealt with so far.
#pragma once

#include <filesystem>
#include <vector>

#include "config/config.h"
#include "config/run_plan.h"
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

  // The run's settings and configuration, decided before the scan began.
  const RunPlan* plan = nullptr;

  // The plan's tree, as a path.
  std::filesystem::path target;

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

  const std::vector<Lnk>& shortcuts() const {
    static const std::vector<Lnk> kNone;
    return plan->config ? plan->config->shortcut : kNone;
  }
};

}  // namespace pinwright
