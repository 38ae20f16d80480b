#include "shortcut/shortcut.h"

#include <filesystem>

#include "report/notices.h"
#include "report/reporter.h"
#include "shortcut/inside_folder.h"
#include "shortcut/journal.h"
#include "shortcut/made_folders.h"
#include "shortcut/program_target.h"
#include "shortcut/shell_link.h"
#include "shortcut/shortcut_plan.h"
#include "utils/path_text.h"

namespace pinwright {

namespace {

namespace fs = std::filesystem;

// Reports the warning `key` and returns its text as the error.
Error warn(MessageKey key, std::initializer_list<MessageArg> args) {
  Notices said;
  Error error = said.failure(key, args);
  said.say();
  return error;
}

// A shortcut that cannot be written: the folder cannot be made, or the
// shell cannot save the file. The user learns why before the Error line.
Error write_failure(const fs::path& path, const Error& reason, const fs::path& folder) {
  Notices said;
  Error error = write_refusal(said, path, reason, folder);
  said.say();
  return error;
}

// How an action is named: the word reporters of facts give, and the
// catalogue key of a dry run's line for it.
struct ActionNames {
  std::string_view word;
  MessageKey plan_key;
};

ActionNames names_of(ShortcutAction action) {
  switch (action) {
    case ShortcutAction::Created:
      return {"created", "plan.create"};
    case ShortcutAction::Numbered:
      return {"numbered", "plan.number"};
    case ShortcutAction::Updated:
      return {"updated", "plan.update"};
    case ShortcutAction::Unchanged:
      return {"unchanged", "plan.unchanged"};
    case ShortcutAction::TakenOver:
      return {"taken_over", "plan.take_over"};
    case ShortcutAction::UsersOwn:
      return {"users_own", "plan.unchanged"};
  }
  return {"created", "plan.create"};
}

// Says what planning found to say, and drops the ledger entries of the
// files that became the user's.
void hand_on(const PlanNotes& notes, ShortcutBook& book) {
  notes.said.say();
  for (const std::string& shortcut : notes.users) book.ledgers.forget(notes.root, shortcut);
}

// Makes the shortcut folder of `destination` when it lacks it. On failure
// the folders made so far are removed again, and the user learns why.
Result<void> make_root(const Destination& destination) {
  std::error_code error;
  if (destination.root.empty() || fs::is_directory(destination.root, error)) return {};
  fs::create_directories(destination.root, error);
  if (!error) return {};
  remove_made_folders(destination.missing);
  return write_failure(destination.folder, error_from(error), destination.folder);
}

// Makes the folders `destination` lacks. On failure the folders made so far
// are removed again, and the user learns why.
Result<void> make_folders(const Destination& destination) {
  if (destination.missing.empty()) return {};
  std::error_code error;
  fs::create_directories(destination.folder, error);
  if (!error) return {};
  remove_made_folders(destination.missing);
  return write_failure(destination.folder, error_from(error), destination.folder);
}

// The shell may save a shortcut whose target is not the program asked for:
// cut off (a path longer than the shell takes) or turned into another code
// page. Such a shortcut would start nothing, and on the next run it would
// count as another program's. It is removed again, and the user learns why.
Result<void> check_stored_target(const ShortcutSpec& spec, const std::string& executable, ShortcutBook& book) {
  const Result<std::string> stored = read_shortcut_target(spec.shortcut_path);
  if (stored && names_program(*stored, executable)) {
    book.files.wrote(to_path(spec.shortcut_path), spec, *stored);
    return {};
  }
  std::error_code ignored;
  fs::remove(to_path(spec.shortcut_path), ignored);
  book.files.removed(to_path(spec.shortcut_path));
  return warn("shortcut.target_not_kept",
              {{"path", spec.shortcut_path}, {"target", stored ? *stored : std::string()}, {"program", executable}});
}

// The ledger entry of the shortcut at `spec.shortcut_path`, but for the
// fingerprint of its file.
LedgerEntry ledger_entry_for(const Ledger& ledger, const Destination& destination, const ShortcutRequest& request,
                             const ShortcutSpec& spec) {
  const std::string shortcut = ledger_relative_path(destination.root, to_path(spec.shortcut_path));
  LedgerEntry entry{shortcut, spec.target, *request.source, std::nullopt, shortcut_fields_hash(spec), {}};
  if (destination.makes_sub_folder) {
    entry.created_folder = ledger_relative_path(destination.root, destination.folder);
  } else if (const LedgerEntry* old = ledger.find(shortcut); old != nullptr) {
    entry.created_folder = old->created_folder;
  }
  return entry;
}

// Enters the shortcut the run settled on into its folder's ledger, with the
// fingerprint of the file as it now is, and completes its intent
// `intent` in the journal. A file left unchanged that the ledger vouched
// for keeps its fingerprint, unread.
void record(ShortcutBook& book, const ShortcutPlan& plan, const ShortcutRequest& request,
            std::optional<std::uint64_t> intent) {
  if (plan.ledger == nullptr || !request.source) return;
  const Destination& destination = plan.destination;
  const fs::path file = to_path(plan.spec.shortcut_path);
  const LedgerEntry* old = plan.ledger->find(ledger_relative_path(destination.root, file));
  FileFingerprint fingerprint;
  if (old != nullptr && plan.shortcut.action == ShortcutAction::Unchanged &&
      book.files.stored_at(plan.ledger, destination.root, file).vouched) {
    fingerprint = old->fingerprint;
  } else if (Result<FileFingerprint> now = fingerprint_file(file)) {
    fingerprint = *now;
  } else {
    return;
  }
  if (intent) book.ledgers.written(destination.root, *intent, fingerprint);
  LedgerEntry entry = ledger_entry_for(*plan.ledger, destination, request, plan.spec);
  entry.fingerprint = fingerprint;
  book.ledgers.settled(destination.root, std::move(entry));
}

// Records in the journal of the shortcut folder what is about to be
// written for `spec`: the shortcut, its temporary file `temporary_name`,
// and the sub-folder `destination` makes for it. Nothing for a shortcut the
// ledger does not list (one without a source).
Result<std::optional<std::uint64_t>> journal_intent(ShortcutBook& book, const Ledger& ledger,
                                                    const Destination& destination, const ShortcutRequest& request,
                                                    const ShortcutSpec& spec, const std::string& temporary_name) {
  if (!request.source) return std::optional<std::uint64_t>();
  JournalIntent intent;
  intent.entry = ledger_entry_for(ledger, destination, request, spec);
  intent.temporary =
      ledger_relative_path(destination.root, to_path(spec.shortcut_path).parent_path() / to_path(temporary_name));
  if (destination.folder != destination.root && !destination.missing.empty()) {
    intent.made_folders.push_back(ledger_relative_path(destination.root, destination.folder));
  }
  Result<std::uint64_t> id = book.ledgers.intend(destination.root, std::move(intent));
  if (!id) return write_failure(destination.root / to_path(kJournalFileName), id.error(), destination.root);
  return std::optional<std::uint64_t>(*id);
}

// Takes the ledger of the shortcut folder the making step has just made.
// An empty destination is the working folder itself, which keeps no
// ledger.
Result<void> take_made_ledger(ShortcutPlan& plan, ShortcutBook& book) {
  const fs::path& root = plan.destination.root;
  if (plan.ledger != nullptr || root.empty()) return {};
  const Result<Ledger*> found = book.ledgers.ledger_of(root);
  if (!found) {
    remove_made_folders(plan.destination.missing);
    return write_failure(root, found.error(), root);
  }
  plan.ledger = *found;
  return {};
}

// Writes the planned shortcut: the shortcut folder first, as the journal
// lives in it; then what is about to be made goes on record before it is
// made, its temporary file under a name drawn for it alone; then the
// folders, the file, and the check of what the shell kept. Gives the
// journal's intent to complete. On failure, the folders made so far are
// removed again.
Result<std::optional<std::uint64_t>> write_planned(ShortcutPlan& plan, const ShortcutRequest& request,
                                                   ShortcutBook& book) {
  const Destination& destination = plan.destination;
  if (auto made = make_root(destination); !made) return made.error();
  if (auto taken = take_made_ledger(plan, book); !taken) return taken.error();
  const Result<std::string> temporary_name = new_temporary_shortcut_name();
  if (!temporary_name) {
    remove_made_folders(destination.missing);
    return write_failure(to_path(plan.spec.shortcut_path), temporary_name.error(), destination.folder);
  }
  Result<std::optional<std::uint64_t>> journaled =
      plan.ledger != nullptr ? journal_intent(book, *plan.ledger, destination, request, plan.spec, *temporary_name)
                             : Result<std::optional<std::uint64_t>>(std::optional<std::uint64_t>());
  if (!journaled) {
    remove_made_folders(destination.missing);
    return journaled.error();
  }
  const std::optional<std::uint64_t> intent = *journaled;
  if (auto made = make_folders(destination); !made) return made.error();
  if (intent) book.ledgers.made_folders(destination.root, *intent);
  const auto made_temporary = [&] {
    if (intent) book.ledgers.made_temporary(destination.root, *intent);
  };
  if (auto written = write_shortcut_file(plan.spec, *temporary_name, made_temporary); !written) {
    remove_made_folders(destination.missing);
    return write_failure(to_path(plan.spec.shortcut_path), written.error(), destination.folder);
  }
  if (auto kept = check_stored_target(plan.spec, request.executable, book); !kept) {
    remove_made_folders(destination.missing);
    return kept.error();
  }
  return intent;
}

// Carries `plan` out: says what planning found, drops the entries that
// became the user's, then writes and records the shortcut, or in a dry run
// only notes what would have been written.
Result<CreatedShortcut> make_shortcut(ShortcutPlan& plan, const ShortcutRequest& request, ShortcutBook& book) {
  hand_on(plan.notes, book);
  const CreatedShortcut& created = plan.shortcut;
  // Not this tool's to write over, nor to record: it stays the user's.
  if (created.action == ShortcutAction::UsersOwn) return created;
  if (request.dry_run) {
    // What the run would have written counts for the programs after it.
    book.files.wrote(to_path(plan.spec.shortcut_path), plan.spec, request.executable);
    return created;
  }
  if (created.action == ShortcutAction::TakenOver &&
      !lies_inside_on_disk(plan.destination.root, to_path(created.path))) {
    // The file to be replaced lies elsewhere, through a link.
    return warn("shortcut.outside_folder", {{"path", created.path}});
  }
  std::optional<std::uint64_t> intent;
  if (created.action != ShortcutAction::Unchanged) {
    Result<std::optional<std::uint64_t>> written = write_planned(plan, request, book);
    if (!written) return written.error();
    intent = *written;
  }
  record(book, plan, request, intent);
  return created;
}

}  // namespace

Result<std::string> shortcut_name(const ShortcutRequest& request) {
  Notices said;
  Result<std::string> name = plan_name(request, said);
  said.say();
  return name;
}

bool report_shortcut_outcome(const Result<CreatedShortcut>& created, const std::string& executable, bool dry_run) {
  if (created) {
    reporter().shortcut_settled({executable, names_of(created->action).word, dry_run, created->name, created->path});
  } else {
    reporter().shortcut_settled({executable, "failed", dry_run, {}, {}});
  }
  if (created && dry_run) {
    report(Level::Info, names_of(created->action).plan_key, {{"name", created->name}, {"path", executable}});
  } else if (created) {
    report(Level::Success, "shortcut.create_success", {{"name", created->name}, {"path", executable}});
  } else {
    report(Level::Error, "shortcut.create_failed", {{"path", executable}});
  }
  return created.ok();
}

Result<CreatedShortcut> create_shortcut(const ShortcutRequest& request, ShortcutBook& book) {
  // First the whole shortcut is decided, and only then is anything made:
  // a shortcut that fails on the way leaves nothing behind.
  Result<ShortcutPlan, PlanFailure> plan = plan_shortcut(request, book);
  if (!plan) {
    hand_on(plan.error().notes, book);
    return plan.error().error;
  }
  return make_shortcut(*plan, request, book);
}

}  // namespace pinwright
