// The ledgers of the shortcut folders one run writes into, each locked for
// the run, with the journal of what the run is about to write. The ledgers
// are written back, and the journals removed, once, when the set ends: the
// end of the run that owns it.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "report/notices.h"
#include "shortcut/journal.h"
#include "shortcut/journal_file.h"
#include "shortcut/ledger.h"
#include "shortcut/ledger_file.h"
#include "utils/result.h"

namespace pinwright {

class LedgerSet {
 public:
  // In a dry run, ledgers are read but never locked or written, and no
  // journal is kept. A folder's lock is waited for for `lock_wait` at most.
  explicit LedgerSet(bool dry_run = false, std::chrono::milliseconds lock_wait = LedgerLock::kDefaultWait)
      : dry_run_(dry_run), lock_wait_(lock_wait) {}
  LedgerSet(LedgerSet&& other) noexcept;
  LedgerSet& operator=(LedgerSet&& other) noexcept;
  LedgerSet(const LedgerSet&) = delete;
  LedgerSet& operator=(const LedgerSet&) = delete;
  // Writes back every ledger that changed, with a Warning for one that
  // cannot be written, removes the journals, and releases the locks.
  ~LedgerSet();

  // Ends the set as its destructor does, before the run ends; gives the
  // number of ledgers that could not be written.
  int close() { return commit(); }

  bool dry_run() const { return dry_run_; }

  // The ledger of the shortcut folder `folder`, locked for this run and read
  // the first time it is asked for. A ledger that cannot be read is set
  // aside with a Warning, and the run goes on as if there were none. A
  // journal that a killed run left is absorbed first (see journal.h); one
  // that cannot be read is set aside with a Warning, never appended to.
  // When one of the tool's own names in the folder holds what is not the
  // tool's (own_file.h), a Warning says so, it is left as it is, and the
  // folder keeps no ledger and no journal this run: its ledger is empty and
  // is not written. Fails when the lock cannot be taken: another run holds
  // the folder for longer than the lock waits, or the lock cannot be made.
  // That failure is the answer for the folder for the rest of the run,
  // given at once, without waiting again.
  Result<Ledger*> ledger_of(const std::filesystem::path& folder);
  // The same, but the Warnings and Debug lines of taking the ledger go into
  // `said` instead, for a caller that decides before it says anything.
  // Taking a ledger still absorbs a killed run's journal at once: the
  // folder is not known as it is until that is done.
  Result<Ledger*> ledger_of(const std::filesystem::path& folder, Notices& said);

  // Records that the run settled on `entry` in the ledger of `folder`.
  void settled(const std::filesystem::path& folder, LedgerEntry entry);

  // Whether the run settled on the shortcut `shortcut` of `folder`'s ledger.
  bool is_settled(const std::filesystem::path& folder, std::string_view shortcut) const;

  // Drops the entries for the shortcuts of `entries` from `folder`'s ledger,
  // all in one step.
  void forget(const std::filesystem::path& folder, std::span<const LedgerEntry> entries);
  // Drops the entry for `shortcut` alone.
  void forget(const std::filesystem::path& folder, std::string_view shortcut);

  // Records in `folder`'s journal, on the disk before this returns, that
  // the run is about to write `intent` (its number is set here). Gives the
  // number to complete it with. Only for a folder whose ledger the run has;
  // for a folder that keeps no ledger this run, nothing is recorded and the
  // number is 0.
  Result<std::uint64_t> intend(const std::filesystem::path& folder, JournalIntent intent);

  // Records in `folder`'s journal who the temporary file, or the folders,
  // of the intent numbered `id` are, now that the run has just made them:
  // that alone lets a later run remove them, should this one be killed
  // before it does. Not flushed: a record lost with the system only leaves
  // them where they are.
  void made_temporary(const std::filesystem::path& folder, std::uint64_t id);
  void made_folders(const std::filesystem::path& folder, std::uint64_t id);

  // Completes the intent numbered `id` in `folder`'s journal: the file was
  // written with `fingerprint`. Not flushed at once: a completion lost with
  // the system is made good by reading the file back.
  void written(const std::filesystem::path& folder, std::uint64_t id, const FileFingerprint& fingerprint);

  // The shortcut folders whose ledgers the run has read.
  std::vector<std::filesystem::path> folders() const;

 private:
  struct Folder {
    std::filesystem::path path;  // as the run first named it
    std::optional<LedgerLock> lock;
    Ledger ledger;
    bool changed = false;
    std::set<std::u16string> settled;  // path identity keys of shortcut paths
    std::optional<JournalWriter> journal;
    bool journal_left = false;  // a killed run's journal, absorbed but not yet written
    // One of the tool's own names holds what is not the tool's: no ledger
    // and no journal are kept.
    bool unrecorded = false;
    // What the intents not yet completed make, by intent number: the
    // temporary file and the folders, as they name them.
    std::map<std::uint64_t, std::pair<std::string, std::vector<std::string>>> open_intents;

    std::uint64_t next_intent = 1;
  };

  int commit();
  void made(const std::filesystem::path& folder, std::uint64_t id, bool temporary);

  bool dry_run_;
  std::chrono::milliseconds lock_wait_;
  std::map<std::u16string, Folder> folders_;    // by path identity key
  std::map<std::u16string, Error> unlockable_;  // the folders whose lock could not be taken, by key
};

}  // namespace pinwright
