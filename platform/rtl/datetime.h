#pragma once

// Dates and times as days since 1899-12-30.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/formatting.h"

namespace vx {

// A date and time: the whole part counts days since 1899-12-30 (negative
// before it), the fraction is the time of day. For negative values the
// fraction still counts forward from midnight: -1.25 is 1899-12-29 06:00.
// 0 is often used to mean "no date".
using TDateTime = double;

constexpr double HoursPerDay = 24;
constexpr double MinsPerDay = 24 * 60;
constexpr double SecsPerDay = 24 * 60 * 60;
constexpr std::int64_t MSecsPerDay = 24LL * 60 * 60 * 1000;
// Days from 0001-01-01 to 1899-12-30.
constexpr std::int32_t DateDelta = 693594;

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);  // 0 for a month outside 1..12

// Years 1..9999. EncodeDate/EncodeTime raise EConvertError for values out
// of range; the Try forms return false.
bool TryEncodeDate(int year, int month, int day, TDateTime& date);
TDateTime EncodeDate(int year, int month, int day);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& time);
TDateTime EncodeTime(int hour, int min, int sec, int msec);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec);
void DecodeDate(TDateTime date, int& year, int& month, int& day);
// Times round to the nearest millisecond.
void DecodeTime(TDateTime time, int& hour, int& min, int& sec, int& msec);
void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& min,
                    int& sec, int& msec);

// 1 = Sunday ... 7 = Saturday.
int DayOfWeek(TDateTime date);
// The date with the time dropped, the time with the date dropped, and the
// two combined (keeping the sign rule for dates before 1899-12-30).
TDateTime DateOf(TDateTime value);
TDateTime TimeOf(TDateTime value);
TDateTime ComposeDateTime(TDateTime date, TDateTime time);
// Adds months, clamping the day to the target month's length.
TDateTime IncMonth(TDateTime date, int months = 1);

// The current date and time from the process clock (platform/rtl/clock.h).
TDateTime Now();
TDateTime Date();
TDateTime Time();

// Formats value: d dd ddd dddd (day, short and long day name), ddddd (short
// date), dddddd (long date), m mm mmm mmmm (month; minutes right after h
// or hh), yy yyyy, h hh, n nn, s ss, z zzz, am/pm a/p ampm (12-hour clock),
// c (short date, then long time unless midnight), t tt (short and long
// time), / and : (the settings' separators), '...' "..." literals. Letters
// may be in either case.
std::string FormatDateTime(std::string_view format, TDateTime value,
                           const TFormatSettings& settings = FormatSettings);
std::string DateToStr(TDateTime value, const TFormatSettings& settings = FormatSettings);
std::string TimeToStr(TDateTime value, const TFormatSettings& settings = FormatSettings);
// Short date and long time; the time is left out at midnight.
std::string DateTimeToStr(TDateTime value, const TFormatSettings& settings = FormatSettings);

// Reads a date in the order of ShortDateFormat (month, day and year in
// whatever order it uses) with DateSeparator between the parts, blanks
// around. Two parts mean the current year; a one- or two-digit year is
// placed by TwoDigitYearCenturyWindow. Raises EConvertError naming the text.
bool TryStrToDate(std::string_view s, TDateTime& value,
                  const TFormatSettings& settings = FormatSettings);
TDateTime StrToDate(std::string_view s, const TFormatSettings& settings = FormatSettings);
TDateTime StrToDateDef(std::string_view s, TDateTime def,
                       const TFormatSettings& settings = FormatSettings);
// "h:n[:s[.z]]" with TimeSeparator, an optional AM/PM marker.
bool TryStrToTime(std::string_view s, TDateTime& value,
                  const TFormatSettings& settings = FormatSettings);
TDateTime StrToTime(std::string_view s, const TFormatSettings& settings = FormatSettings);
// A date, optionally followed by blanks and a time.
bool TryStrToDateTime(std::string_view s, TDateTime& value,
                      const TFormatSettings& settings = FormatSettings);
TDateTime StrToDateTime(std::string_view s, const TFormatSettings& settings = FormatSettings);

// Database text: "yyyy-mm-dd", "hh:nn:ss[.zzz]", "yyyy-mm-dd hh:nn:ss[.zzz]"
// (milliseconds only when not zero).
std::string DateToISO(TDateTime value);
std::string TimeToISO(TDateTime value);
std::string DateTimeToISO(TDateTime value);
// Accepts "yyyy-mm-dd", optionally followed by " " or "T" and
// "hh:nn[:ss[.fff]]", or a time alone; raises EConvertError naming the text.
bool TryISOToDateTime(std::string_view s, TDateTime& value);
TDateTime ISOToDateTime(std::string_view s);

}  // namespace vx
