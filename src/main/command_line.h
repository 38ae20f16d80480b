// The command line: two positional paths, options and flags, and the rules
// that tie them together.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "config/run_switches.h"
#include "version.h"

namespace pinwright {

inline constexpr const char* kVersion = PINWRIGHT_VERSION_TEXT;

// What the command line asks of the Task Scheduler instead of a run: to
// register the run it describes as a task of this user, to remove that
// task, or to list this user's Pinwright tasks.
enum class ScheduleAction { None, Schedule, Unschedule, List };

// The path arguments as the user typed them, before expansion: a task
// keeps its path variables for each of its runs to resolve.
struct TypedPaths {
  std::optional<std::string> target;
  std::optional<std::string> shortcut_folder;
  std::optional<std::string> config;
};

// The parsed command line; paths are already expanded and checked.
struct Cli {
  std::optional<std::string> targetPath;
  std::optional<std::string> lnkPath;
  std::optional<std::string> config;
  RunSwitches switches;
  std::optional<float> score_ratio;
  bool debug = false;
  // The run's output instead of console lines: one JSON document, or (for
  // list and dry runs) the tree of the folders the walk classified.
  bool json = false;
  bool tree = false;
  // The log file to which the run adds its JSON document as one line,
  // instead of printing anything (expanded, not checked).
  std::optional<std::string> log;
  ScheduleAction schedule = ScheduleAction::None;
  TypedPaths typed;
  // The score ratio as typed.
  std::optional<std::string> score_ratio_text;
};

// One command-line argument: its UTF-8 text, whether the UTF-16 it came
// from was valid (an unpaired surrogate makes the text lossy), and whether
// it is a path to take as it stands, expanding nothing in it (one that a
// task carries as it was made absolute).
struct Argument {
  std::string text;
  bool valid_unicode = true;
  bool as_is = false;
};

// The Cli for `args` (the program name first), or the exit code when the
// parser has already answered: 0 after help or version, 2 after an error.
// Help and version go to standard output, errors to standard error.
struct ParsedCommandLine {
  std::optional<Cli> cli;
  int exit_code = 0;
};
ParsedCommandLine parse_command_line(const std::vector<Argument>& args);

}  // namespace pinwright
