// What one run knows of the shortcut folders it writes into: the shortcut
// files it has read and written (shortcut_files.h), and each folder's
// ledger of the shortcuts this tool made there, locked for the run and
// written back when the run ends (ledger_set.h), and the programs it could
// not settle, whose shortcuts it must not prune (unsettled_programs.h).
#pragma once

#include "shortcut/ledger_set.h"
#include "shortcut/shortcut_files.h"
#include "shortcut/unsettled_programs.h"

namespace pinwright {

struct ShortcutBook {
  // In a dry run, ledgers are read but never locked or written.
  explicit ShortcutBook(bool dry_run = false) : ledgers(dry_run) {}

  ShortcutFiles files;
  LedgerSet ledgers;
  UnsettledPrograms unsettled;
};

}  // namespace pinwright
