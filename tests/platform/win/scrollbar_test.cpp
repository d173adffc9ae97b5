/*
 * Checks the vertical scroll bar that SetScrollInfo adds to a window: when it appears, how it
 * changes the client area, how positions are limited and which WM_VSCROLL codes the mouse
 * produces. The first fixture builds SCROLLINFO values and reads the bar's visibility from the
 * window style. The second derives from it and adds a window that records code, position and live
 * track position for each scroll message. Simulated clicks, drags and clock steps then drive that
 * window.
 */
#include "tests/support/windows.h"

namespace vx::test {
namespace {

class ScrollBars : public WinFixture {
protected:
    SCROLLINFO Info(int min, int max, UINT page, int pos) {
        SCROLLINFO si;
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        si.nMin = min;
        si.nMax = max;
        si.nPage = page;
        si.nPos = pos;
        return si;
    }
    bool HasVBar(HWND w) { return (GetWindowLong(w, GWL_STYLE) & WS_VSCROLL) != 0; }
};

// The bar shows while max - min + 1 is greater than the page, with a page of 0 counting as 1. So
// 1..10 shows with page 9 but not with 10, and 5..5 with page 0 stays hidden. The cases share one
// window, so the bar is also switched on and off between them.
TEST_F(ScrollBars, ShownExactlyWhileThePageDoesNotCoverTheRange) {
    HWND w = Make(nullptr, Bounds(0, 0, 200, 100));
    struct Case { int min, max; UINT page; bool shown; };
    for (Case c : {Case{1, 109, 10, true}, Case{1, 1, 0, false}, Case{0, 4, 0, true}, Case{1, 10, 9, true},
                   Case{1, 10, 10, false}, Case{1, 10, 11, false}, Case{5, 5, 0, false}}) {
        SetScrollInfo(w, SB_VERT, Info(c.min, c.max, c.page, c.min));
        EXPECT_EQ(HasVBar(w), c.shown) << c.min << ".." << c.max << " page " << c.page;
    }
}

TEST_F(ScrollBars, ShowingTheBarShrinksTheClientAndSendsSizeBeforeReturning) {
    std::vector<int> widths;
    HWND w = Make(nullptr, Bounds(0, 0, 200, 100), WS_VISIBLE | WS_BORDER, [&](HWND, UINT m, WPARAM, LPARAM l, LRESULT&) {
        // The low word of WM_SIZE's lParam is the new client width.
        if (m == WM_SIZE) widths.push_back(LOWORD(std::uintptr_t(l)));
        return false;
    });
    TRect c;
    GetClientRect(w, c);
    EXPECT_EQ(c.Width(), 198);
    // No messages are processed between this call and the check, so WM_SIZE must have been sent
    // directly, and exactly once.
    SetScrollInfo(w, SB_VERT, Info(1, 109, 10, 37));
    ASSERT_EQ(widths, std::vector<int>{198 - GetSystemMetrics(SM_CXVSCROLL)});
    GetClientRect(w, c);
    EXPECT_EQ(c.Width(), 198 - GetSystemMetrics(SM_CXVSCROLL));
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    GetScrollInfo(w, SB_VERT, si);
    EXPECT_EQ(si.nMin, 1);
    EXPECT_EQ(si.nMax, 109);
    EXPECT_EQ(si.nPage, 10u);
    EXPECT_EQ(si.nPos, 37);
    EXPECT_EQ(si.nTrackPos, 37);
    // Hiding it gives the width back, again with WM_SIZE.
    SetScrollInfo(w, SB_VERT, Info(1, 1, 0, 1));
    EXPECT_EQ(widths.back(), 198);
    EXPECT_FALSE(HasVBar(w));
}

// The last position is max - page + 1, here 109 - 10 + 1 = 100, so 500 is cut to 100 and -3 is
// raised to 1.
TEST_F(ScrollBars, PositionIsKeptInsideTheRange) {
    HWND w = Make(nullptr, Bounds(0, 0, 200, 100));
    EXPECT_EQ(SetScrollInfo(w, SB_VERT, Info(1, 109, 10, 500)), 100);
    EXPECT_EQ(SetScrollInfo(w, SB_VERT, Info(1, 109, 10, -3)), 1);
}

class ScrollMessages : public ScrollBars {
protected:
    void SetUp() override {
        Wnd = Make(nullptr, Bounds(100, 100, 200, 216), WS_VISIBLE, [this](HWND w, UINT m, WPARAM wp, LPARAM, LRESULT&) {
            if (m == WM_VSCROLL) {
                Codes.push_back(LOWORD(wp));
                // The high word is read as signed 16 bits. Each message adds one entry to all
                // three lists, so equal indexes belong to the same message.
                Positions.push_back(std::int16_t(HIWORD(wp)));
                SCROLLINFO si;
                si.fMask = SIF_TRACKPOS;
                GetScrollInfo(w, SB_VERT, si);
                Tracks.push_back(si.nTrackPos);
            }
            return false;
        });
        // 216 high: arrows 16 + 16, a track of 184 px; 0..99 with a page of 10.
        SetScrollInfo(Wnd, SB_VERT, Info(0, 99, 10, 0));
        Sim.ProcessMessages();
    }
    TPoint BarPoint(int y) {  // screen point in the bar
        TRect r;
        GetWindowRect(Wnd, r);
        return {r.Right - 8, r.Top + y};
    }
    HWND Wnd = nullptr;
    std::vector<int> Codes, Positions, Tracks;
};

TEST_F(ScrollMessages, ArrowsAndPageAreasSendLineAndPageCodes) {
    Sim.ClickAt(BarPoint(5));
    Sim.ClickAt(BarPoint(216 - 5));
    // The thumb covers y 16..34, so a click at 150 hits the track below it and pages down.
    Sim.ClickAt(BarPoint(150));
    EXPECT_EQ(Codes, (std::vector<int>{SB_LINEUP, SB_ENDSCROLL, SB_LINEDOWN, SB_ENDSCROLL, SB_PAGEDOWN, SB_ENDSCROLL}));
}

TEST_F(ScrollMessages, HoldingAnArrowRepeatsWithTheClock) {
    Sim.MouseDownAt(BarPoint(216 - 5));
    // One ms short of the first repeat, so only the code sent by the press itself is there.
    Sim.Advance(399);
    EXPECT_EQ(Codes.size(), 1u);
    Sim.Advance(1 + 50 * 2);  // repeats at 400, 450 and 500 ms
    EXPECT_EQ(Codes.size(), 4u);
    Sim.MouseUpAt(BarPoint(216 - 5));
    EXPECT_EQ(Codes.back(), SB_ENDSCROLL);
}

TEST_F(ScrollMessages, ThumbDragTracksThenReportsThePositionAndEnds) {
    // The thumb is 18 px (184 × 10 / 100) at the top of the track.
    Sim.MouseDownAt(BarPoint(16 + 5));
    EXPECT_TRUE(Codes.empty());
    // Positions run from 0 to 99 - 10 + 1 = 90, so 83 of 166 px gives 45.
    Sim.MouseMoveTo(BarPoint(16 + 5 + 83), {ssLeft});  // half of the free 166 px
    Sim.MouseMoveTo(BarPoint(500), {ssLeft});          // far below: the last position
    Sim.MouseUpAt(BarPoint(500));
    ASSERT_EQ(Codes, (std::vector<int>{SB_THUMBTRACK, SB_THUMBTRACK, SB_THUMBPOSITION, SB_ENDSCROLL}));
    EXPECT_EQ(Positions[0], 45);
    EXPECT_EQ(Positions[1], 90);
    EXPECT_EQ(Tracks[1], 90);  // GetScrollInfo reports the live thumb position
    EXPECT_EQ(Positions[2], 90);
    // The bar keeps the position the application set.
    SCROLLINFO si;
    // The handler never calls SetScrollInfo, so the position stays 0, and the track position
    // returns to it once the drag ends.
    si.fMask = SIF_ALL;
    GetScrollInfo(Wnd, SB_VERT, si);
    EXPECT_EQ(si.nPos, 0);
    EXPECT_EQ(si.nTrackPos, 0);
}

}  // namespace
}  // namespace vx::test
