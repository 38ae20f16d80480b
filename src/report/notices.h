// Lines that a step which decides has found must be said, kept in the order
// they arose until the step that acts on its decision says them. A step
// that decides does not also print: its caller may act on the decision, or
// drop it, and the console still tells one story in one order.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "report/catalogue.h"
#include "report/reporter.h"
#include "utils/result.h"

namespace pinwright {

class Notices {
 public:
  // The catalogue message `key` at `level`, its placeholders from `args`,
  // which are copied: the texts they view need not outlive this call.
  void add(Level level, MessageKey key, std::initializer_list<MessageArg> args = {});

  // The same at Debug level, kept only when the debug switch is on, as
  // `report_debug` would print it.
  void add_debug(MessageKey key, std::initializer_list<MessageArg> args = {});

  // Adds the Warning `key` that says why a step fails, and gives its text
  // as the step's Error.
  Error failure(MessageKey key, std::initializer_list<MessageArg> args);

  // The hint `note_missing_rights` gives after the failure `error` for
  // `path`. Whether it is given is decided when it is said: it is given
  // once in a run.
  void add_rights_hint(const Error& error, std::filesystem::path path);

  // Says every notice, in the order it was added, through the reporter in
  // force.
  void say() const;

 private:
  struct Line {
    Level level;
    MessageKey key;
    std::vector<std::pair<std::string, std::string>> args;
  };
  struct RightsHint {
    Error error;
    std::filesystem::path path;
  };

  std::vector<std::variant<Line, RightsHint>> notices_;
};

}  // namespace pinwright
