// The console reporter: one labelled, optionally coloured line per message.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "main/catalogue.h"

namespace pinwright {

enum class Level { Info, Success, Warning, Error, Debug };

// Whether the process writes Debug lines. Off until `enable_debug`; callers
// test it before they build a Debug message at all.
bool debug_enabled();
void enable_debug();

// The output line for `text` at `level`, with the label of the current
// locale, coloured when `colour` is set, and the final line feed.
std::string format_console_line(Level level, std::string_view text, bool colour);

// The colour decision for standard output, from what it is and from the
// environment variables CLICOLOR, CLICOLOR_FORCE and TERM (nullptr: unset).
enum class OutputKind { Console, ConsoleWithoutVt, Pty, Other };
struct ColourEnvironment {
  const char* clicolor = nullptr;
  const char* clicolor_force = nullptr;
  const char* term = nullptr;
};
bool decide_colour(OutputKind kind, const ColourEnvironment& env);

namespace Console {

// Writes one labelled line to standard output.
void print(Level level, std::string_view text);

// Writes `text` to standard output as it is (list-mode paths, the start hint).
void write_plain(std::string_view text);

}  // namespace Console

// Prints the catalogue text of `key`, with `args` filled in, at `level`.
void report(Level level, std::string_view key, std::initializer_list<MessageArg> args = {});

// The same at Debug level, only when the debug switch is on: otherwise no
// text is looked up or built.
void report_debug(std::string_view key, std::initializer_list<MessageArg> args = {});

}  // namespace pinwright
