/*
 * Checks the conversions between UTF-8 and UTF-16, the UTF-8 validator and the case helpers that
 * change ASCII letters alone. Conversion to UTF-8 has a lossy form, which puts U+FFFD in place of
 * an unpaired surrogate, and a strict form, which yields no value for one.
 */
#include "utils/text.h"

#include <gtest/gtest.h>

namespace pinwright {
namespace {

TEST(Utf, RoundTrip) {
  const std::string text = "D:\\绿色软件\\app 😀.exe";
  EXPECT_EQ(utf16_to_utf8_lossy(utf8_to_utf16(text)), text);
  EXPECT_EQ(*utf16_to_utf8_strict(utf8_to_utf16(text)), text);
  // U+1F600 lies above U+FFFF, so its four UTF-8 bytes become a surrogate pair.
  EXPECT_EQ(utf8_to_utf16("😀").size(), 2u);
}

TEST(Utf, UnpairedSurrogates) {
  const std::u16string lone_high = {u'a', 0xD800, u'b'};
  const std::u16string lone_low = {0xDC00};
  const std::u16string high_at_end = {u'a', 0xD83D};
  EXPECT_FALSE(utf16_to_utf8_strict(lone_high));
  EXPECT_FALSE(utf16_to_utf8_strict(lone_low));
  // The literal is split because a hex escape swallows each hex digit after it, and b is one.
  EXPECT_EQ(utf16_to_utf8_lossy(lone_high),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(utf16_to_utf8_lossy(high_at_end), "a\xEF\xBF\xBD");
}

TEST(Utf, Utf8Validation) {
  EXPECT_TRUE(is_valid_utf8("plain 中文"));
  EXPECT_FALSE(is_valid_utf8("\xC0\xAF"));          // overlong
  EXPECT_FALSE(is_valid_utf8("\xED\xA0\x80"));      // surrogate
  EXPECT_FALSE(is_valid_utf8("\xE4\xB8"));          // truncated
  EXPECT_FALSE(is_valid_utf8("\xF4\x90\x80\x80"));  // beyond U+10FFFF
  EXPECT_EQ(utf8_to_utf16("a\xFF"
                          "b"),
            std::u16string(u"a\uFFFDb"));
}

TEST(AsciiCase, OnlyAsciiLettersChange) {
  EXPECT_EQ(ascii_lower("ÄBC Ω"), "Äbc Ω");
  EXPECT_EQ(ascii_upper("äbc"), "äBC");
  EXPECT_TRUE(ascii_iequals("EXPLORER.EXE", "explorer.exe"));
  EXPECT_FALSE(ascii_iequals("Ä", "ä"));
}

}  // namespace
}  // namespace pinwright
