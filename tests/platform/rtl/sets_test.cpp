/*
 * Checks that a set keeps each member as the bit at its ordinal, and that its operators give
 * union, difference and intersection.
 */
#include "platform/rtl/sets.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

enum TColour : std::uint8_t { cRed, cGreen, cBlue, cHigh = 40 };
using TColours = TSet<TColour>;

TEST(Sets, MembersMapToBitsByOrdinal) {
    TColours s{cRed, cBlue, cHigh};
    // Ordinal 40 shows that the mask must be wider than 32 bits.
    EXPECT_EQ(s.Bits(), (1ull << 0) | (1ull << 2) | (1ull << 40));
    EXPECT_EQ(TColours(s.Bits()), s);
    EXPECT_TRUE(s.Contains(cBlue));
    EXPECT_FALSE(s.Contains(cGreen));
}

TEST(Sets, UnionDifferenceIntersection) {
    TColours a{cRed, cGreen}, b{cGreen, cBlue};
    EXPECT_EQ(a + b, (TColours{cRed, cGreen, cBlue}));
    EXPECT_EQ(a - b, TColours{cRed});
    EXPECT_EQ(a * b, TColours{cGreen});
    a -= cRed;
    EXPECT_TRUE(a.SubsetOf(b));
    EXPECT_TRUE(TColours().Empty());
}

}  // namespace
}  // namespace vx
