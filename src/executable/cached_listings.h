// A file system that keeps the recent folder listings of another: one scan
// looks at the same folders again and again (the walk, the folder tests,
// scoring, the root climb), and each is read from the disk once while it is
// recent (ListingCache). Everything else is asked of the other file system.
#pragma once

#include "executable/file_system.h"
#include "platform/directory_walk.h"

namespace pinwright {

class CachedListings final : public FileSystem {
 public:
  // Reads through `inner`, which must outlive it.
  explicit CachedListings(FileSystem& inner) : inner_(&inner) {}

  Result<std::vector<DirEntry>> list(const std::filesystem::path& folder) override {
    if (const auto* cached = cache_.find(folder)) return *cached;
    auto listing = inner_->list(folder);
    if (listing) cache_.insert(folder, *listing);
    return listing;
  }
  FollowedKind followed_kind(const std::filesystem::path& path) override { return inner_->followed_kind(path); }
  std::optional<std::uint64_t> followed_size(const std::filesystem::path& path) override {
    return inner_->followed_size(path);
  }
  Result<std::filesystem::path> canonical(const std::filesystem::path& path) override {
    return inner_->canonical(path);
  }
  void read_headers(const std::filesystem::path& path, ExecutableFacts& facts) override {
    inner_->read_headers(path, facts);
  }
  void read_version(const std::filesystem::path& path, ExecutableFacts& facts) override {
    inner_->read_version(path, facts);
  }
  void read_icons(const std::filesystem::path& path, ExecutableFacts& facts) override {
    inner_->read_icons(path, facts);
  }
  void read_links(const std::filesystem::path& path, ExecutableFacts& facts) override {
    inner_->read_links(path, facts);
  }
  void read_metadata(const std::filesystem::path& path, ExecutableFacts& facts) override {
    inner_->read_metadata(path, facts);
  }
  Result<std::optional<std::string>> read_small_file(const std::filesystem::path& path, std::size_t limit) override {
    return inner_->read_small_file(path, limit);
  }

 private:
  FileSystem* inner_;
  ListingCache cache_;
};

}  // namespace pinwright
