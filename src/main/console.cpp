/*
 * Turns run events into finished text and passes it to the write callback. Labelled messages,
 * listed paths and the hint go to standard output, the final error to standard error. Only
 * labelled lines involve colour, so a run that prints just paths does not ask for the decision.
 */
#include "main/console.h"

#include <string_view>
#include <utility>

#include "report/catalogue.h"

namespace pinwright {

namespace {

struct LevelStyle {
  MessageKey label_key;
  std::string_view colour_code;
};

LevelStyle style_of(Level level) {
  switch (level) {
    case Level::Info:
      return {"console.info", "36"};
    case Level::Success:
      return {"console.success", "32"};
    case Level::Warning:
      return {"console.warning", "33"};
    case Level::Error:
      return {"console.error", "31"};
    case Level::Debug:
      return {"console.debug", "35"};
  }
  // Reached only by a value outside the enumeration, which is shown as Info.
  return {"console.info", "36"};
}

bool is_set_to(const char* value, std::string_view expected) { return value != nullptr && expected == value; }

}  // namespace

// Colour covers the label alone. A coloured error is two spaces, ESC[31m, the label, ESC[0m, six
// spaces, the text and a line feed.
std::string format_console_line(Level level, std::string_view text, bool colour) {
  const LevelStyle style = style_of(level);
  std::string line = "  ";
  if (colour) line.append("\x1b[").append(style.colour_code).append("m");
  line += Catalogue::text(style.label_key);
  if (colour) line += "\x1b[0m";
  line.append(6, ' ').append(text).append("\n");
  return line;
}

// TERM counts only for a Pty. CLICOLOR=0 turns a terminal's colour off, but CLICOLOR_FORCE=1 turns
// it back on, and does so for a file or pipe too. CLICOLOR_FORCE=0 acts as if unset.
bool decide_colour(OutputKind kind, const ColourEnvironment& env) {
  const bool terminal = kind == OutputKind::Console || (kind == OutputKind::Pty && !is_set_to(env.term, "dumb"));
  if (terminal && !is_set_to(env.clicolor, "0")) return true;
  return env.clicolor_force != nullptr && !is_set_to(env.clicolor_force, "0");
}

ConsoleReporter::ConsoleReporter(Write write, ColourDecision colour)
    : write_(std::move(write)), decide_colour_(std::move(colour)) {}

void ConsoleReporter::print(Level level, std::string_view text) {
  if (!colour_) colour_ = decide_colour_();
  write_(StdStream::Out, format_console_line(level, text, *colour_));
}

void ConsoleReporter::message(Level level, MessageKey key, const std::vector<MessageArg>& args) {
  print(level, Catalogue::text(key, args));
}

void ConsoleReporter::listed_program(std::string_view path) {
  // The path and its line feed go out in one write.
  std::string line(path);
  line += '\n';
  write_(StdStream::Out, line);
}

void ConsoleReporter::file_manager_hint() { write_(StdStream::Out, Catalogue::text("cmdline_tool_tips") + "\n"); }

void ConsoleReporter::run_failed(std::string_view error) {
  std::string line = "Error: ";
  line.append(error).append("\n");
  write_(StdStream::Err, line);
}

}  // namespace pinwright
