// Tests that look at one folder's direct contents, without opening any
// file, to tell what kind of folder it is; each lists the folder through the
// file system `file_system`. A folder that cannot be listed fails every test.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "discovery/ignore_list.h"
#include "executable/file_system.h"

namespace pinwright {

// Does `folder` look like a portable program's folder: an executable with
// data files, a resource folder or a readme beside it, or several
// executables in a folder not named like a mere binaries folder (x64, bin).
bool is_green_dir(FileSystem& file_system, const std::filesystem::path& folder);

// Does `folder` hold executables (and icons) only: no other file, no folder.
bool is_single_file_dir(FileSystem& file_system, const std::filesystem::path& folder);

// Does `folder` mix executables of its own with program sub-folders, its
// other files making up at most 0.3 of its files. Entries for which
// `skipped` holds are not counted; `is_program_folder` answers for the
// sub-folders (by default: green or single-file).
using EntryPredicate = std::function<bool(const DirEntry&)>;
using FolderPredicate = std::function<bool(const std::filesystem::path&)>;
bool is_hybrid_dir(FileSystem& file_system, const std::filesystem::path& folder, const EntryPredicate& skipped,
                   const FolderPredicate& is_program_folder = {});

// The same, skipping the entries that `skip_list` names as an ignore list
// does (ignore_list.h); an empty skip entry matches nothing.
bool is_hybrid_dir(FileSystem& file_system, const std::filesystem::path& folder,
                   const std::vector<std::string>& skip_list);

}  // namespace pinwright
