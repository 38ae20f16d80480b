// The log of a scheduled run: each run's JSON document as one line at the
// end of a file that keeps only the last runs.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "utils/result.h"

namespace pinwright {

// How many runs a log keeps.
inline constexpr std::size_t kLogRuns = 30;

// The log text `existing` with `line` (a line without its line feed) added
// at the end, keeping only the last `keep` lines; every line ends in a line
// feed. A last line without one counts as a line; empty lines are dropped.
std::string log_with_line(std::string_view existing, std::string_view line, std::size_t keep = kLogRuns);

// Whether `text` is a log this program wrote: every line that is not empty
// (a Windows line end allowed) is one run's JSON document, an object with
// the document's "schema" number, "version" text and "outcome" object. An
// empty text is a log without runs yet.
bool is_run_log(std::string_view text);

// Adds `line` to the log file at `path` as `log_with_line` does, creating
// its folder when it is missing (run_log_win.cpp). A file there that is not
// a run log (`is_run_log`) is refused and left as it is: a log is only ever
// cut to its last runs when all it holds are runs. The new text goes to a
// temporary file of this program's own beside the log, which then replaces
// it in one step: a run that stops half-way leaves the old log whole. Runs
// that add to one log at the same time take turns, through a lock file
// beside it.
Result<void> append_to_log(const std::filesystem::path& path, std::string_view line);

// Whether a run may end by adding its line to the log at `path`: there is
// no file there yet, or the file there is a run log. Asked before the run,
// so that a run given another file as its log does nothing at all.
Result<void> check_log(const std::filesystem::path& path);

}  // namespace pinwright
