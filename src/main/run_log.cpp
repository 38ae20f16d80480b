#include "main/run_log.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace pinwright {

namespace {

// The lines of a log's text that are not empty, without their line ends;
// a last line without one counts as a line.
std::vector<std::string_view> log_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view piece = text.substr(0, end);
    if (piece.ends_with('\r')) piece.remove_suffix(1);
    if (!piece.empty()) lines.push_back(piece);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

bool is_run_document(std::string_view line) {
  const nlohmann::json document = nlohmann::json::parse(line, nullptr, false);
  // A line that does not parse is discarded, which is no object either.
  if (!document.is_object()) return false;
  const auto schema = document.find("schema");
  const auto version = document.find("version");
  const auto outcome = document.find("outcome");
  return schema != document.end() && schema->is_number_integer() && version != document.end() && version->is_string() &&
         outcome != document.end() && outcome->is_object();
}

}  // namespace

std::string log_with_line(std::string_view existing, std::string_view line, std::size_t keep) {
  std::vector<std::string_view> lines = log_lines(existing);
  lines.push_back(line);
  const std::size_t first = lines.size() > keep ? lines.size() - keep : 0;
  std::string text;
  for (std::size_t i = first; i < lines.size(); ++i) text.append(lines[i]).append("\n");
  return text;
}

bool is_run_log(std::string_view text) {
  // One line after another: a long file of somebody else's is told apart
  // at its first line, without parsing the rest.
  for (const std::string_view line : log_lines(text)) {
    if (!is_run_document(line)) return false;
  }
  return true;
}

}  // namespace pinwright
