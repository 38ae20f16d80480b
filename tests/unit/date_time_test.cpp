/*
 * Checks strict parsing of date texts, formatting in a fixed form or by a percent pattern, and the
 * source of the UTC offset. Parsing and pattern formatting return an empty optional on failure.
 * Patterns get the offset as an argument, so their results do not depend on the machine; only the
 * last test touches the replaceable process-wide source.
 */
#include "utils/date_time.h"

#include <gtest/gtest.h>

namespace pinwright {
namespace {

// Seconds east of UTC, here 28800.
constexpr int kChina = 8 * 3600;

TEST(DateTime, ParsesOnlyTheExactForm) {
  EXPECT_EQ(parse_date_time("2024-03-05 07:08:09"), (DateTime{2024, 3, 5, 7, 8, 9}));
  EXPECT_EQ(parse_date_time("2024-02-29 23:59:59"), (DateTime{2024, 2, 29, 23, 59, 59}));
  EXPECT_EQ(parse_date_time("0000-01-01 00:00:00"), (DateTime{0, 1, 1, 0, 0, 0}));
  // Fields need their full width in ASCII digits, with nothing before or after, and the date must
  // exist: 2100 is no leap year, since it divides by 100 but not by 400.
  for (const char* text : {"", "2024-3-5 07:08:09", "2024-03-05T07:08:09", "2024-03-05 07:08:09 ",
                           " 2024-03-05 07:08:09", "2024-03-05 07:08", "2024/03/05 07:08:09", "2023-02-29 00:00:00",
                           "2100-02-29 00:00:00", "2024-04-31 00:00:00", "2024-00-10 00:00:00", "2024-13-01 00:00:00",
                           "2024-01-00 00:00:00", "2024-01-01 24:00:00", "2024-01-01 00:60:00", "2024-01-01 00:00:60",
                           "+024-01-01 00:00:00", "2024-01-01 0 :00:00", "２０２４-01-01 00:00:00"}) {
    EXPECT_EQ(parse_date_time(text), std::nullopt) << text;
  }
}

TEST(DateTime, FixedForm) {
  EXPECT_EQ(format_date_time(DateTime{2024, 3, 5, 7, 8, 9}), "2024-03-05 07:08:09");
  EXPECT_EQ(format_date_time(DateTime{999, 12, 31, 23, 0, 0}), "0999-12-31 23:00:00");
  // Four digits is a minimum width, so a longer year is written whole.
  EXPECT_EQ(format_date_time(DateTime{30827, 1, 1, 0, 0, 0}), "30827-01-01 00:00:00");
}

TEST(DateTime, Conversions) {
  struct Row {
    DateTime time;
    std::string_view pattern;
    std::string_view formatted;
  };
  const DateTime march{2024, 3, 5, 7, 8, 9};
  // The time is local, so %s subtracts the offset: 07:08:09 at +0800 is 23:08:09 UTC the day
  // before. The dates after march sit at year ends, where %G can differ from %Y: 1 January 2021 is
  // a Friday and still in ISO week 53 of 2020.
  const Row rows[] = {
      {march, "%Y/%m/%d %H:%M:%S", "2024/03/05 07:08:09"},
      {march, "%b %d, %Y (%h)", "Mar 05, 2024 (Mar)"},
      {march, "%a %A %B", "Tue Tuesday March"},
      {march, "%y %C %j %e %k %l", "24 20 065  5  7  7"},
      {march, "%-d.%-m. %_m %0e %-j", "5.3.  3 05 65"},
      {march, "%I %p %P", "07 AM am"},
      {march, "%F %T | %D %R | %r", "2024-03-05 07:08:09 | 03/05/24 07:08 | 07:08:09 AM"},
      {march, "%c | %x %X", "Tue Mar  5 07:08:09 2024 | 03/05/24 07:08:09"},
      {march, "%u %w %U %W %V %G %g", "2 2 09 10 10 2024 24"},
      {march, "%s", "1709593689"},
      {march, "%z %:z", "+0800 +08:00"},
      {march, "100%% %n%t", "100% \n\t"},
      {march, "plain 中文", "plain 中文"},
      {march, "", ""},
      {DateTime{2021, 1, 1, 13, 0, 0}, "%I %p %U %W %V %G %u", "01 PM 00 00 53 2020 5"},
      {DateTime{2024, 12, 30, 0, 0, 0}, "%I %p %j %U %W %V %G", "12 AM 365 52 53 01 2025"},
      {DateTime{2000, 12, 31, 23, 59, 59}, "%j %U %W %V %u %w %s", "366 53 52 52 7 0 978278399"},
      {DateTime{1601, 1, 1, 0, 0, 0}, "%a %V %s", "Mon 01 -11644502400"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(format_date_time(row.time, row.pattern, kChina), std::optional<std::string>(row.formatted))
        << row.pattern;
  }
  // The sign is written once and the digits come from the magnitude: -19800 seconds is 5 hours 30
  // minutes.
  EXPECT_EQ(format_date_time(march, "%z %:z", -(5 * 3600 + 30 * 60)), "-0530 -05:30");
  EXPECT_EQ(format_date_time(march, "%z", 0), "+0000");
}

// One bad conversion fails the whole pattern; in "%Y %" the valid year is not returned either.
TEST(DateTime, UnknownConversionsFail) {
  const DateTime time{2024, 3, 5, 7, 8, 9};
  for (const char* pattern : {"%Q", "%Y %", "%-", "%Ey", "%Z", "%:y", "%^b", "%5d"}) {
    EXPECT_EQ(format_date_time(time, pattern, 0), std::nullopt) << pattern;
  }
}

TEST(DateTime, UtcOffsetSourceCanBeReplaced) {
  const UtcOffsetSource system = set_utc_offset_source([] { return -3600; });
  EXPECT_EQ(system, nullptr);
  EXPECT_EQ(current_utc_offset(), -3600);
  // Setting a source returns the one it replaces, here the lambda; null brings back the system's
  // offset.
  EXPECT_NE(set_utc_offset_source(nullptr), nullptr);
  const int offset = current_utc_offset();  // from the machine's time zone
  EXPECT_TRUE(offset >= -14 * 3600 && offset <= 14 * 3600) << offset;
}

}  // namespace
}  // namespace pinwright
