// The default names of a discovery run's shortcuts, decided before the run
// acts on any program: a first, silent pass of the scan gathers every
// program the run will act on, and program_names.h names them all at once.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>

#include "config/run_plan.h"
#include "discovery/program_names.h"
#include "executable/executable_record.h"
#include "executable/file_system.h"
#include "report/reporter.h"
#include "shortcut/shortcut.h"

namespace pinwright {

// The decided default name of each program of a run, by its path as the
// scan gives it.
class RunNames {
 public:
  void add(const std::filesystem::path& executable, DefaultName name);
  // The default name decided for `executable`; null for a program whose
  // name is not the default template's (a configured name, a name its own
  // description prefers), or that the first pass did not meet.
  const DefaultName* of(const std::filesystem::path& executable) const;

 private:
  std::unordered_map<std::filesystem::path::string_type, DefaultName> names_;
};

// Whether the run's shortcuts would be named by the default template, so
// that the default names must be decided first: no name template is
// configured and --use-filename is off, and the run makes shortcuts or
// reports the names they would get (`reporter` wants facts). A plain list
// run prints paths alone and costs nothing more.
bool run_needs_default_names(const RunPlan& plan, const Reporter& reporter);

// Whether the shortcut of `executable`, with its configured entry `entry`
// and its own description's `hints`, takes the default name: neither is
// named in the configuration nor prefers a name of its own.
bool takes_default_name(const std::optional<Lnk>& entry, const ShortcutHints& hints);

// Scans `plan.tree` without a word, through `fs` and `records` (which the
// real pass shares, so nothing is read twice), and decides the default
// name of every program the scan would act on: with the name of the
// shortcut the tool made for it before, as the ledger of its shortcut
// folder holds it, and separately for each shortcut folder.
RunNames decide_run_names(FileSystem& fs, ExecutableRecords& records, const RunPlan& plan);

}  // namespace pinwright
