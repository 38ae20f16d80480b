// File-system questions that shortcut assembly asks.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace pinwright {

// Whether something exists at `path` (its metadata can be read). A 32-bit
// build under WOW64 looks through SysNative, so that System32 means the
// real System32 folder.
bool file_exists(const std::string& path);

// The folders searched, in order, for an icon given by a relative path:
// the program's folder, the working folder, this tool's folder and the
// System folder. A folder that cannot be determined is left out.
std::vector<std::filesystem::path> icon_search_folders(const std::filesystem::path& executable);

// The file stem of `path` by the template language's stem rule; empty when
// it is not valid Unicode.
std::string stem_text(const std::filesystem::path& path);

}  // namespace pinwright
