#pragma once

#include <cstdint>
#include <initializer_list>
#include <type_traits>

namespace vx {

// A set of enumeration members: bit n holds the member of ordinal n.
// Constructible from its raw bits, so stored set values read back exactly.
template <typename E>
class TSet {
    static_assert(std::is_enum_v<E>, "TSet holds members of an enumeration");

public:
    using Bits_t = std::uint64_t;

    constexpr TSet() = default;
    constexpr explicit TSet(Bits_t bits) : FBits(bits) {}
    constexpr TSet(std::initializer_list<E> members) {
        for (E m : members) FBits |= Bit(m);
    }

    constexpr bool Contains(E member) const { return (FBits & Bit(member)) != 0; }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr Bits_t Bits() const { return FBits; }

    constexpr TSet operator+(TSet other) const { return TSet(FBits | other.FBits); }
    constexpr TSet operator-(TSet other) const { return TSet(FBits & ~other.FBits); }
    constexpr TSet operator*(TSet other) const { return TSet(FBits & other.FBits); }
    constexpr TSet operator+(E member) const { return TSet(FBits | Bit(member)); }
    constexpr TSet operator-(E member) const { return TSet(FBits & ~Bit(member)); }
    constexpr TSet& operator+=(TSet other) { FBits |= other.FBits; return *this; }
    constexpr TSet& operator-=(TSet other) { FBits &= ~other.FBits; return *this; }
    constexpr TSet& operator*=(TSet other) { FBits &= other.FBits; return *this; }
    constexpr TSet& operator+=(E member) { FBits |= Bit(member); return *this; }
    constexpr TSet& operator-=(E member) { FBits &= ~Bit(member); return *this; }
    constexpr bool operator==(const TSet&) const = default;

    // True when every member of this set is in other.
    constexpr bool SubsetOf(TSet other) const { return (FBits & ~other.FBits) == 0; }

private:
    static constexpr Bits_t Bit(E member) {
        return Bits_t{1} << static_cast<unsigned>(static_cast<std::underlying_type_t<E>>(member));
    }
    Bits_t FBits = 0;
};

}  // namespace vx
