/*
 * Classifies, case-maps, trims and converts UTF-8 text one code point at a time. The string
 * functions decode with next_code_point, or previous_code_point when walking backwards; both move
 * a byte position held by the caller. Properties and case mappings come from binary searches in
 * sorted tables, while ASCII mostly takes a shortcut past them. Lower-casing a whole string also
 * looks at the neighbours of a capital sigma, which the single-character functions cannot see.
 */
#include "utils/unicode.h"

#include <algorithm>

#include "utils/text.h"
#include "utils/unicode_tables.h"

namespace pinwright {

namespace {

namespace tables = unicode_tables;

constexpr char32_t kCapitalSigma = U'\u03A3';
constexpr char32_t kSmallSigma = U'\u03C3';
constexpr char32_t kFinalSigma = U'\u03C2';

bool in_ranges(std::span<const tables::Range> ranges, char32_t c) {
  const auto after = std::upper_bound(ranges.begin(), ranges.end(), c,
                                      [](char32_t value, const tables::Range& range) { return value < range.first; });
  // The search finds the first range that starts above `c`, so only the range before it can hold
  // `c`. When the search stops at the beginning, `c` lies below every range and there is no
  // previous one to read.
  return after != ranges.begin() && c <= std::prev(after)->last;
}

// Appends the mapping of `c` by `runs` and `multi`, or `c` itself.
void append_mapped(std::string& out, char32_t c, std::span<const tables::CaseRun> runs,
                   std::span<const tables::MultiCase> multi) {
  const auto special = std::lower_bound(
      multi.begin(), multi.end(), c, [](const tables::MultiCase& m, char32_t value) { return m.code_point < value; });
  if (special != multi.end() && special->code_point == c) {
    for (char32_t mapped : special->mapping) {
      if (mapped != 0) append_utf8(out, mapped);
    }
    return;
  }
  const auto after = std::upper_bound(runs.begin(), runs.end(), c,
                                      [](char32_t value, const tables::CaseRun& run) { return value < run.first; });
  if (after != runs.begin()) {
    const tables::CaseRun& run = *std::prev(after);
    // A run with stride 2 covers alternate code points: from a `first` of 0x100, 0x102 is mapped
    // (2 % 2 is 0) but 0x103 is not (3 % 2 is 1) and falls through unchanged.
    if (c <= run.last && (c - run.first) % run.stride == 0) {
      // The sum is done in signed arithmetic because `delta` can be negative.
      append_utf8(out, static_cast<char32_t>(static_cast<std::int32_t>(c) + run.delta));
      return;
    }
  }
  append_utf8(out, c);
}

bool is_cased(char32_t c) { return in_ranges(tables::kCased, c); }
bool is_case_ignorable(char32_t c) { return in_ranges(tables::kCaseIgnorable, c); }

// The Final_Sigma condition for the Σ that occupies bytes [start, end) of
// `text`: a cased letter precedes it (across case-ignorable characters), and
// none follows it the same way.
bool is_final_sigma(std::string_view text, std::size_t start, std::size_t end) {
  bool cased_before = false;
  for (std::size_t pos = start; pos > 0;) {
    const char32_t c = previous_code_point(text, pos);
    if (!is_case_ignorable(c)) {
      // The first character that is not ignorable decides. If the loop reaches the start of the
      // text without one, `cased_before` stays false and the sigma is not final.
      cased_before = is_cased(c);
      break;
    }
  }
  if (!cased_before) return false;
  for (std::size_t pos = end; pos < text.size();) {
    const char32_t c = next_code_point(text, pos);
    if (!is_case_ignorable(c)) return !is_cased(c);
  }
  return true;
}

}  // namespace

bool is_white_space(char32_t c) {
  if (c < 0x80) return c == ' ' || (c >= '\t' && c <= '\r');
  return in_ranges(tables::kWhiteSpace, c);
}

bool is_alphabetic(char32_t c) {
  if (c < 0x80) return is_ascii_letter(c);
  return in_ranges(tables::kAlphabetic, c);
}

bool is_numeric(char32_t c) {
  if (c < 0x80) return is_ascii_digit(c);
  return in_ranges(tables::kNumeric, c);
}

void append_upper(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += ascii_to_upper(static_cast<char>(c));
  } else {
    append_mapped(out, c, tables::kUpper, tables::kUpperMulti);
  }
}

char32_t simple_upper(char32_t c) {
  if (c < 0x80) return static_cast<char32_t>(ascii_to_upper(static_cast<char>(c)));
  const auto after = std::upper_bound(tables::kUpper.begin(), tables::kUpper.end(), c,
                                      [](char32_t value, const tables::CaseRun& run) { return value < run.first; });
  if (after == tables::kUpper.begin()) return c;
  const tables::CaseRun& run = *std::prev(after);
  // `c` may lie past the end of the run or on a code point its stride skips; either way it has no
  // mapping here.
  if (c > run.last || (c - run.first) % run.stride != 0) return c;
  return static_cast<char32_t>(static_cast<std::int32_t>(c) + run.delta);
}

void append_lower(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += ascii_to_lower(static_cast<char>(c));
  } else {
    append_mapped(out, c, tables::kLower, tables::kLowerMulti);
  }
}

std::string unicode_upper(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    append_upper(out, next_code_point(text, pos));
  }
  return out;
}

std::string unicode_lower(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const unsigned char byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) {
      out += ascii_to_lower(static_cast<char>(byte));
      ++pos;
      continue;
    }
    // The final-sigma test needs the byte where the character begins, and decoding moves `pos`
    // past it.
    const std::size_t start = pos;
    const char32_t c = next_code_point(text, pos);
    if (c == kCapitalSigma) {
      append_utf8(out, is_final_sigma(text, start, pos) ? kFinalSigma : kSmallSigma);
    } else {
      append_lower(out, c);
    }
  }
  return out;
}

char32_t previous_code_point(std::string_view text, std::size_t& pos) {
  // Steps back over continuation bytes (10xxxxxx), at most to `pos` - 4, the longest UTF-8
  // sequence. With `pos` at 0 the subtraction would wrap around.
  std::size_t start = pos - 1;
  while (start > 0 && pos - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
  std::size_t end = start;
  const char32_t c = next_code_point(text, end);
  // The guess holds only if decoding forwards ends exactly at `pos`. For the bytes 41 80 with
  // `pos` 2, `start` goes back to 0, but decoding 41 ends at 1, so the 80 alone is read as U+FFFD
  // and `pos` becomes 1.
  if (end == pos) {
    pos = start;
    return c;
  }
  --pos;
  return kReplacementCharacter;
}

std::string_view trim_white_space_end(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0) {
    // Decoding works on a copy, so `end` moves only once the character proves to be white space.
    std::size_t pos = end;
    if (!is_white_space(previous_code_point(text, pos))) break;
    end = pos;
  }
  return text.substr(0, end);
}

std::string_view trim_white_space(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t pos = start;
    if (!is_white_space(next_code_point(text, pos))) break;
    start = pos;
  }
  // For text that is all white space, `start` equals the size and the result is an empty view. The
  // view points into the caller's text, which must outlive it.
  return trim_white_space_end(text.substr(start));
}

std::u32string to_code_points(std::string_view text) {
  std::u32string out;
  // Enough for any input, since each code point takes at least one byte.
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) out += next_code_point(text, pos);
  return out;
}

std::string from_code_points(std::u32string_view code_points) {
  std::string out;
  out.reserve(code_points.size());
  for (char32_t c : code_points) append_utf8(out, c);
  return out;
}

std::size_t code_point_count(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size(); ++count) next_code_point(text, pos);
  return count;
}

}  // namespace pinwright
