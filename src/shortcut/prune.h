// Whether a shortcut that the ledger lists, and that a run did not settle
// on, goes. A shortcut is deleted only when this tool can prove it made it
// and that it is still as it made it.
#pragma once

namespace pinwright {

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
