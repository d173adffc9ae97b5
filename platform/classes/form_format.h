#pragma once

// Helpers shared by the form stream reader, writer and text converter.
// Internal to platform/classes.

#include <cstdint>
#include <string>
#include <string_view>

namespace vx::formformat {

// The binary form signature.
inline constexpr char Signature[4] = {'T', 'P', 'F', '0'};

// Nesting beyond this (components, collections, lists) is refused as
// hostile input rather than followed down the stack.
inline constexpr int MaxDepth = 128;

// True when text is well-formed UTF-8 (no overlong forms, surrogates or
// code points beyond U+10FFFF).
bool IsValidUtf8(std::string_view text);
bool IsAscii(std::string_view text);

// The 10-byte x87 extended format of vaExtended, little-endian.
void DoubleToExtended(double value, unsigned char out[10]);
double ExtendedToDouble(const unsigned char in[10]);

// A currency amount as its raw value (amount × 10000, rounded); false when
// it does not fit 64 bits.
bool CurrencyToRaw(double value, std::int64_t& raw);

// UTF-16 (little-endian code units) of vaWString to UTF-8; false for
// unpaired surrogates.
bool Utf16ToUtf8(std::u16string_view text, std::string& out);

}  // namespace vx::formformat
