#include "grid/text_output.h"

#include <memory>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/gdi.h"
#include "platform/rtl/finally.h"

namespace vx {

namespace {

constexpr std::uint32_t TextFormats[] = {
    DT_NOPREFIX | DT_EXPANDTABS | DT_LEFT,    // taLeftJustify
    DT_NOPREFIX | DT_EXPANDTABS | DT_RIGHT,   // taRightJustify
    DT_NOPREFIX | DT_EXPANDTABS | DT_CENTER,  // taCenter
};

std::unique_ptr<TBitmap> TheSharedTextBitmap;
int SharedTextBitmapUsers = 0;

TRect Inset(const TRect& rect, int dx, int dy) {
    TRect r = rect;
    InflateRect(r, -dx, -dy);
    return r;
}

}  // namespace

void WriteTextVX(TCanvas* canvas, const TRect& rect, bool fillRect, int dx, int dy,
                 std::string_view text, TAlignment alignment, TTextLayout layout, bool multiLine,
                 bool endEllipsis, int leftMargin, int rightMargin) {
    if (fillRect) canvas->FillRect(rect);
    std::uint32_t format = TextFormats[alignment];
    if (multiLine) format |= DT_WORDBREAK;
    if (endEllipsis) format |= DT_END_ELLIPSIS;
    DRAWTEXTPARAMS params;
    params.iLeftMargin = leftMargin;
    params.iRightMargin = rightMargin;
    HDC dc = canvas->GetHandle();
    int height = 0;
    if (layout != tlTop) {
        TRect measure = Inset(rect, dx, dy);
        height = DrawTextEx(dc, text, measure, format | DT_CALCRECT, &params);
    }
    TRect r = Inset(rect, dx, dy);
    if (layout == tlCenter) r.Top = r.Top + (r.Bottom - r.Top) / 2 - height / 2;
    else if (layout == tlBottom) r.Top = r.Bottom - height;
    DrawTextEx(dc, text, r, format, &params);
}

namespace grid_detail {

void AcquireSharedTextBitmap() {
    if (SharedTextBitmapUsers++ == 0) TheSharedTextBitmap = std::make_unique<TBitmap>();
}

void ReleaseSharedTextBitmap() {
    if (SharedTextBitmapUsers > 0 && --SharedTextBitmapUsers == 0) TheSharedTextBitmap.reset();
}

TBitmap* SharedTextBitmap() { return TheSharedTextBitmap.get(); }

void WriteCellText(TCanvas* canvas, const TRect& rect, int dx, int dy, std::string_view text,
                   TAlignment alignment) {
    const COLORREF color = ColorToRGB(canvas->GetBrush()->GetColor());
    HDC dc = canvas->GetHandle();
    TBitmap* bitmap = SharedTextBitmap();
    if (GetNearestColor(dc, TColor(color)) == color || !bitmap) {
        int x = rect.Left + dx;
        if (alignment == taRightJustify) x = rect.Right - canvas->TextWidth(text) - 3;
        else if (alignment == taCenter)
            x = rect.Left + (rect.Right - rect.Left) / 2 - canvas->TextWidth(text) / 2;
        ExtTextOut(dc, x, rect.Top + dy, ETO_OPAQUE | ETO_CLIPPED, &rect, text);
        return;
    }
    // A dithered colour: draw on the shared bitmap in a pure brush and copy.
    TCanvas* target = bitmap->GetCanvas();
    target->Lock();
    TFinally unlock([target] { target->Unlock(); });
    const int width = rect.Width();
    const int height = rect.Height();
    bitmap->SetSize(std::max(bitmap->GetWidth(), width), std::max(bitmap->GetHeight(), height));
    TRect textRect{dx, dy, width - 1, height - 1};
    const TRect background{0, 0, width, height};
    target->SetFont(canvas->GetFont());
    target->SetBrush(canvas->GetBrush());
    target->GetBrush()->SetStyle(bsSolid);
    target->FillRect(background);
    HDC bitmapDC = target->GetHandle();
    SetBkMode(bitmapDC, TRANSPARENT);
    DrawText(bitmapDC, text, textRect, TextFormats[alignment] | DT_WORDBREAK);
    canvas->CopyRect(rect, target, background);
}

}  // namespace grid_detail
}  // namespace vx
