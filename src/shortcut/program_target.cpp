#include "shortcut/program_target.h"

#include <filesystem>

#include "utils/path_text.h"
#include "utils/text.h"

namespace pinwright {

namespace fs = std::filesystem;

bool names_program(const std::string& stored_target, const std::string& executable) {
  const std::string stored = ascii_lower(stored_target);
  if (stored == ascii_lower(executable)) return true;
  std::error_code error;
  const fs::path absolute = fs::absolute(to_path(executable), error);
  return !error && stored == ascii_lower(path_text(absolute));
}

}  // namespace pinwright
