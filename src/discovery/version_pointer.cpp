/*
 * Recognises a folder where version folders sit beside an entry named `current`, and gives a
 * verdict that treats it as one program. find_version_pointer sorts a single listing into the
 * pointer, the version folders and the rest, then looks for the version the pointer shows: by
 * canonical path for a link, by comparing executables for a real folder. version_pointer_verdict
 * has program_inside judge the pointer's folder and attaches the layout.
 */
#include "discovery/version_pointer.h"

#include <algorithm>

#include "discovery/arch_folders.h"
#include "discovery/executable_filter.h"
#include "discovery/folder_rules.h"
#include "platform/directory_walk.h"
#include "utils/path_identity.h"
#include "utils/path_text.h"
#include "utils/text.h"

namespace pinwright {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPointerName = "current";

// The version the link `pointer` leads to: the one that is the same folder
// on the disk.
std::optional<std::size_t> linked_version(FileSystem& fs, const fs::path& pointer,
                                          const std::vector<fs::path>& versions) {
  const auto target = fs.canonical(pointer);
  // A link that cannot be resolved matches no version, so the folder is not taken for such a tree;
  // a version folder that fails to resolve is merely skipped below.
  if (!target) return std::nullopt;
  for (std::size_t i = 0; i < versions.size(); ++i) {
    const auto version = fs.canonical(versions[i]);
    if (version && same_path(*version, *target)) return i;
  }
  return std::nullopt;
}

// The version the copy `pointer` is of: the first whose executables are
// the same program's.
std::optional<std::size_t> copied_version(FileSystem& fs, ExecutableRecords& records, const fs::path& pointer,
                                          const std::vector<fs::path>& versions) {
  const std::vector<fs::path> shown = executables_in(fs, pointer);
  for (std::size_t i = 0; i < versions.size(); ++i) {
    if (same_program(records, shown, executables_in(fs, versions[i]))) return i;
  }
  return std::nullopt;
}

}  // namespace

bool is_version_folder_name(std::string_view name) {
  // At most one "v" goes: "v3.2" is tested as "3.2", a bare "v" is left empty and refused, and
  // "vlc" fails on its "l".
  if (!name.empty() && (name.front() == 'v' || name.front() == 'V')) name.remove_prefix(1);
  if (name.empty() || !is_ascii_digit(static_cast<unsigned char>(name.front()))) return false;
  // Letters are welcome after the first digit, so "2.0.0-beta1" passes and so does "7zip", while
  // "24.07 old" fails on its space.
  return std::all_of(name.begin(), name.end(), [](char c) {
    return is_ascii_alphanumeric(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_' || c == '+';
  });
}

std::optional<VersionPointer> find_version_pointer(FileSystem& fs, FolderFacts& folders, ExecutableRecords& records,
                                                   const fs::path& folder) {
  if (folders.has_executable(folder)) return std::nullopt;
  const auto listing = fs.list(folder);
  if (!listing) return std::nullopt;
  std::optional<DirEntry> pointer;
  std::vector<fs::path> versions;
  std::vector<fs::path> others;
  for (const DirEntry& entry : *listing) {
    const auto name = strict_path_text(entry.path.filename());
    if (!pointer && name && ascii_iequals(*name, kPointerName) && fs.kind_of(entry) == FollowedKind::Directory) {
      pointer = entry;
    } else if (entry.is_real_directory()) {
      (name && is_version_folder_name(*name) ? versions : others).push_back(entry.path);
    }
  }
  if (!pointer || versions.empty()) return std::nullopt;
  // The index only proves that some version matches; it is not kept, and the matching folder stays
  // in `versions` with the others.
  const auto shown = pointer->is_symlink ? linked_version(fs, pointer->path, versions)
                                         : copied_version(fs, records, pointer->path, versions);
  if (!shown) return std::nullopt;
  for (const fs::path& other : others) {
    if (folders.is_program_folder(other)) return std::nullopt;
  }
  return VersionPointer{pointer->path, std::move(versions)};
}

std::optional<FolderVerdict> version_pointer_verdict(FolderContext& context, const fs::path& folder) {
  const auto layout = find_version_pointer(context.fs, context.folders, context.records, folder);
  if (!layout) return std::nullopt;
  FolderVerdict verdict = program_inside(context, folder, layout->pointer, "version_pointer");
  verdict.layout = LayoutChoice{LayoutChoice::Kind::VersionPointer, layout->pointer, layout->versions};
  return verdict;
}

}  // namespace pinwright
