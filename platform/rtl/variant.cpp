/*
 * Implements a value that carries its kind in FType and its content in one of four fields, so a
 * method must look at FType before it trusts a field. Conversions switch on the kind and throw
 * EVariantError or EConvertError when no result exists. Addition, subtraction and negation meet in
 * Arithmetic, which turns both operands into numbers and then picks the result kind by a fixed
 * precedence. The equality and ordering operators and VarSameValue rest on VarCompare, which first
 * ranks the kinds, then compares content. Currency is an integer scaled by 10000, which keeps sums
 * and comparisons among currencies and integers exact.
 */
#include "platform/rtl/variant.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/sysutils.h"

namespace vx {

namespace {

// Four decimals: 12.5 is held as 125000. ToCurrencyRaw and CurrencyRawToStr also write the 4 as a
// digit count, so the scale cannot change alone.
constexpr std::int64_t kCurrencyScale = 10000;

// Raised when a kind has no reading as the target at all. Being noreturn, it can end a converting
// function that has no value to return.
[[noreturn]] void CastError(TVarType from, const char* to) {
    throw EVariantError(std::string("Could not convert variant of type (") + TVariant::TypeName(from) +
                        ") into type (" + to + ")");
}

// Raised when the kind converts but this particular value lies outside the target's range.
[[noreturn]] void OverflowError(TVarType from, const char* to) {
    throw EVariantError(std::string("Overflow while converting variant of type (") + TVariant::TypeName(from) +
                        ") into type (" + to + ")");
}

[[noreturn]] void InvalidOperation(const TVariant& a, const TVariant& b, const char* op) {
    throw EVariantError(std::string("Invalid variant operation: (") + TVariant::TypeName(a.VarType()) + ") " + op +
                        " (" + TVariant::TypeName(b.VarType()) + ")");
}

// value rounded to four decimals, halves away from zero on its decimal
// text, as a raw currency value; false when it does not fit.
bool ToCurrencyRaw(double value, std::int64_t& raw) {
    // The bound keeps the scaled value inside int64: 9.2e14 times 10000 is 9.2e18, just under the
    // limit of about 9.223e18. NaN and infinities are refused here too.
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e14) return false;
    // Default settings rather than the global FormatSettings, because the loop below strips only
    // '.' and a changed decimal separator would stay in the digits.
    static const TFormatSettings plain = TFormatSettings::Default();
    // With exactly four decimals in the text, dropping the point multiplies by 10000: 12.3456
    // gives "12.3456", then "123456", then raw 123456.
    std::string text = FloatToStrF(value, ffFixed, 17, 4, plain);
    std::string digits;
    for (char c : text)
        if (c != '.') digits += c;
    // The whole text must be consumed, so any unexpected character makes the conversion fail
    // instead of yielding a partial number.
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), raw);
    return result.ec == std::errc() && result.ptr == digits.data() + digits.size();
}

// Trailing zeros of the fraction are dropped, and a whole amount has no separator: raw -12500
// gives "-1.25", raw 30000 gives "3".
std::string CurrencyRawToStr(std::int64_t raw) {
    const bool negative = raw < 0;
    // Negating in unsigned arithmetic keeps the smallest int64 valid, whose magnitude has no
    // signed counterpart.
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(raw) : static_cast<std::uint64_t>(raw);
    std::string out = negative ? "-" : "";
    out += UIntToStr64(magnitude / kCurrencyScale);
    std::uint64_t fraction = magnitude % kCurrencyScale;
    if (fraction != 0) {
        std::string f = UIntToStr64(fraction);
        // Restores the leading zeros lost by the division: raw 10050 leaves fraction 50, padded to
        // "0050" and trimmed to "005", so the text is 1.005. The trimming loop ends because the
        // fraction is not zero.
        f.insert(0, 4 - f.size(), '0');
        while (f.back() == '0') f.pop_back();
        out += FormatSettings.DecimalSeparator;
        out += f;
    }
    return out;
}

// Kinds that hold a plain integer in FInt. Currency uses FInt as well but is scaled, so it must
// not be treated as one of these.
bool IsIntegral(TVarType t) { return t == varBoolean || t == varInteger || t == varInt64; }

// A string operand of arithmetic or comparison read as a number: an
// integer when it is a whole number, else a double.
bool StringToNumber(const std::string& s, TVariant& out) {
    std::int64_t i;
    // Whole numbers are tried first so that they stay exact. The result is always Int64, even for
    // small values, which makes "5" + 3 an Int64 8 rather than an Integer.
    if (TryStrToInt64(Trim(s), i)) {
        out = TVariant(i);
        return true;
    }
    double d;
    if (TryStrToFloat(s, d)) {
        out = TVariant(d);
        return true;
    }
    return false;
}

// Prepares one operand for Arithmetic, which has already dealt with nulls and arrays. Unassigned
// becomes Integer 0, a string becomes Int64 or Double or raises EConvertError, and other kinds
// pass unchanged.
TVariant NumericOperand(const TVariant& v) {
    switch (v.VarType()) {
        case varEmpty: return TVariant(0);
        case varString: {
            TVariant n;
            if (!StringToNumber(v.AsString(), n))
                throw EConvertError("'" + v.AsString() + "' is not a valid number");
            return n;
        }
        default: return v;
    }
}

// Without a wide operand the result is an Integer if it fits 32 bits, else an Int64: 2147483647 +
// 1 gives Int64 2147483648. With a wide operand it stays Int64 whatever its size.
TVariant IntegralResult(std::int64_t value, bool wide) {
    if (!wide && value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max())
        return TVariant(static_cast<std::int32_t>(value));
    return TVariant(value);
}

// The order of the tests sets the result kind: null, array error, concatenation, date, double,
// currency, integer. So a double plus a currency is a double, and null plus an array is null
// rather than an error.
TVariant Arithmetic(const TVariant& a0, const TVariant& b0, bool subtract) {
    const char* op = subtract ? "-" : "+";
    if (a0.IsNull() || b0.IsNull()) return TVariant::Null();
    if (a0.IsArray() || b0.IsArray()) InvalidOperation(a0, b0, op);
    // Concatenates when at least one side is a string and the other is a string or unassigned, so
    // "1" + "2" is "12" while "1" + 2 is 3. Subtraction skips this and reads strings as numbers.
    if (!subtract && (a0.VarType() == varString || b0.VarType() == varString) &&
        (a0.VarType() == varString || a0.IsEmpty()) && (b0.VarType() == varString || b0.IsEmpty()))
        return TVariant(a0.AsString() + b0.AsString());

    const TVariant a = NumericOperand(a0);
    const TVariant b = NumericOperand(b0);
    const TVarType ta = a.VarType();
    const TVarType tb = b.VarType();
    if (ta == varDate || tb == varDate) {
        const double r = subtract ? a.AsFloat() - b.AsFloat() : a.AsFloat() + b.AsFloat();
        // The distance between two dates is a number of days.
        if (ta == varDate && tb == varDate && subtract) return TVariant(r);
        // A date combined with a number stays a date, whichever side the date is on; the sum of
        // two dates is a date as well.
        return TVariant::FromDateTime(r);
    }
    if (ta == varDouble || tb == varDouble) return TVariant(subtract ? a.AsFloat() - b.AsFloat() : a.AsFloat() + b.AsFloat());
    // At this point the other operand is a currency or an integer kind, so the sum is done on raw
    // values without rounding. Scaling a large integer may itself raise an overflow error in
    // AsCurrencyRaw.
    if (ta == varCurrency || tb == varCurrency) {
        std::int64_t r;
        const bool overflow = subtract ? __builtin_sub_overflow(a.AsCurrencyRaw(), b.AsCurrencyRaw(), &r)
                                       : __builtin_add_overflow(a.AsCurrencyRaw(), b.AsCurrencyRaw(), &r);
        if (overflow) throw EVariantError("Currency overflow in variant arithmetic");
        return TVariant::FromCurrencyRaw(r);
    }
    std::int64_t r;
    const bool overflow = subtract ? __builtin_sub_overflow(a.AsInt64(), b.AsInt64(), &r)
                                   : __builtin_add_overflow(a.AsInt64(), b.AsInt64(), &r);
    // A result beyond int64 turns into a Double, which keeps the magnitude but not each digit.
    if (overflow) {
        const double x = static_cast<double>(a.AsInt64());
        const double y = static_cast<double>(b.AsInt64());
        return TVariant(subtract ? x - y : x + y);
    }
    // Only an Int64 operand forces a wide result. Booleans count as 0 or 1 here, so True + True is
    // Integer 2.
    return IntegralResult(r, ta == varInt64 || tb == varInt64);
}

int Order(double x, double y) { return x < y ? -1 : (x > y ? 1 : 0); }

// Serves int, size_t and int64 operands in their own type; sending int64 values through the double
// overload would make large neighbours compare equal.
template <typename T>
int Order(T x, T y) {
    return x < y ? -1 : (x > y ? 1 : 0);
}

// Unassigned, null, values, arrays.
int KindRank(TVarType t) {
    switch (t) {
        case varEmpty: return 0;
        case varNull: return 1;
        case varArray: return 3;
        default: return 2;
    }
}

// An integer against a raw currency value. An integer too large to scale
// lies beyond every currency value, on the side of its sign.
int CompareIntegerCurrency(std::int64_t integer, std::int64_t raw) {
    std::int64_t scaled;
    if (__builtin_mul_overflow(integer, kCurrencyScale, &scaled)) return integer < 0 ? -1 : 1;
    // For example, integer 3 against 2.5 compares 30000 with 25000 and gives 1.
    return Order(scaled, raw);
}

// Integers and currencies are compared exactly in each pairing. Once a double or a date takes
// part, both sides are compared as doubles. Strings and arrays must not get here.
int CompareNumbers(const TVariant& a, const TVariant& b) {
    if (IsIntegral(a.VarType()) && IsIntegral(b.VarType())) return Order(a.AsInt64(), b.AsInt64());
    if (a.VarType() == varCurrency && b.VarType() == varCurrency) return Order(a.AsCurrencyRaw(), b.AsCurrencyRaw());
    // The helper takes the integer first, so the operands are swapped and the sign of its result
    // is turned round.
    if (a.VarType() == varCurrency && IsIntegral(b.VarType()))
        return -CompareIntegerCurrency(b.AsInt64(), a.AsCurrencyRaw());
    if (b.VarType() == varCurrency && IsIntegral(a.VarType()))
        return CompareIntegerCurrency(a.AsInt64(), b.AsCurrencyRaw());
    return Order(a.AsFloat(), b.AsFloat());
}

// A string against a number or date: as numbers (or dates) when the
// string reads as one, else as texts.
int CompareMixed(const TVariant& str, const TVariant& other, bool caseInsensitive) {
    // Only the sign of the result has meaning: the text comparisons may return other values than
    // -1, 0 and 1, which is why VarCompare clamps it.
    const std::string& s = str.AsString();
    if (other.VarType() == varDate) {
        TDateTime d;
        // Against a date, the string is tried only as a date, first in the StrToDateTime form and
        // then in the ISO form. A string holding a plain number that neither accepts is compared
        // as text.
        if (TryStrToDateTime(s, d) || TryISOToDateTime(s, d)) return Order(d, other.AsDateTime());
    } else {
        TVariant n;
        if (StringToNumber(s, n)) return CompareNumbers(n, other);
    }
    const std::string text = other.AsString();
    return caseInsensitive ? AnsiCompareText(s, text) : CompareStr(s, text);
}

}  // namespace

// --- construction ------------------------------------------------------------

TVariant TVariant::Null() {
    TVariant v;
    v.FType = varNull;
    return v;
}

TVariant TVariant::FromDateTime(TDateTime value) {
    // The constructor stores the value in FDouble as a Double; only the kind is changed
    // afterwards, so date and double share one field.
    TVariant v(value);
    v.FType = varDate;
    return v;
}

TVariant TVariant::FromCurrency(double value) {
    std::int64_t raw;
    // Fails for NaN, infinities and magnitudes from 9.2e14 up, and the error names Double as the
    // source kind.
    if (!ToCurrencyRaw(value, raw)) OverflowError(varDouble, "Currency");
    return FromCurrencyRaw(raw);
}

// Takes the scaled amount as it stands, with no rounding or range check: 12500 means 1.25.
TVariant TVariant::FromCurrencyRaw(std::int64_t value) {
    TVariant v;
    v.FType = varCurrency;
    v.FInt = value;
    return v;
}

const char* TVariant::TypeName(TVarType type) {
    switch (type) {
        case varEmpty: return "Empty";
        case varNull: return "Null";
        case varBoolean: return "Boolean";
        case varInteger: return "Integer";
        case varInt64: return "Int64";
        case varDouble: return "Double";
        case varCurrency: return "Currency";
        case varDate: return "Date";
        case varString: return "String";
        case varArray: return "Array";
    }
    return "Unknown";
}

bool TVariant::IsNumeric() const {
    return IsIntegral(FType) || FType == varDouble || FType == varCurrency || FType == varDate;
}

bool TVariant::IsOrdinal() const { return IsIntegral(FType); }

// --- conversion ---------------------------------------------------------------

std::string TVariant::AsString() const {
    switch (FType) {
        case varEmpty:
        case varNull: return {};
        case varBoolean: return BoolToStr(FInt != 0);
        case varInteger:
        case varInt64: return IntToStr(FInt);
        case varDouble: return FloatToStr(FDouble);
        case varCurrency: return CurrencyRawToStr(FInt);
        case varDate: return DateTimeToStr(FDouble);
        case varString: return FString;
        case varArray: break;
    }
    // Only an array gets here, since null and unassigned have already returned an empty text.
    CastError(FType, "String");
}

std::int64_t TVariant::AsInt64() const {
    switch (FType) {
        case varEmpty: return 0;
        case varBoolean:
        case varInteger:
        case varInt64: return FInt;
        case varDouble:
        case varDate: {
            // Under the default rounding mode ties go to even: 2.5 gives 2 and 3.5 gives 4.
            const double r = std::nearbyint(FDouble);
            // Written as a negated range test so that NaN, which fails both comparisons, is
            // rejected too. The upper bound is exclusive because 2^63 itself does not fit int64;
            // converting an out-of-range double would be undefined.
            if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) OverflowError(FType, "Int64");
            return static_cast<std::int64_t>(r);
        }
        case varCurrency: {
            // Ties to even, as rounding a float would.
            std::int64_t q = FInt / kCurrencyScale;
            // Division truncates toward zero and the remainder takes the sign of FInt, hence one
            // test for each direction. Raw 25000 gives q 2, r 5000, a tie with q even, so 2 stays;
            // raw 35000 gives 4, and raw -35000 gives -4.
            const std::int64_t r = FInt % kCurrencyScale;
            if (r * 2 > kCurrencyScale || (r * 2 == kCurrencyScale && q % 2 != 0)) ++q;
            if (r * 2 < -kCurrencyScale || (r * 2 == -kCurrencyScale && q % 2 != 0)) --q;
            return q;
        }
        // Accepts whole numbers only: "2.5" raises EConvertError here, although Arithmetic would
        // read it as a double.
        case varString: return StrToInt64(Trim(FString));
        case varNull:
        case varArray: break;
    }
    CastError(FType, "Int64");
}

std::int32_t TVariant::AsInteger() const {
    // Strings are handled apart so that a number too large for 32 bits raises EConvertError with
    // the text, not the EVariantError used for other kinds.
    if (FType == varString) {
        std::int64_t v = StrToInt64(Trim(FString));
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
            throw EConvertError("'" + FString + "' is not a valid integer value");
        return static_cast<std::int32_t>(v);
    }
    // Checked before AsInt64 is called, so that the message names Integer as the target instead of
    // Int64.
    if (FType == varNull || FType == varArray) CastError(FType, "Integer");
    const std::int64_t v = AsInt64();
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        OverflowError(FType, "Integer");
    return static_cast<std::int32_t>(v);
}

double TVariant::AsFloat() const {
    switch (FType) {
        case varEmpty: return 0;
        case varBoolean:
        case varInteger:
        case varInt64: return static_cast<double>(FInt);
        case varDouble:
        case varDate: return FDouble;
        case varCurrency: return static_cast<double>(FInt) / kCurrencyScale;
        case varString: return StrToFloat(FString);
        case varNull:
        case varArray: break;
    }
    CastError(FType, "Double");
}

std::int64_t TVariant::AsCurrencyRaw() const {
    switch (FType) {
        case varEmpty: return 0;
        case varCurrency: return FInt;
        case varBoolean:
        case varInteger:
        case varInt64: {
            std::int64_t r;
            // Integers beyond about 9.22e14 in magnitude do not fit once multiplied by 10000.
            if (__builtin_mul_overflow(FInt, kCurrencyScale, &r)) OverflowError(FType, "Currency");
            return r;
        }
        case varDouble:
        case varDate:
        case varString: {
            std::int64_t raw;
            // Strings go through a double as well, so both are rounded to four decimals by
            // ToCurrencyRaw: "1.23456" becomes raw 12346.
            if (!ToCurrencyRaw(FType == varString ? StrToFloat(FString) : FDouble, raw)) OverflowError(FType, "Currency");
            return raw;
        }
        case varNull:
        case varArray: break;
    }
    CastError(FType, "Currency");
}

bool TVariant::AsBoolean() const {
    switch (FType) {
        case varEmpty: return false;
        case varBoolean:
        case varInteger:
        case varInt64:
        // The scale does not matter for a test against zero, so the raw currency value serves
        // directly; 0.0001 is already true.
        case varCurrency: return FInt != 0;
        case varDouble:
        case varDate: return FDouble != 0;
        case varString: return StrToBool(Trim(FString));
        case varNull:
        case varArray: break;
    }
    CastError(FType, "Boolean");
}

TDateTime TVariant::AsDateTime() const {
    switch (FType) {
        case varString: {
            TDateTime d;
            if (TryStrToDateTime(FString, d) || TryISOToDateTime(FString, d)) return d;
            throw EConvertError("'" + FString + "' is not a valid date and time");
        }
        case varNull:
        // Left to AsFloat, these kinds would be reported as failing to convert to Double.
        case varArray: CastError(FType, "Date");
        // Numbers are taken as date values unchanged, and unassigned gives 0.
        default: return AsFloat();
    }
}

// --- arrays ---------------------------------------------------------------------

const std::vector<TVariant>& TVariant::Items() const {
    if (FType != varArray) CastError(FType, "Array");
    return FArray;
}

// Hands out the stored vector itself, so the caller's changes alter this variant; its kind remains
// an array even when emptied.
std::vector<TVariant>& TVariant::Items() {
    if (FType != varArray) CastError(FType, "Array");
    return FArray;
}

// The index counts from 0. A variant that is not an array raises the cast error in Items before
// the bounds are checked.
const TVariant& TVariant::operator[](std::size_t index) const {
    const auto& items = Items();
    if (index >= items.size())
        throw EVariantError("Variant array index out of bounds (" + IntToStr(index) + ")");
    return items[index];
}

// --- operators ------------------------------------------------------------------

TVariant operator+(const TVariant& a, const TVariant& b) { return Arithmetic(a, b, false); }

TVariant operator-(const TVariant& a, const TVariant& b) { return Arithmetic(a, b, true); }

// Computed as 0 minus the value, so the rules of Arithmetic apply: a numeric string gives a
// number, a date stays a date, and the smallest 32-bit Integer widens to Int64.
TVariant TVariant::operator-() const {
    if (FType == varNull) return *this;
    return Arithmetic(TVariant(0), *this, true);
}

// Equality crosses kinds: 1 equals 1.0, True and "1". Two nulls are equal, unlike in SQL, but null
// does not equal unassigned.
bool operator==(const TVariant& a, const TVariant& b) { return VarCompare(a, b) == 0; }

// The ordering is weak because equivalent variants can still differ, such as Integer 1 and the
// string "1", which convert to different kinds.
std::weak_ordering operator<=>(const TVariant& a, const TVariant& b) {
    const int c = VarCompare(a, b);
    return c < 0 ? std::weak_ordering::less : (c > 0 ? std::weak_ordering::greater : std::weak_ordering::equivalent);
}

int VarCompare(const TVariant& a, const TVariant& b, bool caseInsensitive) {
    const int ra = KindRank(a.VarType());
    const int rb = KindRank(b.VarType());
    // Different ranks decide at once. Ranks 0 and 1 have no content, so two nulls or two
    // unassigned values give 0.
    if (ra != rb || ra < 2) return Order(ra, rb);
    if (ra == 3) {
        const auto& x = a.Items();
        const auto& y = b.Items();
        for (std::size_t i = 0; i < x.size() && i < y.size(); ++i)
            if (const int c = VarCompare(x[i], y[i], caseInsensitive)) return c;
        // Reached when the common elements are equal: [1, 2] against [1, 2, 3] compares lengths 2
        // and 3 and gives -1.
        return Order(x.size(), y.size());
    }
    const bool sa = a.VarType() == varString;
    const bool sb = b.VarType() == varString;
    if (sa && sb) {
        const int c = caseInsensitive ? AnsiCompareText(a.AsString(), b.AsString()) : CompareStr(a.AsString(), b.AsString());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if (sa) return std::clamp(CompareMixed(a, b, caseInsensitive), -1, 1);
    // CompareMixed wants the string first, so the operands are swapped and the result negated.
    // Clamping before negating keeps the value within -1 to 1.
    if (sb) return -std::clamp(CompareMixed(b, a, caseInsensitive), -1, 1);
    return CompareNumbers(a, b);
}

bool VarSameValue(const TVariant& a, const TVariant& b, bool caseInsensitive) {
    return VarCompare(a, b, caseInsensitive) == 0;
}

// --- free functions ----------------------------------------------------------------

TVariant Null() { return TVariant::Null(); }
TVariant Unassigned() { return TVariant(); }
// The elements are copied, since an initializer list gives only const access to them.
TVariant VarArrayOf(std::initializer_list<TVariant> items) { return TVariant(std::vector<TVariant>(items)); }

bool VarIsNull(const TVariant& v) { return v.IsNull(); }
bool VarIsEmpty(const TVariant& v) { return v.IsEmpty(); }
bool VarIsClear(const TVariant& v) { return v.IsClear(); }
bool VarIsArray(const TVariant& v) { return v.IsArray(); }
TVarType VarType(const TVariant& v) { return v.VarType(); }
// An array has no text form and raises EVariantError.
std::string VarToStr(const TVariant& v) { return v.AsString(); }

// Declared with Format in sysutils.h.
TFormatArg::TFormatArg(const TVariant& value) {
    switch (value.VarType()) {
        case varInteger:
        case varInt64:
            FKind = kInt;
            FInt = value.AsInt64();
            break;
        case varDouble:
        // Currency is passed as the unscaled amount, so raw 12500 reaches Format as the float
        // 1.25.
        case varCurrency:
            FKind = kFloat;
            FFloat = value.AsFloat();
            break;
        // Booleans, dates and strings go as text, null and unassigned as an empty one; an array
        // raises EVariantError from AsString.
        default:
            FKind = kString;
            FString = value.AsString();
            break;
    }
}

}  // namespace vx
