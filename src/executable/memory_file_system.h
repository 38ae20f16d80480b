// A file system held in memory, for tests: folders, files with the facts
// they would give as executables, links and unreadable folders, listed in
// the order they were added.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "executable/file_system.h"

namespace pinwright {

class InMemoryFileSystem final : public FileSystem {
 public:
  // Adds the folder `path` and the folders above it.
  void add_folder(const std::filesystem::path& path);

  // Adds a file of `size` bytes (and the folders above it). As an
  // executable it gives `facts` (path and size filled in here).
  void add_file(const std::filesystem::path& path, std::uint64_t size = 0, ExecutableFacts facts = {});

  // Adds a file that holds `content` (and the folders above it).
  void add_text_file(const std::filesystem::path& path, std::string content);

  // Adds a symbolic link at `path` to `target`, which need not exist: an
  // absolute path, or one relative to the link's folder. Links are
  // followed wherever they lie in a path, as Windows follows a junction.
  void add_link(const std::filesystem::path& path, const std::filesystem::path& target);

  // Listing the folder `path`, or reading the file `path`, fails from now on.
  void make_unreadable(const std::filesystem::path& path);

  // How many listings have been asked for, and how many times a dear part
  // of an executable's facts (version, icons, links) was read.
  std::size_t listings() const { return listings_; }
  std::size_t dear_reads() const { return dear_reads_; }

  Result<std::vector<DirEntry>> list(const std::filesystem::path& folder) override;
  FollowedKind followed_kind(const std::filesystem::path& path) override;
  std::optional<std::uint64_t> followed_size(const std::filesystem::path& path) override;
  Result<std::filesystem::path> canonical(const std::filesystem::path& path) override;
  void read_headers(const std::filesystem::path& path, ExecutableFacts& facts) override;
  void read_version(const std::filesystem::path& path, ExecutableFacts& facts) override;
  void read_icons(const std::filesystem::path& path, ExecutableFacts& facts) override;
  void read_links(const std::filesystem::path& path, ExecutableFacts& facts) override;
  void read_metadata(const std::filesystem::path& path, ExecutableFacts& facts) override;
  Result<std::optional<std::string>> read_small_file(const std::filesystem::path& path, std::size_t limit) override;

 private:
  struct Node {
    enum class Kind { Folder, File, Link } kind = Kind::Folder;
    std::uint64_t size = 0;
    ExecutableFacts facts;
    std::string content;           // of a file added with its text
    std::filesystem::path target;  // of a link
    bool unreadable = false;
    std::vector<std::filesystem::path> children;  // of a folder, in the order added
  };
  using Key = std::filesystem::path::string_type;
  static Key key(const std::filesystem::path& path);
  Node& add(const std::filesystem::path& path, Node::Kind kind);
  // `path` with every link in it followed; empty when a link leads round
  // in a circle.
  std::filesystem::path followed(const std::filesystem::path& path) const;
  // The node at `path` with links followed; nullptr when there is none.
  const Node* resolve(const std::filesystem::path& path) const;
  const ExecutableFacts* facts_of(const std::filesystem::path& path) const;

  std::map<Key, Node> nodes_;
  std::size_t listings_ = 0;
  std::size_t dear_reads_ = 0;
};

}  // namespace pinwright
