#pragma once

#include <vector>

#include "platform/graphics/types.h"

namespace vx {

// A set of pixels held as disjoint rectangles in bands: rows of equal
// vertical extent, sorted top to bottom and left to right, with touching
// rectangles of a band merged and equal neighbouring bands joined. Two
// regions covering the same pixels have the same rectangles.
class TRegion {
public:
    TRegion() = default;
    TRegion(const TRect& r);
    static TRegion FromRects(const std::vector<TRect>& rects);

    bool IsEmpty() const { return FRects.empty(); }
    // The smallest rectangle holding the region ((0,0,0,0) when empty).
    TRect Bounds() const { return FBounds; }
    const std::vector<TRect>& Rects() const { return FRects; }
    bool Contains(TPoint p) const;
    bool Intersects(const TRect& r) const;
    // True when the region is exactly one rectangle (or empty).
    bool IsRect() const { return FRects.size() <= 1; }

    void Clear();
    TRegion& Union(const TRegion& other);
    TRegion& Intersect(const TRegion& other);
    TRegion& Subtract(const TRegion& other);
    TRegion& Xor(const TRegion& other);
    TRegion& Offset(int dx, int dy);

    friend TRegion operator+(TRegion a, const TRegion& b) { return a.Union(b); }
    friend TRegion operator*(TRegion a, const TRegion& b) { return a.Intersect(b); }
    friend TRegion operator-(TRegion a, const TRegion& b) { return a.Subtract(b); }
    bool operator==(const TRegion& other) const { return FRects == other.FRects; }

private:
    enum class Op { Union, Intersect, Subtract, Xor };
    void Combine(const TRegion& other, Op op);
    void UpdateBounds();

    std::vector<TRect> FRects;
    TRect FBounds;
};

// Region kinds the clipping functions return.
enum : int { RGN_ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3 };

}  // namespace vx
