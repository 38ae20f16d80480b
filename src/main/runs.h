// The runs the program can make, one file each. A new run is a file here
// and a line in `dispatch` (program_flow.cpp).
#pragma once

#include <string>

#include "config/config.h"
#include "main/command_line.h"
#include "report/run_failures.h"
#include "utils/result.h"

namespace pinwright {

// Walks `cli.targetPath` and acts on every program found (discovery_run.cpp).
// Fails only when the configuration file cannot be loaded; otherwise gives
// what failed on the way.
Result<RunFailures> discovery_run(const Cli& cli);

// Makes the shortcuts and runs the install scripts that the configuration
// file lists, without walking any folder (configuration_run.cpp). Fails only
// when the configuration file cannot be loaded; otherwise gives what failed
// on the way.
Result<RunFailures> configuration_only_run(const Cli& cli);

// Deletes every shortcut the ledgers list for `cli.targetPath`, or for the
// configuration file, with the protections of pruning (remove_run.cpp).
Result<RunFailures> remove_run(const Cli& cli);

// `load_config_for_run` for the file the command line names, if it names one.
Result<std::optional<ConfigInfo>> load_named_config(const Cli& cli);

// Loads the configuration file for a run (config_loading.cpp): prints the
// Debug line about escape mode when debugging, and on failure the Error
// line `config.parse_failed`; the run's error is then "Configuration file
// parsing failed". What went wrong is not shown.
Result<ConfigInfo> load_config_for_run(const std::string& path);

}  // namespace pinwright
