/*
 * Holds a file tree in one flat map from normalised path to node, where a folder's node also lists
 * its children's paths in the order they were added. The adding functions go through add, which
 * puts in the folders above a new path before the path itself. Queries run through followed, which
 * replaces links on the way down a path, and resolve, which looks up the node reached; the
 * overrides then copy from that node. Listings and dear reads are counted as they are asked for,
 * whether or not they succeed.
 */
#include "executable/memory_file_system.h"

namespace pinwright {

namespace fs = std::filesystem;

// Gives the spellings of one path a single key. Normalising "a/b/../c/" yields "a/c/", whose file
// name is empty, so the parent step cuts it to "a/c". A bare root has no relative part and is kept
// as it is.
InMemoryFileSystem::Key InMemoryFileSystem::key(const fs::path& path) {
  fs::path normal = path.lexically_normal();
  if (!normal.has_filename() && normal.has_relative_path()) normal = normal.parent_path();
  return normal.native();
}

// A path already present is returned unchanged, whatever `kind` says, so its parent does not list
// it twice. The recursion upwards ends at a root or at a single relative name, neither of which
// has a folder above to be listed in.
InMemoryFileSystem::Node& InMemoryFileSystem::add(const fs::path& path, Node::Kind kind) {
  const Key own = key(path);
  const auto found = nodes_.find(own);
  if (found != nodes_.end()) return found->second;
  const fs::path normal(own);
  if (normal.has_relative_path() && normal.has_parent_path() && normal.parent_path() != normal) {
    // The parent has to go through add as well: created by the map lookup below, it would exist
    // but be missing from the listing of its own parent.
    add_folder(normal.parent_path());
    nodes_[key(normal.parent_path())].children.push_back(normal);
  }
  Node& node = nodes_[own];
  node.kind = kind;
  return node;
}

void InMemoryFileSystem::add_folder(const fs::path& path) { add(path, Node::Kind::Folder); }

void InMemoryFileSystem::add_file(const fs::path& path, std::uint64_t size, ExecutableFacts facts) {
  Node& node = add(path, Node::Kind::File);
  node.size = size;
  node.facts = std::move(facts);
}

void InMemoryFileSystem::add_text_file(const fs::path& path, std::string content) {
  Node& node = add(path, Node::Kind::File);
  node.size = content.size();
  node.content = std::move(content);
}

void InMemoryFileSystem::add_link(const fs::path& path, const fs::path& target) {
  add(path, Node::Kind::Link).target = target;
}

void InMemoryFileSystem::make_unreadable(const fs::path& path) { nodes_[key(path)].unreadable = true; }

// Rebuilds the path one part at a time, so that a link in the middle redirects what comes after
// it: with "/a" linked to "/b", "/a/x" becomes "/b/x". Because key normalises first, ".." cancels
// the name before it without that name being followed as a link.
fs::path InMemoryFileSystem::followed(const fs::path& path) const {
  fs::path current;
  int hops = 0;
  for (const fs::path& part : fs::path(key(path))) {
    current /= part;
    // Repeats because a target may itself be a link. The hop count runs over the whole path, so
    // more than 40 links in total give an empty result even without a circle.
    for (auto found = nodes_.find(key(current)); found != nodes_.end() && found->second.kind == Node::Kind::Link;
         found = nodes_.find(key(current))) {
      // A link that leads round in a circle leads nowhere.
      if (++hops > 40) return {};
      const fs::path& target = found->second.target;
      current = (target.is_absolute() ? target : current.parent_path() / target).lexically_normal();
    }
  }
  return current;
}

Result<std::vector<DirEntry>> InMemoryFileSystem::list(const fs::path& folder) {
  ++listings_;
  const auto found = nodes_.find(key(followed(folder)));
  if (found == nodes_.end() || found->second.kind != Node::Kind::Folder || found->second.unreadable) {
    return make_error(fs::path(folder).string() + ": cannot be listed");
  }
  std::vector<DirEntry> entries;
  for (const fs::path& child : found->second.children) {
    // at() relies on add, which creates a child's node right after naming it in the parent.
    const Node& node = nodes_.at(key(child));
    DirEntry entry;
    // Entries carry the folder's path as given, as a real listing does.
    entry.path = folder / child.filename();
    entry.is_symlink = node.kind == Node::Kind::Link;
    // A link to a folder is marked both as a link and as a directory; a broken or circular one is
    // marked as a link alone.
    const Node* target = entry.is_symlink ? resolve(child) : &node;
    entry.is_directory = target != nullptr && target->kind == Node::Kind::Folder;
    entry.size = node.kind == Node::Kind::File ? node.size : 0;
    entries.push_back(std::move(entry));
  }
  return entries;
}

// The node returned is not a link, since followed stops only at something else. That is why
// followed_kind can treat whatever is not a folder as a file.
const InMemoryFileSystem::Node* InMemoryFileSystem::resolve(const fs::path& path) const {
  const fs::path target = followed(path);
  if (target.empty()) return nullptr;
  const auto found = nodes_.find(key(target));
  return found == nodes_.end() ? nullptr : &found->second;
}

FollowedKind InMemoryFileSystem::followed_kind(const fs::path& path) {
  const Node* node = resolve(path);
  if (node == nullptr) return FollowedKind::Missing;
  return node->kind == Node::Kind::Folder ? FollowedKind::Directory : FollowedKind::File;
}

std::optional<std::uint64_t> InMemoryFileSystem::followed_size(const fs::path& path) {
  const Node* node = resolve(path);
  if (node == nullptr || node->kind != Node::Kind::File) return std::nullopt;
  return node->size;
}

Result<fs::path> InMemoryFileSystem::canonical(const fs::path& path) {
  if (resolve(path) == nullptr) return make_error(path.string() + ": does not exist");
  return fs::path(key(followed(path)));
}

// Gives nullptr for folders and missing paths, on which the read functions leave the caller's
// facts untouched.
const ExecutableFacts* InMemoryFileSystem::facts_of(const fs::path& path) const {
  const Node* node = resolve(path);
  return node != nullptr && node->kind == Node::Kind::File ? &node->facts : nullptr;
}

void InMemoryFileSystem::read_headers(const fs::path& path, ExecutableFacts& facts) {
  if (const ExecutableFacts* known = facts_of(path)) {
    facts.gui = known->gui;
    facts.machine = known->machine;
    facts.certificate_table = known->certificate_table;
    facts.open_error = known->open_error;
  }
}

void InMemoryFileSystem::read_version(const fs::path& path, ExecutableFacts& facts) {
  ++dear_reads_;
  if (const ExecutableFacts* known = facts_of(path)) {
    facts.file_description = known->file_description;
    facts.product_name = known->product_name;
    facts.company_name = known->company_name;
    facts.original_filename = known->original_filename;
    facts.legal_copyright = known->legal_copyright;
    facts.file_version = known->file_version;
  }
}

void InMemoryFileSystem::read_icons(const fs::path& path, ExecutableFacts& facts) {
  ++dear_reads_;
  if (const ExecutableFacts* known = facts_of(path)) facts.icon_count = known->icon_count;
}

void InMemoryFileSystem::read_links(const fs::path& path, ExecutableFacts& facts) {
  ++dear_reads_;
  if (const ExecutableFacts* known = facts_of(path)) facts.links = known->links;
}

// Works from the node rather than through facts_of because the size is kept beside the facts, not
// in them.
void InMemoryFileSystem::read_metadata(const fs::path& path, ExecutableFacts& facts) {
  const Node* node = resolve(path);
  if (node == nullptr || node->kind != Node::Kind::File) return;
  if (!facts.size) facts.size = node->size;
  facts.created = node->facts.created;
  facts.modified = node->facts.modified;
  facts.accessed = node->facts.accessed;
}

// A missing path or a folder is a success with no content, while an unreadable file is an error. A
// file added without text gives an empty string whatever its stated size. substr stops at the end
// of the content, so "hello" with limit 3 gives "hel" and with limit 10 all of it.
Result<std::optional<std::string>> InMemoryFileSystem::read_small_file(const fs::path& path, std::size_t limit) {
  const Node* node = resolve(path);
  if (node == nullptr || node->kind != Node::Kind::File) return std::optional<std::string>();
  if (node->unreadable) return make_error("Access is denied.");
  return std::optional<std::string>(node->content.substr(0, limit));
}

}  // namespace pinwright
