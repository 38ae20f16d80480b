// What one run knows of the shortcut folders it writes into: the shortcut
// files it has read and written, and each folder's ledger of the shortcuts
// this tool made there. A tree of many programs with one product name fills
// "Name (2)" to "Name (k)": without the book, every new program would read
// all of them again.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "shortcut/ledger.h"
#include "shortcut/ledger_file.h"
#include "shortcut/shell_link.h"
#include "utils/result.h"

namespace pinwright {

// The path of `file` in the ledger of the shortcut folder `root`: relative,
// with backslashes.
std::string ledger_relative_path(const std::filesystem::path& root, const std::filesystem::path& file);

class ShortcutBook {
 public:
  // In a dry run, ledgers are read but never locked or written.
  explicit ShortcutBook(bool dry_run = false) : dry_run_(dry_run) {}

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
  // found out the first time it is asked for: from `root`'s ledger when the
  // ledger vouches for the file, else by reading it.
  const Stored& stored_at(const std::filesystem::path& root, const std::filesystem::path& path);

  // The run wrote `spec` at `path`, whose target the shell stored as
  // `target`; or removed the file.
  void wrote(const std::filesystem::path& path, const ShortcutSpec& spec, std::string target);
  void removed(const std::filesystem::path& path);

  // The ledger of the shortcut folder `folder`, locked for this run and read
  // the first time it is asked for. A ledger that cannot be read is set
  // aside with a Warning, and the run goes on as if there were none. Fails
  // when another run holds the folder for longer than the lock waits.
  Result<Ledger*> ledger_of(const std::filesystem::path& folder);

  // Records that the run settled on `entry` in the ledger of `folder`.
  void settled(const std::filesystem::path& folder, LedgerEntry entry);

  // After the run: deletes the shortcuts of `folder`'s ledger that the run
  // did not settle on and that `prune_decision` says must go (see
  // decisions.h), with one line each, and the folders made for them that are
  // now empty. `belongs_to_run` tells the entries of this run's tree or
  // configuration file; `unknown` the programs that lay in a folder the run
  // could not read.
  void prune(const std::filesystem::path& folder, const std::function<bool(const LedgerEntry&)>& belongs_to_run,
             const std::function<bool(const LedgerEntry&)>& unknown);

  // Deletes every shortcut of `folder`'s ledger that `belongs_to_run`, with
  // the same protections as `prune`, as if all their programs were gone.
  void remove(const std::filesystem::path& folder, const std::function<bool(const LedgerEntry&)>& belongs_to_run);

  // The shortcut folders whose ledgers the run has read.
  std::vector<std::filesystem::path> folders() const;

  // Writes back every ledger that changed; a ledger that cannot be written
  // draws a Warning. Called once, when the run ends.
  void finish();

 private:
  void sweep(const std::filesystem::path& folder, const std::function<bool(const LedgerEntry&)>& belongs_to_run,
             const std::function<bool(const LedgerEntry&)>& unknown, bool everything_of_run);

  struct Folder {
    std::optional<LedgerLock> lock;
    Ledger ledger;
    bool changed = false;
    std::set<std::string> settled;  // shortcut paths, ASCII letters lowered
  };

  bool dry_run_;
  std::unordered_map<std::filesystem::path::string_type, Stored> files_;
  std::map<std::filesystem::path::string_type, Folder> folders_;
};

}  // namespace pinwright
