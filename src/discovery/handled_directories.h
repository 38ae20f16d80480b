// The folders one scan has dealt with as a whole: everything inside them is
// pruned from the walk.
#pragma once

#include <filesystem>
#include <unordered_set>
#include <vector>

namespace pinwright {

// Whether two paths have the same components, compared exactly; repeated
// and trailing separators and inner "." parts do not count ("D:\Green\"
// and "D:\.\Green" are "D:\Green").
bool same_path_components(const std::filesystem::path& a, const std::filesystem::path& b);

// The key that paths with the same components share (see
// `same_path_components`), for tables of folders.
std::filesystem::path::string_type path_components_key(const std::filesystem::path& path);

class HandledDirectories {
 public:
  // Adds `folder`; false when it was already a member.
  bool insert(const std::filesystem::path& folder);

  // Whether `path` equals a member or lies inside one, comparing whole path
  // components exactly. Costs one lookup per distinct depth of the members,
  // however many folders have been handled.
  bool covers(const std::filesystem::path& path) const;

 private:
  using Key = std::filesystem::path::string_type;
  std::unordered_set<Key> members_;
  std::vector<bool> member_depths_;  // [n]: a member has n components
};

}  // namespace pinwright
