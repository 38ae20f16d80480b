/*
 * Keeps two forms of every entry, the canonical path if it resolves and the lowercased text, and
 * chooses between them per comparison. The constructor does the resolving, so a path that comes
 * into being later is still treated as a fragment.
 */
#include "discovery/ignore_list.h"

#include "platform/directory_walk.h"
#include "utils/path_text.h"
#include "utils/text.h"
#include "utils/unicode.h"

namespace pinwright {

IgnoreList::IgnoreList(FileSystem& fs, const std::vector<std::string>& entries) : fs_(&fs) {
  entries_.reserve(entries.size());
  for (const auto& text : entries) {
    auto canonical = text.empty() ? make_error("") : fs.canonical(to_path(text));
    entries_.push_back(
        {canonical ? std::optional<std::filesystem::path>(std::move(*canonical)) : std::nullopt, unicode_lower(text)});
  }
}

bool IgnoreList::matches(const std::filesystem::path& path, std::string_view text) const {
  if (entries_.empty()) return false;
  const std::string lowered = unicode_lower(text);
  std::optional<Result<std::filesystem::path>> resolved;  // resolved on first need
  for (const auto& entry : entries_) {
    if (entry.canonical) {
      // Resolved at most once per call, and not at all when no entry reached has a canonical path.
      if (!resolved) resolved = fs_->canonical(path);
      if (resolved->ok()) {
        if (resolved->value() == *entry.canonical) return true;
        // Both exist and differ, so the text is not tried: an entry for the existing folder
        // C:\Tools does not match C:\Tools\a.exe.
        continue;
      }
    }
    if (contains(lowered, entry.lowered)) return true;
  }
  return false;
}

bool IgnoreList::contains_any(std::string_view text) const {
  const std::string lowered = unicode_lower(text);
  for (const auto& entry : entries_) {
    if (contains(lowered, entry.lowered)) return true;
  }
  return false;
}

}  // namespace pinwright
