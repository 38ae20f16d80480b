// A program whose builds lie in sibling folders: builds for several
// processors in folders named for them (App\x86\app.exe, App\x64\app.exe),
// and variants of one program in folders of any name (Hades\x64Vk beside
// Hades\x64, DOSBox-X\Release SDL2 beside Release), told by an executable
// of the same name that describes itself alike. One program, whose root is
// the folder above the builds, and whose shortcut goes to the build a
// person would start: the one the computer runs natively, and of those the
// folder without a qualifier.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "discovery/folder_facts.h"
#include "executable/executable_record.h"
#include "executable/file_system.h"

namespace pinwright {

struct ArchFolders {
  std::filesystem::path native;  // the build the computer runs best
  // The other builds: those in folders named for a processor, then the
  // variants, each in listing order.
  std::vector<std::filesystem::path> others;
};

// Whether `folder` holds builds of one program: two or more sub-folders
// hold its executables directly (those named for processors,
// arch_folder_machine, and their variants; or, when none is so named,
// variants of the first), and no other sub-folder is a program folder of
// its own (folder_rules.h), which would make `folder` a category. Each
// build's processor is that of its first executable whose PE headers say
// one (read through `records`), else the one its folder's name announces. Nothing when `folder` is no such
// layout, or when the computer of `processor_architecture` runs none of
// the builds.
std::optional<ArchFolders> find_arch_folders(FileSystem& fs, FolderFacts& folders, ExecutableRecords& records,
                                             const std::filesystem::path& folder, std::uint16_t processor_architecture);

// The executables directly in `folder`, links to files followed.
std::vector<std::filesystem::path> executables_in(FileSystem& fs, const std::filesystem::path& folder);

// Whether the executables `a` and `b`, each those of one folder, are builds
// of one program: the two folders hold executables of the same names, and
// the first describes itself alike in both (the same product and
// description, which it must have: two programs can share a name such as
// Launcher.exe, or a helper such as Update.exe, but not all their
// executables and what they say they are).
bool same_program(ExecutableRecords& records, const std::vector<std::filesystem::path>& a,
                  const std::vector<std::filesystem::path>& b);

// The rule: such a folder is one program. The native build's folder is
// dealt with as it would be on its own (its executables each, or its
// recognised main program), as the program of `folder`; the other builds
// are passed over.
struct FolderContext;
struct FolderVerdict;
std::optional<FolderVerdict> arch_folders_verdict(FolderContext& context, const std::filesystem::path& folder);

}  // namespace pinwright
