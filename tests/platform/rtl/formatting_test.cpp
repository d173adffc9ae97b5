/*
 * Pins down how numbers become text and text becomes numbers. Tables of cases run through the mask
 * formatter and through the fixed styles; single tests then cover settings, currency and parsing.
 * Rounding is decimal, with halves going away from zero, and a value that rounds to zero loses its
 * minus sign. Functions called without settings follow the global FormatSettings, so a test that
 * changes it must put it back for the tests that follow.
 */
#include "platform/rtl/formatting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/rtl/exceptions.h"

namespace vx {
namespace {

struct FormatFloatCase {
    const char* format;
    double value;
    const char* want;
};

class FormatFloatTest : public testing::TestWithParam<FormatFloatCase> {};

TEST_P(FormatFloatTest, FormatsThroughTheMask) {
    const auto& p = GetParam();
    EXPECT_EQ(FormatFloat(p.format, p.value), p.want) << "'" << p.format << "' with " << p.value;
}

// Semicolons split a mask into positive, negative and zero sections, and the section is chosen
// after rounding: -0.001 at two decimals is 0, so it prints "nothing". The value 2.675 is stored
// slightly below that number, so getting 2.68 requires rounding its decimal digits, not the binary
// value. Rounding may also add a digit group, as when 9999.999 becomes 10,000.00. The percent sign
// is plain text and does not multiply by 100.
INSTANTIATE_TEST_SUITE_P(Cases, FormatFloatTest, testing::Values(
    FormatFloatCase{"#,##0.00", 1234.5, "1,234.50"},
    FormatFloatCase{"0.##", 2.5, "2.5"},
    FormatFloatCase{"0.##", 2, "2"},
    FormatFloatCase{"#,##0;(#,##0)", -1234, "(1,234)"},
    FormatFloatCase{"#,##0;(#,##0)", 1234, "1,234"},
    FormatFloatCase{"#,##0.00", 1234567.891, "1,234,567.89"},
    FormatFloatCase{"#,##0.00", -1234567.891, "-1,234,567.89"},   // one section: leading minus
    FormatFloatCase{"0.00;;'zero'", -3, "-3.00"},                  // empty negative section
    FormatFloatCase{"0.00;(0.00);'nothing'", 0, "nothing"},
    FormatFloatCase{"0.00;(0.00);'nothing'", -0.001, "nothing"},   // rounds to zero
    FormatFloatCase{"0.00", -0.001, "0.00"},                       // no minus on a zero
    FormatFloatCase{"0.00", 0.125, "0.13"},                        // decimal halves away from zero
    FormatFloatCase{"0.00", 2.675, "2.68"},
    FormatFloatCase{"0.00", -0.125, "-0.13"},
    FormatFloatCase{"0", 0.5, "1"},
    FormatFloatCase{"0", 1.5, "2"},
    FormatFloatCase{"0.00", 0.1 + 0.2, "0.30"},
    FormatFloatCase{"#", 0, ""},
    FormatFloatCase{"#.##", 0.5, ".5"},
    FormatFloatCase{"000.0", 1.25, "001.3"},
    FormatFloatCase{"0.0#", 3.1, "3.1"},
    FormatFloatCase{"0.0#", 3.125, "3.13"},
    FormatFloatCase{"00-00", 1234, "12-34"},
    FormatFloatCase{"0", 123456, "123456"},
    FormatFloatCase{"$#,##0.00", 9999.999, "$10,000.00"},
    FormatFloatCase{"\"Total: \"#,##0", 1500, "Total: 1,500"},
    FormatFloatCase{"0.00 'kg;x'", 2, "2.00 kg;x"},
    FormatFloatCase{"0.00E+00", 1234.5, "1.23E+03"},
    FormatFloatCase{"0.00E-00", 1234.5, "1.23E03"},
    FormatFloatCase{"0.00e-0", 0.000123, "1.23e-4"},
    FormatFloatCase{"0.###E+0", 0, "0E+0"},
    FormatFloatCase{"00.0E+0", 1234.5, "12.3E+2"},
    FormatFloatCase{"0%", 42, "42%"},
    FormatFloatCase{"", 12.5, "12.5"}));

TEST(FormatFloat, UsesTheSettingsSeparators) {
    TFormatSettings german;
    german.DecimalSeparator = ',';
    german.ThousandSeparator = '.';
    // In the mask, the comma and point only mark positions; the characters printed come from the
    // settings.
    EXPECT_EQ(FormatFloat("#,##0.00", 1234.5, german), "1.234,50");
}

TEST(FormatFloat, NonFiniteValues) {
    // Infinities and NaN have no digits to place, so the mask is ignored.
    EXPECT_EQ(FormatFloat("0.00", std::numeric_limits<double>::infinity()), "INF");
    EXPECT_EQ(FormatFloat("0.00", -std::numeric_limits<double>::infinity()), "-INF");
    EXPECT_EQ(FormatFloat("0.00", std::nan("")), "NAN");
}

// The precision counts significant digits. For the fixed, number and currency styles, digits
// counts decimals; for ffExponent it is the least number of exponent digits, so 1234.5 with 4 and
// 2 gives "1.235E+03".
struct FloatToStrFCase {
    double value;
    TFloatFormat format;
    int precision, digits;
    const char* want;
};

class FloatToStrFTest : public testing::TestWithParam<FloatToStrFCase> {};

TEST_P(FloatToStrFTest, FormatsInEachStyle) {
    const auto& p = GetParam();
    EXPECT_EQ(FloatToStrF(p.value, p.format, p.precision, p.digits), p.want) << p.value;
}

// The general style stays plain while the integer part fits the precision: 123456789012345 has 15
// digits and fits, but 1e15 has 16 and switches to an exponent. At the small end, 0.00001 is the
// last of these cases shown plainly and 0.000001 becomes "1E-6".
INSTANTIATE_TEST_SUITE_P(Cases, FloatToStrFTest, testing::Values(
    FloatToStrFCase{-5, ffCurrency, 15, 2, "($5.00)"},
    FloatToStrFCase{1234.5, ffCurrency, 15, 2, "$1,234.50"},
    FloatToStrFCase{0.125, ffCurrency, 15, 2, "$0.13"},
    FloatToStrFCase{-0.001, ffCurrency, 15, 2, "$0.00"},
    FloatToStrFCase{1234.5678, ffFixed, 15, 2, "1234.57"},
    FloatToStrFCase{-1234.5678, ffNumber, 15, 1, "-1,234.6"},
    FloatToStrFCase{0.5, ffFixed, 15, 0, "1"},
    FloatToStrFCase{1.5e20, ffFixed, 15, 2, "1.5E20"},  // too many digits: general
    FloatToStrFCase{1234.5, ffExponent, 4, 2, "1.235E+03"},
    FloatToStrFCase{-0.000125, ffExponent, 3, 0, "-1.25E-4"},
    FloatToStrFCase{0, ffExponent, 3, 2, "0.00E+00"},
    FloatToStrFCase{1.5e20, ffGeneral, 15, 0, "1.5E20"},
    FloatToStrFCase{12, ffGeneral, 15, 0, "12"},
    FloatToStrFCase{0, ffGeneral, 15, 0, "0"},
    FloatToStrFCase{-0.5, ffGeneral, 15, 0, "-0.5"},
    FloatToStrFCase{123456789012345.0, ffGeneral, 15, 0, "123456789012345"},
    FloatToStrFCase{1e15, ffGeneral, 15, 0, "1E15"},
    FloatToStrFCase{0.00001, ffGeneral, 15, 0, "0.00001"},
    FloatToStrFCase{0.000001, ffGeneral, 15, 0, "1E-6"},
    FloatToStrFCase{2.0 / 3.0, ffGeneral, 15, 0, "0.666666666666667"},
    FloatToStrFCase{2.0 / 3.0, ffGeneral, 3, 0, "0.667"},
    FloatToStrFCase{1234.5, ffGeneral, 3, 0, "1.23E3"},
    FloatToStrFCase{1e-300, ffGeneral, 15, 2, "1E-300"}));

TEST(FloatToStr, ShowsCountsAndSumsPlainly) {
    EXPECT_EQ(FloatToStr(12), "12");
    EXPECT_EQ(FloatToStr(0), "0");
    EXPECT_EQ(FloatToStr(1.5e20), "1.5E20");
    // The binary sum is slightly more than 0.3; rounding to 15 significant digits hides the
    // difference.
    EXPECT_EQ(FloatToStr(0.1 + 0.2), "0.3");
    EXPECT_EQ(FloatToStr(-1234.25), "-1234.25");
}

TEST(FloatToStrF, CurrencyFollowsTheSettings) {
    TFormatSettings fs;
    fs.CurrencyString = "EUR";
    // Format 3 puts the currency after the amount with a space, and negative format 8 does the
    // same with a leading minus.
    fs.CurrencyFormat = 3;
    fs.NegCurrFormat = 8;
    fs.CurrencyDecimals = 3;
    EXPECT_EQ(FloatToStrF(1.5, ffCurrency, 15, fs.CurrencyDecimals, fs), "1.500 EUR");
    // The digits argument decides the decimals: 2 is passed here, so CurrencyDecimals, set to 3,
    // has no effect.
    EXPECT_EQ(FloatToStrF(-1.5, ffCurrency, 15, 2, fs), "-1.50 EUR");
}

TEST(FormatSettings, DefaultIsTheDocumentedOneAndTheGlobalMayChange) {
    const TFormatSettings d = TFormatSettings::Default();
    EXPECT_EQ(d.DecimalSeparator, '.');
    EXPECT_EQ(d.ThousandSeparator, ',');
    EXPECT_EQ(d.CurrencyString, "$");
    EXPECT_EQ(d.CurrencyDecimals, 2);
    EXPECT_EQ(d.ShortDateFormat, "M/d/yyyy");

    // FormatSettings is shared by the whole test program. EXPECT_EQ does not leave the test on
    // failure, so the restore below runs even when the check between fails.
    const TFormatSettings saved = FormatSettings;
    FormatSettings.DecimalSeparator = ',';
    EXPECT_EQ(FloatToStr(2.5), "2,5");
    FormatSettings = saved;
    EXPECT_EQ(FloatToStr(2.5), "2.5");
}

TEST(CurrToStr, RoundsToFourDecimals) {
    // The fifth decimal rounds the fourth up: 1.23456 becomes 1.2346. Trailing zeros are dropped,
    // so 100 has no decimals.
    EXPECT_EQ(CurrToStr(1.23456), "1.2346");
    EXPECT_EQ(CurrToStr(100), "100");
    EXPECT_EQ(CurrToStr(-0.5), "-0.5");
    EXPECT_EQ(CurrToStr(922337203685477.5807), "922337203685477.6");  // 15 digits survive in a double
    EXPECT_EQ(CurrToStrF(1234.5, ffCurrency, 2), "$1,234.50");
}

struct ParseCase {
    const char* text;
    bool ok;
    double want;
};

TEST(StrToFloat, AcceptsPlainNumbersOnly) {
    // Outer blanks, a leading plus and a missing digit group on one side of the point are allowed.
    // The whole text must be a number, so "1e" and "1.2.3" fail. The words inf and nan are refused
    // although strtod would take them, and "1e999" is refused because it overflows a double.
    const ParseCase cases[] = {
        {"1.5", true, 1.5},     {"  -2.25 ", true, -2.25}, {"+3", true, 3},     {"1e3", true, 1000},
        {"1.5E-2", true, 0.015}, {".5", true, 0.5},        {"5.", true, 5},     {"", false, 0},
        {"abc", false, 0},      {"1,5", false, 0},        {"1.2.3", false, 0}, {"1e", false, 0},
        {"inf", false, 0},      {"nan", false, 0},        {"1e999", false, 0}, {"- 1", false, 0},
    };
    for (const auto& c : cases) {
        double v = -99;
        EXPECT_EQ(TryStrToFloat(c.text, v), c.ok) << "'" << c.text << "'";
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.want) << "'" << c.text << "'";
        }
    }
    try {
        StrToFloat("12,5");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'12,5' is not a valid floating point value");
    }
    TFormatSettings comma;
    comma.DecimalSeparator = ',';
    EXPECT_DOUBLE_EQ(StrToFloat("12,5", comma), 12.5);
    EXPECT_DOUBLE_EQ(StrToFloatDef("x", 7.5), 7.5);
    // Currency is rounded to four decimals when read, just as when written.
    EXPECT_DOUBLE_EQ(StrToCurr("1.23456"), 1.2346);
}

}  // namespace
}  // namespace vx
