// The folders one scan has dealt with as a whole: everything inside them is
// pruned from the walk.
#pragma once

#include <filesystem>

#include "utils/path_prefix_table.h"

namespace pinwright {

class HandledDirectories {
 public:
  // Adds `folder`; false when it was already a member.
  bool insert(const std::filesystem::path& folder);

  // Whether `path` is a member or lies inside one, the paths compared as
  // Windows compares them (utils/path_identity.h). Costs one lookup per
  // distinct depth of the members, however many folders have been handled.
  bool covers(const std::filesystem::path& path) const;

 private:
  struct Member {};
  PathPrefixTable<Member> members_;
};

}  // namespace pinwright
