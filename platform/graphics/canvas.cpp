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
    if (!FHandle) CreateHandle();
    if (!FHandle) throw EInvalidOperation("Canvas does not allow drawing");
    return FHandle;
}

void TCanvas::SetHandle(HDC dc) {
    if (dc == FHandle) return;
    FHandle = dc;
}

HDC TCanvas::Required() {
    HDC dc = GetHandle();
    SelectObject(dc, FFont->GetHandle());
    SelectObject(dc, FBrush->GetHandle());
    SelectObject(dc, FPen->GetHandle());
    SetTextColor(dc, FFont->GetColor());
    // Text backgrounds take the brush colour; a clear brush leaves them.
    SetBkColor(dc, FBrush->GetColor());
    SetBkMode(dc, FBrush->GetStyle() == bsClear ? TRANSPARENT : OPAQUE);
    SetROP2(dc, FPen->Rop2());
    return dc;
}

TPoint TCanvas::GetPenPos() { return GetHandle()->PenPos; }
void TCanvas::SetPenPos(TPoint value) { MoveTo(value.X, value.Y); }

void TCanvas::FillRect(const TRect& r) {
    Changing();
    HDC dc = Required();
    vx::FillRect(dc, r, FBrush->GetHandle());
    Changed();
}

void TCanvas::FrameRect(const TRect& r) {
    Changing();
    HDC dc = Required();
    vx::FrameRect(dc, r, FBrush->GetHandle());
    Changed();
}

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
    Changing();
    vx::Rectangle(Required(), left, top, right, bottom);
    Changed();
}

void TCanvas::Polygon(const std::vector<TPoint>& points) {
    Changing();
    vx::Polygon(Required(), points.data(), int(points.size()));
    Changed();
}

void TCanvas::Polyline(const std::vector<TPoint>& points) {
    Changing();
    vx::Polyline(Required(), points.data(), int(points.size()));
    Changed();
}

void TCanvas::MoveTo(int x, int y) { MoveToEx(GetHandle(), x, y); }

void TCanvas::LineTo(int x, int y) {
    Changing();
    vx::LineTo(Required(), x, y);
    Changed();
}

void TCanvas::DrawFocusRect(const TRect& r) {
    Changing();
    vx::DrawFocusRect(Required(), r);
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
    HDC dc = Required();
    ExtTextOut(dc, x, y, 0, nullptr, text);
    MoveToEx(dc, x + TextWidth(text), y);
    Changed();
}

void TCanvas::TextRect(const TRect& r, int x, int y, std::string_view text) {
    Changing();
    HDC dc = Required();
    std::uint32_t options = ETO_CLIPPED;
    if (FBrush->GetStyle() != bsClear) options |= ETO_OPAQUE;
    ExtTextOut(dc, x, y, options, &r, text);
    Changed();
}

TSize TCanvas::TextExtent(std::string_view text) {
    TSize size;
    GetTextExtentPoint(Required(), text, size);
    return size;
}

int TCanvas::TextWidth(std::string_view text) { return TextExtent(text).cx; }
int TCanvas::TextHeight(std::string_view text) { return TextExtent(text).cy; }

void TCanvas::Draw(int x, int y, const TBitmap* bitmap) {
    if (!bitmap || bitmap->Empty()) return;
    Changing();
    TDeviceContext source(bitmap->Surface());
    BitBlt(GetHandle(), x, y, bitmap->GetWidth(), bitmap->GetHeight(), &source, 0, 0, SRCCOPY);
    Changed();
}

void TCanvas::CopyRect(const TRect& dest, TCanvas* canvas, const TRect& source) {
    if (!canvas) return;
    Changing();
    HDC dc = Required();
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
