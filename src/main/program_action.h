// What happens to a program that discovery accepts: it is listed, started,
// given a shortcut; and the install scripts that come with it.
#pragma once

#include <filesystem>

#include "main/scan_context.h"

namespace pinwright {

// Runs the install scripts in `root` (not in its sub-folders), one after
// another or, with `parallel`, all at once without waiting.
void run_install_scripts(const ScanContext& scan, const std::filesystem::path& root);

// Starts `executable` in its own folder and does not wait for it.
void start_program(const std::filesystem::path& executable);

enum class ProgramOrigin {
  // Met by the walk itself, or found in a folder of loose executables.
  Walk,
  // The recognised main program of a green folder.
  GreenFolder,
};

void program_action(const ScanContext& scan, const std::filesystem::path& executable, ProgramOrigin origin);

}  // namespace pinwright
