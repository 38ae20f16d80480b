// The names by which discovery tells what a folder or a file is for, in one
// place. Names are compared ASCII-lowercased (system folders ASCII-case-
// insensitively). The lists overlap on purpose; how they do is written here.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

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

// Folders that hold the system's own data, never programs.
inline constexpr std::array<std::string_view, 5> kSystemFolders = {"$RECYCLE.BIN", "System Volume Information",
                                                                   "Recovery", "Config.Msi", "MSOCache"};

}  // namespace pinwright
