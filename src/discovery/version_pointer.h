// A package manager's tree of one program (scoop's apps\7zip\): a folder
// per installed version, named for it (24.07\, 24.08\), beside a pointer
// folder named `current` that is always the newest version, as a junction
// or a symbolic link to it, or as a plain copy once the tree was copied
// somewhere that does not keep links. The package manager's own shortcut
// goes through the pointer, and so does ours: that path stays the
// program's when it updates, while a version folder is removed once a
// newer one is installed. One program, whose root is the folder above the
// pointer; the version folders are passed over.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "discovery/folder_facts.h"
#include "executable/executable_record.h"
#include "executable/file_system.h"

namespace pinwright {

// Whether `name` is that of a version folder: it begins with a number,
// perhaps after a "v" (24.07, 1.91.1, v3.2, 2024-06-01), and holds nothing
// but letters, digits, dots, dashes, underscores and plus signs.
bool is_version_folder_name(std::string_view name);

struct VersionPointer {
  std::filesystem::path pointer;  // current
  // The version folders beside it, in listing order: the one it leads to
  // or is a copy of, and the older versions.
  std::vector<std::filesystem::path> versions;
};

// Whether `folder` is such a tree: it holds no executable of its own, it
// holds an entry named `current` (any letter case) that is a folder, a
// link to one or a real one, and beside it version folders, of which one
// is what the pointer shows: the one a link leads to, or, for a copy, the
// one whose executables are the same program's (same names, and the same
// product and description: arch_folders.h's same_program). No other
// sub-folder may be a program folder of its own (folder_rules.h), which
// would make `folder` a category.
std::optional<VersionPointer> find_version_pointer(FileSystem& fs, FolderFacts& folders, ExecutableRecords& records,
                                                   const std::filesystem::path& folder);

// The rule: such a folder is one program, found through the pointer as
// the pointer's folder would be on its own (its executables each, or its
// recognised main program); the version folders are passed over.
struct FolderContext;
struct FolderVerdict;
std::optional<FolderVerdict> version_pointer_verdict(FolderContext& context, const std::filesystem::path& folder);

}  // namespace pinwright
