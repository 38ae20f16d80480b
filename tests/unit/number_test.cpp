#include "utils/number.h"

#include <gtest/gtest.h>

#include <cmath>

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
  EXPECT_FALSE(parse_float("abc"));
}

}  // namespace
}  // namespace pinwright
