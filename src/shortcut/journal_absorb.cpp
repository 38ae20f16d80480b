/*
 * Settles, record by record, what a killed run left: facts_of gathers what the disk shows of a
 * shortcut, decide_absorb judges it, and absorb_journal updates the ledger in memory and clears
 * leftovers. Removal is aimed at the temporary file and the made folders, not at the shortcut
 * itself. The caller learns from the result whether the ledger changed.
 */
#include "shortcut/journal_absorb.h"

#include "platform/directory_walk.h"
#include "report/reporter.h"
#include "shortcut/inside_folder.h"
#include "shortcut/ledger_file.h"
#include "shortcut/program_target.h"
#include "shortcut/shell_link.h"
#include "utils/path_text.h"

namespace pinwright {

namespace {

namespace fs = std::filesystem;

// Removes `path` (a file, or with `folder` an empty folder) when it lies
// inside the shortcut folder `root` on the disk.
void remove_inside(const fs::path& root, const fs::path& path, bool folder) {
  std::error_code error;
  // A folder that cannot be examined counts as absent or not empty, and stays.
  if (folder ? !fs::is_directory(path, error) || !fs::is_empty(path, error)
             : followed_kind(path) == FollowedKind::Missing) {
    return;
  }
  if (!lies_inside_on_disk(root, path)) {
    report(Level::Warning, "shortcut.outside_folder", {{"path", path_text(path)}});
    return;
  }
  fs::remove(path, error);
}

AbsorbFacts facts_of(const fs::path& file, const JournalRecord& record) {
  AbsorbFacts facts;
  facts.written = record.written.has_value();
  if (followed_kind(file) == FollowedKind::Missing) return facts;
  // A recorded fingerprint settles the matter alone: when it no longer matches, the file is not
  // read back as a second chance.
  if (facts.written) {
    const Result<FileFingerprint> now = fingerprint_file(file);
    facts.file_as_written = now && *now == *record.written;
  } else {
    const Result<ShortcutSpec> read = read_shortcut_file(path_text(file));
    facts.reads_as_intended = read && names_program(read->target, record.intent.entry.target) &&
                              shortcut_fields_hash(*read) == record.intent.entry.fields_hash;
  }
  return facts;
}

}  // namespace

bool absorb_journal(const fs::path& folder, const std::vector<JournalRecord>& records, Ledger& ledger) {
  bool changed = false;
  for (const JournalRecord& record : records) {
    const JournalIntent& intent = record.intent;
    const fs::path file = folder / to_path(intent.entry.shortcut);
    LedgerEntry entry = intent.entry;
    bool listed = false;
    switch (decide_absorb(facts_of(file, record))) {
      case AbsorbDecision::RecordAsWritten:
        entry.fingerprint = *record.written;
        listed = true;
        break;
      case AbsorbDecision::RecordAsRead:
        // The journal has no fingerprint here, so it is taken from the file now; if that fails,
        // the shortcut stays unlisted.
        if (Result<FileFingerprint> now = fingerprint_file(file)) {
          entry.fingerprint = *now;
          listed = true;
        }
        break;
      case AbsorbDecision::LeaveUntracked:
        break;
    }
    if (listed && ledger.insert_or_replace(std::move(entry))) changed = true;
    // The temporary file goes whatever was decided; a listed shortcut then keeps the folders made
    // for it.
    remove_inside(folder, folder / to_path(intent.temporary), false);
    if (listed) continue;
    // Innermost first: a folder goes only once what it held has gone.
    for (auto made = intent.made_folders.rbegin(); made != intent.made_folders.rend(); ++made) {
      remove_inside(folder, folder / to_path(*made), true);
    }
  }
  return changed;
}

}  // namespace pinwright
