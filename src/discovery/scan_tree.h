// The scan of one tree: it walks the tree, asks the folder rules for each
// folder's verdict (folder_rules.h) and the executable filter for each
// executable met loose, says what it met, and acts on each verdict through
// a sink. It decides nothing itself, and reaches nothing global: the
// reporter, the debug switch and the executable records are handed in, so
// that a whole tree can be scanned in memory.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "config/run_plan.h"
#include "discovery/folder_verdict.h"
#include "executable/executable_record.h"
#include "executable/file_system.h"
#include "report/reporter.h"

namespace pinwright {

// What the scan does with what it decided: the program action and the
// install scripts, and the bookkeeping of what it could not settle.
class ScanSink {
 public:
  virtual ~ScanSink() = default;
  // A folder's verdict, as it was decided, before the scan acts on it.
  virtual void decided(const FolderVerdict& /*verdict*/) {}
  // Runs the install scripts that lie in `root`.
  virtual void run_install_scripts(const std::filesystem::path& root) = 0;
  // Acts on a program the scan accepts: lists it, starts it, makes its
  // shortcut, as the run's switches say. `folder` is the number of the
  // decision whose verdict chose it, or of the decided folder the walk met
  // it in (FolderDecision), for the program's facts.
  virtual void act_on_program(const std::filesystem::path& executable, ProgramOrigin origin, const ShortcutHints& hints,
                              std::optional<std::size_t> folder) = 0;
  // Something the run met and could not read (a folder, an executable that
  // could not be opened, with the reason): what lay there is unknown, so
  // the shortcuts of what may lie there stay.
  virtual void unsettled(const std::filesystem::path& path, std::string reason) = 0;
};

struct ScanInputs {
  FileSystem& fs;
  ExecutableRecords& records;  // what is read of each executable, once
  const RunPlan& plan;         // with its tree, which it must have
  Reporter& reporter;
  bool debug = false;  // whether Debug lines are said
};

// Scans `inputs.plan.tree`, acting through `sink`.
void scan_tree(const ScanInputs& inputs, ScanSink& sink);

}  // namespace pinwright
