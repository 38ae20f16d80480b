// The discovery run: walk a tree of portable programs, tell what each
// folder is, recognise programs and act on each one.
#pragma once

#include <optional>
#include <string>

#include "config/config.h"
#include "config/run_switches.h"
#include "executable/file_system.h"
#include "report/run_failures.h"

namespace pinwright {

// What the command line asks of one scan.
struct ScanOptions {
  std::string target;
  std::optional<std::string> shortcut_folder;
  std::optional<std::string> config_path;  // the file `config` was loaded from
  RunSwitches switches;                    // the command line's alone
  std::optional<float> score_ratio;
};

// Runs one scan of `options.target` on `fs`, reporting as it goes, steered
// by the configuration `config` when there is one. Returns what failed on
// the way.
RunFailures scan(FileSystem& fs, const ScanOptions& options, std::optional<ConfigInfo> config);

}  // namespace pinwright
