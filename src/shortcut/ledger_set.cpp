#include "shortcut/ledger_set.h"

#include <utility>

#include "report/missing_rights.h"
#include "report/reporter.h"
#include "shortcut/journal_absorb.h"
#include "utils/path_identity.h"
#include "utils/path_text.h"
#include "utils/text.h"

namespace pinwright {

namespace {

// The ledger's own temporary file, which a run killed while it wrote the
// ledger leaves behind.
constexpr std::string_view kLedgerTemporaryFileName = ".pinwright.json.tmp";

// Finishes what a killed run left in `folder`, whose lock the caller holds:
// its journal goes into `ledger`, which is written at once, and then the
// journal goes. Silent: what is absorbed was made by this tool. True when
// the ledger could not be written: the journal then stays until the run
// writes the ledger when it ends.
bool absorb_left_journal(const std::filesystem::path& folder, Ledger& ledger) {
  std::error_code ignored;
  std::filesystem::remove(folder / to_path(kLedgerTemporaryFileName), ignored);
  const Result<std::optional<std::string>> text = read_journal(folder);
  if (!text || !*text) return false;
  if (absorb_journal(folder, parse_journal(**text), ledger) && !write_ledger(folder, ledger)) return true;
  (void)remove_journal(folder);
  return false;
}

}  // namespace

LedgerSet::LedgerSet(LedgerSet&& other) noexcept : dry_run_(other.dry_run_), folders_(std::move(other.folders_)) {
  other.folders_.clear();
}

LedgerSet& LedgerSet::operator=(LedgerSet&& other) noexcept {
  if (this != &other) {
    commit();
    dry_run_ = other.dry_run_;
    folders_ = std::move(other.folders_);
    other.folders_.clear();
  }
  return *this;
}

LedgerSet::~LedgerSet() { (void)commit(); }

Result<Ledger*> LedgerSet::ledger_of(const std::filesystem::path& folder) {
  if (const auto known = folders_.find(PathIdentity(folder).key()); known != folders_.end())
    return &known->second.ledger;
  Folder entry;
  entry.path = folder;
  if (!dry_run_) {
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
  if (!dry_run_ && absorb_left_journal(folder, entry.ledger)) entry.changed = entry.journal_left = true;
  return &folders_.emplace(PathIdentity(folder).key(), std::move(entry)).first->second.ledger;
}

void LedgerSet::settled(const std::filesystem::path& folder, LedgerEntry entry) {
  const auto known = folders_.find(PathIdentity(folder).key());
  if (known == folders_.end()) return;
  Folder& record = known->second;
  record.settled.insert(PathIdentity(to_path(entry.shortcut)).key());
  if (dry_run_) return;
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
  if (!record.journal) {
    Result<JournalWriter> opened = JournalWriter::open(folder);
    if (!opened) return opened.error();
    record.journal = std::move(*opened);
  }
  intent.id = record.next_intent++;
  if (auto appended = record.journal->append(journal_intent_line(intent), true); !appended) return appended.error();
  return intent.id;
}

void LedgerSet::written(const std::filesystem::path& folder, std::uint64_t id, const FileFingerprint& fingerprint) {
  const auto known = folders_.find(PathIdentity(folder).key());
  if (known == folders_.end() || !known->second.journal) return;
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
