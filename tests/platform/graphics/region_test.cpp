/*
 * Checks set operations on pixel regions. A region keeps its area as separate rectangles, ordered
 * in bands from top to bottom and left to right within a band, and merges neighbours where it can.
 * This makes regions with equal pixels compare equal.
 */
#include <gtest/gtest.h>

#include "platform/graphics/region.h"

namespace vx {
namespace {

TEST(Region, UnionOfTouchingRectanglesIsOneRectangle) {
    TRegion r(Rect(0, 0, 10, 10));
    r.Union(Rect(10, 0, 20, 10));
    EXPECT_EQ(r.Rects(), (std::vector<TRect>{Rect(0, 0, 20, 10)}));
    // Both bands span x 0 to 20 and touch at y = 10, so they merge into one.
    r.Union(Rect(0, 10, 20, 15));
    EXPECT_EQ(r.Rects(), (std::vector<TRect>{Rect(0, 0, 20, 15)}));
}

TEST(Region, SubtractingTheMiddleLeavesAFrameOfBands) {
    TRegion r(Rect(0, 0, 10, 10));
    r.Subtract(Rect(2, 2, 8, 8));
    // The hole leaves 100 - 36 = 64 pixels: bands of 20 above and below, and two sides of 12.
    EXPECT_EQ(r.Rects(), (std::vector<TRect>{Rect(0, 0, 10, 2), Rect(0, 2, 2, 8), Rect(8, 2, 10, 8),
                                             Rect(0, 8, 10, 10)}));
    EXPECT_FALSE(r.Contains({5, 5}));
    EXPECT_TRUE(r.Contains({1, 5}));
    EXPECT_FALSE(r.Contains({10, 5}));
    EXPECT_EQ(r.Bounds(), Rect(0, 0, 10, 10));
    // Adding the hole back gives the plain rectangle again.
    r.Union(Rect(2, 2, 8, 8));
    EXPECT_EQ(r, TRegion(Rect(0, 0, 10, 10)));
}

TEST(Region, IntersectAndOffset) {
    TRegion a = TRegion(Rect(0, 0, 10, 10)) + TRegion(Rect(20, 0, 30, 10));
    TRegion b(Rect(5, 5, 25, 15));
    TRegion i = a * b;
    EXPECT_EQ(i.Rects(), (std::vector<TRect>{Rect(5, 5, 10, 10), Rect(20, 5, 25, 10)}));
    i.Offset(-5, 10);
    EXPECT_EQ(i.Rects(), (std::vector<TRect>{Rect(0, 15, 5, 20), Rect(15, 15, 20, 20)}));
    // This rectangle fills the gap exactly; it touches both parts but shares no pixel with them.
    EXPECT_TRUE((a * TRegion(Rect(10, 0, 20, 10))).IsEmpty());
}

TEST(Region, EmptyRectanglesAddNothing) {
    TRegion r(Rect(5, 5, 5, 10));
    EXPECT_TRUE(r.IsEmpty());
    r.Union(Rect(0, 0, 4, 4));
    r.Union(Rect(3, 3, 3, 3));
    EXPECT_EQ(r.Rects().size(), 1u);
    // Sharing only the edge x = 4 is no overlap, while the next rectangle shares pixel (3, 3).
    EXPECT_FALSE(r.Intersects(Rect(4, 0, 8, 4)));
    EXPECT_TRUE(r.Intersects(Rect(3, 3, 8, 8)));
}

TEST(Region, XorOfOverlappingRectangles) {
    TRegion r(Rect(0, 0, 4, 4));
    r.Xor(Rect(2, 0, 6, 4));
    // The overlap, x 2 to 4, belongs to both and drops out.
    EXPECT_EQ(r.Rects(), (std::vector<TRect>{Rect(0, 0, 2, 4), Rect(4, 0, 6, 4)}));
}

TEST(Region, EqualPixelsGiveEqualRegionsWhateverTheOrderOfBuilding) {
    TRegion a = TRegion::FromRects({Rect(0, 0, 10, 5), Rect(0, 5, 5, 10), Rect(5, 5, 10, 10)});
    TRegion b = TRegion::FromRects({Rect(0, 0, 5, 10), Rect(5, 0, 10, 10)});
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.Rects().size(), 1u);
}

}  // namespace
}  // namespace vx
