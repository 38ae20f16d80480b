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
// "--score-ratio", "0.5"). A path made absolute is the folder the user
// named, whatever its text holds: it begins with kAsIsMark, and the run
// takes it as it stands, expanding nothing in it (a folder named
// "x%WINDIR%y" is that folder).
inline constexpr char kAsIsMark = '\x01';  // a control character, which no path holds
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
// configuration-only run is named after the words of its file's path. Then
// a space and eight hex digits of the hash of the path arguments exactly as
// the task carries them (the `encode_task_arguments` of
// `task_path_arguments`): the words alone can be alike for other paths
// ("D:\Green Apps" and "D:\Green\Apps"), the hash keeps their tasks apart;
// the switches do not count, so that scheduling the same paths again
// replaces the task.
// Made safe for the Task Scheduler: no \ / : * ? " < > | or control
// characters, a % counting as a space (no name holds one, so that the log
// named after it holds none either), one space between words, no dot at
// the end, and at most kMaxTaskNameLength characters (longer words are cut
// before the hash). The Task Scheduler keeps a task as a file named after
// it under C:\Windows\System32\Tasks, and the task's log is named after it
// too: 160 characters leave both paths below the 260 that Windows allows
// where long paths are not enabled.
inline constexpr std::size_t kMaxTaskNameLength = 160;
std::string task_name(const ScheduledRun& run);

// The name an earlier version gave the task of `run`, before names carried
// the hash: the same words alone; nothing when they were longer than the
// bound (such a name ended in another hash). Two runs may share it, so a
// task of that name is the task of `run` only when `is_earlier_task_of`
// says so of its document.
std::optional<std::string> earlier_task_name(const ScheduledRun& run);

// Whether the task document `xml`, registered by an earlier version, is the
// task of `run`: its description names the paths of `run` exactly as that
// version's task carried them.
bool is_earlier_task_of(std::string_view xml, const ScheduledRun& run);

// The path arguments of the task's command: the target, the shortcut
// folder, and --config and its file.
std::vector<std::string> task_path_arguments(const ScheduledRun& run);

// The arguments of the task's command, before its --log: the path
// arguments, then the options.
std::vector<std::string> task_arguments(const ScheduledRun& run);

// `arguments` as the user would type them (quoted, joined with spaces,
// without the kAsIsMark of a path made absolute), for a person to read.
std::string typed_arguments(const std::vector<std::string>& arguments);

// The log file the task's runs write, with %LOCALAPPDATA% left for each
// run to expand: %LOCALAPPDATA%\Pinwright\logs\<name>.log.
std::string task_log_path(std::string_view name);

// The Task Scheduler expands the environment variables in a task's command
// and arguments when it starts it: every %NAME% of a variable that is
// defined then, and there is no way to write a percent sign it leaves
// alone. So the task's arguments, its --log and the log's path included,
// are carried as `kFromTaskSwitch` and hex digits, which Pinwright reads
// back itself: "--from-task 443a5c...". The run then expands the path
// variables of the paths as it does those typed on a command line.
inline constexpr std::string_view kFromTaskSwitch = "--from-task";
std::string task_command_arguments(const ScheduledRun& run, std::string_view name);

// `arguments` as hex digits, each argument's UTF-8 bytes (with its
// kAsIsMark) followed by 00, which no argument holds: digits and small
// letters only.
std::string encode_task_arguments(const std::vector<std::string>& arguments);

// The arguments of `encode_task_arguments`; nothing when `digits` are not
// what it writes, or do not give valid UTF-8.
std::optional<std::vector<std::string>> decode_task_arguments(std::string_view digits);

// A task's arguments as the user would type them: those it carries as hex
// digits written out (`typed_arguments`), the rest as it stands. For the
// list of the tasks.
std::string readable_task_arguments(std::string_view arguments);

// Whether the Task Scheduler's expansion leaves `text` as it is, whatever
// variables are defined when the task starts: when it holds at most one
// percent sign, since a variable's name lies between two.
bool is_literal_to_the_task_scheduler(std::string_view text);

// `argument` quoted so that CommandLineToArgvW, and every program built
// with the Microsoft C runtime, reads it back unchanged: as it is when it
// holds no space, tab, line break or double quote and is not empty; else in
// double quotes, with the backslashes before a quote (and at the end)
// doubled and every quote escaped.
std::string quote_argument(std::string_view argument);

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
