/*
 * Walks a folder tree one item per call, each folder before its contents. A folder is returned
 * first and kept in pending_; the following call lists it and pushes the listing on stack_, whose
 * top is the folder being read.
 */
#include "utils/directory_walk.h"

namespace pinwright {

FollowedKind followed_kind(const DirEntry& entry) {
  if (entry.is_symlink) return followed_kind(entry.path);
  return entry.is_directory ? FollowedKind::Directory : FollowedKind::File;
}

DirectoryWalk::DirectoryWalk(std::filesystem::path start, std::optional<int> max_depth)
    : max_depth_(max_depth), start_(DirEntry{std::move(start), true, false, 0}) {}

std::optional<DirectoryWalk::Item> DirectoryWalk::next() {
  if (start_) {
    // The start folder is taken as given: it is entered even when it is a
    // link, as the user named it.
    Item item{start_, {}, 0};
    pending_.emplace(std::move(*start_), 0);
    start_.reset();
    return item;
  }
  if (pending_) {
    auto [folder, depth] = std::move(*pending_);
    pending_.reset();
    if (!max_depth_ || depth < *max_depth_) {
      auto listing = list_directory(folder.path);
      // Nothing was pushed for the failed folder, so the next call carries on with its siblings.
      if (!listing) return Item{std::nullopt, listing.error().message, depth + 1};
      stack_.push_back({std::move(*listing), 0, depth + 1});
    }
  }
  while (!stack_.empty() && stack_.back().next == stack_.back().entries.size()) stack_.pop_back();
  if (stack_.empty()) return std::nullopt;

  Level& level = stack_.back();
  DirEntry& entry = level.entries[level.next++];
  // Only remembered here: the depth limit is tested when the next call takes it up.
  if (entry.is_real_directory()) pending_.emplace(entry, level.depth);
  return Item{entry, {}, level.depth};
}

}  // namespace pinwright
