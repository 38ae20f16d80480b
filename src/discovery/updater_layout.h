// Programs kept up to date by an updater framework (Squirrel and its kin):
// Update.exe at the top beside one folder per installed version
// (app-1.4.0\, app-1.5.0\), each holding the whole program, and often a
// small stub at the top, named like the program, that starts the newest
// version. The whole folder is one program. A version the updater has
// given up holds a `.dead` marker until it can be removed: it is no longer
// live, and never the program. Each version folder also holds the
// updater's own copy under another name (Squirrel.exe beside Discord.exe),
// which describes itself as the updater at the top does: it updates the
// program and is none.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "discovery/folder_facts.h"
#include "executable/executable_record.h"
#include "executable/file_system.h"

namespace pinwright {

// The version in a version folder's name: "app-1.4.0" (the prefix in any
// letter case), numbers separated by dots, perhaps followed by a
// pre-release tag ("app-2.0.0-beta1").
struct AppVersion {
  std::vector<std::uint64_t> numbers;
  bool prerelease = false;
};
std::optional<AppVersion> app_folder_version(std::string_view name);

// Whether `a` is newer than `b`: numbers compared one by one (a missing one
// counts as 0), and a release is newer than its pre-release.
bool is_newer(const AppVersion& a, const AppVersion& b);

struct UpdaterLayout {
  std::filesystem::path updater;              // Update.exe
  std::optional<std::filesystem::path> stub;  // the program's stub at the top
  std::filesystem::path newest;               // the newest live version folder
  // The updater, other executables at the top, the older and the dead
  // versions.
  std::vector<std::filesystem::path> passed_over;
};

// Whether `folder` is an updater's layout: it holds Update.exe (any letter
// case) and at least one live version folder with an executable directly
// in it. The stub is the executable at the top, other than the updater,
// named like one in the newest version folder, else the first met.
std::optional<UpdaterLayout> find_updater_layout(FileSystem& fs, FolderFacts& folders,
                                                 const std::filesystem::path& folder);

// The updater's own copies in the newest version of `layout`: the
// executables directly in it that give the updater's product and
// description (read through `records`).
std::vector<std::filesystem::path> find_updater_copies(FileSystem& fs, ExecutableRecords& records,
                                                       const UpdaterLayout& layout);

// The rule: such a folder is one program. Its stub at the top when there is
// one, else the main program of the newest live version; the updater, its
// copies and the older versions are passed over.
struct FolderContext;
struct FolderVerdict;
bool holds_updater_layout(FolderFacts& folders, const std::filesystem::path& folder);
std::optional<FolderVerdict> updater_layout_verdict(FolderContext& context, const std::filesystem::path& folder);

}  // namespace pinwright
