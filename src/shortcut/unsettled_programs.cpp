#include "shortcut/unsettled_programs.h"

#include <algorithm>

#include "utils/path_identity.h"

namespace pinwright {

namespace {

PathIdentity absolute_identity(const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return PathIdentity(error ? path : absolute);
}

}  // namespace

void UnsettledPrograms::add(const std::filesystem::path& path, std::string_view reason) {
  const PathIdentity identity = absolute_identity(path);
  if (identity.depth() >= depths_.size()) depths_.resize(identity.depth() + 1);
  depths_[identity.depth()] = true;
  reasons_.try_emplace(identity.key(), reason);
}

const std::string* UnsettledPrograms::reason_for(const std::filesystem::path& program) const {
  if (reasons_.empty()) return nullptr;
  const PathIdentity identity = absolute_identity(program);
  // One lookup per depth that some member has.
  const std::size_t deepest = std::min(identity.depth(), depths_.size() - 1);
  for (std::size_t depth = 1; depth <= deepest; ++depth) {
    if (!depths_[depth]) continue;
    if (const auto found = reasons_.find(std::u16string(identity.prefix(depth))); found != reasons_.end()) {
      return &found->second;
    }
  }
  return nullptr;
}

}  // namespace pinwright
