#include "shortcut/shortcut_plan.h"

#include <charconv>
#include <filesystem>

#include "platform/directory_walk.h"
#include "platform/windows_path.h"
#include "report/catalogue.h"
#include "shortcut/decisions.h"
#include "shortcut/file_name.h"
#include "shortcut/made_folders.h"
#include "shortcut/program_target.h"
#include "shortcut/shortcut_paths.h"
#include "template/render.h"
#include "utils/path_text.h"
#include "utils/text.h"
#include "utils/unicode.h"

namespace pinwright {

namespace {

namespace fs = std::filesystem;

// A template that cannot be rendered fails this one shortcut.
Error template_failure(Notices& said, const Error& error, const std::string& executable) {
  return said.failure("shortcut.template_failed", {{"error", error.message}, {"path", executable}});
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
std::optional<ShortcutIcon> configured_icon(const std::string& spec, const fs::path& executable, Notices& said) {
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
  said.add(Level::Warning, "file.icon_not_found", {{"path", path}});
  return std::nullopt;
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
  facts.as_made = is_as_made(stored, *entry);
  facts.recorded_target_exists =
      facts.occupant == Occupant::OtherProgram && followed_kind(to_path(entry->target)) != FollowedKind::Missing;
  return facts;
}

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

Result<Destination> destination_folder(const ShortcutRequest& request, Notices& said) {
  const std::optional<std::string>& destination =
      request.entry && request.entry->dest ? request.entry->dest : request.destination;
  if (!destination) {
    said.add(Level::Warning, "config.miss_dest", {{"path", request.executable}});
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
        said.add(Level::Warning, "shortcut.own_name_folder", {{"path", path_text(home)}});
      } else {
        folder /= home.filename();
      }
    }
  }
  Destination chosen{root, folder, {}, false};
  find_missing_folders(chosen);
  return chosen;
}

// The icon: the configured one, else the icon template's, else stem.ico
// beside the program, else the one the program's description names, else
// none (the shell shows the program's own).
Result<std::optional<ShortcutIcon>> shortcut_icon(const ShortcutRequest& request, Notices& said) {
  const fs::path program = to_path(request.executable);
  if (request.entry && request.entry->icon) {
    if (auto icon = configured_icon(*request.entry->icon, program, said)) return icon;
  }
  if (request.settings.icon) {
    auto rendered = render_template(request.executable, *request.settings.icon, request.records);
    if (!rendered) return template_failure(said, rendered.error(), request.executable);
    if (file_exists(*rendered)) return std::optional<ShortcutIcon>(ShortcutIcon{*rendered, 0});
    said.add(Level::Warning, "file.icon_not_found", {{"path", *rendered}});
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
Result<void> fill_remaining_fields(const ShortcutRequest& request, ShortcutSpec& spec, Notices& said) {
  const Lnk* entry = request.entry ? &*request.entry : nullptr;
  spec.working_directory = entry && entry->work_dir ? entry->work_dir : request.settings.work_dir;
  if (entry && entry->comment) {
    spec.description = entry->comment;
  } else if (request.settings.comment) {
    auto rendered = render_template(request.executable, *request.settings.comment, request.records);
    if (!rendered) return template_failure(said, rendered.error(), request.executable);
    spec.description = std::move(*rendered);
  }
  if (entry) spec.arguments = entry->args;
  if (entry && entry->window_state) spec.window_state = window_state_from_text(*entry->window_state);
  return {};
}

// Every field of the shortcut but the path of its file.
Result<void> decide_fields(const ShortcutRequest& request, ShortcutSpec& spec, Notices& said) {
  spec.target = request.executable;
  Result<std::optional<ShortcutIcon>> icon = shortcut_icon(request, said);
  if (!icon) return icon.error();
  spec.icon = std::move(*icon);
  return fill_remaining_fields(request, spec, said);
}

// Takes the ledger of the plan's shortcut folder when that folder is there;
// the ledger of a folder that does not exist yet is empty.
Result<void> take_ledger(ShortcutBook& book, ShortcutPlan& plan) {
  Destination& destination = plan.destination;
  if (std::error_code error; !fs::is_directory(destination.root, error)) return {};
  const Result<Ledger*> found = book.ledgers.ledger_of(destination.root, plan.notes.said);
  if (!found) return write_refusal(plan.notes.said, destination.root, found.error(), destination.root);
  plan.ledger = *found;
  // Taking the ledger absorbs what a killed run left, which removes the
  // empty folders that run made: what is missing is known only now.
  find_missing_folders(destination);
  return {};
}

// What the name step looks at: the shortcut folder, its ledger, and the
// program the shortcut is for. What it finds to say, and the entries it
// finds are the user's now, go into `notes`.
struct NameSearch {
  ShortcutBook& book;
  const Ledger* ledger;
  const Destination& destination;
  const std::string& executable;
  PlanNotes& notes;
};

// What the name step decides for the file at `path`, and whether this
// tool's own shortcut of the program is there (`ours`). A file the ledger
// lists that is no longer as this tool made it is the user's from now on:
// its entry is to go, with the Warning pruning gives.
PlainNameDecision look_at(const NameSearch& search, const fs::path& path, bool& ours) {
  const PlainNameFacts facts = facts_at(search.book, search.ledger, search.destination.root, path, search.executable);
  if (becomes_users(facts)) {
    search.notes.said.add(Level::Warning, "prune.changed", {{"path", path_text(path)}});
    search.notes.users.push_back(ledger_relative_path(search.destination.root, path));
  }
  ours = facts.occupant != Occupant::None;
  return decide_plain_name(facts);
}

// The file a shortcut is written to, and whether this tool's own shortcut
// of this program is there already.
struct ShortcutFile {
  CreatedShortcut created;
  bool ours = false;
};

// The file the shortcut named `name` is written to: the plain name unless
// another program's shortcut or a file of the user's has it, else the first
// of " (2)" to " (999)" that is free or already this program's. A shortcut
// of the user's that already starts the program serves it, and nothing is
// written. Fails when every name is taken: no file is ever written over
// that this tool did not make.
Result<ShortcutFile> free_shortcut_file(const NameSearch& search, const std::string& name) {
  const fs::path& folder = search.destination.folder;
  const fs::path plain = folder / to_path(name + ".lnk");
  bool ours = false;
  switch (look_at(search, plain, ours)) {
    case PlainNameDecision::Write:
      return ShortcutFile{{name, path_text(plain), ShortcutAction::Created}, ours};
    case PlainNameDecision::Serve:
      return ShortcutFile{{name, path_text(plain), ShortcutAction::UsersOwn}, false};
    case PlainNameDecision::TakeOver:
      return ShortcutFile{{name, path_text(plain), ShortcutAction::TakenOver}, false};
    case PlainNameDecision::Number:
      break;
  }
  for (int number = 2; number <= kLastShortcutNumber; ++number) {
    std::string numbered = name + " (" + std::to_string(number) + ")";
    const fs::path candidate = folder / to_path(numbered + ".lnk");
    // A numbered name is never taken over: the plain name is the one a
    // moved tree's shortcut had.
    switch (look_at(search, candidate, ours)) {
      case PlainNameDecision::Write:
        return ShortcutFile{{std::move(numbered), path_text(candidate), ShortcutAction::Numbered}, ours};
      case PlainNameDecision::Serve:
        return ShortcutFile{{std::move(numbered), path_text(candidate), ShortcutAction::UsersOwn}, false};
      case PlainNameDecision::TakeOver:
      case PlainNameDecision::Number:
        break;
    }
  }
  return search.notes.said.failure("shortcut.no_free_name", {{"name", name}, {"path", search.executable}});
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

// Chooses the file of the shortcut named `name` and what becomes of it.
Result<void> place(ShortcutBook& book, const ShortcutRequest& request, const std::string& name, ShortcutPlan& plan) {
  const NameSearch search{book, plan.ledger, plan.destination, request.executable, plan.notes};
  Result<ShortcutFile> file = free_shortcut_file(search, name);
  if (!file) return file.error();
  CreatedShortcut& created = plan.shortcut = std::move(file->created);
  plan.spec.shortcut_path = created.path;
  if (file->ours) {
    created.action = already_written(book, plan.ledger, plan.destination.root, plan.spec, request.executable)
                         ? ShortcutAction::Unchanged
                         : ShortcutAction::Updated;
  }
  if (created.action == ShortcutAction::UsersOwn) {
    plan.notes.said.add_debug("shortcut.users_own", {{"shortcut", created.path}, {"path", request.executable}});
  }
  return {};
}

}  // namespace

Error write_refusal(Notices& said, const fs::path& path, const Error& reason, const fs::path& folder) {
  Error error = said.failure("shortcut.write_failed", {{"path", path_text(path)}, {"error", reason.message}});
  said.add_rights_hint(reason, folder);
  return error;
}

// Whatever its source, the name must be a plain file name: never a path
// that leaves the destination, a device, or nothing at all.
Result<std::string> plan_name(const ShortcutRequest& request, Notices& said) {
  std::string name;
  if (request.use_filename) {
    name = stem_text(to_path(request.executable));
  } else if (request.entry && request.entry->name) {
    name = *request.entry->name;
    if (!is_valid_file_name(name)) return said.failure("config.invalid_name", {{"name", name}});
  } else if (request.hints.name && request.hints.preferred) {
    name = *request.hints.name;
  } else {
    if (request.default_name && !request.settings.name_configured) {
      name = *request.default_name;
    } else {
      auto rendered = render_template(request.executable, request.settings.name, request.records);
      if (!rendered) return template_failure(said, rendered.error(), request.executable);
      name = std::move(*rendered);
    }
    if (!is_valid_file_name(name) && request.hints.name) name = *request.hints.name;
  }
  if (!is_valid_file_name(name)) {
    return said.failure("shortcut.invalid_name", {{"name", name}, {"path", request.executable}});
  }
  return name;
}

Result<ShortcutPlan, PlanFailure> plan_shortcut(const ShortcutRequest& request, ShortcutBook& book) {
  ShortcutPlan plan;
  Notices& said = plan.notes.said;
  const auto failed = [&plan](const Error& error) { return PlanFailure{std::move(plan.notes), error}; };
  if (!file_exists(request.executable)) return failed(said.failure("file.not_found", {{"path", request.executable}}));
  Result<Destination> destination = destination_folder(request, said);
  if (!destination) return failed(destination.error());
  plan.destination = std::move(*destination);
  plan.notes.root = plan.destination.root;
  const Result<std::string> name = plan_name(request, said);
  if (!name) return failed(name.error());
  if (auto decided = decide_fields(request, plan.spec, said); !decided) return failed(decided.error());
  if (auto taken = take_ledger(book, plan); !taken) return failed(taken.error());
  if (auto placed = place(book, request, *name, plan); !placed) return failed(placed.error());
  return plan;
}

}  // namespace pinwright
