// Unicode character properties and case mapping on UTF-8 text, from tables
// generated out of the Unicode Character Database (utils/unicode_tables.cpp).
// Malformed UTF-8 is read as U+FFFD, one byte at a time (next_code_point), so
// every function here accepts any bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pinwright {

// The White_Space property (space, tab, line breaks, U+0085, U+00A0, U+3000
// and the other spaces of Unicode).
bool is_white_space(char32_t c);

// Whether `c` is a C0 or C1 control character (U+0000 to U+001F, U+007F to
// U+009F).
constexpr bool is_control(char32_t c) { return c <= 0x1F || (c >= 0x7F && c <= 0x9F); }

// The Alphabetic property (letters, CJK ideographs, many marks).
bool is_alphabetic(char32_t c);

// General category Nd, Nl or No: decimal digits, letter numbers such as
// roman numerals, and other numbers such as superscripts and fractions.
bool is_numeric(char32_t c);

// Appends the full case mapping of the single character `c` in UTF-8: one to
// three characters (ß upper-cases to SS). Without context, so Σ always
// lower-cases to σ here.
void append_upper(std::string& out, char32_t c);
void append_lower(std::string& out, char32_t c);

// The simple upper-case mapping of `c`: one character for one. A character
// whose upper case is several characters (ß) stays as it is.
char32_t simple_upper(char32_t c);

// Full case mapping of a text. `unicode_lower` applies the final-sigma rule:
// Σ at the end of a word becomes ς. Output is always valid UTF-8.
std::string unicode_upper(std::string_view text);
std::string unicode_lower(std::string_view text);

// `text` without leading and trailing White_Space characters.
std::string_view trim_white_space(std::string_view text);
std::string_view trim_white_space_end(std::string_view text);

// Decodes the character that ends at byte `pos` of `text` and moves `pos`
// back to its first byte; `pos` must be above 0. The counterpart of
// next_code_point: a byte that does not end a well-formed sequence is read
// as U+FFFD on its own.
char32_t previous_code_point(std::string_view text, std::size_t& pos);

// The characters of `text`, and back.
std::u32string to_code_points(std::string_view text);
std::string from_code_points(std::u32string_view code_points);

// The number of characters in `text`.
std::size_t code_point_count(std::string_view text);

}  // namespace pinwright
