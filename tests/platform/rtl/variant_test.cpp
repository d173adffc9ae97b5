/*
 * Pins down how TVariant picks a kind from the C++ value it is built from, and how that kind then
 * steers conversion, arithmetic, comparison and array access. Two error classes run through the
 * tests: text that cannot be parsed raises EConvertError, while a kind or range that cannot be
 * converted raises EVariantError. Empty and null are separate states throughout, and they differ
 * in conversion, addition and sort order.
 */
#include "platform/rtl/variant.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "platform/rtl/exceptions.h"

namespace vx {
namespace {

TEST(Variant, KindsFollowTheValue) {
    EXPECT_EQ(TVariant().VarType(), varEmpty);
    EXPECT_EQ(Null().VarType(), varNull);
    EXPECT_EQ(TVariant(true).VarType(), varBoolean);
    EXPECT_EQ(TVariant(5).VarType(), varInteger);
    // Smaller integers widen to the 32-bit kind.
    EXPECT_EQ(TVariant(std::int16_t{5}).VarType(), varInteger);
    EXPECT_EQ(TVariant(std::int64_t{5}).VarType(), varInt64);
    // An unsigned 32-bit value becomes varInt64 even when small, because the upper half of its
    // range would not fit varInteger. The kind follows the type, not the value.
    EXPECT_EQ(TVariant(std::uint32_t{5}).VarType(), varInt64);
    EXPECT_EQ(TVariant(2.5).VarType(), varDouble);
    EXPECT_EQ(TVariant::FromCurrency(2.5).VarType(), varCurrency);
    EXPECT_EQ(TVariant::FromDateTime(45292).VarType(), varDate);
    EXPECT_EQ(TVariant("x").VarType(), varString);
    EXPECT_EQ(VarArrayOf({1, "a"}).VarType(), varArray);
    EXPECT_TRUE(VarIsNull(Null()));
    EXPECT_TRUE(VarIsEmpty(Unassigned()));
    EXPECT_FALSE(VarIsNull(Unassigned()));
    EXPECT_TRUE(VarIsClear(Null()));
}

TEST(Variant, ConvertsToString) {
    EXPECT_EQ(TVariant().AsString(), "");
    EXPECT_EQ(VarToStr(Null()), "");
    EXPECT_EQ(TVariant(true).AsString(), "True");
    EXPECT_EQ(TVariant(-12).AsString(), "-12");
    EXPECT_EQ(TVariant(std::int64_t{1} << 40).AsString(), "1099511627776");
    EXPECT_EQ(TVariant(2.5).AsString(), "2.5");
    // Currency keeps four decimals, so .56789 is rounded to .5679.
    EXPECT_EQ(TVariant::FromCurrency(-1234.56789).AsString(), "-1234.5679");
    EXPECT_EQ(TVariant::FromDateTime(EncodeDateTime(2024, 3, 5, 14, 0, 0, 0)).AsString(), "3/5/2024 2:00:00 PM");
    EXPECT_THROW(VarArrayOf({1}).AsString(), EVariantError);
}

TEST(Variant, ConvertsToNumbers) {
    EXPECT_EQ(TVariant("42").AsInteger(), 42);
    // Blanks around the number are accepted here, whereas StrToIntDef rejects them.
    EXPECT_EQ(TVariant(" 42 ").AsInteger(), 42);
    EXPECT_EQ(TVariant(2.5).AsInteger(), 2);  // ties to even
    EXPECT_EQ(TVariant(3.5).AsInteger(), 4);
    // Currency follows the same ties-to-even rule as double: 2.5 gives 2 and -3.5 gives -4.
    EXPECT_EQ(TVariant::FromCurrency(2.5).AsInteger(), 2);
    EXPECT_EQ(TVariant::FromCurrency(-3.5).AsInteger(), -4);
    EXPECT_EQ(TVariant(true).AsInteger(), 1);
    // Empty converts to 0, but null raises, as the error test below shows.
    EXPECT_EQ(TVariant().AsInteger(), 0);
    EXPECT_DOUBLE_EQ(TVariant("1.25").AsFloat(), 1.25);
    EXPECT_DOUBLE_EQ(TVariant::FromCurrency(0.1).AsFloat(), 0.1);
    // The raw form counts ten-thousandths: 1.23456 * 10000 = 12345.6, rounded to 12346.
    EXPECT_EQ(TVariant(1.23456).AsCurrencyRaw(), 12346);
    EXPECT_EQ(TVariant(std::int64_t{5000000000}).AsInt64(), 5000000000);
    EXPECT_TRUE(TVariant("true").AsBoolean());
    EXPECT_FALSE(TVariant(0).AsBoolean());
    EXPECT_DOUBLE_EQ(TVariant("3/5/2024").AsDateTime(), EncodeDate(2024, 3, 5));
    EXPECT_DOUBLE_EQ(TVariant("2024-03-05").AsDateTime(), EncodeDate(2024, 3, 5));
}

TEST(Variant, BadConversionsRaiseClearErrors) {
    try {
        TVariant("abc").AsInteger();
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'abc' is not a valid integer value");
    }
    EXPECT_THROW(TVariant("1.5").AsInteger(), EConvertError);
    EXPECT_THROW(TVariant("x").AsFloat(), EConvertError);
    EXPECT_THROW(TVariant("maybe").AsBoolean(), EConvertError);
    EXPECT_THROW(TVariant("soon").AsDateTime(), EConvertError);
    try {
        Null().AsInteger();
        FAIL();
    } catch (const EVariantError& e) {
        EXPECT_EQ(e.Message(), "Could not convert variant of type (Null) into type (Integer)");
    }
    // 2^40 is a valid varInt64 but does not fit 32 bits, so narrowing raises instead of dropping
    // the high bits.
    EXPECT_THROW(TVariant(std::int64_t{1} << 40).AsInteger(), EVariantError);
    EXPECT_THROW(TVariant(1e30).AsInt64(), EVariantError);
    // Raises while the value is being built, with no conversion call needed.
    EXPECT_THROW(TVariant::FromCurrency(1e20), EVariantError);
}

TEST(Variant, StepsWithPlusAndMinus) {
    TVariant v = 41;
    v = v + 1;
    EXPECT_EQ(v.VarType(), varInteger);
    EXPECT_EQ(v.AsInteger(), 42);
    v -= 50;
    EXPECT_EQ(v.AsInteger(), -8);
    // The sum leaves the 32-bit range, so the result changes kind to varInt64 instead of wrapping
    // to a negative number.
    const TVariant wide = TVariant(std::numeric_limits<std::int32_t>::max()) + 1;
    EXPECT_EQ(wide.VarType(), varInt64);
    EXPECT_EQ(wide.AsInt64(), 2147483648LL);
    EXPECT_EQ((TVariant(1.5) + 1).VarType(), varDouble);
    // 1.25 + 1 = 2.25, held as 2.25 * 10000 = 22500.
    EXPECT_EQ((TVariant::FromCurrency(1.25) + 1).AsCurrencyRaw(), 22500);
    const TVariant tomorrow = TVariant::FromDateTime(45292) + 1;
    EXPECT_EQ(tomorrow.VarType(), varDate);
    EXPECT_DOUBLE_EQ(tomorrow.AsDateTime(), 45293);
    // Plus joins two strings, while minus has no text meaning and converts "40" to a number first.
    EXPECT_EQ((TVariant("a") + "b").AsString(), "ab");
    EXPECT_EQ((TVariant("40") - 1).AsInteger(), 39);
    // Null spreads through arithmetic, whereas empty on the next line counts as 0.
    EXPECT_TRUE(VarIsNull(Null() + 1));
    EXPECT_EQ((Unassigned() + 1).AsInteger(), 1);
    EXPECT_EQ((-TVariant(5)).AsInteger(), -5);
    EXPECT_THROW(TVariant("x") - 1, EConvertError);
    EXPECT_THROW(VarArrayOf({1}) + 1, EVariantError);
}

// The expected value is exactly -1, 0 or 1, since it is compared for equality and also negated for
// the swapped call.
struct CompareCase {
    TVariant a, b;
    int want;
};

TEST(Variant, ComparesAcrossKinds) {
    // Scaling 2^62 or 22222222222222294 by currency's 10000 would overflow 64 bits, which those
    // rows guard against. Empty sorts below null, and null below the number 0. Arrays compare
    // element by element, and a shorter one that matches so far comes first.
    const CompareCase cases[] = {
        {1, 2, -1},
        {TVariant(std::int64_t{3}), 3, 0},
        {2.5, 2, 1},
        {TVariant::FromCurrency(1.5), 1.5, 0},
        {TVariant::FromCurrency(2), 2, 0},
        // Integers beyond the range of currency still compare with it.
        {TVariant(std::int64_t{1} << 62), TVariant::FromCurrency(1.5), 1},
        {TVariant(-(std::int64_t{1} << 62)), TVariant::FromCurrency(-1.5), -1},
        {"22222222222222294", TVariant::FromCurrency(1.25), 1},
        {true, 1, 0},
        {"abc", "abd", -1},
        {"abc", "ABC", 1},           // case-sensitive by default
        {"10", 9, 1},                // a numeric string compares as a number
        {"x", 9, 1},                 // otherwise as texts
        {TVariant::FromDateTime(EncodeDate(2024, 3, 5)), "2024-03-05", 0},
        {Unassigned(), Null(), -1},
        {Null(), 0, -1},
        {Null(), Null(), 0},
        {VarArrayOf({1, "a"}), VarArrayOf({1, "b"}), -1},
        {VarArrayOf({1, "a"}), VarArrayOf({1, "a"}), 0},
        {VarArrayOf({1}), VarArrayOf({1, "a"}), -1},
    };
    for (const auto& c : cases) {
        // The message operands are evaluated only when the check fails, so passing array rows
        // never reach AsString, which raises for arrays.
        EXPECT_EQ(VarCompare(c.a, c.b), c.want) << c.a.AsString() << " vs " << c.b.AsString();
        // Swapping the operands must flip the sign; sorting relies on that symmetry.
        EXPECT_EQ(VarCompare(c.b, c.a), -c.want) << c.b.AsString() << " vs " << c.a.AsString();
    }
    EXPECT_EQ(VarCompare("abc", "ABC", true), 0);
    EXPECT_EQ(VarCompare("Ёлка", "ёЛКА", true), 0);
    // The ignore-case flag reaches the elements inside the arrays.
    EXPECT_TRUE(VarSameValue(VarArrayOf({"Smith", 3}), VarArrayOf({"SMITH", 3}), true));
    EXPECT_TRUE(TVariant(5) == 5);
    EXPECT_TRUE(TVariant(5) < TVariant(6.5));
    EXPECT_TRUE(TVariant("b") > "a");
}

TEST(Variant, SortsWithTheThreeWayCompare) {
    std::vector<TVariant> values = {3, Null(), "2", 1.5, Unassigned(), 2};
    // The string "2" and the integer 2 compare equal, so a stable sort keeps them in their
    // original order.
    std::stable_sort(values.begin(), values.end());
    std::vector<std::string> texts;
    // Empty and null both convert to "", so they need their own marks to be told apart in the
    // result.
    for (const auto& v : values) texts.push_back(VarIsEmpty(v) ? "<empty>" : VarIsNull(v) ? "<null>" : v.AsString());
    EXPECT_EQ(texts, (std::vector<std::string>{"<empty>", "<null>", "1.5", "2", "2", "3"}));
}

TEST(Variant, ArraysHoldMultiFieldKeys) {
    TVariant key = VarArrayOf({"Smith", 42, Null()});
    ASSERT_TRUE(VarIsArray(key));
    EXPECT_EQ(key.ArrayLength(), 3u);
    EXPECT_EQ(key[0].AsString(), "Smith");
    EXPECT_EQ(key[1].AsInteger(), 42);
    EXPECT_TRUE(VarIsNull(key[2]));
    // Items gives access to the stored elements themselves, so the write shows up in key.
    key.Items()[1] = 43;
    EXPECT_EQ(key[1].AsInteger(), 43);
    EXPECT_THROW(key[3], EVariantError);
    EXPECT_THROW(TVariant(1).Items(), EVariantError);
}

}  // namespace
}  // namespace vx
