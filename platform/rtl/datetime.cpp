/*
 * Converts between TDateTime numbers and calendar fields, display text and ISO text. Split and
 * Join sit underneath: they translate a value to and from a day number and milliseconds, which
 * keeps rounding and the sign rule for negative days consistent. Formatting decodes the value once
 * and walks the format string, recursing for specifiers that stand for a settings format. Parsing
 * moves a TScanner over the text through helpers that read one part each, and the public Try
 * functions then demand that nothing but blanks is left. The current year and time come from
 * Clock().
 */
#include "platform/rtl/datetime.h"

#include <cmath>
#include <optional>

#include "platform/rtl/clock.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"

namespace vx {

namespace {

// Day 0 of TDateTime, 1899-12-30, counted from 1970-01-01.
constexpr std::int64_t kUnixToDateTime = 25569;

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
    // The year is taken to start in March, so January and February belong to the year before and a
    // leap day falls at the very end, where it can't shift other months.
    y -= m <= 2;
    // An era is 400 years or 146097 days. Division truncates toward zero, so y - 399 makes it
    // round down for negative years and keeps yoe in 0..399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // With n months since March, (153 * n + 2) / 5 gives the days before that month: 0 for March,
    // 31 for April, 61 for May.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the distance from 0000-03-01 to 1970-01-01. For 2000-03-01 the era is 5 and doe is
    // 0, so the result is 730485 - 719468 = 11017.
    return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. The corrections follow the 4, 100 and 400
    // year rules, so even the last day of an era, 146096, gives year 399.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // Undoes the March shift, so month must already be set here.
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

// The day number and the millisecond of that day, rounded to the nearest
// millisecond (a time that rounds up to midnight moves to the next day).
void Split(TDateTime value, std::int64_t& day, std::int64_t& ms) {
    // Truncating toward zero and taking the absolute fraction applies the sign rule: -1.25 gives
    // day -1 and 21600000 ms, which is 06:00.
    const double whole = std::trunc(value);
    day = static_cast<std::int64_t>(whole);
    ms = std::llround(std::fabs(value - whole) * static_cast<double>(MSecsPerDay));
    if (ms >= MSecsPerDay) {
        ms -= MSecsPerDay;
        ++day;
    }
}

// The inverse of Split. The time is subtracted for negative days, so day -1 with 21600000 ms
// becomes -1.25; adding it would give -0.75, which Split reads as day 0 at 18:00.
TDateTime Join(std::int64_t day, std::int64_t ms) {
    const double time = static_cast<double>(ms) / static_cast<double>(MSecsPerDay);
    return day >= 0 ? static_cast<double>(day) + time : static_cast<double>(day) - time;
}

}  // namespace

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// date is left untouched on failure. On success it is a whole number, for example 11017 + 25569 =
// 36586 for 2000-03-01.
bool TryEncodeDate(int year, int month, int day, TDateTime& date) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return false;
    date = static_cast<double>(DaysFromCivil(year, month, day) + kUnixToDateTime);
    return true;
}

TDateTime EncodeDate(int year, int month, int day) {
    TDateTime date;
    if (!TryEncodeDate(year, month, day, date))
        throw EConvertError(Format("Invalid date %d-%d-%d: the year must be 1..9999, the month 1..12 and the "
                                   "day within the month",
                                   {year, month, day}));
    return date;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& time) {
    if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 || msec > 999)
        return false;
    // 12:00 is 43200000 / 86400000 = 0.5. The largest accepted time, 23:59:59.999, stays below 1,
    // so a time can't spill into the next day.
    time = static_cast<double>(((hour * 60LL + min) * 60 + sec) * 1000 + msec) / static_cast<double>(MSecsPerDay);
    return true;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
    TDateTime time;
    if (!TryEncodeTime(hour, min, sec, msec, time))
        throw EConvertError(Format("Invalid time %d:%d:%d.%d: hours must be 0..23, minutes and seconds 0..59, "
                                   "milliseconds 0..999",
                                   {hour, min, sec, msec}));
    return time;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec) {
    return ComposeDateTime(EncodeDate(year, month, day), EncodeTime(hour, min, sec, msec));
}

// Split may round a time just under midnight up into the next day, so the date can be one later
// than the whole part suggests. DecodeTime rounds the same way, which keeps the two in step.
void DecodeDate(TDateTime date, int& year, int& month, int& day) {
    std::int64_t d, ms;
    Split(date, d, ms);
    CivilFromDays(d - kUnixToDateTime, year, month, day);
}

void DecodeTime(TDateTime time, int& hour, int& min, int& sec, int& msec) {
    std::int64_t d, ms;
    Split(time, d, ms);
    msec = static_cast<int>(ms % 1000);
    sec = static_cast<int>(ms / 1000 % 60);
    min = static_cast<int>(ms / 60000 % 60);
    hour = static_cast<int>(ms / 3600000);
}

void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& min, int& sec,
                    int& msec) {
    DecodeDate(value, year, month, day);
    DecodeTime(value, hour, min, sec, msec);
}

// The 7 keeps the sum positive when d % 7 is negative. Day 0 gives 6 + 1 = 7, Saturday, and day -1
// gives 12 % 7 + 1 = 6, Friday.
int DayOfWeek(TDateTime date) {
    std::int64_t d, ms;
    Split(date, d, ms);
    // Day 0 was a Saturday.
    return static_cast<int>(((d % 7) + 7 + 6) % 7) + 1;
}

TDateTime DateOf(TDateTime value) {
    std::int64_t d, ms;
    Split(value, d, ms);
    return static_cast<double>(d);
}

TDateTime TimeOf(TDateTime value) {
    std::int64_t d, ms;
    Split(value, d, ms);
    return Join(0, ms);
}

// Takes only the day from date and only the time of day from time, so dms and t are dropped. Join
// then settles the sign.
TDateTime ComposeDateTime(TDateTime date, TDateTime time) {
    std::int64_t d, dms, t, tms;
    Split(date, d, dms);
    Split(time, t, tms);
    return Join(d, tms);
}

TDateTime IncMonth(TDateTime date, int months) {
    int y, m, d;
    DecodeDate(date, y, m, d);
    // Counts months with January as 0, so division and remainder give year and month back.
    // 2024-01-31 plus 1 is 24289, which is year 2024 and month 2, and the day drops to 29.
    const long long total = static_cast<long long>(y) * 12 + (m - 1) + months;
    const int year = static_cast<int>(total / 12);
    const int month = static_cast<int>(total % 12) + 1;
    // EncodeDate raises EConvertError when the shift leaves the years 1..9999.
    return ComposeDateTime(EncodeDate(year, month, std::min(d, DaysInMonth(year, month))), TimeOf(date));
}

TDateTime Now() { return Clock().Now(); }
TDateTime Date() { return DateOf(Clock().Now()); }
TDateTime Time() { return TimeOf(Clock().Now()); }

// --- formatting -------------------------------------------------------------

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// i must not exceed s.size(), because the subtraction is unsigned and would wrap.
bool StartsWithNoCase(std::string_view s, std::size_t i, std::string_view what) {
    if (s.size() - i < what.size()) return false;
    for (std::size_t k = 0; k < what.size(); ++k)
        if (Upper(s[i + k]) != Upper(what[k])) return false;
    return true;
}

std::string Pad(int value, int width) {
    std::string s = std::to_string(value);
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
    return s;
}

// True when an am/pm marker follows before the next hour specifier.
bool UsesTwelveHours(std::string_view f, std::size_t i) {
    // Quoted text is stepped over, so an h or am/pm inside it has no effect. Stopping at the next
    // h ties a marker to the hour before it: in "hh:nn - hh:nn am/pm" only the second hour is on
    // the 12-hour clock.
    while (i < f.size()) {
        const char c = f[i];
        if (c == '\'' || c == '"') {
            const auto end = f.find(c, i + 1);
            if (end == std::string_view::npos) return false;
            i = end + 1;
            continue;
        }
        if (Upper(c) == 'H') return false;
        if (StartsWithNoCase(f, i, "am/pm") || StartsWithNoCase(f, i, "a/p") || StartsWithNoCase(f, i, "ampm"))
            return true;
        ++i;
    }
    return false;
}

struct TDateParts {
    int Year, Month, Day, Hour, Min, Sec, MSec, DayOfWeek;
};

void FormatInto(std::string& out, std::string_view f, TDateTime value, const TDateParts& p,
                const TFormatSettings& fs, int depth) {
    // The outer call is depth 0, so settings formats expand at most three levels down and a format
    // containing itself comes to an end.
    if (depth > 3) return;  // formats that name each other
    // Remembers the last specifier so that M can mean minutes after an hour. Quoted text and
    // punctuation leave it alone, so in "hh:mm" the M still sees H. Each nested format starts
    // afresh.
    char lastToken = ' ';
    std::size_t i = 0;
    while (i < f.size()) {
        const char c = f[i];
        const char token = Upper(c);
        // The run of the same letter; no specifier but a year reads more
        // than six of it, so longer runs are not counted (a long run of a
        // literal character would otherwise be counted again at each step).
        const std::size_t longest = token == 'Y' ? f.size() : 6;
        std::size_t run = 1;
        while (run < longest && i + run < f.size() && Upper(f[i + run]) == token) ++run;
        switch (token) {
            case '\'':
            case '"': {
                // Searching for the same quote character lets one kind appear inside the other.
                // Without a closing quote the rest of the format is literal.
                const auto end = f.find(c, i + 1);
                out.append(f.substr(i + 1, (end == std::string_view::npos ? f.size() : end) - i - 1));
                i = end == std::string_view::npos ? f.size() : end + 1;
                continue;
            }
            case 'C':
                FormatInto(out, fs.ShortDateFormat, value, p, fs, depth + 1);
                if (p.Hour || p.Min || p.Sec || p.MSec) {
                    out += ' ';
                    FormatInto(out, fs.LongTimeFormat, value, p, fs, depth + 1);
                }
                i += 1;
                lastToken = token;
                continue;
            case 'D':
                switch (std::min<std::size_t>(run, 6)) {
                    case 1: out += std::to_string(p.Day); break;
                    case 2: out += Pad(p.Day, 2); break;
                    case 3: out += fs.ShortDayNames[static_cast<std::size_t>(p.DayOfWeek - 1)]; break;
                    case 4: out += fs.LongDayNames[static_cast<std::size_t>(p.DayOfWeek - 1)]; break;
                    case 5: FormatInto(out, fs.ShortDateFormat, value, p, fs, depth + 1); break;
                    default: FormatInto(out, fs.LongDateFormat, value, p, fs, depth + 1); break;
                }
                i += std::min<std::size_t>(run, 6);
                lastToken = token;
                continue;
            case 'M':
                // One or two Ms after an hour are minutes; three or more are still a month name.
                // Setting lastToken to N makes this happen once, so in "hh:mm mm" the second pair
                // is the month.
                if (lastToken == 'H' && run <= 2) {
                    out += run == 1 ? std::to_string(p.Min) : Pad(p.Min, 2);
                    i += run;
                    lastToken = 'N';
                    continue;
                }
                switch (std::min<std::size_t>(run, 4)) {
                    case 1: out += std::to_string(p.Month); break;
                    case 2: out += Pad(p.Month, 2); break;
                    case 3: out += fs.ShortMonthNames[static_cast<std::size_t>(p.Month - 1)]; break;
                    default: out += fs.LongMonthNames[static_cast<std::size_t>(p.Month - 1)]; break;
                }
                i += std::min<std::size_t>(run, 4);
                lastToken = token;
                continue;
            case 'Y':
                // Up to two letters print the last two digits, 2024 as 24; three or more print at
                // least four.
                out += run <= 2 ? Pad(p.Year % 100, 2) : Pad(p.Year, 4);
                i += run;
                lastToken = token;
                continue;
            case 'H': {
                const std::size_t n = std::min<std::size_t>(run, 2);
                const bool twelveHours = UsesTwelveHours(f, i + n);
                int hour = p.Hour;
                if (twelveHours) {
                    // Hours 0 and 12 both print as 12, and 13 prints as 1.
                    hour %= 12;
                    if (hour == 0) hour = 12;
                }
                out += n == 1 ? std::to_string(hour) : Pad(hour, 2);
                i += n;
                lastToken = token;
                continue;
            }
            case 'N': {
                const std::size_t n = std::min<std::size_t>(run, 2);
                out += n == 1 ? std::to_string(p.Min) : Pad(p.Min, 2);
                i += n;
                lastToken = token;
                continue;
            }
            case 'S': {
                const std::size_t n = std::min<std::size_t>(run, 2);
                out += n == 1 ? std::to_string(p.Sec) : Pad(p.Sec, 2);
                i += n;
                lastToken = token;
                continue;
            }
            case 'Z':
                out += run >= 3 ? Pad(p.MSec, 3) : std::to_string(p.MSec);
                i += run >= 3 ? 3 : run;
                lastToken = token;
                continue;
            case 'T':
                FormatInto(out, run >= 2 ? fs.LongTimeFormat : fs.ShortTimeFormat, value, p, fs, depth + 1);
                i += run >= 2 ? 2 : 1;
                lastToken = token;
                continue;
            case 'A': {
                const bool pm = p.Hour >= 12;
                if (StartsWithNoCase(f, i, "am/pm")) {
                    // The marker is copied from the format itself, so its letter case is kept: at
                    // 15:00 "AM/PM" gives PM, from offset 3, and "am/pm" gives pm.
                    const std::string_view marker = f.substr(i + (pm ? 3 : 0), 2);
                    out.append(marker);
                    i += 5;
                } else if (StartsWithNoCase(f, i, "a/p")) {
                    out += f[i + (pm ? 2 : 0)];
                    i += 3;
                } else if (StartsWithNoCase(f, i, "ampm")) {
                    out += pm ? fs.TimePMString : fs.TimeAMString;
                    i += 4;
                } else {
                    out += c;
                    i += 1;
                }
                lastToken = token;
                continue;
            }
            case '/':
                out += fs.DateSeparator;
                i += 1;
                continue;
            case ':':
                out += fs.TimeSeparator;
                i += 1;
                continue;
            default:
                out += c;
                i += 1;
                if (token >= 'A' && token <= 'Z') lastToken = token;
                continue;
        }
    }
}

}  // namespace

std::string FormatDateTime(std::string_view format, TDateTime value, const TFormatSettings& settings) {
    TDateParts p{};
    DecodeDateTime(value, p.Year, p.Month, p.Day, p.Hour, p.Min, p.Sec, p.MSec);
    p.DayOfWeek = DayOfWeek(value);
    std::string out;
    FormatInto(out, format.empty() ? std::string_view("c") : format, value, p, settings, 0);
    return out;
}

std::string DateToStr(TDateTime value, const TFormatSettings& settings) {
    return FormatDateTime("ddddd", value, settings);
}

std::string TimeToStr(TDateTime value, const TFormatSettings& settings) {
    return FormatDateTime("tt", value, settings);
}

std::string DateTimeToStr(TDateTime value, const TFormatSettings& settings) {
    return FormatDateTime("c", value, settings);
}

// --- parsing ----------------------------------------------------------------------

namespace {

// A cursor over text being parsed.
struct TScanner {
    // A view, so the text must outlive the scanner. The Take and Number methods leave Pos in place
    // when they fail, so a caller can try one alternative after another.
    std::string_view Text;
    std::size_t Pos = 0;

    bool AtEnd() const { return Pos >= Text.size(); }
    char Peek() const { return AtEnd() ? '\0' : Text[Pos]; }
    // The cast keeps bytes above 127 from being negative and counting as blanks where char is
    // signed.
    void SkipBlanks() {
        while (!AtEnd() && static_cast<unsigned char>(Text[Pos]) <= ' ') ++Pos;
    }
    bool Take(char c) {
        // Peek returns '\0' at the end, so the AtEnd test stops a '\0' argument from matching
        // there and pushing Pos past the text.
        if (Peek() != c || AtEnd()) return false;
        ++Pos;
        return true;
    }
    // Up to maxDigits decimal digits; the count read goes to digits.
    bool Number(int& value, int& digits, int maxDigits) {
        value = 0;
        digits = 0;
        while (!AtEnd() && Text[Pos] >= '0' && Text[Pos] <= '9' && digits < maxDigits) {
            value = value * 10 + (Text[Pos] - '0');
            ++digits;
            ++Pos;
        }
        return digits > 0;
    }
    bool TakeNoCase(std::string_view word) {
        if (word.empty() || !StartsWithNoCase(Text, Pos, word)) return false;
        Pos += word.size();
        return true;
    }
};

enum TDateOrder { doMDY, doDMY, doYMD };

// The first Y, M or D outside quotes decides alone: "d.m.yyyy" gives doDMY. A format with none of
// them gives doMDY.
TDateOrder DateOrder(std::string_view format) {
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = Upper(format[i]);
        if (c == '\'' || c == '"') {
            const auto end = format.find(format[i], i + 1);
            if (end == std::string_view::npos) break;
            i = end;
            continue;
        }
        if (c == 'Y') return doYMD;
        if (c == 'M') return doMDY;
        if (c == 'D') return doDMY;
    }
    return doMDY;
}

// Asks the current clock, so an installed TManualClock also fixes how short years and two-part
// dates are read.
int CurrentYear() {
    int y, m, d;
    DecodeDate(Clock().Now(), y, m, d);
    return y;
}

// A one- or two-digit year in the window around the current year.
int ExpandYear(int year, const TFormatSettings& fs) {
    const int current = CurrentYear();
    const int windowStart = current - fs.TwoDigitYearCenturyWindow;
    // With the year 2024 and a window of 50, the window starts at 1974 and the base is 1900: 80
    // becomes 1980, while 30 becomes 1930, lies before the start and moves to 2030. A window of 0
    // skips that move.
    year += windowStart / 100 * 100;
    if (fs.TwoDigitYearCenturyWindow > 0 && year < windowStart) year += 100;
    return year;
}

bool ScanDate(TScanner& sc, const TFormatSettings& fs, TDateTime& date) {
    sc.SkipBlanks();
    int n[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    int count = 0;
    if (!sc.Number(n[0], digits[0], 4)) return false;
    count = 1;
    while (count < 3) {
        const std::size_t save = sc.Pos;
        if (!sc.Take(fs.DateSeparator)) break;
        if (!sc.Number(n[count], digits[count], 4)) {
            sc.Pos = save;
            // A trailing separator ("1/2/") is allowed.
            if (count >= 2) sc.Take(fs.DateSeparator);
            break;
        }
        ++count;
    }
    // A lone number is not a date; on this failure TryStrToDateTime goes on to try the text as a
    // time.
    if (count < 2) return false;
    int y, m, d;
    int yearDigits = 4;
    const TDateOrder order = DateOrder(fs.ShortDateFormat);
    if (count == 2) {
        y = CurrentYear();
        if (order == doDMY) d = n[0], m = n[1];
        else m = n[0], d = n[1];  // month first for both MDY and YMD
    } else {
        switch (order) {
            case doDMY: d = n[0], m = n[1], y = n[2], yearDigits = digits[2]; break;
            case doYMD: y = n[0], m = n[1], d = n[2], yearDigits = digits[0]; break;
            default: m = n[0], d = n[1], y = n[2], yearDigits = digits[2]; break;
        }
        // The digits typed decide, not the value: 24 is expanded, while 0024 is taken as the year
        // 24.
        if (yearDigits <= 2) y = ExpandYear(y, fs);
    }
    return TryEncodeDate(y, m, d, date);
}

bool ScanMarker(TScanner& sc, const TFormatSettings& fs, int& marker) {
    // 0 none, 1 am, 2 pm
    const std::size_t save = sc.Pos;
    sc.SkipBlanks();
    // Full markers go before single letters, otherwise A would match in "AM" and leave the M
    // behind. The comma sets marker and returns true.
    if (sc.TakeNoCase(fs.TimeAMString) || sc.TakeNoCase("AM")) return marker = 1, true;
    if (sc.TakeNoCase(fs.TimePMString) || sc.TakeNoCase("PM")) return marker = 2, true;
    if (sc.TakeNoCase("A")) return marker = 1, true;
    if (sc.TakeNoCase("P")) return marker = 2, true;
    sc.Pos = save;
    return false;
}

bool ScanTime(TScanner& sc, const TFormatSettings& fs, TDateTime& time) {
    int marker = 0;
    // A marker may stand before the time, as in "PM 5:30". If one is found here, none is looked
    // for at the end.
    ScanMarker(sc, fs, marker);
    sc.SkipBlanks();
    int h, mi = 0, s = 0, ms = 0, digits;
    if (!sc.Number(h, digits, 2)) return false;
    if (sc.Take(fs.TimeSeparator)) {
        if (!sc.Number(mi, digits, 2)) return false;
        if (sc.Take(fs.TimeSeparator)) {
            if (!sc.Number(s, digits, 2)) return false;
            if (sc.Take(fs.DecimalSeparator) || sc.Take('.')) {
                // The loop scales short fractions up to milliseconds: ".5" is 500 and ".25" is
                // 250. A fourth digit stays unread and makes the caller's end check fail.
                if (!sc.Number(ms, digits, 3)) return false;
                while (digits < 3) ms *= 10, ++digits;
            }
        }
    } else if (marker == 0) {
        // A bare number is a time only with an am/pm marker ("5 PM").
        const std::size_t save = sc.Pos;
        // Looks ahead only: Pos is put back so that the shared code below can read the marker
        // itself.
        int after = 0;
        if (!ScanMarker(sc, fs, after)) return false;
        sc.Pos = save;
    }
    if (marker == 0) ScanMarker(sc, fs, marker);
    if (marker != 0) {
        if (h < 1 || h > 12) return false;
        // 12 AM is hour 0 and 12 PM stays 12, while 5 PM becomes 17.
        if (marker == 1 && h == 12) h = 0;
        if (marker == 2 && h < 12) h += 12;
    }
    return TryEncodeTime(h, mi, s, ms, time);
}

bool AtEndAfterBlanks(TScanner& sc) {
    sc.SkipBlanks();
    return sc.AtEnd();
}

}  // namespace

// value is written only after the whole text has been accepted, so a failed call leaves it as it
// was.
bool TryStrToDate(std::string_view s, TDateTime& value, const TFormatSettings& settings) {
    TScanner sc{s};
    TDateTime date;
    if (!ScanDate(sc, settings, date) || !AtEndAfterBlanks(sc)) return false;
    value = date;
    return true;
}

TDateTime StrToDate(std::string_view s, const TFormatSettings& settings) {
    TDateTime v;
    if (!TryStrToDate(s, v, settings)) throw EConvertError("'" + std::string(s) + "' is not a valid date");
    return v;
}

TDateTime StrToDateDef(std::string_view s, TDateTime def, const TFormatSettings& settings) {
    TDateTime v;
    return TryStrToDate(s, v, settings) ? v : def;
}

bool TryStrToTime(std::string_view s, TDateTime& value, const TFormatSettings& settings) {
    TScanner sc{s};
    TDateTime time;
    if (!ScanTime(sc, settings, time) || !AtEndAfterBlanks(sc)) return false;
    value = time;
    return true;
}

TDateTime StrToTime(std::string_view s, const TFormatSettings& settings) {
    TDateTime v;
    if (!TryStrToTime(s, v, settings)) throw EConvertError("'" + std::string(s) + "' is not a valid time");
    return v;
}

bool TryStrToDateTime(std::string_view s, TDateTime& value, const TFormatSettings& settings) {
    TScanner sc{s};
    TDateTime date;
    // Once a valid date has been read, a bad remainder is a final failure. Otherwise the text is
    // read again from its beginning as a time alone.
    if (ScanDate(sc, settings, date)) {
        if (AtEndAfterBlanks(sc)) {
            value = date;
            return true;
        }
        TDateTime time;
        if (!ScanTime(sc, settings, time) || !AtEndAfterBlanks(sc)) return false;
        value = ComposeDateTime(date, time);
        return true;
    }
    return TryStrToTime(s, value, settings);
}

TDateTime StrToDateTime(std::string_view s, const TFormatSettings& settings) {
    TDateTime v;
    if (!TryStrToDateTime(s, v, settings))
        throw EConvertError("'" + std::string(s) + "' is not a valid date and time");
    return v;
}

// --- ISO text ---------------------------------------------------------------------

std::string DateToISO(TDateTime value) {
    int y, m, d;
    DecodeDate(value, y, m, d);
    return Pad(y, 4) + "-" + Pad(m, 2) + "-" + Pad(d, 2);
}

std::string TimeToISO(TDateTime value) {
    int h, mi, s, ms;
    DecodeTime(value, h, mi, s, ms);
    std::string out = Pad(h, 2) + ":" + Pad(mi, 2) + ":" + Pad(s, 2);
    if (ms != 0) {
        out += '.';
        out += Pad(ms, 3);
    }
    return out;
}

std::string DateTimeToISO(TDateTime value) { return DateToISO(value) + " " + TimeToISO(value); }

namespace {

bool ScanISOTime(TScanner& sc, TDateTime& time) {
    int h, mi, s = 0, digits;
    double fraction = 0;
    // Hours, minutes and seconds need exactly two digits each: "9:05" is refused.
    if (!sc.Number(h, digits, 2) || digits != 2 || !sc.Take(':')) return false;
    if (!sc.Number(mi, digits, 2) || digits != 2) return false;
    if (sc.Take(':')) {
        if (!sc.Number(s, digits, 2) || digits != 2) return false;
        if (sc.Take('.')) {
            double scale = 0.1;
            bool any = false;
            while (!sc.AtEnd() && sc.Peek() >= '0' && sc.Peek() <= '9') {
                fraction += (sc.Peek() - '0') * scale;
                scale /= 10;
                any = true;
                ++sc.Pos;
            }
            if (!any) return false;
        }
    }
    int ms = static_cast<int>(std::lround(fraction * 1000));
    // A fraction such as .9996 rounds to 1000, which TryEncodeTime would reject, so it is held at
    // 999 and doesn't carry into the seconds.
    if (ms > 999) ms = 999;
    return TryEncodeTime(h, mi, s, ms, time);
}

}  // namespace

bool TryISOToDateTime(std::string_view s, TDateTime& value) {
    TScanner sc{s};
    sc.SkipBlanks();
    int y, m, d, digits;
    const std::size_t start = sc.Pos;
    // Four digits and a dash commit to a date, and later errors are final. Anything else goes back
    // to start and is read as a time alone, so "10:30" gives a fraction on day 0.
    if (sc.Number(y, digits, 4) && digits == 4 && sc.Take('-')) {
        if (!sc.Number(m, digits, 2) || digits != 2 || !sc.Take('-')) return false;
        if (!sc.Number(d, digits, 2) || digits != 2) return false;
        TDateTime date;
        if (!TryEncodeDate(y, m, d, date)) return false;
        TDateTime time = 0;
        if (sc.Take('T') || sc.Take(' ')) {
            if (!ScanISOTime(sc, time)) return false;
            sc.Take('Z');
        }
        if (!AtEndAfterBlanks(sc)) return false;
        value = ComposeDateTime(date, time);
        return true;
    }
    sc.Pos = start;
    TDateTime time;
    if (!ScanISOTime(sc, time) || !AtEndAfterBlanks(sc)) return false;
    value = time;
    return true;
}

TDateTime ISOToDateTime(std::string_view s) {
    TDateTime v;
    if (!TryISOToDateTime(s, v)) throw EConvertError("'" + std::string(s) + "' is not a valid date and time");
    return v;
}

}  // namespace vx
