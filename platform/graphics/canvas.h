#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/classes/persistent.h"
#include "platform/graphics/font.h"
#include "platform/graphics/gdi.h"

namespace vx {

class TBitmap;

// Drawing on a device context with a font, a brush and a pen. The canvas
// selects its current font, brush and pen into the context before every
// operation. Assigning a font, brush or pen copies it.
class TCanvas : public TPersistent {
public:
    TCanvas();
    ~TCanvas() override;
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    // The device context with the canvas's font, brush and pen selected
    // (text colour from the font; background colour and mode from the
    // brush: opaque in its colour, transparent for bsClear). Objects are
    // selected again only after they changed, so settings made on the
    // context itself (SetBkMode) stay until then. Asks CreateHandle for a
    // context when none is attached and raises EInvalidOperation "Canvas
    // does not allow drawing" when there is still none.
    HDC GetHandle();
    // Attaches dc (not owned; nullptr detaches).
    void SetHandle(HDC dc);
    bool HandleAllocated() const { return FHandle != nullptr; }
    // Selects the font, brush and pen again on the next use.
    void Refresh() { FSelected = {}; }
    // The bounds of the context's clip in logical coordinates.
    TRect GetClipRect();

    TFont* GetFont() const { return FFont.get(); }
    void SetFont(const TFont* value) { FFont->Assign(value); }
    TBrush* GetBrush() const { return FBrush.get(); }
    void SetBrush(const TBrush* value) { FBrush->Assign(value); }
    TPen* GetPen() const { return FPen.get(); }
    void SetPen(const TPen* value) { FPen->Assign(value); }
    TPoint GetPenPos();
    void SetPenPos(TPoint value);
    // The raster operation of CopyRect (SRCCOPY).
    std::uint32_t GetCopyMode() const { return FCopyMode; }
    void SetCopyMode(std::uint32_t value) { FCopyMode = value; }

    void FillRect(const TRect& r);
    void FrameRect(const TRect& r);
    void Rectangle(int left, int top, int right, int bottom);
    void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    void Polygon(const std::vector<TPoint>& points);
    void Polyline(const std::vector<TPoint>& points);
    void MoveTo(int x, int y);
    // Draws to (x, y), the end point excluded.
    void LineTo(int x, int y);
    void DrawFocusRect(const TRect& r);
    TColor GetPixel(int x, int y);
    void SetPixel(int x, int y, TColor color);

    // Text with its top-left corner at (x, y); the background is filled
    // with the brush colour unless the brush style is bsClear.
    void TextOut(int x, int y, std::string_view text);
    // Text at (x, y) clipped to r, which is filled with the brush first
    // (unless bsClear).
    void TextRect(const TRect& r, int x, int y, std::string_view text);
    TSize TextExtent(std::string_view text);
    int TextWidth(std::string_view text);
    int TextHeight(std::string_view text);

    // The whole bitmap with its top-left corner at (x, y).
    void Draw(int x, int y, const TBitmap* bitmap);
    // Copies source of canvas into dest (scaled when the sizes differ).
    void CopyRect(const TRect& dest, TCanvas* canvas, const TRect& source);

    // Serialise use of the canvas between threads; nested locks of one
    // thread are counted.
    void Lock();
    void Unlock();
    bool TryLock();
    int LockCount() const { return FLockCount; }

    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

protected:
    // Called when a handle is needed and none is attached.
    virtual void CreateHandle() {}
    virtual void Changing();
    virtual void Changed();

private:
    // What was last selected into FHandle.
    struct TSelected {
        HFONT Font = nullptr;
        TColor FontColor = clNone;
        HBRUSH Brush = nullptr;
        HPEN Pen = nullptr;
        TPenMode Mode = pmCopy;
    };

    HDC FHandle = nullptr;
    TSelected FSelected;
    std::unique_ptr<TFont> FFont;
    std::unique_ptr<TBrush> FBrush;
    std::unique_ptr<TPen> FPen;
    std::uint32_t FCopyMode;
    std::recursive_mutex FMutex;
    int FLockCount = 0;
};

}  // namespace vx
