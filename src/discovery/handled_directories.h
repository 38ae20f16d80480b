// The folders one scan has dealt with as a whole: everything inside them is
// pruned from the walk.
#pragma once

#include <filesystem>
#include <unordered_set>

namespace pinwright {

// Whether two paths have the same components, compared exactly; repeated
// and trailing separators and inner "." parts do not count ("D:\Green\"
// and "D:\.\Green" are "D:\Green").
bool same_path_components(const std::filesystem::path& a, const std::filesystem::path& b);

class HandledDirectories {
 public:
  // Adds `folder`; false when it was already a member.
  bool insert(const std::filesystem::path& folder);

  // Whether `path` equals a member or lies inside one, comparing whole path
  // components exactly. Costs one lookup per component of `path`, however
  // many folders have been handled.
  bool covers(const std::filesystem::path& path) const;

 private:
  using Key = std::filesystem::path::string_type;
  std::unordered_set<Key> members_;
};

}  // namespace pinwright
