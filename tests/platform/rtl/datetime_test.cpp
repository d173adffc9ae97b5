/*
 * Pins down date arithmetic, formatting and parsing on values that hold a date as days, with the
 * time of day as the fraction. Dates are checked in both directions against known serial numbers,
 * then text is produced from format strings and read back under different settings. The Try forms
 * report bad input by returning false, the plain forms throw EConvertError, and the Def form
 * returns its fallback. Tests whose result depends on today's date first install a manual clock.
 */
#include "platform/rtl/datetime.h"

#include <gtest/gtest.h>

#include "platform/rtl/clock.h"
#include "platform/rtl/exceptions.h"

namespace vx {
namespace {

// The serial counts whole days from 1899-12-30, which is day 0, so earlier dates are negative.
struct DateCase {
    int year, month, day;
    double serial;
    int dayOfWeek;  // 1 = Sunday
};

class DateRoundTrip : public testing::TestWithParam<DateCase> {};

TEST_P(DateRoundTrip, EncodesToDaysSinceTheEpochAndBack) {
    const auto& c = GetParam();
    EXPECT_DOUBLE_EQ(EncodeDate(c.year, c.month, c.day), c.serial);
    int y, m, d;
    DecodeDate(c.serial, y, m, d);
    EXPECT_EQ(y, c.year);
    EXPECT_EQ(m, c.month);
    EXPECT_EQ(d, c.day);
    EXPECT_EQ(DayOfWeek(c.serial), c.dayOfWeek);
}

// The rows sit where the calendar is easy to get wrong: around day 0, at both ends of the year
// range 1 to 9999, and around leap days. For example, 2024-01-01 is 45292, and 31 + 28 days later
// 2024-02-29 is 45351. The weekday must wrap for negative serials as well: day 0 is a Saturday
// (7), so day -1 is a Friday (6).
INSTANTIATE_TEST_SUITE_P(Cases, DateRoundTrip, testing::Values(
    DateCase{1899, 12, 30, 0, 7},
    DateCase{1899, 12, 31, 1, 1},
    DateCase{1900, 1, 1, 2, 2},
    DateCase{1899, 12, 29, -1, 6},
    DateCase{1800, 1, 1, -36522, 4},
    DateCase{1, 1, 1, -693593, 2},
    DateCase{9999, 12, 31, 2958465, 6},
    DateCase{2000, 2, 29, 36585, 3},
    DateCase{2024, 1, 1, 45292, 2},
    DateCase{2024, 2, 29, 45351, 5},
    DateCase{2100, 3, 1, 73110, 2}));

TEST(Dates, LeapYearsAndMonthLengths) {
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_TRUE(IsLeapYear(2024));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_FALSE(IsLeapYear(2023));
    EXPECT_EQ(DaysInMonth(2024, 2), 29);
    EXPECT_EQ(DaysInMonth(1900, 2), 28);
    EXPECT_EQ(DaysInMonth(2023, 4), 30);
    // A month outside 1 to 12 gives 0 days instead of an exception.
    EXPECT_EQ(DaysInMonth(2023, 13), 0);
}

TEST(Dates, InvalidDatesAndTimesAreRejected) {
    TDateTime d;
    EXPECT_FALSE(TryEncodeDate(2023, 2, 29, d));
    EXPECT_FALSE(TryEncodeDate(0, 1, 1, d));
    EXPECT_FALSE(TryEncodeDate(10000, 1, 1, d));
    EXPECT_FALSE(TryEncodeDate(2023, 0, 1, d));
    EXPECT_FALSE(TryEncodeTime(24, 0, 0, 0, d));
    EXPECT_FALSE(TryEncodeTime(0, 0, 60, 0, d));
    EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
    EXPECT_THROW(EncodeTime(0, 0, 0, 1000), EConvertError);
}

TEST(Dates, TimesBeforeTheEpochCountForwardFromMidnight) {
    // The whole part carries the sign and the fraction is always read as a positive time. Day -1
    // at 06:00 is therefore -1 - 0.25 = -1.25, not -0.75, and DateOf and TimeOf must split it back
    // into -1 and 0.25.
    const TDateTime v = EncodeDateTime(1899, 12, 29, 6, 0, 0, 0);
    EXPECT_DOUBLE_EQ(v, -1.25);
    int y, mo, d, h, mi, s, ms;
    DecodeDateTime(v, y, mo, d, h, mi, s, ms);
    EXPECT_EQ(d, 29);
    EXPECT_EQ(h, 6);
    EXPECT_DOUBLE_EQ(DateOf(v), -1);
    EXPECT_DOUBLE_EQ(TimeOf(v), 0.25);
    EXPECT_DOUBLE_EQ(ComposeDateTime(-1, 0.25), -1.25);
}

TEST(Dates, TimeRoundsToTheMillisecondAndCarriesIntoTheNextDay) {
    int h, m, s, ms;
    DecodeTime(EncodeTime(13, 45, 30, 250), h, m, s, ms);
    EXPECT_EQ(h, 13);
    EXPECT_EQ(m, 45);
    EXPECT_EQ(s, 30);
    EXPECT_EQ(ms, 250);
    // This is 0.4 ms before the end of 2024-01-01, which rounds up to midnight. DecodeDate and
    // DecodeTime must round alike: if only the time rounded, the result would be 00:00 on January
    // 1, almost a full day early.
    const TDateTime almostMidnight = 45292 + (MSecsPerDay - 0.4) / MSecsPerDay;
    int y, mo, d;
    DecodeDate(almostMidnight, y, mo, d);
    DecodeTime(almostMidnight, h, m, s, ms);
    EXPECT_EQ(d, 2);
    EXPECT_EQ(h, 0);
}

TEST(Dates, IncMonthClampsTheDay) {
    // January 31 plus one month has no matching day, so it lands on the last day of February. A
    // negative count may cross into the previous year.
    EXPECT_DOUBLE_EQ(IncMonth(EncodeDate(2024, 1, 31)), EncodeDate(2024, 2, 29));
    EXPECT_DOUBLE_EQ(IncMonth(EncodeDate(2024, 3, 15), -3), EncodeDate(2023, 12, 15));
}

struct FormatCase {
    const char* format;
    const char* want;
};

TEST(FormatDateTime, FormatsEverySpecifier) {
    // Tuesday, 2024-03-05 14:07:09.045
    const TDateTime v = EncodeDateTime(2024, 3, 5, 14, 7, 9, 45);
    // The length of a run of letters picks the form, as in z for 45 and zzz for 045. An am/pm
    // marker anywhere in the format switches h to the 12-hour clock, so 14 becomes 2, and quoted
    // text is copied unread. In "hh:mm dd/mm" the second mm is a month again because a day came in
    // between.
    const FormatCase cases[] = {
        {"d dd ddd dddd", "5 05 Tue Tuesday"},
        {"m mm mmm mmmm", "3 03 Mar March"},
        {"yy yyyy", "24 2024"},
        {"h hh n nn s ss", "14 14 7 07 9 09"},
        {"z zzz", "45 045"},
        {"hh:mm", "14:07"},                  // m after h means minutes
        {"hh:mm dd/mm", "14:07 05/03"},
        {"h:nn am/pm", "2:07 pm"},
        {"h:nn AM/PM", "2:07 PM"},
        {"h:nn a/p", "2:07 p"},
        {"h:nn ampm", "2:07 PM"},
        {"ddddd", "3/5/2024"},
        {"dddddd", "Tuesday, March 5, 2024"},
        {"t", "2:07 PM"},
        {"tt", "2:07:09 PM"},
        {"c", "3/5/2024 2:07:09 PM"},
        {"yyyy-mm-dd'T'hh:nn:ss", "2024-03-05T14:07:09"},
        {"\"day\" d", "day 5"},
        {"YYYY/MM/DD", "2024/03/05"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.format, v), c.want) << c.format;
}

TEST(FormatDateTime, LongRunsSplitIntoSpecifiers) {
    const TDateTime v = EncodeDateTime(2024, 3, 5, 14, 7, 9, 45);
    // A run longer than the longest specifier is cut from the left: eight d's are six (the long
    // date) plus two ("05"), seven m's are four plus three, and seven z's are three, three and
    // one. Years differ, as nine y's still give one four-digit year.
    EXPECT_EQ(FormatDateTime("dddddddd", v), "Tuesday, March 5, 202405");
    EXPECT_EQ(FormatDateTime("mmmmmmm", v), "MarchMar");
    EXPECT_EQ(FormatDateTime("zzzzzzz", v), "04504545");
    EXPECT_EQ(FormatDateTime("yyyyyyyyy", v), "2024");
    // Long runs of literal characters stay as they are.
    const std::string dashes(20000, '-');
    EXPECT_EQ(FormatDateTime(dashes + "yyyy" + dashes, v), dashes + "2024" + dashes);
}

TEST(FormatDateTime, MidnightNoonAndSettings) {
    // On the 12-hour clock both hour 0 and hour 12 are shown as 12.
    EXPECT_EQ(FormatDateTime("h:nn am/pm", EncodeTime(0, 5, 0, 0)), "12:05 am");
    EXPECT_EQ(FormatDateTime("h:nn am/pm", EncodeTime(12, 5, 0, 0)), "12:05 pm");
    EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 3, 5)), "3/5/2024");  // no time at midnight
    EXPECT_EQ(DateToStr(-1), "12/29/1899");
    EXPECT_EQ(TimeToStr(0.75), "6:00:00 PM");
    TFormatSettings fs;
    fs.DateSeparator = '.';
    fs.TimeSeparator = '-';
    // The slash and colon in a format stand for the configured separators, so this pattern prints
    // dots and "hh:nn" prints a dash.
    fs.ShortDateFormat = "dd/mm/yyyy";
    EXPECT_EQ(FormatDateTime("ddddd hh:nn", EncodeDateTime(2024, 3, 5, 9, 30, 0, 0), fs), "05.03.2024 09-30");
}

struct ParseDateCase {
    const char* text;
    bool ok;
    int year, month, day;
};

TEST(StrToDate, ReadsTheShortDateOrder) {
    // The year is pinned because text without a full year is completed from the current date.
    TManualClock clock(EncodeDate(2026, 6, 15));
    TClockScope scope(clock);
    // With the clock in 2026, two-digit years fall in the hundred years that start 50 years back:
    // 76 is 1976, while 75 is 2075. The default order puts the month first, so "13/5/2024" fails,
    // and only the configured separator is accepted.
    const ParseDateCase cases[] = {
        {"3/5/2024", true, 2024, 3, 5},
        {" 03/05/2024 ", true, 2024, 3, 5},
        {"2/29/2024", true, 2024, 2, 29},
        {"2/29/2023", false, 0, 0, 0},
        {"3/5", true, 2026, 3, 5},          // current year
        {"3/5/24", true, 2024, 3, 5},       // two-digit year near now
        {"3/5/80", true, 1980, 3, 5},
        {"3/5/76", true, 1976, 3, 5},
        {"3/5/75", true, 2075, 3, 5},
        {"13/5/2024", false, 0, 0, 0},
        {"3-5-2024", false, 0, 0, 0},
        {"", false, 0, 0, 0},
        {"3/5/2024 x", false, 0, 0, 0},
        {"abc", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        TDateTime d = -7;
        ASSERT_EQ(TryStrToDate(c.text, d), c.ok) << "'" << c.text << "'";
        if (c.ok) {
            EXPECT_DOUBLE_EQ(d, EncodeDate(c.year, c.month, c.day)) << "'" << c.text << "'";
        }
    }
    TFormatSettings dmy;
    dmy.ShortDateFormat = "dd.mm.yyyy";
    dmy.DateSeparator = '.';
    EXPECT_DOUBLE_EQ(StrToDate("5.3.2024", dmy), EncodeDate(2024, 3, 5));
    TFormatSettings ymd;
    ymd.ShortDateFormat = "yyyy-mm-dd";
    ymd.DateSeparator = '-';
    EXPECT_DOUBLE_EQ(StrToDate("2024-03-05", ymd), EncodeDate(2024, 3, 5));
}

TEST(StrToDate, RaisesEConvertErrorNamingTheText) {
    try {
        StrToDate("31/31/2024");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'31/31/2024' is not a valid date");
    }
    EXPECT_DOUBLE_EQ(StrToDateDef("nope", 5), 5);
}

TEST(StrToDateTime, ReadsDateAndTime) {
    EXPECT_DOUBLE_EQ(StrToDateTime("3/5/2024 2:07:09 PM"), EncodeDateTime(2024, 3, 5, 14, 7, 9, 0));
    EXPECT_DOUBLE_EQ(StrToDateTime("3/5/2024 14:07"), EncodeDateTime(2024, 3, 5, 14, 7, 0, 0));
    EXPECT_DOUBLE_EQ(StrToDateTime("3/5/2024"), EncodeDate(2024, 3, 5));
    EXPECT_DOUBLE_EQ(StrToTime("12:30 AM"), EncodeTime(0, 30, 0, 0));
    // An hour alone is enough when a marker follows, yet a bare "5" is refused below. With a
    // marker the hour may not exceed 12, so "13:00 PM" fails too.
    EXPECT_DOUBLE_EQ(StrToTime("5 PM"), EncodeTime(17, 0, 0, 0));
    // Digits after the point are a decimal fraction of a second: .25 is 250 ms, not 25.
    EXPECT_DOUBLE_EQ(StrToTime("13:45:10.25"), EncodeTime(13, 45, 10, 250));
    TDateTime v;
    EXPECT_FALSE(TryStrToTime("13:00 PM", v));
    EXPECT_FALSE(TryStrToTime("25:00", v));
    EXPECT_FALSE(TryStrToTime("5", v));
    EXPECT_THROW(StrToDateTime("3/5/2024 noon"), EConvertError);
}

TEST(ISO, WritesAndReadsDatabaseText) {
    const TDateTime v = EncodeDateTime(2024, 3, 5, 14, 7, 9, 0);
    EXPECT_EQ(DateToISO(v), "2024-03-05");
    EXPECT_EQ(TimeToISO(v), "14:07:09");
    EXPECT_EQ(DateTimeToISO(v), "2024-03-05 14:07:09");
    // Milliseconds are written only when they are not zero, and the year is padded to four digits.
    EXPECT_EQ(DateTimeToISO(EncodeDateTime(1, 1, 1, 0, 0, 0, 5)), "0001-01-01 00:00:00.005");
    EXPECT_DOUBLE_EQ(ISOToDateTime("2024-03-05 14:07:09"), v);
    // The T separator and a trailing Z are accepted without shifting the time; a numeric offset
    // such as +01 is refused below.
    EXPECT_DOUBLE_EQ(ISOToDateTime("2024-03-05T14:07:09Z"), v);
    EXPECT_DOUBLE_EQ(ISOToDateTime("2024-03-05"), EncodeDate(2024, 3, 5));
    EXPECT_DOUBLE_EQ(ISOToDateTime("14:07:09.250"), EncodeTime(14, 7, 9, 250));
    EXPECT_DOUBLE_EQ(ISOToDateTime("1899-12-29 06:00"), -1.25);
    TDateTime d;
    // Month and day need two digits each, unlike in StrToDate.
    EXPECT_FALSE(TryISOToDateTime("2024-3-5", d));
    EXPECT_FALSE(TryISOToDateTime("2024-02-30", d));
    EXPECT_FALSE(TryISOToDateTime("2024-03-05 14:07:09+01", d));
    EXPECT_THROW(ISOToDateTime("yesterday"), EConvertError);
}

}  // namespace
}  // namespace vx
