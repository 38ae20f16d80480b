#include "discovery/handled_directories.h"

#include <algorithm>

namespace pinwright {

namespace {

// Calls `visit(key)` with the key of each leading part of `path`: the
// components joined by NUL, which no component contains. Paths that differ
// only in repeated or trailing separators, or in "." parts after the first
// ("Tool\.\app.exe"), give the same keys.
template <typename Visit>
bool for_each_prefix_key(const std::filesystem::path& path, Visit visit) {
  std::filesystem::path::string_type key;
  // "D:/Apps" and "D:\Apps" are the same folder. (make_preferred would say
  // so, but not every standard library makes it do so on Windows.)
  std::filesystem::path::string_type text = path.native();
  std::replace(text.begin(), text.end(), std::filesystem::path::value_type{'/'},
               std::filesystem::path::preferred_separator);
  for (const auto& component : std::filesystem::path(text)) {
    if (component.empty()) continue;  // a trailing separator
    if (!key.empty() && component == std::filesystem::path(".")) continue;
    key += component.native();
    key += std::filesystem::path::value_type{};
    if (visit(key)) return true;
  }
  return false;
}

std::filesystem::path::string_type key_of(const std::filesystem::path& path) {
  std::filesystem::path::string_type whole;
  for_each_prefix_key(path, [&](const auto& key) {
    whole = key;
    return false;
  });
  return whole;
}

}  // namespace

bool same_path_components(const std::filesystem::path& a, const std::filesystem::path& b) {
  return key_of(a) == key_of(b);
}

bool HandledDirectories::insert(const std::filesystem::path& folder) { return members_.insert(key_of(folder)).second; }

bool HandledDirectories::covers(const std::filesystem::path& path) const {
  if (members_.empty()) return false;
  return for_each_prefix_key(path, [&](const Key& key) { return members_.count(key) != 0; });
}

}  // namespace pinwright
