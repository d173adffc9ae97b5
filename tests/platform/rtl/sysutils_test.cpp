/*
 * Checks the runtime library's number parsing, formatting, string, UTF-8 and rounding routines
 * against fixed inputs and expected results. The MulDiv and StrToIntDef tables feed parameterized
 * suites, so each row runs as a test of its own, while the Format table is looped inside a single
 * test and names the failing format in its message. Error paths are checked by exception type, and
 * by exact message text where callers would see it.
 */
#include "platform/rtl/sysutils.h"

#include <gtest/gtest.h>

#include <climits>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/variant.h"

namespace vx {
namespace {

struct MulDivCase {
    int a, b, c, want;
};

class MulDivTest : public testing::TestWithParam<MulDivCase> {};

TEST_P(MulDivTest, RoundsHalvesAwayFromZeroAndFlagsFailuresWithMinusOne) {
    const auto& p = GetParam();
    EXPECT_EQ(MulDiv(p.a, p.b, p.c), p.want) << p.a << " * " << p.b << " / " << p.c;
}

// Worked row: 200 * 485 = 97000, and 97000 / 400 = 242.5, which goes to 243. A result of -1 is
// ambiguous: {-2, 1, 3} really is -0.67 rounded, while the zero divisor and the results that do
// not fit return -1 as a failure mark.
INSTANTIATE_TEST_SUITE_P(Cases, MulDivTest, testing::Values(
    MulDivCase{100, 485, 400, 121},            // 121.25
    MulDivCase{200, 485, 400, 243},            // 242.5 -> away from zero
    MulDivCase{335, 100, 200, 168},            // 167.5
    MulDivCase{-335, 100, 200, -168},          // -167.5
    MulDivCase{335, -100, 200, -168},
    MulDivCase{335, 100, -200, -168},          // divisor made positive first
    MulDivCase{-335, -100, -200, -168},
    MulDivCase{1, 1, 3, 0},
    MulDivCase{2, 1, 3, 1},
    MulDivCase{-2, 1, 3, -1},
    MulDivCase{7, 0, 5, 0},
    MulDivCase{5, 5, 0, -1},                   // zero divisor
    MulDivCase{INT_MAX, INT_MAX, INT_MAX, INT_MAX},  // needs the 64-bit intermediate
    MulDivCase{INT_MAX, 2, 1, -1},             // does not fit 32 bits
    MulDivCase{INT_MIN, 1, 1, -1},             // outside +-2147483647
    MulDivCase{-INT_MAX, 1, 1, -INT_MAX}));

// Since 77 stands for "rejected", no row may use a text whose real value is 77, or a failed
// conversion would look like a good one.
struct IntCase {
    const char* text;
    int want;  // with default 77
};

class StrToIntDefTest : public testing::TestWithParam<IntCase> {};

TEST_P(StrToIntDefTest, ConvertsOnlyWholeDecimalNumbers) {
    EXPECT_EQ(StrToIntDef(GetParam().text, 77), GetParam().want) << "'" << GetParam().text << "'";
}

// 2147483648 is one more than INT_MAX and gives the default instead of wrapping, while -2147483648
// still fits. A blank, a prefix or a trailing character spoils the whole text; the digits before
// it are not used.
INSTANTIATE_TEST_SUITE_P(Cases, StrToIntDefTest, testing::Values(
    IntCase{"2", 2}, IntCase{"64", 64}, IntCase{"-12", -12}, IntCase{"+5", 5}, IntCase{"007", 7},
    IntCase{"2147483647", 2147483647}, IntCase{"-2147483648", INT_MIN},
    IntCase{"2147483648", 77}, IntCase{"", 77}, IntCase{"-", 77}, IntCase{"+", 77}, IntCase{"+-1", 77},
    IntCase{" 1", 77}, IntCase{"1 ", 77}, IntCase{"1.0", 77}, IntCase{"1e3", 77}, IntCase{"$10", 77},
    IntCase{"0x10", 77}, IntCase{"12a", 77}, IntCase{"3,120", 77}));

TEST(StrToInt, RaisesEConvertErrorNamingTheText) {
    try {
        StrToInt("12x");
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'12x' is not a valid integer value");
    }
    // The lowest 64-bit value must parse although its magnitude, 9223372036854775808, has no
    // positive counterpart; the next line shows that same magnitude raising without the sign.
    EXPECT_EQ(StrToInt64("-9223372036854775808"), INT64_MIN);
    EXPECT_THROW(StrToInt64("9223372036854775808"), EConvertError);
}

struct FormatCase {
    const char* format;
    std::vector<TFormatArg> args;
    const char* want;
};

TEST(Format, FillsSpecifiers) {
    // Less obvious rows: "%*d" takes its width 4 from the arguments and then prints 7. After
    // "%0:s" a plain "%s" goes on with argument 1, hence "b a b". "%.0f" turns 0.5 into 1, unlike
    // Round, which sends ties to the even number.
    const std::vector<FormatCase> cases = {
        {"%s.%s", {"Form1", "Grid"}, "Form1.Grid"},
        {"%d,%d,%d,%d", {2, 64, 1, 1}, "2,64,1,1"},
        {"Edition %s.Columns", {std::string("X")}, "Edition X.Columns"},
        {"%5d|%-5d|%.3d", {42, 42, 7}, "   42|42   |007"},
        {"%d", {-2147483648LL}, "-2147483648"},
        {"%x %x %.4x", {255, -1, 10}, "FF FFFFFFFF 000A"},
        {"%u", {-1}, "4294967295"},
        {"%.2f %f %.0f", {3.14159, 2.5, 0.5}, "3.14 2.50 1"},
        {"%g %g %.3g", {1.5e20, 0.25, 2.34567}, "1.5E20 0.25 2.35"},
        {"%n", {1234567.891}, "1,234,567.89"},
        {"%m", {-5.0}, "($5.00)"},
        {"%e", {1234.5}, "1.23450000000000E+003"},
        {"%.3s|%6s|%-4s|", {"abcdef", "ab", "x"}, "abc|    ab|x   |"},
        {"%*d", {4, 7}, "   7"},
        {"%1:s %0:s %s", {"a", "b"}, "b a b"},
        {"100%%", {}, "100%"},
        {"%s", {TVariant(12)}, "12"},
        {"%d", {TVariant(12)}, "12"},
        {"%6s|", {"äö"}, "    äö|"},  // width counts characters
    };
    for (const auto& c : cases) {
        std::string got;
        // Format is called here with a braced list, whose length is fixed at compile time, so the
        // size of the row's vector has to pick the call. The default branch passes exactly four
        // arguments; a row with five needs a new case.
        switch (c.args.size()) {
            case 0: got = Format(c.format, {}); break;
            case 1: got = Format(c.format, {c.args[0]}); break;
            case 2: got = Format(c.format, {c.args[0], c.args[1]}); break;
            case 3: got = Format(c.format, {c.args[0], c.args[1], c.args[2]}); break;
            default: got = Format(c.format, {c.args[0], c.args[1], c.args[2], c.args[3]}); break;
        }
        EXPECT_EQ(got, c.want) << c.format;
    }
}

TEST(Format, RaisesOnBadSpecifierOrMissingArgument) {
    // The second "%d" finds no argument left.
    EXPECT_THROW(Format("%d %d", {1}), EConvertError);
    EXPECT_THROW(Format("%d", {"text"}), EConvertError);
    EXPECT_THROW(Format("%q", {1}), EConvertError);
    try {
        Format("50%", {});
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "Format '50%' invalid or incompatible with argument");
    }
}

TEST(Strings, CompareAndCase) {
    // Only the sign of a nonzero result is checked, so the routines may return any magnitude.
    EXPECT_EQ(CompareText("abc", "ABC"), 0);
    EXPECT_LT(CompareText("abc", "ABD"), 0);
    EXPECT_GT(CompareText("abcd", "ABC"), 0);
    EXPECT_NE(CompareStr("abc", "ABC"), 0);
    EXPECT_TRUE(SameText("Name", "NAME"));
    EXPECT_EQ(UpperCase("straße"), "STRAßE");  // ASCII only
    // Unlike UpperCase above, this one maps letters beyond ASCII, even where the capital lies far
    // off: ÿ is U+00FF and Ÿ is U+0178.
    EXPECT_EQ(AnsiUpperCase("корень ÿ"), "КОРЕНЬ Ÿ");
    EXPECT_EQ(AnsiLowerCase("ÀÉÎ ΣΑ"), "àéî σα");
    EXPECT_EQ(AnsiCompareText("Корень", "кОРЕНЬ"), 0);
    EXPECT_LT(AnsiCompareText("a", "B"), 0);
    // Letters fold to lower case, so they sort after '_' and '^'.
    EXPECT_GT(AnsiCompareText("Ax", "_x"), 0);
    // 'Z' is 90, '^' is 94 and 'z' is 122, so folding to upper case would reverse this result.
    EXPECT_GT(AnsiCompareText("Z", "^"), 0);
    EXPECT_EQ(AnsiCompareText("NAMEé", "nameÉ"), 0);
    EXPECT_LT(AnsiCompareText("name", "NAMEé"), 0);
    // Once case is folded, "éa" is a prefix of "éa0", and the shorter text comes first.
    EXPECT_LT(AnsiCompareText("Éa", "éA0"), 0);
    // Plain byte order would give the opposite, as 'B' is 66 and 'a' is 97.
    EXPECT_LT(AnsiCompareStr("a", "B"), 0);   // alphabetical first
    EXPECT_LT(AnsiCompareStr("B", "b"), 0);   // then case
    EXPECT_TRUE(StartsText("ПРИ", "привет"));
    EXPECT_TRUE(EndsText("ВЕТ", "привет"));
    EXPECT_TRUE(ContainsText("Hello World", "O w"));
    EXPECT_FALSE(ContainsText("Hello", "xyz"));
}

TEST(Strings, TrimPosCopy) {
    EXPECT_EQ(Trim(" \t a b \r\n"), "a b");
    EXPECT_EQ(TrimLeft("  a "), "a ");
    EXPECT_EQ(TrimRight("  a "), "  a");
    // Positions count from 1 and 0 means not found. In "hello lo" the first match starts at 4; a
    // search from 5 skips it and finds the one at 7.
    EXPECT_EQ(Pos("lo", "hello lo"), 4);
    EXPECT_EQ(PosEx("lo", "hello lo", 5), 7);
    EXPECT_EQ(Pos("x", "hello"), 0);
    // A count past the end is cut to what is there, and a start past the end gives an empty string
    // rather than an error.
    EXPECT_EQ(Copy("abc", 2, 10), "bc");
    EXPECT_EQ(Copy("abc", 5, 1), "");
    EXPECT_EQ(DeleteStr("abcdef", 2, 3), "aef");
}

TEST(Strings, ReplaceQuoteAndLineBreaks) {
    EXPECT_EQ(StringReplace("a-b-c", "-", "+"), "a+b-c");
    EXPECT_EQ(StringReplace("a-b-c", "-", "+", {rfReplaceAll}), "a+b+c");
    EXPECT_EQ(StringReplace("Abc abc", "ABC", "x", {rfReplaceAll, rfIgnoreCase}), "x x");
    EXPECT_EQ(StringReplace("Ёжик ёжик", "ЁЖ", "-", {rfReplaceAll, rfIgnoreCase}), "-ик -ик");
    EXPECT_EQ(QuotedStr("it's"), "'it''s'");
    EXPECT_EQ(AnsiDequotedStr("'it''s'", '\''), "it's");
    EXPECT_EQ(AnsiDequotedStr("plain", '\''), "plain");
    // The "\n\r" before "e" counts as one break, not two, so no empty line appears there.
    EXPECT_EQ(AdjustLineBreaks("a\nb\rc\r\nd\n\re"), "a\r\nb\r\nc\r\nd\r\ne");
    EXPECT_EQ(AdjustLineBreaks("a\r\n\r\nb", tlbsLF), "a\n\nb");
}

TEST(Utf8, DecodesAndRejectsMalformedBytes) {
    EXPECT_EQ(Utf8ToUtf32("aä€😀"), U"aä€😀");
    EXPECT_EQ(Utf32ToUtf8(U"aä€😀"), "aä€😀");
    // Counts code points, not bytes: the four characters take 1 + 2 + 3 + 4 = 10 bytes.
    EXPECT_EQ(Utf8Length("aä€😀"), 4u);
    EXPECT_EQ(Utf8ToUtf32("\xC3"), U"\uFFFD");          // truncated
    EXPECT_EQ(Utf8ToUtf32("\xC0\xAF"), U"\uFFFD\uFFFD");  // overlong
    // These three bytes would encode the surrogate U+D800. Only the recovery is checked, that
    // decoding picks up again at 'x', not how many replacement characters come before it.
    EXPECT_EQ(Utf8ToUtf32("\xED\xA0\x80x").back(), U'x');
}

TEST(Arithmetic, RoundTiesToEvenAndTrunc) {
    EXPECT_EQ(Round(2.5), 2);
    EXPECT_EQ(Round(3.5), 4);
    EXPECT_EQ(Round(-2.5), -2);
    EXPECT_EQ(Trunc(-2.7), -2);
    EXPECT_DOUBLE_EQ(Frac(-2.75), -0.75);
    // 1e19 lies above the largest signed 64-bit value, about 9.22e18.
    EXPECT_THROW(Round(1e19), EInvalidArgument);
}

}  // namespace
}  // namespace vx
