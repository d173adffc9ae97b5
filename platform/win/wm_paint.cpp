// Update regions, the paint cycle, scrolling window contents, the
// non-client area (borders and scroll bars), presenting and screenshots.

#include <algorithm>
#include <cstring>

#include "platform/rtl/exceptions.h"
#include "platform/win/window_private.h"

namespace vx {

namespace {

// Turns a COLORREF, which keeps red in its low byte, into an opaque 0xAARRGGBB value: RGB(255,
// 128, 0) becomes 0xFFFF8000.
std::uint32_t Argb(TColor color) {
    COLORREF c = ColorToRGB(color);
    return 0xFF000000u | (std::uint32_t(GetRValue(c)) << 16) | (std::uint32_t(GetGValue(c)) << 8) |
           std::uint32_t(GetBValue(c));
}

// Copies r of src to (x, y) of dst, clipped to both surfaces.
void CopyPixels(const TSurface& src, TRect r, TSurface& dst, int x, int y) {
    TRect clipped;
    if (!IntersectRect(clipped, r, Rect(0, 0, src.Width(), src.Height()))) return;
    // The target moves by as much as the clipping cut off the source: with r.Left at -5,
    // clipped.Left is 0 and x grows by 5, so the kept pixels land where an unclipped copy would
    // put them.
    x += clipped.Left - r.Left;
    y += clipped.Top - r.Top;
    for (int row = 0; row < clipped.Height(); ++row) {
        int dy = y + row;
        if (dy < 0 || dy >= dst.Height()) continue;
        const std::uint32_t* s = src.Row(clipped.Top + row);
        std::uint32_t* d = dst.Row(dy);
        for (int col = 0; col < clipped.Width(); ++col) {
            int dx = x + col;
            if (dx >= 0 && dx < dst.Width()) d[dx] = s[clipped.Left + col];
        }
    }
}

}  // namespace

// --- update regions -----------------------------------------------------------------

bool TWindowManager::InvalidateRgn(HWND wnd, const TRegion* rgn, bool erase) {
    // A null window stands for the whole screen: the trees of the top-level windows are marked in
    // full, frames included, whatever rgn and erase say.
    if (!wnd) {
        for (TWnd* t : FTopLevels) InvalidateTree(t);
        return true;
    }
    TWnd* w = Find(wnd);
    if (!w) return false;
    TRect c = ClientRectInWindow(w);
    TRegion client(Rect(0, 0, c.Width(), c.Height()));
    // rgn and w->Update are both in client coordinates, so the client rectangle they are cut with
    // starts at 0, 0. Without the cut, a region outside the client area would keep the window due
    // for a paint that shows nothing.
    TRegion add = rgn ? *rgn * client : client;
    if (add.IsEmpty()) return true;
    w->Update.Union(add);
    // The flag sticks: a later call with erase false does not take it back. BeginPaint clears it,
    // and so does a validation that empties the region.
    if (erase) w->Erase = true;
    return true;
}

// A null rgn validates the whole window.
bool TWindowManager::ValidateRgn(HWND wnd, const TRegion* rgn) {
    TWnd* w = Find(wnd);
    if (!w) return false;
    if (rgn) w->Update.Subtract(*rgn);
    else w->Update.Clear();
    // With nothing left to paint, an old erase request would otherwise carry over to the next,
    // unrelated invalidation.
    if (w->Update.IsEmpty()) w->Erase = false;
    return true;
}

TRegion TWindowManager::GetUpdateRgn(HWND wnd) const {
    TWnd* w = Find(wnd);
    return w ? w->Update : TRegion();
}

// Sends WM_PAINT directly, so the window has been painted when the call returns. A window that is
// hidden, or sits inside a hidden parent, keeps its region for later and the call still reports
// success.
bool TWindowManager::UpdateWindow(HWND wnd) {
    TWnd* w = Find(wnd);
    if (!w) return false;
    PaintDirtyFrames();
    if (w->Update.IsEmpty() || !IsEffectivelyVisible(w)) return true;
    SendMessage(wnd, WM_PAINT, 0, 0);
    // The handler may have destroyed the window, so the handle is looked up again before w is
    // touched.
    if ((w = Find(wnd))) w->Update.Clear();
    return true;
}

// surfaceRegion is in surface coordinates of the top-level window. Dirty holds what PresentAll
// still has to hand to the backend, while Update holds what the window procedure still has to
// paint.
void TWindowManager::MarkDirty(TWnd* top, const TRegion& surfaceRegion) {
    if (top) top->Dirty.Union(surfaceRegion);
}

// Notes that the pixels now in to were copied there by a shift of dx, dy. The surface must already
// hold the result, since the backend is told to repeat the same shift on its side.
void TWindowManager::MarkMoved(TWnd* top, const TRegion& to, int dx, int dy) {
    // Where a moved pixel came from a dirty one, the OS window would get a
    // stale pixel: that part stays dirty, the rest the OS moves itself.
    TRegion from = top->Dirty;
    from.Offset(dx, dy);
    from.Intersect(to);
    TRegion shown = to - from;
    // A window the OS never showed, or one with many scrolls waiting,
    // hands the moved pixels over as dirty ones.
    constexpr std::size_t MaxMoves = 8;
    if (!FBackend->MovesPixels() || !top->OnBackend || shown.IsEmpty() || top->Moves.size() >= MaxMoves) {
        MarkDirty(top, to);
        return;
    }
    // With to at rows 0 to 90, dy of -10 and rows 20 to 30 dirty, from becomes rows 10 to 20.
    // Those turn dirty, rows 20 to 30 received clean pixels and leave the region, and the recorded
    // move covers rows 0 to 10 and 20 to 90.
    top->Dirty.Subtract(to);
    top->Dirty.Union(from);
    top->Moves.push_back({shown, dx, dy});
}

// Marks the whole surface for handing over again, which makes the waiting moves pointless. A child
// window draws into its top-level window's surface and has nothing of its own to send.
void TWindowManager::InputExposed(HWND wnd) {
    TWnd* w = Find(wnd);
    if (!w || !w->IsTopLevel() || !w->Surface) return;
    w->Moves.clear();
    w->Dirty = TRegion(Rect(0, 0, w->Surface->Width(), w->Surface->Height()));
}

// --- device contexts --------------------------------------------------------------

HDC TWindowManager::BeginPaint(HWND wnd, PAINTSTRUCT& ps) {
    ps = PAINTSTRUCT{};
    TWnd* w = Find(wnd);
    if (!w) return nullptr;
    TWnd* top = TopLevelOf(w);
    // This has to come before w->Update is read: when the surface is made or resized, the whole
    // tree is invalidated, and this paint must cover that too.
    EnsureSurface(top);
    TPoint co = ClientOrigin(w);
    TRegion update = w->Update;
    bool erase = w->Erase;
    // Taken over before WM_ERASEBKGND goes out, so that whatever its handler invalidates is
    // collected as new and not wiped here.
    w->Update.Clear();
    w->Erase = false;
    // The clip is wanted in surface coordinates, so the client region is shifted by the client
    // origin and cut to what shows. rcPaint below stays in client coordinates and is not reduced
    // to the visible part.
    TRegion clip = update;
    clip.Offset(co.X, co.Y);
    clip.Intersect(VisibleRegion(w, true));
    HDC dc = CreateDCForSurface(top->Surface, co, clip);
    FOpenDCs.push_back(dc);
    ps.hdc = dc;
    ps.rcPaint = update.Bounds();
    ps.fErase = erase;
    // A handler that returns 0 did not erase; fErase then stays true and tells the painter to fill
    // the background itself.
    if (erase) ps.fErase = SendMessage(wnd, WM_ERASEBKGND, WPARAM(dc), 0) == 0;
    return dc;
}

bool TWindowManager::EndPaint(HWND wnd, const PAINTSTRUCT& ps) {
    return ReleaseDC(wnd, ps.hdc) != 0;
}

// With a null window the DC belongs to no surface and marks nothing dirty on release. With window
// set, the origin is the window's own corner and the borders can be drawn; otherwise it is the
// client corner, and visible children are cut out.
HDC TWindowManager::GetDC(HWND wnd, bool window) {
    if (!wnd) {
        HDC dc = CreateMeasureDC();
        FOpenDCs.push_back(dc);
        return dc;
    }
    TWnd* w = Find(wnd);
    if (!w) return nullptr;
    TWnd* top = TopLevelOf(w);
    EnsureSurface(top);
    TPoint origin = window ? SurfaceOrigin(w) : ClientOrigin(w);
    HDC dc = CreateDCForSurface(top->Surface, origin, VisibleRegion(w, !window));
    FOpenDCs.push_back(dc);
    return dc;
}

// Drawing reaches the screen through this call: it marks the DC's whole visible region dirty,
// whether or not something was drawn. A DC that is not in FOpenDCs, such as one released before,
// gives 0 and is left alone.
int TWindowManager::ReleaseDC(HWND, HDC dc) {
    auto it = std::find(FOpenDCs.begin(), FOpenDCs.end(), dc);
    if (it == FOpenDCs.end()) return 0;
    FOpenDCs.erase(it);
    for (TWnd* t : FTopLevels) {
        // If the surface was replaced while the DC was open, no window matches. Nothing is lost,
        // because EnsureSurface and NotifyBackend mark a new surface dirty as a whole.
        if (t->Surface && t->Surface == dc->Surface()) {
            MarkDirty(t, dc->VisibleRegion());
            break;
        }
    }
    DeleteDC(dc);
    return 1;
}

// --- scrolling window contents ------------------------------------------------------

int TWindowManager::ScrollWindowEx(HWND wnd, int dx, int dy, const TRect* scroll, const TRect* clip,
                                   TRegion* update, TRect* updateRect, UINT flags) {
    TWnd* w = Find(wnd);
    // The outputs are emptied before the first return, so a caller can read them after an error or
    // a NULLREGION result.
    if (update) update->Clear();
    if (updateRect) *updateRect = {};
    if (!w) return RGN_ERROR;
    TRect c = ClientRectInWindow(w);
    TRect client = Rect(0, 0, c.Width(), c.Height());
    TRect src = client;
    if (scroll && !IntersectRect(src, *scroll, client)) return NULLREGION;
    TRect area = src;
    if (clip && !IntersectRect(area, src, *clip)) return NULLREGION;

    TPoint co = ClientOrigin(w);
    TRegion visible = VisibleRegion(w, true);
    visible.Offset(-co.X, -co.Y);
    // Only pixels inside the clip move, and only within it: what would come in
    // from the rest of the scroll rectangle (or from under another window) is
    // not the content that belongs there, so it counts as uncovered.
    TRegion areaRgn = TRegion(area) * visible;
    // For a client area 100 rows high and dy of -10, the shifted area is rows -10 to 90 and moved
    // is rows 0 to 90. Rows 90 to 100 are left over and become uncovered below.
    TRegion moved = areaRgn;
    moved.Offset(dx, dy);
    moved.Intersect(areaRgn);

    TWnd* top = TopLevelOf(w);
    if (!moved.IsEmpty() && top->Surface) {
        BeforeDrawing(top);
        TSurface& s = *top->Surface;
        // The rows are read directly from memory below, so the surface is flushed first, as in the
        // other methods here that read pixels.
        s.Flush();
        // The box around the source pixels in surface coordinates: targets in rows 0 to 90 with dy
        // of -10 come from rows 10 to 100, plus the client origin.
        TRect from = moved.Bounds();
        OffsetRect(from, co.X - dx, co.Y - dy);
        // The source pixels first (outside the surface they read as 0), then
        // each moved rectangle row by row: sources and targets may overlap.
        const std::size_t width = std::size_t(from.Width());
        std::vector<std::uint32_t> copy(width * std::size_t(from.Height()));
        const int left = std::max(from.Left, 0), right = std::min(from.Right, s.Width());
        for (int y = 0; y < from.Height() && left < right; ++y) {
            int sy = from.Top + y;
            if (sy < 0 || sy >= s.Height()) continue;
            std::memcpy(copy.data() + std::size_t(y) * width + std::size_t(left - from.Left), s.Row(sy) + left,
                        std::size_t(right - left) * sizeof(std::uint32_t));
        }
        for (const TRect& r : moved.Rects()) {
            const int txl = std::max(r.Left + co.X, 0), txr = std::min(r.Right + co.X, s.Width());
            if (txl >= txr) continue;
            for (int y = r.Top; y < r.Bottom; ++y) {
                int ty = y + co.Y;
                if (ty < 0 || ty >= s.Height()) continue;
                // ty - dy is the row the pixels came from, and from.Top turns it into a row of
                // copy. In the example above, target row 0 gives 0 + 10 - 10, the first copied
                // row.
                int cy = ty - dy - from.Top;
                std::memcpy(s.Row(ty) + txl, copy.data() + std::size_t(cy) * width + std::size_t(txl - dx - from.Left),
                            std::size_t(txr - txl) * sizeof(std::uint32_t));
            }
        }
        s.MarkDirty();
        TRegion to = moved;
        to.Offset(co.X, co.Y);
        MarkMoved(top, to, dx, dy);
    }

    TRegion uncovered = areaRgn - moved;
    // The pending update region inside the area moves with the pixels.
    TRegion pending = w->Update;
    // If rows 50 to 60 wait for a repaint when the contents scroll by -10, their stale pixels now
    // lie in rows 40 to 50, so those must be painted instead. What the shift carries out of moved
    // is dropped.
    TRegion movedPending = pending * TRegion(area);
    movedPending.Offset(dx, dy);
    movedPending.Intersect(moved);
    pending.Subtract(TRegion(area));
    pending.Union(movedPending);
    w->Update = pending;
    // Without SW_INVALIDATE the uncovered part is only reported, and the caller has to repaint it
    // from update or updateRect.
    if (flags & SW_INVALIDATE) {
        w->Update.Union(uncovered);
        if (flags & SW_ERASE) w->Erase = true;
    }
    if (update) *update = uncovered;
    if (updateRect) *updateRect = uncovered.Bounds();
    if (uncovered.IsEmpty()) return NULLREGION;
    return uncovered.IsRect() ? SIMPLEREGION : COMPLEXREGION;
}

// --- scroll bars ---------------------------------------------------------------------

int TWindowManager::SetScrollInfo(HWND wnd, int bar, const SCROLLINFO& info, bool redraw) {
    TWnd* w = Find(wnd);
    if (!w || (bar != SB_HORZ && bar != SB_VERT)) return 0;
    TScrollBarState& s = w->Bars[bar];
    if (info.fMask & SIF_RANGE) {
        s.Min = info.nMin;
        s.Max = info.nMax;
    }
    if (info.fMask & SIF_PAGE) s.Page = int(std::min<UINT>(info.nPage, 0x7FFFFFFF));
    if (info.fMask & SIF_POS) s.Pos = info.nPos;
    // Counted in 64 bits, because a range from the lowest to the highest int has more steps than
    // an int can hold.
    std::int64_t range = std::max<std::int64_t>(0, std::int64_t(s.Max) - s.Min + 1);
    if (s.Page > range) s.Page = int(range);
    // The highest position still shows a full page: with a range of 0 to 99 and a page of 10, hi
    // is 99 - 9 = 90, and a position of 95 is pulled back to 90. A page of 0 leaves hi at Max.
    std::int64_t hi = std::int64_t(s.Max) - std::max(s.Page - 1, 0);
    if (hi < s.Min) hi = s.Min;
    s.Pos = int(std::clamp<std::int64_t>(s.Pos, s.Min, hi));
    // The bar hides itself once a page covers the whole range: for 0 to 99, a page of 99 still
    // shows it and a page of 100 does not.
    bool show = s.Max > s.Min && std::int64_t(s.Page) <= std::int64_t(s.Max) - s.Min;
    DWORD bit = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
    bool shown = (w->Style & bit) != 0;
    // Copied out first, because changing the visibility sends WM_SIZE, whose handler may set the
    // bar again or destroy the window that s lives in.
    int pos = s.Pos;
    if (show != shown) UpdateScrollBarVisibility(w, bar, show);
    else if (redraw) w->FrameDirty = true;
    return pos;
}

// Fills in just the fields that fMask asks for and leaves the others as the caller had them. The
// track position falls back to Pos while no thumb is being dragged.
bool TWindowManager::GetScrollInfo(HWND wnd, int bar, SCROLLINFO& info) const {
    TWnd* w = Find(wnd);
    if (!w || (bar != SB_HORZ && bar != SB_VERT)) return false;
    const TScrollBarState& s = w->Bars[bar];
    if (info.fMask & SIF_RANGE) {
        info.nMin = s.Min;
        info.nMax = s.Max;
    }
    if (info.fMask & SIF_PAGE) info.nPage = UINT(s.Page);
    if (info.fMask & SIF_POS) info.nPos = s.Pos;
    if (info.fMask & SIF_TRACKPOS) info.nTrackPos = s.Tracking ? s.TrackPos : s.Pos;
    return true;
}

bool TWindowManager::ShowScrollBar(HWND wnd, int bar, bool show) {
    TWnd* w = Find(wnd);
    if (!w) return false;
    if (bar == SB_BOTH) {
        ShowScrollBar(wnd, SB_HORZ, show);
        return ShowScrollBar(wnd, SB_VERT, show);
    }
    if (bar != SB_HORZ && bar != SB_VERT) return false;
    DWORD bit = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
    // Nothing happens when the bar is already in the wanted state, which spares the window a
    // repaint and a WM_SIZE.
    if (((w->Style & bit) != 0) != show) UpdateScrollBarVisibility(w, bar, show);
    return true;
}

// The style bit decides the insets, so flipping it changes the client size. WM_SIZE goes out last,
// since its handler may destroy w.
void TWindowManager::UpdateScrollBarVisibility(TWnd* w, int bar, bool show) {
    DWORD bit = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
    if (show) w->Style |= bit;
    else w->Style &= ~bit;
    w->FrameDirty = true;
    InvalidateRgn(w->Handle, nullptr, true);
    // Children clipped by the old client area show again.
    for (TWnd* c : w->Children) InvalidateTree(c);
    SendSize(w);
}

// --- the non-client area ------------------------------------------------------------

void TWindowManager::RedrawFrame(HWND wnd) {
    // Paints the other frames that are waiting as well, not just this window's.
    if (TWnd* w = Find(wnd)) {
        w->FrameDirty = true;
        PaintDirtyFrames();
    }
}

void TWindowManager::PaintDirtyFrames() {
    std::function<void(TWnd*)> walk = [&](TWnd* w) {
        // A hidden window ends the walk for its whole subtree. The flags in there stay set, so the
        // frames are drawn by a later walk once the window shows.
        if (!w->Visible()) return;
        if (w->FrameDirty) {
            w->FrameDirty = false;
            TRect in = NonClientInsets(w);
            if (in.Left || in.Top || in.Right || in.Bottom) PaintNonClient(w);
        }
        for (TWnd* c : w->Children) walk(c);
    };
    for (TWnd* t : FTopLevels) walk(t);
}

void TWindowManager::PaintNonClient(TWnd* w) {
    TWnd* top = TopLevelOf(w);
    EnsureSurface(top);
    TPoint o = SurfaceOrigin(w);
    TRect client = ClientRectInWindow(w);
    OffsetRect(client, o.X, o.Y);
    // The frame is what remains of the window's visible part without its client area. The DC is
    // clipped to it, so nothing drawn here can touch the contents.
    TRegion region = VisibleRegion(w, false) - TRegion(client);
    if (region.IsEmpty()) return;
    HDC dc = CreateDCForSurface(top->Surface, o, region);
    TRect r = Bounds(0, 0, w->Width(), w->Height());
    // The OS draws the border of a captioned top-level window. This test and the widths of 1 and 2
    // below must agree with NonClientInsets, or the frame would not fill the space set aside for
    // it.
    bool osFrame = w->IsTopLevel() && (w->Style & WS_CAPTION) == WS_CAPTION;
    if ((w->Style & WS_BORDER) && !osFrame) {
        FrameRect(dc, r, CreateSolidBrush(clWindowFrame));
        InflateRect(r, -1, -1);
    }
    if (w->ExStyle & WS_EX_CLIENTEDGE) {
        DrawEdge(dc, r, EDGE_SUNKEN, BF_RECT);
        InflateRect(r, -2, -2);
    }
    if (w->Style & WS_VSCROLL) PaintScrollBar(w, dc, SB_VERT);
    if (w->Style & WS_HSCROLL) PaintScrollBar(w, dc, SB_HORZ);
    if ((w->Style & WS_VSCROLL) && (w->Style & WS_HSCROLL)) {
        TRect v = ScrollBarRect(w, SB_VERT);
        TRect h = ScrollBarRect(w, SB_HORZ);
        // Each bar stops short of the other, which leaves a square in the corner that neither of
        // them paints.
        FillRect(dc, Rect(v.Left, h.Top, v.Right, h.Bottom), CreateSolidBrush(clBtnFace));
    }
    // This DC was not entered in FOpenDCs, so ReleaseDC would refuse it: it is deleted here and
    // its region marked dirty by hand.
    DeleteDC(dc);
    MarkDirty(top, region);
}

void TWindowManager::PaintScrollBar(TWnd* w, HDC dc, int bar) {
    const TScrollBarState& s = w->Bars[bar];
    bool vertical = bar == SB_VERT;
    TBarGeometry g = Geometry(ScrollBarRect(w, bar), vertical, s);
    // Lets the code below work with distances along the bar, for both directions: from and to
    // count from the top of a vertical bar and from the left of a horizontal one.
    auto part = [&](int from, int to) {
        return vertical ? Rect(g.Bar.Left, g.Bar.Top + from, g.Bar.Right, g.Bar.Top + to)
                        : Rect(g.Bar.Left + from, g.Bar.Top, g.Bar.Left + to, g.Bar.Bottom);
    };
    int pressed = -1;
    if (FScrollTrack && FScrollTrack->Wnd == w->Handle && FScrollTrack->Bar == bar) pressed = FScrollTrack->Code;
    // Track.
    FillRect(dc, part(g.Arrow, g.Length - g.Arrow), CreateSolidBrush(clScrollBar));
    // Shades the stretch between arrow and thumb while it is held down. A thumb length of 0 means
    // there is no thumb, and so no page area to shade.
    if (pressed == SB_PAGEUP && g.ThumbLength) FillRect(dc, part(g.Arrow, g.ThumbStart), CreateSolidBrush(clBtnShadow));
    if (pressed == SB_PAGEDOWN && g.ThumbLength)
        FillRect(dc, part(g.ThumbStart + g.ThumbLength, g.Length - g.Arrow), CreateSolidBrush(clBtnShadow));
    // Arrow buttons with their triangles.
    auto button = [&](TRect r, bool down, int direction) {
        FillRect(dc, r, CreateSolidBrush(clBtnFace));
        TRect e = r;
        if (down) FrameRect(dc, e, CreateSolidBrush(clBtnShadow));
        else DrawEdge(dc, e, EDGE_RAISED, BF_RECT);
        // The triangle of a pressed button moves one pixel right and down, so it seems to sink in.
        int cx = (r.Left + r.Right) / 2 + (down ? 1 : 0);
        int cy = (r.Top + r.Bottom) / 2 + (down ? 1 : 0);
        TPoint pts[3];
        switch (direction) {
            case 0: pts[0] = {cx - 4, cy + 2}; pts[1] = {cx + 4, cy + 2}; pts[2] = {cx, cy - 2}; break;  // up
            case 1: pts[0] = {cx - 4, cy - 2}; pts[1] = {cx + 4, cy - 2}; pts[2] = {cx, cy + 2}; break;  // down
            case 2: pts[0] = {cx + 2, cy - 4}; pts[1] = {cx + 2, cy + 4}; pts[2] = {cx - 2, cy}; break;  // left
            default: pts[0] = {cx - 2, cy - 4}; pts[1] = {cx - 2, cy + 4}; pts[2] = {cx + 2, cy}; break; // right
        }
        HBRUSH oldBrush = SelectObject(dc, CreateSolidBrush(clBtnText));
        HPEN oldPen = SelectObject(dc, CreatePen(psSolid, 1, clBtnText));
        Polygon(dc, pts, 3);
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
    };
    button(part(0, g.Arrow), pressed == SB_LINEUP, vertical ? 0 : 2);
    button(part(g.Length - g.Arrow, g.Length), pressed == SB_LINEDOWN, vertical ? 1 : 3);
    // Thumb.
    if (g.ThumbLength > 0) {
        TRect t = part(g.ThumbStart, g.ThumbStart + g.ThumbLength);
        FillRect(dc, t, CreateSolidBrush(clBtnFace));
        DrawEdge(dc, t, EDGE_RAISED, BF_RECT);
    }
}

// --- presenting and screenshots ------------------------------------------------------

namespace {

// The rectangles to hand over for dirty: its own while they are few; many
// small ones (text, grid lines) become one per band, then the bounds, so a
// backend never gets hundreds of tiny copies.
std::vector<TRect> HandOverRects(const TRegion& dirty) {
    constexpr std::size_t MaxRects = 16;
    const std::vector<TRect>& rects = dirty.Rects();
    if (rects.size() <= MaxRects) return rects;
    std::vector<TRect> bands;
    for (const TRect& r : rects) {
        // Neighbours in the same band become one rectangle, gaps included: ten words on one line
        // of text give a single copy. The gap holds valid surface pixels, so handing it over costs
        // a little time and changes nothing on screen.
        if (!bands.empty() && bands.back().Top == r.Top && bands.back().Bottom == r.Bottom) {
            bands.back().Left = std::min(bands.back().Left, r.Left);
            bands.back().Right = std::max(bands.back().Right, r.Right);
        } else if (!bands.empty() && bands.back().Bottom == r.Top && bands.back().Left == r.Left &&
                   bands.back().Right == r.Right) {
            bands.back().Bottom = r.Bottom;
        } else {
            bands.push_back(r);
        }
    }
    // A band widened to its bounds may now continue the one above.
    std::vector<TRect> merged;
    for (const TRect& b : bands) {
        if (!merged.empty() && merged.back().Bottom == b.Top && merged.back().Left == b.Left &&
            merged.back().Right == b.Right)
            merged.back().Bottom = b.Bottom;
        else
            merged.push_back(b);
    }
    if (merged.size() <= MaxRects) return merged;
    return {dirty.Bounds()};
}

}  // namespace

void TWindowManager::PresentAll() {
    // Drawing the frames adds to the dirty regions, so it has to happen before they are handed
    // over.
    PaintDirtyFrames();
    for (TWnd* t : FTopLevels) {
        if ((t->Dirty.IsEmpty() && t->Moves.empty()) || !t->Surface) continue;
        t->Surface->Flush();
        if (t->Visible() && t->OnBackend) {
            TFrameUpdate frame;
            frame.Surface = t->Surface.get();
            frame.Moves = std::move(t->Moves);
            // Cut to the surface, because the backend reads these rectangles straight from its
            // pixels.
            frame.Dirty = HandOverRects(t->Dirty * TRegion(Rect(0, 0, t->Surface->Width(), t->Surface->Height())));
            FBackend->Present(t->Handle, frame);
        }
        // Cleared for windows that are not on screen as well, so their lists do not grow while
        // hidden. Moves was moved from above and needs the clear to be surely empty.
        t->Dirty.Clear();
        t->Moves.clear();
    }
}

// Copies the window's area out of the shared top-level surface, so whatever overlaps a child there
// appears in the picture. No WM_PAINT is sent: contents still waiting for one are copied as they
// are.
std::unique_ptr<TSurface> TWindowManager::Snapshot(HWND wnd) {
    TWnd* w = Find(wnd);
    if (!w) throw EInvalidOperation("Invalid window handle");
    PaintDirtyFrames();
    TWnd* top = TopLevelOf(w);
    EnsureSurface(top);
    top->Surface->Flush();
    TPoint o = SurfaceOrigin(w);
    // A surface of at least 1 by 1 is made even for an empty window, which then yields a blank
    // pixel.
    auto shot = std::make_unique<TSurface>(std::max(1, w->Width()), std::max(1, w->Height()));
    CopyPixels(*top->Surface, Bounds(o.X, o.Y, w->Width(), w->Height()), *shot, 0, 0);
    shot->MarkDirty();
    return shot;
}

std::unique_ptr<TSurface> TWindowManager::SnapshotDesktop() {
    PaintDirtyFrames();
    TRect desk = DesktopRect();
    auto shot = std::make_unique<TSurface>(std::max(1, desk.Width()), std::max(1, desk.Height()));
    shot->Fill(Argb(clBackground));
    shot->Flush();
    // The list runs from the bottom window to the top one, so later copies cover earlier ones as
    // on the screen.
    for (TWnd* t : FTopLevels) {
        if (!t->Visible() || !t->Surface) continue;
        t->Surface->Flush();
        // Desktop coordinates may start below zero: with desk.Left at -1920, a window at -1900 is
        // copied to column 20.
        CopyPixels(*t->Surface, Rect(0, 0, t->Width(), t->Height()), *shot, t->Bounds.Left - desk.Left,
                   t->Bounds.Top - desk.Top);
    }
    shot->MarkDirty();
    return shot;
}

}  // namespace vx
