// Starting programs and scripts as new processes, without a window.
#pragma once

#include <filesystem>

#include "utils/result.h"

namespace pinwright {

enum class ProcessMode {
  // Share this process's standard input, output and error; do not wait.
  Detached,
  // Empty standard input, output and error thrown away; wait for the end.
  WaitSilently,
};

// Starts `program` with no arguments in `working_folder`. A .cmd or .bat
// file runs through the command interpreter, in its own folder and named by
// its file name alone, so that no folder name is expanded as a %variable%;
// one whose name holds % or ! is refused. The exit code is not looked at.
Result<void> start_process(const std::filesystem::path& program, const std::filesystem::path& working_folder,
                           ProcessMode mode);

// The full path of this program's own executable; empty when the system
// cannot tell.
std::filesystem::path own_executable_path();

// Whether this process runs with an administrator's full rights. False when
// the system cannot tell.
bool process_is_elevated();

}  // namespace pinwright
