#include "shortcut/made_folders.h"

#include <algorithm>

namespace pinwright {

std::vector<std::filesystem::path> missing_folders(
    const std::filesystem::path& folder, const std::function<bool(const std::filesystem::path&)>& is_directory) {
  std::vector<std::filesystem::path> missing;
  // "menu\Editor\" is the folder "menu\Editor", not a folder inside it.
  std::filesystem::path path = folder.has_filename() ? folder : folder.parent_path();
  // The root of a drive (C:\, /) is never made.
  while (path.has_relative_path() && !is_directory(path)) {
    missing.push_back(path);
    path = path.parent_path();
  }
  std::reverse(missing.begin(), missing.end());
  return missing;
}

void remove_made_folders(const std::vector<std::filesystem::path>& made) {
  for (auto folder = made.rbegin(); folder != made.rend(); ++folder) {
    std::error_code error;
    if (!std::filesystem::is_directory(*folder, error) || !std::filesystem::is_empty(*folder, error)) return;
    if (!std::filesystem::remove(*folder, error)) return;
  }
}

}  // namespace pinwright
