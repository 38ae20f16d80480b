// The PortableApps.com Format: a folder that describes itself in
// App\AppInfo\appinfo.ini is one program, started through the launcher (or
// the launchers) its [Control] section names. Reading that description is a
// decision over the file system seam; it prints nothing and changes nothing.
// The scan acts on it (scan.cpp).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "executable/executable_record.h"
#include "executable/file_system.h"
#include "shortcut/shortcut.h"

namespace pinwright {

// What became of a folder's appinfo.ini. Only Recognized makes the folder a
// program of this format; every other status leaves it to the usual
// classification.
enum class PortableAppsStatus {
  Absent,           // the folder has no appinfo.ini
  Recognized,       // every launcher it names is there
  Unreadable,       // the system could not read the file
  TooLarge,         // far longer than any real one
  NotText,          // UTF-16 that is not UTF-16LE
  NotFormat,        // [Format] Type is not PortableApps.comFormat
  NoLauncher,       // a Start key of [Control] is missing or empty
  LauncherMissing,  // a launcher it names is not a file there
  LauncherOutside,  // a launcher it names would lie outside the folder
};

// The status's stable English name, as reports give it ("launcher_missing").
std::string_view portable_apps_status_name(PortableAppsStatus status);

// A launcher of a Recognized folder: the file, and for a folder with several
// launchers the name its NameN gives it.
struct PortableLauncher {
  std::filesystem::path path;
  std::optional<std::string> name;
};

// The most launchers one folder gets: [Control] Icons beyond this names
// more shortcuts than any real program has, and only the first ones count.
inline constexpr int kMaxPortableLaunchers = 32;

struct PortableAppsLayout {
  PortableAppsStatus status = PortableAppsStatus::Absent;
  std::filesystem::path app_info;  // the folder's App\AppInfo\appinfo.ini
  // Unreadable: the system's reason. NoLauncher: the key ("Start2").
  // LauncherMissing, LauncherOutside: the launcher as written.
  std::string detail;
  std::vector<PortableLauncher> launchers;        // Recognized: in key order, each once
  std::optional<std::string> details_name;        // [Details] Name, when not empty
  std::optional<std::filesystem::path> app_icon;  // App\AppInfo\appicon.ico, when it is a file
};

// The file that marks a folder of this format.
std::filesystem::path portable_apps_info_file(const std::filesystem::path& folder);

// Reads and judges the appinfo.ini of `folder` through `fs`. A launcher is
// written relative to the folder; one that is absolute, has a drive, climbs
// out with "..", or names a device lies outside it.
PortableAppsLayout read_portable_apps_layout(FileSystem& fs, const std::filesystem::path& folder);

// The name and icon hints for the shortcut of `launcher`: its NameN; else
// [Details] Name, in place of the name template when the launcher's version
// resource names nothing (no product, description or original file name),
// and as the template's fallback otherwise; the folder's appicon.ico when
// the launcher has no icon of its own. Names that are no valid file name
// are passed over.
ShortcutHints launcher_hints(const PortableAppsLayout& layout, const PortableLauncher& launcher,
                             ExecutableRecords& records);

}  // namespace pinwright
