// The process's standard output and error.
#pragma once

#include <optional>
#include <string_view>

namespace pinwright {

enum class StdStream { Out, Err };

// Writes UTF-8 `text` to `stream`: as Unicode to a console window, as the
// bytes themselves to a file or pipe. False when not all of it could be
// written: the stream is closed, or its reader has gone.
bool write_stream(StdStream stream, std::string_view text);

// Whether labels on standard output are coloured: from what standard output
// is (a console, a terminal pipe, a file) and from the environment.
bool stdout_wants_colour();

// The width of the console window that standard output shows in, in
// columns; else the COLUMNS environment variable when it holds a whole
// number; else nothing: lines may be as long as they are.
std::optional<int> stdout_width();

}  // namespace pinwright
