// The discovery run: walk a tree of portable programs, tell what each
// folder is, recognise programs and act on each one.
#pragma once

#include "config/run_plan.h"
#include "executable/file_system.h"
#include "report/run_failures.h"

namespace pinwright {

// Runs one scan of `plan.tree` (which it must have) on `fs`, reporting
// through the reporter in force, with the settings and the configuration of
// `plan`, which must outlive it. Returns what failed on the way.
RunFailures scan(FileSystem& fs, const RunPlan& plan);

}  // namespace pinwright
