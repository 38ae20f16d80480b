/*
 * Checks character properties, case mapping, white space trimming and code point access on UTF-8
 * text. Case mapping and decoding turn malformed bytes into U+FFFD, whereas trimming hands them
 * back untouched. Walking a string backwards has to split it into the same code points as reading
 * it forwards, even where the bytes are broken.
 */
#include "utils/unicode.h"

#include <gtest/gtest.h>

namespace pinwright {
namespace {

// The three properties are independent, so one character can have two of them, as U+216B does.
// Numeric follows the number categories Nd, Nl and No: '½' and '²' count, but '一' is a letter by
// category although it means one.
TEST(UnicodeProperties, Table) {
  struct Row {
    char32_t c;
    bool white_space, alphabetic, numeric;
  };
  const Row rows[] = {
      {U' ', true, false, false},           {U'\t', true, false, false},      {U'\u0085', true, false, false},
      {U'\u00A0', true, false, false},      {U'\u2028', true, false, false},  {U'\u3000', true, false, false},
      {U'\u200B', false, false, false},  // zero width space is not White_Space
      {U'\uFEFF', false, false, false},     {U'\u001F', false, false, false}, {U'a', false, true, false},
      {U'Z', false, true, false},           {U'é', false, true, false},       {U'中', false, true, false},
      {U'位', false, true, false},          {U'\u0345', false, true, false},  // a combining mark that is Alphabetic
      {U'\u0301', false, false, false},     {U'_', false, false, false},      {U'5', false, false, true},
      {U'\u0663', false, false, true},  // Arabic-Indic three, Nd
      {U'\u216B', false, true, true},   // roman numeral twelve, Nl and Alphabetic
      {U'½', false, false, true},           {U'²', false, false, true},       {U'一', false, true, false},
      {U'\U0001D7CE', false, false, true},  // mathematical bold digit zero
      {U'\U00020000', false, true, false},  // CJK Extension B, inside a range of UnicodeData.txt
      {U'\U0010FFFF', false, false, false},
  };
  for (const Row& row : rows) {
    // The cast makes a failure print the code point as a hex number; C++20 deletes the output of
    // char32_t to a narrow stream.
    EXPECT_EQ(is_white_space(row.c), row.white_space) << std::hex << static_cast<unsigned>(row.c);
    EXPECT_EQ(is_alphabetic(row.c), row.alphabetic) << std::hex << static_cast<unsigned>(row.c);
    EXPECT_EQ(is_numeric(row.c), row.numeric) << std::hex << static_cast<unsigned>(row.c);
  }
}

TEST(UnicodeCase, Upper) {
  // Full case mapping can change the length of the text, so a result cannot be written over its
  // input: "ß" becomes two letters, and "ᾳ" becomes "ΑΙ". The titlecase letter "ǅ" also has to
  // change, to "Ǆ".
  const std::pair<std::string_view, std::string_view> rows[] = {
      {"Hello, World 1!", "HELLO, WORLD 1!"},
      {"straße", "STRASSE"},
      {"ﬁne ﬄ", "FINE FFL"},
      {"ŉ", "ʼN"},
      {"ΐ", "\u0399\u0308\u0301"},  // three characters
      {"ǆ ǅ", "Ǆ Ǆ"},
      {"ÿàþ µ", "ŸÀÞ Μ"},
      {"āăą ǎǐ", "ĀĂĄ ǍǏ"},  // alternating pairs
      {"привет ἀᾳ", "ПРИВЕТ ἈΑΙ"},
      {"\U00010428", "\U00010400"},  // Deseret, four bytes
      {"中文 ٣", "中文 ٣"},
      {"ı", "I"},
  };
  for (const auto& [in, out] : rows) EXPECT_EQ(unicode_upper(in), out) << in;
}

// Lowering does not undo uppering: "ẞ" gives "ß", but "ß" uppers to "SS", which lowers to "ss". In
// "ΣΣΣ" the first sigma has no letter before it and the second has one after it, so only the third
// takes the final form.
TEST(UnicodeCase, Lower) {
  const std::pair<std::string_view, std::string_view> rows[] = {
      {"Hello, WORLD 1!", "hello, world 1!"},
      {"İ", "i\u0307"},
      {"ÀÉÎ Ÿ Ǆ ǅ", "àéî ÿ ǆ ǆ"},
      {"ĀĂĄ", "āăą"},
      {"ПРИВЕТ", "привет"},
      {"\U00010400", "\U00010428"},
      {"SS ẞ", "ss ß"},
      {"K Å", "k å"},  // Kelvin and Angstrom signs
      // Final sigma: after a cased letter and not before one, across
      // case-ignorable characters such as the full stop and apostrophe.
      {"ΟΔΟΣ", "οδος"},
      {"ΟΔΟΣ ΟΔΟΣ.", "οδος οδος."},
      {"ΑΣ.Β", "ασ.β"},
      {"ΑΣ'", "ας'"},
      {"ΑΣ1", "ας1"},
      {"Σ", "σ"},
      {"Σ ΑΣ", "σ ας"},
      {" ΣΑ", " σα"},
      {"AΣ", "aς"},
      {"ΣΣΣ", "σσς"},
  };
  for (const auto& [in, out] : rows) EXPECT_EQ(unicode_lower(in), out) << in;
}

// These functions see one character without its neighbours, so Σ takes the ordinary form σ, never
// the final one. Each call adds to what `out` already holds.
TEST(UnicodeCase, SingleCharacters) {
  std::string out;
  append_lower(out, U'Σ');
  append_upper(out, U'ß');
  append_upper(out, U'中');
  append_lower(out, U'İ');
  EXPECT_EQ(out, "σSS中i\u0307");
}

TEST(UnicodeCase, MalformedBytesBecomeReplacementCharacters) {
  // A truncated sequence is replaced byte by byte: E4 B8 yields two replacement characters, not
  // one.
  EXPECT_EQ(unicode_lower("A\xFF"
                          "B\xE4\xB8"),
            "a\uFFFD"
            "b\uFFFD\uFFFD");
  EXPECT_EQ(unicode_upper("\xC3"), "\uFFFD");
  // CE A3 is a complete Σ, so only the stray continuation byte after it is replaced.
  EXPECT_EQ(unicode_lower("\xCE\xA3\x80"), "\u03C3\uFFFD");
}

TEST(UnicodeText, Trim) {
  const std::pair<std::string_view, std::string_view> rows[] = {
      {"", ""},
      {" \t\n", ""},
      {"\u3000 a b\u00A0\n", "a b"},
      {"\u0085x\u2029", "x"},
      {"\u200Bx\u200B", "\u200Bx\u200B"},
      {" \xFF ", "\xFF"},
      {"a\xE3\x80", "a\xE3\x80"},  // a truncated U+3000 is not White_Space
  };
  for (const auto& [in, out] : rows) EXPECT_EQ(trim_white_space(in), out) << in;
  EXPECT_EQ(trim_white_space_end("  a  "), "  a");
}

TEST(UnicodeText, CodePoints) {
  // Nine bytes (1 + 3 + 4 + 1) make four code points, the lone FF counting as one.
  const std::string text = "a中😀\xFF";
  EXPECT_EQ(code_point_count(text), 4u);
  EXPECT_EQ(to_code_points(text), std::u32string(U"a中😀\uFFFD"));
  EXPECT_EQ(from_code_points(U"a中😀"), "a中😀");

  std::u32string backwards;
  // The loop has no step of its own: previous_code_point moves `pos` back over the character it
  // returns. Inserting at the front restores the reading order.
  for (std::size_t pos = text.size(); pos > 0;) backwards.insert(0, 1, previous_code_point(text, pos));
  EXPECT_EQ(backwards, to_code_points(text));

  // Seen from the end, a run of continuation bytes could pass for the tail of a longer character.
  // With no lead byte to claim them they must be split just as the forward count splits them.
  const std::string broken = "\x80\x80\x80\x80\xE4\xB8";
  std::size_t count = 0;
  for (std::size_t pos = broken.size(); pos > 0; ++count) EXPECT_EQ(previous_code_point(broken, pos), U'\uFFFD');
  EXPECT_EQ(count, code_point_count(broken));
}

}  // namespace
}  // namespace pinwright
