#include "config/config.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "config/config_toml.h"
#include "utils/text.h"
#include "utils/unicode.h"

namespace pinwright {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kEscapeDeclaration = "enable_escape=true";

bool line_declares_escape(std::string_view line) {
  if (trim_white_space(line).starts_with('#')) return false;
  std::string squeezed;
  squeezed.reserve(line.size());
  for (const char c : line) {
    if (c != ' ') squeezed.push_back(c);
  }
  return contains(squeezed, kEscapeDeclaration);
}

// The tables that start the merge; the others only take part in it.
bool merge_requested(const ConfigInfo& config) {
  return std::any_of(std::begin(kLnkFields), std::end(kLnkFields),
                     [&](const LnkField& field) { return field.starts_merge && !(config.*field.table).empty(); });
}

// Folds the per-program tables into `shortcut`: one entry per program path,
// sorted byte by byte, the later of two entries for the same path winning
// whole, and each table setting (or, for a value that is not a string,
// clearing) its field of the entry, which it creates when needed.
void merge_field_tables(ConfigInfo& config) {
  std::map<std::string, Lnk> entries;
  for (Lnk& lnk : config.shortcut) {
    std::string exec = lnk.exec;
    entries.insert_or_assign(std::move(exec), std::move(lnk));
  }
  for (const LnkField& field : kLnkFields) {
    for (const auto& [exec, value] : config.*field.table) {
      auto [entry, created] = entries.try_emplace(exec);
      if (created) entry->second.exec = exec;
      entry->second.*field.entry = value;
    }
  }
  config.shortcut.clear();
  config.shortcut.reserve(entries.size());
  for (auto& [exec, lnk] : entries) config.shortcut.push_back(std::move(lnk));
}

void expand_strings(ConfigInfo& config, const PathExpander& expand) {
  const auto one = [&](std::string& text) { text = expand(text); };
  const auto optional = [&](std::optional<std::string>& text) {
    if (text) one(*text);
  };

  Template& tmpl = config.template_;
  one(tmpl.name);
  for (auto* field : {&tmpl.dest, &tmpl.icon, &tmpl.work_dir, &tmpl.comment}) optional(*field);
  for (std::string& item : config.ignore) one(item);
  for (std::string& item : config.scripts) one(item);
  for (Lnk& lnk : config.shortcut) {
    one(lnk.exec);
    for (const LnkField& field : kLnkFields) optional(lnk.*field.entry);
  }
  for (const LnkField& field : kLnkFields) {
    for (auto& entry : config.*field.table) optional(entry.second);
  }
}

}  // namespace

bool escape_mode_declared(std::string_view text) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line_declares_escape(line)) return true;
    if (end == std::string_view::npos) return false;
    start = end + 1;
  }
}

std::string double_quoted_backslashes(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  bool inside_quotes = false;
  for (const char c : text) {
    if (c == '"') {
      inside_quotes = !inside_quotes;
    } else if (c == '\\' && inside_quotes) {
      out.push_back('\\');
    }
    out.push_back(c);
  }
  return out;
}

ConfigDecoding decode_config(std::string_view text, const PathExpander& expand) {
  if (!is_valid_utf8(text)) return {make_error("the file is not valid UTF-8"), false};
  const bool escape_mode = escape_mode_declared(text);

  std::string_view body = text;
  if (body.substr(0, kByteOrderMark.size()) == kByteOrderMark) body.remove_prefix(kByteOrderMark.size());
  Result<ConfigInfo> config = parse_config_toml(escape_mode ? std::string(body) : double_quoted_backslashes(body));
  if (!config) return {std::move(config), escape_mode};

  if (merge_requested(*config)) merge_field_tables(*config);
  expand_strings(*config, expand);
  return {std::move(config), escape_mode};
}

}  // namespace pinwright
