#include <filesystem>
#include <variant>
#include <vector>

#include "main/runs.h"
#include "shortcut/sweep.h"
#include "utils/path_text.h"
#include "utils/text.h"

namespace pinwright {

namespace {

namespace fs = std::filesystem;

}  // namespace

RunFailures remove_run(const RunPlan& plan) {
  const std::optional<ConfigInfo>& config = plan.config;
  // The folders the shortcuts were written into: the shortcut folder, the
  // template's destination and the entries' own.
  std::vector<fs::path> folders;
  if (plan.shortcut_folder) folders.push_back(to_path(*plan.shortcut_folder));
  if (config && config->template_.dest) folders.push_back(to_path(*config->template_.dest));
  if (config) {
    for (const Lnk& entry : config->shortcut) {
      if (entry.dest) folders.push_back(to_path(*entry.dest));
    }
  }

  // With a tree, the shortcuts of that tree; else those of the file alone.
  const RunScope scope =
      plan.tree ? RunScope::of_tree(to_path(*plan.tree)) : RunScope::of_config(to_path(plan.config_path.value_or("")));
  const auto belongs = [&](const LedgerEntry& entry) { return scope.owns(entry); };

  ShortcutBook book(plan.switches.dry_run);
  RunFailures failures;
  failures.shortcuts += sweep_folders(book, folders, SweepMode::RemoveAllOfRun, belongs);
  // A ledger that cannot be written still lists the shortcuts removed.
  failures.shortcuts += book.ledgers.close();
  return failures;
}

}  // namespace pinwright
