/*
 * Draws on a device context while keeping the context's selected objects in step with the canvas's
 * own font, brush and pen. A drawing method runs Changing, fetches the context through GetHandle,
 * calls a vx function on it and ends with Changed. Because Changing comes first, a brush or pen
 * altered by an OnChanging handler is still selected for that operation. FSelected remembers what
 * was last put into the context, and SetHandle clears it for a new one. Measuring text, reading
 * pixels and moving the pen raise no events.
 */
#include "platform/graphics/canvas.h"

#include "platform/graphics/bitmap.h"
#include "platform/graphics/gdi_private.h"

namespace vx {

TCanvas::TCanvas()
    : FFont(std::make_unique<TFont>()),
      FBrush(std::make_unique<TBrush>()),
      FPen(std::make_unique<TPen>()),
      FCopyMode(SRCCOPY) {}

TCanvas::~TCanvas() = default;

HDC TCanvas::GetHandle() {
    // A descendant's CreateHandle has to attach its context through SetHandle, as FHandle is
    // private; the base version attaches nothing, which ends in the exception below.
    if (!FHandle) CreateHandle();
    if (!FHandle) throw EInvalidOperation("Canvas does not allow drawing");
    HDC dc = FHandle;
    // The colour is compared as well as the handle, so recolouring the font reaches the context
    // even when the handle stays the same.
    if (FFont->GetHandle() != FSelected.Font || FFont->GetColor() != FSelected.FontColor) {
        SelectObject(dc, FFont->GetHandle());
        SetTextColor(dc, FFont->GetColor());
        FSelected.Font = FFont->GetHandle();
        FSelected.FontColor = FFont->GetColor();
    }
    if (FBrush->GetHandle() != FSelected.Brush) {
        SelectObject(dc, FBrush->GetHandle());
        SetBkColor(dc, FBrush->GetColor());
        SetBkMode(dc, FBrush->GetStyle() == bsClear ? TRANSPARENT : OPAQUE);
        FSelected.Brush = FBrush->GetHandle();
    }
    if (FPen->GetHandle() != FSelected.Pen || FPen->GetMode() != FSelected.Mode) {
        SelectObject(dc, FPen->GetHandle());
        SetROP2(dc, FPen->Rop2());
        FSelected.Pen = FPen->GetHandle();
        FSelected.Mode = FPen->GetMode();
    }
    return dc;
}

void TCanvas::SetHandle(HDC dc) {
    // Attaching the same context again keeps the record of selected objects; a different one holds
    // unknown objects, so the record is cleared.
    if (dc == FHandle) return;
    FHandle = dc;
    FSelected = {};
}

TRect TCanvas::GetClipRect() {
    TRect r;
    GetClipBox(GetHandle(), r);
    return r;
}

TPoint TCanvas::GetPenPos() { return GetHandle()->PenPos(); }
void TCanvas::SetPenPos(TPoint value) { MoveTo(value.X, value.Y); }

void TCanvas::FillRect(const TRect& r) {
    Changing();
    HDC dc = GetHandle();
    // The vx:: prefix is required: inside the class the plain name finds the member function
    // instead.
    vx::FillRect(dc, r, FBrush->GetHandle());
    Changed();
}

void TCanvas::FrameRect(const TRect& r) {
    Changing();
    HDC dc = GetHandle();
    vx::FrameRect(dc, r, FBrush->GetHandle());
    Changed();
}

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
    Changing();
    vx::Rectangle(GetHandle(), left, top, right, bottom);
    Changed();
}

void TCanvas::Polygon(const std::vector<TPoint>& points) {
    Changing();
    vx::Polygon(GetHandle(), points.data(), int(points.size()));
    Changed();
}

void TCanvas::Polyline(const std::vector<TPoint>& points) {
    Changing();
    vx::Polyline(GetHandle(), points.data(), int(points.size()));
    Changed();
}

void TCanvas::MoveTo(int x, int y) { MoveToEx(GetHandle(), x, y); }

void TCanvas::LineTo(int x, int y) {
    Changing();
    vx::LineTo(GetHandle(), x, y);
    Changed();
}

void TCanvas::DrawFocusRect(const TRect& r) {
    Changing();
    vx::DrawFocusRect(GetHandle(), r);
    Changed();
}

TColor TCanvas::GetPixel(int x, int y) { return TColor(vx::GetPixel(GetHandle(), x, y)); }

void TCanvas::SetPixel(int x, int y, TColor color) {
    Changing();
    vx::SetPixel(GetHandle(), x, y, color);
    Changed();
}

void TCanvas::TextOut(int x, int y, std::string_view text) {
    Changing();
    HDC dc = GetHandle();
    ExtTextOut(dc, x, y, 0, nullptr, text);
    // Leaves the pen behind the text: at x = 10 with a width of 35 it moves to 45, with y
    // unchanged.
    MoveToEx(dc, x + TextWidth(text), y);
    Changed();
}

void TCanvas::TextRect(const TRect& r, int x, int y, std::string_view text) {
    Changing();
    HDC dc = GetHandle();
    std::uint32_t options = ETO_CLIPPED;
    if (FBrush->GetStyle() != bsClear) options |= ETO_OPAQUE;
    ExtTextOut(dc, x, y, options, &r, text);
    Changed();
}

TSize TCanvas::TextExtent(std::string_view text) {
    TSize size;
    GetTextExtentPoint(GetHandle(), text, size);
    return size;
}

int TCanvas::TextWidth(std::string_view text) { return TextExtent(text).cx; }
int TCanvas::TextHeight(std::string_view text) { return TextExtent(text).cy; }

void TCanvas::Draw(int x, int y, const TBitmap* bitmap) {
    if (!bitmap || bitmap->Empty()) return;
    Changing();
    // A temporary context reads the bitmap's surface directly, so the bitmap's own canvas is not
    // involved.
    TDeviceContext source(bitmap->Surface());
    BitBlt(GetHandle(), x, y, bitmap->GetWidth(), bitmap->GetHeight(), &source, 0, 0, SRCCOPY);
    Changed();
}

void TCanvas::CopyRect(const TRect& dest, TCanvas* canvas, const TRect& source) {
    if (!canvas) return;
    Changing();
    HDC dc = GetHandle();
    HDC from = canvas->GetHandle();
    StretchBlt(dc, dest.Left, dest.Top, dest.Width(), dest.Height(), from, source.Left, source.Top, source.Width(),
               source.Height(), FCopyMode);
    Changed();
}

void TCanvas::Lock() {
    FMutex.lock();
    ++FLockCount;
}

void TCanvas::Unlock() {
    // The count changes while the mutex is still held; after the unlock another thread may already
    // be counting.
    --FLockCount;
    FMutex.unlock();
}

bool TCanvas::TryLock() {
    if (!FMutex.try_lock()) return false;
    ++FLockCount;
    return true;
}

void TCanvas::Changing() { OnChanging(this); }
void TCanvas::Changed() { OnChange(this); }

}  // namespace vx
