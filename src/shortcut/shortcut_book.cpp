#include "shortcut/shortcut_book.h"

#include <utility>

#include "platform/directory_walk.h"
#include "report/reporter.h"
#include "shortcut/shell_link.h"
#include "utils/path_text.h"

namespace pinwright {

const ShortcutBook::Stored& ShortcutBook::stored_at(const std::filesystem::path& path) {
  const auto [slot, added] = files_.try_emplace(path.native());
  if (added && followed_kind(path) != FollowedKind::Missing) {
    Result<std::string> target = read_shortcut_target(path_text(path));
    slot->second = target ? Stored{Stored::Kind::Shortcut, std::move(*target)} : Stored{Stored::Kind::Unreadable, {}};
  }
  return slot->second;
}

void ShortcutBook::wrote(const std::filesystem::path& path, std::string target) {
  files_[path.native()] = {Stored::Kind::Shortcut, std::move(target)};
}

void ShortcutBook::removed(const std::filesystem::path& path) { files_[path.native()] = {}; }

Result<Ledger*> ShortcutBook::ledger_of(const std::filesystem::path& folder) {
  if (const auto known = folders_.find(folder.native()); known != folders_.end()) return &known->second.ledger;
  Folder entry;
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
  return &folders_.emplace(folder.native(), std::move(entry)).first->second.ledger;
}

void ShortcutBook::settled(const std::filesystem::path& folder, LedgerEntry entry) {
  const auto known = folders_.find(folder.native());
  if (known == folders_.end() || dry_run_) return;
  Folder& record = known->second;
  if (const LedgerEntry* old = record.ledger.find(entry.shortcut); old != nullptr && *old == entry) return;
  if (record.ledger.insert_or_replace(std::move(entry))) record.changed = true;
}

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
