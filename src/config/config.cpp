#include "config/config.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

// A pass over TOML text that follows how deep each value sits (see
// kMaxConfigNesting) without parsing it. It knows strings, comments, table
// headers and where keys are expected; for the rest it trusts the text to be
// TOML. On text that is not, the count may be off, but the TOML reader then
// rejects the text anyway.
class NestingScan {
 public:
  explicit NestingScan(std::string_view text) : text_(text) {}

  // Where (a byte offset into the text) a value first sits deeper than
  // `limit`: at the bracket or equals sign that takes it there.
  std::optional<std::size_t> first_place_deeper_than(std::size_t limit) {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '"' || c == '\'') {
        skip_string();
        continue;
      }
      if (c == '#') {
        pos_ = std::min(text_.find('\n', pos_), text_.size());
        continue;
      }
      const std::size_t at = pos_++;
      if (c == '\n') {
        // A line break ends a top-level key-value pair; inside an array it
        // is only space.
        if (open_.empty()) expect_key();
      } else if (expecting_key_) {
        if (c == '[' && open_.empty()) {
          if (header_parts() > limit) return at;
        } else if (c == '.') {
          ++key_parts_;
        } else if (c == '=') {
          value_depth_ = (open_.empty() ? table_depth_ : open_.back().depth) + key_parts_;
          if (value_depth_ > limit) return at;
          expecting_key_ = false;
        } else if (c == '}') {
          close();
        }
      } else if (c == '[') {
        if (++value_depth_ > limit) return at;
        open_.push_back({true, value_depth_});
      } else if (c == '{') {
        open_.push_back({false, value_depth_});
        expect_key();
      } else if (c == ']' || c == '}') {
        close();
      } else if (c == ',' && !open_.empty()) {
        if (open_.back().array) {
          value_depth_ = open_.back().depth;
        } else {
          expect_key();
        }
      }
    }
    return std::nullopt;
  }

 private:
  // An inline array (`depth` is that of its items) or inline table (`depth`
  // is that of the key holding it).
  struct Open {
    bool array;
    std::size_t depth;
  };

  void expect_key() {
    expecting_key_ = true;
    key_parts_ = 1;
  }

  // After a closing bracket the enclosing array or table goes on.
  void close() {
    if (!open_.empty()) open_.pop_back();
    expecting_key_ = false;
    if (!open_.empty() && open_.back().array) value_depth_ = open_.back().depth;
  }

  // Reads a table header after its first bracket up to its closing one and
  // returns its number of key parts, which the keys below it build on.
  std::size_t header_parts() {
    table_depth_ = 1;
    while (pos_ < text_.size() && text_[pos_] != ']' && text_[pos_] != '\n') {
      const char c = text_[pos_];
      if (c == '"' || c == '\'') {
        skip_string();
        continue;
      }
      if (c == '.') ++table_depth_;
      ++pos_;
    }
    return table_depth_;
  }

  // Moves past the string that starts at the current position. A
  // single-line string left open ends with its line, where the TOML reader
  // stops too. A multi-line string ends at the first closing triple quote,
  // and up to two more quotes right after it still belong to it.
  void skip_string() {
    const char quote = text_[pos_];
    const bool escapes = quote == '"';
    const std::string triple(3, quote);
    const bool multi_line = text_.substr(pos_, 3) == triple;
    std::size_t i = pos_ + (multi_line ? 3 : 1);
    while (i < text_.size()) {
      if (escapes && text_[i] == '\\') {
        i += 2;
      } else if (multi_line && text_.substr(i, 3) == triple) {
        i += 3;
        for (int extra = 0; extra < 2 && i < text_.size() && text_[i] == quote; ++extra) ++i;
        break;
      } else if (!multi_line && (text_[i] == quote || text_[i] == '\n')) {
        if (text_[i] == quote) ++i;
        break;
      } else {
        ++i;
      }
    }
    pos_ = std::min(i, text_.size());
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::vector<Open> open_;
  bool expecting_key_ = true;
  std::size_t key_parts_ = 1;    // of the key being read
  std::size_t table_depth_ = 0;  // the key parts of the last table header
  std::size_t value_depth_ = 0;
};

// The line and column (from 1, the column in code points, as the TOML reader
// counts) of the byte at `offset` in `text`.
ConfigFault place_of(std::string_view text, std::size_t offset, std::string reason) {
  const std::string_view before = text.substr(0, offset);
  const std::size_t line_start = before.rfind('\n') + 1;  // 0 on the first line
  return ConfigFault{static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')) + 1,
                     code_point_count(before.substr(line_start)) + 1, std::move(reason)};
}

// `fault`, placed in the text as the TOML reader saw it, placed in the
// file's own text `body` instead. Without escape mode the reader saw every
// backslash between double quotes twice (double_quoted_backslashes), which
// moves what follows on the line to the right; lines stay as they are.
ConfigFault place_in_file(ConfigFault fault, std::string_view body, bool backslashes_doubled) {
  if (!backslashes_doubled || fault.column == 0) return fault;
  bool inside_quotes = false;
  std::size_t pos = 0;
  for (std::size_t line = 1; pos < body.size() && line < fault.line; ++pos) {
    if (body[pos] == '"') inside_quotes = !inside_quotes;
    if (body[pos] == '\n') ++line;
  }
  std::size_t seen = 1;  // the column the reader saw for the character at `pos`
  std::size_t column = 1;
  for (; pos < body.size() && body[pos] != '\n'; ++pos) {
    const char c = body[pos];
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {  // the first byte of a character
      const std::size_t width = c == '\\' && inside_quotes ? 2 : 1;
      if (fault.column < seen + width) {
        fault.column = column;
        return fault;
      }
      seen += width;
      ++column;
    }
    if (c == '"') inside_quotes = !inside_quotes;
  }
  // At the end of the line or of the text: as far beyond it as the reader saw.
  fault.column = column + (fault.column - seen);
  return fault;
}

std::string describe(const ConfigFault& fault) {
  return "line " + std::to_string(fault.line) + ", column " + std::to_string(fault.column) + ": " + fault.reason;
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
  const std::string toml = escape_mode ? std::string(body) : double_quoted_backslashes(body);
  const auto refused = [&](const ConfigFault& fault) {
    ConfigFault in_file = place_in_file(fault, body, !escape_mode);
    return ConfigDecoding{make_error(describe(in_file)), escape_mode, std::move(in_file)};
  };
  if (const auto offset = NestingScan(toml).first_place_deeper_than(kMaxConfigNesting)) {
    return refused(place_of(toml, *offset, "nesting deeper than " + std::to_string(kMaxConfigNesting) + " levels"));
  }
  Result<ConfigInfo, ConfigFault> decoded = parse_config_toml(toml);
  if (!decoded) return refused(decoded.error());

  ConfigInfo config = std::move(*decoded);
  if (merge_requested(config)) merge_field_tables(config);
  expand_strings(config, expand);
  return {std::move(config), escape_mode};
}

}  // namespace pinwright
