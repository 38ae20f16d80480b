/*
 * Keeps a least-recently-used cache of folder listings, takes names and extensions out of paths,
 * and walks a folder tree without recursion. The cache pairs a list ordered by use with an index
 * of iterators into it, and the two change together. The walk keeps a stack of partly read
 * listings and puts off listing a folder until the call after the one that returned it.
 */
#include "platform/directory_walk.h"

#include <algorithm>

#include "utils/path_text.h"
#include "utils/stem_and_extension.h"
#include "utils/text.h"

namespace pinwright {

const std::vector<DirEntry>* ListingCache::find(const std::filesystem::path& folder) {
  const auto found = index_.find(folder.native());
  if (found == index_.end()) return nullptr;
  // Splicing moves the node without invalidating its iterator, so index_ needs no update. The
  // returned pointer holds until insert evicts this slot.
  recent_.splice(recent_.begin(), recent_, found->second);  // now the most recently used
  return &found->second->listing;
}

void ListingCache::insert(const std::filesystem::path& folder, const std::vector<DirEntry>& listing) {
  // A listing larger than the whole budget would only push out the others.
  if (listing.size() > entry_budget_ || index_.count(folder.native()) != 0) return;
  // With a budget of 16384, 16000 entries held and 500 coming in, the oldest slots go until at
  // most 15884 remain. The index entry is erased before the slot, whose folder is the key.
  while (!recent_.empty() && entries_ + listing.size() > entry_budget_) {
    entries_ -= recent_.back().listing.size();
    index_.erase(recent_.back().folder);
    recent_.pop_back();
  }
  recent_.push_front({folder.native(), listing});
  index_.emplace(folder.native(), recent_.begin());
  entries_ += listing.size();
}

std::filesystem::path final_name(const std::filesystem::path& path) {
  if (!path.has_filename() && path.has_relative_path()) return path.parent_path().filename();
  return path.filename();
}

std::optional<std::string> lower_extension_of(const std::filesystem::path& path) {
  // A copy, since filename() returns a temporary and the view passed on must have something to
  // point into.
  const std::filesystem::path::string_type name = path.filename().native();
  const auto parts = split_extension(std::basic_string_view<std::filesystem::path::value_type>(name));
  auto extension = strict_path_text(std::filesystem::path(parts.extension));
  if (!extension) return std::nullopt;
  return ascii_lower(*extension);
}

DirectoryWalk::DirectoryWalk(std::filesystem::path start, std::optional<int> max_depth, ListFolder list)
    : max_depth_(max_depth), list_(std::move(list)), start_(DirEntry{std::move(start), true, false, 0}) {}

std::optional<DirectoryWalk::Item> DirectoryWalk::next() {
  if (start_) {
    // The start folder is taken as given: it is entered even when it is a
    // link, as the user named it.
    Item item{start_, {}, 0, {}};
    pending_.emplace(std::move(*start_), 0);
    start_.reset();
    return item;
  }
  // The folder returned last is listed only now, which gives the caller the time between two calls
  // to use skip_contents.
  if (pending_) {
    auto [folder, depth] = std::move(*pending_);
    pending_.reset();
    // With max_depth_ 1 the start folder (depth 0) is listed and its entries get depth 1; a folder
    // among them fails 1 < 1 and stays closed.
    if (!max_depth_ || depth < *max_depth_) {
      auto listing = list_(folder.path);
      if (!listing) return Item{std::nullopt, listing.error().message, depth + 1, folder.path};
      stack_.push_back({std::move(*listing), 0, depth + 1});
    }
  }
  while (!stack_.empty() && stack_.back().next == stack_.back().entries.size()) stack_.pop_back();
  if (stack_.empty()) return std::nullopt;

  Level& level = stack_.back();
  DirEntry& entry = level.entries[level.next++];
  if (entry.is_real_directory()) pending_.emplace(entry, level.depth);
  return Item{entry, {}, level.depth, {}};
}

}  // namespace pinwright
