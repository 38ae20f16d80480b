#include "template/filters.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

#include "utils/date_time.h"
#include "utils/text.h"
#include "utils/unicode.h"

namespace pinwright {

namespace {

struct FilterCall {
  std::string name;
  std::optional<std::string_view> argument;
};

// `text` without one pair of equal quote marks that enclose all of it.
std::string_view unquote(std::string_view text) {
  if (text.size() >= 2 && is_quote(text.front()) && text.back() == text.front()) return text.substr(1, text.size() - 2);
  return text;
}

// Splits "name:argument" at the first colon outside quotes and braces. A
// backslash makes the next character ordinary; it stays in the text.
FilterCall split_filter(std::string_view text) {
  bool escaped = false;
  bool in_double = false;
  bool in_single = false;
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (escaped) {
      escaped = false;
    } else if (c == '\\') {
      escaped = true;
    } else if (c == '"' && !in_single) {
      in_double = !in_double;
      in_single = false;
    } else if (c == '\'' && !in_double) {
      in_single = !in_single;
      in_double = false;
    } else if (!in_double && !in_single && (c == '{' || c == '}')) {
      if (c == '{') ++depth;
      if (c == '}' && depth > 0) --depth;
    } else if (c == ':' && depth == 0 && !in_double && !in_single) {
      return {ascii_lower(trim_white_space(text.substr(0, i))), unquote(trim_white_space(text.substr(i + 1)))};
    }
  }
  return {ascii_lower(trim_white_space(text)), std::nullopt};
}

// A decimal integer of type T that fits, with at most one leading sign; a
// "+" is accepted too, unlike with from_chars.
template <typename T>
std::optional<T> parse_decimal(std::string_view text) {
  std::string_view digits = text;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
  if (!is_ascii_digits(digits)) return std::nullopt;
  if (text.front() == '+') text.remove_prefix(1);
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string capitalize(const std::string& value) {
  if (value.empty()) return value;
  std::size_t pos = 0;
  std::string out;
  append_upper(out, next_code_point(value, pos));
  out.append(value, pos);
  return out;
}

// Upper-cases the first character of every run of non-whitespace and
// lower-cases the others, one character at a time.
std::string title(const std::string& value) {
  std::string out;
  bool in_word = false;
  for (std::size_t pos = 0; pos < value.size();) {
    const char32_t c = next_code_point(value, pos);
    if (is_white_space(c)) {
      append_utf8(out, c);
      in_word = false;
    } else if (in_word) {
      append_lower(out, c);
    } else {
      append_upper(out, c);
      in_word = true;
    }
  }
  return out;
}

// slice:start,end or slice:start end, in characters; negative positions
// count from the end.
std::optional<std::string> slice(const std::string& value, std::string_view argument) {
  const std::string_view a = unquote(trim_white_space(argument));
  const char separator = a.find(',') != std::string_view::npos ? ',' : ' ';
  const std::size_t split = a.find(separator);
  const std::string_view start_text = trim_white_space(a.substr(0, split));
  std::string_view end_text;
  if (split != std::string_view::npos) {
    end_text = a.substr(split + 1);
    end_text = trim_white_space(end_text.substr(0, end_text.find(separator)));
  }

  const std::u32string characters = to_code_points(value);
  const auto length = static_cast<std::int64_t>(characters.size());
  std::int64_t start = 0;
  if (!start_text.empty()) {
    const std::optional<std::int64_t> parsed = parse_decimal<std::int64_t>(start_text);
    if (!parsed) return std::nullopt;
    start = *parsed < 0 ? std::max<std::int64_t>(*parsed + length, 0) : *parsed;
  }
  std::int64_t end = length;
  if (!end_text.empty()) {
    const std::optional<std::int64_t> parsed = parse_decimal<std::int64_t>(end_text);
    if (!parsed) return std::nullopt;
    end = std::clamp<std::int64_t>(*parsed < 0 ? *parsed + length : *parsed, 0, length);
  }
  if (start >= end) return std::string();
  return from_code_points(std::u32string_view(characters).substr(start, end - start));
}

std::optional<std::string> truncate(const std::string& value, std::string_view argument) {
  const std::optional<std::uint64_t> count = parse_decimal<std::uint64_t>(argument);
  if (!count) return std::nullopt;
  std::size_t pos = 0;
  for (std::uint64_t i = 0; i < *count && pos < value.size(); ++i) next_code_point(value, pos);
  return value.substr(0, pos);
}

// Every non-overlapping occurrence of `from`, left to right, replaced by
// `to`; an empty `from` matches before every character and at the end.
// Nothing when the result would exceed both kMaxValueSize and the size of
// `value`: a replace filter can double its value (replace:,x inserts x
// between all characters), so a chain of them would grow exponentially.
std::optional<std::string> replace_all(const std::string& value, std::string_view from, std::string_view to) {
  const std::size_t limit = std::max(kMaxValueSize, value.size());
  std::string out;
  if (from.empty()) {
    const std::size_t count = code_point_count(value);
    if (!to.empty() && count + 1 > (limit - value.size()) / to.size()) return std::nullopt;
    out.reserve(value.size() + (count + 1) * to.size());
    for (std::size_t pos = 0; pos < value.size();) {
      const std::size_t start = pos;
      next_code_point(value, pos);
      out += to;
      out.append(value, start, pos - start);
    }
    out += to;
    return out;
  }
  std::size_t pos = 0;
  for (std::size_t found = value.find(from); found != std::string::npos; found = value.find(from, pos)) {
    out.append(value, pos, found - pos);
    out += to;
    if (out.size() > limit) return std::nullopt;
    pos = found + from.size();
  }
  out.append(value, pos);
  if (out.size() > limit) return std::nullopt;
  return out;
}

// The quoted tokens of a replace argument such as 'a', "b": each runs from an
// opening quote mark to the next equal one not preceded by a backslash, both
// included; text between tokens is skipped.
std::vector<std::string_view> quoted_tokens(std::string_view argument) {
  std::vector<std::string_view> tokens;
  std::size_t open = std::string_view::npos;
  for (std::size_t i = 0; i < argument.size(); ++i) {
    const char c = argument[i];
    if (open == std::string_view::npos) {
      if (is_quote(c)) open = i;
    } else if (c == argument[open] && argument[i - 1] != '\\') {
      tokens.push_back(argument.substr(open, i - open + 1));
      open = std::string_view::npos;
    }
  }
  return tokens;
}

std::optional<std::string> replace(const std::string& value, std::string_view argument) {
  std::vector<std::string_view> parts;
  if (contains(argument, "','") || (contains(argument, "\"") && contains(argument, ","))) {
    parts = quoted_tokens(argument);
  }
  if (parts.size() < 2) {
    parts.clear();
    std::size_t start = 0;
    for (std::size_t comma = argument.find(',');; comma = argument.find(',', start)) {
      parts.push_back(trim_white_space(argument.substr(start, comma - start)));
      if (comma == std::string_view::npos) break;
      start = comma + 1;
    }
  }
  if (parts.size() < 2) return std::nullopt;
  return replace_all(value, unquote(parts[0]), unquote(parts[1]));
}

std::optional<std::string> date(const std::string& value, std::string_view pattern) {
  const std::optional<DateTime> time = parse_date_time(value);
  if (!time) return std::nullopt;
  return format_date_time(*time, pattern, current_utc_offset());
}

// The filter's result, or nothing when it leaves the value unchanged.
std::optional<std::string> apply_filter(const std::string& value, const FilterCall& call) {
  const std::string& name = call.name;
  if (name == "upper") return unicode_upper(value);
  if (name == "lower") return unicode_lower(value);
  if (name == "trim") return std::string(trim_white_space(value));
  if (name == "capitalize") return capitalize(value);
  if (name == "title") return title(value);
  if (name == "length") return std::to_string(code_point_count(value));
  if (!call.argument) return std::nullopt;
  const std::string_view argument = *call.argument;
  if (name == "slice") return slice(value, argument);
  if (name == "truncate") return truncate(value, argument);
  if (name == "cut") return argument.empty() ? std::nullopt : replace_all(value, argument, "");
  if (name == "replace") return replace(value, argument);
  if (name == "default") return trim_white_space(value).empty() ? std::optional(std::string(argument)) : std::nullopt;
  if (name == "date") return date(value, argument);
  return std::nullopt;
}

}  // namespace

std::string apply_filters(std::string value, const std::vector<std::string>& filters) {
  for (const std::string& filter : filters) {
    std::optional<std::string> result = apply_filter(value, split_filter(filter));
    // Case mapping and defaults can grow a value too.
    if (result && (result->size() <= kMaxValueSize || result->size() <= value.size())) value = std::move(*result);
  }
  return value;
}

}  // namespace pinwright
