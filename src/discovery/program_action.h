// What happens to a program that discovery accepts: it is listed, started,
// given a shortcut; and the install scripts that come with it.
#pragma once

#include <filesystem>

#include "discovery/scan_context.h"
#include "shortcut/shortcut.h"

namespace pinwright {

// Prints the Info line for install script `script` and runs it in `folder`:
// waiting for its end with its output thrown away, or, with `parallel`,
// sharing this console and not waiting. A script that cannot be started
// prints a Warning with the system's reason, and the result is false; so
// does one whose name holds % or !, which is never started.
// In a dry run it only prints the line of what it would do.
bool run_install_script(const std::filesystem::path& script, const std::filesystem::path& folder, bool parallel,
                        bool dry_run);

// Runs the install scripts in `root` (not in its sub-folders), one after
// another or, with the scan's install_parallel flag, all at once.
void run_install_scripts(ScanContext& scan, const std::filesystem::path& root);

// Prints the Info line for `executable` and starts it in its own folder,
// without waiting for it.
bool start_program(const std::filesystem::path& executable, bool dry_run);

// Starts `executable` the same way without a line of its own. Either start
// that fails prints a Warning with the system's reason, and gives false.
bool start_quietly(const std::filesystem::path& executable, bool dry_run);

enum class ProgramOrigin {
  // Met by the walk itself, or found in a folder of loose executables.
  Walk,
  // The recognised main program of a green folder.
  GreenFolder,
};

// Acts on a program that discovery accepts, as the scan's switches say: lists
// it (a green folder's main program is then only listed), starts it, and
// makes its shortcut. With --start but no shortcut folder, only a
// configured entry with its own destination still gets one.
// Failures are counted in `scan.failures`. `hints` are what the program's
// own description adds to its shortcut.
void program_action(ScanContext& scan, const std::filesystem::path& executable, ProgramOrigin origin,
                    const ShortcutHints& hints = {});

}  // namespace pinwright
