/*
 * Finds the name of a program's earlier shortcut. The constructor reads the folder's ledger once
 * and indexes its entries by target path; a lookup goes from executable to entry, checks the
 * shortcut file against that entry, and cuts the recorded path down to a bare name.
 */
#include "shortcut/earlier_names.h"

#include "shortcut/ledger_file.h"
#include "shortcut/shortcut_plan.h"
#include "utils/path_identity.h"
#include "utils/path_text.h"
#include "utils/text.h"

namespace pinwright {

namespace {

namespace fs = std::filesystem;

// `name` without a trailing " (N)" for N from 2 to kLastShortcutNumber.
std::string_view without_number(std::string_view name) {
  if (name.size() < 4 || name.back() != ')') return name;
  const std::size_t open = name.rfind(" (");
  if (open == std::string_view::npos) return name;
  // For "Tool (2)" the size is 8 and open is 4, so one character from index 6 is taken: "2".
  const std::string_view digits = name.substr(open + 2, name.size() - open - 3);
  // At most three digits pass, which keeps the sum below from overflowing.
  if (digits.empty() || digits.size() > 3 || digits.front() == '0') return name;
  int number = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return name;
    number = number * 10 + (c - '0');
  }
  return number >= 2 && number <= kLastShortcutNumber ? name.substr(0, open) : name;
}

}  // namespace

std::string recorded_shortcut_name(std::string_view shortcut) {
  const std::size_t slash = shortcut.find_last_of("\\/");
  std::string_view name = slash == std::string_view::npos ? shortcut : shortcut.substr(slash + 1);
  // The extension goes first, because without_number looks for the closing bracket at the very
  // end.
  if (name.size() >= 4 && ascii_lower(name.substr(name.size() - 4)) == ".lnk") name.remove_suffix(4);
  return std::string(without_number(name));
}

EarlierNames::EarlierNames(fs::path root) : root_(std::move(root)) {
  if (root_.empty()) return;
  auto read = read_ledger(root_);
  if (!read || !*read) return;
  ledger_ = std::move(**read);
  // The map points into ledger_, so it is filled after the move and ledger_ must stay unchanged;
  // of two entries with one target, emplace keeps the first.
  for (const LedgerEntry& entry : ledger_->entries()) {
    by_target_.emplace(PathIdentity(to_path(entry.target)).key(), &entry);
  }
}

std::optional<std::string> EarlierNames::of(const std::string& executable) {
  if (!ledger_) return std::nullopt;
  auto found = by_target_.find(PathIdentity(to_path(executable)).key());
  if (found == by_target_.end()) {
    // The shell stores a relative program as an absolute path.
    std::error_code error;
    const fs::path absolute = fs::absolute(to_path(executable), error);
    if (error) return std::nullopt;
    found = by_target_.find(PathIdentity(absolute).key());
    if (found == by_target_.end()) return std::nullopt;
  }
  const LedgerEntry& entry = *found->second;
  const fs::path file = root_ / to_path(entry.shortcut);
  const ShortcutFiles::Stored& stored = files_.stored_at(&*ledger_, root_, file);
  if (!is_as_made(stored, entry)) return std::nullopt;
  return recorded_shortcut_name(entry.shortcut);
}

}  // namespace pinwright
