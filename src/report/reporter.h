// The reporting seam: everything the program says about its work passes
// through one Reporter, chosen at start-up. The console reporter prints
// labelled lines; another reporter can give the same facts another form.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "report/catalogue.h"
#include "report/run_facts.h"

namespace pinwright {

enum class Level { Info, Success, Warning, Error, Debug };

class Reporter {
 public:
  virtual ~Reporter() = default;

  // The catalogue message `key` at `level`, its placeholders given by `args`.
  virtual void message(Level level, MessageKey key, const std::vector<MessageArg>& args) = 0;

  // A program that list mode found, by its path.
  virtual void listed_program(std::string_view path) = 0;

  // The hint for a user who double-clicked the program in the file manager.
  virtual void file_manager_hint() = 0;

  // The error that ended the run; the process then exits with code 1.
  virtual void run_failed(std::string_view error) = 0;

  // The facts behind the lines (run_facts.h), for reporters that show them
  // in another form; by default they are not shown. A reporter that wants
  // them makes the run gather them: every candidate's whole score, and the
  // version facts of every program.
  virtual bool wants_facts() const { return false; }
  virtual void run_settings(const RunSettings& /*settings*/) {}
  // The score ratio in force for a scan, and the score a candidate must
  // exceed.
  virtual void score_threshold(float /*ratio*/, int /*threshold*/) {}
  // A folder the scan decided, once, before the scan acts on it: before the
  // facts of the programs it chose, and of those met inside it.
  virtual void folder_decided(const FolderDecision& /*decision*/) {}
  virtual void program_found(const ProgramFacts& /*facts*/) {}
  // An executable passed over in a folder the scan decided, after that
  // folder's decision.
  virtual void executable_passed_over(const PassedOverFacts& /*facts*/) {}
  virtual void shortcut_settled(const ShortcutFacts& /*facts*/) {}
  // A shortcut deleted by pruning or removal (`planned`: in a dry run).
  virtual void shortcut_deleted(const std::filesystem::path& /*shortcut*/, bool /*planned*/) {}
  // An install script run or a program started (`planned`: in a dry run);
  // `started` is false when the system refused.
  virtual void process_started(ProcessKind /*kind*/, const std::filesystem::path& /*path*/, bool /*planned*/,
                               bool /*started*/) {}
  // The run is over, and the process exits with `exit_code`.
  virtual void finished(int /*exit_code*/) {}
};

// The reporter in force. Until `set_reporter`, a reporter that says nothing.
Reporter& reporter();

// A reporter that says nothing, for runs whose lines nobody reads.
Reporter& silent_reporter();

// Makes `chosen` the reporter in force; it must outlive every report.
void set_reporter(Reporter& chosen);

// Whether the process reports Debug messages. Off until `enable_debug`;
// callers test it before they build a Debug message at all.
bool debug_enabled();
void enable_debug();

// Reports the catalogue message `key` with `args` at `level`.
void report(Level level, MessageKey key, std::initializer_list<MessageArg> args = {});

// The same at Debug level, only when the debug switch is on: otherwise no
// text is looked up or built.
void report_debug(MessageKey key, std::initializer_list<MessageArg> args = {});

}  // namespace pinwright
