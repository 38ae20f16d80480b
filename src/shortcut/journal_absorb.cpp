#include "shortcut/journal_absorb.h"

#include <map>
#include <string>

#include "platform/directory_walk.h"
#include "report/notices.h"
#include "shortcut/inside_folder.h"
#include "shortcut/ledger_file.h"
#include "shortcut/own_file.h"
#include "shortcut/shell_link.h"
#include "shortcut/shortcut_files.h"
#include "utils/path_text.h"

namespace pinwright {

namespace {

namespace fs = std::filesystem;

AbsorbFacts facts_of(const fs::path& file, const JournalRecord& record) {
  AbsorbFacts facts;
  facts.written = record.written.has_value();
  if (followed_kind(file) == FollowedKind::Missing) return facts;
  const auto made = record.made.find(record.intent.temporary);
  const Result<FileIdentity> who = identify_file(file);
  facts.made_by_tool = made != record.made.end() && who && *who == made->second;
  if (!facts.made_by_tool) return facts;
  if (facts.written) {
    const Result<FileFingerprint> now = fingerprint_file(file);
    facts.file_as_written = now && *now == *record.written;
  } else {
    const Result<ShortcutSpec> read = read_shortcut_file(path_text(file));
    facts.reads_as_intended =
        read && holds_recorded_fields(read->target, shortcut_fields_hash(*read), record.intent.entry);
  }
  return facts;
}

// Who is at `path` now, when it is there: a file, or with `folder` an empty
// folder, the only kinds a run leaves behind to be removed.
std::optional<FileIdentity> leftover_at(const fs::path& path, bool folder) {
  std::error_code error;
  if (folder ? !fs::is_directory(path, error) || !fs::is_empty(path, error)
             : followed_kind(path) == FollowedKind::Missing) {
    return std::nullopt;
  }
  Result<FileIdentity> identity = identify_file(path);
  if (!identity) return std::nullopt;
  return *identity;
}

// Removes what a killed run left at `relative` in the shortcut folder
// `root` (a temporary file, or with `folder` an empty folder) when the
// journal's `records` prove that run made it and it lies inside `root` on
// the disk. Anything else there is left alone, with a Debug line.
void remove_leftover(const fs::path& root, const std::vector<JournalRecord>& records, const std::string& relative,
                     bool folder, Notices& said) {
  const fs::path path = root / to_path(relative);
  const std::optional<FileIdentity> now = leftover_at(path, folder);
  if (!now) return;
  if (!journal_proves_made(records, relative, *now)) {
    said.add_debug("journal.not_proven", {{"path", path_text(path)}});
    return;
  }
  if (!lies_inside_on_disk(root, path)) {
    said.add(Level::Warning, "shortcut.outside_folder", {{"path", path_text(path)}});
    return;
  }
  if (folder) {
    std::error_code error;
    fs::remove(path, error);
  } else {
    (void)remove_file_if(path, *now);
  }
}

}  // namespace

bool absorb_journal(const fs::path& folder, const std::vector<JournalRecord>& records, Ledger& ledger, Notices& said) {
  bool changed = false;
  // What the killed run may have left, each path once: the temporary files,
  // and the folders made for shortcuts that are not listed.
  std::map<std::string, bool> leftovers;  // by relative path; true for a folder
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
        if (Result<FileFingerprint> now = fingerprint_file(file)) {
          entry.fingerprint = *now;
          listed = true;
        }
        break;
      case AbsorbDecision::LeaveUntracked:
        break;
    }
    if (listed && ledger.insert_or_replace(std::move(entry))) changed = true;
    leftovers.emplace(intent.temporary, false);
    if (listed) continue;
    for (const std::string& made : intent.made_folders) leftovers.emplace(made, true);
  }
  // Files first, then the folders, each after the folders inside it (a
  // folder's path sorts before those of the folders inside it).
  for (const auto& [relative, is_folder] : leftovers) {
    if (!is_folder) remove_leftover(folder, records, relative, false, said);
  }
  for (auto leftover = leftovers.rbegin(); leftover != leftovers.rend(); ++leftover) {
    if (leftover->second) remove_leftover(folder, records, leftover->first, true, said);
  }
  return changed;
}

}  // namespace pinwright
