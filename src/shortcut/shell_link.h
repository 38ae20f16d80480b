// Shell links (.lnk files), written and read through the Windows shell's
// ShellLink object.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "utils/result.h"

namespace pinwright {

// How the shortcut opens its program's window; the values are show commands.
enum class WindowState : int { Normal = 1, Maximized = 3, Minimized = 7 };

// The window state for a configured `window_state` text: "normal",
// "minimized" and "maximized" (exactly so); any other text means normal.
WindowState window_state_from_text(std::string_view text);

struct ShortcutIcon {
  std::string path;
  int index = 0;
};

// One shortcut to be written.
struct ShortcutSpec {
  std::string target;
  std::optional<std::string> arguments;
  std::optional<std::string> working_directory;
  std::optional<ShortcutIcon> icon;
  std::optional<std::string> description;
  std::optional<WindowState> window_state;
  std::string shortcut_path;
};

// Saves `spec` as a .lnk file at its shortcut path, replacing any file
// there. The folder must exist. Empty arguments, working directory and
// description are not written at all. The file is saved under the
// temporary name `temporary_name` beside it and then moved over the old
// one, so that no reader (and no run killed halfway) ever sees half a
// shortcut. A failure leaves an existing file untouched and says which call
// failed. The temporary file is made new, empty, before the shortcut is
// saved into it: a file that has its name already is never written over,
// and the write fails. `made`, when given, is called once it is made,
// before anything is saved into it.
Result<void> write_shortcut_file(const ShortcutSpec& spec, const std::string& temporary_name,
                                 const std::function<void()>& made = {});

// The same under a temporary name of its own (`new_temporary_shortcut_name`).
Result<void> write_shortcut_file(const ShortcutSpec& spec);

// A temporary name for a shortcut file (journal.h's
// `temporary_shortcut_name`) drawn from the system's random numbers: no
// other run, and no other program, picks it again.
Result<std::string> new_temporary_shortcut_name();

// The target path stored in the .lnk file at `shortcut_path`.
Result<std::string> read_shortcut_target(const std::string& shortcut_path);

// Every field of the .lnk file at `shortcut_path` that `write_shortcut_file`
// writes; fields the file does not hold are absent (the window state is
// absent when it is the normal one). `shortcut_path` is set to the file read.
Result<ShortcutSpec> read_shortcut_file(const std::string& shortcut_path);

// A hash of every field that `write_shortcut_file` writes but the target:
// arguments, working folder, icon and index, description and window state.
// An empty text counts as absent, and the normal window state as none
// given, as they do when written; so a shortcut read back from its file
// hashes like the shortcut it was asked to be, and a file whose fields
// hash like a wanted shortcut's already says all that it would write.
std::uint64_t shortcut_fields_hash(const ShortcutSpec& spec);

}  // namespace pinwright
