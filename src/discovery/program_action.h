// What happens to a program that discovery accepts: it is listed, started,
// given a shortcut; and the install scripts that come with it. The sink
// through which the scan acts.
#pragma once

#include <filesystem>
#include <string>

#include "config/run_plan.h"
#include "discovery/run_names.h"
#include "discovery/scan_tree.h"
#include "executable/executable_record.h"
#include "executable/file_system.h"
#include "report/run_failures.h"
#include "shortcut/shortcut.h"
#include "shortcut/shortcut_book.h"

namespace pinwright {

// Prints the Info line for install script `script` and runs it in `folder`:
// waiting for its end with its output thrown away, or, with `parallel`,
// sharing this console and not waiting. A script that cannot be started
// prints a Warning with the system's reason, and the result is false; so
// does one whose name holds % or !, which is never started.
// In a dry run it only prints the line of what it would do.
bool run_install_script(const std::filesystem::path& script, const std::filesystem::path& folder, bool parallel,
                        bool dry_run);

// Prints the Info line for `executable` and starts it in its own folder,
// without waiting for it.
bool start_program(const std::filesystem::path& executable, bool dry_run);

// Starts `executable` the same way without a line of its own. Either start
// that fails prints a Warning with the system's reason, and gives false.
bool start_quietly(const std::filesystem::path& executable, bool dry_run);

// The scan's sink in a real run: the program action for each program, and
// the run's shortcut files and failures.
class ProgramSink final : public ScanSink {
 public:
  // `fs`, `records` and `plan` (with its tree) must outlive the sink.
  // `names` are the default names decided for the run's programs; without
  // them, a shortcut's name is the name template's for its program alone.
  ProgramSink(FileSystem& fs, ExecutableRecords& records, const RunPlan& plan, RunNames names = {});

  // Runs the install scripts in `root` (not in its sub-folders), one after
  // another or, with the plan's install_parallel switch, all at once.
  void run_install_scripts(const std::filesystem::path& root) override;

  // Acts on a program as the run's switches say: lists it (a green folder's
  // main program is then only listed), starts it, and makes its shortcut.
  // With --start but no shortcut folder, only a configured entry with its
  // own destination still gets one. `hints` are what the program's own
  // description adds to its shortcut.
  void act_on_program(const std::filesystem::path& executable, ProgramOrigin origin, const ShortcutHints& hints,
                      std::optional<std::size_t> folder) override;

  void unsettled(const std::filesystem::path& path, std::string reason) override;

  // Prunes what the run did not settle on, when asked, and closes the
  // ledgers; returns what failed in the whole run.
  RunFailures finish();

 private:
  ShortcutRequest request(const std::filesystem::path& executable, std::optional<Lnk> entry,
                          const ShortcutHints& hints) const;
  // The default name decided for `executable`, when its shortcut takes it.
  const DefaultName* decided_name(const std::filesystem::path& executable, const std::optional<Lnk>& entry,
                                  const ShortcutHints& hints) const;
  std::optional<std::string> default_name(const std::filesystem::path& executable, const std::optional<Lnk>& entry,
                                          const ShortcutHints& hints) const;

  FileSystem* fs_;
  ExecutableRecords* records_;
  const RunPlan* plan_;
  std::filesystem::path target_;
  RunNames names_;
  RunFailures failures_;
  ShortcutBook book_;
};

}  // namespace pinwright
