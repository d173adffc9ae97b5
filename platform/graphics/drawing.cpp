/*
 * Draws lines, shapes, edges, frame controls and blits into a device context's 32-bit surface.
 * Rectangular fills and thin lines write pixels directly through FillPixels, Rop2Pixels and
 * FillWithBrush, which apply origin and clip by way of ForEachClipped. Wide lines, polygon
 * interiors and scaled copies use the context from Cairo(), which carries the same clip and
 * origin. Rectangles exclude their right and bottom edges, and thin lines their end point, so
 * joined pieces do not draw a pixel twice. Public functions report a null context by returning
 * false, 0 or CLR_INVALID.
 */
#include <cairo.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/graphics/gdi.h"
#include "platform/graphics/gdi_private.h"

namespace vx {

namespace gdi {

void FillPixels(HDC dc, const TRect& r, std::uint32_t pixel) {
    TSurface& s = *dc->Surface();
    // The callback gets rectangles in surface coordinates, already cut to the clip, so rows can be
    // indexed without further checks.
    ForEachClipped(dc, r, [&](const TRect& p) {
        for (int y = p.Top; y < p.Bottom; ++y) std::fill(s.Row(y) + p.Left, s.Row(y) + p.Right, pixel);
    });
}

namespace {

// Results stay opaque. R2_NOT flips the three colour bytes only, and R2_XORPEN puts the alpha
// back, since FF xor FF would clear it. White 0xFFFFFFFF with pen 0xFF0000FF gives 0xFFFFFF00, and
// the same pen again restores white. Modes without a case act like R2_COPYPEN.
inline std::uint32_t ApplyRop2(std::uint32_t dst, int rop2, std::uint32_t pen) {
    switch (rop2) {
        case R2_BLACK: return 0xFF000000u;
        case R2_WHITE: return 0xFFFFFFFFu;
        case R2_NOT: return dst ^ 0x00FFFFFFu;
        case R2_XORPEN: return (dst ^ pen) | 0xFF000000u;
        case R2_NOP: return dst;
        default: return pen;
    }
}

}  // namespace

void Rop2Pixels(HDC dc, const TRect& r, int rop2, std::uint32_t pixel) {
    if (rop2 == R2_COPYPEN) return FillPixels(dc, r, pixel);
    if (rop2 == R2_NOP) return;
    TSurface& s = *dc->Surface();
    ForEachClipped(dc, r, [&](const TRect& p) {
        for (int y = p.Top; y < p.Bottom; ++y) {
            std::uint32_t* row = s.Row(y);
            for (int x = p.Left; x < p.Right; ++x) row[x] = ApplyRop2(row[x], rop2, pixel);
        }
    });
}

namespace {

bool HatchBit(TBrushStyle style, int x, int y) {
    // The pattern repeats every 8 pixels and is tied to the surface, not to the shape, so hatches
    // of neighbouring fills line up. For bsBDiagonal at (10, 13), cx is 2 and cy is 5, and 2
    // equals 7 - 5, so the pixel is set.
    int cx = x & 7, cy = y & 7;
    switch (style) {
        case bsHorizontal: return cy == 7;
        case bsVertical: return cx == 7;
        case bsFDiagonal: return cx == cy;
        case bsBDiagonal: return cx == 7 - cy;
        case bsCross: return cx == 7 || cy == 7;
        case bsDiagCross: return cx == cy || cx == 7 - cy;
        default: return true;
    }
}

}  // namespace

void FillWithBrush(HDC dc, const TRect& r, HBRUSH brush) {
    if (brush->Style == bsClear) return;
    std::uint32_t pixel = ToPixel(ColorToRGB(brush->Color));
    if (brush->Style == bsSolid) return FillPixels(dc, r, pixel);
    std::uint32_t background = ToPixel(dc->BkColor());
    // Between the hatch lines the background colour is written only in OPAQUE mode; in TRANSPARENT
    // mode those pixels keep what they had.
    bool opaque = dc->BkMode() == OPAQUE;
    TSurface& s = *dc->Surface();
    ForEachClipped(dc, r, [&](const TRect& p) {
        for (int y = p.Top; y < p.Bottom; ++y) {
            std::uint32_t* row = s.Row(y);
            for (int x = p.Left; x < p.Right; ++x) {
                if (HatchBit(brush->Style, x, y))
                    row[x] = pixel;
                else if (opaque)
                    row[x] = background;
            }
        }
    });
}

}  // namespace gdi

using gdi::ToPixel;

namespace {

// Accepts negative sizes: x = 10 with a width of -4 becomes the span from 6 to 10.
TRect Normalized(int x, int y, int width, int height) {
    TRect r{x, y, x + width, y + height};
    if (r.Right < r.Left) std::swap(r.Left, r.Right);
    if (r.Bottom < r.Top) std::swap(r.Top, r.Bottom);
    return r;
}

void Pixel(HDC dc, int x, int y, int rop2, std::uint32_t pixel) {
    gdi::Rop2Pixels(dc, {x, y, x + 1, y + 1}, rop2, pixel);
}

// The on/off pattern of a cosmetic pen style, in pixels.
const std::vector<int>& DashPattern(TPenStyle style) {
    // An empty list means no gaps, which ThinLine tests for. The others alternate on and off
    // lengths and have an even count, so wrapping round starts with an on length again.
    static const std::vector<int> solid{};
    static const std::vector<int> dash{6, 2};
    static const std::vector<int> dot{1, 1};
    static const std::vector<int> dashDot{6, 2, 1, 2};
    static const std::vector<int> dashDotDot{6, 2, 1, 2, 1, 2};
    switch (style) {
        case psDash: return dash;
        case psDot: return dot;
        case psDashDot: return dashDot;
        case psDashDotDot: return dashDotDot;
        default: return solid;
    }
}

// A one-pixel line from (x0, y0) to (x1, y1), the end point excluded.
void ThinLine(HDC dc, int x0, int y0, int x1, int y1, HPEN pen) {
    std::uint32_t pixel = ToPixel(ColorToRGB(pen->Color));
    int rop2 = dc->Rop2();
    const std::vector<int>& pattern = DashPattern(pen->Style);
    if (pattern.empty() && (x0 == x1 || y0 == y1)) {
        // The end point is excluded: the span runs from the start towards it.
        TRect r;
        // Drawn backwards, the span moves by one so that the start is kept and the end left out:
        // from x = 5 to x = 2 it covers 3, 4 and 5. Equal points give an empty rectangle.
        if (x0 == x1)
            r = y1 >= y0 ? TRect{x0, y0, x0 + 1, y1} : TRect{x0, y1 + 1, x0 + 1, y0 + 1};
        else
            r = x1 >= x0 ? TRect{x0, y0, x1, y0 + 1} : TRect{x1 + 1, y0, x0 + 1, y0 + 1};
        gdi::Rop2Pixels(dc, r, rop2, pixel);
        return;
    }
    // Bresenham's algorithm with dy kept negative, so one error term serves all directions. From
    // (0, 0) to (4, 2), dx is 4, dy is -2 and err starts at 2; the pixels are (0, 0), (1, 1), (2,
    // 1) and (3, 2).
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    std::size_t segment = 0;
    int left = pattern.empty() ? INT_MAX : pattern[0];
    int x = x0, y = y0;
    while (x != x1 || y != y1) {
        if (segment % 2 == 0) Pixel(dc, x, y, rop2, pixel);
        // Dash lengths count steps, not distance, so a diagonal dash looks longer than a
        // horizontal one. With {6, 2} six pixels are drawn and two skipped. The pattern starts
        // afresh on each call, hence at each corner of a polyline.
        if (!pattern.empty() && --left == 0) {
            segment = (segment + 1) % pattern.size();
            left = pattern[segment];
        }
        // The value is taken once, before err changes, because both tests must judge the same
        // error; when both pass, the step is diagonal.
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void WideLine(HDC dc, int x0, int y0, int x1, int y1, HPEN pen) {
    cairo_t* cr = dc->Cairo();
    COLORREF c = ColorToRGB(pen->Color);
    cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
    cairo_set_line_width(cr, pen->Width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The half-pixel shift runs the line through pixel centres. The round caps reach past both
    // points, so unlike ThinLine this covers the end point too.
    cairo_move_to(cr, x0 + 0.5, y0 + 0.5);
    cairo_line_to(cr, x1 + 0.5, y1 + 0.5);
    cairo_stroke(cr);
}

void PenLine(HDC dc, int x0, int y0, int x1, int y1) {
    HPEN pen = gdi::PenOf(dc);
    if (pen->Style == psClear) return;
    // A width of 0 is treated as one pixel and goes to ThinLine.
    if (pen->Width > 1)
        WideLine(dc, x0, y0, x1, y1, pen);
    else
        ThinLine(dc, x0, y0, x1, y1, pen);
}

}  // namespace

int FillRect(HDC dc, const TRect& r, HBRUSH brush) {
    if (!dc || !brush) return 0;
    gdi::FillWithBrush(dc, r, brush);
    return 1;
}

int FrameRect(HDC dc, const TRect& r, HBRUSH brush) {
    if (!dc || !brush || r.IsEmpty()) return 0;
    // Top and bottom strips take the full width; the sides start one row in and stop one row
    // short, so the corners belong to the horizontal strips.
    gdi::FillWithBrush(dc, {r.Left, r.Top, r.Right, r.Top + 1}, brush);
    gdi::FillWithBrush(dc, {r.Left, r.Bottom - 1, r.Right, r.Bottom}, brush);
    gdi::FillWithBrush(dc, {r.Left, r.Top + 1, r.Left + 1, r.Bottom - 1}, brush);
    gdi::FillWithBrush(dc, {r.Right - 1, r.Top + 1, r.Right, r.Bottom - 1}, brush);
    return 1;
}

bool Rectangle(HDC dc, int left, int top, int right, int bottom) {
    if (!dc) return false;
    TRect r = Normalized(left, top, right - left, bottom - top);
    HPEN pen = gdi::PenOf(dc);
    // Without a pen there is no border to leave room for, so the brush fills the whole rectangle
    // rather than the part inside the pen's width.
    if (pen->Style == psClear) {
        gdi::FillWithBrush(dc, r, gdi::BrushOf(dc));
        return true;
    }
    int w = std::max(1, pen->Width);
    TRect inner = r;
    InflateRect(inner, -w, -w);
    gdi::FillWithBrush(dc, inner, gdi::BrushOf(dc));
    if (pen->Style == psSolid || pen->Style == psInsideFrame) {
        std::uint32_t pixel = ToPixel(ColorToRGB(pen->Color));
        // The sides leave out the rows covered by top and bottom, so that R2_XORPEN or R2_NOT does
        // not cancel itself in the corners. For a 10 by 10 rectangle and w = 2, the top takes rows
        // 0 and 1, the bottom 8 and 9, and the sides 2 to 7. This holds while both dimensions are
        // at least twice w.
        gdi::Rop2Pixels(dc, {r.Left, r.Top, r.Right, r.Top + w}, dc->Rop2(), pixel);
        gdi::Rop2Pixels(dc, {r.Left, r.Bottom - w, r.Right, r.Bottom}, dc->Rop2(), pixel);
        gdi::Rop2Pixels(dc, {r.Left, r.Top + w, r.Left + w, r.Bottom - w}, dc->Rop2(), pixel);
        gdi::Rop2Pixels(dc, {r.Right - w, r.Top + w, r.Right, r.Bottom - w}, dc->Rop2(), pixel);
    } else {
        // The lines run round the frame in one direction, each starting at the corner the previous
        // thin line left out. Right and Bottom are exclusive, hence the - 1.
        PenLine(dc, r.Left, r.Top, r.Right - 1, r.Top);
        PenLine(dc, r.Right - 1, r.Top, r.Right - 1, r.Bottom - 1);
        PenLine(dc, r.Right - 1, r.Bottom - 1, r.Left, r.Bottom - 1);
        PenLine(dc, r.Left, r.Bottom - 1, r.Left, r.Top);
    }
    return true;
}

bool Polyline(HDC dc, const TPoint* points, int count) {
    if (!dc || count < 2) return false;
    // With a thin pen the last point stays undrawn, as nothing starts there. The context's pen
    // position is neither used nor moved.
    for (int i = 1; i < count; ++i) PenLine(dc, points[i - 1].X, points[i - 1].Y, points[i].X, points[i].Y);
    return true;
}

bool Polygon(HDC dc, const TPoint* points, int count) {
    if (!dc || count < 2) return false;
    HBRUSH brush = gdi::BrushOf(dc);
    if (brush->Style != bsClear) {
        // The path must be empty on entry and is empty again after cairo_fill; points left behind
        // would become part of the next wide line or polygon on this context.
        cairo_t* cr = dc->Cairo();
        COLORREF c = ColorToRGB(brush->Color);
        cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_move_to(cr, points[0].X, points[0].Y);
        for (int i = 1; i < count; ++i) cairo_line_to(cr, points[i].X, points[i].Y);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    for (int i = 0; i < count; ++i) {
        const TPoint& a = points[i];
        // The modulo closes the outline by joining the last point to the first. The outline comes
        // after the fill so that the interior cannot cover it.
        const TPoint& b = points[(i + 1) % count];
        PenLine(dc, a.X, a.Y, b.X, b.Y);
    }
    return true;
}

bool PatBlt(HDC dc, int x, int y, int width, int height, std::uint32_t rop) {
    if (!dc) return false;
    // Negative sizes are turned round first, so the operations below see an ordered rectangle.
    // Raster codes not listed return false and draw nothing.
    TRect r = Normalized(x, y, width, height);
    switch (rop) {
        case BLACKNESS: gdi::FillPixels(dc, r, 0xFF000000u); return true;
        case WHITENESS: gdi::FillPixels(dc, r, 0xFFFFFFFFu); return true;
        case DSTINVERT: gdi::Rop2Pixels(dc, r, R2_NOT, 0); return true;
        case PATCOPY: gdi::FillWithBrush(dc, r, gdi::BrushOf(dc)); return true;
        case PATINVERT: {
            HBRUSH brush = gdi::BrushOf(dc);
            if (brush->Style == bsClear) return true;
            gdi::Rop2Pixels(dc, r, R2_XORPEN, ToPixel(ColorToRGB(brush->Color)));
            return true;
        }
        default: return false;
    }
}

bool MoveToEx(HDC dc, int x, int y, TPoint* old) {
    if (!dc) return false;
    if (old) *old = dc->PenPos();
    dc->SetPenPos({x, y});
    return true;
}

bool LineTo(HDC dc, int x, int y) {
    if (!dc) return false;
    PenLine(dc, dc->PenPos().X, dc->PenPos().Y, x, y);
    // The pen moves even when it is psClear and nothing was drawn. The next LineTo starts on the
    // end point left out here, so a chain of thin lines has no gap.
    dc->SetPenPos({x, y});
    return true;
}

COLORREF GetPixel(HDC dc, int x, int y) {
    if (!dc) return CLR_INVALID;
    TPoint d{x + dc->Origin().X, y + dc->Origin().Y};
    // Points outside the effective clip count as unreadable, even if the surface has a pixel
    // there.
    if (!dc->EffectiveClip().Contains(d)) return CLR_INVALID;
    return gdi::FromPixel(dc->Surface()->Pixel(d.X, d.Y));
}

COLORREF SetPixel(HDC dc, int x, int y, TColor color) {
    if (!dc) return CLR_INVALID;
    COLORREF c = ColorToRGB(color) & 0xFFFFFF;
    // Clipping happens in FillPixels, so the colour is returned whether or not the pixel was
    // actually written.
    gdi::FillPixels(dc, {x, y, x + 1, y + 1}, ToPixel(c));
    return c;
}

// --- edges --------------------------------------------------------------------

namespace {

struct TEdgeColors {
    COLORREF TopLeft;
    COLORREF BottomRight;
};

TEdgeColors EdgeLayerColors(std::uint32_t layer, std::uint32_t flags, bool outer) {
    // BF_MONO takes precedence over BF_FLAT, and either one replaces the light and dark pair with
    // a single colour, so the edge loses its relief.
    if (flags & BF_MONO) {
        COLORREF c = outer ? GetSysColor(COLOR_WINDOWFRAME) : GetSysColor(COLOR_WINDOW);
        return {c, c};
    }
    if (flags & BF_FLAT) {
        COLORREF c = outer ? GetSysColor(COLOR_BTNSHADOW) : GetSysColor(COLOR_BTNFACE);
        return {c, c};
    }
    switch (layer) {
        case BDR_RAISEDOUTER: return {GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW)};
        case BDR_SUNKENOUTER: return {GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT)};
        case BDR_RAISEDINNER: return {GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW)};
        case BDR_SUNKENINNER: return {GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT)};
        default: return {GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNFACE)};
    }
}

void EdgeLayer(HDC dc, const TRect& r, std::uint32_t flags, const TEdgeColors& c) {
    std::uint32_t tl = ToPixel(c.TopLeft), br = ToPixel(c.BottomRight);
    // Bottom and right are drawn last, so when all sides are requested the bottom-left and
    // top-right corners take the bottom-right colour.
    if (flags & BF_TOP) gdi::FillPixels(dc, {r.Left, r.Top, r.Right, r.Top + 1}, tl);
    if (flags & BF_LEFT) gdi::FillPixels(dc, {r.Left, r.Top, r.Left + 1, r.Bottom}, tl);
    if (flags & BF_BOTTOM) gdi::FillPixels(dc, {r.Left, r.Bottom - 1, r.Right, r.Bottom}, br);
    if (flags & BF_RIGHT) gdi::FillPixels(dc, {r.Right - 1, r.Top, r.Right, r.Bottom}, br);
}

}  // namespace

bool DrawEdge(HDC dc, TRect& r, std::uint32_t edge, std::uint32_t flags) {
    if (!dc) return false;
    std::uint32_t outer = edge & BDR_OUTER, inner = edge & BDR_INNER;
    struct TLayer {
        std::uint32_t Bits;
        bool Outer;
    };
    TLayer layers[2];
    int count = 0;
    // The outer layer goes first because the inner one is drawn in what remains. An edge with
    // neither layer draws no lines, though BF_MIDDLE can still fill the rectangle.
    if (outer) layers[count++] = {outer, true};
    if (inner) layers[count++] = {inner, false};
    TRect work = r;
    for (int i = 0; i < count; ++i) {
        // Both raised and sunken bits of one layer draw nothing sensible; the
        // raised bit wins.
        std::uint32_t bits = layers[i].Bits;
        if (bits == BDR_OUTER) bits = BDR_RAISEDOUTER;
        if (bits == BDR_INNER) bits = BDR_RAISEDINNER;
        EdgeLayer(dc, work, flags, EdgeLayerColors(bits, flags, layers[i].Outer));
        // Only sides that were drawn move inwards. With both layers and BF_RECT, a rectangle from
        // (0, 0) to (20, 20) leaves (2, 2) to (18, 18).
        if (flags & BF_LEFT) ++work.Left;
        if (flags & BF_TOP) ++work.Top;
        if (flags & BF_RIGHT) --work.Right;
        if (flags & BF_BOTTOM) --work.Bottom;
    }
    if (flags & BF_MIDDLE) {
        COLORREF face = (flags & BF_MONO) ? GetSysColor(COLOR_WINDOW) : GetSysColor(COLOR_BTNFACE);
        gdi::FillPixels(dc, work, ToPixel(face));
    }
    // Without BF_ADJUST the caller's rectangle stays as it was; with it the caller gets the area
    // inside the edge.
    if (flags & BF_ADJUST) r = work;
    return true;
}

// --- frame controls -----------------------------------------------------------

namespace {

enum class TArrow { Up, Down, Left, Right };

// A filled arrow of rows 1, 3, 5, ... pixels wide centred in r, sized for a
// button of size pixels.
void DrawArrow(HDC dc, const TRect& r, TArrow direction, std::uint32_t pixel, int size) {
    // Gives about a quarter of the button size in rows, at least one: size 16 gives 17 / 4 = 4
    // rows, 1, 3, 5 and 7 pixels wide.
    int n = std::max(1, (size + 1) / 4);
    int cx = r.Left + (r.Width() - 1) / 2;
    int cy = r.Top + (r.Height() - 1) / 2;
    for (int i = 0; i < n; ++i) {
        // Up and Left start at the tip and widen, so with four rows half runs 0, 1, 2, 3; Down and
        // Right end at the tip, so it runs 3, 2, 1, 0.
        int half = direction == TArrow::Up || direction == TArrow::Left ? i : n - 1 - i;
        // Centres the rows on the middle of r: four rows get the offsets -2 to 1.
        int offset = i - n / 2;
        switch (direction) {
            case TArrow::Up:
            case TArrow::Down:
                gdi::FillPixels(dc, {cx - half, cy + offset, cx + half + 1, cy + offset + 1}, pixel);
                break;
            case TArrow::Left:
            case TArrow::Right:
                gdi::FillPixels(dc, {cx + offset, cy - half, cx + offset + 1, cy + half + 1}, pixel);
                break;
        }
    }
}

void DrawGlyphState(HDC dc, const TRect& r, std::uint32_t state, TArrow arrow, int size) {
    if (state & DFCS_INACTIVE) {
        // The light copy, one pixel down and to the right, must be drawn before the dark arrow,
        // which then covers the overlap and leaves an engraved look.
        TRect shadow = r;
        OffsetRect(shadow, 1, 1);
        DrawArrow(dc, shadow, arrow, ToPixel(GetSysColor(COLOR_BTNHIGHLIGHT)), size);
        DrawArrow(dc, r, arrow, ToPixel(GetSysColor(COLOR_BTNSHADOW)), size);
    } else {
        DrawArrow(dc, r, arrow, ToPixel(GetSysColor(COLOR_BTNTEXT)), size);
    }
}

// A push button face: raised, sunken when pushed, flat with DFCS_FLAT.
TRect ButtonFace(HDC dc, TRect r, std::uint32_t state) {
    std::uint32_t flags = BF_RECT | BF_MIDDLE | BF_ADJUST;
    if (state & DFCS_FLAT) flags |= BF_FLAT;
    if (state & DFCS_MONO) flags |= BF_MONO;
    std::uint32_t edge = (state & (DFCS_PUSHED | DFCS_CHECKED)) ? EDGE_SUNKEN : EDGE_RAISED;
    // A flat button that is pushed gets a single outer layer, so its edge is one pixel wide
    // instead of two.
    if ((state & DFCS_PUSHED) && (state & DFCS_FLAT)) edge = BDR_SUNKENOUTER;
    DrawEdge(dc, r, edge, flags);
    // The returned area is where the caller centres its glyph, so the shift makes the glyph move
    // with a pushed button. For a raised face of 16 by 16 it is 2 to 14 on both axes, and for a
    // sunken, pushed one 3 to 15.
    if (state & DFCS_PUSHED) OffsetRect(r, 1, 1);
    return r;
}

void CheckMark(HDC dc, const TRect& box, std::uint32_t pixel) {
    // A tick of three-pixel-thick strokes inside the box.
    int x = box.Left + (box.Width() - 7) / 2;
    // The tick is 7 pixels high and reaches 2 above its starting row, hence the + 2 that keeps it
    // centred.
    int y = box.Top + (box.Height() - 7) / 2 + 2;
    for (int i = 0; i < 7; ++i) {
        // The column offsets are 0, 1, 2, 1, 0, -1, -2: three steps down for the short stroke,
        // then four up for the long one.
        int dy = i < 3 ? i : 4 - i;
        gdi::FillPixels(dc, {x + i, y + dy, x + i + 1, y + dy + 3}, pixel);
    }
}

}  // namespace

bool DrawFrameControl(HDC dc, TRect& r, std::uint32_t type, std::uint32_t state) {
    if (!dc) return false;
    // The low byte of state tells which control to draw; the flags for pushed, inactive, flat and
    // the like lie above it.
    std::uint32_t kind = state & 0xFF;
    switch (type) {
        case DFC_SCROLL: {
            if (kind == DFCS_SCROLLSIZEGRIP) {
                gdi::FillPixels(dc, r, ToPixel(GetSysColor(COLOR_BTNFACE)));
                for (int i = 0; i < 3; ++i) {
                    // The grip is three diagonals starting 3, 7 and 11 pixels left of the corner,
                    // each rising to the right edge. Their end point lies at r.Right, outside the
                    // control, and LineTo leaves it out.
                    int d = 3 + 4 * i;
                    dc->SetPenPos({r.Right - d, r.Bottom - 1});
                    HPEN old = SelectObject(dc, CreatePen(psSolid, 1, clBtnShadow));
                    LineTo(dc, r.Right, r.Bottom - 1 - d);
                    SelectObject(dc, old);
                }
                return true;
            }
            TRect face = ButtonFace(dc, r, state);
            TArrow arrow = kind == DFCS_SCROLLUP      ? TArrow::Up
                           : kind == DFCS_SCROLLLEFT  ? TArrow::Left
                           : kind == DFCS_SCROLLRIGHT ? TArrow::Right
                                                      : TArrow::Down;
            // The arrow is sized by the whole button, not by the face, so the border's width does
            // not affect it.
            DrawGlyphState(dc, face, state, arrow, std::min(r.Width(), r.Height()));
            return true;
        }
        case DFC_BUTTON: {
            if (kind & DFCS_BUTTONPUSH) {
                ButtonFace(dc, r, state);
                return true;
            }
            // Check box (and radio button, drawn as a box with a dot): 13 × 13, left-aligned.
            int size = std::min({13, r.Width(), r.Height()});
            // Centred vertically: in a rectangle 21 pixels high the 13-pixel box starts 4 pixels
            // down.
            TRect box = Bounds(r.Left, r.Top + (r.Height() - size) / 2, size, size);
            TRect inner = box;
            DrawEdge(dc, inner, EDGE_SUNKEN, BF_RECT | BF_ADJUST | ((state & DFCS_FLAT) ? BF_FLAT : 0u));
            bool inactive = state & DFCS_INACTIVE;
            // An inactive or pressed box takes the button colour, which sets it apart from one
            // that is ready for input.
            gdi::FillPixels(dc, inner,
                            ToPixel(GetSysColor(inactive || (state & DFCS_PUSHED) ? COLOR_BTNFACE : COLOR_WINDOW)));
            if (state & DFCS_CHECKED) {
                std::uint32_t mark = ToPixel(GetSysColor(inactive ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
                if (kind & DFCS_BUTTONRADIO) {
                    TRect dot = inner;
                    // In a full-size box the two-layer edge leaves 9 by 9 pixels, so the dot is 5
                    // by 5.
                    InflateRect(dot, -2, -2);
                    gdi::FillPixels(dc, dot, mark);
                } else {
                    CheckMark(dc, inner, mark);
                }
            }
            return true;
        }
        case DFC_CAPTION: {
            TRect face = ButtonFace(dc, r, state);
            std::uint32_t pixel = ToPixel(GetSysColor((state & DFCS_INACTIVE) ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
            // The glyph takes half the shorter side of the face, but at least 2 pixels, as the bar
            // of the minimise glyph is 2 pixels high.
            int n = std::max(2, std::min(face.Width(), face.Height()) / 2);
            int x = face.Left + (face.Width() - n) / 2, y = face.Top + (face.Height() - n) / 2;
            if (kind == DFCS_CAPTIONCLOSE) {
                // Both diagonals are drawn row by row; with an odd n they share the middle pixel.
                for (int i = 0; i < n; ++i) {
                    gdi::FillPixels(dc, {x + i, y + i, x + i + 1, y + i + 1}, pixel);
                    gdi::FillPixels(dc, {x + n - 1 - i, y + i, x + n - i, y + i + 1}, pixel);
                }
            } else if (kind == DFCS_CAPTIONMIN) {
                gdi::FillPixels(dc, {x, y + n - 2, x + n, y + n}, pixel);
            } else {
                // Any other caption kind gets a small window: a one-pixel frame whose top is two
                // pixels thick.
                TRect frame = Bounds(x, y, n, n);
                gdi::FillPixels(dc, {frame.Left, frame.Top, frame.Right, frame.Top + 2}, pixel);
                FrameRect(dc, frame, CreateSolidBrush(TColor(gdi::FromPixel(pixel))));
            }
            return true;
        }
        case DFC_MENU: {
            std::uint32_t pixel = ToPixel(GetSysColor(COLOR_MENUTEXT));
            if (kind == DFCS_MENUCHECK)
                CheckMark(dc, r, pixel);
            else
                DrawArrow(dc, r, TArrow::Right, pixel, std::min(r.Width(), r.Height()));
            return true;
        }
        default: return false;
    }
}

bool DrawFocusRect(HDC dc, const TRect& r) {
    if (!dc || r.IsEmpty()) return false;
    TSurface& s = *dc->Surface();
    TPoint o = dc->Origin();
    // Every pixel of the frame whose coordinates have an even sum is
    // inverted, each exactly once.
    auto invert = [&](int x, int y) {
        // Parity is taken from logical coordinates, so the dots move with the origin. As the
        // pixels are inverted, a second call with the same rectangle, origin and clip removes the
        // frame again.
        if (((x + y) & 1) != 0) return;
        int dx = x + o.X, dy = y + o.Y;
        // The pixel is written straight into the row below, so clipping, which also keeps it on
        // the surface, has to happen here.
        if (!dc->EffectiveClip().Contains({dx, dy})) return;
        s.Row(dy)[dx] ^= 0x00FFFFFFu;
    };
    for (int x = r.Left; x < r.Right; ++x) {
        invert(x, r.Top);
        // In a rectangle one pixel high, top and bottom are the same row; inverting it twice would
        // erase the dots. The test for the right column guards a width of one in the same way.
        if (r.Bottom - 1 > r.Top) invert(x, r.Bottom - 1);
    }
    for (int y = r.Top + 1; y < r.Bottom - 1; ++y) {
        invert(r.Left, y);
        if (r.Right - 1 > r.Left) invert(r.Right - 1, y);
    }
    return true;
}

// --- blits ----------------------------------------------------------------------

bool BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, std::uint32_t rop) {
    if (!dst) return false;
    // These operations use no source, so they are handed on before src is checked and may be
    // called with a null one.
    if (rop == BLACKNESS || rop == WHITENESS || rop == DSTINVERT || rop == PATCOPY || rop == PATINVERT)
        return PatBlt(dst, x, y, width, height, rop);
    if (!src || width <= 0 || height <= 0) return false;
    // Source rectangle on the source surface, cut to the surface.
    const TSurface& from = *src->Surface();
    TRect srcRect{sx + src->Origin().X, sy + src->Origin().Y, 0, 0};
    srcRect.Right = srcRect.Left + width;
    srcRect.Bottom = srcRect.Top + height;
    TRect avail;
    // A source entirely off its surface counts as success with nothing drawn.
    if (!IntersectRect(avail, srcRect, Rect(0, 0, from.Width(), from.Height()))) return true;
    // Copy first, so that a source overlapping the destination (scrolling) reads old pixels.
    int w = avail.Width(), h = avail.Height();
    std::vector<std::uint32_t> buffer(std::size_t(w) * std::size_t(h));
    for (int row = 0; row < h; ++row)
        std::copy_n(from.Row(avail.Top + row) + avail.Left, w, buffer.begin() + std::ptrdiff_t(row) * w);
    // Whatever was cut off the source's left or top moves the target by the same amount. With no
    // origin set, sx = -3, x = 10 and a width of 8, the copy starts at 13 and is 5 pixels wide.
    int dx0 = x + (avail.Left - srcRect.Left), dy0 = y + (avail.Top - srcRect.Top);
    TSurface& to = *dst->Surface();
    TPoint o = dst->Origin();
    gdi::ForEachClipped(dst, Bounds(dx0, dy0, w, h), [&](const TRect& p) {
        for (int py = p.Top; py < p.Bottom; ++py) {
            const std::uint32_t* in = buffer.data() + std::size_t(py - (dy0 + o.Y)) * w - (dx0 + o.X);
            std::uint32_t* out = to.Row(py);
            for (int px = p.Left; px < p.Right; ++px) {
                std::uint32_t s = in[px], d = out[px];
                switch (rop) {
                    // The combining operations work on whole pixels, alpha included, so the alpha
                    // is set back to opaque. A plain copy keeps the source's alpha and does not
                    // blend.
                    case SRCPAINT: out[px] = (d | s) | 0xFF000000u; break;
                    case SRCAND: out[px] = (d & s) | 0xFF000000u; break;
                    case SRCINVERT: out[px] = (d ^ s) | 0xFF000000u; break;
                    case NOTSRCCOPY: out[px] = (~s) | 0xFF000000u; break;
                    default: out[px] = s; break;
                }
            }
        }
    });
    return true;
}

bool StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int swidth, int sheight,
                std::uint32_t rop) {
    if (!dst || !src) return false;
    // Equal sizes need no scaling, and BitBlt applies the raster operation pixel by pixel.
    if (width == swidth && height == sheight) return BitBlt(dst, x, y, width, height, src, sx, sy, rop);
    if (width <= 0 || height <= 0 || swidth <= 0 || sheight <= 0) return false;
    // Scale through a copy of the source rectangle.
    TDeviceContext part(swidth, sheight);
    // The copy takes the source's origin into account and also allows source and target to be the
    // same surface.
    BitBlt(&part, 0, 0, swidth, sheight, src, sx, sy, SRCCOPY);
    // BitBlt wrote the pixels without cairo, so the surface is marked dirty before cairo reads
    // from it.
    part.Surface()->MarkDirty();
    cairo_t* cr = dst->Cairo();
    // Cairo() hands out one context and trusts its clip and matrix while FCairoValid is set, so
    // the changes made here must be undone by cairo_restore.
    cairo_save(cr);
    cairo_rectangle(cr, x, y, width, height);
    cairo_clip(cr);
    cairo_translate(cr, x, y);
    // Going from 10 to 30 pixels gives a factor of 3. The scale has to be set before the source,
    // because cairo ties a source to the matrix in force when it is set.
    cairo_scale(cr, double(width) / swidth, double(height) / sheight);
    cairo_set_source_surface(cr, part.Surface()->CairoSurface(), 0, 0);
    // Nearest-pixel sampling adds no blended colours, and the source operator replaces the
    // target's pixels, alpha included.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_restore(cr);
    return true;
}

COLORREF GetNearestColor(HDC dc, TColor color) {
    if (!dc) return CLR_INVALID;
    COLORREF c = ColorToRGB(color) & 0xFFFFFF;
    if (dc->BitsPerPixel() > 8) return c;
    static const COLORREF palette[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                         0x808000, 0xC0C0C0, 0x808080, 0x0000FF, 0x00FF00, 0x00FFFF,
                                         0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    COLORREF best = 0;
    int bestDistance = INT_MAX;
    for (COLORREF p : palette) {
        int dr = GetRValue(p) - GetRValue(c), dg = GetGValue(p) - GetGValue(c), db = GetBValue(p) - GetBValue(c);
        int d = dr * dr + dg * dg + db * db;
        // The smallest squared RGB distance wins, and on a tie the earlier palette entry. RGB(200,
        // 200, 200) is 192 from 0xC0C0C0 but 9075 from white, so it becomes 0xC0C0C0.
        if (d < bestDistance) {
            bestDistance = d;
            best = p;
        }
    }
    return best;
}

}  // namespace vx
