// Whether a program is named like its folder: the one likeness every rule
// asks about (an executable that is its folder's own program, an installer
// that is in truth the program, a candidate's name evidence).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pinwright {

// Whether the names `name` and `folder_name` are alike once architecture
// tags, spaces, dashes and underscores are dropped (normalise_exe_name):
// the same name, or one holding the other where the shorter is a word, not
// a letter or two ("a" is not named like "Apps", "jq" is like "jq").
bool named_like(std::string_view name, std::string_view folder_name);

// The folder name an executable's names are compared with: its folder's,
// or, when that folder only holds a program's binaries (bin, x64), the
// folder above it. Nothing when the name is not valid Unicode, or empty.
std::optional<std::string> likeness_folder_name(const std::filesystem::path& executable);

// Whether the file stem of `executable` is named like its likeness folder.
bool named_like_its_folder(const std::filesystem::path& executable);

}  // namespace pinwright
