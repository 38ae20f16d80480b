// Folder listings and a top-down walk of a folder tree. Neither follows
// symbolic links or junctions: a link is reported as what it is and never
// entered.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "utils/result.h"

namespace pinwright {

// One folder entry, described by its own attributes (a link is not
// resolved). `is_directory` is also set for a link to a folder.
struct DirEntry {
  std::filesystem::path path;
  bool is_directory = false;
  bool is_symlink = false;
  std::uint64_t size = 0;  // a file's own size in bytes

  // A folder that is not a link: the only kind the walk descends into.
  bool is_real_directory() const { return is_directory && !is_symlink; }
  std::filesystem::path name() const { return path.filename(); }
};

// The last name in `path`, trailing separators skipped ("D:\Green\" gives
// Green); empty for a root or an empty path.
std::filesystem::path final_name(const std::filesystem::path& path);

// The extension of `path`'s file name, after its last dot (a name whose only
// dot comes first has none), ASCII-lowercased; empty when there is none.
// Nothing when the extension itself is not valid Unicode, whatever the rest
// of the name is.
std::optional<std::string> lower_extension_of(const std::filesystem::path& path);

// The entries of `folder` in the file system's order, without "." and "..".
Result<std::vector<DirEntry>> list_directory(const std::filesystem::path& folder);

// How many folder listings the process has read from the disk, for tests
// and measurements of the cache below.
std::size_t folder_listings_read();

// Keeps the most recent folder listings, so that the steps of one scan
// that look at the same folders (the walk, the folder tests, scoring, the
// root climb) read each from the disk once. Holds listings of at most
// `entry_budget` entries in all, so memory stays flat however large the
// tree, while a deep chain of small folders still fits. A folder that
// changes while it is cached is seen as it was when first listed.
class ListingCache {
 public:
  explicit ListingCache(std::size_t entry_budget = 16384) : entry_budget_(entry_budget) {}
  ListingCache(const ListingCache&) = delete;
  ListingCache& operator=(const ListingCache&) = delete;

  // The cached listing of `folder`, or nullptr.
  const std::vector<DirEntry>* find(const std::filesystem::path& folder);
  void insert(const std::filesystem::path& folder, const std::vector<DirEntry>& listing);

 private:
  struct Slot {
    std::filesystem::path::string_type folder;
    std::vector<DirEntry> listing;
  };
  std::size_t entry_budget_;
  std::size_t entries_ = 0;
  std::list<Slot> recent_;  // most recently used first
  std::unordered_map<std::filesystem::path::string_type, std::list<Slot>::iterator> index_;
};

// What `path` is once links are followed: a folder, a file, or nothing when
// it does not exist or a link is broken.
enum class FollowedKind { Missing, Directory, File };
FollowedKind followed_kind(const std::filesystem::path& path);

// The kind after links are followed, computed from the entry's own
// attributes where it is not a link (no extra file-system call).
inline FollowedKind followed_kind(const DirEntry& entry) {
  if (entry.is_symlink) return followed_kind(entry.path);
  return entry.is_directory ? FollowedKind::Directory : FollowedKind::File;
}

// The size of the file at `path`, links followed.
std::optional<std::uint64_t> followed_file_size(const std::filesystem::path& path);

// The absolute final form of `path` with links resolved; fails when the
// path does not exist.
Result<std::filesystem::path> canonical_path(const std::filesystem::path& path);

// Lists one folder for a walk: `list_directory`, or a file system's own.
using ListFolder = std::function<Result<std::vector<DirEntry>>(const std::filesystem::path&)>;

// A depth-first, top-down walk: the start folder first, then each entry
// before the entries inside it, each folder listed by `list`. Unreadable
// folders become error items and the walk goes on.
class DirectoryWalk {
 public:
  // `max_depth` 0 yields only the start folder, 1 adds its entries, and so
  // on; nothing means no limit.
  DirectoryWalk(std::filesystem::path start, std::optional<int> max_depth, ListFolder list);

  struct Item {
    std::optional<DirEntry> entry;  // absent for an error item
    std::string error;
    int depth = 0;
    std::filesystem::path unreadable;  // of an error item: the folder
  };

  // The next item, or nothing at the end of the walk.
  std::optional<Item> next();

  // Do not enter the folder that `next` returned last.
  void skip_contents() { pending_ = std::nullopt; }

 private:
  struct Level {
    std::vector<DirEntry> entries;
    std::size_t next = 0;
    int depth = 0;
  };

  std::optional<int> max_depth_;
  ListFolder list_;
  std::optional<DirEntry> start_;
  std::optional<std::pair<DirEntry, int>> pending_;  // folder to enter next
  std::vector<Level> stack_;
};

}  // namespace pinwright
