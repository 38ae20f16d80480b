// What a run does with a shortcut file that is already there: when the name
// step meets one, and when a shortcut that the ledger lists was not settled
// on by the run. A shortcut is taken over or deleted only when this tool can
// prove that it made it and that it is still as it made it.
#pragma once

namespace pinwright {

// What the name step finds at the .lnk file of a shortcut's plain name.
enum class Occupant {
  None,          // no file
  SameProgram,   // a shortcut to the program being written
  OtherProgram,  // a shortcut to another program
  Unreadable,    // a file whose target cannot be read
};

struct PlainNameFacts {
  Occupant occupant = Occupant::None;
  bool listed = false;                  // the ledger lists the file as this tool's
  bool as_made = false;                 // the file still matches its fingerprint
  bool recorded_target_exists = false;  // the program the ledger has it written for is there
};

enum class PlainNameDecision {
  Write,     // write the shortcut under its plain name
  TakeOver,  // rewrite the other program's shortcut in place, for this program
  Number,    // leave it, and write under the first free "Name (n)"
};

// Another program's shortcut under the plain name is left alone, and this
// program's is numbered; unless this tool made that shortcut, it is still
// as made, and its program is gone: the tree was moved (or its drive got
// another letter), and the shortcut moves with it instead of staying
// behind, dead, beside a new "Name (2)". When the old program is still
// there, the tree was copied and both keep a shortcut. A file that cannot
// be read as a shortcut is replaced, as it always was.
constexpr PlainNameDecision decide_plain_name(const PlainNameFacts& facts) {
  if (facts.occupant != Occupant::OtherProgram) return PlainNameDecision::Write;
  if (facts.listed && facts.as_made && !facts.recorded_target_exists) return PlainNameDecision::TakeOver;
  return PlainNameDecision::Number;
}

// What is known of one ledger entry after a run.
struct PruneFacts {
  bool belongs_to_run = false;         // of this run's tree or configuration file
  bool settled = false;                // the run made or confirmed it
  bool file_exists = false;            // the .lnk file is there
  bool as_made = false;                // the file still matches its fingerprint
  bool target_exists = false;          // the program it points to is there
  bool target_volume_present = false;  // the drive or share of that program is there
  bool unknown = false;                // the program lay in a folder the run could not read
};

enum class PruneDecision {
  Keep,     // leave file and entry
  Forget,   // the file is gone: drop the entry
  Untrack,  // the file was changed by someone else: keep it, drop the entry, say so
  Delete,   // delete the file and drop the entry
};

// A shortcut of this run's tree that the run did not settle on belongs to a
// program that was deleted, moved out, is no longer recognised or is now
// ignored; any other shortcut of this tool goes when its program is gone.
// Never on an unplugged drive or share (an unplugged drive is no
// uninstall), nor for a program that lay where the run could not look.
constexpr PruneDecision decide_prune(const PruneFacts& facts) {
  if (facts.settled) return PruneDecision::Keep;
  if (!facts.file_exists) return PruneDecision::Forget;
  if (facts.unknown || !facts.target_volume_present) return PruneDecision::Keep;
  if (!facts.belongs_to_run && facts.target_exists) return PruneDecision::Keep;
  if (!facts.as_made) return PruneDecision::Untrack;
  return PruneDecision::Delete;
}

}  // namespace pinwright
