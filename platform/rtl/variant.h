#pragma once

// A value of one of a few kinds, as fields and key lookups pass them.

#include <compare>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/rtl/datetime.h"

namespace vx {

enum TVarType : std::uint8_t {
    varEmpty,     // unassigned: no value at all
    varNull,      // the database null
    varBoolean,
    varInteger,   // 32-bit
    varInt64,
    varDouble,
    varCurrency,  // fixed point, four decimals
    varDate,      // TDateTime
    varString,    // UTF-8
    varArray      // a vector of variants (multi-field keys)
};

class TVariant {
public:
    TVariant() = default;  // unassigned
    TVariant(bool value) : FType(varBoolean), FInt(value ? 1 : 0) {}
    // Integers of up to 32 bits (signed) become varInteger, wider ones varInt64.
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    TVariant(T value) {
        if constexpr (std::is_signed_v<T> ? sizeof(T) <= 4 : sizeof(T) < 4) FType = varInteger;
        else FType = varInt64;
        FInt = static_cast<std::int64_t>(value);
    }
    TVariant(double value) : FType(varDouble), FDouble(value) {}
    TVariant(float value) : FType(varDouble), FDouble(value) {}
    TVariant(const char* value) : FType(varString), FString(value ? value : "") {}
    TVariant(std::string value) : FType(varString), FString(std::move(value)) {}
    TVariant(std::string_view value) : FType(varString), FString(value) {}
    TVariant(std::vector<TVariant> items) : FType(varArray), FArray(std::move(items)) {}

    static TVariant Null();
    static TVariant Unassigned() { return TVariant(); }
    static TVariant FromDateTime(TDateTime value);
    // The amount rounded to four decimals, halves away from zero.
    static TVariant FromCurrency(double value);
    // Raw fixed-point value: amount times 10000.
    static TVariant FromCurrencyRaw(std::int64_t value);

    TVarType VarType() const { return FType; }
    bool IsEmpty() const { return FType == varEmpty; }
    bool IsNull() const { return FType == varNull; }
    // Unassigned or null.
    bool IsClear() const { return FType == varEmpty || FType == varNull; }
    bool IsArray() const { return FType == varArray; }
    // Boolean, integer, int64, double, currency or date.
    bool IsNumeric() const;
    bool IsOrdinal() const;  // boolean, integer or int64

    // Conversions. Unassigned reads as 0, false or ""; null reads as ""
    // for AsString and raises EVariantError otherwise. Text that does not
    // convert raises EConvertError naming it; a value outside the target's
    // range raises EVariantError; an array converts to nothing but itself.
    std::string AsString() const;
    std::int32_t AsInteger() const;
    std::int64_t AsInt64() const;
    double AsFloat() const;
    // Amount times 10000.
    std::int64_t AsCurrencyRaw() const;
    bool AsBoolean() const;
    TDateTime AsDateTime() const;

    // Elements of an array variant; raises EVariantError for other kinds.
    const std::vector<TVariant>& Items() const;
    std::vector<TVariant>& Items();
    std::size_t ArrayLength() const { return FType == varArray ? FArray.size() : 0; }
    const TVariant& operator[](std::size_t index) const;

    // The name of the kind: "Empty", "Null", "Boolean", "Integer", "Int64",
    // "Double", "Currency", "Date", "String", "Array".
    static const char* TypeName(TVarType type);

    // Arithmetic: null in gives null; unassigned counts as 0; integers
    // stay integers (widening to Int64 on overflow), a double or currency
    // operand makes the result that kind, a date plus or minus a number is
    // a date, two strings concatenate with +, a string with a number
    // converts to a number first.
    friend TVariant operator+(const TVariant& a, const TVariant& b);
    friend TVariant operator-(const TVariant& a, const TVariant& b);
    TVariant operator-() const;
    TVariant& operator+=(const TVariant& other) { return *this = *this + other; }
    TVariant& operator-=(const TVariant& other) { return *this = *this - other; }

    // Comparison as VarCompare (case-sensitive strings).
    friend bool operator==(const TVariant& a, const TVariant& b);
    friend std::weak_ordering operator<=>(const TVariant& a, const TVariant& b);

private:
    TVarType FType = varEmpty;
    std::int64_t FInt = 0;     // boolean, integers, currency (x 10000)
    double FDouble = 0;        // double, date
    std::string FString;
    std::vector<TVariant> FArray;
};

TVariant Null();
TVariant Unassigned();
TVariant VarArrayOf(std::initializer_list<TVariant> items);

bool VarIsNull(const TVariant& v);
bool VarIsEmpty(const TVariant& v);
bool VarIsClear(const TVariant& v);  // unassigned or null
bool VarIsArray(const TVariant& v);
TVarType VarType(const TVariant& v);
// The value as text; "" for unassigned and null.
std::string VarToStr(const TVariant& v);

// Three-way comparison for sorting and lookups: -1, 0 or +1.
// Unassigned sorts before null, null before every value. Numbers, dates
// and booleans compare by value across kinds; strings compare by code
// point, ignoring case when caseInsensitive; a string and a number compare
// as numbers when the string reads as one, else as texts; arrays compare
// element by element, a shorter prefix first.
int VarCompare(const TVariant& a, const TVariant& b, bool caseInsensitive = false);
// Equality for key matching: like VarCompare(...) == 0.
bool VarSameValue(const TVariant& a, const TVariant& b, bool caseInsensitive = false);

}  // namespace vx
