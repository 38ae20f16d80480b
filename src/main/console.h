// The console reporter: one labelled, optionally coloured line per message
// on standard output, list-mode paths and the start hint as plain lines, and
// the final error on standard error.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "main/std_streams.h"
#include "report/reporter.h"

namespace pinwright {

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

class ConsoleReporter final : public Reporter {
 public:
  // Writes whole texts to a standard stream.
  using Write = std::function<void(StdStream, std::string_view)>;
  // Whether labels are coloured; asked once, at the first labelled line.
  using ColourDecision = std::function<bool()>;

  ConsoleReporter(Write write, ColourDecision colour);

  // Prints one labelled line of the finished `text`.
  void print(Level level, std::string_view text);

  void message(Level level, MessageKey key, const std::vector<MessageArg>& args) override;
  void listed_program(std::string_view path) override;
  void file_manager_hint() override;
  void run_failed(std::string_view error) override;

 private:
  Write write_;
  ColourDecision decide_colour_;
  std::optional<bool> colour_;
};

}  // namespace pinwright
