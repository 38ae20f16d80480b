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

// Whether the shortcut file at `file` reads back as `record` intended it:
// its target names the intended program and its other fields hash as
// intended.
bool reads_as_intended(const fs::path& file, const JournalRecord& record) {
  const Result<ShortcutSpec> read = read_shortcut_file(path_text(file));
  return read && holds_recorded_fields(read->target, shortcut_fields_hash(*read), record.intent.entry);
}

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
    facts.reads_as_intended = reads_as_intended(file, record);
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

// What a killed run may have left at one path the journal names: a
// temporary file, with the record whose intent names it, or a folder.
struct Leftover {
  bool folder = false;
  const JournalRecord* record = nullptr;
};

// Whether the journal's `records` prove that the temporary file at `path`
// (`relative` in the shortcut folder), which is `now`, is the tool's (see
// `may_remove_temporary`); `record` is the one whose intent names it.
bool proven_temporary(const fs::path& path, const std::vector<JournalRecord>& records, const std::string& relative,
                      const FileIdentity& now, const JournalRecord& record) {
  TemporaryFacts facts;
  facts.made_recorded = journal_proves_made(records, relative, now);
  facts.drawn_name = is_drawn_temporary_name(path_text(to_path(relative).filename()));
  if (!facts.made_recorded && facts.drawn_name && check_own_file(path)) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    facts.empty = !error && size == 0;
    facts.reads_as_intended = !error && size != 0 && reads_as_intended(path, record);
  }
  return may_remove_temporary(facts);
}

// Removes what a killed run left at `relative` in the shortcut folder
// `root` (a temporary file, or an empty folder) when the journal's
// `records` prove that run made it and it lies inside `root` on the disk.
// Anything else there is left alone, with a Debug line.
void remove_leftover(const fs::path& root, const std::vector<JournalRecord>& records, const std::string& relative,
                     const Leftover& leftover, Notices& said) {
  const fs::path path = root / to_path(relative);
  const std::optional<FileIdentity> now = leftover_at(path, leftover.folder);
  if (!now) return;
  const bool proven = leftover.folder ? journal_proves_made(records, relative, *now)
                                      : proven_temporary(path, records, relative, *now, *leftover.record);
  if (!proven) {
    said.add_debug("journal.not_proven", {{"path", path_text(path)}});
    return;
  }
  if (!lies_inside_on_disk(root, path)) {
    said.add(Level::Warning, "shortcut.outside_folder", {{"path", path_text(path)}});
    return;
  }
  if (leftover.folder) {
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
  std::map<std::string, Leftover> leftovers;  // by relative path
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
    leftovers.emplace(intent.temporary, Leftover{false, &record});
    if (listed) continue;
    for (const std::string& made : intent.made_folders) leftovers.emplace(made, Leftover{true, nullptr});
  }
  // Files first, then the folders, each after the folders inside it (a
  // folder's path sorts before those of the folders inside it).
  for (const auto& [relative, leftover] : leftovers) {
    if (!leftover.folder) remove_leftover(folder, records, relative, leftover, said);
  }
  for (auto leftover = leftovers.rbegin(); leftover != leftovers.rend(); ++leftover) {
    if (leftover->second.folder) remove_leftover(folder, records, leftover->first, leftover->second, said);
  }
  return changed;
}

}  // namespace pinwright
