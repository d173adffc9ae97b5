#include "tests/support/grids.h"

namespace vx::testing_grids {
namespace {

using GridMouse = GridFixture;

struct ZoneCase {
    int x, y;
    bool sizing;
};

class GridSizingZone : public GridFixture, public testing::WithParamInterface<ZoneCase> {};

// Column 1 ends at 129 (its line), row 1 at 49.
TEST_P(GridSizingZone, BordersAreDraggableNearTheLine) {
    Grid->SetOptions(Grid->GetOptions() + goColSizing + goRowSizing);
    const ZoneCase& c = GetParam();
    EXPECT_EQ(Grid->Sizing(c.x, c.y), c.sizing) << c.x << "," << c.y;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GridSizingZone,
    testing::Values(
        // Column borders in the fixed row: 3 pixels before the line to 4 after.
        ZoneCase{125, 10, false}, ZoneCase{126, 10, true}, ZoneCase{129, 10, true}, ZoneCase{133, 10, true},
        ZoneCase{134, 10, false},
        // Not over the scrolling rows, nor at the fixed column's border.
        ZoneCase{129, 30, false}, ZoneCase{64, 10, false},
        // Row borders in the fixed column.
        ZoneCase{10, 45, false}, ZoneCase{10, 46, true}, ZoneCase{10, 53, true}, ZoneCase{10, 54, false},
        ZoneCase{80, 49, false}));

TEST_F(GridMouse, NoSizingWithoutTheOptions) {
    EXPECT_FALSE(Grid->Sizing(129, 10));
    EXPECT_FALSE(Grid->Sizing(10, 49));
}

TEST_F(GridMouse, DraggingAColumnBorderResizesAndReportsOnce) {
    Grid->SetOptions(Grid->GetOptions() + goColSizing);
    Sim.MouseMove(GridWnd(), {129, 10});
    Sim.MouseDown(GridWnd(), {129, 10});
    EXPECT_EQ(Grid->GetGridState(), gsColSizing);
    EXPECT_EQ(GetCursor(), Screen->GetCursors(crHSplit));
    Sim.MouseMove(GridWnd(), {150, 12}, {});
    Grid->Log.clear();
    Sim.MouseUp(GridWnd(), {150, 12});
    EXPECT_EQ(Grid->GetColWidths(1), 85);
    // The change is reported while the grid is still in its sizing state.
    EXPECT_EQ(Grid->Log, (std::vector<std::string>{"ColWidthsChanged state=3"}));
    EXPECT_EQ(Grid->GetGridState(), gsNormal);
}

TEST_F(GridMouse, ADoubleClickRaisesOnDblClickOnce) {
    int doubleClicks = 0;
    Grid->OnDblClick = [&](TObject*) { ++doubleClicks; };
    Sim.DoubleClick(GridWnd(), {100, 60});
    EXPECT_EQ(doubleClicks, 1);
}

TEST_F(GridMouse, ASizeDragShowsItsLineUntilReleased) {
    Grid->SetColor(clWhite);
    Grid->SetOptions(Grid->GetOptions() + goColSizing);
    Sim.MouseDown(GridWnd(), {129, 10});
    Sim.MouseMove(GridWnd(), {160, 10});
    auto shot = Sim.Screenshot(GridWnd());
    // The line inverts the white cells it crosses; the cells beside it stay.
    EXPECT_EQ(shot->PixelColor(160, 60), TColor(clBlack));
    EXPECT_EQ(shot->PixelColor(161, 60), TColor(clWhite));
    Sim.MouseUp(GridWnd(), {160, 10});
    shot = Sim.Screenshot(GridWnd());
    // Column 1 now ends at 160: its grid line is there.
    EXPECT_EQ(shot->PixelColor(160, 60), TColor(clSilver));
    EXPECT_EQ(shot->PixelColor(159, 60), TColor(clWhite));
}

TEST_F(GridMouse, DraggingARowBorderShowsTheRowCursor) {
    Grid->SetOptions(Grid->GetOptions() + goRowSizing);
    Sim.MouseMove(GridWnd(), {10, 50});
    Sim.MouseDown(GridWnd(), {10, 50});
    EXPECT_EQ(Grid->GetGridState(), gsRowSizing);
    EXPECT_EQ(GetCursor(), Screen->GetCursors(crVSplit));
    Sim.MouseMove(GridWnd(), {10, 70});
    Grid->Log.clear();
    Sim.MouseUp(GridWnd(), {10, 70});
    // The press was 1 pixel below the line at 49: the new border follows
    // the mouse with that offset.
    EXPECT_EQ(Grid->GetRowHeights(1), 44);
    EXPECT_EQ(Grid->Log, (std::vector<std::string>{"RowHeightsChanged state=2"}));
}

TEST_F(GridMouse, ASizeOfOneOrLessIsRefused) {
    Grid->SetOptions(Grid->GetOptions() + goColSizing);
    Sim.MouseDown(GridWnd(), {129, 10});
    Sim.MouseMove(GridWnd(), {66, 10});
    Grid->Log.clear();
    Sim.MouseUp(GridWnd(), {66, 10});
    EXPECT_EQ(Grid->GetColWidths(1), 64);
    EXPECT_TRUE(Grid->Log.empty());
}

TEST_F(GridMouse, DraggingATitleMovesTheColumn) {
    Grid->SetOptions(Grid->GetOptions() + goColMoving);
    Grid->SetColWidths(3, 80);
    Grid->SetCells(2, 1, "moved");
    Grid->Log.clear();
    Sim.MouseDown(GridWnd(), {150, 10});
    EXPECT_EQ(Grid->GetGridState(), gsColMoving);
    Sim.MouseMove(GridWnd(), {300, 10});
    Sim.MouseUp(GridWnd(), {300, 10});
    EXPECT_EQ(Grid->Log, (std::vector<std::string>{"ColumnMoved 2->4", "ColWidthsChanged state=5"}));
    EXPECT_EQ(Grid->GetCells(4, 1), "moved");
    EXPECT_EQ(Grid->GetColWidths(2), 80);  // column 3 moved left
    EXPECT_EQ(Grid->GetGridState(), gsNormal);
}

TEST_F(GridMouse, DroppingAColumnWhereItStartedMovesNothing) {
    Grid->SetOptions(Grid->GetOptions() + goColMoving);
    Sim.MouseDown(GridWnd(), {150, 10});
    Sim.MouseUp(GridWnd(), {150, 10});
    EXPECT_TRUE(Grid->Log.empty());
}

TEST_F(GridMouse, DraggingAFixedRowCellMovesTheRow) {
    Grid->SetOptions(Grid->GetOptions() + goRowMoving);
    Grid->SetCells(1, 1, "first");
    Sim.MouseDown(GridWnd(), {10, 30});
    EXPECT_EQ(Grid->GetGridState(), gsRowMoving);
    Sim.MouseMove(GridWnd(), {10, 80});
    Sim.MouseUp(GridWnd(), {10, 80});
    EXPECT_EQ(Grid->Log, (std::vector<std::string>{"RowMoved 1->3"}));
    EXPECT_EQ(Grid->GetCells(1, 3), "first");
}

TEST_F(GridMouse, SelectingPastTheCellsScrollsOnTimerTicks) {
    Grid->SetRowCount(100);
    Sim.MouseDown(GridWnd(), {80, 30});
    EXPECT_EQ(Grid->GetGridState(), gsSelecting);
    Sim.MouseMove(GridWnd(), {80, 260});
    Grid->Log.clear();
    const int top = Grid->GetTopRow();
    // One row per tick: ten ticks pass the seven visible rows.
    Sim.Advance(600);
    ASSERT_FALSE(Grid->Log.empty());
    EXPECT_EQ(Grid->Log.front(), "TimedScroll down");
    EXPECT_GT(Grid->GetTopRow(), top);
    // The selection grew from the pressed cell downwards.
    EXPECT_EQ(Grid->GetSelection().Top, 1);
    EXPECT_GT(Grid->GetSelection().Bottom, 7);
    Sim.MouseUp(GridWnd(), {80, 260});
    Grid->Log.clear();
    Sim.Advance(200);
    EXPECT_TRUE(Grid->Log.empty());
}

TEST_F(GridMouse, ClickingACellMakesItCurrent) {
    Sim.Click(GridWnd(), {150, 80});
    EXPECT_EQ(Grid->GetCol(), 2);
    EXPECT_EQ(Grid->GetRow(), 3);
    EXPECT_EQ(Grid->GetSelection(), (TGridRect{2, 3, 2, 3}));
}

TEST_F(GridMouse, TheDesignerPassesBordersAndMovableTitlesToTheGrid) {
    auto hit = [&](int x, int y) { return Grid->Perform(CM_DESIGNHITTEST, 0, MAKELPARAM(x, y)); };
    EXPECT_EQ(hit(129, 10), 0);
    // While designed, column borders may be dragged without the option.
    Grid->SetDesigning(true);
    EXPECT_EQ(hit(129, 10), 1);
    EXPECT_EQ(hit(150, 10), 0);
    Grid->SetOptions(Grid->GetOptions() + goColMoving);
    EXPECT_EQ(hit(150, 10), 1);
    EXPECT_EQ(hit(150, 60), 0);
}

TEST_F(GridMouse, CancelModeEndsADrag) {
    Grid->SetOptions(Grid->GetOptions() + goColSizing);
    Sim.MouseDown(GridWnd(), {129, 10});
    Grid->Perform(WM_CANCELMODE);
    EXPECT_EQ(Grid->GetGridState(), gsNormal);
    Sim.MouseUp(GridWnd(), {150, 10});
    EXPECT_EQ(Grid->GetColWidths(1), 64);
}

}  // namespace
}  // namespace vx::testing_grids
