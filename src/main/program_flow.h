// The program's spine: start-up, one run, and the exit code.
#pragma once

#include <vector>

#include "main/command_line.h"
#include "report/run_failures.h"
#include "utils/result.h"

namespace pinwright {

// Runs the whole program for the command line `args` (program name first)
// and returns the process exit code: 0 success, 1 a run failed, 2 the
// command line was rejected, 3 the run went to its end but some shortcuts,
// install scripts or program starts failed.
int run_program(const std::vector<Argument>& args);

// The run that the parsed command line asks for: loads the configuration
// file it names, plans the run (run_planning.h), gives the reporter the
// run's settings and makes the run: removal, the discovery run over
// `targetPath`, or the configuration-only run. Fails only when the
// configuration file cannot be loaded.
Result<RunFailures> dispatch(const Cli& cli);

}  // namespace pinwright
