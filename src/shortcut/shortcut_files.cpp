#include "shortcut/shortcut_files.h"

#include <utility>

#include "platform/directory_walk.h"
#include "shortcut/ledger_file.h"
#include "shortcut/program_target.h"
#include "utils/path_identity.h"
#include "utils/path_text.h"

namespace pinwright {

std::string ledger_relative_path(const std::filesystem::path& root, const std::filesystem::path& file) {
  return path_text(file.lexically_relative(root).make_preferred());
}

bool holds_recorded_fields(const std::string& target, std::uint64_t fields_hash, const LedgerEntry& entry) {
  return names_program(target, entry.target) && fields_hash == entry.fields_hash;
}

bool is_as_made(const ShortcutFiles::Stored& stored, const LedgerEntry& entry) {
  return stored.vouched || (stored.kind == ShortcutFiles::Stored::Kind::Shortcut &&
                            holds_recorded_fields(stored.target, stored.fields_hash, entry));
}

const ShortcutFiles::Stored& ShortcutFiles::stored_at(const Ledger* ledger, const std::filesystem::path& root,
                                                      const std::filesystem::path& path) {
  // A new slot starts as Missing, so a path with nothing at it is remembered too.
  const auto [slot, added] = files_.try_emplace(PathIdentity(path).key());
  if (!added) return slot->second;
  if (ledger != nullptr) {
    const LedgerEntry* entry = ledger->find(ledger_relative_path(root, path));
    if (entry != nullptr && has_size_and_time(path, entry->fingerprint)) {
      slot->second = Stored{Stored::Kind::Shortcut, entry->target, entry->fields_hash, true};
      return slot->second;
    }
  }
  if (followed_kind(path) != FollowedKind::Missing) {
    // One reading gives the target and every other field.
    Result<ShortcutSpec> read = read_shortcut_file(path_text(path));
    if (read && !read->target.empty()) {
      slot->second = Stored{Stored::Kind::Shortcut, read->target, shortcut_fields_hash(*read)};
    } else {
      slot->second.kind = Stored::Kind::Unreadable;
    }
  }
  return slot->second;
}

void ShortcutFiles::wrote(const std::filesystem::path& path, const ShortcutSpec& spec, std::string target) {
  files_[PathIdentity(path).key()] = {Stored::Kind::Shortcut, std::move(target), shortcut_fields_hash(spec)};
}

// The slot is reset to Missing, not erased: without it the next stored_at would look at the disk
// again.
void ShortcutFiles::removed(const std::filesystem::path& path) { files_[PathIdentity(path).key()] = {}; }

}  // namespace pinwright
