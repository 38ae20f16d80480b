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
  bool listed = false;  // the ledger lists the file as this tool's
  // The file still holds what this tool wrote into it: the target and the
  // other fields its ledger entry records (the shell may have rewritten
  // the rest of the file, its tracking data, without anyone editing it).
  bool as_made = false;
  bool recorded_target_exists = false;  // the program the ledger has it written for is there
};

enum class PlainNameDecision {
  Write,     // write the shortcut there: no file, or this tool's own shortcut of the program
  Serve,     // a shortcut of the program that is not this tool's: leave it, write nothing
  TakeOver,  // rewrite the other program's shortcut in place, for this program
  Number,    // leave it, and write under the next "Name (n)"
};

// Only a shortcut this tool made and that is still as it made it is ever
// written over. One the ledger does not list, or one changed since it was
// made, is the user's: when it already starts the program, the program is
// served by it; any other file is left alone and the program's shortcut is
// numbered. Another program's shortcut of this tool is taken over when its
// program is gone: the tree was moved (or its drive got another letter),
// and the shortcut moves with it instead of staying behind, dead, beside a
// new "Name (2)". When the old program is still there, the tree was copied
// and both keep a shortcut.
constexpr PlainNameDecision decide_plain_name(const PlainNameFacts& facts) {
  const bool ours = facts.listed && facts.as_made;
  switch (facts.occupant) {
    case Occupant::None:
      return PlainNameDecision::Write;
    case Occupant::SameProgram:
      return ours ? PlainNameDecision::Write : PlainNameDecision::Serve;
    case Occupant::OtherProgram:
      return ours && !facts.recorded_target_exists ? PlainNameDecision::TakeOver : PlainNameDecision::Number;
    case Occupant::Unreadable:
      return ours ? PlainNameDecision::Write : PlainNameDecision::Number;
  }
  return PlainNameDecision::Number;
}

// Whether the ledger's entry for the file must go: the file is no longer as
// this tool made it, and is the user's from then on, never tracked again.
constexpr bool becomes_users(const PlainNameFacts& facts) {
  return facts.occupant != Occupant::None && facts.listed && !facts.as_made;
}

// What is known of one ledger entry after a run.
struct PruneFacts {
  bool belongs_to_run = false;         // of this run's tree or configuration file
  bool settled = false;                // the run made or confirmed it
  bool file_exists = false;            // the .lnk file is there
  bool as_made = false;                // the file still holds what this tool wrote (see PlainNameFacts)
  bool target_exists = false;          // the program it points to is there
  bool target_volume_present = false;  // the drive or share of that program is there
  bool unknown = false;                // the program lay in a folder the run could not read
  bool unsettled = false;              // the run met the program but could not settle it
};

enum class PruneDecision {
  Keep,           // leave file and entry
  KeepUnsettled,  // leave file and entry, and say why: the run could not settle its program
  Forget,         // the file is gone: drop the entry
  Untrack,        // the file was changed by someone else: keep it, drop the entry, say so
  Delete,         // delete the file and drop the entry
};

// A shortcut goes only when the run proved its program gone: a shortcut of
// this run's tree that the run did not settle on belongs to a program that
// was deleted, moved out, is no longer recognised or is now ignored; any
// other shortcut of this tool goes when its program is gone. Never on an
// unplugged drive or share (an unplugged drive is no uninstall), nor for a
// program that lay where the run could not look, nor for one the run met
// and could not finish with (its shortcut could not be written, its
// executable could not be read): a program still on the disk is no
// uninstall either.
constexpr PruneDecision decide_prune(const PruneFacts& facts) {
  if (facts.settled) return PruneDecision::Keep;
  if (!facts.file_exists) return PruneDecision::Forget;
  if (facts.unknown || !facts.target_volume_present) return PruneDecision::Keep;
  if (!facts.belongs_to_run && facts.target_exists) return PruneDecision::Keep;
  if (facts.unsettled) return PruneDecision::KeepUnsettled;
  if (!facts.as_made) return PruneDecision::Untrack;
  return PruneDecision::Delete;
}

}  // namespace pinwright
