// Lists of folders and files to leave out: each entry is either an existing
// path, which matches only that very file or folder, or a text fragment.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "executable/file_system.h"

namespace pinwright {

class IgnoreList {
 public:
  IgnoreList() = default;

  // Each entry is resolved once here through `fs`, which must outlive the
  // list: an existing path (relative to the working folder unless absolute)
  // by its canonical form.
  IgnoreList(FileSystem& fs, const std::vector<std::string>& entries);

  // Whether `path` matches an entry, in order: when both the entry and
  // `path` resolve to existing paths, the two must be the same; otherwise
  // the Unicode-lowercased `text` must contain the lowercased entry.
  bool matches(const std::filesystem::path& path, std::string_view text) const;

  // Whether the Unicode-lowercased `text` contains any lowercased entry,
  // without looking at paths.
  bool contains_any(std::string_view text) const;

 private:
  struct Entry {
    std::optional<std::filesystem::path> canonical;
    std::string lowered;
  };
  FileSystem* fs_ = nullptr;
  std::vector<Entry> entries_;
};

}  // namespace pinwright
