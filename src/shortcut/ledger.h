// The ledger of one destination folder: which shortcuts Pinwright made
// there, from what, and how each file looked when it was written. Later runs
// use it to take over a shortcut whose tree moved, to skip unchanged ones,
// and to remove only shortcuts they can prove they made and that are still
// as they were made. This file holds the records and their JSON text; the
// file itself is read and written by ledger_file.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "utils/path_identity.h"
#include "utils/result.h"

namespace pinwright {

// The ledger's file name inside the folder it describes.
inline constexpr std::string_view kLedgerFileName = ".pinwright.json";

// Whether `name` is, or could be, the name of one of this tool's own files
// in a shortcut folder: the ledger and everything beside it (its lock,
// journal, temporary and set-aside files) and a shortcut's temporary file
// all begin with ".pinwright", compared without ASCII case as Windows
// compares names. No folder or shortcut the tool makes has such a name.
bool is_own_file_name(std::string_view name);

// The version of the ledger's layout that this program writes and reads.
inline constexpr std::uint64_t kLedgerSchema = 1;

// A shortcut made by a run over a program tree.
struct TreeSource {
  std::string tree;           // the tree's root as given on the command line
  std::string tree_absolute;  // the same root as an absolute path
  std::string program;        // the program, relative to the root (Editor\edit.exe)
  friend bool operator==(const TreeSource&, const TreeSource&) = default;
};

// A shortcut made from an entry of a configuration file alone.
struct ConfigSource {
  std::string config;  // the configuration file's absolute path
  std::string exec;    // the entry's `exec` as written, variables unexpanded
  friend bool operator==(const ConfigSource&, const ConfigSource&) = default;
};

using ShortcutSource = std::variant<TreeSource, ConfigSource>;

// What a file looked like: enough to tell that it is no longer the file
// that was written, not a proof against someone forging it.
struct FileFingerprint {
  std::uint64_t size = 0;
  std::uint64_t last_write_time = 0;  // a FILETIME: 100 ns units since 1601-01-01, UTC
  std::uint64_t hash = 0;             // the FNV-1a hash (utils/fnv1a.h) of the file's bytes
  friend bool operator==(const FileFingerprint&, const FileFingerprint&) = default;
};

// One shortcut the program made in the ledger's folder.
//
// The relative paths (`shortcut`, `created_folder`, a tree's `program`) are
// plain: backslashes between names, no drive, no leading backslash, no "."
// or "..", no empty name, no name that Windows would change or take for a
// device. So each file has one spelling, and no entry can reach outside its
// folder, however the file was edited.
struct LedgerEntry {
  std::string shortcut;  // the .lnk file, relative to the ledger's folder (Editor\Tool.lnk)
  std::string target;    // the program path written into the shortcut
  ShortcutSource source;
  // The sub-folder, relative to the ledger's folder, that the program made
  // for this shortcut; the shortcut lies inside it.
  std::optional<std::string> created_folder;
  // The hash of every field written into the shortcut but its target
  // (`shortcut_fields_hash`): a later run that would write the same fields
  // into a file still as it was written need not read that file.
  std::uint64_t fields_hash = 0;
  FileFingerprint fingerprint;  // of the .lnk file as written
  friend bool operator==(const LedgerEntry&, const LedgerEntry&) = default;
};

// Whether `entry` can stand in a ledger: every text valid UTF-8 without
// control characters, the relative paths plain (see LedgerEntry), the
// shortcut a .lnk file inside its created folder, the absolute paths
// absolute. The error names the field and its fault.
Result<void> check_ledger_entry(const LedgerEntry& entry);

// The entries of one folder's ledger, each valid and each shortcut path at
// most once. Shortcut paths are compared as Windows compares file names
// (utils/path_identity.h): "Tool.lnk" and "TOOL.LNK", "É.lnk" and "é.lnk"
// are one file.
class Ledger {
  // By the path identity key of the shortcut path (utils/path_identity.h),
  // whose order is that of `compare_path_texts`: a lookup, an insertion and
  // a removal each cost the logarithm of the ledger's size.
  using ByKey = std::map<std::u16string, LedgerEntry>;

 public:
  // The entries of a ledger, for a range-based for loop.
  class Entries {
   public:
    class Iterator {
     public:
      explicit Iterator(ByKey::const_iterator at) : at_(at) {}
      const LedgerEntry& operator*() const { return at_->second; }
      Iterator& operator++() {
        ++at_;
        return *this;
      }
      friend bool operator==(const Iterator&, const Iterator&) = default;

     private:
      ByKey::const_iterator at_;
    };

    explicit Entries(const ByKey& entries) : entries_(entries) {}
    Iterator begin() const { return Iterator(entries_.begin()); }
    Iterator end() const { return Iterator(entries_.end()); }

   private:
    const ByKey& entries_;
  };

  // The entries, ordered by shortcut path as `compare_path_texts` orders
  // them (names of ASCII letters as their lower-case text), so that the
  // same entries always come in the same order.
  Entries entries() const { return Entries(entries_); }
  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }

  // The entry for `shortcut` (a path relative to the folder), or null. It
  // stays where it is until it is replaced or removed.
  const LedgerEntry* find(std::string_view shortcut) const;

  // Adds `entry`, replacing the entry for the same shortcut path. Fails,
  // leaving the ledger as it was, when `check_ledger_entry` refuses it.
  Result<void> insert_or_replace(LedgerEntry entry);

  // Removes the entry for `shortcut`; false when there was none.
  bool erase(std::string_view shortcut);

  // Removes the entries for all of `shortcuts`, each in any spelling that
  // names the same file; one that has no entry is passed over. Gives the
  // number of entries removed. A prune forgets thousands at once: each costs
  // a lookup, not a pass over the ledger.
  std::size_t erase_all(std::span<const std::string_view> shortcuts);

  friend bool operator==(const Ledger&, const Ledger&) = default;

 private:
  friend Result<Ledger> parse_ledger(std::string_view text);

  ByKey entries_;
};

// The shortcuts a run answers for: those made from one tree, or from one
// configuration file's entries alone. The one test of whether a ledger entry
// belongs to the run, for pruning and removal.
class RunScope {
 public:
  // The run over `tree`, or the configuration-only run of the file `config`:
  // each as given or relative, made absolute.
  static RunScope of_tree(const std::filesystem::path& tree);
  static RunScope of_config(const std::filesystem::path& config);

  // Whether `entry` was made from this run's tree or configuration file, the
  // recorded path and this one compared as Windows compares paths (a tree
  // reached with another letter case or a trailing separator is the same).
  bool owns(const LedgerEntry& entry) const;

 private:
  enum class Kind { Tree, Config };
  RunScope(Kind kind, const std::filesystem::path& path);

  Kind kind_;
  PathIdentity path_;
};

// Reads a ledger file's text. Strict, because the file lies in a folder the
// user owns and may have been edited: text that is not UTF-8 or not JSON,
// an unknown `schema`, a missing, unknown, repeated or mistyped field, an
// entry `check_ledger_entry` refuses and a shortcut path listed twice are
// all errors, whose text names the fault and where it is. A UTF-8
// byte-order mark at the start is allowed.
Result<Ledger> parse_ledger(std::string_view text);

// The ledger's file text: UTF-8 JSON, indented, entries in their order, a
// line break at the end. The same ledger always gives the same text, and
// `parse_ledger` reads it back to an equal ledger.
std::string serialize_ledger(const Ledger& ledger);

// One entry as one line of JSON text (no line break), in the ledger file's
// fields; and the entry read back from such text, as strictly as
// `parse_ledger` reads an entry.
std::string serialize_ledger_entry(const LedgerEntry& entry);
Result<LedgerEntry> parse_ledger_entry(std::string_view text);

// Whether `path` is a plain path relative to a ledger's folder (see
// LedgerEntry); the error says why not.
Result<void> check_plain_relative_path(std::string_view path);

}  // namespace pinwright
