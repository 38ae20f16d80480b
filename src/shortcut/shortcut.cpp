#include "shortcut/shortcut.h"

#include <charconv>
#include <filesystem>

#include "platform/directory_walk.h"
#include "platform/windows_path.h"
#include "report/catalogue.h"
#include "report/missing_rights.h"
#include "report/reporter.h"
#include "shortcut/decisions.h"
#include "shortcut/file_name.h"
#include "shortcut/inside_folder.h"
#include "shortcut/journal.h"
#include "shortcut/made_folders.h"
#include "shortcut/program_target.h"
#include "shortcut/shell_link.h"
#include "shortcut/shortcut_paths.h"
#include "template/render.h"
#include "utils/path_identity.h"
#include "utils/path_text.h"
#include "utils/text.h"
#include "utils/unicode.h"

namespace pinwright {

namespace {

namespace fs = std::filesystem;

// The highest number a shortcut name gets when its plain name is taken.
constexpr int kLastNumber = 999;

// Reports the warning `key` and returns its text as the error.
Error warn(MessageKey key, std::initializer_list<MessageArg> args) {
  report(Level::Warning, key, args);
  return make_error(Catalogue::text(key, args));
}

// A template that cannot be rendered fails this one shortcut.
Error template_failure(const Error& error, const std::string& executable) {
  return warn("shortcut.template_failed", {{"error", error.message}, {"path", executable}});
}

// A shortcut that cannot be written: the folder cannot be made, or the
// shell cannot save the file. The user learns why before the Error line,
// and whether an elevated run would have been allowed to write in `folder`.
Error write_failure(const fs::path& path, const Error& reason, const fs::path& folder) {
  Error error = warn("shortcut.write_failed", {{"path", path_text(path)}, {"error", reason.message}});
  note_missing_rights(reason, folder);
  return error;
}

// The icon index after "#": a signed 32-bit decimal, 0 when it is anything else.
int parse_icon_index(std::string_view text) {
  const bool plus = !text.empty() && text.front() == '+';
  if (plus) text.remove_prefix(1);
  if (text.empty() || text.front() == '+' || (plus && text.front() == '-')) return 0;
  int index = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), index);
  return error == std::errc() && end == text.data() + text.size() ? index : 0;
}

// A drive path such as C:\x or C:/x, or a UNC or device path \\server\x.
bool is_absolute_icon_path(std::string_view path) {
  const bool drive = path.size() >= 3 && starts_with_drive(path) && (path[2] == '\\' || path[2] == '/');
  return drive || path.substr(0, 2) == "\\\\";
}

// The configured icon "path#index": the path as written when absolute,
// else found beside the program, in the working folder, beside this tool
// or in the System folder.
std::optional<ShortcutIcon> configured_icon(const std::string& spec, const fs::path& executable) {
  const auto hash = spec.find('#');
  const std::string path(trim_white_space(std::string_view(spec).substr(0, hash)));
  const int index =
      hash == std::string::npos ? 0 : parse_icon_index(trim_white_space(std::string_view(spec).substr(hash + 1)));
  if (is_absolute_icon_path(path)) {
    if (file_exists(path)) return ShortcutIcon{path, index};
  } else {
    for (const auto& base : icon_search_folders(executable)) {
      const fs::path candidate = base / to_path(path);
      if (file_exists(path_text(candidate))) return ShortcutIcon{path_text(candidate), index};
    }
  }
  report(Level::Warning, "file.icon_not_found", {{"path", path}});
  return std::nullopt;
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

// What is at the .lnk path `path`, in the shortcut folder `root`, for a
// shortcut to `executable`, and what the ledger of `root` says of it.
PlainNameFacts facts_at(ShortcutBook& book, const Ledger* ledger, const fs::path& root, const fs::path& path,
                        const std::string& executable) {
  const ShortcutFiles::Stored& stored = book.files.stored_at(ledger, root, path);
  PlainNameFacts facts;
  switch (stored.kind) {
    case ShortcutFiles::Stored::Kind::Missing:
      return facts;
    case ShortcutFiles::Stored::Kind::Unreadable:
      facts.occupant = Occupant::Unreadable;
      break;
    case ShortcutFiles::Stored::Kind::Shortcut:
      facts.occupant = names_program(stored.target, executable) ? Occupant::SameProgram : Occupant::OtherProgram;
      break;
  }
  const LedgerEntry* entry = ledger != nullptr ? ledger->find(ledger_relative_path(root, path)) : nullptr;
  if (entry == nullptr) return facts;
  facts.listed = true;
  // Judged by the fields this tool wrote, not by the bytes alone: the shell
  // may rewrite its own data in a link that nobody edited.
  facts.as_made = stored.vouched || (stored.kind == ShortcutFiles::Stored::Kind::Shortcut &&
                                     holds_recorded_fields(stored.target, stored.fields_hash, *entry));
  facts.recorded_target_exists =
      facts.occupant == Occupant::OtherProgram && followed_kind(to_path(entry->target)) != FollowedKind::Missing;
  return facts;
}

// The folder the shortcut goes into: the entry's own destination, else the
// run's (its shortcut folder, else the template's); with `create_dir`, a
// sub-folder named after the program's. Only decided here: nothing is made
// until the whole shortcut is known.
struct Destination {
  fs::path root;    // the shortcut folder, which keeps the ledger
  fs::path folder;  // where the file goes: the root, or a sub-folder of it
  // The folders that do not exist yet and must be made, outermost first.
  std::vector<fs::path> missing;
  // Whether the file goes into a sub-folder this shortcut makes inside an
  // existing shortcut folder: the ledger records it, so that pruning can
  // remove it again.
  bool makes_sub_folder = false;
};

// Notes which folders of `destination` do not exist yet, and so would be
// made for the shortcut.
void find_missing_folders(Destination& destination) {
  // An empty destination is the working folder itself: nothing to create.
  destination.missing.clear();
  if (!destination.folder.empty()) {
    destination.missing = missing_folders(destination.folder, [](const fs::path& path) {
      std::error_code error;
      return fs::is_directory(path, error);
    });
  }
  std::error_code error;
  destination.makes_sub_folder = !destination.missing.empty() && destination.folder != destination.root &&
                                 fs::is_directory(destination.root, error);
}

Result<Destination> destination_folder(const ShortcutRequest& request) {
  const std::optional<std::string>& destination =
      request.entry && request.entry->dest ? request.entry->dest : request.destination;
  if (!destination) {
    report(Level::Warning, "config.miss_dest", {{"path", request.executable}});
    return make_error("configuration missing `dest`");
  }
  const fs::path root = to_path(*destination);
  fs::path folder = root;
  if (request.create_dir) {
    // The sub-folder is named after the folder the program really lies in:
    // a relative "..\app.exe" must not make ".." a part of the destination.
    std::error_code error;
    const fs::path home = fs::absolute(to_path(request.executable), error).lexically_normal().parent_path();
    if (!error && home.has_filename()) {
      // A folder named like the ledger or its companions would take their
      // place: the shortcut goes into the shortcut folder itself.
      if (is_own_file_name(path_text(home.filename()))) {
        report(Level::Warning, "shortcut.own_name_folder", {{"path", path_text(home)}});
      } else {
        folder /= home.filename();
      }
    }
  }
  Destination chosen{root, folder, {}, false};
  find_missing_folders(chosen);
  return chosen;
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

// The icon: the configured one, else the icon template's, else stem.ico
// beside the program, else the one the program's description names, else
// none (the shell shows the program's own).
Result<std::optional<ShortcutIcon>> shortcut_icon(const ShortcutRequest& request) {
  const fs::path program = to_path(request.executable);
  if (request.entry && request.entry->icon) {
    if (auto icon = configured_icon(*request.entry->icon, program)) return icon;
  }
  if (request.settings.icon) {
    auto rendered = render_template(request.executable, *request.settings.icon);
    if (!rendered) return template_failure(rendered.error(), request.executable);
    if (file_exists(*rendered)) return std::optional<ShortcutIcon>(ShortcutIcon{*rendered, 0});
    report(Level::Warning, "file.icon_not_found", {{"path", *rendered}});
  }
  const fs::path beside = fs::path(program).replace_extension(".ico");
  if (file_exists(path_text(beside))) return std::optional<ShortcutIcon>(ShortcutIcon{path_text(beside), 0});
  if (request.hints.icon && file_exists(*request.hints.icon)) {
    return std::optional<ShortcutIcon>(ShortcutIcon{*request.hints.icon, 0});
  }
  return std::optional<ShortcutIcon>();
}

// Working folder, description, arguments and window state: the entry's,
// else the template's where the template has one.
Result<void> fill_remaining_fields(const ShortcutRequest& request, ShortcutSpec& spec) {
  const Lnk* entry = request.entry ? &*request.entry : nullptr;
  spec.working_directory = entry && entry->work_dir ? entry->work_dir : request.settings.work_dir;
  if (entry && entry->comment) {
    spec.description = entry->comment;
  } else if (request.settings.comment) {
    auto rendered = render_template(request.executable, *request.settings.comment);
    if (!rendered) return template_failure(rendered.error(), request.executable);
    spec.description = std::move(*rendered);
  }
  if (entry) spec.arguments = entry->args;
  if (entry && entry->window_state) spec.window_state = window_state_from_text(*entry->window_state);
  return {};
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
void record(ShortcutBook& book, const Ledger* ledger, const Destination& destination, const ShortcutRequest& request,
            const ShortcutSpec& spec, ShortcutAction action, std::optional<std::uint64_t> intent) {
  if (ledger == nullptr || !request.source) return;
  const fs::path file = to_path(spec.shortcut_path);
  const LedgerEntry* old = ledger->find(ledger_relative_path(destination.root, file));
  FileFingerprint fingerprint;
  if (old != nullptr && action == ShortcutAction::Unchanged &&
      book.files.stored_at(ledger, destination.root, file).vouched) {
    fingerprint = old->fingerprint;
  } else if (Result<FileFingerprint> now = fingerprint_file(file)) {
    fingerprint = *now;
  } else {
    return;
  }
  if (intent) book.ledgers.written(destination.root, *intent, fingerprint);
  LedgerEntry entry = ledger_entry_for(*ledger, destination, request, spec);
  entry.fingerprint = fingerprint;
  book.ledgers.settled(destination.root, std::move(entry));
}

// Records in the journal of the shortcut folder what is about to be
// written for `spec`: the shortcut, its temporary file, and the sub-folder
// `destination` makes for it. Nothing for a shortcut the ledger does not
// list (one without a source).
Result<std::optional<std::uint64_t>> journal_intent(ShortcutBook& book, const Ledger& ledger,
                                                    const Destination& destination, const ShortcutRequest& request,
                                                    const ShortcutSpec& spec) {
  if (!request.source) return std::optional<std::uint64_t>();
  JournalIntent intent;
  intent.entry = ledger_entry_for(ledger, destination, request, spec);
  intent.temporary = ledger_relative_path(
      destination.root, to_path(spec.shortcut_path).parent_path() / to_path(temporary_shortcut_name()));
  if (destination.folder != destination.root && !destination.missing.empty()) {
    intent.made_folders.push_back(ledger_relative_path(destination.root, destination.folder));
  }
  Result<std::uint64_t> id = book.ledgers.intend(destination.root, std::move(intent));
  if (!id) return write_failure(destination.root / to_path(kJournalFileName), id.error(), destination.root);
  return std::optional<std::uint64_t>(*id);
}

// The file a shortcut is written to, and whether this tool's own shortcut
// of this program is there already.
struct ShortcutFile {
  CreatedShortcut created;
  bool ours = false;
};

// What the name step decides for the file at `path`. A file the ledger
// lists that is no longer as this tool made it is the user's from now on:
// its entry goes, with the Warning pruning gives.
PlainNameDecision look_at(ShortcutBook& book, const Ledger* ledger, const Destination& destination,
                          const fs::path& path, const std::string& executable, bool& ours) {
  const PlainNameFacts facts = facts_at(book, ledger, destination.root, path, executable);
  if (becomes_users(facts)) {
    report(Level::Warning, "prune.changed", {{"path", path_text(path)}});
    book.ledgers.forget(destination.root, ledger_relative_path(destination.root, path));
  }
  ours = facts.occupant != Occupant::None;
  return decide_plain_name(facts);
}

// The file the shortcut named `name` is written to: the plain name unless
// another program's shortcut or a file of the user's has it, else the first
// of " (2)" to " (999)" that is free or already this program's. A shortcut
// of the user's that already starts the program serves it, and nothing is
// written. Fails when every name is taken: no file is ever written over
// that this tool did not make.
Result<ShortcutFile> free_shortcut_file(ShortcutBook& book, const Ledger* ledger, const Destination& destination,
                                        const std::string& name, const std::string& executable) {
  const fs::path& folder = destination.folder;
  const fs::path plain = folder / to_path(name + ".lnk");
  bool ours = false;
  switch (look_at(book, ledger, destination, plain, executable, ours)) {
    case PlainNameDecision::Write:
      return ShortcutFile{{name, path_text(plain), ShortcutAction::Created}, ours};
    case PlainNameDecision::Serve:
      return ShortcutFile{{name, path_text(plain), ShortcutAction::UsersOwn}, false};
    case PlainNameDecision::TakeOver:
      return ShortcutFile{{name, path_text(plain), ShortcutAction::TakenOver}, false};
    case PlainNameDecision::Number:
      break;
  }
  for (int number = 2; number <= kLastNumber; ++number) {
    std::string numbered = name + " (" + std::to_string(number) + ")";
    const fs::path candidate = folder / to_path(numbered + ".lnk");
    // A numbered name is never taken over: the plain name is the one a
    // moved tree's shortcut had.
    switch (look_at(book, ledger, destination, candidate, executable, ours)) {
      case PlainNameDecision::Write:
        return ShortcutFile{{std::move(numbered), path_text(candidate), ShortcutAction::Numbered}, ours};
      case PlainNameDecision::Serve:
        return ShortcutFile{{std::move(numbered), path_text(candidate), ShortcutAction::UsersOwn}, false};
      case PlainNameDecision::TakeOver:
      case PlainNameDecision::Number:
        break;
    }
  }
  return warn("shortcut.no_free_name", {{"name", name}, {"path", executable}});
}

// Whether the file at `wanted.shortcut_path` already says all that `wanted`
// would write. Such a shortcut is not written again: its time stays, and
// the Start menu gets no change to react to.
bool already_written(ShortcutBook& book, const Ledger* ledger, const fs::path& root, const ShortcutSpec& wanted,
                     const std::string& executable) {
  const ShortcutFiles::Stored& stored = book.files.stored_at(ledger, root, to_path(wanted.shortcut_path));
  return stored.kind == ShortcutFiles::Stored::Kind::Shortcut && names_program(stored.target, executable) &&
         stored.fields_hash == shortcut_fields_hash(wanted);
}

}  // namespace

// Whatever its source, the name must be a plain file name: never a path
// that leaves the destination, a device, or nothing at all.
Result<std::string> shortcut_name(const ShortcutRequest& request) {
  std::string name;
  if (request.use_filename) {
    name = stem_text(to_path(request.executable));
  } else if (request.entry && request.entry->name) {
    name = *request.entry->name;
    if (!is_valid_file_name(name)) return warn("config.invalid_name", {{"name", name}});
  } else if (request.hints.name && request.hints.preferred) {
    name = *request.hints.name;
  } else {
    auto rendered = render_template(request.executable, request.settings.name);
    if (!rendered) return template_failure(rendered.error(), request.executable);
    name = std::move(*rendered);
    if (!is_valid_file_name(name) && request.hints.name) name = *request.hints.name;
  }
  if (!is_valid_file_name(name)) {
    return warn("shortcut.invalid_name", {{"name", name}, {"path", request.executable}});
  }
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
  if (!file_exists(request.executable)) return warn("file.not_found", {{"path", request.executable}});
  Result<Destination> destination = destination_folder(request);
  if (!destination) return destination.error();
  const Result<std::string> name = shortcut_name(request);
  if (!name) return name.error();

  ShortcutSpec spec;
  spec.target = request.executable;
  Result<std::optional<ShortcutIcon>> icon = shortcut_icon(request);
  if (!icon) return icon.error();
  spec.icon = std::move(*icon);
  if (auto filled = fill_remaining_fields(request, spec); !filled) return filled.error();

  // The ledger of a folder that does not exist yet is empty.
  const Ledger* ledger = nullptr;
  if (std::error_code error; fs::is_directory(destination->root, error)) {
    const Result<Ledger*> found = book.ledgers.ledger_of(destination->root);
    if (!found) return write_failure(destination->root, found.error(), destination->root);
    ledger = *found;
    // Taking the ledger absorbs what a killed run left, which removes the
    // empty folders that run made: what is missing is known only now.
    find_missing_folders(*destination);
  }

  Result<ShortcutFile> file = free_shortcut_file(book, ledger, *destination, *name, request.executable);
  if (!file) return file.error();
  CreatedShortcut created = std::move(file->created);
  spec.shortcut_path = created.path;
  if (file->ours) {
    created.action = already_written(book, ledger, destination->root, spec, request.executable)
                         ? ShortcutAction::Unchanged
                         : ShortcutAction::Updated;
  }
  if (created.action == ShortcutAction::UsersOwn) {
    // Not this tool's to write over, nor to record: it stays the user's.
    if (debug_enabled()) {
      report_debug("shortcut.users_own", {{"shortcut", created.path}, {"path", request.executable}});
    }
    return created;
  }
  if (request.dry_run) {
    // What the run would have written counts for the programs after it.
    book.files.wrote(to_path(spec.shortcut_path), spec, request.executable);
    return created;
  }

  // Now the plan is carried out.
  if (created.action == ShortcutAction::TakenOver && !lies_inside_on_disk(destination->root, to_path(created.path))) {
    // The file to be replaced lies elsewhere, through a link.
    return warn("shortcut.outside_folder", {{"path", created.path}});
  }
  std::optional<std::uint64_t> intent;
  if (created.action != ShortcutAction::Unchanged) {
    // The shortcut folder first: the journal lives in it.
    if (auto made = make_root(*destination); !made) return made.error();
    // An empty destination is the working folder itself, which keeps no
    // ledger.
    if (ledger == nullptr && !destination->root.empty()) {
      const Result<Ledger*> found = book.ledgers.ledger_of(destination->root);
      if (!found) {
        remove_made_folders(destination->missing);
        return write_failure(destination->root, found.error(), destination->root);
      }
      ledger = *found;
    }
    // What is about to be made is on record before it is made.
    Result<std::optional<std::uint64_t>> journaled =
        ledger != nullptr ? journal_intent(book, *ledger, *destination, request, spec)
                          : Result<std::optional<std::uint64_t>>(std::optional<std::uint64_t>());
    if (!journaled) {
      remove_made_folders(destination->missing);
      return journaled.error();
    }
    intent = *journaled;
    if (auto made = make_folders(*destination); !made) return made.error();
    if (intent) book.ledgers.made_folders(destination->root, *intent);
    const auto made_temporary = [&] {
      if (intent) book.ledgers.made_temporary(destination->root, *intent);
    };
    if (auto written = write_shortcut_file(spec, made_temporary); !written) {
      remove_made_folders(destination->missing);
      return write_failure(to_path(spec.shortcut_path), written.error(), destination->folder);
    }
    if (auto kept = check_stored_target(spec, request.executable, book); !kept) {
      remove_made_folders(destination->missing);
      return kept.error();
    }
  }
  record(book, ledger, *destination, request, spec, created.action, intent);
  return created;
}

}  // namespace pinwright
