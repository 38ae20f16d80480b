// The file-system seam: everything discovery and the template variables ask
// of the disk (folder listings, what an entry is, an executable's facts)
// goes through one FileSystem. The program uses the Windows one; tests hand
// over an InMemoryFileSystem (memory_file_system.h) and run whole trees on
// any system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "executable/executable_facts.h"
#include "platform/directory_walk.h"
#include "utils/result.h"

namespace pinwright {

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // The entries of `folder` in the file system's order, without "." and
  // "..", each described by its own attributes.
  virtual Result<std::vector<DirEntry>> list(const std::filesystem::path& folder) = 0;

  // What `path` is once links are followed.
  virtual FollowedKind followed_kind(const std::filesystem::path& path) = 0;

  // The size of the file at `path`, links followed.
  virtual std::optional<std::uint64_t> followed_size(const std::filesystem::path& path) = 0;

  // The absolute final form of `path`; fails when it does not exist.
  virtual Result<std::filesystem::path> canonical(const std::filesystem::path& path) = 0;

  // Each fills one part of `facts` for the executable at `path` and leaves
  // the rest alone; what cannot be read stays missing. The PE headers are
  // cheap to read; the version resource, the icons and the links are dear
  // (the links walk the import table and the .NET metadata).
  virtual void read_headers(const std::filesystem::path& path, ExecutableFacts& facts) = 0;
  virtual void read_version(const std::filesystem::path& path, ExecutableFacts& facts) = 0;
  virtual void read_icons(const std::filesystem::path& path, ExecutableFacts& facts) = 0;
  virtual void read_links(const std::filesystem::path& path, ExecutableFacts& facts) = 0;
  // Size and times; a size already known is kept.
  virtual void read_metadata(const std::filesystem::path& path, ExecutableFacts& facts) = 0;

  // The content of the small file at `path` (links followed): all of it, or
  // its first `limit` bytes when it is longer. Nothing when there is no
  // file there; an error with the system's reason when it cannot be read.
  virtual Result<std::optional<std::string>> read_small_file(const std::filesystem::path& path, std::size_t limit) = 0;

  // The kind of `entry` after links are followed, from its own attributes
  // where it is not a link.
  FollowedKind kind_of(const DirEntry& entry) {
    if (entry.is_symlink) return followed_kind(entry.path);
    return entry.is_directory ? FollowedKind::Directory : FollowedKind::File;
  }

  // A walk of this file system (see DirectoryWalk).
  DirectoryWalk walk(std::filesystem::path start, std::optional<int> max_depth = std::nullopt) {
    return DirectoryWalk(std::move(start), max_depth,
                         [this](const std::filesystem::path& folder) { return list(folder); });
  }
};

// The disk as Windows shows it, for the whole process.
FileSystem& windows_file_system();

}  // namespace pinwright
