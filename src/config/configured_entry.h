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

// The first entry whose target names `executable`, the two compared as
// text with ASCII letters in either case; nothing when none does.
std::optional<Lnk> find_configured_entry(const std::filesystem::path& executable, const std::vector<Lnk>& entries);

}  // namespace pinwright
