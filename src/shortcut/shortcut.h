// Shortcut assembly: one executable (and its configured entry) becomes one
// complete .lnk file.
#pragma once

#include <optional>
#include <string>

#include "config/config.h"
#include "executable/executable_record.h"
#include "shortcut/ledger.h"
#include "shortcut/shortcut_book.h"
#include "utils/result.h"

namespace pinwright {

// What became of a shortcut, or would in a dry run.
enum class ShortcutAction {
  Created,    // a new file under the plain name
  Numbered,   // a new file under a numbered name, "Name (2)"
  Updated,    // this program's own shortcut, written again with new fields
  Unchanged,  // this program's own shortcut already said it all
  TakenOver,  // this tool's shortcut of a program that moved away, written anew
  UsersOwn,   // a shortcut of the user's already starts the program: nothing written
};

struct CreatedShortcut {
  std::string name;  // the final name, with " (2)" and the like
  std::string path;  // the .lnk file written
  ShortcutAction action = ShortcutAction::Created;
};

// What a program's own description of itself (the appinfo.ini of a
// PortableApps.com folder) adds to its shortcut. A configured entry, the
// icon template and --use-filename still come first.
struct ShortcutHints {
  // A name for the shortcut: with `preferred`, in place of the name
  // template; otherwise only when the template gives no valid file name.
  std::optional<std::string> name;
  bool preferred = false;
  // An icon file for a program that has none of its own and no stem.ico.
  std::optional<std::string> icon;
};

// What one shortcut is made from.
struct ShortcutRequest {
  std::string executable;  // the program, as given
  // Where the shortcut goes unless its entry names a `dest` of its own: the
  // run plan's `destination`.
  std::optional<std::string> destination;
  std::optional<Lnk> entry;              // the program's configured entry
  Template settings;                     // the configuration's `template` table
  bool use_filename = false;             // name it after the file stem
  bool create_dir = false;               // in a sub-folder named after the program's
  bool dry_run = false;                  // decide everything, write nothing
  std::optional<ShortcutSource> source;  // where it comes from, for the ledger
  ShortcutHints hints;                   // what the program says of itself
  // What the run has read of each executable, when it keeps records: the
  // name templates read the program's facts there.
  ExecutableRecords* records = nullptr;
  // The name decided for the program with the whole run in view, which
  // stands in for the default name template when no name template is
  // configured (`settings.name_configured`).
  std::optional<std::string> default_name = std::nullopt;
};

// Plans the shortcut for `request.executable` (shortcut_plan.h): its
// destination, name, icon and other fields, numbering the name when another
// program's shortcut has it; then makes it as planned. Reports its own
// warnings (missing file, no destination, invalid name, icon not found, why
// it could not be written), in the order planning and making met them; the
// caller reports success or failure.
// `book` remembers for the run which shortcut files were read and written.
Result<CreatedShortcut> create_shortcut(const ShortcutRequest& request, ShortcutBook& book);

// The name the shortcut for `request` gets before any numbering: the file
// stem, the configured name, the name template rendered (or the decided
// default name in its place), or the name its hints give (see
// ShortcutHints). Reports why when there is none.
Result<std::string> shortcut_name(const ShortcutRequest& request);

// Prints the Success line with the shortcut's name (in a dry run, the line
// of what would be done), or the Error line, for the shortcut of
// `executable`; true for the first.
bool report_shortcut_outcome(const Result<CreatedShortcut>& created, const std::string& executable, bool dry_run);

}  // namespace pinwright
