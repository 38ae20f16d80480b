/*
 * Parses and formats calendar date-times by integer arithmetic on day numbers counted from
 * 1970-01-01. Formatting first derives a Calendar from the date, then format_into walks the
 * pattern and hands each conversion to convert, which calls format_into again for composite forms.
 * An unknown conversion returns false through all levels, and the partial text is then discarded.
 * The one piece of shared state is the atomic pointer to the UTC offset source; the formatter
 * doesn't read it and takes its offset as an argument.
 */
#include "utils/date_time.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <ctime>

namespace pinwright {

namespace {

constexpr std::array<std::string_view, 12> kMonthNames = {"January",   "February", "March",    "April",
                                                          "May",       "June",     "July",     "August",
                                                          "September", "October",  "November", "December"};
constexpr std::array<std::string_view, 7> kWeekdayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                           "Thursday", "Friday", "Saturday"};

std::atomic<UtcOffsetSource> utc_offset_source{nullptr};

// Rounds towards negative infinity, where plain division rounds towards zero: floor_div(-1, 400)
// is -1, not 0. Dates before 1970 and negative years depend on this.
std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
// The result lies in 0 to b - 1 for positive b, also for negative a: floor_mod(-1, 7) is 6. This
// makes it fit to index the weekday names.
int floor_mod(std::int64_t a, int b) { return static_cast<int>(a - floor_div(a, b) * b); }

bool is_leap_year(std::int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int days_in_month(std::int64_t year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be 1 to 12, as it indexes the table unchecked.
  return month == 2 && is_leap_year(year) ? 29 : kDays[month - 1];
}

// Days from 1970-01-01 to the given date (Howard Hinnant's algorithm).
std::int64_t days_from_civil(std::int64_t year, int month, int day) {
  // January and February count as the end of the previous year, which puts the leap day last in
  // the shifted year.
  year -= month <= 2;
  const std::int64_t era = floor_div(year, 400);
  const std::int64_t year_of_era = year - era * 400;
  // Months count from March = 0, and (153 * m + 2) / 5 is the number of days before month m: 0 for
  // March, 31 for April, 61 for May.
  const std::int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  // An era of 400 years has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01.
  // For 2024-03-05: 5 * 146097 + 8770 - 719468 = 19787.
  return era * 146097 + day_of_era - 719468;
}

std::int64_t seconds_of(const std::tm& tm) {
  return days_from_civil(tm.tm_year + 1900LL, tm.tm_mon + 1, tm.tm_mday) * 86400 + tm.tm_hour * 3600LL +
         tm.tm_min * 60LL + tm.tm_sec;
}

int system_utc_offset() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  std::tm utc{};
#ifdef _WIN32
  if (localtime_s(&local, &now) != 0 || gmtime_s(&utc, &now) != 0) return 0;
#else
  if (localtime_r(&now, &local) == nullptr || gmtime_r(&now, &utc) == nullptr) return 0;
#endif
  // Both readings of the same instant are counted as if they were UTC, so their difference is the
  // offset, daylight saving included. Because whole dates are counted, it also holds when the
  // local day differs from the UTC day.
  return static_cast<int>(seconds_of(local) - seconds_of(utc));
}

// The facts about one date that the conversions need.
struct Calendar {
  // A reference, so a Calendar must not outlive the DateTime it was made from.
  const DateTime& time;
  std::int64_t days;  // since 1970-01-01
  int weekday;        // 0 = Sunday
  int day_of_year;    // 0 = 1 January
  std::int64_t iso_year;
  int iso_week;
};

// ISO 8601 weeks: week 1 holds the year's first Thursday.
int iso_weeks_in_year(std::int64_t year) {
  const int january_first = floor_mod(days_from_civil(year, 1, 1) + 4, 7);
  // A year has 53 weeks when it starts on a Thursday, or on a Wednesday in a leap year; 2020 is
  // such a leap year.
  return january_first == 4 || (january_first == 3 && is_leap_year(year)) ? 53 : 52;
}

Calendar make_calendar(const DateTime& time) {
  const std::int64_t days = days_from_civil(time.year, time.month, time.day);
  // Day 0, 1970-01-01, was a Thursday, hence the 4.
  const int weekday = floor_mod(days + 4, 7);
  const int day_of_year = static_cast<int>(days - days_from_civil(time.year, 1, 1));
  const int iso_weekday = weekday == 0 ? 7 : weekday;
  std::int64_t iso_year = time.year;
  // Gives 0 for days that belong to the last week of the previous year. Friday 2021-01-01 gives (1
  // - 5 + 10) / 7 = 0 and becomes week 53 of 2020. At the other end, Monday 2024-12-30 gives 53,
  // but 2024 has 52 weeks, so it becomes week 1 of 2025.
  int iso_week = (day_of_year + 1 - iso_weekday + 10) / 7;
  if (iso_week < 1) {
    --iso_year;
    iso_week = iso_weeks_in_year(iso_year);
  } else if (iso_week > iso_weeks_in_year(iso_year)) {
    ++iso_year;
    iso_week = 1;
  }
  return {time, days, weekday, day_of_year, iso_year, iso_week};
}

void append_number(std::string& out, std::int64_t value, int width, char pad) {
  const bool negative = value < 0;
  // Adding 1 before negating keeps the smallest 64-bit value from overflowing.
  std::string digits = std::to_string(negative ? -(value + 1) + 1ULL : static_cast<std::uint64_t>(value));
  if (negative) out += '-';
  // The width counts digits only, without the sign: -5 at width 4 with zeros is -0005.
  if (pad != 0 && digits.size() < static_cast<std::size_t>(width)) out.append(width - digits.size(), pad);
  out += digits;
}

void append_offset(std::string& out, int offset_seconds, bool colon) {
  out += offset_seconds < 0 ? '-' : '+';
  // Widened before std::abs, as the smallest int has no positive counterpart. Odd seconds are
  // dropped: 19800 gives 330 minutes, written +0530 or +05:30.
  const std::int64_t minutes = std::abs(static_cast<std::int64_t>(offset_seconds)) / 60;
  append_number(out, minutes / 60, 2, '0');
  if (colon) out += ':';
  append_number(out, minutes % 60, 2, '0');
}

bool format_into(std::string& out, const Calendar& calendar, std::string_view pattern, int offset);

// Appends one conversion; false for an unknown one. `flag` is 0 or one of
// "-", "_" and "0".
bool convert(std::string& out, const Calendar& calendar, char conversion, char flag, int offset) {
  const DateTime& t = calendar.time;
  const auto number = [&](std::int64_t value, int width, char default_pad) {
    // A flag in the pattern overrides the conversion's own padding; '\0' tells append_number not
    // to pad.
    const char pad = flag == '-' ? '\0' : flag == '_' ? ' ' : flag == '0' ? '0' : default_pad;
    append_number(out, value, width, pad);
    return true;
  };
  const auto hour12 = [&] { return t.hour % 12 == 0 ? 12 : t.hour % 12; };
  // Month names are looked up by t.month - 1, so a month out of range must stop here. Weekdays
  // need no such check, since floor_mod keeps them in 0 to 6.
  if ((conversion == 'b' || conversion == 'h' || conversion == 'B') && (t.month < 1 || t.month > 12)) return false;
  switch (conversion) {
    case 'Y':
      return number(t.year, 4, '0');
    case 'C':
      return number(floor_div(t.year, 100), 2, '0');
    case 'y':
      return number(floor_mod(t.year, 100), 2, '0');
    case 'G':
      return number(calendar.iso_year, 4, '0');
    case 'g':
      return number(floor_mod(calendar.iso_year, 100), 2, '0');
    case 'm':
      return number(t.month, 2, '0');
    case 'd':
      return number(t.day, 2, '0');
    case 'e':
      return number(t.day, 2, ' ');
    case 'j':
      return number(calendar.day_of_year + 1, 3, '0');
    case 'u':
      return number(calendar.weekday == 0 ? 7 : calendar.weekday, 1, '0');
    case 'w':
      return number(calendar.weekday, 1, '0');
    case 'U':
      // Counts the Sundays up to this day; days before the first are week 0. Saturday 2024-01-06
      // gives (5 + 7 - 6) / 7 = 0, the next day (6 + 7 - 0) / 7 = 1.
      return number((calendar.day_of_year + 7 - calendar.weekday) / 7, 2, '0');
    case 'W':
      // The same count for Mondays, with the weekday shifted so that Monday is 0 and Sunday 6.
      return number((calendar.day_of_year + 7 - (calendar.weekday + 6) % 7) / 7, 2, '0');
    case 'V':
      return number(calendar.iso_week, 2, '0');
    case 'H':
      return number(t.hour, 2, '0');
    case 'k':
      return number(t.hour, 2, ' ');
    case 'I':
      return number(hour12(), 2, '0');
    case 'l':
      return number(hour12(), 2, ' ');
    case 'M':
      return number(t.minute, 2, '0');
    case 'S':
      return number(t.second, 2, '0');
    case 's':
      // Subtracting the offset turns wall-clock time into UTC: 1970-01-01 08:00:00 at offset 28800
      // is 0.
      return number(calendar.days * 86400 + t.hour * 3600LL + t.minute * 60LL + t.second - offset, 1, 0);
    case 'b':
    case 'h':
      out += kMonthNames[t.month - 1].substr(0, 3);
      return true;
    case 'B':
      out += kMonthNames[t.month - 1];
      return true;
    case 'a':
      out += kWeekdayNames[calendar.weekday].substr(0, 3);
      return true;
    case 'A':
      out += kWeekdayNames[calendar.weekday];
      return true;
    case 'p':
      out += t.hour < 12 ? "AM" : "PM";
      return true;
    case 'P':
      out += t.hour < 12 ? "am" : "pm";
      return true;
    case 'z':
      append_offset(out, offset, false);
      return true;
    case 'n':
      out += '\n';
      return true;
    case 't':
      out += '\t';
      return true;
    case '%':
      out += '%';
      return true;
    case 'F':
      // Composite patterns contain only simple conversions, so the recursion goes one level deep.
      // A padding flag on the composite itself has no effect on its parts.
      return format_into(out, calendar, "%Y-%m-%d", offset);
    case 'T':
    case 'X':
      return format_into(out, calendar, "%H:%M:%S", offset);
    case 'D':
    case 'x':
      return format_into(out, calendar, "%m/%d/%y", offset);
    case 'R':
      return format_into(out, calendar, "%H:%M", offset);
    case 'r':
      return format_into(out, calendar, "%I:%M:%S %p", offset);
    case 'c':
      return format_into(out, calendar, "%a %b %e %H:%M:%S %Y", offset);
    default:
      return false;
  }
}

bool format_into(std::string& out, const Calendar& calendar, std::string_view pattern, int offset) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') {
      out += pattern[i];
      continue;
    }
    if (++i == pattern.size()) return false;
    // Recognised before the flags are read, so "%-:z" is an unknown conversion. The extra step
    // skips the colon, and the loop's own step skips the "z".
    if (pattern.substr(i).starts_with(":z")) {
      append_offset(out, offset, true);
      ++i;
      continue;
    }
    char flag = 0;
    if (pattern[i] == '-' || pattern[i] == '_' || pattern[i] == '0') {
      flag = pattern[i];
      if (++i == pattern.size()) return false;
    }
    if (!convert(out, calendar, pattern[i], flag, offset)) return false;
  }
  return true;
}

bool read_digits(std::string_view text, std::size_t pos, std::size_t count, int& value) {
  value = 0;
  for (std::size_t i = pos; i < pos + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

}  // namespace

std::optional<DateTime> parse_date_time(std::string_view text) {
  // Position of each field and the separator that follows it.
  constexpr std::string_view kShape = "0000-00-00 00:00:00";
  if (text.size() != kShape.size()) return std::nullopt;
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    if (kShape[i] != '0' && text[i] != kShape[i]) return std::nullopt;
  }
  DateTime time;
  if (!read_digits(text, 0, 4, time.year) || !read_digits(text, 5, 2, time.month) ||
      !read_digits(text, 8, 2, time.day) || !read_digits(text, 11, 2, time.hour) ||
      !read_digits(text, 14, 2, time.minute) || !read_digits(text, 17, 2, time.second)) {
    return std::nullopt;
  }
  // The month is checked first because days_in_month needs a valid one.
  if (time.month < 1 || time.month > 12 || time.day < 1 || time.day > days_in_month(time.year, time.month) ||
      time.hour > 23 || time.minute > 59 || time.second > 59) {
    return std::nullopt;
  }
  return time;
}

// Dereferencing is sound because this fixed pattern holds only numeric conversions, which can't
// fail whatever the fields contain.
std::string format_date_time(const DateTime& time) { return *format_date_time(time, "%Y-%m-%d %H:%M:%S", 0); }

std::optional<std::string> format_date_time(const DateTime& time, std::string_view pattern, int utc_offset_seconds) {
  std::string out;
  if (!format_into(out, make_calendar(time), pattern, utc_offset_seconds)) return std::nullopt;
  return out;
}

int current_utc_offset() {
  // Loaded once, so the null test and the call see the same pointer even if another thread swaps
  // the source.
  const UtcOffsetSource source = utc_offset_source.load();
  return source != nullptr ? source() : system_utc_offset();
}

UtcOffsetSource set_utc_offset_source(UtcOffsetSource source) { return utc_offset_source.exchange(source); }

}  // namespace pinwright
