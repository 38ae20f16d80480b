#include "discovery/folder_tests.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>

#include "discovery/folder_vocabulary.h"
#include "discovery/ignore_list.h"
#include "platform/directory_walk.h"
#include "utils/path_text.h"
#include "utils/stem_and_extension.h"
#include "utils/text.h"

namespace pinwright {

namespace {

namespace fs = std::filesystem;

// The hybrid test's limit on the share of files that are neither
// executables nor icons.
constexpr float kMaxOtherShare = 0.3f;

// An entry's name as text; nothing when it is not valid Unicode.
std::optional<std::string> name_of(const DirEntry& entry) { return strict_path_text(entry.path.filename()); }

}  // namespace

bool is_green_dir(FileSystem& file_system, const fs::path& folder) {
  const auto listing = file_system.list(folder);
  if (!listing) return false;
  int executables = 0;
  bool has_data_file = false;
  bool has_resource_folder = false;
  bool has_document = false;
  for (const auto& entry : *listing) {
    const auto name = name_of(entry);
    if (!name) continue;
    // A symbolic link to a file takes the other branch, so a linked exe adds nothing to the count.
    if (!entry.is_directory && !entry.is_symlink) {
      const std::string extension = lower_extension_of(entry.path).value_or("");
      if (extension == "exe") {
        ++executables;
      } else if (is_one_of(extension, kDataExtensions)) {
        has_data_file = true;
      } else if (is_one_of(extension, kDocumentExtensions) &&
                 is_one_of(ascii_lower(file_stem(*name)), kDocumentStems)) {
        has_document = true;
      }
    } else if (entry.is_real_directory() && is_one_of(ascii_lower(*name), kResourceFolders)) {
      has_resource_folder = true;
    }
  }
  // One executable is enough here: app.exe with readme.txt passes, while app.exe with notes.txt
  // does not, since the stem has to be a known one too.
  if (executables > 0 && (has_data_file || has_resource_folder || has_document)) return true;
  // Without such company it takes two executables and a suitable name: two in Tools pass, two in
  // x64 or plugins fail. The name is not looked at when the line above has already accepted the
  // folder, so x64 with an exe and a dll passes.
  if (executables < 2) return false;
  // A root such as D:\ has no name of its own and passes.
  const auto own_name = strict_path_text(final_name(folder));
  return !own_name || !is_one_of(ascii_lower(*own_name), kNonProgramFolders);
}

bool is_single_file_dir(FileSystem& file_system, const fs::path& folder) {
  const auto listing = file_system.list(folder);
  if (!listing) return false;
  int executables = 0;
  for (const auto& entry : *listing) {
    switch (file_system.kind_of(entry)) {
      case FollowedKind::Missing:
        break;  // unreadable: skipped
      case FollowedKind::Directory:
        return false;
      case FollowedKind::File: {
        const std::string extension = lower_extension_of(entry.path).value_or("");
        if (extension == "exe") {
          ++executables;
        } else if (extension != "ico") {
          // One foreign file settles it, and a file without an extension is foreign too.
          return false;
        }
        break;
      }
    }
  }
  // An empty folder and one with nothing but icons get this far with a count of zero and fail.
  return executables > 0;
}

bool is_hybrid_dir(FileSystem& file_system, const fs::path& folder, const std::vector<std::string>& skip_list) {
  std::vector<std::string> non_empty;
  std::copy_if(skip_list.begin(), skip_list.end(), std::back_inserter(non_empty),
               [](const std::string& entry) { return !entry.empty(); });
  const IgnoreList skips(file_system, non_empty);
  return is_hybrid_dir(file_system, folder, [&](const DirEntry& entry) { return skips.matches(entry.path); });
}

bool is_hybrid_dir(FileSystem& file_system, const fs::path& folder, const EntryPredicate& skipped,
                   const FolderPredicate& is_program_folder) {
  const auto listing = file_system.list(folder);
  if (!listing) return false;
  int executables = 0;
  int icons = 0;
  int others = 0;
  std::vector<fs::path> sub_folders;
  for (const auto& entry : *listing) {
    if (skipped && skipped(entry)) continue;
    switch (file_system.kind_of(entry)) {
      case FollowedKind::Missing:
        break;
      case FollowedKind::Directory:
        sub_folders.push_back(entry.path);
        break;
      case FollowedKind::File: {
        const std::string extension = lower_extension_of(entry.path).value_or("");
        if (extension == "exe") {
          ++executables;
        } else if (extension == "ico") {
          ++icons;
        } else {
          ++others;
        }
        break;
      }
    }
  }
  if (executables == 0 || sub_folders.empty()) return false;
  const float share = static_cast<float>(others) / static_cast<float>(others + icons + executables);
  if (share > kMaxOtherShare) return false;
  return std::any_of(sub_folders.begin(), sub_folders.end(), [&](const fs::path& sub) {
    return is_program_folder ? is_program_folder(sub)
                             : is_green_dir(file_system, sub) || is_single_file_dir(file_system, sub);
  });
}

}  // namespace pinwright
