#include "discovery/handled_directories.h"

#include <algorithm>

namespace pinwright {

namespace {

using Key = std::filesystem::path::string_type;

// The key of `path`: its components joined by NUL, which no component
// contains. Paths that differ only in repeated or trailing separators, or in
// "." parts after the first ("Tool\.\app.exe"), give the same key. The key
// grows one component at a time; after each, `visit(key, count)` sees it and
// the number of components so far, and may end the building by returning
// true.
template <typename Visit>
Key components_key(const std::filesystem::path& path, Visit visit) {
  Key key;
  // "D:/Apps" and "D:\Apps" are the same folder. (make_preferred would say
  // so, but not every standard library makes it do so on Windows.)
  Key text = path.native();
  std::replace(text.begin(), text.end(), std::filesystem::path::value_type{'/'},
               std::filesystem::path::preferred_separator);
  std::size_t count = 0;
  for (const auto& component : std::filesystem::path(text)) {
    if (component.empty()) continue;  // a trailing separator
    if (!key.empty() && component == std::filesystem::path(".")) continue;
    key += component.native();
    key += std::filesystem::path::value_type{};
    if (visit(key, ++count)) break;
  }
  return key;
}

}  // namespace

Key path_components_key(const std::filesystem::path& path) {
  return components_key(path, [](const Key&, std::size_t) { return false; });
}

bool same_path_components(const std::filesystem::path& a, const std::filesystem::path& b) {
  return path_components_key(a) == path_components_key(b);
}

bool HandledDirectories::insert(const std::filesystem::path& folder) {
  std::size_t depth = 0;
  Key key = components_key(folder, [&](const Key&, std::size_t count) {
    depth = count;
    return false;
  });
  if (depth >= member_depths_.size()) member_depths_.resize(depth + 1);
  member_depths_[depth] = true;
  return members_.insert(std::move(key)).second;
}

bool HandledDirectories::covers(const std::filesystem::path& path) const {
  if (members_.empty()) return false;
  bool covered = false;
  // Only lengths that some member has are looked up: a deep path costs its
  // length, not its length times its depth.
  components_key(path, [&](const Key& key, std::size_t count) {
    if (count >= member_depths_.size()) return true;
    covered = member_depths_[count] && members_.count(key) != 0;
    return covered;
  });
  return covered;
}

}  // namespace pinwright
