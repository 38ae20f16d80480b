// Whether a file the tool is about to delete or replace in a shortcut folder
// really lies inside that folder on the disk. The ledger's paths are plain
// (no "..", no drive), but a sub-folder may be a junction or a symbolic
// link to somewhere else, and a path that reads as inside would then reach
// a file outside.
#pragma once

#include <filesystem>
#include <string_view>

namespace pinwright {

// Whether `path`, at or below the shortcut folder `root`, lies inside it as
// the disk has it: no component below `root` (the file itself included) is
// a junction or symbolic link, and the final path of the opened file lies
// in the final path of `root`. False when any of it cannot be found out.
bool lies_inside_on_disk(const std::filesystem::path& root, const std::filesystem::path& path);

// Whether the final path `inner` names something inside the folder whose
// final path is `folder` (and not the folder itself), the two compared as
// Windows compares paths (utils/path_identity.h).
bool final_path_lies_within(std::string_view folder, std::string_view inner);

}  // namespace pinwright
