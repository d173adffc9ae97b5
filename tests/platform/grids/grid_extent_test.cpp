// Cells so wide, so many or so negative that their positions pass 32 bits:
// the grid measures, paints, hit-tests and scrolls them without overflow
// (the test build stops at any signed overflow), and refuses sizes beyond
// what a cell can be.

#include "tests/platform/grids/grid_fixture.h"

#include <climits>

namespace vx::testing_grids {
namespace {

class GridExtents : public GridFixture {
protected:
    // Walks the grid through what sums its cells: paint, hit tests, cell
    // rectangles, scrolling to the end and back.
    void Exercise() {
        Grid->Invalidate();
        Paint();
        EXPECT_GE(Grid->MouseCoord(5, 5).X, -1);
        (void)Grid->CellRect(Grid->GetColCount() - 1, Grid->GetRowCount() - 1);
        (void)Grid->GetGridWidth();
        (void)Grid->GetVisibleColCount();
        Grid->SetLeftCol(Grid->GetColCount() - 1);
        Paint();
        Grid->SetLeftCol(Grid->GetFixedCols());
        Paint();
    }
};

TEST_F(GridExtents, FixedColumnsWiderThan32BitsTogetherEndAtTheClientEdge) {
    Grid->SetColCount(3000);
    Grid->SetDefaultColWidth(MaxGridCellExtent);
    Grid->SetFixedCols(2500);
    Exercise();
    // The fixed part covers the whole client: nothing scrolls into view.
    EXPECT_EQ(Grid->GetGridWidth(), Grid->GetClientWidth());
    EXPECT_EQ(Grid->MouseCoord(Grid->GetClientWidth() - 1, 5).X, 0);
}

TEST_F(GridExtents, ManyCellsOfNegativeSizeStillPaintAndHitTest) {
    Grid->SetColCount(3000);
    Grid->SetRowCount(3000);
    Grid->SetDefaultColWidth(-MaxGridCellExtent);
    Grid->SetDefaultRowHeight(-MaxGridCellExtent);
    Grid->SetColWidths(2999, 50);
    Grid->SetRowHeights(2999, 20);
    Exercise();
    EXPECT_EQ(Grid->MouseCoord(5, 5).X, -1);
}

TEST_F(GridExtents, ScrollingPastThousandsOfWideCellsMovesThePicture) {
    Grid->SetColCount(3000);
    Grid->SetDefaultColWidth(MaxGridCellExtent);
    Grid->SetFixedCols(1);
    Grid->SetDefaultColWidth(MaxGridCellExtent);
    Grid->SetColWidths(0, 30);
    Exercise();
    Grid->SetLeftCol(2999);
    EXPECT_EQ(Grid->GetLeftCol(), 2999);
    Paint();
    ASSERT_NE(Grid->FindDrawn(2999, 0), nullptr);
    EXPECT_EQ(Grid->FindDrawn(2999, 0)->Rect.Left, 31);
}

struct RefusedExtent {
    const char* what;
    void (*set)(TCustomGrid&, int);
    int value;
};

TEST_F(GridExtents, SizesBeyondWhatACellCanBeAreRefused) {
    const RefusedExtent cases[] = {
        {"ColWidths", [](TCustomGrid& g, int v) { g.SetColWidths(1, v); }, INT_MAX},
        {"ColWidths", [](TCustomGrid& g, int v) { g.SetColWidths(1, v); }, INT_MIN},
        {"RowHeights", [](TCustomGrid& g, int v) { g.SetRowHeights(1, v); }, MaxGridCellExtent + 1},
        {"DefaultColWidth", [](TCustomGrid& g, int v) { g.SetDefaultColWidth(v); }, 1 << 30},
        {"DefaultRowHeight", [](TCustomGrid& g, int v) { g.SetDefaultRowHeight(v); }, -(1 << 30)},
    };
    for (const RefusedExtent& c : cases) {
        const int width = Grid->GetColWidths(1), height = Grid->GetRowHeights(1);
        try {
            c.set(*Grid, c.value);
            ADD_FAILURE() << c.what << " took " << c.value;
        } catch (const EInvalidGridOperation& e) {
            EXPECT_NE(e.Message().find(std::to_string(c.value)), std::string::npos) << e.Message();
            EXPECT_NE(e.Message().find("out of range"), std::string::npos) << e.Message();
        }
        EXPECT_EQ(Grid->GetColWidths(1), width) << c.what;
        EXPECT_EQ(Grid->GetRowHeights(1), height) << c.what;
    }
    Grid->SetColWidths(1, MaxGridCellExtent);
    EXPECT_EQ(Grid->GetColWidths(1), MaxGridCellExtent);
    Paint();
}

}  // namespace
}  // namespace vx::testing_grids
