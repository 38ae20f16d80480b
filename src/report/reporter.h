// The reporting seam: everything the program says about its work passes
// through one Reporter, chosen at start-up. The console reporter prints
// labelled lines; another reporter can give the same facts another form.
#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

#include "report/catalogue.h"

namespace pinwright {

enum class Level { Info, Success, Warning, Error, Debug };

class Reporter {
 public:
  virtual ~Reporter() = default;

  // The catalogue message `key` at `level`, its placeholders given by `args`.
  virtual void message(Level level, std::string_view key, const std::vector<MessageArg>& args) = 0;

  // A program that list mode found, by its path.
  virtual void listed_program(std::string_view path) = 0;

  // The hint for a user who double-clicked the program in the file manager.
  virtual void file_manager_hint() = 0;

  // The error that ended the run; the process then exits with code 1.
  virtual void run_failed(std::string_view error) = 0;
};

// The reporter in force. Until `set_reporter`, a reporter that says nothing.
Reporter& reporter();

// Makes `chosen` the reporter in force; it must outlive every report.
void set_reporter(Reporter& chosen);

// Whether the process reports Debug messages. Off until `enable_debug`;
// callers test it before they build a Debug message at all.
bool debug_enabled();
void enable_debug();

// Reports the catalogue message `key` with `args` at `level`.
void report(Level level, std::string_view key, std::initializer_list<MessageArg> args = {});

// The same at Debug level, only when the debug switch is on: otherwise no
// text is looked up or built.
void report_debug(std::string_view key, std::initializer_list<MessageArg> args = {});

}  // namespace pinwright
