#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/colors.h"
#include "platform/graphics/region.h"
#include "platform/graphics/types.h"
#include "platform/rtl/sets.h"

// cairo's opaque types, so that users of this header need not include cairo.
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo cairo_t;

namespace vx {

// ---------------------------------------------------------------------------
// Fonts, brushes and pens as the drawing functions see them. Handles are
// interned: equal attributes give the same handle, which stays valid for the
// life of the program (DeleteObject is a no-op).

enum TFontStyle : std::uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;
enum TFontPitch : std::uint8_t { fpDefault, fpVariable, fpFixed };
using TFontCharset = std::uint8_t;

enum : TFontCharset {
    ANSI_CHARSET = 0,
    DEFAULT_CHARSET = 1,
    SYMBOL_CHARSET = 2,
    OEM_CHARSET = 255,
};

// The screen resolution fonts are measured at.
constexpr int ScreenPixelsPerInch = 96;
// The widest a measured text is taken to be, in pixels: text beyond it lies
// far off any surface, and a line's parts add up inside 32 bits.
constexpr int MaxTextExtent = 1 << 28;

struct TFontData {
    std::string Name = "MS Sans Serif";
    // Pixels. Negative: the character height (em size) -Height; positive:
    // the cell height (ascent + descent).
    int Height = -11;
    TFontStyles Style;
    TFontCharset Charset = DEFAULT_CHARSET;
    TFontPitch Pitch = fpDefault;

    // The size in points at ScreenPixelsPerInch, rounded to nearest.
    int PointSize() const;
    bool operator==(const TFontData& other) const = default;
};
using HFONT = const TFontData*;
HFONT CreateFontIndirect(const TFontData& data);

enum TBrushStyle : std::uint8_t {
    bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross
};
struct TBrushData {
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
    bool operator==(const TBrushData&) const = default;
};
using HBRUSH = const TBrushData*;
HBRUSH CreateBrushIndirect(const TBrushData& data);
HBRUSH CreateSolidBrush(TColor color);
// The brush of a system colour (COLOR_WINDOW, ...).
HBRUSH GetSysColorBrush(int index);

enum TPenStyle : std::uint8_t { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
struct TPenData {
    TColor Color = clBlack;
    int Width = 1;
    TPenStyle Style = psSolid;
    bool operator==(const TPenData&) const = default;
};
using HPEN = const TPenData*;
HPEN CreatePen(TPenStyle style, int width, TColor color);
HPEN CreatePenIndirect(const TPenData& data);

// Handles live as long as the program; present for symmetry.
inline bool DeleteObject(const void*) { return true; }

// ---------------------------------------------------------------------------
// Pixel surfaces and device contexts.

// An ARGB32 pixel surface (cairo's format: premultiplied alpha, one 32-bit
// word per pixel, 0xAARRGGBB), owning its pixels or drawing into memory
// that belongs to someone else (an SDL texture's locked pixels).
class TSurface {
public:
    // Owns width × height pixels, all opaque white.
    TSurface(int width, int height);
    // Draws into pixels (stride bytes per row; a multiple of 4), which must
    // outlive the surface.
    TSurface(void* pixels, int width, int height, int stride);
    ~TSurface();
    TSurface(const TSurface&) = delete;
    TSurface& operator=(const TSurface&) = delete;

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    int Stride() const { return FStride; }
    bool OwnsPixels() const { return FOwned; }
    std::uint32_t* Row(int y);
    const std::uint32_t* Row(int y) const;
    // The pixel as 0xAARRGGBB; 0 outside the surface.
    std::uint32_t Pixel(int x, int y) const;
    // The pixel as an RGB colour 0x00BBGGRR (alpha dropped).
    TColor PixelColor(int x, int y) const;
    void SetPixel(int x, int y, std::uint32_t argb);
    void Fill(std::uint32_t argb);

    // An owned surface changes size (contents are lost, white again); a
    // surface over outside memory is pointed at new memory.
    void Resize(int width, int height);
    void Reset(void* pixels, int width, int height, int stride);
    // Changes with every Resize and Reset, so that contexts notice.
    unsigned Generation() const { return FGeneration; }

    cairo_surface_t* CairoSurface() const { return FSurface; }
    // Tell cairo that pixels were changed directly / flush cairo's drawing.
    void MarkDirty();
    void Flush();

    bool SaveToPng(const std::string& fileName) const;

private:
    void Create(void* pixels, int width, int height, int stride, bool owned);
    void Destroy();

    cairo_surface_t* FSurface = nullptr;
    std::uint8_t* FPixels = nullptr;
    int FWidth = 0;
    int FHeight = 0;
    int FStride = 0;
    bool FOwned = false;
    unsigned FGeneration = 0;
};

enum : int { TRANSPARENT = 1, OPAQUE = 2 };
// Binary raster operations of lines and frames (SetROP2).
enum : int { R2_BLACK = 1, R2_NOT = 6, R2_XORPEN = 7, R2_NOP = 11, R2_COPYPEN = 13, R2_WHITE = 16 };

// A device context: a surface plus the drawing state. Coordinates passed to
// the drawing functions are logical; device = logical + origin. Output is
// limited to the clip region, which is the intersection of the visible
// region (set by whoever creates the context, e.g. the window system for a
// child window) and the application's clip (ExcludeClipRect, ...), both in
// device coordinates.
class TDeviceContext {
public:
    // A context that owns a surface of width × height (white).
    TDeviceContext(int width, int height);
    // A context over a shared surface, e.g. a top-level window's backing
    // store, with an origin (where logical (0, 0) lies on the surface) and a
    // visible region in surface coordinates (default: the whole surface).
    explicit TDeviceContext(std::shared_ptr<TSurface> surface, TPoint origin = {});
    TDeviceContext(std::shared_ptr<TSurface> surface, TPoint origin, const TRegion& visible);
    ~TDeviceContext();
    TDeviceContext(const TDeviceContext&) = delete;
    TDeviceContext& operator=(const TDeviceContext&) = delete;

    const std::shared_ptr<TSurface>& Surface() const { return FSurface; }

    TPoint Origin() const { return FOrigin; }
    void SetOrigin(TPoint origin);
    // Visible region in surface coordinates; resets the application clip.
    void SetVisibleRegion(const TRegion& region);
    const TRegion& VisibleRegion() const { return FVisible; }
    // Application clip in surface coordinates; nullptr = none.
    void SetClipRegion(const TRegion* region);
    const TRegion* ClipRegion() const;
    // The effective clip in surface coordinates (never beyond the surface,
    // also after the surface changed size).
    const TRegion& EffectiveClip() const {
        if (FGeneration != FSurface->Generation()) SurfaceChanged();
        return FEffective;
    }

    // Colour depth that GetNearestColor answers for: 24 (every RGB value is
    // pure, the default) or 4 (the 16 colours of the standard palette).
    int BitsPerPixel() const { return FBitsPerPixel; }
    void SetBitsPerPixel(int bits) { FBitsPerPixel = bits; }

    // A cairo context on the surface, with the origin applied as a
    // translation and the effective clip set, antialiasing off. Valid
    // until the state changes or the next call; do not destroy it.
    cairo_t* Cairo();

    // Drawing state; the functions below (SelectObject, SetTextColor, ...)
    // change it. A null font, brush or pen stands for the default one
    // (MS Sans Serif 8, white solid, black solid 1 px).
    HFONT Font() const { return FFont; }
    void SetFont(HFONT font) { FFont = font; }
    HBRUSH Brush() const { return FBrush; }
    void SetBrush(HBRUSH brush) { FBrush = brush; }
    HPEN Pen() const { return FPen; }
    void SetPen(HPEN pen) { FPen = pen; }
    COLORREF TextColor() const { return FTextColor; }
    void SetTextColor(COLORREF rgb) { FTextColor = rgb; }
    COLORREF BkColor() const { return FBkColor; }
    void SetBkColor(COLORREF rgb) { FBkColor = rgb; }
    int BkMode() const { return FBkMode; }
    void SetBkMode(int mode) { FBkMode = mode; }
    int Rop2() const { return FRop2; }
    void SetRop2(int mode) { FRop2 = mode; }
    TPoint PenPos() const { return FPenPos; }
    void SetPenPos(TPoint p) { FPenPos = p; }

    // SaveDC/RestoreDC.
    int Save();
    bool Restore(int level);

private:
    void ClipChanged() const;
    void SurfaceChanged() const;
    struct TSaved;
    std::shared_ptr<TSurface> FSurface;
    TPoint FOrigin;
    mutable TRegion FVisible;
    std::unique_ptr<TRegion> FClip;
    mutable TRegion FEffective;
    mutable unsigned FGeneration = 0;
    int FBitsPerPixel = 24;
    mutable cairo_t* FCairo = nullptr;
    mutable bool FCairoValid = false;
    std::vector<TSaved> FSaved;
    HFONT FFont = nullptr;
    HBRUSH FBrush = nullptr;
    HPEN FPen = nullptr;
    COLORREF FTextColor = 0x000000;
    COLORREF FBkColor = 0xFFFFFF;
    int FBkMode = OPAQUE;
    int FRop2 = R2_COPYPEN;
    TPoint FPenPos;
};
using HDC = TDeviceContext*;

// Creates a context owning its surface / over a shared surface; free with DeleteDC.
HDC CreateSurfaceDC(int width, int height);
HDC CreateDCForSurface(std::shared_ptr<TSurface> surface, TPoint origin, const TRegion& visible);
// A context for measuring text only (a 1 × 1 surface).
HDC CreateMeasureDC();
bool DeleteDC(HDC dc);

// ---------------------------------------------------------------------------
// Constants of the drawing functions.

// DrawText / DrawTextEx formats.
enum : std::uint32_t {
    DT_TOP = 0x0,
    DT_LEFT = 0x0,
    DT_CENTER = 0x1,
    DT_RIGHT = 0x2,
    DT_VCENTER = 0x4,
    DT_BOTTOM = 0x8,
    DT_WORDBREAK = 0x10,
    DT_SINGLELINE = 0x20,
    DT_EXPANDTABS = 0x40,
    DT_TABSTOP = 0x80,
    DT_NOCLIP = 0x100,
    DT_EXTERNALLEADING = 0x200,
    DT_CALCRECT = 0x400,
    DT_NOPREFIX = 0x800,
    DT_INTERNAL = 0x1000,
    DT_EDITCONTROL = 0x2000,
    DT_PATH_ELLIPSIS = 0x4000,
    DT_END_ELLIPSIS = 0x8000,
    DT_MODIFYSTRING = 0x10000,
    DT_RTLREADING = 0x20000,
    DT_WORD_ELLIPSIS = 0x40000,
    DT_NOFULLWIDTHCHARBREAK = 0x80000,
    DT_HIDEPREFIX = 0x100000,
    DT_PREFIXONLY = 0x200000,
};

// ExtTextOut options.
enum : std::uint32_t { ETO_OPAQUE = 0x2, ETO_CLIPPED = 0x4 };

// DrawEdge edges and flags.
enum : std::uint32_t {
    BDR_RAISEDOUTER = 0x1,
    BDR_SUNKENOUTER = 0x2,
    BDR_RAISEDINNER = 0x4,
    BDR_SUNKENINNER = 0x8,
    BDR_OUTER = 0x3,
    BDR_INNER = 0xC,
    BDR_RAISED = 0x5,
    BDR_SUNKEN = 0xA,
    EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER,
    EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER,
    EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER,
    EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER,

    BF_LEFT = 0x1,
    BF_TOP = 0x2,
    BF_RIGHT = 0x4,
    BF_BOTTOM = 0x8,
    BF_TOPLEFT = BF_TOP | BF_LEFT,
    BF_TOPRIGHT = BF_TOP | BF_RIGHT,
    BF_BOTTOMLEFT = BF_BOTTOM | BF_LEFT,
    BF_BOTTOMRIGHT = BF_BOTTOM | BF_RIGHT,
    BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM,
    BF_MIDDLE = 0x800,
    BF_SOFT = 0x1000,
    BF_ADJUST = 0x2000,
    BF_FLAT = 0x4000,
    BF_MONO = 0x8000,
};

// DrawFrameControl types and states.
enum : std::uint32_t {
    DFC_CAPTION = 1,
    DFC_MENU = 2,
    DFC_SCROLL = 3,
    DFC_BUTTON = 4,

    DFCS_CAPTIONCLOSE = 0x0,
    DFCS_CAPTIONMIN = 0x1,
    DFCS_CAPTIONMAX = 0x2,
    DFCS_CAPTIONRESTORE = 0x3,
    DFCS_MENUARROW = 0x0,
    DFCS_MENUCHECK = 0x1,
    DFCS_SCROLLUP = 0x0,
    DFCS_SCROLLDOWN = 0x1,
    DFCS_SCROLLLEFT = 0x2,
    DFCS_SCROLLRIGHT = 0x3,
    DFCS_SCROLLCOMBOBOX = 0x5,
    DFCS_SCROLLSIZEGRIP = 0x8,
    DFCS_BUTTONCHECK = 0x0,
    DFCS_BUTTONRADIO = 0x4,
    DFCS_BUTTONPUSH = 0x10,
    DFCS_INACTIVE = 0x100,
    DFCS_PUSHED = 0x200,
    DFCS_CHECKED = 0x400,
    DFCS_ADJUSTRECT = 0x2000,
    DFCS_FLAT = 0x4000,
    DFCS_MONO = 0x8000,
};

// PatBlt / BitBlt raster operations.
enum : std::uint32_t {
    SRCCOPY = 0x00CC0020,
    SRCPAINT = 0x00EE0086,
    SRCAND = 0x008800C6,
    SRCINVERT = 0x00660046,
    NOTSRCCOPY = 0x00330008,
    PATCOPY = 0x00F00021,
    PATINVERT = 0x005A0049,
    DSTINVERT = 0x00550009,
    BLACKNESS = 0x00000042,
    WHITENESS = 0x00FF0062,
};

struct TEXTMETRIC {
    std::int32_t tmHeight = 0;
    std::int32_t tmAscent = 0;
    std::int32_t tmDescent = 0;
    std::int32_t tmInternalLeading = 0;
    std::int32_t tmExternalLeading = 0;
    std::int32_t tmAveCharWidth = 0;
    std::int32_t tmMaxCharWidth = 0;
    std::int32_t tmWeight = 400;
    std::int32_t tmOverhang = 0;
    std::int32_t tmDigitizedAspectX = ScreenPixelsPerInch;
    std::int32_t tmDigitizedAspectY = ScreenPixelsPerInch;
    char tmFirstChar = ' ';
    char tmLastChar = '~';
    char tmDefaultChar = '?';
    char tmBreakChar = ' ';
    std::uint8_t tmItalic = 0;
    std::uint8_t tmUnderlined = 0;
    std::uint8_t tmStruckOut = 0;
    std::uint8_t tmPitchAndFamily = 0;
    std::uint8_t tmCharSet = DEFAULT_CHARSET;
};

struct DRAWTEXTPARAMS {
    std::uint32_t cbSize = sizeof(DRAWTEXTPARAMS);
    std::int32_t iTabLength = 0;
    std::int32_t iLeftMargin = 0;
    std::int32_t iRightMargin = 0;
    std::uint32_t uiLengthDrawn = 0;
};
static_assert(sizeof(DRAWTEXTPARAMS) == 20);

// ---------------------------------------------------------------------------
// Drawing functions. Shapes are pixel-exact (no antialiasing); text is
// antialiased by the font engine. A null dc is refused (false / 0).

HFONT SelectObject(HDC dc, HFONT font);
HBRUSH SelectObject(HDC dc, HBRUSH brush);
HPEN SelectObject(HDC dc, HPEN pen);
COLORREF SetTextColor(HDC dc, TColor color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, TColor color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
int SetROP2(HDC dc, int mode);
int SaveDC(HDC dc);
// A negative level restores that many states back; returns false when no such state.
bool RestoreDC(HDC dc, int level);
bool SetViewportOrgEx(HDC dc, int x, int y, TPoint* old = nullptr);
bool GetViewportOrgEx(HDC dc, TPoint& origin);

// Fills r (right and bottom excluded) with brush.
int FillRect(HDC dc, const TRect& r, HBRUSH brush);
// A one-pixel frame just inside r, in brush.
int FrameRect(HDC dc, const TRect& r, HBRUSH brush);
// Frame in the pen and interior in the brush, right and bottom excluded.
bool Rectangle(HDC dc, int left, int top, int right, int bottom);
bool Polygon(HDC dc, const TPoint* points, int count);
bool Polyline(HDC dc, const TPoint* points, int count);
bool PatBlt(HDC dc, int x, int y, int width, int height, std::uint32_t rop);
bool MoveToEx(HDC dc, int x, int y, TPoint* old = nullptr);
inline bool MoveTo(HDC dc, int x, int y) { return MoveToEx(dc, x, y, nullptr); }
// A line in the pen from the current position to (x, y), end point excluded.
bool LineTo(HDC dc, int x, int y);
// The pixel as an RGB colour; CLR_INVALID outside the clip.
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
COLORREF GetPixel(HDC dc, int x, int y);
COLORREF SetPixel(HDC dc, int x, int y, TColor color);

bool DrawEdge(HDC dc, TRect& r, std::uint32_t edge, std::uint32_t flags);
bool DrawFrameControl(HDC dc, TRect& r, std::uint32_t type, std::uint32_t state);
// A dotted frame just inside r, drawn by inverting pixels: drawing the
// same rectangle twice restores them.
bool DrawFocusRect(HDC dc, const TRect& r);

// Text at (x, y), the top-left corner of the text cell, in the selected
// font and text colour; the background is filled in the background colour
// in OPAQUE mode. ETO_OPAQUE fills rect with the background colour,
// ETO_CLIPPED clips the text to rect. dx, when given, holds the advance of
// every character (code point).
bool ExtTextOut(HDC dc, int x, int y, std::uint32_t options, const TRect* rect,
                std::string_view text, const int* dx = nullptr);
bool TextOut(HDC dc, int x, int y, std::string_view text);
// Formats text in r; returns the height of the text (0 on failure), also
// with DT_VCENTER and DT_BOTTOM. With DT_CALCRECT nothing is drawn and r
// becomes the bounds of the formatted text (width and height).
//
// Lines: CR LF, CR and LF each end a line, also without DT_WORDBREAK (with
// DT_SINGLELINE they are left out); a break at the very end adds no line;
// empty text has none. DT_WORDBREAK breaks at blanks, which vanish at the
// break; a word wider than the line breaks after its last character that
// fits (at least one per line); with no room at all (width minus margins
// 0 or less) every word stands on its own line. DT_END_ELLIPSIS ends a line
// that is too wide, and the last line that fits the rectangle's height when
// more follow, with "..." where the text is cut (CALCRECT has no height to
// fit, so only wide lines are cut). Tabs stop every 8 average character
// widths with DT_EXPANDTABS (DRAWTEXTPARAMS iTabLength or DT_TABSTOP change
// that), else show as a blank. Without DT_NOPREFIX "&x" underlines x, "&&"
// shows "&" and a final "&" shows nothing. DT_VCENTER and DT_BOTTOM apply
// to DT_SINGLELINE. Output is clipped to r unless DT_NOCLIP; in OPAQUE
// background mode each line's text cell is filled in the background colour.
int DrawText(HDC dc, std::string_view text, TRect& r, std::uint32_t format);
int DrawTextEx(HDC dc, std::string_view text, TRect& r, std::uint32_t format,
               DRAWTEXTPARAMS* params);
bool GetTextMetrics(HDC dc, TEXTMETRIC& tm);
bool GetTextExtentPoint(HDC dc, std::string_view text, TSize& size);
inline bool GetTextExtentPoint32(HDC dc, std::string_view text, TSize& size) {
    return GetTextExtentPoint(dc, text, size);
}
// The colour the device shows for color: color itself for a pure colour.
COLORREF GetNearestColor(HDC dc, TColor color);

// Copies src pixels (sx, sy, w, h) to (x, y) of dst with rop; src may be
// dst itself with overlapping rectangles (scrolling).
bool BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy,
            std::uint32_t rop);
bool StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy,
                int swidth, int sheight, std::uint32_t rop);

// Clipping (logical coordinates); each returns the kind of the new region.
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
// region in logical coordinates; nullptr removes the application clip.
int SelectClipRgn(HDC dc, const TRegion* region);
int GetClipBox(HDC dc, TRect& r);
bool RectVisible(HDC dc, const TRect& r);

}  // namespace vx
