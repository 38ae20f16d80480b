/*
 * Builds the log's next text in memory: it splits the old text into views, adds the new line and
 * joins the last ones.
 */
#include "main/run_log.h"

#include <vector>

namespace pinwright {

std::string log_with_line(std::string_view existing, std::string_view line, std::size_t keep) {
  std::vector<std::string_view> lines;
  while (!existing.empty()) {
    const std::size_t end = existing.find('\n');
    std::string_view piece = existing.substr(0, end);
    if (piece.ends_with('\r')) piece.remove_suffix(1);
    if (!piece.empty()) lines.push_back(piece);
    if (end == std::string_view::npos) break;
    existing.remove_prefix(end + 1);
  }
  lines.push_back(line);
  // With `keep` 30 and 30 old lines, 31 lines give 1, dropping the oldest.
  const std::size_t first = lines.size() > keep ? lines.size() - keep : 0;
  std::string text;
  for (std::size_t i = first; i < lines.size(); ++i) text.append(lines[i]).append("\n");
  return text;
}

}  // namespace pinwright
