#include "sumlist/raw_value.h"

#include <cmath>
#include <limits>

namespace vx {

namespace {

using Extended = long double;

constexpr Extended Scale = static_cast<Extended>(RawValueScale);
// Both bounds are exact in extended precision (64-bit mantissa); with a
// narrower long double the upper one rounds up to 2^63, so the test below
// uses < for it.
constexpr Extended Lowest = static_cast<Extended>(std::numeric_limits<TRawValue>::min());
constexpr Extended UpperLimit = static_cast<Extended>(std::numeric_limits<TRawValue>::max()) + 1.0L;

// With a 64-bit mantissa, numbers from 2^63 to 2^64 are whole, so adding
// 1.5 × 2^63 to a smaller magnitude rounds it to a whole number in the
// current rounding mode (to nearest, ties to even), and subtracting it again
// is exact. That is the common case, several times cheaper than a call of
// nearbyint.
constexpr bool FastRounding = std::numeric_limits<Extended>::digits == 64;
constexpr Extended RoundingShift = 1.5L * 9223372036854775808.0L;
constexpr Extended FastLimit = 4611686018427387904.0L;  // 2^62

// The one rounding of every raw-value expression: to nearest, ties to even,
// then a range check. NaN and infinities fail the check as well.
TRawValue Round(Extended x) {
    if (FastRounding && x > -FastLimit && x < FastLimit) {
        const Extended shifted = x + RoundingShift;
        return static_cast<TRawValue>(shifted - RoundingShift);
    }
    const Extended r = std::nearbyint(x);
    if (!(r >= Lowest && r < UpperLimit)) throw ESumOverflow(SumOverflowMessage({}));
    return static_cast<TRawValue>(r);
}

// An exact difference of two raw values; it may exceed the 64-bit range
// before the value is added back in.
Extended Difference(TRawValue a, TRawValue b) {
    const __int128 d = static_cast<__int128>(a) - static_cast<__int128>(b);
    return static_cast<Extended>(d);
}

}  // namespace

TRawValue RawFromValue(double value) { return Round(static_cast<Extended>(value) * Scale); }

TRawValue RawAddValue(TRawValue raw, double value) {
    return Round(static_cast<Extended>(raw) + static_cast<Extended>(value) * Scale);
}

TRawValue RawSubtractValue(TRawValue raw, double value) {
    return Round(static_cast<Extended>(raw) - static_cast<Extended>(value) * Scale);
}

TRawValue RawReplaceValue(TRawValue sum, TRawValue old, double value) {
    return Round(static_cast<Extended>(value) * Scale + Difference(sum, old));
}

TRawValue RawAdd(TRawValue raw, TRawValue delta) {
    TRawValue result;
    if (__builtin_add_overflow(raw, delta, &result)) throw ESumOverflow(SumOverflowMessage({}));
    return result;
}

TRawValue RawSubtract(TRawValue raw, TRawValue delta) {
    TRawValue result;
    if (__builtin_sub_overflow(raw, delta, &result)) throw ESumOverflow(SumOverflowMessage({}));
    return result;
}

double RawToValue(TRawValue raw) {
    return static_cast<double>(static_cast<Extended>(raw) / Scale);
}

std::string SumOverflowMessage(const std::string& fieldName) {
    const std::string what = fieldName.empty() ? "The record count" : "The sum of field '" + fieldName + "'";
    return what + " is outside the range a sum list can hold (about ±9.22E14)";
}

}  // namespace vx
