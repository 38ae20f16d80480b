/*
 * Finds the entry for an executable by resolving each `exec` against that executable's folder and
 * comparing the paths, in list order up to the first match.
 */
#include "config/configured_entry.h"

#include <algorithm>

#include "utils/path_identity.h"
#include "utils/path_text.h"

namespace pinwright {

std::filesystem::path configured_target(const Lnk& entry, const std::filesystem::path& executable) {
  const std::filesystem::path exec = to_path(entry.exec);
  // On Windows a path without a drive is not absolute: `\t\a.exe` beside `C:\x\b.exe` becomes
  // `C:\t\a.exe`.
  return exec.is_absolute() ? exec : executable.parent_path() / exec;
}

bool names_executable(const Lnk& entry, const std::filesystem::path& executable) {
  return same_path(configured_target(entry, executable), executable);
}

std::optional<Lnk> find_configured_entry(const std::filesystem::path& executable, const std::vector<Lnk>& entries) {
  const auto found = std::find_if(entries.begin(), entries.end(),
                                  [&](const Lnk& entry) { return names_executable(entry, executable); });
  if (found == entries.end()) return std::nullopt;
  return *found;
}

}  // namespace pinwright
