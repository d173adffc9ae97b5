/*
 * Holds the drawing state of a device context and the functions that change it. Clipping has three
 * parts, kept in surface coordinates: the visible region, an optional clip region and their
 * intersection FEffective, which ClipChanged recomputes. Callers of the clip functions pass
 * logical coordinates, which are shifted by the origin on the way in and back out. The cairo
 * context is made on demand, and FCairoValid says whether its clip and translation still match;
 * code that changes the origin or a region must clear that flag.
 */
#include <cairo.h>

#include "platform/graphics/gdi.h"
#include "platform/graphics/gdi_private.h"

namespace vx {

// Regions are saved as copies, but font, brush and pen only as handles, so those objects must
// outlive the saved state. The surface is not part of it.
struct TDeviceContext::TSaved {
    TPoint Origin;
    TRegion Visible;
    std::unique_ptr<TRegion> Clip;
    int BitsPerPixel;
    HFONT Font;
    HBRUSH Brush;
    HPEN Pen;
    COLORREF TextColor;
    COLORREF BkColor;
    int BkMode;
    int Rop2;
    TPoint PenPos;
};

TDeviceContext::TDeviceContext(int width, int height)
    : TDeviceContext(std::make_shared<TSurface>(width, height)) {}

TDeviceContext::TDeviceContext(std::shared_ptr<TSurface> surface, TPoint origin)
    : FSurface(std::move(surface)), FOrigin(origin), FGeneration(FSurface->Generation()) {
    // The parameter has been moved from by now, so the body goes through FSurface.
    FVisible = TRegion(Rect(0, 0, FSurface->Width(), FSurface->Height()));
    ClipChanged();
}

TDeviceContext::TDeviceContext(std::shared_ptr<TSurface> surface, TPoint origin, const TRegion& visible)
    : FSurface(std::move(surface)), FOrigin(origin), FGeneration(FSurface->Generation()) {
    FVisible = visible * TRegion(Rect(0, 0, FSurface->Width(), FSurface->Height()));
    ClipChanged();
}

TDeviceContext::~TDeviceContext() {
    if (FCairo) cairo_destroy(FCairo);
}

void TDeviceContext::SetOrigin(TPoint origin) {
    FOrigin = origin;
    // The regions are in surface coordinates and stay where they are; only cairo's translation is
    // out of date.
    FCairoValid = false;
}

void TDeviceContext::SetVisibleRegion(const TRegion& region) {
    FVisible = region * TRegion(Rect(0, 0, FSurface->Width(), FSurface->Height()));
    // A new visible region also discards the clip region, so a clip has to be set again
    // afterwards.
    FClip.reset();
    ClipChanged();
}

void TDeviceContext::SetClipRegion(const TRegion* region) {
    if (region)
        FClip = std::make_unique<TRegion>(*region);
    else
        FClip.reset();
    ClipChanged();
}

const TRegion* TDeviceContext::ClipRegion() const { return FClip.get(); }

void TDeviceContext::ClipChanged() const {
    // Without a clip region the whole visible region is open; an empty clip region, by contrast,
    // blocks all drawing.
    FEffective = FClip ? FVisible * *FClip : FVisible;
    FCairoValid = false;
}

void TDeviceContext::SurfaceChanged() const {
    // The surface has new memory (and maybe a new size): keep the visible
    // region inside it and draw through a new cairo context.
    FGeneration = FSurface->Generation();
    // This only ever shrinks the visible region: when the surface grows, the new area stays
    // outside until SetVisibleRegion is called.
    FVisible.Intersect(Rect(0, 0, FSurface->Width(), FSurface->Height()));
    if (FCairo) cairo_destroy(FCairo);
    FCairo = nullptr;
    ClipChanged();
}

cairo_t* TDeviceContext::Cairo() {
    EffectiveClip();  // notices a changed surface
    if (!FCairo) FCairo = cairo_create(FSurface->CairoSurface());
    if (!FCairoValid) {
        // The order matters. The region's rectangles are surface coordinates, so they are added
        // under the identity matrix, and the origin is applied after clipping. The old clip is
        // reset first because cairo_clip can only narrow it. An empty region leaves an empty path,
        // which clips everything away.
        cairo_identity_matrix(FCairo);
        cairo_reset_clip(FCairo);
        cairo_new_path(FCairo);
        for (const TRect& r : FEffective.Rects()) cairo_rectangle(FCairo, r.Left, r.Top, r.Width(), r.Height());
        cairo_clip(FCairo);
        cairo_translate(FCairo, FOrigin.X, FOrigin.Y);
        cairo_set_antialias(FCairo, CAIRO_ANTIALIAS_NONE);
        cairo_set_operator(FCairo, CAIRO_OPERATOR_OVER);
        FCairoValid = true;
    }
    return FCairo;
}

int TDeviceContext::Save() {
    TSaved s{FOrigin, FVisible, FClip ? std::make_unique<TRegion>(*FClip) : nullptr, FBitsPerPixel, FFont, FBrush,
             FPen, FTextColor, FBkColor, FBkMode, FRop2, FPenPos};
    FSaved.push_back(std::move(s));
    return int(FSaved.size());
}

bool TDeviceContext::Restore(int level) {
    int count = int(FSaved.size());
    // Negative levels count back from the newest state: with three saved, -1 selects the third and
    // -3 the first. Level 0 matches none and returns false.
    int target = level < 0 ? count + level + 1 : level;  // the state to restore, 1-based
    if (target < 1 || target > count) return false;
    TSaved& s = FSaved[std::size_t(target - 1)];
    FOrigin = s.Origin;
    FVisible = s.Visible;
    // The saved clip can be moved out, as this state and the newer ones are dropped below.
    FClip = std::move(s.Clip);
    FBitsPerPixel = s.BitsPerPixel;
    FFont = s.Font;
    FBrush = s.Brush;
    FPen = s.Pen;
    FTextColor = s.TextColor;
    FBkColor = s.BkColor;
    FBkMode = s.BkMode;
    FRop2 = s.Rop2;
    FPenPos = s.PenPos;
    FSaved.resize(std::size_t(target - 1));
    ClipChanged();
    return true;
}

// The context belongs to the caller, who frees it with DeleteDC.
HDC CreateSurfaceDC(int width, int height) { return new TDeviceContext(width, height); }

HDC CreateDCForSurface(std::shared_ptr<TSurface> surface, TPoint origin, const TRegion& visible) {
    return new TDeviceContext(std::move(surface), origin, visible);
}

HDC CreateMeasureDC() { return new TDeviceContext(1, 1); }

bool DeleteDC(HDC dc) {
    if (!dc) return false;
    delete dc;
    return true;
}

// The previous object is returned so that the caller can select it again when done.
HFONT SelectObject(HDC dc, HFONT font) {
    if (!dc) return nullptr;
    HFONT old = gdi::FontOf(dc);
    dc->SetFont(font);
    return old;
}
HBRUSH SelectObject(HDC dc, HBRUSH brush) {
    if (!dc) return nullptr;
    HBRUSH old = gdi::BrushOf(dc);
    dc->SetBrush(brush);
    return old;
}
HPEN SelectObject(HDC dc, HPEN pen) {
    if (!dc) return nullptr;
    HPEN old = gdi::PenOf(dc);
    dc->SetPen(pen);
    return old;
}

COLORREF SetTextColor(HDC dc, TColor color) {
    if (!dc) return CLR_INVALID;
    COLORREF old = dc->TextColor();
    // A system colour is resolved here, so a later SetSysColors does not alter the colour already
    // set.
    dc->SetTextColor(ColorToRGB(color) & 0xFFFFFF);
    return old;
}
COLORREF GetTextColor(HDC dc) { return dc ? dc->TextColor() : CLR_INVALID; }
COLORREF SetBkColor(HDC dc, TColor color) {
    if (!dc) return CLR_INVALID;
    COLORREF old = dc->BkColor();
    dc->SetBkColor(ColorToRGB(color) & 0xFFFFFF);
    return old;
}
COLORREF GetBkColor(HDC dc) { return dc ? dc->BkColor() : CLR_INVALID; }
int SetBkMode(HDC dc, int mode) {
    // An unknown mode returns 0 and leaves the current one in force.
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    int old = dc->BkMode();
    dc->SetBkMode(mode);
    return old;
}
int GetBkMode(HDC dc) { return dc ? dc->BkMode() : 0; }
int SetROP2(HDC dc, int mode) {
    if (!dc || mode < R2_BLACK || mode > R2_WHITE) return 0;
    int old = dc->Rop2();
    dc->SetRop2(mode);
    return old;
}
int SaveDC(HDC dc) { return dc ? dc->Save() : 0; }
bool RestoreDC(HDC dc, int level) { return dc && dc->Restore(level); }

bool SetViewportOrgEx(HDC dc, int x, int y, TPoint* old) {
    if (!dc) return false;
    if (old) *old = dc->Origin();
    dc->SetOrigin({x, y});
    return true;
}
bool GetViewportOrgEx(HDC dc, TPoint& origin) {
    if (!dc) return false;
    origin = dc->Origin();
    return true;
}

// --- clipping ---------------------------------------------------------------

namespace {

int RegionKind(const TRegion& r) {
    if (r.IsEmpty()) return NULLREGION;
    return r.IsRect() ? SIMPLEREGION : COMPLEXREGION;
}

TRect ToDevice(HDC dc, int left, int top, int right, int bottom) {
    TPoint o = dc->Origin();
    return {left + o.X, top + o.Y, right + o.X, bottom + o.Y};
}

}  // namespace

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
    if (!dc) return RGN_ERROR;
    // With no clip region yet, the visible region is the starting point to cut from.
    TRegion clip = dc->ClipRegion() ? *dc->ClipRegion() : dc->VisibleRegion();
    clip.Subtract(TRegion(ToDevice(dc, left, top, right, bottom)));
    dc->SetClipRegion(&clip);
    return RegionKind(dc->EffectiveClip());
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
    if (!dc) return RGN_ERROR;
    TRegion clip = dc->ClipRegion() ? *dc->ClipRegion() : dc->VisibleRegion();
    clip.Intersect(TRegion(ToDevice(dc, left, top, right, bottom)));
    dc->SetClipRegion(&clip);
    return RegionKind(dc->EffectiveClip());
}

int SelectClipRgn(HDC dc, const TRegion* region) {
    if (!dc) return RGN_ERROR;
    if (!region) {
        dc->SetClipRegion(nullptr);
    } else {
        TRegion device = *region;
        // The copy is shifted, not the caller's region. Once stored it is fixed to the surface, so
        // moving the origin later does not move the clip.
        device.Offset(dc->Origin().X, dc->Origin().Y);
        dc->SetClipRegion(&device);
    }
    return RegionKind(dc->EffectiveClip());
}

int GetClipBox(HDC dc, TRect& r) {
    if (!dc) return RGN_ERROR;
    r = dc->EffectiveClip().Bounds();
    // An empty box is returned without the shift to logical coordinates.
    if (!r.IsEmpty()) OffsetRect(r, -dc->Origin().X, -dc->Origin().Y);
    return RegionKind(dc->EffectiveClip());
}

bool RectVisible(HDC dc, const TRect& r) {
    if (!dc) return false;
    return dc->EffectiveClip().Intersects(ToDevice(dc, r.Left, r.Top, r.Right, r.Bottom));
}

}  // namespace vx
