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
  // The folders the run's shortcuts go to; and with a shortcut folder, the
  // template's destination too, where a run without one wrote them.
  std::vector<fs::path> folders;
  for (const std::string& folder : plan.shortcut_folders) folders.push_back(to_path(folder));
  if (plan.shortcut_folder && plan.config && plan.config->template_.dest) {
    folders.insert(folders.begin() + 1, to_path(*plan.config->template_.dest));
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
