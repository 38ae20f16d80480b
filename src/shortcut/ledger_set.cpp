#include "shortcut/ledger_set.h"

#include <utility>

#include "report/missing_rights.h"
#include "report/notices.h"
#include "report/reporter.h"
#include "shortcut/journal_absorb.h"
#include "shortcut/own_file.h"
#include "utils/path_identity.h"
#include "utils/path_text.h"
#include "utils/text.h"

namespace pinwright {

namespace {

// One of the tool's own names in `folder` holds what is not the tool's.
void report_in_the_way(const std::filesystem::path& folder, const Error& error, Notices& said) {
  said.add(Level::Warning, "ledger.not_own_file", {{"error", error.message}, {"folder", path_text(folder)}});
}

enum class LeftJournal {
  None,      // nothing left, or all of it absorbed and the journal removed
  Kept,      // absorbed, but the ledger could not be written: the journal stays
  InTheWay,  // the folder's own names hold what is not the tool's
};

// Finishes what a killed run left in `folder`, whose lock the caller holds:
// the ledger's temporary file goes, its journal goes into `ledger`, which is
// written at once, and then the journal goes. Silent: what is absorbed was
// made by this tool. A journal that cannot be read is set aside, never
// appended to or removed unread; one that cannot even be set aside stays,
// and the folder then keeps no journal this run.
LeftJournal absorb_left_journal(const std::filesystem::path& folder, Ledger& ledger, Notices& said) {
  if (auto removed = remove_own_file(folder / to_path(kLedgerTemporaryFileName));
      !removed && removed.error().in_the_way) {
    report_in_the_way(folder, removed.error().error, said);
    return LeftJournal::InTheWay;
  }
  const Result<std::optional<std::string>, OwnFileError> text = read_journal(folder);
  if (!text) {
    if (text.error().in_the_way) {
      report_in_the_way(folder, text.error().error, said);
      return LeftJournal::InTheWay;
    }
    const Result<std::filesystem::path, OwnFileError> aside = set_aside_journal(folder);
    said.add(Level::Warning, "journal.unreadable",
             {{"path", path_text(folder / to_path(kJournalFileName))},
              {"error", text.error().error.message},
              {"kept", aside ? path_text(*aside) : aside.error().error.message}});
    return aside ? LeftJournal::None : LeftJournal::InTheWay;
  }
  if (!*text) return LeftJournal::None;
  if (absorb_journal(folder, parse_journal(**text), ledger, said) && !write_ledger(folder, ledger))
    return LeftJournal::Kept;
  (void)remove_journal(folder);
  return LeftJournal::None;
}

}  // namespace

LedgerSet::LedgerSet(LedgerSet&& other) noexcept
    : dry_run_(other.dry_run_),
      lock_wait_(other.lock_wait_),
      folders_(std::move(other.folders_)),
      unlockable_(std::move(other.unlockable_)) {
  other.folders_.clear();
}

LedgerSet& LedgerSet::operator=(LedgerSet&& other) noexcept {
  if (this != &other) {
    commit();
    dry_run_ = other.dry_run_;
    lock_wait_ = other.lock_wait_;
    folders_ = std::move(other.folders_);
    unlockable_ = std::move(other.unlockable_);
    other.folders_.clear();
  }
  return *this;
}

LedgerSet::~LedgerSet() { (void)commit(); }

Result<Ledger*> LedgerSet::ledger_of(const std::filesystem::path& folder) {
  Notices said;
  Result<Ledger*> ledger = ledger_of(folder, said);
  said.say();
  return ledger;
}

Result<Ledger*> LedgerSet::ledger_of(const std::filesystem::path& folder, Notices& said) {
  const std::u16string key = PathIdentity(folder).key();
  if (const auto known = folders_.find(key); known != folders_.end()) return &known->second.ledger;
  // One wait for a folder in a run: the shortcuts after the first that
  // found it locked would each wait as long again, for the same answer.
  if (const auto failed = unlockable_.find(key); failed != unlockable_.end()) return failed->second;
  Folder entry;
  entry.path = folder;
  if (!dry_run_) {
    Result<LedgerLock> lock = LedgerLock::acquire(folder, lock_wait_);
    if (!lock) {
      unlockable_.emplace(key, lock.error());
      return lock.error();
    }
    entry.lock = std::move(*lock);
  }
  Result<std::optional<Ledger>, OwnFileError> read = read_ledger(folder);
  if (!read && read.error().in_the_way) {
    report_in_the_way(folder, read.error().error, said);
    entry.unrecorded = true;
  } else if (!read) {
    // Nothing is taken over or deleted on the word of a ledger that cannot
    // be read; the file is kept for the user, and a fresh one is written.
    std::string kept;
    if (!dry_run_) {
      const Result<std::filesystem::path> aside = set_aside_ledger(folder);
      kept = aside ? path_text(*aside) : aside.error().message;
    }
    said.add(Level::Warning, "ledger.unreadable",
             {{"path", path_text(folder / to_path(kLedgerFileName))},
              {"error", read.error().error.message},
              {"kept", kept}});
  } else if (*read) {
    entry.ledger = std::move(**read);
  }
  if (!dry_run_ && !entry.unrecorded) {
    switch (absorb_left_journal(folder, entry.ledger, said)) {
      case LeftJournal::None:
        break;
      case LeftJournal::Kept:
        entry.changed = entry.journal_left = true;
        break;
      case LeftJournal::InTheWay:
        entry.unrecorded = true;
        break;
    }
  }
  // Without a record of its own, the folder is trusted for nothing.
  if (entry.unrecorded) entry.ledger = Ledger();
  return &folders_.emplace(key, std::move(entry)).first->second.ledger;
}

void LedgerSet::settled(const std::filesystem::path& folder, LedgerEntry entry) {
  const auto known = folders_.find(PathIdentity(folder).key());
  if (known == folders_.end()) return;
  Folder& record = known->second;
  record.settled.insert(PathIdentity(to_path(entry.shortcut)).key());
  if (dry_run_ || record.unrecorded) return;
  if (const LedgerEntry* old = record.ledger.find(entry.shortcut); old != nullptr && *old == entry) return;
  if (record.ledger.insert_or_replace(std::move(entry))) record.changed = true;
}

bool LedgerSet::is_settled(const std::filesystem::path& folder, std::string_view shortcut) const {
  const auto known = folders_.find(PathIdentity(folder).key());
  return known != folders_.end() && known->second.settled.count(PathIdentity(to_path(shortcut)).key()) != 0;
}

void LedgerSet::forget(const std::filesystem::path& folder, std::span<const LedgerEntry> entries) {
  const auto known = folders_.find(PathIdentity(folder).key());
  if (known == folders_.end() || dry_run_) return;
  std::vector<std::string_view> shortcuts;
  shortcuts.reserve(entries.size());
  for (const LedgerEntry& entry : entries) shortcuts.emplace_back(entry.shortcut);
  if (known->second.ledger.erase_all(shortcuts) != 0) known->second.changed = true;
}

void LedgerSet::forget(const std::filesystem::path& folder, std::string_view shortcut) {
  const auto known = folders_.find(PathIdentity(folder).key());
  if (known == folders_.end() || dry_run_) return;
  if (known->second.ledger.erase(shortcut)) known->second.changed = true;
}

Result<std::uint64_t> LedgerSet::intend(const std::filesystem::path& folder, JournalIntent intent) {
  const auto known = folders_.find(PathIdentity(folder).key());
  if (known == folders_.end() || dry_run_) return make_error("no journal is kept for " + path_text(folder));
  Folder& record = known->second;
  if (record.unrecorded) return std::uint64_t{0};
  if (!record.journal) {
    Result<JournalWriter> opened = JournalWriter::open(folder);
    if (!opened) return opened.error();
    record.journal = std::move(*opened);
  }
  intent.id = record.next_intent++;
  if (auto appended = record.journal->append(journal_intent_line(intent), true); !appended) return appended.error();
  record.open_intents.emplace(intent.id, std::pair(std::move(intent.temporary), std::move(intent.made_folders)));
  return intent.id;
}

void LedgerSet::made_temporary(const std::filesystem::path& folder, std::uint64_t id) { made(folder, id, true); }

void LedgerSet::made_folders(const std::filesystem::path& folder, std::uint64_t id) { made(folder, id, false); }

void LedgerSet::made(const std::filesystem::path& folder, std::uint64_t id, bool temporary) {
  const auto known = folders_.find(PathIdentity(folder).key());
  if (known == folders_.end() || !known->second.journal) return;
  Folder& record = known->second;
  const auto intent = record.open_intents.find(id);
  if (intent == record.open_intents.end()) return;
  const auto& [temporary_path, folders] = intent->second;
  const auto note = [&](const std::string& path) {
    if (Result<FileIdentity> identity = identify_file(folder / to_path(path))) {
      (void)record.journal->append(journal_made_line(id, path, *identity), false);
    }
  };
  if (temporary) {
    note(temporary_path);
  } else {
    for (const std::string& path : folders) note(path);
  }
}

void LedgerSet::written(const std::filesystem::path& folder, std::uint64_t id, const FileFingerprint& fingerprint) {
  const auto known = folders_.find(PathIdentity(folder).key());
  if (known == folders_.end() || !known->second.journal) return;
  known->second.open_intents.erase(id);
  // A completion that cannot be added is made good by reading the file back.
  (void)known->second.journal->append(journal_written_line(id, fingerprint), false);
}

std::vector<std::filesystem::path> LedgerSet::folders() const {
  std::vector<std::filesystem::path> known;
  for (const auto& [key, record] : folders_) known.push_back(record.path);
  return known;
}

int LedgerSet::commit() {
  int failures = 0;
  for (auto& [key, record] : folders_) {
    // What is in the way of its own files is left as it is.
    if (record.unrecorded) continue;
    const std::filesystem::path& path = record.path;
    bool recorded = true;
    if (record.changed) {
      if (auto written = write_ledger(path, record.ledger); !written) {
        recorded = false;
        report(Level::Warning, "ledger.write_failed",
               {{"path", path_text(path / to_path(kLedgerFileName))}, {"error", written.error().message}});
        note_missing_rights(written.error(), path);
        ++failures;
      }
      record.changed = false;
    }
    // Everything the journal holds is in the ledger now, or was undone by
    // the run itself. When the ledger could not be written, the journal
    // stays, and the next run absorbs it.
    if (record.journal || record.journal_left) {
      record.journal.reset();
      if (recorded) (void)remove_journal(path);
    }
  }
  folders_.clear();  // and with them the locks
  return failures;
}

}  // namespace pinwright
