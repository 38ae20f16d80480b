// Lists of folders and files to leave out: each entry is either an existing
// path, which matches only that very file or folder, or a fragment of
// names.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "config/run_plan.h"
#include "executable/file_system.h"

namespace pinwright {

// Resolves `entries` once through `fs`: an existing path (relative to the
// working folder unless absolute) by its canonical form. An empty entry
// names no path.
std::vector<IgnoreEntry> resolve_ignore_entries(FileSystem& fs, const std::vector<std::string>& entries);

class IgnoreList {
 public:
  IgnoreList() = default;  // matches nothing

  // The list of `entries`, resolved through `fs`, which must outlive it.
  IgnoreList(FileSystem& fs, const std::vector<std::string>& entries);
  // The list of entries resolved already, the paths it is asked about
  // resolved through `fs`.
  IgnoreList(FileSystem& fs, std::vector<IgnoreEntry> entries) : fs_(&fs), entries_(std::move(entries)) {}

  // Whether `path` matches an entry, in order: when both the entry and
  // `path` resolve to existing paths, the two must be the same; otherwise
  // the Unicode-lowercased final name of `path` must contain the
  // lowercased entry. This is the one way the list is matched, whatever
  // the walk, a folder test or recognition asks about.
  bool matches(const std::filesystem::path& path) const;

 private:
  FileSystem* fs_ = nullptr;
  std::vector<IgnoreEntry> entries_;
};

}  // namespace pinwright
