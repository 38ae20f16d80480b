// The task that keeps a Start menu in step by itself: its name, the command
// line it runs and its Task Scheduler document, decided from texts alone so
// that the host build can test them. Registering it is the job of
// platform/task_scheduler.h.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pinwright {

// The run a task makes: its paths as the user typed them (path variables
// left for each run to resolve), relative ones already made absolute, and
// the switches that go with them in their long forms ("--create-dir",
// "--score-ratio", "0.5").
struct ScheduledRun {
  std::optional<std::string> target;
  std::optional<std::string> shortcut_folder;
  std::optional<std::string> config;
  std::vector<std::string> options;
};

// Whether a path typed as `typed` means the same folder from any current
// folder: it begins with a path variable (which the run resolves), a drive
// and its root ("D:\", and "D:" alone, which names the drive's root here as
// everywhere on the command line) or two separators (a share). Everything
// else must be made absolute before a task can carry it.
bool is_absolute_as_typed(std::string_view typed);

// The task's name, in the root folder of the Task Scheduler:
// "Pinwright - " and the words of the target's path (drive letter, folder
// names, variable names), " to " and the words of the shortcut folder's; a
// configuration file beside them adds " with " and its file name. A
// configuration-only run is named after the words of its file's path. Made
// safe for the Task Scheduler: no \ / : * ? " < > | or control characters,
// one space between words, no dot at the end, and at most
// kMaxTaskNameLength characters (a longer name is cut and ends in a hash
// of the whole, so that two long names stay apart). The Task Scheduler
// keeps a task as a file named after it under C:\Windows\System32\Tasks, and
// the task's log is named after it too: 160 characters leave both paths
// below the 260 that Windows allows where long paths are not enabled.
inline constexpr std::size_t kMaxTaskNameLength = 160;
std::string task_name(const ScheduledRun& run);

// The arguments of the task's command, before its --log: the target, the
// shortcut folder, --config and its file, then the options.
std::vector<std::string> task_arguments(const ScheduledRun& run);

// The log file the task's runs write, with %LOCALAPPDATA% left for the
// Task Scheduler to expand: %LOCALAPPDATA%\Pinwright\logs\<name>.log.
std::string task_log_path(std::string_view name);

// `argument` quoted so that CommandLineToArgvW, and every program built
// with the Microsoft C runtime, reads it back unchanged: as it is when it
// holds no space, tab, line break or double quote and is not empty; else in
// double quotes, with the backslashes before a quote (and at the end)
// doubled and every quote escaped.
std::string quote_argument(std::string_view argument);

// The arguments quoted and joined with spaces.
std::string join_arguments(const std::vector<std::string>& arguments);

// `text` with & < > " and ' written as XML character references.
std::string xml_escape(std::string_view text);

// What the task document says. `start_day` is today's local date as
// YYYY-MM-DD: the daily trigger starts then, at noon.
struct TaskDocument {
  std::string description;
  std::string user;  // DOMAIN\user
  std::string start_day;
  std::string command;    // the full path of pinwright.exe
  std::string arguments;  // its command line after the program
};

// The Task Scheduler XML document (schema version 1.2) of a task that runs
// the command as the user, at logon and once a day, without elevation,
// never twice at once and stopped after ten minutes; its registration
// names Pinwright as its source.
std::string task_xml(const TaskDocument& document);

// The source a task document of ours names.
inline constexpr std::string_view kTaskSource = "Pinwright";

// Whether the task document `xml` names Pinwright as its source: the first
// Source element holds "Pinwright" and nothing else but white space.
bool is_own_task_xml(std::string_view xml);

}  // namespace pinwright
