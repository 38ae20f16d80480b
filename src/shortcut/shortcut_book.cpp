#include "shortcut/shortcut_book.h"

#include <utility>

#include "platform/directory_walk.h"
#include "shortcut/shell_link.h"
#include "utils/path_text.h"

namespace pinwright {

const ShortcutBook::Stored& ShortcutBook::stored_at(const std::filesystem::path& path) {
  const auto [slot, added] = files_.try_emplace(path.native());
  if (added && followed_kind(path) != FollowedKind::Missing) {
    Result<std::string> target = read_shortcut_target(path_text(path));
    slot->second = target ? Stored{Stored::Kind::Shortcut, std::move(*target)} : Stored{Stored::Kind::Unreadable, {}};
  }
  return slot->second;
}

void ShortcutBook::wrote(const std::filesystem::path& path, std::string target) {
  files_[path.native()] = {Stored::Kind::Shortcut, std::move(target)};
}

void ShortcutBook::removed(const std::filesystem::path& path) { files_[path.native()] = {}; }

}  // namespace pinwright
