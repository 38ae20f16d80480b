// Text helpers shared by every part of the program. Text is UTF-8 in
// std::string; UTF-16 appears only at the edges where Windows speaks it.
#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace pinwright {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

// UTF-8 to UTF-16. The input is expected to be valid UTF-8; malformed bytes
// become U+FFFD.
std::u16string utf8_to_utf16(std::string_view text);

// UTF-16 to UTF-8, strictly: nothing when `text` holds an unpaired surrogate.
std::optional<std::string> utf16_to_utf8_strict(std::u16string_view text);

// UTF-16 to UTF-8, replacing every unpaired surrogate by U+FFFD.
std::string utf16_to_utf8_lossy(std::u16string_view text);

// UTF-16 as UTF-8 that keeps every unit: a backslash is doubled, and each
// unpaired surrogate becomes the six characters \uXXXX (upper-case hex).
// Two different texts never give the same result.
std::string utf16_to_escaped_utf8(std::u16string_view text);

// Whether `text` is well-formed UTF-8 (no overlong forms, no surrogates).
bool is_valid_utf8(std::string_view text);

// Appends the UTF-8 form of `c` to `out`.
void append_utf8(std::string& out, char32_t c);

// Decodes the character that starts at byte `pos` of valid UTF-8 `text` and
// advances `pos` past it. Malformed bytes decode as U+FFFD, one byte each.
char32_t next_code_point(std::string_view text, std::size_t& pos);

// ASCII character classes; every other character is in none of them.
constexpr bool is_ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }
constexpr bool is_ascii_upper(char32_t c) { return c >= 'A' && c <= 'Z'; }
constexpr bool is_ascii_lower(char32_t c) { return c >= 'a' && c <= 'z'; }
constexpr bool is_ascii_letter(char32_t c) { return is_ascii_upper(c) || is_ascii_lower(c); }
constexpr bool is_ascii_alphanumeric(char32_t c) { return is_ascii_letter(c) || is_ascii_digit(c); }

// Whether `text` is one or more ASCII digits and nothing else.
constexpr bool is_ascii_digits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// `c` with A-Z lowered, or raised for `ascii_to_upper`; everything else as it is.
constexpr char ascii_to_lower(char c) {
  return is_ascii_upper(static_cast<unsigned char>(c)) ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char ascii_to_upper(char c) {
  return is_ascii_lower(static_cast<unsigned char>(c)) ? static_cast<char>(c - 'a' + 'A') : c;
}

// Only A-Z and a-z are changed; byte positions stay the same.
std::string ascii_lower(std::string_view text);
std::string ascii_upper(std::string_view text);
bool ascii_iequals(std::string_view a, std::string_view b);

bool contains(std::string_view text, std::string_view part);

// Whether `c` is an ASCII double or single quotation mark.
constexpr bool is_quote(char c) { return c == '"' || c == '\''; }

// Whether `text` equals one of the texts of `list`.
template <std::size_t N>
bool is_one_of(std::string_view text, const std::array<std::string_view, N>& list) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

}  // namespace pinwright
