/*
 * Remembers folders in a prefix table keyed by path, so one covering lookup answers for everything
 * beneath them.
 */
#include "discovery/handled_directories.h"

namespace pinwright {

bool HandledDirectories::insert(const std::filesystem::path& folder) { return members_.insert(folder, {}); }

bool HandledDirectories::covers(const std::filesystem::path& path) const {
  return members_.find_covering(path) != nullptr;
}

}  // namespace pinwright
