// Shortcut assembly: one executable (and its configured entry) becomes one
// complete .lnk file.
#pragma once

#include <optional>
#include <string>

#include "config/config.h"
#include "utils/result.h"

namespace pinwright {

struct CreatedShortcut {
  std::string name;  // the final name, with " (2)" and the like
  std::string path;  // the .lnk file written
};

// Decides destination, name, icon and the other fields of the shortcut for
// `executable`, numbers the name when another program's shortcut has it,
// and writes it. Prints its own warnings (missing file, no destination,
// invalid name, icon not found); the caller prints success or failure.
Result<CreatedShortcut> create_shortcut(const std::string& executable,
                                        const std::optional<std::string>& shortcut_folder, const Lnk* entry,
                                        const Template* settings, bool use_filename, bool create_dir);

// Prints the Success line with the shortcut's name, or the Error line, for
// the shortcut of `executable`.
void report_shortcut_outcome(const Result<CreatedShortcut>& created, const std::string& executable);

}  // namespace pinwright
