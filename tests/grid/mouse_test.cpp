// The grid's mouse on the headless desktop: title buttons, column and row
// sizing and moving, clicks that move the record and column, row selection
// by clicking and dragging, drag scrolling with the manual clock, key image
// cells, edit buttons and the footer rows.

#include "tests/support/db_grid.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/controls/forms.h"
#include "platform/graphics/imagelist.h"
#include "platform/grids/inplace_edit.h"
#include "platform/win/winapi.h"

namespace vx::testing_grid {
namespace {

// Opens the tracking state and lets a test allow the editor to show.
class TMouseGrid : public TTestGrid {
public:
    using TTestGrid::TTestGrid;
    using TCustomDBGridVX::FTitleBtnCol;
    using TCustomDBGridVX::FTitleBtnDown;
    using TCustomDBGridVX::FTitleBtnTracking;
    using TCustomDBGridVX::FRowSizingByUser;
    using TCustomDBGridVX::TimedScroll;
    bool EditorAllowed = false;

protected:
    bool CanEditShow() override { return EditorAllowed && TCustomGrid::CanEditShow(); }
};

class Mouse : public GridFixture {
protected:
    void SetUp() override {
        GridFixture::SetUp();
        // The fixture's grid is replaced by one whose tracking is open.
        delete Grid;
        MGrid = new TMouseGrid(Form);
        Grid = MGrid;
        Grid->SetBorderStyle(bsNone);
        Grid->SetParent(Form);
        Grid->SetBounds(0, 0, 400, 200);
        AddRecords(30);
        Grid->SetDataSource(Source);
        Grid->SetFocus();
        Sim.ProcessMessages();
        for (int i = 0; i < Grid->GetColumns()->GetCount(); ++i) Column(i)->GetTitle()->SetTitleButton(true);
        Grid->OnTitleBtnClick = [this](TObject*, int acol, TColumnVX* column) {
            Log.push_back("button " + std::to_string(acol) + " " + column->GetFieldName());
        };
        Grid->OnTitleClick = [this](TColumnVX* column) { Log.push_back("title " + column->GetFieldName()); };
        Grid->OnCellClick = [this](TColumnVX* column) { Log.push_back("cell " + column->GetFieldName()); };
        Grid->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { Log.push_back("down"); };
    }

    HWND H() const { return Grid->GetHandle(); }
    TPoint Centre(int col, int row) const {
        const TRect r = Grid->CellRect(col, row);
        return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    }
    int ID() const { return Data->FieldByName("ID")->GetAsInteger(); }
    // Moves through the dataset: for the end of a gesture only.
    std::vector<int> Selected() {
        std::vector<int> ids;
        const TBookmark saved = Data->GetBookmark();
        for (int i = 0; i < Grid->GetBookmarks()->GetCount(); ++i) {
            Data->GotoBookmark(Grid->GetBookmarks()->GetItem(i));
            ids.push_back(ID());
        }
        Data->GotoBookmark(saved);
        return ids;
    }
    std::vector<std::string> FieldOrder() const {
        std::vector<std::string> names;
        for (int i = 0; i < Grid->GetColumns()->GetCount(); ++i) names.push_back(Column(i)->GetFieldName());
        return names;
    }

    TMouseGrid* MGrid = nullptr;
    std::vector<std::string> Log;
};

// --- title buttons

TEST_F(Mouse, ATitleButtonClickRaisesTheButtonEventThenTheTitleEvent) {
    Sim.MouseDown(H(), Centre(2, 0));
    EXPECT_TRUE(MGrid->FTitleBtnDown);
    EXPECT_EQ(MGrid->FTitleBtnCol, 2);
    EXPECT_TRUE(Log.empty());  // no OnMouseDown for a title button press
    Sim.MouseUp(H(), Centre(2, 0));
    EXPECT_EQ(Log, (std::vector<std::string>{"button 1 Name", "title Name"}));
    EXPECT_FALSE(MGrid->FTitleBtnDown);
    EXPECT_FALSE(MGrid->FTitleBtnTracking);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Mouse, ATitleButtonPopsUpOffItAndClicksOnlyWhenReleasedOnIt) {
    Sim.MouseDown(H(), Centre(1, 0));
    Sim.MouseMove(H(), Centre(1, 3), {ssLeft});
    EXPECT_FALSE(MGrid->FTitleBtnDown);
    EXPECT_EQ(ID(), 1);  // a title button drag moves no record
    Sim.MouseMove(H(), Centre(2, 0), {ssLeft});
    EXPECT_FALSE(MGrid->FTitleBtnDown);  // another column's title is not the button
    Sim.MouseMove(H(), Centre(1, 0), {ssLeft});
    EXPECT_TRUE(MGrid->FTitleBtnDown);
    Sim.MouseUp(H(), Centre(1, 0));
    EXPECT_EQ(Log, (std::vector<std::string>{"button 0 ID", "title ID"}));

    // Released off the title: no title event (a release on a data cell is
    // still a cell click).
    auto titleEvents = [&] {
        return std::count_if(Log.begin(), Log.end(), [](const std::string& e) {
            return e.rfind("button", 0) == 0 || e.rfind("title", 0) == 0;
        });
    };
    Log.clear();
    Sim.MouseDown(H(), Centre(1, 0));
    Sim.MouseMove(H(), Centre(1, 3), {ssLeft});
    Sim.MouseUp(H(), Centre(1, 3));
    EXPECT_EQ(titleEvents(), 0);
    Sim.MouseDown(H(), Centre(1, 0));
    Sim.MouseMove(H(), {-20, 5}, {ssLeft});
    Sim.MouseUp(H(), {-20, 5});  // outside the grid
    EXPECT_EQ(titleEvents(), 0);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Mouse, ATitleButtonDisabledByOnCheckButtonIsAnOrdinaryTitlePress) {
    Grid->OnCheckButton = [](TObject*, int acol, TColumnVX*, bool& enabled) { enabled = acol != 1; };
    Sim.MouseDown(H(), Centre(2, 0));
    EXPECT_FALSE(MGrid->FTitleBtnTracking);
    // With dgColumnResize the base grid starts a column drag.
    EXPECT_EQ(Grid->GetGridState(), gsColMoving);
    Sim.MouseUp(H(), Centre(2, 0));
    EXPECT_EQ(Log, (std::vector<std::string>{"down", "title Name"}));
    // Without it the press makes the column current.
    Log.clear();
    Grid->SetOptions(Grid->GetOptions() - dgColumnResize);
    Sim.Click(H(), Centre(2, 0));
    EXPECT_EQ(Grid->GetSelectedIndex(), 1);
    EXPECT_EQ(Log, (std::vector<std::string>{"down", "title Name"}));
}

TEST_F(Mouse, TheUpperLevelOfAMultiLevelTitleIsNeverAButton) {
    Column(1)->GetTitle()->SetCaption("Customer|Name");
    Column(2)->GetTitle()->SetCaption("Customer|Amount");
    Grid->WriteUseMultiTitle(true);
    Sim.ProcessMessages();
    const TRect r = Grid->CellRect(2, 0);
    ASSERT_GT(r.Height(), 30);
    Sim.MouseDown(H(), {r.Left + 10, r.Top + 3});  // the "Customer" band
    EXPECT_FALSE(MGrid->FTitleBtnTracking);
    Sim.MouseUp(H(), {r.Left + 10, r.Top + 3});
    Log.clear();
    Sim.Click(H(), {r.Left + 10, r.Bottom - 3});  // the "Name" band
    EXPECT_EQ(Log, (std::vector<std::string>{"button 1 Name", "title Name"}));
}

// --- column and row sizing and moving

TEST_F(Mouse, TheRightButtonDragsAColumnLikeTheLeftOne) {
    Sim.MouseDown(H(), Centre(1, 0), mbRight);
    EXPECT_EQ(Grid->GetGridState(), gsColMoving);
    Sim.MouseMove(H(), Centre(3, 0), {ssRight});
    Sim.MouseUp(H(), Centre(3, 0), mbRight);
    EXPECT_EQ(FieldOrder(), (std::vector<std::string>{"Name", "Amount", "ID"}));
    EXPECT_EQ(Grid->GetGridState(), gsNormal);
    EXPECT_EQ(GetCapture(), nullptr);
    // Without dgColumnResize the right button drags nothing.
    Grid->SetOptions(Grid->GetOptions() - dgColumnResize);
    Sim.MouseDown(H(), Centre(1, 0), mbRight);
    EXPECT_EQ(Grid->GetGridState(), gsNormal);
    Sim.MouseUp(H(), Centre(1, 0), mbRight);
    EXPECT_EQ(FieldOrder(), (std::vector<std::string>{"Name", "Amount", "ID"}));
}

TEST_F(Mouse, ColumnSizingFollowsTheColumnsWidthLimits) {
    Column(0)->SetMaxWidth(90);
    Sim.ProcessMessages();
    const TRect r = Grid->CellRect(1, 0);
    const int border = r.Right;  // the line after the cell
    Sim.MouseDown(H(), {border, r.Top + 5});
    EXPECT_EQ(Grid->GetGridState(), gsColSizing);
    Sim.MouseMove(H(), {border + 100, r.Top + 5}, {ssLeft});
    Sim.MouseUp(H(), {border + 100, r.Top + 5});
    EXPECT_EQ(Column(0)->GetWidth(), 90);
    EXPECT_EQ(Grid->GetColWidths(1), 90);
    EXPECT_TRUE(Log.empty() || Log == std::vector<std::string>{"down"});
}

TEST_F(Mouse, ColumnSizingUnderAutoFitFitsTheOtherColumnsAgain) {
    Grid->WriteAutoFitColWidths(true);
    Sim.ProcessMessages();
    auto total = [&] {
        int sum = 0;
        for (int c = 1; c < Grid->GetColCount(); ++c) sum += Grid->GetColWidths(c) + 1;
        return sum;
    };
    const int before = total();
    const TRect r = Grid->CellRect(1, 0);
    Sim.MouseDown(H(), {r.Right, r.Top + 5});
    Sim.MouseMove(H(), {r.Right + 40, r.Top + 5}, {ssLeft});
    Sim.MouseUp(H(), {r.Right + 40, r.Top + 5});
    EXPECT_GT(Grid->GetColWidths(1), r.Width());
    EXPECT_EQ(total(), before);  // the columns still fill the client
}

TEST_F(Mouse, RowSizingSetsTheRowHeightOfEveryRow) {
    Grid->SetRowSizingAllowed(true);
    Sim.ProcessMessages();
    const int before = Grid->GetRowHeights(2);
    const TRect r = Grid->CellRect(0, 2);
    Sim.MouseDown(H(), {r.Left + 3, r.Bottom});
    EXPECT_EQ(Grid->GetGridState(), gsRowSizing);
    Sim.MouseMove(H(), {r.Left + 3, r.Bottom + 10}, {ssLeft});
    Sim.MouseUp(H(), {r.Left + 3, r.Bottom + 10});
    EXPECT_EQ(Grid->GetRowHeights(2), before + 10);
    EXPECT_EQ(Grid->GetRowHeight(), before + 10);
    EXPECT_EQ(Grid->GetRowHeights(5), before + 10);
    EXPECT_FALSE(MGrid->FRowSizingByUser);
}

// --- clicks in the data area

TEST_F(Mouse, AClickMovesTheRecordAndTheColumnAndRaisesOnCellClick) {
    Sim.Click(H(), Centre(3, 5));
    EXPECT_EQ(ID(), 5);
    EXPECT_EQ(Grid->GetSelectedIndex(), 2);
    EXPECT_EQ(Grid->GetRow(), 5);
    EXPECT_EQ(Log, (std::vector<std::string>{"down", "cell Amount"}));
    EXPECT_EQ(GetCapture(), nullptr);
    // Dragging moves the record and the column with the mouse.
    Sim.MouseDown(H(), Centre(1, 2));
    Sim.MouseMove(H(), Centre(2, 4), {ssLeft});
    EXPECT_EQ(ID(), 4);
    EXPECT_EQ(Grid->GetSelectedIndex(), 1);
    Sim.MouseUp(H(), Centre(2, 4));
}

TEST_F(Mouse, PressesOnTheSpacerAndFooterRowsOnlyRaiseOnMouseDown) {
    Grid->SetFooterRowCount(1);
    Sim.ProcessMessages();
    Sim.Click(H(), Centre(2, 3));
    const int footer = Grid->GetRowCount() - 1;
    for (int row : {footer - 1, footer}) {
        Log.clear();
        Sim.MouseDown(H(), Centre(1, row));
        EXPECT_EQ(Log, std::vector<std::string>{"down"}) << row;
        EXPECT_EQ(ID(), 3) << row;
        EXPECT_EQ(Grid->GetSelectedIndex(), 1) << row;
        Sim.MouseUp(H(), Centre(1, row));
    }
}

TEST_F(Mouse, ADoubleClickRaisesOnDblClick) {
    int clicks = 0;
    Grid->OnDblClick = [&](TObject*) { ++clicks; };
    Sim.DoubleClick(H(), Centre(2, 4));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(ID(), 4);
}

// --- row selection

TEST_F(Mouse, TheTopLeftCellSelectsEveryRecordThenEmptiesTheSelection) {
    Grid->SetOptions(Grid->GetOptions() + dgMultiSelect);
    Sim.Click(H(), Centre(0, 0));
    EXPECT_EQ(Grid->GetBookmarks()->GetCount(), 30);
    Sim.Click(H(), Centre(0, 0));
    EXPECT_EQ(Grid->GetBookmarks()->GetCount(), 0);
}

struct SelectCase {
    const char* name;
    TShiftState shift;
    std::vector<int> want;  // after a click on row 2, then one with shift on row 5
};

class RowClicks : public Mouse, public testing::WithParamInterface<SelectCase> {};

TEST_P(RowClicks, SelectRows) {
    Grid->SetOptions(Grid->GetOptions() + dgMultiSelect);
    Sim.Click(H(), Centre(0, 2));
    EXPECT_EQ(Selected(), std::vector<int>{2});
    Sim.Click(H(), Centre(0, 5), mbLeft, GetParam().shift);
    EXPECT_EQ(Selected(), GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(Cases, RowClicks,
                         testing::Values(SelectCase{"Plain", {}, {5}}, SelectCase{"Ctrl", {ssCtrl}, {2, 5}},
                                         SelectCase{"AltShift", {ssAlt, ssShift}, {2, 3, 4, 5}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Mouse, CtrlClickOnASelectedRowUnselectsIt) {
    Grid->SetOptions(Grid->GetOptions() + dgMultiSelect);
    Sim.Click(H(), Centre(0, 2));
    Sim.Click(H(), Centre(0, 4), mbLeft, {ssCtrl});
    Sim.Click(H(), Centre(0, 2), mbLeft, {ssCtrl});
    EXPECT_EQ(Selected(), std::vector<int>{4});
}

TEST_F(Mouse, DraggingOverTheIndicatorSelectsTheRowsOnTheWay) {
    Grid->SetOptions(Grid->GetOptions() + dgMultiSelect);
    Sim.MouseDown(H(), Centre(0, 2));
    Sim.MouseMove(H(), Centre(0, 6), {ssLeft});
    EXPECT_EQ(ID(), 6);
    EXPECT_EQ(Grid->GetBookmarks()->GetCount(), 5);
    // Back up: the range shrinks.
    Sim.MouseMove(H(), Centre(0, 4), {ssLeft});
    Sim.MouseUp(H(), Centre(0, 4));
    EXPECT_EQ(Selected(), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(GetCapture(), nullptr);
}

// --- drag scrolling

TEST_F(Mouse, DraggingBelowTheDataAreaScrollsFasterTheFartherTheMouseIs) {
    Sim.MouseDown(H(), Centre(2, 3));
    const TRect d = Grid->DataRect();
    const int x = Centre(2, 3).X;
    // 11 pixels below: 12 of distance, 2 records per tick, ticks of 20 ms.
    const int start = ID();
    Sim.MouseMove(H(), {x, d.Bottom + 11}, {ssLeft});
    const int first = ID();
    EXPECT_EQ(first - start > 0, true);
    const int afterMove = ID();
    Sim.Advance(19);
    EXPECT_EQ(ID(), afterMove);
    Sim.Advance(1);
    EXPECT_EQ(ID(), afterMove + 2);
    Sim.Advance(20);
    EXPECT_EQ(ID(), afterMove + 4);
    // 60 pixels: 8 records per tick, at the shortest interval.
    Sim.MouseMove(H(), {x, d.Bottom + 59}, {ssLeft});
    const int far = ID();
    Sim.Advance(USER_TIMER_MINIMUM);
    EXPECT_EQ(ID(), std::min(30, far + 8));
    // Back inside: the timer stops.
    Sim.MouseMove(H(), Centre(2, 3), {ssLeft});
    const int inside = ID();
    Sim.Advance(500);
    EXPECT_EQ(ID(), inside);
    Sim.MouseUp(H(), Centre(2, 3));
}

TEST_F(Mouse, TheBaseGridsTimedScrollingMovesTheRecords) {
    // The first record shows rows 1 to 10: down is the record below them,
    // up the one above the first visible row.
    MGrid->TimedScroll({sdDown});
    EXPECT_EQ(ID(), 11);
    const int top = ID() - Grid->GetDataLink()->GetActiveRecord();
    MGrid->TimedScroll({sdUp});
    EXPECT_EQ(ID(), top - 1);
    // Sideways it stays the base grid's: the columns do not change the record.
    const int id = ID();
    MGrid->TimedScroll({sdRight});
    EXPECT_EQ(ID(), id);
}

TEST_F(Mouse, ReleasingStopsTheScrollTimer) {
    Sim.MouseDown(H(), Centre(2, 3));
    const TRect d = Grid->DataRect();
    Sim.MouseMove(H(), {Centre(2, 3).X, d.Top - 20}, {ssLeft});
    Sim.MouseUp(H(), {Centre(2, 3).X, d.Top - 20});
    const int id = ID();
    Sim.Advance(1000);
    EXPECT_EQ(ID(), id);
}

// --- key image cells and edit buttons

class MouseKeyImages : public Mouse {
protected:
    void SetUp() override {
        Mouse::SetUp();
        AddColumn("Name");
        Status = AddColumn("ID");
        Status->GetKeykList()->SetText("1\n2\n3");
        Status->GetPickList();
        Status->SetImageList(&Images);
        ASSERT_EQ(Status->GetColumnType(), ctKeyImageList);
        Sim.ProcessMessages();
    }
    void TearDown() override {
        Status->SetImageList(nullptr);
        Mouse::TearDown();
    }
    std::string Key() const { return Data->FieldByName("ID")->GetAsString(); }
    TImageList Images{16, 16};
    TColumnVX* Status = nullptr;
};

TEST_F(MouseKeyImages, AClickStepsTheKeyAndShiftClickStepsBack) {
    Sim.Click(H(), Centre(2, 2));
    EXPECT_EQ(Key(), "3");
    Sim.Click(H(), Centre(2, 2), mbLeft, {ssShift});
    EXPECT_EQ(Key(), "2");
    // A click on another column steps nothing.
    Sim.Click(H(), Centre(1, 2));
    EXPECT_EQ(Key(), "2");
}

TEST_F(MouseKeyImages, WithDblClickNextValOnlyADoubleClickSteps) {
    Status->SetDblClickNextVal(true);
    Sim.Click(H(), Centre(2, 2));
    EXPECT_EQ(Key(), "2");
    Sim.DoubleClick(H(), Centre(2, 2));
    EXPECT_EQ(Key(), "3");
    // Without it a double click steps once, by its first click.
    Status->SetDblClickNextVal(false);
    Sim.DoubleClick(H(), Centre(2, 2));
    EXPECT_EQ(Key(), "1");
}

TEST_F(Mouse, APressOnAnAlwaysShownEditButtonLandsOnTheEditorsButton) {
    MGrid->EditorAllowed = true;
    Column(1)->SetButtonStyle(cbsEllipsis);
    Column(1)->SetAlwaysShowEditButton(true);
    Sim.ProcessMessages();
    // A second press on the current cell opens the editor.
    Sim.Click(H(), Centre(2, 4));
    Sim.Click(H(), Centre(2, 4));
    TInplaceEdit* editor = Grid->GetInplaceEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->GetVisible());
    std::vector<TPoint> presses;
    editor->OnMouseDown = [&](TObject*, TMouseButton button, TShiftState, int x, int y) {
        if (button == mbLeft) presses.push_back({x, y});
    };
    // A press on another cell's button moves the editor there and presses
    // its button in the same gesture.
    const TRect r = Grid->CellRect(2, 6);
    const TPoint press{r.Right - 3, (r.Top + r.Bottom) / 2};
    Sim.MouseDown(H(), press);
    EXPECT_EQ(ID(), 6);
    ASSERT_TRUE(editor->GetVisible());
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(editor->ClientToScreen(presses[0]), Grid->ClientToScreen(press));
    EXPECT_FALSE(MGrid->FTitleBtnTracking);
    Sim.MouseUp(H(), press);
    // A press in the cell but off the button opens no editor button.
    presses.clear();
    Sim.Click(H(), Centre(2, 8));
    EXPECT_TRUE(presses.empty());
}

// --- design time

TEST_F(Mouse, AtDesignTimeOnlyColumnsTheFormKeepsTakePressesAndSizingCursors) {
    Grid->SetDesigning(true);
    const TRect r = Grid->CellRect(1, 0);
    const TPoint border{r.Right, r.Top + 5};
    auto hit = [&] { return Grid->Perform(CM_DESIGNHITTEST, 0, PointToLParam(border)); };
    auto cursorOverBorder = [&] {
        Sim.MouseMove(H(), border);
        Grid->Perform(WM_SETCURSOR, WPARAM(std::uintptr_t(H())), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        return GetCursor();
    };
    // Default columns over default fields: the designer takes the press,
    // and the grid shows the arrow.
    EXPECT_EQ(hit(), 0);
    EXPECT_EQ(cursorOverBorder(), LoadCursor(nullptr, IDC_ARROW));
    // Columns of its own: the grid sizes them.
    AddColumn("ID");
    AddColumn("Name");
    Sim.ProcessMessages();
    EXPECT_EQ(hit(), 1);
    EXPECT_EQ(cursorOverBorder(), Screen->GetCursors(crHSplit));
    // Without a data source nothing reaches the grid.
    Grid->SetDataSource(nullptr);
    Sim.ProcessMessages();
    EXPECT_EQ(hit(), 0);
}

TEST_F(Mouse, CancelModeEndsTheTracking) {
    Sim.MouseDown(H(), Centre(1, 0));
    ASSERT_TRUE(MGrid->FTitleBtnDown);
    Grid->Perform(WM_CANCELMODE);
    EXPECT_FALSE(MGrid->FTitleBtnTracking);
    EXPECT_FALSE(MGrid->FTitleBtnDown);
    EXPECT_EQ(MGrid->FTitleBtnCol, -1);
    Sim.MouseUp(H(), Centre(1, 0));
    EXPECT_TRUE(std::none_of(Log.begin(), Log.end(), [](const std::string& e) { return e.rfind("button", 0) == 0; }));
}

}  // namespace
}  // namespace vx::testing_grid
