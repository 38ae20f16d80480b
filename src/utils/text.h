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

// Whether `text` is well-formed UTF-8 (no overlong forms, no surrogates).
bool is_valid_utf8(std::string_view text);

// Appends the UTF-8 form of `c` to `out`.
void append_utf8(std::string& out, char32_t c);

// Decodes the character that starts at byte `pos` of valid UTF-8 `text` and
// advances `pos` past it. Malformed bytes decode as U+FFFD, one byte each.
char32_t next_code_point(std::string_view text, std::size_t& pos);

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
