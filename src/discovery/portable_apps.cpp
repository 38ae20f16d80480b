/*
 * Turns a folder's appinfo.ini into a PortableAppsLayout, and a layout's launchers into shortcut
 * hints. Reading goes in stages (file, INI syntax, format type, launchers), and the first stage
 * that fails sets the status and ends the work. Launcher paths are checked as text before the file
 * system is asked about them. Callers can rely on the launcher list being empty unless the status
 * is Recognized.
 */
#include "discovery/portable_apps.h"

#include <algorithm>
#include <charconv>

#include "executable/display_name.h"
#include "platform/windows_path.h"
#include "shortcut/file_name.h"
#include "utils/ini.h"
#include "utils/path_identity.h"
#include "utils/path_text.h"
#include "utils/text.h"
#include "utils/unicode.h"

namespace pinwright {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kFormatType = "PortableApps.comFormat";

// A component that Windows would turn into ".." or "." (it drops trailing
// dots and spaces), or that is nothing but them.
bool is_dots_and_spaces(std::string_view component) {
  // True for an empty component as well, so callers that allow doubled separators have to sort
  // those out first.
  return component.find_first_not_of(". ") == std::string_view::npos;
}

// Where the launcher `written` lies inside `folder`, or nothing when it
// would lie outside it (or is a device, which no folder holds).
std::optional<fs::path> launcher_path(const fs::path& folder, std::string_view written) {
  // Taking front() needs a non-empty text, which find_launchers ensures. A colon is refused
  // anywhere, not just after a drive letter.
  if (written.find(':') != std::string_view::npos || written.front() == '\\' || written.front() == '/') {
    return std::nullopt;
  }
  fs::path path = folder;
  std::size_t start = 0;
  // The bound includes the size itself; the last component sets start to size + 1, which ends the
  // loop.
  while (start <= written.size()) {
    std::size_t end = written.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = written.size();
    const std::string_view component = written.substr(start, end - start);
    start = end + 1;
    // Doubled separators and "." are dropped: App//./a.exe becomes App, then a.exe.
    if (component.empty() || component == ".") continue;
    // Refused wherever it stands: App\..\tool.exe is rejected although it would end up inside the
    // folder.
    if (is_dots_and_spaces(component) || is_device_name(component)) return std::nullopt;
    path /= to_path(component);
  }
  return path;
}

// [Control] Icons as a count of launchers: 1 unless it is a whole number
// above 1, at most kMaxPortableLaunchers.
int launcher_count(const IniDocument& info) {
  const std::string text = info.value("Control", "Icons").value_or("");
  int count = 1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  if (error == std::errc::result_out_of_range) return kMaxPortableLaunchers;
  // The whole text has to be the number: "3" gives 3, while "3x", "0" and an empty text give 1.
  // "40" is cut to 32 below, and a number too large for int has already returned 32 above.
  if (error != std::errc() || end != text.data() + text.size() || count < 1) return 1;
  return std::min(count, kMaxPortableLaunchers);
}

// Trimming serves the test alone; a text that passes is returned with its white space.
std::optional<std::string> non_empty(std::optional<std::string> text) {
  if (text && trim_white_space(*text).empty()) return std::nullopt;
  return text;
}

// Judges the launchers of `info`, a description of this format, and fills
// them into `layout`.
void find_launchers(FileSystem& fs, const fs::path& folder, const IniDocument& info, PortableAppsLayout& layout) {
  const int count = launcher_count(info);
  for (int number = 1; number <= count; ++number) {
    // A single launcher is read from Start, without a number; with Icons=3 the keys are Start1,
    // Start2 and Start3, and plain Start is not read.
    const std::string suffix = count > 1 ? std::to_string(number) : std::string();
    const std::string key = "Start" + suffix;
    const std::optional<std::string> written = non_empty(info.value("Control", key));
    if (!written) {
      layout.status = PortableAppsStatus::NoLauncher;
      layout.detail = key;
      return;
    }
    const std::optional<fs::path> path = launcher_path(folder, *written);
    if (!path) {
      layout.status = PortableAppsStatus::LauncherOutside;
      layout.detail = *written;
      return;
    }
    // The NUL test comes first, so that a path containing one is not handed to the file system.
    if (has_embedded_nul(*path) || fs.followed_kind(*path) != FollowedKind::File) {
      layout.status = PortableAppsStatus::LauncherMissing;
      layout.detail = *written;
      return;
    }
    // Two keys may name the same file; the first one keeps its place and its name, and the later
    // one is dropped.
    bool known = false;
    for (const PortableLauncher& launcher : layout.launchers) known = known || same_path(launcher.path, *path);
    if (known) continue;
    layout.launchers.push_back({*path, count > 1 ? non_empty(info.value("Control", "Name" + suffix)) : std::nullopt});
  }
  layout.status = PortableAppsStatus::Recognized;
}

// Whether the version resource gives the default name template anything
// before it falls back to the file stem.
bool has_version_name(const ExecutableFacts& facts) {
  // A text that cleaning leaves with nothing counts as no name at all.
  const auto cleaned = [](const std::optional<std::string>& text) {
    return text && clean_display_name(*text).has_value();
  };
  return cleaned(facts.product_name) || cleaned(facts.file_description) ||
         (facts.original_filename && !facts.original_filename->empty());
}

std::optional<std::string> usable_name(const std::optional<std::string>& name) {
  if (name && is_valid_file_name(*name)) return name;
  return std::nullopt;
}

}  // namespace

std::string_view portable_apps_status_name(PortableAppsStatus status) {
  switch (status) {
    case PortableAppsStatus::Absent:
      return "absent";
    case PortableAppsStatus::Recognized:
      return "recognized";
    case PortableAppsStatus::Unreadable:
      return "unreadable";
    case PortableAppsStatus::TooLarge:
      return "too_large";
    case PortableAppsStatus::NotText:
      return "not_text";
    case PortableAppsStatus::NotFormat:
      return "not_format";
    case PortableAppsStatus::NoLauncher:
      return "no_launcher";
    case PortableAppsStatus::LauncherMissing:
      return "launcher_missing";
    case PortableAppsStatus::LauncherOutside:
      return "launcher_outside";
  }
  // Every enumerator has its case above, so this is reached only by a value outside the
  // enumeration.
  return "absent";
}

fs::path portable_apps_info_file(const fs::path& folder) { return folder / "App" / "AppInfo" / "appinfo.ini"; }

PortableAppsLayout read_portable_apps_layout(FileSystem& fs, const fs::path& folder) {
  PortableAppsLayout layout;
  layout.app_info = portable_apps_info_file(folder);
  // One byte more than the reader takes tells a file that is too long.
  const Result<std::optional<std::string>> content = fs.read_small_file(layout.app_info, kMaxIniBytes + 1);
  if (!content) {
    layout.status = PortableAppsStatus::Unreadable;
    layout.detail = content.error().message;
    return layout;
  }
  // The read succeeded but there is no file: the status keeps its initial Absent.
  if (!*content) return layout;
  const Result<IniDocument, IniFault> info = parse_ini(**content);
  if (!info) {
    layout.status = info.error() == IniFault::TooLarge ? PortableAppsStatus::TooLarge : PortableAppsStatus::NotText;
    return layout;
  }
  if (!ascii_iequals(info->value("Format", "Type").value_or(""), kFormatType)) {
    layout.status = PortableAppsStatus::NotFormat;
    return layout;
  }
  find_launchers(fs, folder, *info, layout);
  if (layout.status != PortableAppsStatus::Recognized) {
    // Launchers found before the faulty key are still in the list: with Start1 good and Start2
    // missing, Start1 has to go too, since a folder is recognized as a whole or not at all.
    layout.launchers.clear();
    return layout;
  }
  layout.details_name = non_empty(info->value("Details", "Name"));
  const fs::path icon = layout.app_info.parent_path() / "appicon.ico";
  if (fs.followed_kind(icon) == FollowedKind::File) layout.app_icon = icon;
  return layout;
}

ShortcutHints launcher_hints(const PortableAppsLayout& layout, const PortableLauncher& launcher,
                             ExecutableRecords& records) {
  ShortcutHints hints;
  ExecutableRecord& record = records.of(launcher.path);
  if (auto own = usable_name(launcher.name)) {
    hints.name = std::move(own);
    // A name written for this very launcher wins whatever its version resource says.
    hints.preferred = true;
  } else if (auto details = usable_name(layout.details_name)) {
    hints.name = std::move(details);
    // [Details] Name belongs to the folder, so it gives way to a launcher that names itself: with
    // a product name in the version resource it remains a mere fallback.
    hints.preferred = !has_version_name(record.version());
  }
  if (layout.app_icon && record.icons().icon_count == 0) hints.icon = path_text(*layout.app_icon);
  return hints;
}

}  // namespace pinwright
