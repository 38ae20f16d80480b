// The names by which discovery tells what a folder or a file is for, in one
// place. Names are compared ASCII-lowercased (system folders ASCII-case-
// insensitively). The lists overlap on purpose; how they do is written here.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "utils/text.h"

namespace pinwright {

namespace vocabulary_detail {

template <std::size_t A, std::size_t B>
constexpr std::array<std::string_view, A + B> join(const std::array<std::string_view, A>& a,
                                                   const std::array<std::string_view, B>& b) {
  std::array<std::string_view, A + B> joined{};
  std::copy(a.begin(), a.end(), joined.begin());
  std::copy(b.begin(), b.end(), joined.begin() + A);
  return joined;
}

template <std::size_t A, std::size_t B>
constexpr bool all_in(const std::array<std::string_view, A>& part, const std::array<std::string_view, B>& whole) {
  return std::all_of(part.begin(), part.end(),
                     [&](std::string_view name) { return std::find(whole.begin(), whole.end(), name) != whole.end(); });
}

}  // namespace vocabulary_detail

// Folders that only hold a program's binaries: the root climb passes
// through them to the folder above.
inline constexpr std::array<std::string_view, 5> kPassThroughFolders = {"bin", "program", "executables", "x64",
                                                                        "win64"};

// Folders of add-ons that a program keeps beside its own files.
inline constexpr std::array<std::string_view, 3> kAddOnFolders = {"modules", "plugins", "drivers"};

// Folders whose executables are parts of a program rather than programs: a
// folder so named is no program folder for holding several executables.
inline constexpr auto kNonProgramFolders = vocabulary_detail::join(kPassThroughFolders, kAddOnFolders);

// Folders whose presence marks the folder above them as a program's root.
inline constexpr std::array<std::string_view, 7> kMarkerFolders = {"bin",    "lib",       "data",   "program",
                                                                   "assets", "resources", "content"};

// Folders of a program's resources: beside an executable they make a
// program folder.
inline constexpr auto kResourceFolders = vocabulary_detail::join(kMarkerFolders, kAddOnFolders);

// Files of a program's libraries, settings and data: beside an executable
// they make a program folder.
inline constexpr std::array<std::string_view, 13> kDataExtensions = {"dll", "pak",  "ini", "json", "xml", "yaml", "dat",
                                                                     "cfg", "conf", "log", "reg",  "key", "cupf"};

// Files whose presence marks a folder as a program's root: libraries and
// settings, a narrower choice than the data files.
inline constexpr std::array<std::string_view, 7> kMarkerExtensions = {"dll", "ini", "json", "xml",
                                                                      "dat", "cfg", "conf"};
static_assert(vocabulary_detail::all_in(kMarkerExtensions, kDataExtensions));

// A program's documents: a file with one of these extensions and stems
// beside an executable makes a program folder.
inline constexpr std::array<std::string_view, 3> kDocumentExtensions = {"txt", "md", "pdf"};
inline constexpr std::array<std::string_view, 4> kDocumentStems = {"readme", "license", "eula", "changelog"};

// Folders named for a part of one program rather than for a program: its
// binaries, libraries, shared data and resources, add-ons, settings,
// languages, documentation, its uninstaller, or a runtime it brings along
// (a Java runtime in jbr or jre, Python, Mono). A folder whose sub-folders
// are all such parts is one program's tree; a folder so named is never a
// program of its own beside its siblings. A name matches when it is one of
// these, or ends in one as a word of its own (CdiResource, Game_Data).
inline constexpr auto kPartFolders = std::to_array<std::string_view>(
    {// binaries and libraries
     "bin", "bin32", "bin64", "program", "executables", "x64", "x86", "win64", "win32", "lib", "lib64", "libs",
     // data and resources
     "data", "share", "assets", "resource", "resources", "res", "content", "images", "icons", "fonts", "themes",
     "skins", "sounds", "templates",
     // add-ons
     "modules", "plugins", "plug-ins", "extensions", "addons", "add-ons", "drivers", "components",
     // settings and languages
     "etc", "conf", "config", "settings", "locale", "locales", "lang", "languages", "translations",
     // documentation and the uninstaller
     "doc", "docs", "help", "man", "license", "legal", "uninst",
     // a runtime brought along
     "jbr", "jre", "runtime", "python", "mono", "monobleedingedge"});

// Whether a folder named `name` is named for a part of a program
// (kPartFolders): the name is one of them, or ends in one after a
// character that is no letter or digit, or where a capital letter begins
// the part (CdiResource); "Adventures" does not end in "res".
inline bool is_part_folder_name(std::string_view name) {
  return std::any_of(kPartFolders.begin(), kPartFolders.end(), [&](std::string_view part) {
    if (part.size() > name.size()) return false;
    const std::size_t start = name.size() - part.size();
    if (!ascii_iequals(name.substr(start), part)) return false;
    return start == 0 || !is_ascii_alphanumeric(static_cast<unsigned char>(name[start - 1])) ||
           is_ascii_upper(static_cast<unsigned char>(name[start]));
  });
}

// Folders named for how a program was built or packed rather than for what
// it is (a build's output, PortableApps.com's App folder, an MSYS2
// environment's prefix): such a folder never gives a program its name, nor
// does a part folder (kPartFolders).
inline constexpr std::array<std::string_view, 13> kNamelessFolders = {
    "release",  "debug", "app",     "apps",    "build",  "dist",   "out",
    "portable", "win",   "mingw32", "mingw64", "ucrt64", "clang64"};

// Folders that hold the system's own data, never programs.
inline constexpr std::array<std::string_view, 5> kSystemFolders = {"$RECYCLE.BIN", "System Volume Information",
                                                                   "Recovery", "Config.Msi", "MSOCache"};

}  // namespace pinwright
