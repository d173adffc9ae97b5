#include "tests/support/windows.h"

namespace vx::test {
namespace {

class Paint : public WinFixture {};

TEST_F(Paint, ChildPaintsClippedToItsBoundsAndItsParent) {
    HWND top = Make(nullptr, Bounds(0, 0, 100, 100), WS_VISIBLE, Painter(clWhite));
    HWND parent = Make(top, Bounds(10, 10, 50, 50), WS_VISIBLE, Painter(clBlue));
    // The child reaches beyond its parent's right and bottom edges.
    Make(parent, Bounds(30, 30, 40, 40), WS_VISIBLE, Painter(clRed));
    auto shot = Sim.Screenshot(top);
    EXPECT_EQ(shot->PixelColor(15, 15), clBlue);
    EXPECT_EQ(shot->PixelColor(45, 45), clRed);
    EXPECT_EQ(shot->PixelColor(59, 59), clRed);
    EXPECT_EQ(shot->PixelColor(61, 61), clWhite);  // outside the parent: not painted by the child
    EXPECT_EQ(shot->PixelColor(39, 39), clBlue);
}

TEST_F(Paint, PartialInvalidationRepaintsOnlyThatArea) {
    TColor color = clBlue;
    HWND top = Make(nullptr, Bounds(0, 0, 100, 100), WS_VISIBLE, [&](HWND w, UINT m, WPARAM, LPARAM, LRESULT&) {
        if (m != WM_PAINT) return false;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, ps);
        FillRect(dc, Rect(0, 0, 100, 100), CreateSolidBrush(color));
        EndPaint(w, ps);
        return true;
    });
    Sim.ProcessMessages();
    color = clRed;
    TRect r = Rect(20, 20, 40, 30);
    InvalidateRect(top, &r, false);
    ValidateRect(top, nullptr);
    InvalidateRect(top, &r, false);
    TRect inner = Rect(20, 20, 30, 30);
    ValidateRect(top, &inner);
    auto shot = Sim.Screenshot(top);
    EXPECT_EQ(shot->PixelColor(35, 25), clRed);
    EXPECT_EQ(shot->PixelColor(25, 25), clBlue);  // validated again before painting
    EXPECT_EQ(shot->PixelColor(50, 50), clBlue);
    EXPECT_TRUE(GetUpdateRgn(top).IsEmpty());
}

TEST_F(Paint, UpdateWindowPaintsAtOnceAndEraseUsesTheBackground) {
    HWND top = Make(nullptr, Bounds(0, 0, 60, 60), WS_VISIBLE, {}, 0, clGreen);
    EXPECT_FALSE(GetUpdateRgn(top).IsEmpty());
    UpdateWindow(top);
    EXPECT_TRUE(GetUpdateRgn(top).IsEmpty());
    EXPECT_EQ(WindowManager().Snapshot(top)->PixelColor(30, 30), clGreen);
}

// Paints rows of 10 pixels, each in its own colour, so moved pixels can be told apart.
TColor RowColor(int row) { return RGB(row * 20, 0, 255 - row * 20); }

TEST_F(Paint, ScrollWindowWithAClipMovesOnlyThePixelsInsideTheClip) {
    HWND top = Make(nullptr, Bounds(0, 0, 100, 100), WS_VISIBLE, [](HWND w, UINT m, WPARAM, LPARAM, LRESULT&) {
        if (m != WM_PAINT) return false;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, ps);
        for (int row = 0; row < 10; ++row) FillRect(dc, Rect(0, row * 10, 100, row * 10 + 10), CreateSolidBrush(RowColor(row)));
        EndPaint(w, ps);
        return true;
    });
    // Scrolls inside rows 1..9 (y 10..100), clipped to rows 1..6 (y 10..70),
    // as a grid scrolls its data rows above a spacer and footers.
    const TRect area = Rect(0, 10, 100, 100);
    const TRect clip = Rect(0, 10, 100, 70);
    struct Case {
        int dy;
        TRect uncovered;
        std::vector<std::pair<int, int>> rowAt;  // (y, row whose colour y shows)
    } cases[] = {
        // Up: rows 3..6 fill y 10..50; y 50..70 would have received rows 7
        // and 8 from outside the clip, so they are uncovered instead.
        {-20, Rect(0, 50, 100, 70), {{10, 3}, {49, 6}}},
        // Down: rows 1..4 fill y 30..70; rows 5 and 6 leave the clip and go nowhere.
        {20, Rect(0, 10, 100, 30), {{30, 1}, {69, 4}}},
        // Farther than the clip is high: nothing inside it moves.
        {-70, Rect(0, 10, 100, 70), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dy);
        InvalidateRect(top, nullptr, false);
        Sim.ProcessMessages();
        TRegion uncovered;
        TRect bounds;
        int kind = ScrollWindowEx(top, 0, c.dy, &area, &clip, &uncovered, &bounds, SW_INVALIDATE);
        EXPECT_EQ(kind, SIMPLEREGION);
        EXPECT_EQ(uncovered, TRegion(c.uncovered));
        EXPECT_EQ(bounds, c.uncovered);
        EXPECT_EQ(GetUpdateRgn(top), TRegion(c.uncovered));
        auto shot = WindowManager().Snapshot(top);
        for (auto [y, row] : c.rowAt) EXPECT_EQ(shot->PixelColor(50, y), RowColor(row)) << y;
        // Outside the clip nothing changed.
        EXPECT_EQ(shot->PixelColor(50, 5), RowColor(0));
        EXPECT_EQ(shot->PixelColor(50, 75), RowColor(7));
        EXPECT_EQ(shot->PixelColor(50, 95), RowColor(9));
    }
    // Without a clip the whole scroll rectangle moves and only its far end is uncovered.
    InvalidateRect(top, nullptr, false);
    Sim.ProcessMessages();
    TRegion uncovered;
    ScrollWindowEx(top, 0, -20, &area, nullptr, &uncovered, nullptr, SW_INVALIDATE);
    EXPECT_EQ(uncovered, TRegion(Rect(0, 80, 100, 100)));
    EXPECT_EQ(WindowManager().Snapshot(top)->PixelColor(50, 65), RowColor(8));
}

TEST_F(Paint, ScrollWindowWithAClipKeepsThePendingUpdateOutsideTheClipInPlace) {
    HWND top = Make(nullptr, Bounds(0, 0, 100, 100), WS_VISIBLE, Painter(clWhite));
    Sim.ProcessMessages();
    // One pending band inside the clip and one below it, in the scroll rectangle.
    const TRect inside = Rect(0, 40, 100, 45), below = Rect(0, 80, 100, 85);
    InvalidateRect(top, &inside, false);
    InvalidateRect(top, &below, false);
    const TRect area = Rect(0, 10, 100, 100), clip = Rect(0, 10, 100, 70);
    ScrollWindowEx(top, 0, -10, &area, &clip, nullptr, nullptr, SW_INVALIDATE);
    TRegion expected(Rect(0, 30, 100, 35));  // moved with its pixels
    expected.Union(TRegion(Rect(0, 60, 100, 70)));  // uncovered at the clip's end
    expected.Union(TRegion(below));  // outside the clip: untouched
    EXPECT_EQ(GetUpdateRgn(top), expected);
}

TEST_F(Paint, ScrollWindowCarriesThePendingUpdateRegionAlong) {
    HWND top = Make(nullptr, Bounds(0, 0, 100, 100), WS_VISIBLE, Painter(clWhite));
    Sim.ProcessMessages();
    TRect pending = Rect(0, 50, 100, 60);
    InvalidateRect(top, &pending, false);
    ScrollWindowEx(top, 0, -10, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
    TRegion expected(Rect(0, 40, 100, 50));
    expected.Union(TRegion(Rect(0, 90, 100, 100)));
    EXPECT_EQ(GetUpdateRgn(top), expected);
}

TEST_F(Paint, HidingAChildRepaintsTheParentBehindIt) {
    HWND top = Make(nullptr, Bounds(0, 0, 100, 100), WS_VISIBLE, Painter(clWhite));
    HWND child = Make(top, Bounds(10, 10, 20, 20), WS_VISIBLE, Painter(clRed));
    EXPECT_EQ(PixelAt(top, 15, 15), clRed);
    ShowWindow(child, SW_HIDE);
    EXPECT_EQ(PixelAt(top, 15, 15), clWhite);
    SetWindowPos(child, nullptr, 50, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    EXPECT_EQ(PixelAt(top, 55, 55), clRed);
    EXPECT_EQ(PixelAt(top, 15, 15), clWhite);
}

TEST_F(Paint, DesktopScreenshotStacksWindowsInZOrder) {
    Make(nullptr, Bounds(0, 0, 100, 100), WS_VISIBLE, Painter(clRed));
    HWND second = Make(nullptr, Bounds(50, 50, 100, 100), WS_VISIBLE, Painter(clBlue));
    auto desk = Sim.ScreenshotDesktop();
    EXPECT_EQ(desk->Width(), 800);
    EXPECT_EQ(desk->PixelColor(75, 75), clBlue);
    EXPECT_EQ(desk->PixelColor(25, 25), clRed);
    EXPECT_EQ(desk->PixelColor(300, 300), TColor(ColorToRGB(clBackground)));
    SetWindowPos(second, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(Sim.ScreenshotDesktop()->PixelColor(75, 75), clRed);
    auto bitmap = Sim.ScreenshotBitmap(nullptr);
    EXPECT_EQ(bitmap->GetWidth(), 800);
    EXPECT_EQ(bitmap->GetPixel(75, 75), clRed);
    EXPECT_EQ(bitmap->GetPixel(125, 125), clBlue);
}

}  // namespace
}  // namespace vx::test

namespace vx::test {
namespace {

class DeviceContexts : public WinFixture {};

TEST_F(DeviceContexts, GetDCDrawsOnTheClientAreaClippedToTheWindow) {
    HWND top = Make(nullptr, Bounds(0, 0, 100, 100), WS_VISIBLE | WS_BORDER, Painter(clWhite));
    HWND child = Make(top, Bounds(10, 10, 30, 30), WS_VISIBLE, Painter(clWhite));
    Sim.ProcessMessages();
    HDC dc = GetDC(child);
    FillRect(dc, Rect(-50, -50, 200, 200), CreateSolidBrush(clGreen));
    ReleaseDC(child, dc);
    auto shot = WindowManager().Snapshot(top);
    EXPECT_EQ(shot->PixelColor(11, 11), clGreen);     // the child's client origin (border 1)
    EXPECT_EQ(shot->PixelColor(40, 40), clGreen);
    EXPECT_EQ(shot->PixelColor(41, 41), clWhite);     // outside the child
    EXPECT_EQ(shot->PixelColor(0, 0), TColor(ColorToRGB(clWindowFrame)));  // the frame
    // The whole-window context reaches the frame too.
    HDC wdc = GetWindowDC(top);
    SetPixel(wdc, 0, 0, clRed);
    ReleaseDC(top, wdc);
    EXPECT_EQ(WindowManager().Snapshot(top)->PixelColor(0, 0), clRed);
}

}  // namespace
}  // namespace vx::test
