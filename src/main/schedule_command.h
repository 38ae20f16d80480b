// The Task Scheduler's switches: registering the run the command line
// describes as a task of this user (or printing its document, for a dry
// run), removing that task, and listing this user's Pinwright tasks.
#pragma once

#include "main/command_line.h"
#include "utils/result.h"

namespace pinwright {

// Carries out `cli.schedule`. A task of the same name that Pinwright did
// not make is neither replaced nor removed: that is an error, and so is any
// refusal of the Task Scheduler, worded for the final error line.
Result<void> schedule_command(const Cli& cli);

}  // namespace pinwright
