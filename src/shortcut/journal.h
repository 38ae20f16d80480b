// The journal beside a folder's ledger: what a run is about to write there,
// recorded before it writes, so that the record never lags the disk. A run
// killed halfway leaves shortcuts, temporary files and folders that its
// ledger does not list yet; the journal proves which of them the tool made,
// and the next run that takes the folder's lock absorbs it into the ledger
// (see `decide_absorb`). This file holds the records and their text; the
// file is appended to and read by journal_file.h.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shortcut/ledger.h"
#include "shortcut/own_file.h"

namespace pinwright {

// The journal's file name inside the folder it belongs to, beside the ledger.
inline constexpr std::string_view kJournalFileName = ".pinwright.json.journal";

// What a run is about to write for one shortcut.
struct JournalIntent {
  std::uint64_t id = 0;  // unique within the journal; its completion names it
  // The ledger entry the shortcut will have, but for its fingerprint, which
  // is known only once it is written.
  LedgerEntry entry;
  // The temporary file the shortcut is saved under before it is moved into
  // place, relative to the ledger's folder; it lies beside the shortcut.
  std::string temporary;
  // The folders that will be made for the shortcut, relative to the
  // ledger's folder, outermost first; each contains the shortcut.
  std::vector<std::string> made_folders;
  friend bool operator==(const JournalIntent&, const JournalIntent&) = default;
};

// An intent; the fingerprint of the file once it was written, when the run
// got that far; and who its temporary file and the folders it made are, as
// the run found them just after it made them, by their paths as the intent
// gives them.
// Only these prove that the tool made what the intent names: a temporary
// file or a folder is removed only when it is still the one recorded here.
struct JournalRecord {
  JournalIntent intent;
  std::optional<FileFingerprint> written;
  std::map<std::string, FileIdentity> made;
  friend bool operator==(const JournalRecord&, const JournalRecord&) = default;
};

// One line of the journal, with its line break: one JSON object each.
std::string journal_intent_line(const JournalIntent& intent);
std::string journal_written_line(std::uint64_t id, const FileFingerprint& fingerprint);
// The run made `path` (the intent's temporary file or one of its folders,
// as the intent names it), and it is `identity`.
std::string journal_made_line(std::uint64_t id, std::string_view path, const FileIdentity& identity);

// The name of a shortcut's temporary file drawn from `token`:
// ".pinwright-", the token in 16 lower-case hexadecimal digits, ".tmp". A
// run draws a random token for each shortcut it writes, and records the
// name in the journal before it makes the file, new.
std::string temporary_shortcut_name(std::uint64_t token);

// Whether `name` is the name a shortcut's temporary file has: one drawn
// from a token (`temporary_shortcut_name`), or, in older journals,
// ".pinwright-" and a process number and ".tmp".
bool is_temporary_shortcut_name(std::string_view name);

// Whether `name` is a temporary name drawn from a token. Nobody else picks
// such a name, and the run that recorded it made the file under it new: a
// file by that name that is still as that run left it is the tool's, even
// when the run was killed before it recorded who the file is. A process
// number is no such name, for another process may have had that number.
bool is_drawn_temporary_name(std::string_view name);

// What is found of a temporary file a journal names, when it is absorbed.
struct TemporaryFacts {
  // The journal recorded who the file is, and it still is that file.
  bool made_recorded = false;
  bool drawn_name = false;  // see `is_drawn_temporary_name`
  bool empty = false;
  // It reads back as the shortcut its intent was to be.
  bool reads_as_intended = false;
};

// A temporary file is removed when the journal proves it the tool's: by
// the record of who it is, or by a drawn name when the file is as the run
// could have left it, empty (killed between making it and recording who it
// is) or holding the intended shortcut. Anything else may be another's.
constexpr bool may_remove_temporary(const TemporaryFacts& facts) {
  return facts.made_recorded || (facts.drawn_name && (facts.empty || facts.reads_as_intended));
}

// The records of a journal's text, intents in their order. What a killed
// run may leave, and what an edit may put there, is passed over: a last
// line cut short (without its line break), a line that is no record or one
// of an unknown kind, an intent whose paths are not plain paths inside the
// folder (see `check_ledger_entry`) or whose temporary file is not a
// temporary shortcut name beside the shortcut, a repeated intent number, a
// completion of no intent before it, and a record of a made file of no
// intent before it or of a path that intent does not name.
std::vector<JournalRecord> parse_journal(std::string_view text);

// What is found of one intent's shortcut when the journal is absorbed.
struct AbsorbFacts {
  bool written = false;          // the journal completes the intent with a fingerprint
  bool file_as_written = false;  // the file there has that fingerprint
  // The file there reads back as the shortcut intended: its target names
  // the intended program and its other fields hash as intended.
  bool reads_as_intended = false;
  // The file there is the intent's temporary file as the journal recorded
  // it when the tool made it: moved into place, a file keeps who it is.
  bool made_by_tool = false;
};

enum class AbsorbDecision {
  RecordAsWritten,  // enter it in the ledger with the journal's fingerprint
  RecordAsRead,     // enter it with the fingerprint the file has now
  LeaveUntracked,   // not provably as the tool made it: keep it, do not list it
};

// Only a file the journal proves the tool made is ever listed: the
// temporary file it recorded making, moved into place. A shortcut whose
// writing the journal completed is listed when it is still as written; one
// whose completion is missing (the run was killed between the move into
// place and the completion) is listed when it reads back as the shortcut
// intended. Anything else may be another's file (a journal can be edited
// to name one that reads exactly as intended), or changed since, and is
// left alone and unlisted: never deleted on the journal's word.
constexpr AbsorbDecision decide_absorb(const AbsorbFacts& facts) {
  if (!facts.made_by_tool) return AbsorbDecision::LeaveUntracked;
  if (facts.written && facts.file_as_written) return AbsorbDecision::RecordAsWritten;
  if (!facts.written && facts.reads_as_intended) return AbsorbDecision::RecordAsRead;
  return AbsorbDecision::LeaveUntracked;
}

// Whether the journal proves that the tool made what lies at `path` (the
// temporary file or a made folder of one of `records`, as their intents name
// it), which is `now`: some record of it holds that very identity.
bool journal_proves_made(const std::vector<JournalRecord>& records, std::string_view path, const FileIdentity& now);

}  // namespace pinwright
