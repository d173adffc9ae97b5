/*
 * Presses simulated keys and checks which cell becomes current, what is selected and how far the
 * view scrolls. SetUp focuses the grid before each fixture test so that the keys reach it. Cells
 * are given as column, row; one column and one row are fixed, so with the default five by five
 * cells the keys move between 1,1 and 4,4.
 */
#include "tests/support/grids.h"

namespace vx::testing_grids {
namespace {

class GridKeyboard : public GridFixture {
protected:
    void SetUp() override {
        GridFixture::SetUp();
        FocusGrid();
    }
    TGridCoord Current() const { return {Grid->GetCol(), Grid->GetRow()}; }
};

TEST_F(GridKeyboard, ArrowsHomeAndEndMoveTheCurrentCell) {
    Sim.PressKey(VK_RIGHT);
    EXPECT_EQ(Current(), (TGridCoord{2, 1}));
    Sim.PressKey(VK_DOWN);
    EXPECT_EQ(Current(), (TGridCoord{2, 2}));
    Sim.PressKey(VK_END);
    EXPECT_EQ(Current(), (TGridCoord{4, 2}));
    Sim.PressKey(VK_RIGHT);  // stays at the last column
    EXPECT_EQ(Current(), (TGridCoord{4, 2}));
    Sim.PressKey(VK_HOME);
    EXPECT_EQ(Current(), (TGridCoord{1, 2}));
    Sim.PressKey(VK_END, {ssCtrl});
    EXPECT_EQ(Current(), (TGridCoord{4, 4}));
    Sim.PressKey(VK_HOME, {ssCtrl});
    EXPECT_EQ(Current(), (TGridCoord{1, 1}));
    Sim.PressKey(VK_UP);  // never into the fixed rows
    EXPECT_EQ(Current(), (TGridCoord{1, 1}));
}

TEST_F(GridKeyboard, HiddenColumnsArePassedOver) {
    Grid->SetColWidths(2, -1);
    Grid->SetColWidths(3, 0);
    // Width -1 and width 0 both count as hidden, so one key press goes from column 1 to 4.
    Sim.PressKey(VK_RIGHT);
    EXPECT_EQ(Grid->GetCol(), 4);
    Sim.PressKey(VK_LEFT);
    EXPECT_EQ(Grid->GetCol(), 1);
}

TEST_F(GridKeyboard, TabWalksTheTabStopsAndWraps) {
    Grid->SetOptions(Grid->GetOptions() + goTabs);
    Grid->SetTabStops(2, false);
    Sim.PressKey(VK_TAB);
    EXPECT_EQ(Grid->GetCol(), 3);
    // With column 2 out of the stops, this Tab goes from 3 to 4 and the next one wraps to column 1
    // of row 2.
    Sim.PressKey(VK_TAB);
    Sim.PressKey(VK_TAB);
    EXPECT_EQ((Current()), (TGridCoord{1, 2}));
    Sim.PressKey(VK_TAB, {ssShift});
    EXPECT_EQ((Current()), (TGridCoord{4, 1}));
}

TEST_F(GridKeyboard, ShiftExtendsTheSelectionWithRangeSelect) {
    Sim.PressKey(VK_DOWN, {ssShift});
    Sim.PressKey(VK_RIGHT, {ssShift});
    EXPECT_EQ(Grid->GetSelection(), (TGridRect{1, 1, 2, 2}));
    // Without Shift the selection collapses to the new cell, one right of the current 2,2 and not
    // of the anchor 1,1.
    Sim.PressKey(VK_RIGHT);
    EXPECT_EQ(Grid->GetSelection(), (TGridRect{3, 2, 3, 2}));
}

TEST_F(GridKeyboard, PageDownScrollsByAPage) {
    Grid->SetRowCount(100);
    const int visible = Grid->GetVisibleRowCount();
    Sim.PressKey(VK_NEXT);
    // A page is the visible rows less one, so the last row seen becomes the top one: with seven
    // visible, both go from 1 to 7.
    EXPECT_EQ(Grid->GetRow(), 1 + visible - 1);
    EXPECT_EQ(Grid->GetTopRow(), 1 + visible - 1);
}

// A descendant that takes no keys leaves the cell where it is.
class TLockedGrid : public TRecordingGrid {
public:
    using TRecordingGrid::TRecordingGrid;

protected:
    bool CanGridAcceptKey(int key, TShiftState) override { return key != VK_RIGHT; }
};

TEST_F(GridKeyboard, CanGridAcceptKeyStopsTheKey) {
    auto* locked = new TLockedGrid(Form);
    locked->SetParent(Form);
    locked->SetBounds(0, 220, 400, 150);
    locked->SetFocus();
    Sim.ProcessMessages();
    Sim.PressKey(VK_RIGHT);
    EXPECT_EQ(locked->GetCol(), 1);
    Sim.PressKey(VK_DOWN);
    EXPECT_EQ(locked->GetRow(), 2);
}

}  // namespace
}  // namespace vx::testing_grids
