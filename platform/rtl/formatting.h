#pragma once

// Number formatting and parsing under a set of format settings.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vx {

// Number, currency and date/time conventions. Default() is fixed and
// documented (US English):
//   DecimalSeparator '.', ThousandSeparator ',', CurrencyString "$",
//   CurrencyFormat 0 ("$1"), NegCurrFormat 0 ("($1)"), CurrencyDecimals 2,
//   DateSeparator '/', TimeSeparator ':', ShortDateFormat "M/d/yyyy",
//   LongDateFormat "dddd, MMMM d, yyyy", ShortTimeFormat "h:mm AMPM",
//   LongTimeFormat "h:mm:ss AMPM", TimeAMString "AM", TimePMString "PM",
//   English month and day names, TwoDigitYearCenturyWindow 50.
struct TFormatSettings {
    char DecimalSeparator = '.';
    char ThousandSeparator = ',';
    std::string CurrencyString = "$";
    // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $".
    std::uint8_t CurrencyFormat = 0;
    // 0 "($1)", 1 "-$1", 2 "$-1", 3 "$1-", 4 "(1$)", 5 "-1$", 6 "1-$", 7 "1$-",
    // 8 "-1 $", 9 "-$ 1", 10 "1 $-", 11 "$ 1-", 12 "$ -1", 13 "1- $",
    // 14 "($ 1)", 15 "(1 $)".
    std::uint8_t NegCurrFormat = 0;
    std::uint8_t CurrencyDecimals = 2;

    char DateSeparator = '/';
    char TimeSeparator = ':';
    std::string ShortDateFormat = "M/d/yyyy";
    std::string LongDateFormat = "dddd, MMMM d, yyyy";
    std::string ShortTimeFormat = "h:mm AMPM";
    std::string LongTimeFormat = "h:mm:ss AMPM";
    std::string TimeAMString = "AM";
    std::string TimePMString = "PM";
    std::array<std::string, 12> ShortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::array<std::string, 12> LongMonthNames{"January", "February", "March",     "April",
                                               "May",     "June",     "July",      "August",
                                               "September", "October", "November", "December"};
    // Index 0 is Sunday.
    std::array<std::string, 7> ShortDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    std::array<std::string, 7> LongDayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                            "Thursday", "Friday", "Saturday"};
    // Two-digit years are placed within this many years before or after the
    // current year (a two-digit year yy means the one nearest to now, at
    // most 50 years ahead); 0 puts them in the current century.
    int TwoDigitYearCenturyWindow = 50;

    static TFormatSettings Default() { return TFormatSettings{}; }
};

// The settings every routine uses unless given its own; an application
// may change them.
extern TFormatSettings FormatSettings;

enum TFloatFormat : std::uint8_t { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// Formats value through a format string of up to three sections
// "positive;negative;zero":
//   0      a digit, or 0 when the value has none there
//   #      a digit, or nothing
//   .      the decimal separator (left out when no decimal digit follows)
//   ,      group the integer part in thousands
//   E+ E- e+ e-  scientific notation; the zeros after it give the exponent's
//          minimum digits; E+ always shows the sign, E- only a minus
//   '...' "..."  literal text; any other character is literal
// An empty negative section uses the positive one with a leading minus;
// a value that rounds to zero uses the zero section when there is one.
// An empty format gives FloatToStrF(value, ffGeneral, 15, 0).
// Rounding is to the nearest decimal, halves away from zero, on the
// shortest decimal text of the value taken to 15 significant digits (0.125
// to two decimals gives 0.13, and 0.1 + 0.2 counts as 0.3).
std::string FormatFloat(std::string_view format, double value,
                        const TFormatSettings& settings = FormatSettings);
std::string FormatCurr(std::string_view format, double value,
                       const TFormatSettings& settings = FormatSettings);

// precision = significant digits (at most 17), digits =
//   ffGeneral  shortest of fixed and scientific ("1.5E20", "12", "0.5");
//              scientific when the integer part has more than precision
//              digits or the value is below 0.00001
//   ffExponent "d.dddE+dd": digits = minimum exponent digits (0..4)
//   ffFixed    digits decimals; ffNumber the same with thousand separators
//   ffCurrency CurrencyString with CurrencyFormat/NegCurrFormat, digits
//              decimals, thousand separators
// Infinite and undefined values give "INF", "-INF" and "NAN".
std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                        const TFormatSettings& settings = FormatSettings);
// FloatToStrF(value, ffGeneral, 15, 0).
std::string FloatToStr(double value, const TFormatSettings& settings = FormatSettings);
// A currency amount in general format with at most four decimals.
std::string CurrToStr(double value, const TFormatSettings& settings = FormatSettings);
std::string CurrToStrF(double value, TFloatFormat format, int digits,
                       const TFormatSettings& settings = FormatSettings);

// Optional blanks, an optional sign, digits with an optional decimal
// separator (the settings' one) and an optional exponent, optional blanks.
// StrToFloat raises EConvertError naming the text.
bool TryStrToFloat(std::string_view s, double& value,
                   const TFormatSettings& settings = FormatSettings);
double StrToFloat(std::string_view s, const TFormatSettings& settings = FormatSettings);
double StrToFloatDef(std::string_view s, double def,
                     const TFormatSettings& settings = FormatSettings);
// As StrToFloat, rounded to four decimals.
double StrToCurr(std::string_view s, const TFormatSettings& settings = FormatSettings);
bool TryStrToCurr(std::string_view s, double& value,
                  const TFormatSettings& settings = FormatSettings);

}  // namespace vx
