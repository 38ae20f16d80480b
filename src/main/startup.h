// Start-up decisions: the language of messages, and whether the user
// double-clicked the program in the file manager instead of using a console.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pinwright {

// The catalogue locale for the user's first preferred UI language: "zh-CN"
// and "zh-TW" as they are, every other language (or none) "en".
std::string locale_for_language(const std::optional<std::string>& language);

// The first of the user's preferred UI languages, e.g. "en-US".
std::optional<std::string> preferred_ui_language();

// The executable file name of this process's parent, e.g. "cmd.exe".
std::optional<std::string> parent_process_name();

// Whether a parent process of that name is the Windows file manager.
bool is_file_manager(std::string_view process_name);

// Leaves the console window when this process is the only one attached to
// it: the Task Scheduler gives a task's program a console of its own, which
// would otherwise stay on the user's screen while the run lasts.
void leave_lone_console();

}  // namespace pinwright
