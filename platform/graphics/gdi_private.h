#pragma once

// Helpers shared by the drawing functions; not part of the public interface.

#include <cstdint>

#include "platform/graphics/gdi.h"

namespace vx::gdi {

// An RGB colour (0x00BBGGRR) as an opaque surface pixel (0xFFRRGGBB).
constexpr std::uint32_t ToPixel(COLORREF c) {
    return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
// A surface pixel as an RGB colour (alpha dropped).
constexpr COLORREF FromPixel(std::uint32_t p) {
    return ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16);
}

HFONT DefaultFont();
HBRUSH DefaultBrush();
HPEN DefaultPen();

inline HFONT FontOf(HDC dc) { return dc->Font() ? dc->Font() : DefaultFont(); }
inline HBRUSH BrushOf(HDC dc) { return dc->Brush() ? dc->Brush() : DefaultBrush(); }
inline HPEN PenOf(HDC dc) { return dc->Pen() ? dc->Pen() : DefaultPen(); }

// Calls fn(rect) for every part of r (logical coordinates) inside the
// context's clip, in surface coordinates.
template <typename Fn>
void ForEachClipped(HDC dc, const TRect& r, Fn&& fn) {
    TPoint o = dc->Origin();
    TRect d{r.Left + o.X, r.Top + o.Y, r.Right + o.X, r.Bottom + o.Y};
    if (d.IsEmpty()) return;
    for (const TRect& c : dc->EffectiveClip().Rects()) {
        if (c.Top >= d.Bottom) break;
        TRect part;
        if (IntersectRect(part, c, d)) fn(part);
    }
}

// Fills r (logical) with pixel, or applies a raster operation per pixel.
void FillPixels(HDC dc, const TRect& r, std::uint32_t pixel);
// A binary raster operation (R2_*) on the pixels of r (logical).
void Rop2Pixels(HDC dc, const TRect& r, int rop2, std::uint32_t pixel);
// Fills r with brush (solid, hatched or nothing for bsClear), background
// of hatches in the context's background colour.
void FillWithBrush(HDC dc, const TRect& r, HBRUSH brush);

}  // namespace vx::gdi
