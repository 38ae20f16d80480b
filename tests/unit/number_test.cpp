/*
 * Checks reading text as a float or double and writing a float as plain decimal digits. The
 * parsers return an optional that is empty for text that is no number, but a number out of range
 * still gives a value, infinity or zero. The last test feeds shortest_decimal_text back into
 * parse_float, so the two have to agree on each finite value listed.
 */
#include "utils/number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace pinwright {
namespace {

TEST(FloatLiteral, Syntax) {
  for (const char* yes : {"0", "1", "+5", "-0.2", ".5", "1.", "1.25", "1e3", "1E-3", "2.5e+10", "inf", "-Infinity",
                          "NaN", "+nan", "00.100"}) {
    EXPECT_TRUE(is_float_literal(yes)) << yes;
  }
  for (const char* no : {"", ".", "+", "-", "e3", "1e", "1e+", " 1", "1 ", "0x10", "1,000", "abc", "infinit", "nan(1)",
                         "1.2.3", "--1", "1_000", "١"}) {
    EXPECT_FALSE(is_float_literal(no)) << no;
  }
}

TEST(FloatLiteral, Values) {
  EXPECT_EQ(*parse_float("0.3"), 0.3f);
  EXPECT_EQ(*parse_float("2"), 2.0f);
  EXPECT_EQ(*parse_float("-0.2"), -0.2f);
  EXPECT_EQ(*parse_double("1e3"), 1000.0);
  EXPECT_EQ(*parse_double(".5"), 0.5);
  EXPECT_TRUE(std::isinf(*parse_float("1e40")));
  EXPECT_EQ(*parse_float("1e-60"), 0.0f);
  EXPECT_TRUE(std::isinf(*parse_double("-inf")) && *parse_double("-inf") < 0);
  EXPECT_TRUE(std::isnan(*parse_double("nan")));
  // Out of range by its digits alone, or against its exponent's sign.
  const std::string zeros(400, '0');
  // The single 1 is the 401st decimal, so the value is 1e-401, below the smallest double of about
  // 4.9e-324.
  EXPECT_EQ(*parse_double("0." + zeros + "1"), 0.0);
  // This is 1e400 times 1e-10, so 1e390, still above the largest double of about 1.8e308 despite
  // the negative exponent.
  EXPECT_TRUE(std::isinf(*parse_double("1" + zeros + "e-10")));
  // Here 1e-801 times 1e300 leaves 1e-501, which is still zero.
  EXPECT_EQ(*parse_double("0." + zeros + zeros + "1e+300"), 0.0);
  EXPECT_TRUE(std::isinf(*parse_float("-1" + zeros + ".5")) && *parse_float("-1" + zeros) < 0);
  // The exponent itself does not fit a 64-bit integer, so it must not wrap round to a small one.
  EXPECT_EQ(*parse_float("1e-99999999999999999999"), 0.0f);
  EXPECT_TRUE(std::isinf(*parse_float("0.1e99999999999999999999")));
  EXPECT_FALSE(parse_float("abc"));
}

TEST(ShortestDecimalText, ReadsBackAsTheSameFloatWithoutAnExponent) {
  const std::pair<float, const char*> cases[] = {
      {0.3f, "0.3"}, {1.0f, "1"}, {-0.25f, "-0.25"}, {1e-7f, "0.0000001"}, {1e10f, "10000000000"}, {0.0f, "0"}};
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(shortest_decimal_text(value), text);
    EXPECT_EQ(*parse_float(shortest_decimal_text(value)), value) << text;
  }
  EXPECT_EQ(shortest_decimal_text(std::numeric_limits<float>::quiet_NaN()), "NaN");
  EXPECT_EQ(shortest_decimal_text(-std::numeric_limits<float>::infinity()), "-inf");
}

}  // namespace
}  // namespace pinwright
