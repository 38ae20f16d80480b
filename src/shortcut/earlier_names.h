// The names of the shortcuts this tool made before in one shortcut folder,
// by the program each starts: a program that still has the shortcut the
// tool made for it keeps that shortcut's name, even when a program added
// since would now be given the same name.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>

#include "shortcut/ledger.h"
#include "shortcut/shortcut_files.h"

namespace pinwright {

class EarlierNames {
 public:
  // Reads the ledger of the shortcut folder `root` as it is on the disk,
  // without taking its lock or absorbing a killed run's journal: the names
  // are only read here, and the run takes the ledger as ever when it
  // writes. A ledger that cannot be read gives no earlier names.
  explicit EarlierNames(std::filesystem::path root);

  // The name of the shortcut the ledger records for `executable` (as
  // given, compared as Windows compares paths), when that file is still as
  // the tool made it: without the ".lnk", the folder it lies in, and the
  // " (2)" the plan numbered it with, for the number is the plan's doing
  // and not the program's name. Nothing when there is none.
  std::optional<std::string> of(const std::string& executable);

 private:
  std::filesystem::path root_;
  std::optional<Ledger> ledger_;
  // The entries by the path identity key of the program they start.
  std::unordered_map<std::u16string, const LedgerEntry*> by_target_;
  ShortcutFiles files_;
};

// `shortcut`, a ledger's relative .lnk path, as the name it was given:
// "Editor\Tool (2).lnk" gives "Tool".
std::string recorded_shortcut_name(std::string_view shortcut);

}  // namespace pinwright
