#include "discovery/handled_directories.h"

#include "utils/path_identity.h"

namespace pinwright {

bool HandledDirectories::insert(const std::filesystem::path& folder) {
  const PathIdentity identity(folder);
  const std::size_t depth = identity.depth();
  if (depth >= member_depths_.size()) member_depths_.resize(depth + 1);
  member_depths_[depth] = true;
  return members_.insert(identity.key()).second;
}

bool HandledDirectories::covers(const std::filesystem::path& path) const {
  if (members_.empty()) return false;
  const PathIdentity identity(path);
  // Only depths that some member has are looked up: a deep path costs its
  // depth, not its depth times the members.
  const std::size_t deepest = std::min(identity.depth(), member_depths_.size() - 1);
  for (std::size_t depth = 1; depth <= deepest; ++depth) {
    if (member_depths_[depth] && members_.count(std::u16string(identity.prefix(depth))) != 0) return true;
  }
  return false;
}

}  // namespace pinwright
