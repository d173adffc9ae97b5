#pragma once

// Raw values: the fixed-point numbers in which sums and counts are kept.
//
// A raw value is a signed 64-bit integer equal to the value times 10000, a
// number with four decimal places (largest magnitude 922,337,203,685,477.5807).
// One counted record is 10000. Every step of arithmetic is done in extended
// precision and rounded once to the nearest integer, ties to even, with a
// field's value entering as its float value times 10000 inside the same
// expression. Repeated additions and subtractions therefore never drift:
// adding 0.1 a hundred thousand times and subtracting it as often gives 0.
//
// A result outside the 64-bit range is never wrapped or clipped: the step
// raises ESumOverflow and the value it would have replaced stays as it was.

#include <cstdint>
#include <string>

#include "platform/rtl/exceptions.h"

namespace vx {

using TRawValue = std::int64_t;

// The raw value of one counted record, and the scale of every raw value.
inline constexpr TRawValue RawValueScale = 10000;

// A sum or count left the range of a raw value.
VX_DECLARE_EXCEPTION(ESumOverflow, EOverflow);

// round(value × 10000).
TRawValue RawFromValue(double value);
// round(raw + value × 10000), with the product kept in extended precision.
TRawValue RawAddValue(TRawValue raw, double value);
// round(raw − value × 10000).
TRawValue RawSubtractValue(TRawValue raw, double value);
// round(value × 10000 + (sum − old)): a record's old contribution replaced by
// its new value in one rounding.
TRawValue RawReplaceValue(TRawValue sum, TRawValue old, double value);
// raw + delta, checked.
TRawValue RawAdd(TRawValue raw, TRawValue delta);
// raw − delta, checked.
TRawValue RawSubtract(TRawValue raw, TRawValue delta);

// The decimal value of a raw value (raw / 10000).
double RawToValue(TRawValue raw);

// The text of the error a sum of the named field raises when it leaves the
// range; an empty name speaks of a count.
std::string SumOverflowMessage(const std::string& fieldName);

}  // namespace vx
