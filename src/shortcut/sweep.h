// Deleting what a folder's ledger lists and a run no longer wants: pruning
// after a run, and removing all that a run's tree or configuration file
// made.
#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include "shortcut/ledger.h"
#include "shortcut/shortcut_book.h"

namespace pinwright {

enum class SweepMode {
  // The run's shortcuts it did not settle on, and any other shortcut of
  // this tool whose program is gone.
  Prune,
  // Every shortcut of the run's tree or configuration file, as if all their
  // programs were gone; other shortcuts are not this run's to remove.
  RemoveAllOfRun,
};

// Deletes the shortcuts of `folder`'s ledger that `decide_prune` says must
// go (see decisions.h), with one line each, and the folders made for them
// that are now empty. `belongs_to_run` tells the entries of this run's tree
// or configuration file; `book.unsettled` the programs the run could not
// settle and the folders it could not read, whose shortcuts stay. A file
// that does not lie inside `folder` on the disk is left alone, with a
// Warning. Gives the number of shortcuts that had to go and could not, or
// had to stay because their program could not be settled: each is said,
// and a ledger that cannot be taken counts as one.
int sweep(ShortcutBook& book, const std::filesystem::path& folder, SweepMode mode,
          const std::function<bool(const LedgerEntry&)>& belongs_to_run);

// Sweeps each of `folders` once, however often and in whatever spelling the
// list names it (the run's shortcut folder is also one whose ledger it
// read); gives the sum of their failures.
int sweep_folders(ShortcutBook& book, const std::vector<std::filesystem::path>& folders, SweepMode mode,
                  const std::function<bool(const LedgerEntry&)>& belongs_to_run);

}  // namespace pinwright
