#include "config/path_variables.h"

#include "utils/text.h"

namespace pinwright {

void add_variable(VariableTable& table, std::string name, std::string value) {
  for (const auto& entry : table) {
    if (entry.first == name) return;
  }
  table.emplace_back(std::move(name), std::move(value));
}

PathVariables::PathVariables(const VariableTable& table) {
  // The first of two names that differ only in case is the one found.
  values_.reserve(table.size());
  for (const auto& [name, value] : table) values_.emplace(ascii_lower(name), value);
}

std::string PathVariables::expand(std::string_view text) const {
  // A reference is "%", a name and "%", so each pair of neighbouring percent
  // signs is looked up once in the map: a single pass, whatever the number
  // of variables.
  std::string out;
  out.reserve(text.size());
  std::size_t copied = 0;
  std::size_t open = text.find('%');
  while (open != std::string_view::npos) {
    const std::size_t close = text.find('%', open + 1);
    if (close == std::string_view::npos) break;
    const auto value = values_.find(ascii_lower(text.substr(open + 1, close - open - 1)));
    if (value == values_.end()) {
      open = close;  // the closing sign may open the next reference
      continue;
    }
    out.append(text, copied, open - copied).append(value->second);
    copied = close + 1;
    open = text.find('%', copied);
  }
  out.append(text, copied);
  return out;
}

std::string expand_with_table(std::string_view text, const VariableTable& table) {
  return PathVariables(table).expand(text);
}

std::string drive_of(std::string_view path) {
  std::size_t end = 0;
  while (end < path.size()) {
    std::size_t next = end;
    next_code_point(path, next);
    if (next > 2) break;
    end = next;
  }
  return std::string(path.substr(0, end));
}

}  // namespace pinwright
