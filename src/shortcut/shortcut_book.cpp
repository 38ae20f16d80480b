/*
 * Remembers for one run what each shortcut file holds and which shortcuts each folder's ledger
 * lists, and deletes ledger-listed shortcuts that no longer belong. ledger_of() opens a folder by
 * locking it and loading its ledger into folders_, which stored_at(), settled() and sweep() then
 * share. files_ caches each shortcut file's content by path, and wrote() and removed() keep it in
 * step with the disk. Settle a folder's shortcuts before pruning it, since sweep() asks which ones
 * were settled. Ledger changes stay in memory until finish() writes them and releases the locks.
 */
#include "shortcut/shortcut_book.h"

#include <utility>

#include "platform/directory_walk.h"
#include "report/reporter.h"
#include "shortcut/decisions.h"
#include "shortcut/inside_folder.h"
#include "shortcut/shell_link.h"
#include "utils/path_text.h"
#include "utils/text.h"

namespace pinwright {

// Works on the text of the paths alone, without touching the disk. With root C:\Links, the file
// C:\Links\Foo\Foo.lnk becomes Foo\Foo.lnk; paths on different drives give an empty result.
std::string ledger_relative_path(const std::filesystem::path& root, const std::filesystem::path& file) {
  return path_text(file.lexically_relative(root).make_preferred());
}

// Answers from the cache first, then from the ledger, and reads the shortcut itself last. The
// first answer stands for the run unless wrote() or removed() replaces it.
const ShortcutBook::Stored& ShortcutBook::stored_at(const std::filesystem::path& root,
                                                    const std::filesystem::path& path) {
  const auto [slot, added] = files_.try_emplace(path.native());
  if (!added) return slot->second;
  // Only a folder already opened by ledger_of() helps here; this lookup neither locks nor loads
  // one.
  if (const auto folder = folders_.find(root.native()); folder != folders_.end()) {
    const LedgerEntry* entry = folder->second.ledger.find(ledger_relative_path(root, path));
    // An unchanged size and time let the ledger's target and hash stand in for reading the file.
    if (entry != nullptr && has_size_and_time(path, entry->fingerprint)) {
      slot->second = Stored{Stored::Kind::Shortcut, entry->target, entry->fields_hash, true};
      return slot->second;
    }
  }
  // A missing file leaves the slot at its default, the same state removed() sets.
  if (followed_kind(path) != FollowedKind::Missing) {
    // One reading gives the target and every other field.
    Result<ShortcutSpec> read = read_shortcut_file(path_text(path));
    // A shortcut that reads well but names no target counts as unreadable too.
    if (read && !read->target.empty()) {
      slot->second = Stored{Stored::Kind::Shortcut, read->target, shortcut_fields_hash(*read)};
    } else {
      slot->second.kind = Stored::Kind::Unreadable;
    }
  }
  return slot->second;
}

void ShortcutBook::wrote(const std::filesystem::path& path, const ShortcutSpec& spec, std::string target) {
  files_[path.native()] = {Stored::Kind::Shortcut, std::move(target), shortcut_fields_hash(spec)};
}

void ShortcutBook::removed(const std::filesystem::path& path) { files_[path.native()] = {}; }

// Returns a pointer into folders_, which finish() invalidates. When the lock fails nothing is
// stored, so a later call tries again.
Result<Ledger*> ShortcutBook::ledger_of(const std::filesystem::path& folder) {
  if (const auto known = folders_.find(folder.native()); known != folders_.end()) return &known->second.ledger;
  Folder entry;
  if (!dry_run_) {
    // The lock comes before the read, so the ledger is loaded under it, and it is held until
    // finish().
    Result<LedgerLock> lock = LedgerLock::acquire(folder);
    if (!lock) return lock.error();
    entry.lock = std::move(*lock);
  }
  Result<std::optional<Ledger>> read = read_ledger(folder);
  if (!read) {
    // Nothing is taken over or deleted on the word of a ledger that cannot
    // be read; the file is kept for the user, and a fresh one is written.
    std::string kept;
    if (!dry_run_) {
      const Result<std::filesystem::path> aside = set_aside_ledger(folder);
      kept = aside ? path_text(*aside) : aside.error().message;
    }
    report(Level::Warning, "ledger.unreadable",
           {{"path", path_text(folder / to_path(kLedgerFileName))}, {"error", read.error().message}, {"kept", kept}});
  } else if (*read) {
    entry.ledger = std::move(**read);
  }
  return &folders_.emplace(folder.native(), std::move(entry)).first->second.ledger;
}

// Does nothing for a folder that ledger_of() has not opened.
void ShortcutBook::settled(const std::filesystem::path& folder, LedgerEntry entry) {
  const auto known = folders_.find(folder.native());
  if (known == folders_.end()) return;
  Folder& record = known->second;
  // Noted in a dry run as well, so that a later prune decides on the same facts. Lower case makes
  // Foo.lnk and foo.lnk one name.
  record.settled.insert(ascii_lower(entry.shortcut));
  if (dry_run_) return;
  // An identical entry leaves the record unchanged, which spares finish() a rewrite.
  if (const LedgerEntry* old = record.ledger.find(entry.shortcut); old != nullptr && *old == entry) return;
  if (record.ledger.insert_or_replace(std::move(entry))) record.changed = true;
}

void ShortcutBook::prune(const std::filesystem::path& folder,
                         const std::function<bool(const LedgerEntry&)>& belongs_to_run,
                         const std::function<bool(const LedgerEntry&)>& unknown) {
  sweep(folder, belongs_to_run, unknown, false);
}

void ShortcutBook::remove(const std::filesystem::path& folder,
                          const std::function<bool(const LedgerEntry&)>& belongs_to_run) {
  sweep(
      folder, belongs_to_run, [](const LedgerEntry&) { return false; }, true);
}

// Gathers facts for each ledger entry and lets decide_prune() choose. With everything_of_run,
// entries outside the run are skipped and targets count as gone.
void ShortcutBook::sweep(const std::filesystem::path& folder,
                         const std::function<bool(const LedgerEntry&)>& belongs_to_run,
                         const std::function<bool(const LedgerEntry&)>& unknown, bool everything_of_run) {
  if (std::error_code error; !std::filesystem::is_directory(folder, error)) return;
  if (!ledger_of(folder)) return;  // busy: reported when it was first asked for
  Folder& record = folders_.at(folder.native());
  // Holds copies, because erasing from the ledger inside the loop would disturb the iteration, and
  // the folder pass below needs the entries after they are erased.
  std::vector<LedgerEntry> gone;
  for (const LedgerEntry& entry : record.ledger.entries()) {
    const std::filesystem::path file = folder / to_path(entry.shortcut);
    const std::filesystem::path target = to_path(entry.target);
    PruneFacts facts;
    facts.belongs_to_run = belongs_to_run(entry);
    if (everything_of_run && !facts.belongs_to_run) continue;  // others' shortcuts are not this run's to remove
    facts.settled = record.settled.count(ascii_lower(entry.shortcut)) != 0;
    facts.file_exists = followed_kind(file) != FollowedKind::Missing;
    const Result<FileFingerprint> now =
        facts.file_exists ? fingerprint_file(file) : Result<FileFingerprint>(make_error(""));
    // A file that cannot be fingerprinted does not count as made by this tool.
    facts.as_made = now && *now == entry.fingerprint;
    facts.target_exists =
        !(everything_of_run && facts.belongs_to_run) && followed_kind(target) != FollowedKind::Missing;
    facts.target_volume_present = target.has_root_path() && followed_kind(target.root_path()) != FollowedKind::Missing;
    facts.unknown = unknown(entry);
    switch (decide_prune(facts)) {
      case PruneDecision::Keep:
        break;
      case PruneDecision::Forget:
        gone.push_back(entry);
        break;
      case PruneDecision::Untrack:
        // The file stays on disk; only its ledger entry goes.
        report(Level::Warning, "prune.changed", {{"path", path_text(file)}});
        gone.push_back(entry);
        break;
      case PruneDecision::Delete:
        // A sub-folder that is a link would take the deletion elsewhere.
        if (!lies_inside_on_disk(folder, file)) {
          report(Level::Warning, "shortcut.outside_folder", {{"path", path_text(file)}});
          break;
        }
        if (dry_run_) {
          report(Level::Info, "plan.delete", {{"path", path_text(file)}});
          reporter().shortcut_deleted(file, true);
          break;
        }
        // remove() also returns false without an error when the file is already gone, which counts
        // as deleted here. After a real error the entry stays in the ledger.
        if (std::error_code error; !std::filesystem::remove(file, error) && error) {
          report(Level::Warning, "prune.failed", {{"path", path_text(file)}, {"error", error.message()}});
          break;
        }
        removed(file);
        report(Level::Info, "prune.deleted", {{"path", path_text(file)}});
        reporter().shortcut_deleted(file, false);
        gone.push_back(entry);
        break;
    }
  }
  if (dry_run_) return;
  for (const LedgerEntry& entry : gone) {
    record.ledger.erase(entry.shortcut);
    record.changed = true;
  }
  // Folders this tool made that are empty now; they go when no other entry
  // still lies in them.
  for (const LedgerEntry& entry : gone) {
    if (!entry.created_folder) continue;
    const std::filesystem::path made = folder / to_path(*entry.created_folder);
    std::error_code error;
    // Runs after all the deletions, so a folder that held several of the deleted shortcuts is
    // empty by now. A second entry naming the same folder finds it gone and is skipped, and any
    // leftover file keeps the folder.
    if (!std::filesystem::is_directory(made, error) || !std::filesystem::is_empty(made, error)) continue;
    if (!lies_inside_on_disk(folder, made)) {
      report(Level::Warning, "shortcut.outside_folder", {{"path", path_text(made)}});
      continue;
    }
    if (std::filesystem::remove(made, error)) {
      report(Level::Info, "prune.folder_deleted", {{"path", path_text(made)}});
    }
  }
}

// Returns a copy, so a caller can prune or remove while walking it.
std::vector<std::filesystem::path> ShortcutBook::folders() const {
  std::vector<std::filesystem::path> known;
  for (const auto& [folder, record] : folders_) known.emplace_back(folder);
  return known;
}

// Writes only ledgers marked as changed, which a dry run never does. The writes must precede the
// clear, which gives up the locks.
void ShortcutBook::finish() {
  for (auto& [folder, record] : folders_) {
    if (!record.changed) continue;
    const std::filesystem::path path(folder);
    if (auto written = write_ledger(path, record.ledger); !written) {
      report(Level::Warning, "ledger.write_failed",
             {{"path", path_text(path / to_path(kLedgerFileName))}, {"error", written.error().message}});
    }
    record.changed = false;
  }
  folders_.clear();  // and with them the locks
}

}  // namespace pinwright
