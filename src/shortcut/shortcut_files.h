// What one run knows of the shortcut files in the folders it writes into:
// the files it has read and written. A tree of many programs with one
// product name fills "Name (2)" to "Name (k)": without this cache, every new
// program would read all of them again.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>

#include "shortcut/ledger.h"
#include "shortcut/shell_link.h"

namespace pinwright {

class ShortcutFiles {
 public:
  // What is at a .lnk path: nothing, a file whose target cannot be read, or
  // a shortcut with its target and the hash of its other fields
  // (`shortcut_fields_hash`).
  struct Stored {
    enum class Kind { Missing, Unreadable, Shortcut };
    Kind kind = Kind::Missing;
    std::string target;
    std::uint64_t fields_hash = 0;
    // Known from the ledger, without reading the file: the ledger lists it,
    // and its size and last-write time are still those it was written with.
    bool vouched = false;
  };

  // What is at `path`, a file in the shortcut folder `root` or below it,
  // found out the first time it is asked for: from `ledger`, the ledger of
  // `root` if the run has it, when it vouches for the file, else by reading
  // the file.
  const Stored& stored_at(const Ledger* ledger, const std::filesystem::path& root, const std::filesystem::path& path);

  // The run wrote `spec` at `path`, whose target the shell stored as
  // `target`; or removed the file.
  void wrote(const std::filesystem::path& path, const ShortcutSpec& spec, std::string target);
  void removed(const std::filesystem::path& path);

 private:
  // By path identity (utils/path_identity.h): "Tool.lnk" and "TOOL.lnk" are
  // one file, in a dry run as on the disk.
  std::unordered_map<std::u16string, Stored> files_;
};

// Whether a shortcut file whose target is `target` and whose other fields
// hash to `fields_hash` (`shortcut_fields_hash`) holds what this tool wrote
// for `entry`: the one test of a shortcut "as made" by what it says, which
// holds when the shell has rewritten only data of its own in the file.
bool holds_recorded_fields(const std::string& target, std::uint64_t fields_hash, const LedgerEntry& entry);

// Whether the file found as `stored` is still as this tool made it for
// `entry`: the ledger vouches for it, or it is a shortcut that holds the
// fields recorded (holds_recorded_fields).
bool is_as_made(const ShortcutFiles::Stored& stored, const LedgerEntry& entry);

// The path of `file` in the ledger of the shortcut folder `root`: relative,
// with backslashes.
std::string ledger_relative_path(const std::filesystem::path& root, const std::filesystem::path& file);

}  // namespace pinwright
