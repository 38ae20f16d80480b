// The program's spine: start-up, one run, and the exit code.
#pragma once

#include <vector>

#include "main/command_line.h"
#include "utils/result.h"

namespace pinwright {

// Runs the whole program for the command line `args` (program name first)
// and returns the process exit code: 0 success, 1 a run failed, 2 the
// command line was rejected.
int run_program(const std::vector<Argument>& args);

// The run that the parsed command line asks for: the discovery run over
// `targetPath`, or the configuration-only run.
Result<void> dispatch(const Cli& cli);

}  // namespace pinwright
