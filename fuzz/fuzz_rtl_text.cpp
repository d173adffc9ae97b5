// The text-to-value conversions of the run-time library on arbitrary
// text: dates, times, numbers, integers, Format, FormatFloat and
// FormatDateTime with the text as the format, string lists from comma and
// delimited text, and a string variant converted to every kind. Each
// either gives a value or raises its documented exception; a value that
// was read is written back and read again to the same value.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/rtl/rtl.h"

namespace {

using namespace vx;

// A date read from the text must come back exactly after DateToStr, while date-times and times are
// only written, with nothing compared.
void Dates(std::string_view text) {
    TDateTime d = 0;
    if (TryStrToDate(text, d)) {
        TDateTime again = 0;
        if (!TryStrToDate(DateToStr(d), again) || again != d) std::abort();
    }
    // Runs whether or not the Try form accepted the text. EConvertError is the one exception
    // allowed here; another type escapes and ends the run.
    try {
        (void)StrToDate(text);
    } catch (const EConvertError&) {
    }
    if (TryStrToDateTime(text, d)) (void)DateTimeToStr(d);
    try {
        (void)StrToDateTime(text);
    } catch (const EConvertError&) {
    }
    if (TryStrToTime(text, d)) (void)TimeToStr(d);
    if (TryISOToDateTime(text, d)) {
        TDateTime again = 0;
        // The ISO round trip goes through fractions of a day, so it is compared with a tolerance:
        // 1e-6 day is about 86 milliseconds.
        if (!TryISOToDateTime(DateTimeToISO(d), again) || std::fabs(again - d) > 1e-6) std::abort();
    }
}

void Numbers(std::string_view text) {
    double f = 0;
    if (TryStrToFloat(text, f)) (void)FloatToStr(f);
    std::int32_t i = 0;
    if (TryStrToInt(text, i)) {
        // The default i ^ 1 differs from i in the lowest bit (7 gives 6), so a conversion that
        // falls back to it cannot pass for success. Unlike i + 1, it cannot overflow at the
        // largest integer.
        if (StrToIntDef(text, i ^ 1) != i || StrToIntDef(IntToStr(i), i ^ 1) != i) std::abort();
    } else if (StrToIntDef(text, 12345) != 12345) {
        std::abort();
    }
    std::int64_t l = 0;
    if (TryStrToInt64(text, l) && StrToInt64Def(IntToStr(l), l ^ 1) != l) std::abort();
    bool b = false;
    (void)TryStrToBool(text, b);
    (void)TryStrToCurr(text, f);
}

// The text is the format and the values are fixed. Only Format may raise, and only EConvertError;
// the other calls stand outside the try.
void Formats(std::string_view text) {
    for (double v : {0.0, -1234.5678, 0.125, 1e300, -1e-300, 123456789012345.0})
        (void)FormatFloat(text, v);
    (void)FormatFloat(text, std::nan(""));
    (void)FormatFloat(text, INFINITY);
    (void)FormatCurr(text, -42.5);
    for (TDateTime v : {0.0, 45292.75, -693593.0, 2958465.99999, -0.5})
        (void)FormatDateTime(text, v);
    try {
        (void)Format(text, {42, -7, 3.25, "abc", std::uint64_t(18446744073709551615u), -1e300, ""});
    } catch (const EConvertError&) {
    }
}

void Lists(std::string_view text) {
    TStringList list;
    // The lists are compared, not the strings, since the input may spell the same entries
    // differently from GetCommaText.
    list.SetCommaText(text);
    const std::string comma = list.GetCommaText();
    TStringList copy;
    copy.SetCommaText(comma);
    if (!copy.Equals(list)) std::abort();

    list.SetDelimiter(';');
    list.SetQuoteChar('\'');
    list.SetStrictDelimiter(true);
    list.SetDelimitedText(text);
    const std::string delimited = list.GetDelimitedText();
    // The copy needs the same delimiter, quote and strictness before it parses, or it could split
    // the written text differently.
    copy.SetDelimiter(';');
    copy.SetQuoteChar('\'');
    copy.SetStrictDelimiter(true);
    copy.SetDelimitedText(delimited);
    if (!copy.Equals(list)) std::abort();

    list.SetText(text);
    // At most eight lines are split into name and value, so 20 lines read indexes 0 to 7.
    for (int i = 0; i < list.GetCount() && i < 8; ++i) {
        (void)list.GetName(i);
        (void)list.GetValueFromIndex(i);
    }
}

// Each conversion gets its own call, so one that raises does not skip those after it.
template <typename F>
void Convert(F f) {
    try {
        f();
    } catch (const EConvertError&) {
    } catch (const EVariantError&) {
    }
}

void Variants(std::string_view text) {
    const TVariant v{std::string(text)};
    Convert([&] { (void)v.AsInteger(); });
    Convert([&] { (void)v.AsInt64(); });
    Convert([&] { (void)v.AsFloat(); });
    Convert([&] { (void)v.AsCurrencyRaw(); });
    Convert([&] { (void)v.AsBoolean(); });
    Convert([&] { (void)v.AsDateTime(); });
    // The comparisons run outside Convert and so must not raise; the arithmetic may. Swapping the
    // operands puts the text on either side.
    for (const TVariant& other : {TVariant(1), TVariant(2.5), TVariant::FromDateTime(45292.0), TVariant(true),
                                  TVariant::FromCurrency(1.25), TVariant(std::int64_t(1) << 40), TVariant("x")}) {
        (void)VarCompare(v, other);
        (void)VarCompare(other, v, true);
        Convert([&] { (void)(v + other); });
        Convert([&] { (void)(other - v); });
    }
    Convert([&] { (void)-v; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Dates(text);
    Numbers(text);
    Formats(text);
    Lists(text);
    Variants(text);
    return 0;
}
