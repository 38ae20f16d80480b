// Planning one shortcut: where it goes, its name, its fields and what
// becomes of the file under that name, all decided before anything is
// made. Planning looks at the disk and reads, through the run's book, the
// shortcut files and the ledger of the shortcut folder, but changes
// neither the disk nor what the book records, and says nothing: what must
// be said travels with the plan, or with its failure, for the making step
// (shortcut.h) to say.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "report/notices.h"
#include "shortcut/ledger.h"
#include "shortcut/shell_link.h"
#include "shortcut/shortcut.h"
#include "shortcut/shortcut_book.h"
#include "utils/result.h"

namespace pinwright {

// The highest number a shortcut name gets when its plain name is taken:
// "Tool (2)" to "Tool (999)".
inline constexpr int kLastShortcutNumber = 999;

// The folder the shortcut goes into: the entry's own destination, else the
// run's (its shortcut folder, else the template's); with `create_dir`, a
// sub-folder named after the program's.
struct Destination {
  std::filesystem::path root;    // the shortcut folder, which keeps the ledger
  std::filesystem::path folder;  // where the file goes: the root, or a sub-folder of it
  // The folders that do not exist yet and must be made, outermost first.
  std::vector<std::filesystem::path> missing;
  // Whether the file goes into a sub-folder this shortcut makes inside an
  // existing shortcut folder: the ledger records it, so that pruning can
  // remove it again.
  bool makes_sub_folder = false;
};

// What planning hands on whatever comes of it: the lines to say, in the
// order they arose, and the shortcuts in the ledger of `root` whose files
// are no longer as this tool made them. Those files are the user's from
// now on, and their entries are to be dropped, as pruning would drop them.
struct PlanNotes {
  Notices said;
  std::filesystem::path root;
  std::vector<std::string> users;  // as the ledger names them
};

// One shortcut decided in full. It is carried out with the book it was
// planned with, and before that book plans another: `ledger` is the
// book's, and what the plan found is true of the disk as it was then.
struct ShortcutPlan {
  PlanNotes notes;
  Destination destination;
  // The ledger of `destination.root` when that folder is there; the ledger
  // of a folder still to be made is taken once it is made.
  const Ledger* ledger = nullptr;
  ShortcutSpec spec;  // all that is written, with its `shortcut_path`
  CreatedShortcut shortcut;
};

// A shortcut that cannot be made: why, and what was found before that.
struct PlanFailure {
  PlanNotes notes;
  Error error;
};

// Decides the shortcut for `request`: fails when the program is missing,
// there is no destination, no valid name, a template cannot be rendered,
// the ledger of the shortcut folder cannot be taken or every name is taken.
// Taking a ledger for the first time in the run absorbs what a killed run
// left in its folder (ledger_set.h): that is done at once, as the folder is
// not known as it is until it is done.
Result<ShortcutPlan, PlanFailure> plan_shortcut(const ShortcutRequest& request, ShortcutBook& book);

// The name of `request`'s shortcut before any numbering (see
// `shortcut_name`); why there is none goes into `said`.
Result<std::string> plan_name(const ShortcutRequest& request, Notices& said);

// The refusal to write `path` for `reason`: the Warning that says so, then
// the hint of whether an elevated run would have been allowed to write in
// `folder`, into `said`. Gives the Error of the failure.
Error write_refusal(Notices& said, const std::filesystem::path& path, const Error& reason,
                    const std::filesystem::path& folder);

}  // namespace pinwright
