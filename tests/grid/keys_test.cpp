// The grid's keyboard: keys pressed through the simulator on a focused
// grid over memory datasets.

#include "tests/support/db_grid.h"

#include <algorithm>
#include <functional>
#include <tuple>

#include "platform/controls/dialogs.h"
#include "platform/controls/forms.h"
#include "platform/rtl/finally.h"
#include "platform/win/winapi.h"
#include "platform/graphics/imagelist.h"
#include "platform/win/keys.h"
#include "tests/support/temp_files.h"

namespace vx::testing_grid {
namespace {

// Base for the key tests: twenty records in a memory dataset, shown by a focused grid that
// receives key presses through Sim. Derived fixtures call this SetUp first and then add columns, a
// hook or another dataset. Messages are pumped at the end so that focus and layout settle before a
// test presses a key.
class Keys : public GridFixture {
protected:
    void SetUp() override {
        GridFixture::SetUp();
        AddRecords(20);
        Grid->SetDataSource(Source);
        Grid->SetFocus();
        Sim.ProcessMessages();
    }

    // The dataset the grid shows.
    TDataSet* DS() const { return Source->GetDataSet(); }
    // Reads through the data source, so it follows KeyTable when that swaps the memory dataset for
    // a SQLite table.
    int ID() const { return DS()->FieldByName("ID")->GetAsInteger(); }
    // ASSERT_TRUE returns only from this helper. For an ID that is not found, the failure is
    // recorded and the calling test goes on.
    void GoTo(int id) { ASSERT_TRUE(DS()->Locate("ID", id, {})); }
    void Press(int key, TShiftState shift = {}) { Sim.PressKey(key, shift); }
    void SetMulti() { Grid->SetOptions(Grid->GetOptions() + dgMultiSelect); }

    // The IDs of the selected records, in list order.
    std::vector<int> Selected() {
        std::vector<int> ids;
        // Walking the bookmarks moves the dataset, so the current record is saved here and
        // restored below. Checks made after this call still see the record the key left current.
        const TBookmark saved = DS()->GetBookmark();
        TBookmarkListVX* list = Grid->GetBookmarks();
        for (int i = 0; i < list->GetCount(); ++i) {
            DS()->GotoBookmark(list->GetItem(i));
            ids.push_back(ID());
        }
        DS()->GotoBookmark(saved);
        return ids;
    }
    // Leaves the dataset on the last ID given, so a test that needs another current record calls
    // GoTo afterwards.
    void Select(std::initializer_list<int> ids) {
        for (int id : ids) {
            GoTo(id);
            Grid->GetBookmarks()->SetCurrentRowSelected(true);
        }
    }
};

// Both ends are included: Range(7, 17) gives eleven IDs. The result is empty when from is greater
// than to.
std::vector<int> Range(int from, int to) {
    std::vector<int> ids;
    for (int i = from; i <= to; ++i) ids.push_back(i);
    return ids;
}

// --- the two key tables

struct KeyCase {
    const char* Name;
    int Key;
    TShiftState Shift;
    bool Multi;
    bool RowSelect;
    bool ClearSelection;        // dghClearSelection
    int StartID;
    // A raw column: 0 is the indicator, so the data columns of this table are 1 to 3.
    int StartCol;
    // Selected before the start record is made current, so these IDs need not include StartID.
    std::vector<int> Preselected;
    int WantID;
    int WantCol;
    // Compared in order with the bookmark list. Shift+Up from 7 wants {6, 7} although 7 is the
    // starting row, so the list must follow record order and not the order of selection.
    std::vector<int> WantSelected;
};

// The cases run over the memory dataset and over a SQLite table of the
// same records.
class KeyTable : public Keys, public testing::WithParamInterface<std::tuple<KeyCase, bool>> {
protected:
    // The bool parameter picks the dataset: false keeps the memory records of Keys::SetUp, true
    // puts a SQLite table in their place.
    void SetUp() override {
        Keys::SetUp();
        if (!std::get<1>(GetParam())) return;
        // The recursive query counts i from 1 to 20, so record 4 becomes ID 4, Name N4, Amount
        // 6.0.
        auto* table = OpenSQLiteTable(File.Path(),
                                      {"CREATE TABLE items (ID INTEGER PRIMARY KEY, Name TEXT, Amount REAL)",
                                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20) "
                                       "INSERT INTO items SELECT i, 'N' || i, i * 1.5 FROM n"},
                                      "items");
        // The grid stays attached to Source, and only the dataset behind it changes. The messages
        // are pumped again so that the grid has taken in the new records before the test starts.
        Source->SetDataSet(table);
        Sim.ProcessMessages();
    }
    test::TTempDatabaseFile File;
};

TEST_P(KeyTable, MovesRecordColumnAndSelection) {
    const KeyCase& c = std::get<0>(GetParam());
    TDBGridOptions options = Grid->GetOptions();
    // Multi and RowSelect only add options; false leaves the grid's setting as it was.
    if (c.Multi) options += dgMultiSelect;
    if (c.RowSelect) options += dgRowSelect;
    Grid->SetOptions(options);
    TDBGridVxOptions vx = Grid->GetOptionsVx();
    // Set or removed explicitly, so a case never depends on the grid's default for this option.
    if (c.ClearSelection) vx += dghClearSelection;
    else vx -= dghClearSelection;
    Grid->SetOptionsVx(vx);
    // Must run before the start record is set up, because each selection moves the dataset.
    for (int id : c.Preselected) {
        GoTo(id);
        Grid->GetBookmarks()->SetCurrentRowSelected(true);
    }
    // From the first record down: records 1 .. V fill the rows while the
    // start record is among them, else the start record is the bottom row.
    DS()->First();
    // The start row decides what the Ctrl+Page cases expect. Start 8 lies within rows 1 to 10, so
    // the top row is record 1. Start 13 scrolls the grid to records 4 to 13, so the top row is 13
    // - 10 + 1 = 4.
    DS()->MoveBy(c.StartID - 1);
    Grid->MoveColRow(c.StartCol, Grid->GetRow(), true, true);
    // Checks the starting point first, so a wrong setup is not reported as a wrong key result.
    ASSERT_EQ(ID(), c.StartID);
    ASSERT_EQ(Grid->GetCol(), c.StartCol);

    Press(c.Key, c.Shift);

    EXPECT_EQ(ID(), c.WantID);
    EXPECT_EQ(Grid->GetCol(), c.WantCol);
    EXPECT_EQ(Selected(), c.WantSelected);
    // Navigation and selection keys must not leave an edit or insert open, whatever the case did.
    EXPECT_EQ(DS()->GetState(), dsBrowse);
}

// The fixture's grid shows 10 data rows (VisibleDataRowCount).
constexpr int V = 10;
const TShiftState None{};
const TShiftState Shift{ssShift};
const TShiftState Ctrl{ssCtrl};
const TShiftState CtrlShift{ssCtrl, ssShift};

// Each case runs once per dataset through Combine. Without dghClearSelection, a shifted range
// takes the opposite of the start row's state as a whole, not row by row: Shift+PageDown from 7
// with {7, 9, 18} selected turns 7 to 17 off, since 7 was on, and leaves only 18. Row select
// changes what Home and End mean: they go to the first and last record instead of the first and
// last column.
INSTANTIATE_TEST_SUITE_P(Cases, KeyTable, testing::Combine(testing::Values(
    KeyCase{"Down", VK_DOWN, None, false, false, true, 7, 2, {}, 8, 2, {}},
    KeyCase{"Up", VK_UP, None, false, false, true, 7, 2, {}, 6, 2, {}},
    KeyCase{"UpAtTheFirstRecordStays", VK_UP, None, false, false, true, 1, 2, {}, 1, 2, {}},
    KeyCase{"ShiftDownWithoutMultiSelectOnlyMoves", VK_DOWN, Shift, false, false, true, 7, 2, {}, 8, 2, {}},
    KeyCase{"ShiftDownSelectsBothRows", VK_DOWN, Shift, true, false, true, 7, 2, {}, 8, 2, {7, 8}},
    KeyCase{"ShiftUpSelectsBothRows", VK_UP, Shift, true, false, true, 7, 2, {}, 6, 2, {6, 7}},
    KeyCase{"DownClearsTheSelection", VK_DOWN, None, true, false, true, 7, 2, {2, 3}, 8, 2, {}},
    KeyCase{"DownKeepsItWithoutClearSelection", VK_DOWN, None, true, false, false, 7, 2, {2, 3}, 8, 2, {2, 3}},
    KeyCase{"ShiftDownTogglesWithoutClearSelection", VK_DOWN, Shift, true, false, false, 7, 2, {7, 8}, 8, 2, {}},
    KeyCase{"CtrlShiftDownToggles", VK_DOWN, CtrlShift, true, false, true, 7, 2, {7}, 7, 2, {7}},
    KeyCase{"Left", VK_LEFT, None, false, false, true, 7, 2, {}, 7, 1, {}},
    KeyCase{"LeftOnTheFirstColumnStays", VK_LEFT, None, false, false, true, 7, 1, {}, 7, 1, {}},
    KeyCase{"Right", VK_RIGHT, None, false, false, true, 7, 2, {}, 7, 3, {}},
    KeyCase{"RightOnTheLastColumnStays", VK_RIGHT, None, false, false, true, 7, 3, {}, 7, 3, {}},
    KeyCase{"RightWithRowSelectKeepsTheColumn", VK_RIGHT, None, false, true, true, 7, 1, {}, 7, 1, {}},
    KeyCase{"HomeGoesToTheFirstColumn", VK_HOME, None, false, false, true, 7, 3, {}, 7, 1, {}},
    KeyCase{"EndGoesToTheLastColumn", VK_END, None, false, false, true, 7, 1, {}, 7, 3, {}},
    KeyCase{"HomeWithRowSelectGoesToTheFirstRecord", VK_HOME, None, false, true, true, 7, 1, {}, 1, 1, {}},
    KeyCase{"EndWithRowSelectGoesToTheLastRecord", VK_END, None, false, true, true, 7, 1, {}, 20, 1, {}},
    KeyCase{"ShiftEndWithRowSelectSelectsToTheEnd", VK_END, Shift, true, true, true, 17, 1, {}, 20, 1, {17, 18, 19, 20}},
    KeyCase{"ShiftHomeWithRowSelectSelectsToTheStart", VK_HOME, Shift, true, true, true, 3, 1, {}, 1, 1, {1, 2, 3}},
    KeyCase{"EndWithRowSelectClearsTheSelection", VK_END, None, true, true, true, 7, 1, {2}, 20, 1, {}},
    KeyCase{"PageDown", VK_NEXT, None, false, false, true, 7, 2, {}, 7 + V, 2, {}},
    KeyCase{"PageUp", VK_PRIOR, None, false, false, true, 13, 2, {}, 13 - V, 2, {}},
    KeyCase{"ShiftPageDownSelectsAPage", VK_NEXT, Shift, true, false, true, 7, 2, {}, 7 + V, 2, Range(7, 7 + V)},
    KeyCase{"ShiftPageUpSelectsAPage", VK_PRIOR, Shift, true, false, true, 13, 2, {}, 13 - V, 2, Range(13 - V, 13)},
    KeyCase{"ShiftPageDownTogglesWithoutClearSelection", VK_NEXT, Shift, true, false, false, 7, 2, {7, 9, 18},
            7 + V, 2, {18}},
    KeyCase{"CtrlHome", VK_HOME, Ctrl, false, false, true, 7, 2, {}, 1, 2, {}},
    KeyCase{"CtrlEnd", VK_END, Ctrl, false, false, true, 7, 2, {}, 20, 2, {}},
    KeyCase{"CtrlEndClearsTheSelection", VK_END, Ctrl, true, false, true, 7, 2, {3}, 20, 2, {}},
    KeyCase{"CtrlEndKeepsItWithoutClearSelection", VK_END, Ctrl, true, false, false, 7, 2, {3}, 20, 2, {3}},
    KeyCase{"CtrlShiftEndSelectsToTheLastRecord", VK_END, CtrlShift, true, false, true, 15, 2, {}, 20, 2, Range(15, 20)},
    KeyCase{"CtrlShiftHomeSelectsToTheFirstRecord", VK_HOME, CtrlShift, true, false, true, 4, 2, {}, 1, 2, Range(1, 4)},
    KeyCase{"CtrlPageUpGoesToTheTopRow", VK_PRIOR, Ctrl, false, false, true, 8, 2, {}, 1, 2, {}},
    KeyCase{"CtrlPageDownGoesToTheBottomRow", VK_NEXT, Ctrl, false, false, true, 3, 2, {}, V, 2, {}},
    KeyCase{"CtrlPageUpFromTheBottomRow", VK_PRIOR, Ctrl, false, false, true, 13, 2, {}, 13 - V + 1, 2, {}},
    KeyCase{"CtrlShiftPageUpSelectsToTheTopRow", VK_PRIOR, CtrlShift, true, false, true, 8, 2, {}, 1, 2, Range(1, 8)},
    KeyCase{"CtrlLeft", VK_LEFT, Ctrl, false, false, true, 7, 3, {}, 7, 1, {}},
    KeyCase{"CtrlRight", VK_RIGHT, Ctrl, false, false, true, 7, 1, {}, 7, 3, {}},
    KeyCase{"CtrlRightClearsTheSelection", VK_RIGHT, Ctrl, true, false, true, 7, 1, {3}, 7, 3, {}},
    KeyCase{"CtrlDownDoesNothing", VK_DOWN, Ctrl, false, false, true, 7, 2, {}, 7, 2, {}},
    KeyCase{"EscClearsTheSelection", VK_ESCAPE, None, true, false, true, 7, 2, {3, 4}, 7, 2, {}},
    KeyCase{"EscKeepsItWithoutClearSelection", VK_ESCAPE, None, true, false, false, 7, 2, {3, 4}, 7, 2, {3, 4}}),
    testing::Bool()),
    [](const testing::TestParamInfo<std::tuple<KeyCase, bool>>& info) {
        // Joins the case name and the dataset, as in Down_SQLite. Googletest requires unique names
        // here, and the suffix keeps the two runs of a case apart.
        return std::string(std::get<0>(info.param).Name) + (std::get<1>(info.param) ? "_SQLite" : "_Memory");
    });

// Ties V to the real grid. The page cases compute their targets from V, so a fixture grid of
// another height shows up here as the cause. The link must also buffer exactly one record per
// visible row.
TEST_F(Keys, TheFixtureShowsTenDataRows) {
    EXPECT_EQ(Grid->VisibleDataRowCount(), V);
    EXPECT_EQ(Grid->GetDataLink()->GetBufferCount(), V);
}

// With the dataset closed the key still reaches OnKeyDown, but Insert must neither reopen the
// dataset nor raise an error.
TEST_F(Keys, AnInactiveLinkOnlyRaisesOnKeyDown) {
    Data->Close();
    int seen = 0;
    Grid->OnKeyDown = [&](TObject*, int& key, TShiftState) { seen = key; };
    Press(VK_INSERT);
    EXPECT_EQ(seen, VK_INSERT);
    EXPECT_FALSE(Data->GetActive());
}

TEST_F(Keys, AKeyTakenByOnKeyDownDoesNothing) {
    GoTo(3);
    // The key is passed by reference; setting it to 0 marks it as handled, and the grid skips its
    // own move.
    Grid->OnKeyDown = [](TObject*, int& key, TShiftState) { key = 0; };
    Press(VK_DOWN);
    EXPECT_EQ(ID(), 3);
}

TEST_F(Keys, LeftAndRightWithRowSelectScrollTheColumns) {
    Grid->SetOptions(Grid->GetOptions() + dgRowSelect);
    // Widens the data columns so that they no longer fit side by side and there is something to
    // scroll. Raw column 0, the indicator, keeps its width.
    for (int raw = 1; raw < Grid->GetColCount(); ++raw) Grid->SetColWidths(raw, 300);
    ASSERT_EQ(Grid->GetLeftCol(), 1);
    const int col = Grid->GetCol();
    Press(VK_RIGHT);
    EXPECT_EQ(Grid->GetLeftCol(), 2);
    // Two more presses from left column 2 end at 3, so the last press has no further column to
    // scroll to. The three Left presses below test the other end in the same way and stop at 1.
    Press(VK_RIGHT);
    Press(VK_RIGHT);
    EXPECT_EQ(Grid->GetLeftCol(), 3);
    Press(VK_LEFT);
    Press(VK_LEFT);
    Press(VK_LEFT);
    EXPECT_EQ(Grid->GetLeftCol(), 1);
    EXPECT_EQ(Grid->GetCol(), col);
}

// A hidden column keeps its raw index: ID is 1, the hidden Name is 2 and Amount is 3. Moving right
// from 1 therefore lands on 3, and Tab skips the same column.
TEST_F(Keys, HiddenColumnsArePassedOver) {
    AddColumn("ID");
    AddColumn("Name")->SetVisible(false);
    AddColumn("Amount");
    Grid->MoveColRow(1, Grid->GetRow(), true, true);
    Press(VK_RIGHT);
    EXPECT_EQ(Grid->GetCol(), 3);
    Press(VK_LEFT);
    EXPECT_EQ(Grid->GetCol(), 1);
    Press(VK_TAB);
    EXPECT_EQ(Grid->GetCol(), 3);
}

// --- rows at the end

TEST_F(Keys, DownOnTheLastRecordAppendsThenStaysThenUpCancels) {
    GoTo(20);
    Press(VK_DOWN);
    EXPECT_EQ(Data->GetState(), dsInsert);
    EXPECT_TRUE(Data->GetEOF());
    // The appended record is untouched, so a second Down neither posts it nor opens another one.
    Press(VK_DOWN);
    EXPECT_EQ(Data->GetState(), dsInsert);
    EXPECT_EQ(Data->GetRecordCount(), 20);
    // Up drops the untouched append, and the grid returns to record 20 rather than moving on to
    // 19.
    Press(VK_UP);
    EXPECT_EQ(Data->GetState(), dsBrowse);
    EXPECT_EQ(ID(), 20);
    EXPECT_EQ(Data->GetRecordCount(), 20);
}

TEST_F(Keys, DownOnTheLastRecordAppendsNothingWhenTheGridMayNotEdit) {
    for (const char* name : {"read-only grid", "no dgEditing"}) {
        // Each pass has one obstacle only: the first is read-only with dgEditing on, the second is
        // writable with dgEditing off. Either one alone must block both Down and Insert.
        const bool readOnly = name[0] == 'r';
        Grid->SetReadOnly(readOnly);
        Grid->SetOptions(readOnly ? Grid->GetOptions() + dgEditing : Grid->GetOptions() - dgEditing);
        const char* c_name = name;
        GoTo(20);
        Press(VK_DOWN);
        EXPECT_EQ(Data->GetState(), dsBrowse) << c_name;
        EXPECT_EQ(ID(), 20) << c_name;
        Press(VK_INSERT);
        EXPECT_EQ(Data->GetState(), dsBrowse) << c_name;
    }
}

TEST_F(Keys, DownOnATypedAppendPostsItAndAppendsAnother) {
    GoTo(20);
    Press(VK_DOWN);
    // Setting a field makes the append worth keeping. The next Down posts it, which raises the
    // count to 21, and opens a fresh append. Escape then drops that one and lands on the posted
    // record 21.
    Data->FieldByName("ID")->SetAsInteger(21);
    Press(VK_DOWN);
    EXPECT_EQ(Data->GetRecordCount(), 21);
    EXPECT_EQ(Data->GetState(), dsInsert);
    Press(VK_ESCAPE);
    EXPECT_EQ(Data->GetState(), dsBrowse);
    EXPECT_EQ(ID(), 21);
}

// The insert opens in front of record 6. Dropping it must bring back 6 as the current record, not
// 7, and leave the count at 20.
TEST_F(Keys, InsertClearsTheSelectionAndInsertsBeforeTheCurrentRecord) {
    SetMulti();
    Select({2, 3});
    GoTo(6);
    Press(VK_INSERT);
    EXPECT_EQ(Data->GetState(), dsInsert);
    EXPECT_EQ(Grid->GetBookmarks()->GetCount(), 0);
    // An untouched insert in the middle is dropped by Down.
    Press(VK_DOWN);
    EXPECT_EQ(Data->GetState(), dsBrowse);
    EXPECT_EQ(ID(), 6);
    EXPECT_EQ(Data->GetRecordCount(), 20);
}

TEST_F(Keys, EscCancelsAnEditTheGridDidNotMake) {
    GoTo(4);
    Data->Edit();
    // The change goes straight to the field and the data link is not told, so its modified flag
    // stays clear. Escape then cancels the whole edit and the stored name returns.
    Data->FieldByName("Name")->SetAsString("changed");
    Press(VK_ESCAPE);
    EXPECT_EQ(Data->GetState(), dsBrowse);
    EXPECT_EQ(Data->FieldByName("Name")->GetAsString(), "N4");
}

TEST_F(Keys, EscKeepsAnEditTheGridMadeAndRepaintsIt) {
    GoTo(4);
    Data->Edit();
    Data->FieldByName("Name")->SetAsString("changed");
    // Marks the link as modified, as if the text came from the grid itself. This is the one
    // difference from the test above: Escape now only clears the flag, and the dataset keeps its
    // edit and the changed value.
    Grid->GetDataLink()->Modified();
    Press(VK_ESCAPE);
    EXPECT_EQ(Data->GetState(), dsEdit);
    EXPECT_EQ(Data->FieldByName("Name")->GetAsString(), "changed");
    EXPECT_FALSE(Grid->GetDataLink()->GetModifiedFlag());
}

// --- Tab

class Tabs : public Keys {
protected:
    void SetUp() override {
        Keys::SetUp();
        // ID is added twice, which gives four columns over three fields. Tests tell the two ID
        // columns apart by raw index, not by field.
        for (const char* name : {"ID", "Name", "Amount", "ID"}) AddColumn(name);
        // Raw columns: 0 indicator, 1 ID, 2 Name, 3 Amount, 4 ID.
    }
};

// Tab on the last column goes on to the first column of the next record, and Shift+Tab reverses
// exactly that step. A further Shift+Tab inside the row moves one column and keeps the record.
TEST_F(Tabs, WrapsToTheNextAndPriorRecord) {
    GoTo(4);
    Grid->MoveColRow(4, Grid->GetRow(), true, true);
    Press(VK_TAB);
    EXPECT_EQ(ID(), 5);
    EXPECT_EQ(Grid->GetCol(), 1);
    Press(VK_TAB, Shift);
    EXPECT_EQ(ID(), 4);
    EXPECT_EQ(Grid->GetCol(), 4);
    Press(VK_TAB, Shift);
    EXPECT_EQ(Grid->GetCol(), 3);
}

TEST_F(Tabs, NeverLandsOnFrozenColumnsAndAppendsAfterTheLastRecord) {
    Grid->SetFrozenCols(1);
    // The indicator and the one frozen column make two fixed columns, so raw column 2 is the first
    // one Tab may land on. That is where the wrap after record 20 ends.
    ASSERT_EQ(Grid->GetFixedCols(), 2);
    GoTo(20);
    Grid->MoveColRow(4, Grid->GetRow(), true, true);
    Press(VK_TAB);
    EXPECT_EQ(Data->GetState(), dsInsert);
    EXPECT_EQ(Grid->GetCol(), 2);
    // The append is untouched, so going back drops it and returns to the last column of record 20.
    Press(VK_TAB, Shift);
    EXPECT_EQ(Data->GetState(), dsBrowse);
    EXPECT_EQ(ID(), 20);
    EXPECT_EQ(Grid->GetCol(), 4);
}

TEST_F(Tabs, PassesOverZeroWidthAndNonTabStopColumns) {
    // A width of 0 takes Name out of the tab order in both directions: 1 to 3 and back to 1.
    Grid->SetColWidths(2, 0);
    GoTo(4);
    Grid->MoveColRow(1, Grid->GetRow(), true, true);
    Press(VK_TAB);
    EXPECT_EQ(Grid->GetCol(), 3);
    Press(VK_TAB, Shift);
    EXPECT_EQ(Grid->GetCol(), 1);
    // Leaves raw column 4 as the only tab stop among 2 to 4. Tab from 1 must reach it within the
    // same row, so the record stays 4.
    for (int raw = 2; raw <= 4; ++raw) Grid->SetTabStops(raw, raw == 4);
    Press(VK_TAB);
    EXPECT_EQ(Grid->GetCol(), 4);
    EXPECT_EQ(ID(), 4);
}

// The search for the next stop comes round to the column it started from. It must end there and
// still count as a wrap, so that the record changes while the column stays 2.
TEST_F(Tabs, ASingleTabStopStillMovesTheRecord) {
    for (int raw = 1; raw <= 4; ++raw) Grid->SetTabStops(raw, raw == 2);
    GoTo(4);
    Grid->MoveColRow(2, Grid->GetRow(), true, true);
    Press(VK_TAB);
    EXPECT_EQ(ID(), 5);
    EXPECT_EQ(Grid->GetCol(), 2);
    Press(VK_TAB, Shift);
    EXPECT_EQ(ID(), 4);
    EXPECT_EQ(Grid->GetCol(), 2);
}

// Alt+Tab is the system's window switch, so the grid must not treat it as a plain Tab.
TEST_F(Tabs, AltTabDoesNothing) {
    GoTo(4);
    Grid->MoveColRow(2, Grid->GetRow(), true, true);
    Press(VK_TAB, TShiftState{ssAlt});
    EXPECT_EQ(Grid->GetCol(), 2);
    EXPECT_EQ(ID(), 4);
}

// --- the column change

TEST_F(Tabs, ColumnChangesRaiseExitThenEnterAndAHandlerMayRedirect) {
    std::vector<std::string> log;
    // Both handlers log the current column, which shows the order of events: on exit the grid
    // still reports the old column, on enter the new one.
    Grid->OnColExit = [&](TObject*) { log.push_back("exit " + std::to_string(Grid->GetCol())); };
    Grid->OnColEnter = [&](TObject*) { log.push_back("enter " + std::to_string(Grid->GetCol())); };
    // The handlers are already attached here, and the first expected log holds only the key's two
    // entries. Placing the grid on column 1 must therefore add none.
    Grid->MoveColRow(1, Grid->GetRow(), true, true);
    Press(VK_RIGHT);
    EXPECT_EQ(log, (std::vector<std::string>{"exit 1", "enter 2"}));
    log.clear();
    Press(VK_RIGHT, Ctrl);
    EXPECT_EQ(log, (std::vector<std::string>{"exit 2", "enter 4"}));

    // A handler that moves the current column itself wins; its own move
    // raises no second exit.
    log.clear();
    Grid->OnColExit = [&](TObject*) {
        log.push_back("exit " + std::to_string(Grid->GetCol()));
        // SelectedIndex counts data columns from 0, so index 1 is raw column 2. Ctrl+Left from 4
        // would go to 1; ending on 2 shows that the handler's choice replaced the key's target.
        Grid->SetSelectedIndex(1);
    };
    Press(VK_LEFT, Ctrl);
    EXPECT_EQ(Grid->GetCol(), 2);
    EXPECT_EQ(log, (std::vector<std::string>{"exit 4", "enter 2"}));
}

// The error reaches the caller of Press and the column stays 1. The second press must call the
// exit handler again: if the grid still believed it was inside the failed exit, exits would remain
// 1.
TEST_F(Tabs, AFailingExitHandlerLeavesTheColumnAndCanRunAgain) {
    Grid->MoveColRow(1, Grid->GetRow(), true, true);
    int exits = 0;
    Grid->OnColExit = [&](TObject*) {
        ++exits;
        throw EDatabaseError("The value is not valid");
    };
    EXPECT_THROW(Press(VK_RIGHT), EDatabaseError);
    EXPECT_EQ(Grid->GetCol(), 1);
    Grid->OnColExit = [&](TObject*) { ++exits; };
    Press(VK_RIGHT);
    EXPECT_EQ(Grid->GetCol(), 2);
    EXPECT_EQ(exits, 2);
}

// --- Ctrl+Delete

class Deleting : public Keys {
protected:
    void SetUp() override {
        Keys::SetUp();
        SetMulti();
        // Stands in for the user at the confirmation dialog and records each question. It either
        // returns Answer directly, or clicks the real button and returns mrNone, so that the click
        // decides the result.
        SetMessageDlgHook([this](TMessageForm& dialog) -> TModalResult {
            Asked.push_back(dialog.GetMessage());
            if (ClickButton) {
                // Any Answer other than mrOk clicks Cancel.
                TDialogButton* button = dialog.FindButton(Answer == mrOk ? mbOK : mbCancel);
                Sim.Click(button->GetHandle(), {5, 5});
                return mrNone;
            }
            return Answer;
        });
    }
    void TearDown() override {
        // The hook captures this fixture, so it must be removed before the fixture is destroyed.
        SetMessageDlgHook(nullptr);
        Keys::TearDown();
    }
    // Leaves the dataset at its end, so checks on the current record have to come before this
    // call.
    std::vector<int> AllIDs() {
        std::vector<int> ids;
        Data->First();
        while (!Data->GetEOF()) {
            ids.push_back(ID());
            Data->Next();
        }
        return ids;
    }
    // Counts on the twenty records of Keys::SetUp; an empty list gives all of them.
    static std::vector<int> Without(std::initializer_list<int> gone) {
        std::vector<int> ids;
        for (int i = 1; i <= 20; ++i)
            if (std::find(gone.begin(), gone.end(), i) == gone.end()) ids.push_back(i);
        return ids;
    }

    std::vector<std::string> Asked;
    TModalResult Answer = mrOk;
    bool ClickButton = false;
};

struct DeleteCase {
    const char* Name;
    bool Click;
    TModalResult Answer;
    std::vector<int> SelectedIDs;
    const char* Question;
    // Empty for the declined cases. The test also reads that as the sign that the selection must
    // survive.
    std::vector<int> Gone;
};

class DeleteTable : public Deleting, public testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteTable, AsksThenDeletesWhatTheUserConfirmed) {
    const DeleteCase& c = GetParam();
    ClickButton = c.Click;
    Answer = c.Answer;
    for (int id : c.SelectedIDs) {
        GoTo(id);
        Grid->GetBookmarks()->SetCurrentRowSelected(true);
    }
    // Record 10 is in none of the selections. The cases can thus tell deleting the selected
    // records from deleting the current one: with {4} selected, 4 goes and 10 stays.
    GoTo(10);
    Press(VK_DELETE, Ctrl);
    // Compares the whole list, so a second question for the same key press would fail too.
    EXPECT_EQ(Asked, std::vector<std::string>{c.Question});
    std::vector<int> want;
    for (int i = 1; i <= 20; ++i)
        if (std::find(c.Gone.begin(), c.Gone.end(), i) == c.Gone.end()) want.push_back(i);
    EXPECT_EQ(AllIDs(), want);
    // A confirmed delete empties the bookmark list, so no bookmark is left for a record that is
    // gone. A declined one keeps every selected record.
    EXPECT_EQ(Grid->GetBookmarks()->GetCount(), c.Gone.empty() ? int(c.SelectedIDs.size()) : 0);
}

// The question depends on the number of selected records: three ask about all selected records,
// while one or none asks about a single record.
INSTANTIATE_TEST_SUITE_P(Cases, DeleteTable, testing::Values(
    DeleteCase{"ThreeSelectedConfirmed", false, mrOk, {3, 7, 15}, "Delete all selected records?", {3, 7, 15}},
    DeleteCase{"ThreeSelectedDeclined", false, mrCancel, {3, 7, 15}, "Delete all selected records?", {}},
    DeleteCase{"ThreeSelectedClickedOK", true, mrOk, {3, 7, 15}, "Delete all selected records?", {3, 7, 15}},
    DeleteCase{"ThreeSelectedClickedCancel", true, mrCancel, {3, 7, 15}, "Delete all selected records?", {}},
    DeleteCase{"NoneSelectedConfirmed", false, mrOk, {}, "Delete record?", {10}},
    DeleteCase{"NoneSelectedDeclined", false, mrCancel, {}, "Delete record?", {}},
    DeleteCase{"NoneSelectedClickedOK", true, mrOk, {}, "Delete record?", {10}},
    DeleteCase{"OneSelectedAsksForOneRecord", false, mrOk, {4}, "Delete record?", {4}}),
    [](const testing::TestParamInfo<DeleteCase>& info) { return std::string(info.param.Name); });

// Nothing is selected, so the delete falls on the current record 2, this time without a question.
TEST_F(Deleting, WithoutConfirmDeleteNothingIsAsked) {
    Grid->SetOptions(Grid->GetOptions() - dgConfirmDelete);
    GoTo(2);
    Press(VK_DELETE, Ctrl);
    EXPECT_TRUE(Asked.empty());
    EXPECT_EQ(AllIDs(), Without({2}));
}

// The read-only check has to come before the dialog; the user is not asked about a delete that
// cannot happen.
TEST_F(Deleting, NothingIsAskedOrDeletedWhenTheGridIsReadOnly) {
    Grid->SetReadOnly(true);
    GoTo(2);
    Press(VK_DELETE, Ctrl);
    EXPECT_TRUE(Asked.empty());
    EXPECT_EQ(AllIDs(), Without({}));
}

// --- key image columns

class KeyImages : public Keys {
protected:
    void SetUp() override {
        Keys::SetUp();
        Status = AddKeyImageColumns(&Images);
        ASSERT_EQ(Status->GetColumnType(), ctKeyImageList);
        GoTo(2);
        // Index 1 is the key image column over the ID field; index 0 shows Name. The tests start
        // on record 2 so that steps in both directions have a value to go to.
        Grid->SetSelectedIndex(1);
    }
    void TearDown() override {
        // Images belongs to this class and is destroyed before the members of the base fixture, so
        // the column lets go of it first.
        Status->SetImageList(nullptr);
        Keys::TearDown();
    }
    TImageList Images{16, 16};
    TColumnVX* Status = nullptr;
};

// The keys form a ring: from 2 Space goes to 3 and then wraps to 1, and Shift+Space wraps back
// from 1 to 3. The cell changes in place without opening the editor.
TEST_F(KeyImages, SpaceStepsTheKeyAndShiftSpaceStepsBack) {
    Press(VK_SPACE);
    EXPECT_EQ(Data->FieldByName("ID")->GetAsString(), "3");
    Press(VK_SPACE);
    EXPECT_EQ(Data->FieldByName("ID")->GetAsString(), "1");
    Press(VK_SPACE, Shift);
    EXPECT_EQ(Data->FieldByName("ID")->GetAsString(), "3");
    EXPECT_FALSE(Grid->GetEditorMode());
}

TEST_F(KeyImages, ASpaceTakenByOnKeyPressStepsNothing) {
    // The step happens after OnKeyPress, so a handler that zeroes the character prevents it.
    Grid->OnKeyPress = [](TObject*, char32_t& key) { key = 0; };
    Press(VK_SPACE);
    EXPECT_EQ(Data->FieldByName("ID")->GetAsString(), "2");
}

TEST_F(KeyImages, SpaceWithRowSelectStepsNothing) {
    Grid->SetOptions(Grid->GetOptions() + dgRowSelect);
    Press(VK_SPACE);
    EXPECT_EQ(Data->FieldByName("ID")->GetAsString(), "2");
}

// The cell becomes null in an open edit; Delete does not post the record.
TEST_F(KeyImages, DeleteClearsTheCell) {
    Press(VK_DELETE);
    EXPECT_TRUE(Data->FieldByName("ID")->IsNull());
    EXPECT_EQ(Data->GetState(), dsEdit);
}

// Tries two separate reasons to refuse: a read-only field under the key image column, then a
// column that is no key image column. The browse state at the end shows that neither press left an
// edit open.
TEST_F(KeyImages, DeleteLeavesReadOnlyFieldsAndOtherColumns) {
    Data->FieldByName("ID")->SetReadOnly(true);
    Press(VK_DELETE);
    EXPECT_EQ(Data->FieldByName("ID")->GetAsString(), "2");
    Data->FieldByName("ID")->SetReadOnly(false);
    Grid->SetSelectedIndex(0);
    Press(VK_DELETE);
    EXPECT_EQ(Data->FieldByName("Name")->GetAsString(), "N2");
    EXPECT_EQ(Data->GetState(), dsBrowse);
}

TEST_F(KeyImages, CtrlDeleteNeverClearsTheCell) {
    SetMessageDlgHook([](TMessageForm&) -> TModalResult { return mrCancel; });
    // Declined: the record stays whole.
    Press(VK_DELETE, Ctrl);
    EXPECT_EQ(ID(), 2);
    EXPECT_EQ(Data->GetState(), dsBrowse);
    // Confirmed: the record that becomes current keeps its value.
    SetMessageDlgHook([](TMessageForm&) -> TModalResult { return mrOk; });
    // Record 2 is deleted and 3 becomes current in the same cell. The key press must stop there:
    // if it also ran the plain Delete action, the ID of record 3 would be cleared.
    Press(VK_DELETE, Ctrl);
    EXPECT_EQ(ID(), 3);
    EXPECT_EQ(Data->FieldByName("ID")->GetAsString(), "3");
    EXPECT_EQ(Data->GetState(), dsBrowse);
    // The KeyImages fixture does not remove message hooks, so the test does it itself to keep the
    // answer out of later tests.
    SetMessageDlgHook(nullptr);
}

// --- Enter, F2 and the focus

class CommittingGrid : public TTestGrid {
public:
    using TTestGrid::TTestGrid;
    int Commits = 0;
    bool Refuse = false;

protected:
    void UpdateData() override {
        // Counted before the refusal, so a failed commit counts as an attempt as well.
        ++Commits;
        if (Refuse) DatabaseError("Amount must be positive");
    }
};

class Focus : public GridFixture {
protected:
    void SetUp() override {
        GridFixture::SetUp();
        // Comes before the data source and focus are set, because Grid must already be the
        // replacement when they are applied. Committing refers to the same grid by its own type,
        // which gives the tests Commits and Refuse.
        Committing = ReplaceGrid<CommittingGrid>();
        // A second grid on the same form, there only to take the focus away from the first.
        Other = new TDBGridVX(Form);
        Other->SetParent(Form);
        Other->SetBounds(0, 220, 200, 100);
        AddRecords(5);
        Grid->SetDataSource(Source);
        Grid->SetFocus();
        Sim.ProcessMessages();
        ASSERT_TRUE(Grid->Focused());
    }
    CommittingGrid* Committing = nullptr;
    TDBGridVX* Other = nullptr;
};

TEST_F(Focus, EnterCommitsTheEditorsText) {
    // Marks text as pending without typing it. Enter must then run UpdateData exactly once and
    // clear the flag.
    Grid->GetDataLink()->Modified();
    Sim.PressKey(VK_RETURN);
    EXPECT_EQ(Committing->Commits, 1);
    EXPECT_FALSE(Grid->GetDataLink()->GetModifiedFlag());
}

TEST_F(Focus, LeavingDropsAnUntouchedInsertUnderCancelOnExit) {
    Grid->SetOptions(Grid->GetOptions() + dgCancelOnExit);
    // Nothing is entered in the new record, so leaving the grid cancels it and the count stays 5.
    Data->Insert();
    Other->SetFocus();
    EXPECT_EQ(Data->GetState(), dsBrowse);
    EXPECT_EQ(Data->GetRecordCount(), 5);
}

TEST_F(Focus, LeavingKeepsAnInsertWithTypedText) {
    Grid->SetOptions(Grid->GetOptions() + dgCancelOnExit);
    int exits = 0;
    Grid->OnExit = [&](TObject*) { ++exits; };
    Data->Insert();
    Data->FieldByName("Name")->SetAsString("typed");
    // The modified flag is what separates this from the untouched insert. Leaving commits the text
    // once and raises OnExit once, but the record stays in insert state and is not posted.
    Grid->GetDataLink()->Modified();
    Other->SetFocus();
    EXPECT_EQ(Data->GetState(), dsInsert);
    EXPECT_EQ(Data->FieldByName("Name")->GetAsString(), "typed");
    EXPECT_EQ(Committing->Commits, 1);
    EXPECT_EQ(exits, 1);
}

TEST_F(Focus, LeavingWithoutCancelOnExitKeepsAnUntouchedInsert) {
    Grid->SetOptions(Grid->GetOptions() - dgCancelOnExit);
    Data->Insert();
    Other->SetFocus();
    EXPECT_EQ(Data->GetState(), dsInsert);
}

TEST_F(Focus, AFailedCommitGivesTheFocusBackAndPassesTheError) {
    int exits = 0;
    Grid->OnExit = [&](TObject*) { ++exits; };
    Data->Edit();
    Grid->GetDataLink()->Modified();
    Committing->Refuse = true;
    // The refused commit throws out of the other grid's SetFocus. Focus has to be back on the
    // first grid once the messages are handled, OnExit must not have run, and the edit stays open
    // for correction.
    EXPECT_THROW(Other->SetFocus(), EDatabaseError);
    Sim.ProcessMessages();
    EXPECT_TRUE(Grid->Focused());
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(Data->GetState(), dsEdit);
}

TEST_F(Focus, FarEastSystemsTakeTheColumnsInputMethodAndGiveBackTheDefault) {
    const TSysLocale saved = SysLocale;
    SysLocale.FarEast = true;
    // SysLocale is shared by the whole process, so it is restored even when the test ends early
    // through a failed check or an exception.
    TFinally restore([&] { SysLocale = saved; });
    AddColumn("ID");
    TColumnVX* name = AddColumn("Name");
    name->SetImeName("Kana input");
    name->SetImeMode(imHira);
    // Goes to the other column first, so that selecting index 1 is a real column change, which
    // applies the column's input method.
    Grid->SetSelectedIndex(0);
    Grid->SetSelectedIndex(1);
    EXPECT_EQ(Grid->GetImeName(), "Kana input");
    EXPECT_EQ(Grid->GetImeMode(), imHira);
    // Changes the keyboard layout so that the check after the focus change can show the grid
    // putting the default layout back.
    ActivateKeyboardLayout(42, KLF_ACTIVATE);
    Other->SetFocus();
    EXPECT_EQ(Grid->GetImeName(), Screen->GetDefaultIme());
    EXPECT_EQ(Grid->GetImeMode(), imDontCare);
    EXPECT_EQ(GetKeyboardLayout(), Screen->GetDefaultKbLayout());
    // Regaining the focus applies the current column's input method again, without a column
    // change.
    Grid->SetFocus();
    EXPECT_EQ(Grid->GetImeName(), "Kana input");
    Grid->SetSelectedIndex(0);
    EXPECT_EQ(Grid->GetImeMode(), imDontCare);
}

TEST_F(Focus, OtherSystemsLeaveTheInputMethodAlone) {
    // The whole test depends on this: outside Far East systems neither entering the column nor
    // leaving the grid may touch the input method, even though the column names one.
    ASSERT_FALSE(SysLocale.FarEast);
    AddColumn("ID");
    AddColumn("Name")->SetImeName("Kana input");
    Grid->SetSelectedIndex(1);
    EXPECT_EQ(Grid->GetImeName(), "");
    Other->SetFocus();
    EXPECT_EQ(Grid->GetImeName(), "");
}

}  // namespace
}  // namespace vx::testing_grid
