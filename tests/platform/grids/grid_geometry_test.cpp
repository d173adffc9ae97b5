#include "tests/support/grids.h"

namespace vx::testing_grids {
namespace {

using GridGeometry = GridFixture;

struct ExtentCase {
    int clientHeight;
    int rowCount;
    bool rowLines;
    int gridHeight;
    int visibleRows;
};

class GridRowExtent : public GridFixture, public testing::WithParamInterface<ExtentCase> {};

// Rows of 24 under one fixed row of 24; with lines the pitch is 25.
TEST_P(GridRowExtent, CountsFullyVisibleRowsAndCapsTheHeight) {
    const ExtentCase& c = GetParam();
    Grid->SetScrollBars(ssNone);
    Grid->SetRowCount(c.rowCount);
    if (!c.rowLines) Grid->SetOptions(Grid->GetOptions() - goHorzLine - goFixedHorzLine);
    Grid->SetBounds(0, 0, 400, c.clientHeight);
    ASSERT_EQ(Grid->GetClientHeight(), c.clientHeight);
    EXPECT_EQ(Grid->GetGridHeight(), c.gridHeight);
    EXPECT_EQ(Grid->GetVisibleRowCount(), c.visibleRows);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GridRowExtent,
    testing::Values(
        // 25 + 3 × 25 = 100 fits exactly; the fourth row is cut.
        ExtentCase{100, 10, true, 100, 3},
        // The third row's closing line falls just outside: still fully
        // visible. When it is the last row the drawn extent is one line
        // past the client; with more rows the cut row ends at the client.
        ExtentCase{99, 4, true, 100, 3},
        ExtentCase{99, 10, true, 99, 3},
        ExtentCase{98, 10, true, 98, 2},
        // Fewer rows than fit: the extent of the rows themselves.
        ExtentCase{100, 3, true, 75, 2},
        // Without lines the pitch is the height.
        ExtentCase{100, 10, false, 100, 3},
        ExtentCase{96, 10, false, 96, 3},
        ExtentCase{95, 10, false, 95, 2}));

TEST_F(GridGeometry, DefaultRowHeightResetsEveryRowEvenWhenUnchanged) {
    Grid->SetRowHeights(0, 30);
    Grid->SetRowHeights(3, 40);
    Grid->Log.clear();
    Grid->SetDefaultRowHeight(24);
    EXPECT_EQ(Grid->GetRowHeights(0), 24);
    EXPECT_EQ(Grid->GetRowHeights(3), 24);
    EXPECT_EQ(Grid->Log, (std::vector<std::string>{"RowHeightsChanged state=0"}));
    // Rows past the end read as the default.
    EXPECT_EQ(Grid->GetRowHeights(1000), 24);
}

TEST_F(GridGeometry, SettingARowHeightReportsOnlyAChange) {
    Grid->Log.clear();
    Grid->SetRowHeights(2, 24);
    EXPECT_TRUE(Grid->Log.empty());
    Grid->SetRowHeights(2, 30);
    EXPECT_EQ(Grid->Log, (std::vector<std::string>{"RowHeightsChanged state=0"}));
    EXPECT_THROW(Grid->SetRowHeights(5, 30), EInvalidGridOperation);
}

TEST_F(GridGeometry, WidthMinusOneHidesTheColumnWithItsLine) {
    Grid->SetColWidths(1, -1);
    // Column 0 is [0, 64) with its line at 64; column 1 takes nothing.
    EXPECT_EQ(Grid->CellRect(2, 0).Left, 65);
    EXPECT_EQ(Grid->CellRect(1, 0).Width(), 0);
    EXPECT_EQ(Grid->MouseCoord(64, 5).X, 0);
    EXPECT_EQ(Grid->MouseCoord(65, 5).X, 2);
    // Width 0 keeps the line.
    Grid->SetColWidths(1, 0);
    EXPECT_EQ(Grid->CellRect(2, 0).Left, 66);
    EXPECT_EQ(Grid->MouseCoord(65, 5).X, 1);
}

TEST_F(GridGeometry, FixedColumnsStayBelowTheColumnCount) {
    Grid->SetColCount(3);
    EXPECT_THROW(Grid->SetFixedCols(3), EInvalidGridOperation);
    EXPECT_THROW(Grid->SetFixedCols(-1), EInvalidGridOperation);
    EXPECT_EQ(Grid->GetFixedCols(), 1);
    Grid->SetFixedCols(2);
    EXPECT_EQ(Grid->GetFixedCols(), 2);
    // Fewer columns pull the fixed count down with them.
    Grid->SetColCount(2);
    EXPECT_EQ(Grid->GetFixedCols(), 1);
}

struct HitCase {
    int x, y;
    TGridCoord cell;
};

class GridHitTest : public GridFixture, public testing::WithParamInterface<HitCase> {};

TEST_P(GridHitTest, MapsPointsToCells) {
    const HitCase& c = GetParam();
    EXPECT_EQ(Grid->MouseCoord(c.x, c.y), c.cell);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GridHitTest,
    testing::Values(HitCase{0, 0, {0, 0}}, HitCase{63, 23, {0, 0}},
                    // A grid line belongs to the cell before it.
                    HitCase{64, 24, {0, 0}}, HitCase{65, 25, {1, 1}},
                    // The last column ends at 5 × 65 = 325, the last row at 125.
                    HitCase{324, 124, {4, 4}}, HitCase{325, 50, {-1, -1}}, HitCase{50, 125, {-1, -1}},
                    HitCase{-1, 10, {-1, -1}}, HitCase{10, -1, {-1, -1}}));

TEST_F(GridGeometry, BoxRectClipsRangesToTheDrawnCells) {
    EXPECT_EQ(Grid->BoxRect(1, 1, 2, 2), Rect(65, 25, 194, 74));
    // A range past the last row ends at the last row.
    EXPECT_EQ(Grid->BoxRect(0, 1, 4, 1000), Rect(0, 25, 324, 124));
    // Cut at the client edge.
    Grid->SetRowCount(100);
    Grid->SetScrollBars(ssNone);
    Grid->SetBounds(0, 0, 400, 190);
    EXPECT_EQ(Grid->BoxRect(0, 1, 4, 1000).Bottom, 190);
    // Ending with a whole row, its line is not part of the box.
    Grid->SetBounds(0, 0, 400, 200);
    EXPECT_EQ(Grid->BoxRect(0, 1, 4, 1000).Bottom, 199);
    EXPECT_TRUE(Grid->BoxRect(3, 2, 1, 2).IsEmpty());
}

TEST_F(GridGeometry, ScrolledOffCellsHaveNoRectangle) {
    Grid->SetColCount(20);
    Grid->SetLeftCol(3);
    EXPECT_EQ(Grid->GetLeftCol(), 3);
    EXPECT_TRUE(Grid->CellRect(2, 1).IsEmpty());
    EXPECT_EQ(Grid->CellRect(3, 1).Left, 65);
    // A range starting among the scrolled-off columns starts at LeftCol.
    EXPECT_EQ(Grid->BoxRect(1, 1, 3, 1).Left, 65);
    EXPECT_EQ(Grid->MouseCoord(70, 30), (TGridCoord{3, 1}));
    EXPECT_EQ(Grid->GetVisibleColCount(), 5);  // (400 - 65) / 65
}

TEST_F(GridGeometry, MoveColRowWithoutShowLeavesTheViewAlone) {
    Grid->SetRowCount(100);
    Grid->MoveColRow(2, 50, false, false);
    EXPECT_EQ(Grid->GetRow(), 50);
    EXPECT_EQ(Grid->GetTopRow(), 1);
    // Without moving the anchor the selection spans from the old cell.
    EXPECT_EQ(Grid->GetSelection().Top, 1);
    Grid->MoveColRow(2, 60, true, true);
    EXPECT_EQ(Grid->GetSelection(), (TGridRect{2, 60, 2, 60}));
    // Scrolled so that row 60 is the last fully visible one.
    TGridDrawInfo info;
    Grid->CalcDrawInfo(info);
    EXPECT_EQ(info.Vert.LastFullVisibleCell, 60);
}

}  // namespace
}  // namespace vx::testing_grids
