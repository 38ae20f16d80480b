// The runs the program can make, one file each. A new run is a mode of the
// run plan (config/run_plan.h), a file here and a line in `dispatch`
// (program_flow.cpp). Each run reads every setting from the plan it is
// given.
#pragma once

#include <optional>

#include "config/config.h"
#include "config/run_plan.h"
#include "main/command_line.h"
#include "report/run_failures.h"
#include "utils/result.h"

namespace pinwright {

// Walks `plan.tree` and acts on every program found (discovery_run.cpp).
// Gives what failed on the way.
RunFailures discovery_run(const RunPlan& plan);

// Makes the shortcuts and runs the install scripts that the configuration
// file lists, without walking any folder (configuration_run.cpp); the plan
// must hold the configuration. Gives what failed on the way.
RunFailures configuration_only_run(const RunPlan& plan);

// Deletes every shortcut the ledgers list for `plan.tree`, or for the
// configuration file, with the protections of pruning (remove_run.cpp).
RunFailures remove_run(const RunPlan& plan);

// Loads the configuration file that the command line names, if it names one
// (config_loading.cpp): prints the Debug line about escape mode when
// debugging, and on failure the Error line `config.parse_failed` with where
// the file is wrong; the error is then "Configuration file parsing failed".
Result<std::optional<ConfigInfo>> load_named_config(const Cli& cli);

}  // namespace pinwright
