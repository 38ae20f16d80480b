// What every step of one scan shares: the effective settings, the loaded
// configuration and the folders dealt with so far.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "config/config.h"
#include "main/handled_directories.h"
#include "main/ignore_list.h"

namespace pinwright {

struct ScanContext {
  std::filesystem::path target;
  std::optional<std::string> shortcut_folder;
  std::optional<ConfigInfo> config;

  // Flags of the command line, combined with the configuration's.
  bool only_match = false;
  bool create_dir = false;
  bool install = false;
  bool install_parallel = false;
  bool start = false;
  bool list = false;
  bool use_filename = false;

  // A candidate is accepted only with a score above this.
  int threshold = 0;

  // The configuration's `ignore` entries, resolved once for the scan.
  IgnoreList ignore;

  HandledDirectories handled;

  const std::vector<Lnk>& shortcuts() const {
    static const std::vector<Lnk> kNone;
    return config ? config->shortcut : kNone;
  }
};

}  // namespace pinwright
