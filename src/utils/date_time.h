// A small calendar date-time type with its own strftime-style formatter, so
// that the output is the same with every C library (MinGW's strftime, for
// one, writes %z differently).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pinwright {

// A wall-clock date and time in the proleptic Gregorian calendar, without a
// time zone.
struct DateTime {
  int year = 1970;
  int month = 1;  // 1 to 12
  int day = 1;    // 1 to the length of the month
  int hour = 0;
  int minute = 0;
  int second = 0;

  bool operator==(const DateTime&) const = default;
};

// Reads `text` written exactly as "%Y-%m-%d %H:%M:%S": a four-digit year,
// two-digit month, day, hour, minute and second, nothing before or after.
// Nothing for any other text and for a date or time that does not exist.
std::optional<DateTime> parse_date_time(std::string_view text);

// `time` as "%Y-%m-%d %H:%M:%S", for example 2024-03-05 07:08:09.
std::string format_date_time(const DateTime& time);

// `time` written with the strftime-style `pattern`. `utc_offset_seconds` is
// the offset of the wall clock from UTC (east positive); only %z, %:z and %s
// read it. Supported: %Y %C %y %G %g %m %b %h %B %d %e %j %a %A %u %w %U %W
// %V %H %k %I %l %p %P %M %S %s %z %:z %F %T %D %R %r %c %x %X %n %t %%,
// numeric ones with the padding flags "-" (none), "_" (spaces) and "0"
// (zeros); names are English, composite forms those of the C locale. Nothing
// when `pattern` holds any other conversion or ends in a lone "%".
std::optional<std::string> format_date_time(const DateTime& time, std::string_view pattern, int utc_offset_seconds);

// The offset from UTC, in seconds east, in force now on this machine,
// obtained from the current UTC offset source.
int current_utc_offset();

// A source of the current UTC offset in seconds east.
using UtcOffsetSource = int (*)();

// Makes `source` the source of current_utc_offset, so that tests can fix
// it; nullptr restores the system's clock and time zone. Returns the
// previous source (nullptr for the system).
UtcOffsetSource set_utc_offset_source(UtcOffsetSource source);

}  // namespace pinwright
