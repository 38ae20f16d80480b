// The process's standard output and error.
#pragma once

#include <string_view>

namespace pinwright {

enum class StdStream { Out, Err };

// Writes UTF-8 `text` to `stream`: as Unicode to a console window, as the
// bytes themselves to a file or pipe.
void write_stream(StdStream stream, std::string_view text);

// Whether labels on standard output are coloured: from what standard output
// is (a console, a terminal pipe, a file) and from the environment.
bool stdout_wants_colour();

}  // namespace pinwright
