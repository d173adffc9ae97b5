#include "tests/support/grids.h"

namespace vx::testing_grids {
namespace {

class GridScroll : public GridFixture {
protected:
    void SetUp() override {
        GridFixture::SetUp();
        Grid->SetColCount(20);  // 19 scrolling columns of 65 pixels in 400
        Sim.ProcessMessages();
    }
    void HScroll(int code, int pos = 0) { SendMessage(GridWnd(), WM_HSCROLL, MAKEWPARAM(code, pos), 0); }
};

TEST_F(GridScroll, TheHorizontalBarCoversTheScrollingColumns) {
    EXPECT_NE(GetWindowLong(GridWnd(), GWL_STYLE) & WS_HSCROLL, 0);
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(GridWnd(), SB_HORZ, si));
    // LeftCol runs from 1 to 15 (columns 15 to 19 fill the 335 pixels right
    // of the fixed column); the page is the 5 columns shown at the end.
    EXPECT_EQ(si.nMin, 0);
    EXPECT_EQ(si.nMax, 18);
    EXPECT_EQ(si.nPage, 5u);
    EXPECT_EQ(si.nPos, 0);
    // No vertical bar: the rows fit.
    EXPECT_EQ(GetWindowLong(GridWnd(), GWL_STYLE) & WS_VSCROLL, 0);
    // Fewer columns hide it again.
    Grid->SetColCount(5);
    EXPECT_EQ(GetWindowLong(GridWnd(), GWL_STYLE) & WS_HSCROLL, 0);
}

TEST_F(GridScroll, ScrollMessagesMoveLeftCol) {
    HScroll(SB_LINEDOWN);
    EXPECT_EQ(Grid->GetLeftCol(), 2);
    EXPECT_EQ(GetScrollPos(GridWnd(), SB_HORZ), 1);
    HScroll(SB_PAGEDOWN);  // by the columns shown less one
    EXPECT_EQ(Grid->GetLeftCol(), 6);
    HScroll(SB_THUMBPOSITION, 10);
    EXPECT_EQ(Grid->GetLeftCol(), 11);
    HScroll(SB_BOTTOM);
    EXPECT_EQ(Grid->GetLeftCol(), 15);
    HScroll(SB_LINEDOWN);  // the last column is in view: no further
    EXPECT_EQ(Grid->GetLeftCol(), 15);
    // Thumb tracking follows only with goThumbTracking.
    HScroll(SB_THUMBTRACK, 3);
    EXPECT_EQ(Grid->GetLeftCol(), 15);
    Grid->SetOptions(Grid->GetOptions() + goThumbTracking);
    HScroll(SB_THUMBTRACK, 3);
    EXPECT_EQ(Grid->GetLeftCol(), 4);
    HScroll(SB_TOP);
    EXPECT_EQ(Grid->GetLeftCol(), 1);
}

TEST_F(GridScroll, MovingTheCurrentCellScrollsItIntoView) {
    FocusGrid();
    Sim.PressKey(VK_END);
    EXPECT_EQ(Grid->GetCol(), 19);
    EXPECT_EQ(Grid->GetLeftCol(), 15);
    Sim.PressKey(VK_HOME);
    EXPECT_EQ(Grid->GetLeftCol(), 1);
}

TEST_F(GridScroll, ShrinkingTheCellsScrollsBackToTheLastTopLeft) {
    HScroll(SB_BOTTOM);
    ASSERT_EQ(Grid->GetLeftCol(), 15);
    Grid->SetBounds(0, 0, 600, 200);  // 8 columns fit now
    EXPECT_EQ(Grid->GetLeftCol(), 12);
}

TEST_F(GridScroll, ABarTheGridDoesNotKeepIsLeftAlone) {
    // A descendant runs the vertical bar itself.
    Grid->SetScrollBars(ssHorizontal);
    SCROLLINFO own;
    own.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    own.nMin = 0;
    own.nMax = 99;
    own.nPage = 10;
    SetScrollInfo(GridWnd(), SB_VERT, own, true);
    ASSERT_NE(GetWindowLong(GridWnd(), GWL_STYLE) & WS_VSCROLL, 0);
    Grid->SetScrollBars(ssNone);
    EXPECT_EQ(GetWindowLong(GridWnd(), GWL_STYLE) & WS_HSCROLL, 0);
    EXPECT_NE(GetWindowLong(GridWnd(), GWL_STYLE) & WS_VSCROLL, 0);
    Grid->SetScrollBars(ssHorizontal);
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    GetScrollInfo(GridWnd(), SB_VERT, si);
    EXPECT_EQ(si.nMax, 99);
    EXPECT_EQ(si.nPage, 10u);
}

}  // namespace
}  // namespace vx::testing_grids
