/*
 * Feeds values through chains of template filters and compares the text that comes out. Each row
 * goes to apply_filters, which applies its filters from left to right, each one working on the
 * result of the one before. The tables also fix what happens on bad input: an unknown filter or an
 * unreadable number passes the value on unchanged. The date rows depend on the process-wide UTC
 * offset source, so their fixture replaces it for the length of a test and then puts it back.
 */
#include "template/filters.h"

#include <gtest/gtest.h>

#include "utils/date_time.h"

namespace pinwright {
namespace {

struct Row {
  std::string_view value;
  std::vector<std::string> filters;
  std::string_view result;
};

void expect_rows(std::initializer_list<Row> rows) {
  for (const Row& row : rows) {
    // Built only for the failure message, where it shows the value and its filters as they would
    // be written in a template.
    std::string chain;
    for (const std::string& filter : row.filters) chain += " | " + filter;
    EXPECT_EQ(apply_filters(std::string(row.value), row.filters), row.result) << row.value << chain;
  }
}

TEST(Filters, CaseAndLength) {
  // Case mapping can change the length: ß becomes SS. Lowering a whole text picks the final sigma
  // by its position, while title works on single characters and cannot. Length counts characters,
  // with one for a broken byte.
  expect_rows({
      {"tool", {"upper"}, "TOOL"},
      {"tool", {"UPPER"}, "TOOL"},
      {"tool", {"Upper:ignored"}, "TOOL"},
      {"straße", {"upper"}, "STRASSE"},
      {"ΟΔΟΣ ΣΑ", {"lower"}, "οδος σα"},
      {"\u3000 a b \n", {"trim"}, "a b"},
      {"hello world", {"capitalize"}, "Hello world"},
      {"ßuper", {"capitalize"}, "SSuper"},
      {"", {"capitalize"}, ""},
      {"hELLO wORLD", {"title"}, "Hello World"},
      {"  two\u3000WORDS  ", {"title"}, "  Two\u3000Words  "},
      {"ΟΔΟΣ", {"title"}, "Οδοσ"},  // character by character: no final sigma
      {"说明书", {"length"}, "3"},
      {"", {"length"}, "0"},
      {"a\xFF", {"length"}, "2"},
  });
}

TEST(Filters, SliceAndTruncate) {
  // Slice takes a start and an exclusive end, and negative numbers count from the end: 1 and -1 on
  // abcdef keep positions 1 to 4, bcde. Positions outside the text are clamped, but a number too
  // big for 64 signed bits is refused: clamping 9223372036854775808 would give an empty text, as
  // slice:10 does. Truncate takes no minus sign at all, so -0 leaves the value whole where 0
  // empties it.
  expect_rows({
      {"abcdef", {"slice:0,3"}, "abc"},
      {"abcdef", {"slice:-2"}, "ef"},
      {"abcdef", {"slice:1 -1"}, "bcde"},
      {"abcdef", {"slice:4,2"}, ""},
      {"abcdef", {"slice:x,2"}, "abcdef"},
      {"abcdef", {"slice:1,x"}, "abcdef"},
      {"abcdef", {"slice:'1,3'"}, "bc"},
      {"abcdef", {"slice:\"'1,3'\""}, "bc"},  // two pairs of quotes
      {"abcdef", {"slice: , 2 "}, "ab"},
      {"abcdef", {"slice:2,"}, "cdef"},
      {"abcdef", {"slice:+1,+2"}, "b"},
      {"abcdef", {"slice:+-1"}, "abcdef"},
      {"abcdef", {"slice:1,--1"}, "abcdef"},
      {"abcdef", {"slice:-100,100"}, "abcdef"},
      {"abcdef", {"slice:10"}, ""},
      {"abcdef", {"slice:1,2,3"}, "b"},
      {"abcdef", {"slice:1  3"}, "bcdef"},  // the second piece between the two spaces is empty
      {"abcdef", {"slice:9223372036854775808"}, "abcdef"},
      {"abcdef", {"slice:-9223372036854775808"}, "abcdef"},
      {"abcdef", {"slice"}, "abcdef"},
      {"中文字符", {"slice:1,3"}, "文字"},
      // Bytes that are not UTF-8 are a U+FFFD each, in the count and in the
      // result, also where a cut ends inside a broken sequence.
      {"a\xFF\xE2\x82z", {"slice:1"}, "\uFFFD\uFFFD\uFFFDz"},
      {"a\xFF\xE2\x82z", {"slice:-2,-1"}, "\uFFFD"},
      {"\u20ACb\xC3", {"slice:0,2"}, "€b"},
      {"\u20ACb\xC3", {"slice:2"}, "\uFFFD"},
      {"abcdef", {"truncate:3"}, "abc"},
      {"abcdef", {"truncate:+3"}, "abc"},
      {"abcdef", {"truncate:0"}, ""},
      {"abcdef", {"truncate:99"}, "abcdef"},
      {"abcdef", {"truncate:18446744073709551615"}, "abcdef"},
      {"abcdef", {"truncate:18446744073709551616"}, "abcdef"},
      {"abcdef", {"truncate:-1"}, "abcdef"},
      {"abcdef", {"truncate:-0"}, "abcdef"},
      {"abcdef", {"truncate:+-3"}, "abcdef"},
      {"abcdef", {"truncate:+"}, "abcdef"},
      {"abcdef", {"truncate:"}, "abcdef"},
      {"abcdef", {"truncate"}, "abcdef"},
      {"abcdef", {"truncate:3x"}, "abcdef"},
      {"中文字符", {"truncate:2"}, "中文"},
  });
}

TEST(Filters, CutReplaceDefault) {
  // One pair of quotes around the whole argument is removed before it is split. So 'a','b' becomes
  // a','b and splits into a' and 'b; a further pair outside protects the inner quotes. An empty
  // search text matches before each character and at the end. A missing replacement changes
  // nothing, whereas an empty one after a comma deletes the matches.
  expect_rows({
      {"tool_x64_x64", {"cut:_x64"}, "tool"},
      {"aaa", {"cut:aa"}, "a"},
      {"tool", {"cut:"}, "tool"},
      {"tool", {"cut"}, "tool"},
      {"a_b_c", {"replace:_,-"}, "a-b-c"},
      {"a_b", {"replace:a"}, "a_b"},
      {"a_b", {"replace"}, "a_b"},
      {"aaa", {"replace:aa,b"}, "ba"},
      {"abc", {"replace:b,"}, "ac"},
      {"abc", {"replace:,-"}, "-a-b-c-"},
      {"中文", {"replace:,|"}, "|中|文|"},
      {"a'b", {"replace:'a','b'"}, "'bb"},  // unquoted first: from a' to 'b
      {"a", {"replace:\"'a','b'\""}, "b"},
      {"a", {"replace:'a', \"b\""}, "b"},
      {"a,b", {"replace:\",\", \";\""}, "\"a\",\"b\""},  // unquoted first: from the empty text to "
      {"x'y", {"replace:\"x\\\"\", 'z'"}, "x'y"},        // the escaped quote does not close: one token only
      {"a.b", {"replace: . , - , x"}, "a-b"},
      {"", {"default:Unknown"}, "Unknown"},
      {" \u3000", {"default:Unknown"}, "Unknown"},
      {"", {"default:'N/A'"}, "N/A"},
      {"", {"default: \"x\" "}, "x"},
      {"Tool", {"default:Unknown"}, "Tool"},
      {"", {"default"}, ""},
      {"", {"default:"}, ""},
  });
}

TEST(Filters, NamesAndArguments) {
  // The name ends at the first colon, so later colons belong to the argument. Order matters in the
  // last row: tool is cut to to, raised to TO, and only then does the capital O match.
  expect_rows({
      {"tool", {"nosuchfilter", "upper"}, "TOOL"},
      {"tool", {"", "upper"}, "TOOL"},
      {"tool", {}, "tool"},
      {"a:b", {"replace:':',-"}, "a-b"},
      {"ab", {"replace : a , x"}, "xb"},
      {"a{b", {"replace:{,x"}, "axb"},
      {"a\\b", {"replace:\\,/"}, "a/b"},
      {"a\\b", {"replace:\\\\,/"}, "a\\b"},  // backslashes are not unescaped
      {"tool", {"truncate:2", "upper", "replace:O,0"}, "T0"},
  });
}

TEST(Filters, ReplacementGrowthIsBounded) {
  // Each step doubles the value; a step that would pass the bound leaves it
  // unchanged instead of running out of memory and time.
  EXPECT_EQ(apply_filters("a", std::vector<std::string>(22, "replace:,a")).size(), (std::size_t{1} << 15) - 1);
  // Fourteen doublings make 16384 bytes; the fifteenth would make 32768 and is refused, as are the
  // seven after it. The check above turns n into 2n+1 and stops at 32767, also after fourteen
  // steps.
  EXPECT_EQ(apply_filters("a", std::vector<std::string>(22, "replace:a,aa")).size(), std::size_t{1} << 14);
  const std::string large(kMaxValueSize + 5, 'a');
  // Only growth is refused: a value already over the bound may still be replaced at equal length
  // or made shorter.
  EXPECT_EQ(apply_filters(large, {"replace:a,b"}), std::string(large.size(), 'b'));
  EXPECT_EQ(apply_filters(large, {"replace:a,bb"}), large);
  // The growth may come from the first bytes alone: the rest still counts.
  const std::string late = "b" + large;
  EXPECT_EQ(apply_filters(late, {"replace:b,bb"}), late);
  EXPECT_EQ(apply_filters(late, {"replace:b,"}), large);
}

class DateFilter : public ::testing::Test {
 protected:
  void SetUp() override {
    // The offset is in seconds. Fixing it at eight hours makes %z print +0800 whatever time zone
    // the machine is set to.
    previous_ = set_utc_offset_source([] { return 8 * 3600; });
  }
  // Without this the fixed offset would leak into later tests of the same process.
  void TearDown() override { set_utc_offset_source(previous_); }

 private:
  UtcOffsetSource previous_ = nullptr;
};

TEST_F(DateFilter, RewritesTimes) {
  // An empty format gives an empty text, but a missing one leaves the value alone. So do an
  // unknown code such as %Q and a value without a time of day.
  expect_rows({
      {"2024-03-05 07:08:09", {"date:%Y"}, "2024"},
      {"2024-03-05 07:08:09", {"date:%d %b %Y %z"}, "05 Mar 2024 +0800"},
      {"2024-03-05 07:08:09", {"date:'%Y-%m'"}, "2024-03"},
      {"2024-03-05 07:08:09", {"date:%H:%M"}, "07:08"},
      {"2024-03-05 07:08:09", {"date:"}, ""},
      {"2024-03-05 07:08:09", {"date"}, "2024-03-05 07:08:09"},
      {"2024-03-05 07:08:09", {"date:%Q"}, "2024-03-05 07:08:09"},
      {"tool", {"date:%Y"}, "tool"},
      {"2024-03-05", {"date:%Y"}, "2024-03-05"},
  });
}

}  // namespace
}  // namespace pinwright
