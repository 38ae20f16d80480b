// A table keyed by paths that answers, for any path, the value of the
// entry that is that path or a folder it lies in. The paths compare as
// Windows compares them (utils/path_identity.h). A lookup costs one probe
// per distinct depth of the entries, however many there are.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "utils/path_identity.h"

namespace pinwright {

template <typename Value>
class PathPrefixTable {
 public:
  // Adds `path` with `value`; false, leaving the first value, when the
  // path was there already.
  bool insert(const std::filesystem::path& path, Value value) {
    const PathIdentity identity(path);
    if (identity.depth() >= depths_.size()) depths_.resize(identity.depth() + 1);
    depths_[identity.depth()] = true;
    return entries_.try_emplace(identity.key(), std::move(value)).second;
  }

  // The value of the entry that is `path` or the outermost folder holding
  // it, or null when there is none.
  const Value* find_covering(const std::filesystem::path& path) const {
    if (entries_.empty()) return nullptr;
    const PathIdentity identity(path);
    const std::size_t deepest = std::min(identity.depth(), depths_.size() - 1);
    for (std::size_t depth = 1; depth <= deepest; ++depth) {
      if (!depths_[depth]) continue;
      if (const auto found = entries_.find(std::u16string(identity.prefix(depth))); found != entries_.end()) {
        return &found->second;
      }
    }
    return nullptr;
  }

  bool empty() const { return entries_.empty(); }

 private:
  std::unordered_map<std::u16string, Value> entries_;  // by path identity key
  std::vector<bool> depths_;                           // [n]: an entry has n parts
};

}  // namespace pinwright
