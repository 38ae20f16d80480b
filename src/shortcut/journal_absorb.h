// Absorbing a journal that a killed run left beside a ledger.
#pragma once

#include <filesystem>
#include <vector>

#include "report/notices.h"
#include "shortcut/journal.h"
#include "shortcut/ledger.h"

namespace pinwright {

// Finishes what the run that wrote `records` into the journal of the
// shortcut folder `folder` left undone: each shortcut that `decide_absorb`
// proves to be as the tool made it goes into `ledger`; the temporary files
// the journal names are removed, and so are the folders it made for a
// shortcut that is not listed, when they are empty, but each only when the
// journal recorded making it and it is still what was made (see
// `journal_proves_made`), or for a temporary file, when its drawn name
// proves it (see `may_remove_temporary`): anything else is left alone,
// with a Debug line.
// Nothing is deleted that does not lie inside `folder` on the disk
// (inside_folder.h), with a Warning. Those lines go into `said`, for the
// caller to say where they belong among its own. True when the ledger
// changed.
bool absorb_journal(const std::filesystem::path& folder, const std::vector<JournalRecord>& records, Ledger& ledger,
                    Notices& said);

}  // namespace pinwright
