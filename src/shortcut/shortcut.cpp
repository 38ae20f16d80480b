#include "shortcut/shortcut.h"

#include <charconv>
#include <filesystem>

#include "main/catalogue.h"
#include "main/console.h"
#include "platform/directory_walk.h"
#include "shortcut/file_name.h"
#include "shortcut/shell_link.h"
#include "shortcut/shortcut_paths.h"
#include "template/render.h"
#include "utils/path_text.h"
#include "utils/text.h"
#include "utils/unicode.h"

namespace pinwright {

namespace {

namespace fs = std::filesystem;

// The highest number a shortcut name gets when its plain name is taken.
constexpr int kLastNumber = 999;

// Prints the warning `key` and returns its text as the error.
Error warn(std::string_view key, std::initializer_list<MessageArg> args) {
  std::string text = Catalogue::text(key, args);
  Console::print(Level::Warning, text);
  return make_error(std::move(text));
}

// A template that cannot be rendered fails this one shortcut.
Error template_failure(const Error& error, const std::string& executable) {
  return warn("shortcut.template_failed", {{"error", error.message}, {"path", executable}});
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
  const bool drive = path.size() >= 3 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
                     path[1] == ':' && (path[2] == '\\' || path[2] == '/');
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

// What is at the .lnk path `path` for a shortcut to `executable`: nothing,
// a shortcut to the same program (letter case aside, the program written
// as given or as an absolute path), another program's shortcut, or a file
// whose target cannot be read.
enum class Slot { Free, Ours, Taken, Unreadable };
Slot slot_for(const fs::path& path, const std::string& executable) {
  if (followed_kind(path) == FollowedKind::Missing) return Slot::Free;
  const auto target = read_shortcut_target(path_text(path));
  if (!target) return Slot::Unreadable;
  const std::string stored = ascii_lower(*target);
  if (stored == ascii_lower(executable)) return Slot::Ours;
  // The shell stores a relative program as an absolute path; without this,
  // every run with a relative `exec` would add yet another numbered copy.
  std::error_code error;
  const fs::path absolute = fs::absolute(to_path(executable), error);
  return !error && stored == ascii_lower(path_text(absolute)) ? Slot::Ours : Slot::Taken;
}

}  // namespace

void report_shortcut_outcome(const Result<CreatedShortcut>& created, const std::string& executable) {
  if (created) {
    report(Level::Success, "shortcut.create_success", {{"name", created->name}, {"path", executable}});
  } else {
    report(Level::Error, "shortcut.create_failed", {{"path", executable}});
  }
}

Result<CreatedShortcut> create_shortcut(const std::string& executable,
                                        const std::optional<std::string>& shortcut_folder, const Lnk* entry,
                                        const Template* settings, bool use_filename, bool create_dir) {
  if (!file_exists(executable)) return warn("file.not_found", {{"path", executable}});
  const fs::path program = to_path(executable);

  // Destination folder.
  std::optional<std::string> destination;
  if (entry && entry->dest) {
    destination = entry->dest;
  } else if (shortcut_folder) {
    destination = shortcut_folder;
  } else if (settings && settings->dest) {
    destination = settings->dest;
  }
  if (!destination) {
    report(Level::Warning, "config.miss_dest", {{"path", executable}});
    return make_error("configuration missing `dest`");
  }
  fs::path folder = to_path(*destination);
  if (create_dir) {
    // The subfolder is named after the folder the program really lies in:
    // a relative "..\app.exe" must not make ".." a part of the destination.
    std::error_code error;
    const fs::path home = fs::absolute(program, error).lexically_normal().parent_path();
    if (!error && home.has_filename()) folder /= home.filename();
  }
  // An empty destination is the working folder itself: nothing to create.
  if (std::error_code error; !folder.empty() && !fs::is_directory(folder, error)) {
    fs::create_directories(folder, error);
    if (error) return make_error(error.message());
  }

  // Name.
  std::string name;
  if (use_filename) {
    name = stem_text(program);
  } else if (entry && entry->name) {
    name = *entry->name;
    if (!is_valid_file_name(name)) return warn("config.invalid_name", {{"name", name}});
  } else {
    auto rendered = render_template(executable, settings ? settings->name : std::string(kDefaultNameTemplate));
    if (!rendered) return template_failure(rendered.error(), executable);
    name = std::move(*rendered);
  }
  // Whatever its source, the name must be a plain file name: never a path
  // that leaves the destination, a device, or nothing at all.
  if (!is_valid_file_name(name)) return warn("shortcut.invalid_name", {{"name", name}, {"path", executable}});

  ShortcutSpec spec;
  spec.target = executable;

  // Icon: configured, from the icon template, or stem.ico beside the program.
  if (entry && entry->icon) spec.icon = configured_icon(*entry->icon, program);
  if (!spec.icon && settings && settings->icon) {
    auto rendered = render_template(executable, *settings->icon);
    if (!rendered) return template_failure(rendered.error(), executable);
    if (file_exists(*rendered)) {
      spec.icon = ShortcutIcon{*rendered, 0};
    } else {
      report(Level::Warning, "file.icon_not_found", {{"path", *rendered}});
    }
  }
  if (!spec.icon) {
    const fs::path beside = fs::path(program).replace_extension(".ico");
    if (file_exists(path_text(beside))) spec.icon = ShortcutIcon{path_text(beside), 0};
  }

  if (entry && entry->work_dir) {
    spec.working_directory = entry->work_dir;
  } else if (settings && settings->work_dir) {
    spec.working_directory = settings->work_dir;
  }
  if (entry && entry->comment) {
    spec.description = entry->comment;
  } else if (settings && settings->comment) {
    auto rendered = render_template(executable, *settings->comment);
    if (!rendered) return template_failure(rendered.error(), executable);
    spec.description = std::move(*rendered);
  }
  if (entry) spec.arguments = entry->args;
  if (entry && entry->window_state) spec.window_state = window_state_from_text(*entry->window_state);

  // File name: the plain name unless another program's shortcut has it,
  // else the first of " (2)" to " (999)" that is free or already ours. When
  // all of them are taken, the plain name is overwritten after all.
  fs::path path = folder / to_path(name + ".lnk");
  std::string chosen_name = name;
  if (slot_for(path, executable) == Slot::Taken) {
    for (int number = 2; number <= kLastNumber; ++number) {
      const std::string numbered = name + " (" + std::to_string(number) + ")";
      const fs::path candidate = folder / to_path(numbered + ".lnk");
      if (const Slot slot = slot_for(candidate, executable); slot == Slot::Free || slot == Slot::Ours) {
        path = candidate;
        chosen_name = numbered;
        break;
      }
    }
  }
  spec.shortcut_path = path_text(path);
  if (auto written = write_shortcut_file(spec); !written) return written.error();
  return CreatedShortcut{std::move(chosen_name), spec.shortcut_path};
}

}  // namespace pinwright
