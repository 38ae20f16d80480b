// What one scan has learnt about each folder it looked at. The walk, the
// category search, the hybrid test and the root climb ask about the same
// folders again and again; each question is answered from the disk once per
// folder, so that wide categories and deep chains cost what their size says.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

#include "discovery/portable_apps.h"
#include "executable/file_system.h"

namespace pinwright {

// Whether `folder` is named for a part of a program (kPartFolders).
bool is_part_folder(const std::filesystem::path& folder);

class FolderFacts {
 public:
  // What the hybrid test leaves uncounted: what the walk skips.
  using EntryPredicate = std::function<bool(const DirEntry&)>;

  FolderFacts() = default;  // knows nothing and can learn nothing
  // Folders are read through `fs`, which must outlive the facts.
  explicit FolderFacts(FileSystem& fs, EntryPredicate hybrid_skips = {})
      : fs_(&fs), hybrid_skips_(std::move(hybrid_skips)) {}

  // Whether `folder` directly holds an executable (links followed).
  bool has_executable(const std::filesystem::path& folder);

  // The folder tests (folder_tests.h), remembered.
  bool is_green(const std::filesystem::path& folder);
  bool is_single_file(const std::filesystem::path& folder);
  bool is_hybrid(const std::filesystem::path& folder);
  // Whether `folder` describes itself as a PortableApps.com program that
  // the scan would recognise (portable_apps.h).
  bool is_portable_apps(const std::filesystem::path& folder);
  // The folder's PortableApps.com description, read once.
  const PortableAppsLayout& portable_apps_layout(const std::filesystem::path& folder);

  // Whether `folder` is an updater's layout (updater_layout.h): a program
  // folder, though it may look like none of the others.
  bool is_updater_layout(const std::filesystem::path& folder);

  // Whether `folder` is a program folder by its own contents, as the folder
  // rules tell (folder_rules.h).
  bool is_program_folder(const std::filesystem::path& folder);

  // Whether `folder` holds program folders: directly,
  // or inside sub-folders without executables of their own that hold them,
  // so that D:\Green\Office\Viewer makes both D:\Green and D:\Green\Office
  // categories. Its own executables are the caller's question. Searched
  // without recursion, however deep the tree.
  bool holds_program_folders(const std::filesystem::path& folder);

  // Whether `folder` is a program folder, or holds one below folders
  // without executables of their own (see `holds_program_folders`).
  bool has_program_inside(const std::filesystem::path& folder) { return program_inside(folder); }

  // Whether `folder` directly holds an executable named like its folder
  // (tool.exe in Tool, named_like.h): such a folder is a program's own,
  // whatever its sub-folders hold.
  bool has_own_named_executable(const std::filesystem::path& folder);

  // The walk's word on `folder`: it groups programs (a category, or a
  // hybrid). No program's root climbs into it.
  void mark_category(const std::filesystem::path& folder);
  bool is_category(const std::filesystem::path& folder);

  // Whether every sub-folder of `folder` with a program inside is a folder
  // of binaries (bin, x64): Suite\bin and Suite\x64 are one program's.
  bool groups_only_pass_through_folders(const std::filesystem::path& folder);

  // Whether `folder` directly holds something that marks a program's root:
  // a library or configuration file, or a resource folder.
  bool holds_root_marker(const std::filesystem::path& folder);

 private:
  struct Facts {
    std::optional<bool> executable;
    std::optional<bool> green;
    std::optional<bool> single_file;
    std::optional<bool> hybrid;
    std::optional<bool> updater_layout;
    std::optional<bool> program_inside;  // a program folder, or one below it
    std::optional<bool> root_marker;
    std::optional<bool> own_named_executable;
    bool category = false;
    std::optional<PortableAppsLayout> portable_apps;
  };
  Facts& of(const std::filesystem::path& folder);
  bool program_inside(const std::filesystem::path& start);

  bool listing_has(const std::filesystem::path& folder, bool (FolderFacts::*test)(const DirEntry&));
  bool listing_has(const std::filesystem::path& folder, const std::function<bool(const DirEntry&)>& test);
  bool is_executable(const DirEntry& entry);
  bool is_root_marker(const DirEntry& entry);

  FileSystem* fs_ = nullptr;
  EntryPredicate hybrid_skips_;
  // Node-based: references to the facts stay valid as the map grows.
  std::unordered_map<std::u16string, Facts> facts_;  // by path identity key
};

}  // namespace pinwright
