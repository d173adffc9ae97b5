#pragma once

// String helpers, integer conversion, Format, MulDiv and UTF-8 helpers.
//
// Plain helpers (CompareText, UpperCase, SameText, ...) change and compare
// letter case of ASCII letters only, byte by byte. The Ansi... helpers work
// on UTF-8 code points and fold the case of Latin, Greek and Cyrillic
// letters; string lists and case-insensitive lookups use those.

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/rtl/sets.h"

namespace vx {

class TVariant;

// --- comparison and case -------------------------------------------------

// Byte-wise comparison: < 0, 0 or > 0.
int CompareStr(std::string_view s1, std::string_view s2);
bool SameStr(std::string_view s1, std::string_view s2);
// ASCII case-insensitive comparison: < 0, 0 or > 0; 0 when equal.
int CompareText(std::string_view s1, std::string_view s2);
bool SameText(std::string_view s1, std::string_view s2);
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);

// Code-point comparisons over UTF-8; the Text forms ignore letter case
// (simple case folding of Latin, Greek and Cyrillic letters).
int AnsiCompareStr(std::string_view s1, std::string_view s2);
int AnsiCompareText(std::string_view s1, std::string_view s2);
bool AnsiSameText(std::string_view s1, std::string_view s2);
std::string AnsiUpperCase(std::string_view s);
std::string AnsiLowerCase(std::string_view s);

bool StartsStr(std::string_view prefix, std::string_view s);
bool EndsStr(std::string_view suffix, std::string_view s);
bool StartsText(std::string_view prefix, std::string_view s);  // ignores case (UTF-8)
bool EndsText(std::string_view suffix, std::string_view s);    // ignores case (UTF-8)
bool ContainsText(std::string_view s, std::string_view part);  // ignores case (UTF-8)

// --- trimming, searching, slicing ----------------------------------------

// Remove leading and/or trailing spaces and control characters (<= ' ').
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);

// 1-based position of substr in s, 0 when absent. PosEx starts searching at
// the 1-based offset.
int Pos(std::string_view substr, std::string_view s);
int PosEx(std::string_view substr, std::string_view s, int offset = 1);
// count bytes of s starting at the 1-based index; out-of-range parts are
// clipped (Copy("abc", 2, 10) == "bc", Copy("abc", 5, 1) == "").
std::string Copy(std::string_view s, int index, int count);
// s without count bytes starting at the 1-based index.
std::string DeleteStr(std::string_view s, int index, int count);

enum TReplaceFlag : std::uint8_t { rfReplaceAll, rfIgnoreCase };
using TReplaceFlags = TSet<TReplaceFlag>;
// Replaces the first (or with rfReplaceAll every) occurrence of oldPattern.
std::string StringReplace(std::string_view s, std::string_view oldPattern,
                          std::string_view newPattern, TReplaceFlags flags = {});

// 'it''s': s enclosed in quote, embedded quotes doubled.
std::string QuotedStr(std::string_view s);
std::string AnsiQuotedStr(std::string_view s, char quote);
// The inverse of AnsiQuotedStr: s when it is not quoted.
std::string AnsiDequotedStr(std::string_view s, char quote);

enum TTextLineBreakStyle : std::uint8_t { tlbsLF, tlbsCRLF };
// Every line break (CR LF, LF CR, lone CR, lone LF) becomes CR LF (or LF).
std::string AdjustLineBreaks(std::string_view s, TTextLineBreakStyle style = tlbsCRLF);

// --- integers ---------------------------------------------------------------

std::string IntToStr64(std::int64_t value);
std::string UIntToStr64(std::uint64_t value);
template <std::integral T>
    requires(!std::same_as<T, bool>)
std::string IntToStr(T value) {
    if constexpr (std::is_signed_v<T>) return IntToStr64(static_cast<std::int64_t>(value));
    else return UIntToStr64(static_cast<std::uint64_t>(value));
}
// Upper-case hexadecimal, at least digits digits.
std::string IntToHex(std::uint64_t value, int digits);

// Whole decimal numbers only: an optional sign and digits, nothing else
// (no blanks), within the type's range. StrToInt raises EConvertError
// naming the text; the Def forms give def instead.
bool TryStrToInt(std::string_view s, std::int32_t& value);
bool TryStrToInt64(std::string_view s, std::int64_t& value);
std::int32_t StrToInt(std::string_view s);
std::int64_t StrToInt64(std::string_view s);
std::int32_t StrToIntDef(std::string_view s, std::int32_t def);
std::int64_t StrToInt64Def(std::string_view s, std::int64_t def);

// "True"/"False"; StrToBool accepts those (any case) and whole numbers.
std::string BoolToStr(bool value);
bool TryStrToBool(std::string_view s, bool& value);
bool StrToBool(std::string_view s);

// --- arithmetic ---------------------------------------------------------------

// a * b / c with a 64-bit intermediate, rounded to the nearest integer with
// halves away from zero; -1 when c is 0 or the result lies outside
// +-2147483647.
std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c);
// MulDiv over 64-bit operands (sums of many 32-bit values), rounded the same way.
std::int32_t MulDiv64(std::int64_t a, std::int64_t b, std::int64_t c);
// Nearest integer, ties to even; Trunc toward zero; Frac = x - Trunc(x).
// Round and Trunc raise EInvalidArgument for values outside int64.
std::int64_t Round(double x);
std::int64_t Trunc(double x);
double Frac(double x);

// --- Format -------------------------------------------------------------------

// One argument of Format: an integer, a float, a string or a variant.
class TFormatArg {
public:
    enum Kind : std::uint8_t { kInt, kUInt, kFloat, kString };

    template <std::integral T>
        requires(!std::same_as<T, bool>)
    TFormatArg(T value) {
        if constexpr (std::is_signed_v<T>) {
            FKind = kInt;
            FInt = value;
        } else {
            FKind = kUInt;
            FUInt = value;
        }
    }
    TFormatArg(bool value) : FKind(kString), FString(value ? "True" : "False") {}
    TFormatArg(double value) : FKind(kFloat), FFloat(value) {}
    TFormatArg(float value) : FKind(kFloat), FFloat(value) {}
    TFormatArg(long double value) : FKind(kFloat), FFloat(static_cast<double>(value)) {}
    TFormatArg(const char* value) : FKind(kString), FString(value ? value : "") {}
    TFormatArg(std::string_view value) : FKind(kString), FString(value) {}
    TFormatArg(const std::string& value) : FKind(kString), FString(value) {}
    // Integers and floats keep their kind; anything else goes as its text.
    TFormatArg(const TVariant& value);

    Kind GetKind() const { return FKind; }
    std::int64_t AsInt() const { return FInt; }
    std::uint64_t AsUInt() const { return FUInt; }
    double AsFloat() const { return FFloat; }
    const std::string& AsString() const { return FString; }

private:
    Kind FKind = kInt;
    std::int64_t FInt = 0;
    std::uint64_t FUInt = 0;
    double FFloat = 0;
    std::string FString;
};

// Formats args into fmt: "%" ["-"] [width] ["." precision] type, where
// width and precision may be "*" (taken from the arguments), and type is
//   d  decimal integer (precision = minimum digits)   u  unsigned decimal
//   x  hexadecimal (upper case)                       s  string (precision = max bytes)
//   f  fixed ("%.2f"; default 2 decimals)              e  scientific
//   g  general (shortest, precision significant)       n  fixed with thousands
//   m  currency (FormatSettings)                       %% a percent sign
// An optional "index:" after the % picks the argument. A bad specifier or
// a missing or mismatched argument raises EConvertError naming the format.
std::string Format(std::string_view fmt, std::initializer_list<TFormatArg> args);
void FmtStr(std::string& result, std::string_view fmt, std::initializer_list<TFormatArg> args);

// --- UTF-8 ----------------------------------------------------------------------

// Decodes one code point at pos and advances pos; an invalid byte decodes
// as U+FFFD and advances by one.
char32_t Utf8Next(std::string_view s, std::size_t& pos);
std::u32string Utf8ToUtf32(std::string_view s);
std::string Utf32ToUtf8(std::u32string_view s);
void AppendUtf8(std::string& out, char32_t cp);
std::size_t Utf8Length(std::string_view s);  // code points
// Simple case mapping of one code point (Latin, Greek, Cyrillic).
char32_t UnicodeUpper(char32_t cp);
char32_t UnicodeLower(char32_t cp);

}  // namespace vx
