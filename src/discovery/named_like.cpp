/*
 * Compares an executable's stem with the name of the folder that stands for its program. The path
 * is first reduced to those two names, and named_like then decides on the text, trying equality
 * before the looser match.
 */
#include "discovery/named_like.h"

#include <algorithm>

#include "discovery/folder_vocabulary.h"
#include "discovery/scoring.h"
#include "platform/directory_walk.h"
#include "utils/path_text.h"
#include "utils/text.h"

namespace pinwright {

namespace fs = std::filesystem;

bool named_like(std::string_view name, std::string_view folder_name) {
  constexpr std::size_t kShortestWord = 3;
  const std::string program = normalise_exe_name(name);
  const std::string folder = normalise_exe_name(folder_name);
  if (program.empty() || folder.empty()) return false;
  if (program == folder) return true;
  // Equality was accepted above at any length; the looser match needs three characters on both
  // sides.
  return std::min(program.size(), folder.size()) >= kShortestWord && names_match(name, folder_name);
}

std::optional<std::string> likeness_folder_name(const fs::path& executable) {
  fs::path folder = executable.parent_path();
  // Climbs one level at most, and never to a drive root: "C:\bin\foo.exe" keeps "bin" because
  // "C:\" has no name to offer.
  if (is_one_of(ascii_lower(path_text(final_name(folder))), kPassThroughFolders) && folder.has_parent_path() &&
      folder.parent_path().has_relative_path()) {
    folder = folder.parent_path();
  }
  auto name = strict_path_text(final_name(folder));
  if (name && name->empty()) return std::nullopt;
  return name;
}

bool named_like_its_folder(const fs::path& executable) {
  const auto stem = strict_path_text(executable.stem());
  const auto folder_name = likeness_folder_name(executable);
  return stem && folder_name && named_like(*stem, *folder_name);
}

}  // namespace pinwright
