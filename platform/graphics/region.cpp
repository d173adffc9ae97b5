/*
 * Computes set operations on pixel regions kept as lists of disjoint rectangles. The operators
 * settle trivial cases themselves and pass the rest to Combine, which slices both operands at
 * every horizontal edge, lets SpansAt collect the x spans of each slice and CombineSpans merge
 * them, and then rebuilds the list. The bounds are cached beside the list, so code that changes
 * the rectangles must renew both.
 */
#include "platform/graphics/region.h"

#include <algorithm>

namespace vx {

namespace {

struct TSpan {
    int Left;
    int Right;
};

// The x spans of rects (banded, sorted) that cover the band [top, bottom),
// which lies inside one band of the region.
void SpansAt(const std::vector<TRect>& rects, int top, int bottom, std::vector<TSpan>& out) {
    out.clear();
    for (const TRect& r : rects) {
        // The list is sorted by Top, so no later rectangle can reach this band either.
        if (r.Top >= bottom) break;
        if (r.Bottom <= top) continue;
        out.push_back({r.Left, r.Right});
    }
}

// Cuts the x axis at every span edge and asks inside about each piece between neighbouring edges.
// With a = {0,10}, b = {5,15} and an exclusive or, the pieces 0-5, 5-10 and 10-15 give true, false
// and true, so out holds {0,5} and {10,15}. Both inputs must be sorted and disjoint, because ia
// and ib only move forward, and out must be a separate vector, since it is cleared first.
template <typename Pred>
void CombineSpans(const std::vector<TSpan>& a, const std::vector<TSpan>& b, Pred inside,
                  std::vector<TSpan>& out) {
    out.clear();
    std::vector<int> xs;
    xs.reserve((a.size() + b.size()) * 2);
    for (const auto& s : a) {
        xs.push_back(s.Left);
        xs.push_back(s.Right);
    }
    for (const auto& s : b) {
        xs.push_back(s.Left);
        xs.push_back(s.Right);
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::size_t ia = 0, ib = 0;
    for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
        int x0 = xs[i], x1 = xs[i + 1];
        while (ia < a.size() && a[ia].Right <= x0) ++ia;
        while (ib < b.size() && b[ib].Right <= x0) ++ib;
        // No edge lies between x0 and x1, so the answer at x0 holds for the whole piece.
        bool inA = ia < a.size() && a[ia].Left <= x0;
        bool inB = ib < b.size() && b[ib].Left <= x0;
        if (!inside(inA, inB)) continue;
        // Grows the last span instead of starting one that touches it; otherwise equal areas could
        // end up with different spans.
        if (!out.empty() && out.back().Right == x0)
            out.back().Right = x1;
        else
            out.push_back({x0, x1});
    }
}

}  // namespace

TRegion::TRegion(const TRect& r) {
    if (!r.IsEmpty()) FRects.push_back(r);
    UpdateBounds();
}

// The rectangles may overlap and come in any order; empty ones add nothing.
TRegion TRegion::FromRects(const std::vector<TRect>& rects) {
    TRegion result;
    for (const TRect& r : rects) result.Union(TRegion(r));
    return result;
}

bool TRegion::Contains(TPoint p) const {
    if (!FBounds.Contains(p)) return false;
    for (const TRect& r : FRects)
        if (r.Contains(p)) return true;
    return false;
}

bool TRegion::Intersects(const TRect& rect) const {
    if (rect.IsEmpty()) return false;
    for (const TRect& r : FRects) {
        TRect i;
        if (IntersectRect(i, r, rect)) return true;
    }
    return false;
}

void TRegion::Clear() {
    FRects.clear();
    FBounds = {};
}

TRegion& TRegion::Union(const TRegion& other) {
    if (other.IsEmpty()) return *this;
    if (IsEmpty()) return *this = other;
    Combine(other, Op::Union);
    return *this;
}

TRegion& TRegion::Intersect(const TRegion& other) {
    if (IsEmpty() || other.IsEmpty()) {
        Clear();
        return *this;
    }
    // The common case of two rectangles needs no band walk.
    if (FRects.size() == 1 && other.FRects.size() == 1) {
        TRect r;
        IntersectRect(r, FRects[0], other.FRects[0]);
        return *this = TRegion(r);
    }
    Combine(other, Op::Intersect);
    return *this;
}

TRegion& TRegion::Subtract(const TRegion& other) {
    if (IsEmpty() || other.IsEmpty()) return *this;
    TRect common;
    if (!IntersectRect(common, FBounds, other.FBounds)) return *this;
    Combine(other, Op::Subtract);
    return *this;
}

TRegion& TRegion::Xor(const TRegion& other) {
    if (other.IsEmpty()) return *this;
    if (IsEmpty()) return *this = other;
    Combine(other, Op::Xor);
    return *this;
}

TRegion& TRegion::Offset(int dx, int dy) {
    for (TRect& r : FRects) OffsetRect(r, dx, dy);
    // An empty region keeps its zero bounds instead of having them shifted.
    if (!FRects.empty()) OffsetRect(FBounds, dx, dy);
    return *this;
}

void TRegion::Combine(const TRegion& other, Op op) {
    std::vector<int> ys;
    ys.reserve((FRects.size() + other.FRects.size()) * 2);
    for (const TRect& r : FRects) {
        ys.push_back(r.Top);
        ys.push_back(r.Bottom);
    }
    for (const TRect& r : other.FRects) {
        ys.push_back(r.Top);
        ys.push_back(r.Bottom);
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

    std::vector<TRect> result;
    std::vector<TSpan> a, b, spans, previous;
    int previousBottom = 0;
    std::size_t previousStart = 0;
    // Between two neighbouring edges no rectangle starts or ends, which is what SpansAt requires.
    for (std::size_t i = 0; i + 1 < ys.size(); ++i) {
        int y0 = ys[i], y1 = ys[i + 1];
        SpansAt(FRects, y0, y1, a);
        SpansAt(other.FRects, y0, y1, b);
        switch (op) {
            case Op::Union: CombineSpans(a, b, [](bool x, bool y) { return x || y; }, spans); break;
            case Op::Intersect: CombineSpans(a, b, [](bool x, bool y) { return x && y; }, spans); break;
            case Op::Subtract: CombineSpans(a, b, [](bool x, bool y) { return x && !y; }, spans); break;
            case Op::Xor: CombineSpans(a, b, [](bool x, bool y) { return x != y; }, spans); break;
        }
        // previousBottom stays behind here, so equal bands on both sides of a gap are not joined
        // across it.
        if (spans.empty()) continue;
        bool sameAsPrevious = !previous.empty() && previousBottom == y0 && spans.size() == previous.size() &&
                              std::equal(spans.begin(), spans.end(), previous.begin(),
                                         [](const TSpan& s, const TSpan& t) {
                                             return s.Left == t.Left && s.Right == t.Right;
                                         });
        if (sameAsPrevious) {
            // For the union of {0,0,10,5} and {0,5,10,9}, the slices 0-5 and 5-9 both give the
            // span {0,10}, so the first rectangle's Bottom moves from 5 to 9.
            for (std::size_t k = previousStart; k < result.size(); ++k) result[k].Bottom = y1;
        } else {
            previousStart = result.size();
            for (const TSpan& s : spans) result.push_back({s.Left, y0, s.Right, y1});
            previous = spans;
        }
        previousBottom = y1;
    }
    // Replaced only after the last read, so other may be this very region.
    FRects = std::move(result);
    UpdateBounds();
}

void TRegion::UpdateBounds() {
    FBounds = {};
    for (const TRect& r : FRects) UnionRect(FBounds, FBounds, r);
}

}  // namespace vx
