#include <string>
#include <vector>

#include "shortcut/inside_folder.h"
#include "utils/unicode.h"

namespace pinwright {

namespace {

std::vector<std::string_view> components(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = path.find_first_of("\\/", start);
    const std::string_view part = path.substr(start, end == std::string_view::npos ? end : end - start);
    if (!part.empty()) parts.push_back(part);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return parts;
}

}  // namespace

bool final_path_lies_within(std::string_view folder, std::string_view inner) {
  const std::vector<std::string_view> outer_parts = components(folder);
  const std::vector<std::string_view> inner_parts = components(inner);
  if (outer_parts.empty() || inner_parts.size() <= outer_parts.size()) return false;
  for (std::size_t i = 0; i < outer_parts.size(); ++i) {
    if (unicode_lower(outer_parts[i]) != unicode_lower(inner_parts[i])) return false;
  }
  return true;
}

}  // namespace pinwright
