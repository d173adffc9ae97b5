/*
 * Checks the arithmetic that keeps a sum as a 64-bit integer holding the value times 10000. The
 * cases run from converting one value, through adding, subtracting and replacing it in a running
 * sum, to the ends of the range. Expected results are exact integers, so an error of one raw unit
 * fails.
 */
#include "sumlist/raw_value.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace vx {
namespace {

constexpr TRawValue MaxRaw = std::numeric_limits<TRawValue>::max();
constexpr TRawValue MinRaw = std::numeric_limits<TRawValue>::min();

TEST(RawValue, ValuesEnterTimesTenThousandRoundedOnce) {
    EXPECT_EQ(RawFromValue(1.5), 15000);
    EXPECT_EQ(RawFromValue(2.25), 22500);
    // n/32 times 10000 ends in exactly .5: halves go to the even neighbour.
    EXPECT_EQ(RawFromValue(1.0 / 32), 312);    // 312.5
    EXPECT_EQ(RawFromValue(3.0 / 32), 938);    // 937.5
    EXPECT_EQ(RawFromValue(-1.0 / 32), -312);  // -312.5
    // Rounding the value before adding would give 312 + 1 = 313; 314 shows that the fraction is
    // still there when the sum joins in.
    EXPECT_EQ(RawAddValue(1, 1.0 / 32), 314);  // 313.5, rounded once with the sum
    EXPECT_EQ(RawAddValue(15000, 2.25), 37500);
    // The old value is passed raw and the new one unscaled: 37500 − 22500 + 30000 = 45000.
    EXPECT_EQ(RawReplaceValue(37500, 22500, 3), 45000);
    EXPECT_EQ(RawSubtractValue(45000, 1.5), 30000);
}

TEST(RawValue, HalvesGoToEvenAlsoForHugeSums) {
    // Near 2^62 neighbouring doubles are 1024 apart, so a sum that passed through a double would
    // lose these differences.
    constexpr TRawValue big = TRawValue{1} << 62;
    EXPECT_EQ(RawReplaceValue(big - 1000, 0, 1.0 / 32), big - 688);  // big − 687.5
    EXPECT_EQ(RawReplaceValue(big, 0, 1.0 / 32), big + 312);         // big + 312.5
    EXPECT_EQ(RawReplaceValue(-big, 0, -1.0 / 32), -big - 312);
    EXPECT_EQ(RawReplaceValue(big + 1, 0, 1.0 / 32), big + 314);      // big + 313.5
}

TEST(RawValue, AddingAndRemovingATenthReturnsToExactlyZero) {
    TRawValue sum = 0;
    // 0.1 has no exact binary form, but each step rounds to exactly 1000, so no error builds up
    // over the loop.
    for (int i = 0; i < 100000; ++i) sum = RawAddValue(sum, 0.1);
    EXPECT_EQ(sum, 100000 * 1000);
    for (int i = 0; i < 100000; ++i) sum = RawSubtractValue(sum, 0.1);
    EXPECT_EQ(sum, 0);
}

TEST(RawValue, ReplacingKeepsTheDifferenceExactNearTheLimits) {
    // sum − old does not fit 64 bits, yet the result does.
    EXPECT_EQ(RawReplaceValue(MaxRaw, -10000, -2), MaxRaw - 10000);
    EXPECT_EQ(RawReplaceValue(MaxRaw, MaxRaw, 0), 0);
}

struct OverflowCase {
    const char* name;
    TRawValue (*step)();
};

TEST(RawValue, ResultsOutsideTheRangeRaiseInsteadOfWrapping) {
    // The limits are in raw units: 1.0 adds 10000 where only 5000 is left, and 1e15 becomes 1e19,
    // above the top of about 9.22e18.
    const OverflowCase cases[] = {
        {"add past the top", [] { return RawAddValue(MaxRaw - 5000, 1.0); }},
        {"subtract past the bottom", [] { return RawSubtractValue(MinRaw + 5000, 1.0); }},
        {"a value too large to hold", [] { return RawFromValue(1e15); }},
        {"an infinite value", [] { return RawAddValue(0, std::numeric_limits<double>::infinity()); }},
        {"not a number", [] { return RawAddValue(0, std::numeric_limits<double>::quiet_NaN()); }},
        {"replace past the top", [] { return RawReplaceValue(MaxRaw, 0, 1.0); }},
        {"count past the top", [] { return RawAdd(MaxRaw, RawValueScale); }},
        {"count below the bottom", [] { return RawSubtract(MinRaw, RawValueScale); }},
    };
    for (const auto& c : cases) EXPECT_THROW(c.step(), ESumOverflow) << c.name;
}

TEST(RawValue, TheLargestValuesStillFit) {
    EXPECT_EQ(RawAdd(MaxRaw - RawValueScale, RawValueScale), MaxRaw);
    // Only 5807 raw units remain above this result, less than one whole unit.
    EXPECT_EQ(RawAddValue(0, 922337203685477.0), 9223372036854770000);
    EXPECT_EQ(RawSubtractValue(0, 922337203685477.0), -9223372036854770000);
}

TEST(RawValue, OverflowMessagesNameTheSum) {
    EXPECT_EQ(SumOverflowMessage("Amount"),
              "The sum of field 'Amount' is outside the range a sum list can hold (about ±9.22E14)");
    EXPECT_NE(SumOverflowMessage("").find("record count"), std::string::npos);
    EXPECT_DOUBLE_EQ(RawToValue(37500), 3.75);
}

}  // namespace
}  // namespace vx
