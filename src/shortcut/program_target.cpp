/*
 * Matches a stored shortcut target against a program, first as given, then resolved against the
 * current directory.
 */
#include "shortcut/program_target.h"

#include <filesystem>

#include "utils/path_identity.h"
#include "utils/path_text.h"

namespace pinwright {

namespace fs = std::filesystem;

bool names_program(const std::string& stored_target, const std::string& executable) {
  const PathIdentity stored(to_path(stored_target));
  if (stored == PathIdentity(to_path(executable))) return true;
  std::error_code error;
  const fs::path absolute = fs::absolute(to_path(executable), error);
  // A path that cannot be made absolute counts as no match.
  return !error && stored == PathIdentity(absolute);
}

}  // namespace pinwright
