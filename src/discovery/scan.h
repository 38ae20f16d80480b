// The discovery run: walk a tree of portable programs, tell what each
// folder is, recognise programs and act on each one.
#pragma once

#include <optional>
#include <string>

#include "utils/result.h"

namespace pinwright {

// The switches of a scan.
struct ScanFlags {
  bool only_match = false;
  bool create_dir = false;
  bool install = false;
  bool install_parallel = false;
  bool start = false;
  bool list = false;
  bool use_filename = false;
};

// What the command line asks of one scan.
struct ScanOptions {
  std::string target;
  std::optional<std::string> shortcut_folder;
  std::optional<std::string> config_path;
  ScanFlags flags;
  std::optional<float> score_ratio;
};

// Runs one scan, reporting as it goes. Fails only when the configuration
// file cannot be loaded ("Configuration file parsing failed").
Result<void> scan(const ScanOptions& options);

}  // namespace pinwright
