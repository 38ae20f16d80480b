// What happens to a program that discovery accepts: it is listed, started,
// given a shortcut; and the install scripts that come with it.
#pragma once

#include <filesystem>

#include "discovery/scan_context.h"

namespace pinwright {

// Prints the Info line for install script `script` and runs it in `folder`:
// waiting for its end with its output thrown away, or, with `parallel`,
// sharing this console and not waiting.
void run_install_script(const std::filesystem::path& script, const std::filesystem::path& folder, bool parallel);

// Runs the install scripts in `root` (not in its sub-folders), one after
// another or, with the scan's install_parallel flag, all at once.
void run_install_scripts(const ScanContext& scan, const std::filesystem::path& root);

// Starts `executable` in its own folder and does not wait for it.
void start_program(const std::filesystem::path& executable);

enum class ProgramOrigin {
  // Met by the walk itself, or found in a folder of loose executables.
  Walk,
  // The recognised main program of a green folder.
  GreenFolder,
};

// Acts on a program that discovery accepts, as the scan's flags say: lists
// it (a green folder's main program is then only listed), starts it, and
// makes its shortcut. With --start but no shortcut folder, only a
// configured entry with its own destination still gets one.
void program_action(const ScanContext& scan, const std::filesystem::path& executable, ProgramOrigin origin);

}  // namespace pinwright
