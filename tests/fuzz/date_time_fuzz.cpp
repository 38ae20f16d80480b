// Fuzz target for date parsing and formatting. The input's first line is a
// date in the fixed form (2024-03-05 07:08:09), or else bytes from which a
// date of any year is made, as the file times of an executable can be; the
// second line is the UTC offset in seconds; the rest is a strftime-style
// pattern, written as the `date:` filter would get it.
//
// What must hold: the fixed form reads back exactly what it writes, both
// ways; a pattern in UTF-8 gives UTF-8; and the conversions that name one
// day (%s, %G-%V-%u, %Y-%j) lead back to that same day by arithmetic of
// their own here.
//
// With clang and -fsanitize=fuzzer this is a libFuzzer target; otherwise
// replay_main.cpp runs it once on each file named on its command line.
#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "utils/date_time.h"
#include "utils/text.h"

namespace {

using pinwright::DateTime;
using pinwright::fuzz::check;

std::string_view take_line(std::string_view& input) {
  const std::size_t newline = input.find('\n');
  const std::string_view line = input.substr(0, newline);
  input.remove_prefix(newline == std::string_view::npos ? input.size() : newline + 1);
  return line;
}

std::optional<std::int64_t> to_integer(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool is_leap_year(std::int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int days_in_month(std::int64_t year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && is_leap_year(year) ? 29 : kDays[month - 1];
}

// A valid date of any year, from the first bytes of `bytes`.
DateTime date_from_bytes(std::string_view bytes) {
  unsigned char b[9] = {};
  std::memcpy(b, bytes.data(), std::min(bytes.size(), sizeof b));
  DateTime time;
  time.year =
      static_cast<std::int32_t>(static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
                                static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24);
  time.month = b[4] % 12 + 1;
  time.day = b[5] % days_in_month(time.year, time.month) + 1;
  time.hour = b[6] % 24;
  time.minute = b[7] % 60;
  time.second = b[8] % 60;
  return time;
}

// The inverse of the days count since 1970-01-01, independent of the
// formatter's own arithmetic: walk years, then months.
DateTime date_of_day(std::int64_t days) {
  // 146097 days are exactly 400 years, which takes big counts in one step.
  std::int64_t year = 1970 + (days / 146097) * 400;
  days %= 146097;
  if (days < 0) {
    days += 146097;
    year -= 400;
  }
  for (int length = is_leap_year(year) ? 366 : 365; days >= length; length = is_leap_year(year) ? 366 : 365) {
    days -= length;
    ++year;
  }
  int month = 1;
  while (days >= days_in_month(year, month)) days -= days_in_month(year, month++);
  DateTime time;
  time.year = static_cast<int>(year);
  time.month = month;
  time.day = static_cast<int>(days) + 1;
  return time;
}

// Days from 1970-01-01 to the given date, by the same walk in reverse.
std::int64_t day_number(std::int64_t year, int month, int day) {
  std::int64_t days = ((year - 1970) / 400) * 146097;
  for (std::int64_t y = 1970 + ((year - 1970) / 400) * 400; y < year; ++y) days += is_leap_year(y) ? 366 : 365;
  for (std::int64_t y = 1970 + ((year - 1970) / 400) * 400; y > year; --y) days -= is_leap_year(y - 1) ? 366 : 365;
  for (int m = 1; m < month; ++m) days += days_in_month(year, m);
  return days + day - 1;
}

std::int64_t field(std::string_view text, std::size_t index) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < index; ++i) start = text.find(' ', start) + 1;
  const std::optional<std::int64_t> value = to_integer(text.substr(start, text.find(' ', start) - start));
  check(value.has_value(), "a numeric conversion is not a number");
  return *value;
}

void check_one_day(const DateTime& time, int offset) {
  using namespace pinwright;
  const std::optional<std::string> numbers = format_date_time(time, "%s %G %V %u %Y %j %H %M %S", offset);
  check(numbers.has_value(), "the numeric conversions failed");
  const std::int64_t seconds = field(*numbers, 0) + offset;
  const std::int64_t day_seconds = ((seconds % 86400) + 86400) % 86400;
  DateTime from_seconds = date_of_day((seconds - day_seconds) / 86400);
  from_seconds.hour = static_cast<int>(day_seconds / 3600);
  from_seconds.minute = static_cast<int>(day_seconds / 60 % 60);
  from_seconds.second = static_cast<int>(day_seconds % 60);
  check(from_seconds == time, "%s names another time");

  const std::int64_t day = day_number(time.year, time.month, time.day);
  // ISO week 1 is the week (Monday first) that holds 4 January.
  const std::int64_t iso_year = field(*numbers, 1);
  const std::int64_t january_4 = day_number(iso_year, 1, 4);
  const std::int64_t weekday_of_january_4 = ((january_4 + 3) % 7 + 7) % 7;  // 1970-01-01 was a Thursday: 0 = Monday
  const std::int64_t iso_day = january_4 - weekday_of_january_4 + (field(*numbers, 2) - 1) * 7 + field(*numbers, 3) - 1;
  check(iso_day == day, "%G-%V-%u names another day");
  check(day_number(field(*numbers, 4), 1, 1) + field(*numbers, 5) - 1 == day, "%Y-%j names another day");
  check(field(*numbers, 6) == time.hour && field(*numbers, 7) == time.minute && field(*numbers, 8) == time.second,
        "%H:%M:%S names another time of day");
}

void run_one(std::string_view input) {
  using namespace pinwright;
  const std::string_view first = take_line(input);
  const std::optional<std::int64_t> offset_line = to_integer(take_line(input));
  const std::string_view pattern = input;

  const std::optional<DateTime> parsed = parse_date_time(first);
  if (parsed) check(format_date_time(*parsed) == first, "a parsed date writes back differently");
  const DateTime time = parsed ? *parsed : date_from_bytes(first);
  const std::string fixed = format_date_time(time);
  if (time.year >= 0 && time.year <= 9999)
    check(parse_date_time(fixed) == time, "a written date reads back differently");
  check(format_date_time(time, "%Y-%m-%d %H:%M:%S", 0) == fixed && format_date_time(time, "%F %T", 0) == fixed,
        "the fixed form differs from its pattern");

  // Offsets of real time zones, up to a day either way.
  const int offset =
      offset_line && *offset_line >= -86400 && *offset_line <= 86400 ? static_cast<int>(*offset_line) : 0;
  check_one_day(time, offset);

  const std::optional<std::string> formatted = format_date_time(time, pattern, offset);
  if (formatted && is_valid_utf8(pattern)) check(is_valid_utf8(*formatted), "a UTF-8 pattern gave other bytes");
  if (pattern.find('%') == std::string_view::npos) check(formatted == pattern, "a pattern without conversions changed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  run_one(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
