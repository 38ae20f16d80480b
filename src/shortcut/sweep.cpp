#include "shortcut/sweep.h"

#include <set>
#include <variant>
#include <vector>

#include "platform/directory_walk.h"
#include "report/missing_rights.h"
#include "report/reporter.h"
#include "shortcut/decisions.h"
#include "shortcut/inside_folder.h"
#include "shortcut/ledger_file.h"
#include "shortcut/shell_link.h"
#include "shortcut/shortcut_files.h"
#include "utils/path_identity.h"
#include "utils/path_text.h"

namespace pinwright {

namespace {

// The program an entry was made for, where the run would have met it: in
// its tree, or as its configuration entry names it.
std::filesystem::path program_of(const LedgerEntry& entry) {
  if (const auto* source = std::get_if<TreeSource>(&entry.source)) {
    return to_path(source->tree_absolute) / to_path(source->program);
  }
  return to_path(entry.target);
}

// Whether the shortcut `file` still holds what this tool wrote into it for
// `entry`: the same bytes, or, when the shell has rewritten data of its own
// in it (link tracking, its property store), the same target and the same
// fields as the entry records.
bool is_as_made(const std::filesystem::path& file, const LedgerEntry& entry) {
  if (const Result<FileFingerprint> now = fingerprint_file(file); now && *now == entry.fingerprint) return true;
  const Result<ShortcutSpec> read = read_shortcut_file(path_text(file));
  return read && holds_recorded_fields(read->target, shortcut_fields_hash(*read), entry);
}

}  // namespace

int sweep(ShortcutBook& book, const std::filesystem::path& folder, SweepMode mode,
          const std::function<bool(const LedgerEntry&)>& belongs_to_run) {
  if (std::error_code error; !std::filesystem::is_directory(folder, error)) return 0;
  const Result<Ledger*> found = book.ledgers.ledger_of(folder);
  if (!found) {
    // Without the ledger nothing of the folder is known to be this tool's.
    report(Level::Warning, "prune.failed", {{"path", path_text(folder)}, {"error", found.error().message}});
    note_missing_rights(found.error(), folder);
    return 1;
  }
  int failures = 0;
  const bool dry_run = book.ledgers.dry_run();
  const bool everything_of_run = mode == SweepMode::RemoveAllOfRun;
  std::vector<LedgerEntry> gone;
  for (const LedgerEntry& entry : (*found)->entries()) {
    const std::filesystem::path file = folder / to_path(entry.shortcut);
    const std::filesystem::path target = to_path(entry.target);
    PruneFacts facts;
    facts.belongs_to_run = belongs_to_run(entry);
    if (everything_of_run && !facts.belongs_to_run) continue;
    facts.settled = book.ledgers.is_settled(folder, entry.shortcut);
    // Each question to the disk costs a call or a read per entry, and
    // decide_prune reads nothing more of a shortcut the run settled on or
    // whose file is gone: such entries, thousands in a large prune, are not
    // asked it.
    facts.file_exists = !facts.settled && followed_kind(file) != FollowedKind::Missing;
    const std::string* unsettled = nullptr;
    if (facts.file_exists) {
      facts.as_made = is_as_made(file, entry);
      facts.target_exists =
          !(everything_of_run && facts.belongs_to_run) && followed_kind(target) != FollowedKind::Missing;
      facts.target_volume_present =
          target.has_root_path() && followed_kind(target.root_path()) != FollowedKind::Missing;
      unsettled = book.unsettled.reason_for(program_of(entry));
      // A folder the walk could not read has been said already.
      facts.unknown = unsettled != nullptr && unsettled->empty();
      facts.unsettled = unsettled != nullptr && !unsettled->empty();
    }
    switch (decide_prune(facts)) {
      case PruneDecision::Keep:
        break;
      case PruneDecision::KeepUnsettled:
        report(Level::Warning, "prune.kept_unsettled", {{"path", path_text(file)}, {"reason", *unsettled}});
        ++failures;
        break;
      case PruneDecision::Forget:
        gone.push_back(entry);
        break;
      case PruneDecision::Untrack:
        report(Level::Warning, "prune.changed", {{"path", path_text(file)}});
        gone.push_back(entry);
        break;
      case PruneDecision::Delete:
        // A sub-folder that is a link would take the deletion elsewhere.
        if (!lies_inside_on_disk(folder, file)) {
          report(Level::Warning, "shortcut.outside_folder", {{"path", path_text(file)}});
          break;
        }
        if (dry_run) {
          report(Level::Info, "plan.delete", {{"path", path_text(file)}});
          reporter().shortcut_deleted(file, true);
          break;
        }
        if (std::error_code error; !std::filesystem::remove(file, error) && error) {
          const Error refused = error_from(error);
          report(Level::Warning, "prune.failed", {{"path", path_text(file)}, {"error", refused.message}});
          note_missing_rights(refused, folder);
          ++failures;
          break;
        }
        book.files.removed(file);
        report(Level::Info, "prune.deleted", {{"path", path_text(file)}});
        reporter().shortcut_deleted(file, false);
        gone.push_back(entry);
        break;
    }
  }
  if (dry_run) return failures;
  book.ledgers.forget(folder, gone);
  // Folders this tool made that are empty now; they go when no other entry
  // still lies in them.
  for (const LedgerEntry& entry : gone) {
    if (!entry.created_folder) continue;
    const std::filesystem::path made = folder / to_path(*entry.created_folder);
    std::error_code error;
    if (!std::filesystem::is_directory(made, error) || !std::filesystem::is_empty(made, error)) continue;
    if (!lies_inside_on_disk(folder, made)) {
      report(Level::Warning, "shortcut.outside_folder", {{"path", path_text(made)}});
      continue;
    }
    if (std::filesystem::remove(made, error)) {
      report(Level::Info, "prune.folder_deleted", {{"path", path_text(made)}});
    }
  }
  return failures;
}

int sweep_folders(ShortcutBook& book, const std::vector<std::filesystem::path>& folders, SweepMode mode,
                  const std::function<bool(const LedgerEntry&)>& belongs_to_run) {
  int failures = 0;
  std::set<PathIdentity> swept;
  for (const std::filesystem::path& folder : folders) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(folder, error);
    if (!swept.insert(PathIdentity(error ? folder : absolute)).second) continue;
    failures += sweep(book, folder, mode, belongs_to_run);
  }
  return failures;
}

}  // namespace pinwright
