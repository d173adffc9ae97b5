/*
 * Checks painting in two ways: by the cells that the recording grid notes in Drawn, and by the
 * pixels of a screenshot. The scrolling tests paint once to bring the window up to date, scroll,
 * and paint again. They rely on Drawn then holding the cells of the second pass alone.
 */
#include "tests/support/grids.h"

namespace vx::testing_grids {
namespace {

using GridPaint = GridFixture;

// Takes a new screenshot on each call; pending paint messages have to be processed before it.
TColor PixelAt(TSimulator& sim, HWND wnd, int x, int y) {
    auto shot = sim.Screenshot(wnd);
    return shot->PixelColor(x, y);
}

TEST_F(GridPaint, DrawsEveryVisibleCellOnceWithItsState) {
    Grid->Invalidate();
    Paint();
    // Five by five cells, the fixed ones included.
    EXPECT_EQ(Grid->Drawn.size(), 25u);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) EXPECT_EQ(Grid->DrawnCount(c, r), 1) << c << "," << r;
    EXPECT_EQ(Grid->FindDrawn(0, 3)->State, (TGridDrawState{gdFixed}));
    EXPECT_EQ(Grid->FindDrawn(3, 0)->State, (TGridDrawState{gdFixed}));
    EXPECT_EQ(Grid->FindDrawn(2, 2)->State, TGridDrawState{});
    // The current cell is selected; focused only while the grid is active.
    EXPECT_EQ(Grid->FindDrawn(1, 1)->State, (TGridDrawState{gdSelected}));
    // Column 2 starts at 2 × 65 = 130 and row 3 at 3 × 25 = 75; the rectangle is 64 by 24, without
    // the grid lines.
    EXPECT_EQ(Grid->FindDrawn(2, 3)->Rect, Rect(130, 75, 194, 99));

    FocusGrid();
    Grid->Invalidate();
    Paint();
    EXPECT_EQ(Grid->FindDrawn(1, 1)->State, (TGridDrawState{gdSelected, gdFocused}));
}

TEST_F(GridPaint, ZeroWidthColumnsAreNotDrawn) {
    Grid->SetColWidths(2, -1);
    Grid->SetColWidths(3, 0);
    Grid->Invalidate();
    Paint();
    EXPECT_EQ(Grid->DrawnCount(2, 1), 0);
    EXPECT_EQ(Grid->DrawnCount(3, 1), 0);
    EXPECT_EQ(Grid->DrawnCount(4, 1), 1);
}

TEST_F(GridPaint, LinesAndTheAreaPastTheCells) {
    Grid->SetColor(clWhite);
    Grid->SetFixedColor(clSilver);
    Grid->Invalidate();
    Sim.ProcessMessages();
    HWND wnd = GridWnd();
    // The line after the fixed column is black, lines between scrolling
    // cells silver, the area past the cells the grid's colour.
    EXPECT_EQ(PixelAt(Sim, wnd, 64, 40), TColor(clBlack));
    EXPECT_EQ(PixelAt(Sim, wnd, 129, 40), TColor(clSilver));
    EXPECT_EQ(PixelAt(Sim, wnd, 150, 49), TColor(clSilver));
    EXPECT_EQ(PixelAt(Sim, wnd, 360, 40), TColor(clWhite));
    EXPECT_EQ(PixelAt(Sim, wnd, 150, 160), TColor(clWhite));
    // No Invalidate here: setting the colour has to cause the repaint by itself.
    Grid->SetColor(clYellow);
    Sim.ProcessMessages();
    EXPECT_EQ(PixelAt(Sim, wnd, 360, 40), TColor(clYellow));
    EXPECT_EQ(PixelAt(Sim, wnd, 150, 160), TColor(clYellow));
}

TEST_F(GridPaint, ScrollingByOneRowRepaintsOnlyTheUncoveredRow) {
    Grid->SetRowCount(100);
    Grid->Invalidate();
    Paint();
    const int lastVisible = Grid->GetTopRow() + Grid->GetVisibleRowCount() - 1;
    Grid->SetTopRow(2);
    Paint();
    ASSERT_FALSE(Grid->Drawn.empty());
    // Rows that stay in view must not be drawn again. The new row is drawn across its full width,
    // fixed column included, hence one cell per column.
    for (const TDrawn& d : Grid->Drawn) EXPECT_EQ(d.Row, lastVisible + 1) << d.Col << "," << d.Row;
    EXPECT_EQ(int(Grid->Drawn.size()), Grid->GetColCount());
}

TEST_F(GridPaint, ScrollingFarRepaintsTheScrollingPart) {
    Grid->SetRowCount(100);
    Grid->Invalidate();
    Paint();
    // No row shown before is still in view, so the fixed column's cells are redrawn along with the
    // scrolling ones.
    Grid->SetTopRow(50);
    Paint();
    EXPECT_EQ(Grid->DrawnCount(1, 0), 0);  // the fixed row stays
    EXPECT_EQ(Grid->DrawnCount(0, 50), 1);
    EXPECT_EQ(Grid->DrawnCount(3, 52), 1);
}

}  // namespace
}  // namespace vx::testing_grids
