// The ledgers of the shortcut folders one run writes into, each locked for
// the run, with the journal of what the run is about to write. The ledgers
// are written back, and the journals removed, once, when the set ends: the
// end of the run that owns it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shortcut/journal.h"
#include "shortcut/journal_file.h"
#include "shortcut/ledger.h"
#include "shortcut/ledger_file.h"
#include "utils/result.h"

namespace pinwright {

class LedgerSet {
 public:
  // In a dry run, ledgers are read but never locked or written, and no
  // journal is kept.
  explicit LedgerSet(bool dry_run = false) : dry_run_(dry_run) {}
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
  // journal that a killed run left is absorbed first (see journal.h).
  // Fails when another run holds the folder for longer than the lock waits.
  Result<Ledger*> ledger_of(const std::filesystem::path& folder);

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
  // number to complete it with. Only for a folder whose ledger the run has.
  Result<std::uint64_t> intend(const std::filesystem::path& folder, JournalIntent intent);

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

    std::uint64_t next_intent = 1;
  };

  int commit();

  bool dry_run_;
  std::map<std::u16string, Folder> folders_;  // by path identity key
};

}  // namespace pinwright
