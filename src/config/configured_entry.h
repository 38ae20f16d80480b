// Finding the configured shortcut entry that belongs to an executable.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "config/config.h"

namespace pinwright {

// The configured `exec` of `entry` as a path: itself when absolute, else
// taken relative to the folder of `executable`.
std::filesystem::path configured_target(const Lnk& entry, const std::filesystem::path& executable);

// Whether the `exec` of `entry` names `executable`: the two compared as
// Windows compares paths (utils/path_identity.h), so that "APP.EXE" and
// "Tool/app.exe" name Tool\app.exe as Windows would open it.
bool names_executable(const Lnk& entry, const std::filesystem::path& executable);

// The first entry that names `executable`; nothing when none does.
std::optional<Lnk> find_configured_entry(const std::filesystem::path& executable, const std::vector<Lnk>& entries);

}  // namespace pinwright
