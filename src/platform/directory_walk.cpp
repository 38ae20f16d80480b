#include "platform/directory_walk.h"

#include <algorithm>

#include "utils/path_text.h"
#include "utils/stem_and_extension.h"
#include "utils/text.h"

namespace pinwright {

namespace {
thread_local ListingCache* g_listing_cache = nullptr;
}  // namespace

ListingCache::ListingCache(std::size_t capacity) : capacity_(capacity), previous_(g_listing_cache) {
  slots_.reserve(capacity_);
  g_listing_cache = this;
}

ListingCache::~ListingCache() { g_listing_cache = previous_; }

ListingCache* ListingCache::current() { return g_listing_cache; }

const std::vector<DirEntry>* ListingCache::find(const std::filesystem::path& folder) {
  const auto slot =
      std::find_if(slots_.begin(), slots_.end(), [&](const Slot& s) { return s.folder == folder.native(); });
  if (slot == slots_.end()) return nullptr;
  std::rotate(slot, slot + 1, slots_.end());  // now the most recently used
  return &slots_.back().listing;
}

void ListingCache::insert(const std::filesystem::path& folder, const std::vector<DirEntry>& listing) {
  if (capacity_ == 0) return;
  if (slots_.size() == capacity_) slots_.erase(slots_.begin());
  slots_.push_back({folder.native(), listing});
}

std::filesystem::path final_name(const std::filesystem::path& path) {
  if (!path.has_filename() && path.has_relative_path()) return path.parent_path().filename();
  return path.filename();
}

std::optional<std::string> lower_extension_of(const std::filesystem::path& path) {
  const std::filesystem::path::string_type name = path.filename().native();
  const auto parts = split_extension(std::basic_string_view<std::filesystem::path::value_type>(name));
  auto extension = strict_path_text(std::filesystem::path(parts.extension));
  if (!extension) return std::nullopt;
  return ascii_lower(*extension);
}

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
      if (!listing) return Item{std::nullopt, listing.error().message, depth + 1};
      stack_.push_back({std::move(*listing), 0, depth + 1});
    }
  }
  while (!stack_.empty() && stack_.back().next == stack_.back().entries.size()) stack_.pop_back();
  if (stack_.empty()) return std::nullopt;

  Level& level = stack_.back();
  DirEntry& entry = level.entries[level.next++];
  if (entry.is_real_directory()) pending_.emplace(entry, level.depth);
  return Item{entry, {}, level.depth};
}

}  // namespace pinwright
