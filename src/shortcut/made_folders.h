// The folders a shortcut needs that are not there yet: found before anything
// is made, and removed again when the shortcut fails, so that a shortcut
// that is not written leaves no folder behind.
#pragma once

#include <filesystem>
#include <functional>
#include <vector>

namespace pinwright {

// The folders from `folder` up that `is_directory` says are missing,
// outermost first: what making `folder` with all its parents makes. Empty
// when `folder` exists.
std::vector<std::filesystem::path> missing_folders(
    const std::filesystem::path& folder, const std::function<bool(const std::filesystem::path&)>& is_directory);

// Removes the folders of `made` (outermost first, as `missing_folders`
// gives them) that exist and are empty, innermost first; a folder that
// holds anything, now or after its sub-folder went, stays.
void remove_made_folders(const std::vector<std::filesystem::path>& made);

}  // namespace pinwright
