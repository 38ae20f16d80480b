/*
 * Turns ignore entries into canonical paths plus lowercased text, then tests paths against them in
 * order. Resolution of the entries happens up front, while a tested path is resolved only when an
 * entry with a canonical form is reached.
 */
#include "discovery/ignore_list.h"

#include "platform/directory_walk.h"
#include "utils/path_text.h"
#include "utils/text.h"
#include "utils/unicode.h"

namespace pinwright {

std::vector<IgnoreEntry> resolve_ignore_entries(FileSystem& fs, const std::vector<std::string>& entries) {
  std::vector<IgnoreEntry> resolved;
  resolved.reserve(entries.size());
  for (const auto& text : entries) {
    auto canonical = text.empty() ? make_error("") : fs.canonical(to_path(text));
    resolved.push_back(
        {canonical ? std::optional<std::filesystem::path>(std::move(*canonical)) : std::nullopt, unicode_lower(text)});
  }
  return resolved;
}

IgnoreList::IgnoreList(FileSystem& fs, const std::vector<std::string>& entries)
    : IgnoreList(fs, resolve_ignore_entries(fs, entries)) {}

bool IgnoreList::matches(const std::filesystem::path& path) const {
  if (entries_.empty()) return false;
  const std::string lowered = unicode_lower(path_text(final_name(path)));
  std::optional<Result<std::filesystem::path>> resolved;  // resolved on first need
  for (const auto& entry : entries_) {
    if (entry.canonical) {
      // The optional keeps a failed result too, so a path that cannot be resolved costs one file
      // system call, not one per entry.
      if (!resolved) resolved = fs_->canonical(path);
      if (resolved->ok()) {
        if (resolved->value() == *entry.canonical) return true;
        // Both paths exist and differ, so the entry's text must not be tried as a name fragment.
        continue;
      }
    }
    if (contains(lowered, entry.lowered)) return true;
  }
  return false;
}

}  // namespace pinwright
