/*
 * Converts doubles to text and back, using the separators and currency layout of the
 * TFormatSettings passed in. For output, ToDecimal turns the double into decimal digits and an
 * exponent, RoundToDigits or RoundToDecimals rounds those digits, and a layout routine writes
 * them. Rounding thus works on the decimal digits a reader would see, not on the binary value.
 * FormatFloat interprets format strings in two passes: Analyse counts a section's placeholders,
 * then FormatSection walks the same text and fills in digits. For input, TryStrToFloat checks the
 * text and hands a normalised copy to std::from_chars; the other parsing functions build on it.
 */
#include "platform/rtl/formatting.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "platform/rtl/exceptions.h"

namespace vx {

// The functions here read the settings object they are given and never this one by name, so a
// change to it affects a call only when it is the object passed.
TFormatSettings FormatSettings;

namespace {

// Doubles carry 15 trustworthy significant digits; formats round to that
// first so that sums like 0.1 + 0.2 show as 0.3.
constexpr int kDoubleDigits = 15;
// The shortest text that identifies a double needs at most 17 significant digits, so a higher
// precision could add only zeros.
constexpr int kMaxDigits = 17;

// A decimal number: 0.Digits x 10^Exponent. Digits has no leading or
// trailing zeros; an empty Digits is zero.
struct TDecimal {
    // Can stay true when the value is zero, from -0.0 or after rounding, so output must go through
    // Sign() or test IsZero() too.
    bool Negative = false;
    std::string Digits;
    // Also the number of digits before the decimal point when positive. 0.05 is Digits "5" with
    // Exponent -1. Rounding to zero empties Digits but leaves this field as it was, so it means
    // nothing for a zero.
    int Exponent = 0;

    bool IsZero() const { return Digits.empty(); }

    // The digit at position i of the significand (0 beyond its end).
    char DigitAt(int i) const {
        // Both sides count as zeros. For 0.05 the fraction starts at position -1, so two fraction
        // digits read '0' and then '5'.
        return i >= 0 && i < static_cast<int>(Digits.size()) ? Digits[static_cast<std::size_t>(i)] : '0';
    }
};

// The shortest decimal text that reads back as value.
TDecimal ToDecimal(double value) {
    // The value must be finite, because the parsing below relies on an 'e' in the text. 1234.5
    // becomes "1.2345e+03", which gives Digits "12345" and Exponent 4, that is 0.12345 x 10^4.
    TDecimal d;
    d.Negative = std::signbit(value);
    if (value == 0) return d;
    char buf[64];
    const auto result = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
    const std::string_view text(buf, static_cast<std::size_t>(result.ptr - buf));
    const auto e = text.find('e');
    for (char c : text.substr(0, e))
        if (c != '.') d.Digits += c;
    int exp10 = 0;
    // from_chars accepts a minus but not a plus, so a plus is stepped over.
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exp10);
    // The text has one digit before its point and TDecimal has none, hence one more.
    d.Exponent = exp10 + 1;
    while (!d.Digits.empty() && d.Digits.back() == '0') d.Digits.pop_back();
    return d;
}

// Keeps the first keep significant digits, rounding halves away from zero.
void RoundToDigits(TDecimal& d, int keep) {
    if (d.IsZero() || keep >= static_cast<int>(d.Digits.size())) return;
    // Here even the first digit lies below the place that decides the rounding, so nothing can
    // round up. 0.004 at one decimal has Exponent -2, so keep is -1 and the result is zero.
    if (keep < 0) {
        d.Digits.clear();
        return;
    }
    // keep may be 0, and then the first digit alone decides. 0.06 at one decimal has Digits "6"
    // and Exponent -1; it rounds up to Digits "1" and Exponent 0, which is 0.1.
    const bool up = d.Digits[static_cast<std::size_t>(keep)] >= '5';
    d.Digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.Digits[static_cast<std::size_t>(i)] == '9') d.Digits[static_cast<std::size_t>(i--)] = '0';
        if (i >= 0) {
            ++d.Digits[static_cast<std::size_t>(i)];
        } else {
            // The carry ran past the first digit, or no digit was kept. 9.99 at two digits turns
            // "99" into "00", then "100" with Exponent 2; the trim below leaves "1", which is 10.
            d.Digits.insert(d.Digits.begin(), '1');
            ++d.Exponent;
        }
    }
    while (!d.Digits.empty() && d.Digits.back() == '0') d.Digits.pop_back();
}

// Exponent plus decimals is the count of significant digits to keep: 1234.567 at two decimals
// keeps 4 + 2 = 6 and becomes 1234.57.
void RoundToDecimals(TDecimal& d, int decimals) { RoundToDigits(d, d.Exponent + decimals); }

int ClampPrecision(int precision) { return std::clamp(precision, 1, kMaxDigits); }

// The integer part's digits ("" for zero).
std::string IntegerDigits(const TDecimal& d) {
    std::string out;
    for (int i = 0; i < d.Exponent; ++i) out += d.DigitAt(i);
    return out;
}

// Exactly count fraction digits.
std::string FractionDigits(const TDecimal& d, int count) {
    std::string out;
    for (int k = 0; k < count; ++k) out += d.DigitAt(d.Exponent + k);
    return out;
}

std::string GroupThousands(const std::string& digits, char separator) {
    std::string out;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        out += digits[i];
        const std::size_t left = n - 1 - i;
        // Groups are counted from the right, so the separator depends on how many digits are still
        // to come: "1234567" gets one after the 1 and one after the 4.
        if (left > 0 && left % 3 == 0) out += separator;
    }
    return out;
}

std::string ExponentText(int exponent, int minDigits, bool alwaysSign) {
    std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
    if (static_cast<int>(digits.size()) < minDigits) digits.insert(0, static_cast<std::size_t>(minDigits) - digits.size(), '0');
    std::string out;
    if (exponent < 0) out += '-';
    else if (alwaysSign) out += '+';
    return out += digits;
}

// "-" unless the (rounded) value is zero.
const char* Sign(const TDecimal& d) { return d.Negative && !d.IsZero() ? "-" : ""; }

std::string NonFinite(double value) {
    if (std::isnan(value)) return "NAN";
    return value < 0 ? "-INF" : "INF";
}

// Digits in fixed notation with exactly decimals fraction digits.
std::string FixedText(const TDecimal& d, int decimals, bool thousands, const TFormatSettings& settings) {
    std::string integer = IntegerDigits(d);
    // IntegerDigits returns "" below 1 so that a '#' format can omit the zero; fixed notation
    // needs it.
    if (integer.empty()) integer.push_back('0');
    std::string out = thousands ? GroupThousands(integer, settings.ThousandSeparator) : integer;
    if (decimals > 0) {
        out += settings.DecimalSeparator;
        out += FractionDigits(d, decimals);
    }
    return out;
}

// precision is also compared unclamped below, so callers pass it already clamped to 1..17.
// expDigits is the minimum number of exponent digits.
std::string GeneralText(TDecimal d, int precision, int expDigits, const TFormatSettings& settings) {
    RoundToDigits(d, ClampPrecision(precision));
    if (d.IsZero()) return "0";
    std::string out = Sign(d);
    // Tested after rounding, which may have raised the exponent. At precision 15, 0.00001 has
    // Exponent -4 and stays fixed, while 0.000001 has -5 and becomes 1E-6.
    if (d.Exponent > precision || d.Exponent < -4) {
        out += d.Digits[0];
        if (d.Digits.size() > 1) {
            out += settings.DecimalSeparator;
            out += d.Digits.substr(1);
        }
        out += 'E';
        out += ExponentText(d.Exponent - 1, expDigits, false);
        return out;
    }
    // Just enough decimals for the digits left: 1234.5 has 5 digits and Exponent 4, so one. 1200
    // has 2 digits and Exponent 4, so the negative result is raised to 0.
    const int decimals = std::max(0, static_cast<int>(d.Digits.size()) - d.Exponent);
    return out + FixedText(d, decimals, false, settings);
}

std::string ExponentFormatText(TDecimal d, int precision, int expDigits, const TFormatSettings& settings) {
    precision = ClampPrecision(precision);
    RoundToDigits(d, precision);
    std::string out = Sign(d);
    out += d.DigitAt(0);
    // Unlike GeneralText, this keeps trailing zeros, so the mantissa has exactly precision digits:
    // 1234.5 at precision 3 gives 1.23E+3, and zero gives 0.00E+0.
    if (precision > 1) {
        out += settings.DecimalSeparator;
        for (int i = 1; i < precision; ++i) out += d.DigitAt(i);
    }
    out += 'E';
    out += ExponentText(d.IsZero() ? 0 : d.Exponent - 1, std::clamp(expDigits, 0, 4), true);
    return out;
}

// amount carries no sign of its own; the negative layouts place the minus or the parentheses. A
// format number outside the listed cases falls back to layout 0, the default branch.
std::string CurrencyText(const std::string& amount, bool negative, const TFormatSettings& settings) {
    const std::string& c = settings.CurrencyString;
    if (!negative) {
        switch (settings.CurrencyFormat) {
            case 1: return amount + c;
            case 2: return c + " " + amount;
            case 3: return amount + " " + c;
            default: return c + amount;
        }
    }
    switch (settings.NegCurrFormat) {
        case 1: return "-" + c + amount;
        case 2: return c + "-" + amount;
        case 3: return c + amount + "-";
        case 4: return "(" + amount + c + ")";
        case 5: return "-" + amount + c;
        case 6: return amount + "-" + c;
        case 7: return amount + c + "-";
        case 8: return "-" + amount + " " + c;
        case 9: return "-" + c + " " + amount;
        case 10: return amount + " " + c + "-";
        case 11: return c + " " + amount + "-";
        case 12: return c + " -" + amount;
        case 13: return amount + "- " + c;
        case 14: return "(" + c + " " + amount + ")";
        case 15: return "(" + amount + " " + c + ")";
        default: return "(" + c + amount + ")";
    }
}

// The amount rounded to four decimals on its decimal text.
double RoundToCurrency(double v) {
    TDecimal d = ToDecimal(v);
    RoundToDecimals(d, 4);
    if (d.IsZero()) return 0;
    // Parsing the rounded digits yields the double nearest to the decimal amount, with no error
    // from scaling by 10000. 1.00005 becomes "0.10001e1" and so 1.0001.
    std::string text = d.Negative ? "-0." : "0.";
    text += d.Digits;
    text += 'e';
    text += std::to_string(d.Exponent);
    double out = 0;
    std::from_chars(text.data(), text.data() + text.size(), out);
    return out;
}

// --- FormatFloat ----------------------------------------------------------

// One section of a format string, analysed.
struct TSection {
    std::string_view Text;
    int IntCount = 0;       // digit placeholders before the decimal point
    int IntFirstZero = -1;  // index of the first '0' among them
    int FracCount = 0;      // digit placeholders after the decimal point
    int FracLastZero = -1;  // index of the last '0' among them
    bool HasPoint = false;
    bool Thousands = false;
    bool Scientific = false;
};

// Length of the quoted literal starting at i (quote to quote), or 0.
std::size_t QuotedLength(std::string_view s, std::size_t i) {
    const char q = s[i];
    if (q != '\'' && q != '"') return 0;
    const auto end = s.find(q, i + 1);
    // A literal with no closing quote runs to the end of the text.
    return end == std::string_view::npos ? s.size() - i : end - i + 1;
}

// The sign is required, so the E in a format such as "0.00 EUR" stays plain text.
bool IsExponentAt(std::string_view s, std::size_t i) {
    return (s[i] == 'E' || s[i] == 'e') && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-');
}

// Up to three sections split at ';' outside quoted literals.
std::vector<std::string_view> SplitSections(std::string_view format) {
    std::vector<std::string_view> sections;
    std::size_t start = 0;
    std::size_t i = 0;
    // The scan ends with the third section, so text after a third ';' is dropped. Empty sections
    // are kept, since FormatFloat tells by them which ones to replace.
    while (i < format.size() && sections.size() < 3) {
        if (const std::size_t q = QuotedLength(format, i)) {
            i += q;
        } else if (format[i] == ';') {
            sections.push_back(format.substr(start, i - start));
            start = ++i;
        } else {
            ++i;
        }
    }
    if (sections.size() < 3) sections.push_back(format.substr(start));
    return sections;
}

// Must recognise literals, points and exponents as FormatSection does, because that method aligns
// digits by these counts. "#,##0.00" gives IntCount 4, IntFirstZero 3, FracCount 2, FracLastZero 1
// and Thousands.
TSection Analyse(std::string_view text) {
    TSection s;
    s.Text = text;
    for (std::size_t i = 0; i < text.size();) {
        if (const std::size_t q = QuotedLength(text, i)) {
            i += q;
            continue;
        }
        const char c = text[i];
        if (c == '0' || c == '#') {
            if (s.HasPoint) {
                if (c == '0') s.FracLastZero = s.FracCount;
                ++s.FracCount;
            } else {
                if (c == '0' && s.IntFirstZero < 0) s.IntFirstZero = s.IntCount;
                ++s.IntCount;
            }
        } else if (c == '.' && !s.HasPoint) {
            s.HasPoint = true;
        } else if (c == ',') {
            s.Thousands = true;
        } else if (IsExponentAt(text, i)) {
            s.Scientific = true;
            break;  // the zeros that follow are the exponent's digits
        }
        ++i;
    }
    return s;
}

// Formats d (not negative, already chosen for this section) through it.
std::string FormatSection(const TSection& s, TDecimal d, const TFormatSettings& settings) {
    std::string intDigits;
    std::string fracDigits;
    int exponent = 0;
    if (s.Scientific) {
        RoundToDigits(d, std::max(1, s.IntCount + s.FracCount));
        // Taken after rounding so that a carry counts. With "0.00E+00", 1234.5 keeps "123" and has
        // exponent 4 - 1 = 3, giving 1.23E+03; 9.999 carries to 1.00E+01.
        if (!d.IsZero()) exponent = d.Exponent - s.IntCount;
        for (int i = 0; i < s.IntCount; ++i) intDigits += d.DigitAt(i);
        for (int k = 0; k < s.FracCount; ++k) fracDigits += d.DigitAt(s.IntCount + k);
        // Leading zeros of the integer part beyond the '0' placeholders go.
        const int minInt = s.IntFirstZero < 0 ? 0 : s.IntCount - s.IntFirstZero;
        while (static_cast<int>(intDigits.size()) > minInt && !intDigits.empty() && intDigits[0] == '0')
            intDigits.erase(0, 1);
    } else {
        RoundToDecimals(d, s.FracCount);
        intDigits = IntegerDigits(d);
        fracDigits = FractionDigits(d, s.FracCount);
        // Every placeholder from the first '0' to the point must show a digit: "#000" has IntCount
        // 4 and IntFirstZero 1, so at least 3 digits, and 7 is padded to 007.
        const int minInt = s.IntFirstZero < 0 ? 0 : s.IntCount - s.IntFirstZero;
        if (static_cast<int>(intDigits.size()) < minInt)
            intDigits.insert(0, static_cast<std::size_t>(minInt) - intDigits.size(), '0');
    }
    // Optional fraction digits ('#') drop their trailing zeros.
    while (static_cast<int>(fracDigits.size()) > s.FracLastZero + 1 && !fracDigits.empty() && fracDigits.back() == '0')
        fracDigits.pop_back();

    const int digitCount = static_cast<int>(intDigits.size());
    std::string out;
    const auto emitIntDigit = [&](int i) {
        out += intDigits[static_cast<std::size_t>(i)];
        // Counted by digits, not by position in the output, so literals between placeholders don't
        // shift the grouping.
        const int left = digitCount - 1 - i;
        if (s.Thousands && left > 0 && left % 3 == 0) out += settings.ThousandSeparator;
    };
    const auto emitAllIntDigits = [&] {
        for (int i = 0; i < digitCount; ++i) emitIntDigit(i);
    };

    int intIndex = 0;
    int fracIndex = 0;
    bool afterPoint = false;
    const std::string_view text = s.Text;
    for (std::size_t i = 0; i < text.size();) {
        if (const std::size_t q = QuotedLength(text, i)) {
            // Drops both quotes, or just the opening one when the literal is unterminated.
            out.append(text.substr(i + 1, q >= 2 && text[i + q - 1] == text[i] ? q - 2 : q - 1));
            i += q;
            continue;
        }
        const char c = text[i];
        if ((c == '0' || c == '#') && !afterPoint) {
            // Placeholder k shows the digit aligned with it from the right;
            // the first one also shows every digit that has no placeholder.
            const int j = digitCount - s.IntCount + intIndex;
            // With "0-00" and 12345 there are 5 digits for 3 placeholders, so the first has j = 2
            // and shows 123, and the result is 123-45. With "##0" and 7, j is -2, -1 and 0, so
            // only the last placeholder shows anything.
            if (intIndex == 0) {
                for (int m = 0; m <= j && m < digitCount; ++m) emitIntDigit(m);
            } else if (j >= 0) {
                emitIntDigit(j);
            }
            ++intIndex;
            ++i;
        } else if (c == '0' || c == '#') {
            if (fracIndex < static_cast<int>(fracDigits.size())) out += fracDigits[static_cast<std::size_t>(fracIndex)];
            ++fracIndex;
            ++i;
        } else if (c == '.' && !afterPoint) {
            afterPoint = true;
            // With no placeholder before the point, the integer digits would have no place to
            // appear: ".00" shows 12.5 as 12.50.
            if (s.IntCount == 0) emitAllIntDigits();
            // The separator goes when no fraction digit is left: "0.##" shows 5 as 5.
            if (!fracDigits.empty()) out += settings.DecimalSeparator;
            ++i;
        } else if (c == ',') {
            ++i;
        } else if (IsExponentAt(text, i)) {
            out += c;
            const bool alwaysSign = text[i + 1] == '+';
            i += 2;
            int minDigits = 0;
            while (i < text.size() && text[i] == '0') {
                ++minDigits;
                ++i;
            }
            out += ExponentText(exponent, minDigits, alwaysSign);
            afterPoint = true;  // digit placeholders after the exponent are literal
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

}  // namespace

std::string FormatFloat(std::string_view format, double value, const TFormatSettings& settings) {
    if (!std::isfinite(value)) return NonFinite(value);
    if (format.empty()) return FloatToStrF(value, ffGeneral, kDoubleDigits, 0, settings);
    const std::vector<std::string_view> sections = SplitSections(format);
    // A section that is absent reads as empty, so both cases fall back in the same way.
    const auto section = [&](std::size_t i) -> std::string_view {
        return i < sections.size() ? sections[i] : std::string_view();
    };

    TDecimal d = ToDecimal(value);
    RoundToDigits(d, kDoubleDigits);
    const bool negative = d.Negative && !d.IsZero();
    // The sign is settled here; FormatSection works on the magnitude.
    d.Negative = false;

    std::string_view chosen = section(0);
    bool minus = false;
    // A negative section brings its own sign marks: "0.00;(0.00)" shows -5 as (5.00). Without one,
    // the first section is used and a minus goes before the whole text, so "$0" gives -$5.
    if (negative) {
        if (!section(1).empty()) chosen = section(1);
        else minus = true;
    } else if (d.IsZero() && !section(2).empty()) {
        chosen = section(2);
    }
    TSection s = Analyse(chosen);
    // A value that rounds to zero in its section shows as zero, without
    // a minus, in the zero section when there is one.
    TDecimal rounded = d;
    if (s.Scientific) RoundToDigits(rounded, std::max(1, s.IntCount + s.FracCount));
    else RoundToDecimals(rounded, s.FracCount);
    // -0.001 with "0.00;(0.00)" would otherwise appear as (0.00); it is sent to the first section
    // and shows 0.00.
    if (negative && rounded.IsZero()) {
        minus = false;
        s = Analyse(!section(2).empty() ? section(2) : section(0));
    }
    std::string text = FormatSection(s, d, settings);
    if (!minus) return text;
    std::string out = "-";
    return out += text;
}

std::string FormatCurr(std::string_view format, double value, const TFormatSettings& settings) {
    if (!std::isfinite(value)) return NonFinite(value);
    return FormatFloat(format, RoundToCurrency(value), settings);
}

// digits means decimals for ffFixed, ffNumber and ffCurrency, but the minimum number of exponent
// digits for ffExponent and ffGeneral.
std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                        const TFormatSettings& settings) {
    if (!std::isfinite(value)) return NonFinite(value);
    TDecimal d = ToDecimal(value);
    precision = ClampPrecision(precision);
    switch (format) {
        case ffExponent: return ExponentFormatText(d, precision, digits, settings);
        case ffFixed:
        case ffNumber:
        case ffCurrency: {
            digits = std::clamp(digits, 0, 18);
            // Whichever limit is tighter wins. 1234.567 with precision 15 and 2 digits keeps
            // min(15, 6) = 6 significant digits, so ffNumber gives 1234.57 with its thousands
            // grouped.
            RoundToDigits(d, std::min(precision, d.Exponent + digits));
            // The integer part has more digits than precision vouches for, so the exponent form is
            // used. 999.6 at precision 3 and 0 digits rounds to 1000, whose Exponent 4 exceeds 3,
            // and gives 1E3. Currency stays in fixed notation and is filled with zeros.
            if (d.Exponent > precision && format != ffCurrency) return GeneralText(d, precision, 0, settings);
            const std::string amount = FixedText(d, digits, format != ffFixed, settings);
            if (format == ffCurrency) return CurrencyText(amount, d.Negative && !d.IsZero(), settings);
            std::string out = Sign(d);
            return out += amount;
        }
        case ffGeneral:
        default: return GeneralText(d, precision, digits, settings);
    }
}

std::string FloatToStr(double value, const TFormatSettings& settings) {
    return FloatToStrF(value, ffGeneral, kDoubleDigits, 0, settings);
}

std::string CurrToStr(double value, const TFormatSettings& settings) {
    if (!std::isfinite(value)) return NonFinite(value);
    TDecimal d = ToDecimal(value);
    RoundToDecimals(d, 4);
    // 2.5 has Digits "25" and Exponent 1, so one decimal is shown; 1.23456 is first rounded to
    // 1.2346 and shows four.
    const int decimals = std::max(0, static_cast<int>(d.Digits.size()) - d.Exponent);
    std::string out = Sign(d);
    return out += FixedText(d, decimals, false, settings);
}

std::string CurrToStrF(double value, TFloatFormat format, int digits, const TFormatSettings& settings) {
    // This path ignores digits and doesn't switch to exponent notation, however large the amount.
    if (format == ffGeneral) return CurrToStr(value, settings);
    // The amount is cut to four decimals first and only then to digits: 0.00499996 becomes 0.005
    // and shows as 0.01 at two digits, where FloatToStrF alone would give 0.00.
    return FloatToStrF(RoundToCurrency(value), format, kMaxDigits, digits, settings);
}

// --- parsing -------------------------------------------------------------------

bool TryStrToFloat(std::string_view s, double& value, const TFormatSettings& settings) {
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    // Rebuild the number in the C locale's form while checking its shape.
    std::string text;
    std::size_t i = b;
    // A leading plus is checked but not copied, because from_chars rejects it.
    if (i < e && (s[i] == '+' || s[i] == '-')) {
        if (s[i] == '-') text += '-';
        ++i;
    }
    int mantissaDigits = 0;
    while (i < e && s[i] >= '0' && s[i] <= '9') text += s[i++], ++mantissaDigits;
    // Only the decimal separator is accepted between digits; a thousands separator ends the number
    // and makes the parse fail, unless both are the same character.
    if (i < e && s[i] == settings.DecimalSeparator) {
        text += '.';
        ++i;
        while (i < e && s[i] >= '0' && s[i] <= '9') text += s[i++], ++mantissaDigits;
    }
    // Digits on either side of the separator are enough, so "5." and ".5" pass, while an empty
    // text, a lone sign and the words NonFinite writes fail.
    if (mantissaDigits == 0) return false;
    if (i < e && (s[i] == 'e' || s[i] == 'E')) {
        text += 'e';
        ++i;
        if (i < e && (s[i] == '+' || s[i] == '-')) text += s[i++];
        int expDigits = 0;
        while (i < e && s[i] >= '0' && s[i] <= '9') text += s[i++], ++expDigits;
        if (expDigits == 0) return false;
    }
    if (i != e) return false;
    double v = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), v);
    // A well-formed number too large for a double, such as 1e999, fails here. value is written
    // only on success, so callers keep what they had.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
    value = v;
    return true;
}

double StrToFloat(std::string_view s, const TFormatSettings& settings) {
    double v;
    if (!TryStrToFloat(s, v, settings))
        throw EConvertError("'" + std::string(s) + "' is not a valid floating point value");
    return v;
}

double StrToFloatDef(std::string_view s, double def, const TFormatSettings& settings) {
    double v;
    return TryStrToFloat(s, v, settings) ? v : def;
}


bool TryStrToCurr(std::string_view s, double& value, const TFormatSettings& settings) {
    double v;
    if (!TryStrToFloat(s, v, settings)) return false;
    // Rounds to four decimals like the currency output functions, so text with more decimals is
    // accepted and loses them.
    value = RoundToCurrency(v);
    return true;
}

double StrToCurr(std::string_view s, const TFormatSettings& settings) {
    // Invalid text raises EConvertError from StrToFloat before any rounding.
    return RoundToCurrency(StrToFloat(s, settings));
}

}  // namespace vx
