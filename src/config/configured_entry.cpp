#include "config/configured_entry.h"

#include "utils/path_text.h"
#include "utils/text.h"

namespace pinwright {

std::filesystem::path configured_target(const Lnk& entry, const std::filesystem::path& executable) {
  const std::filesystem::path exec = to_path(entry.exec);
  return exec.is_absolute() ? exec : executable.parent_path() / exec;
}

std::optional<Lnk> find_configured_entry(const std::filesystem::path& executable, const std::vector<Lnk>& entries) {
  if (entries.empty()) return std::nullopt;
  const std::string wanted = ascii_lower(path_text(executable));
  for (const auto& entry : entries) {
    if (ascii_lower(path_text(configured_target(entry, executable))) == wanted) return entry;
  }
  return std::nullopt;
}

}  // namespace pinwright
