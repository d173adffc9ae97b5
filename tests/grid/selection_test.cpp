// The grid's selected rows: the bookmark list, the selection steps of the
// keys, deleting and refreshing the selection, over memory datasets and
// SQLite tables.

#include "tests/support/db_grid.h"

#include <algorithm>

#include "platform/graphics/bitmap.h"
#include "platform/win/keys.h"
#include "tests/support/datasets.h"
#include "tests/support/temp_files.h"

namespace vx::testing_grid {
namespace {

// A memory dataset that counts the bookmark comparisons asked of it.
class TCountingDataSet : public TMemDataSet {
public:
    using TMemDataSet::TMemDataSet;
    // Mutable because the comparison that raises it is a const method. A test sets it back to zero
    // before the call it wants to measure.
    mutable int Comparisons = 0;

protected:
    // Counts the call and leaves the answer to the base class, so the order of bookmarks is the
    // same as in a plain memory dataset.
    int InternalCompareBookmarks(const TBookmark& a, const TBookmark& b) const override {
        ++Comparisons;
        return TMemDataSet::InternalCompareBookmarks(a, b);
    }
};

// Puts a multi-select grid over twenty records whose ID equals their position, 1 to 20. Expected
// lists of IDs therefore also state the dataset's order. The helpers move the dataset's cursor:
// BookmarkOf and Selected put it back, while GoTo and Select leave it where they ended.
class Selection : public GridFixture {
protected:
    void SetUp() override {
        GridFixture::SetUp();
        // Counting and Data point to the same dataset; the typed pointer is kept to reach the
        // comparison counter.
        Counting = new TCountingDataSet(Form);
        Counting->GetFieldDefs().Add("ID", ftInteger);
        Counting->CreateDataSet();
        Data = Counting;
        for (int i = 1; i <= 20; ++i) {
            Data->Append();
            Data->FieldByName("ID")->SetAsInteger(i);
            Data->Post();
        }
        // Appending leaves the cursor on record 20, so the tests would otherwise start at the end.
        Data->First();
        Source->SetDataSet(Data);
        Grid->SetDataSource(Source);
        Grid->SetOptions(Grid->GetOptions() + dgMultiSelect);
        // The simulated keys go to the focused control, so the range tests depend on this.
        Grid->SetFocus();
        Sim.ProcessMessages();
        List = Grid->GetBookmarks();
    }

    int ID() const { return Data->FieldByName("ID")->GetAsInteger(); }
    void GoTo(int id) { ASSERT_TRUE(Data->Locate("ID", id, {})); }
    // Visits the record to take its bookmark and then returns, so a test can ask for a bookmark
    // without disturbing the current row it has set up.
    TBookmark BookmarkOf(int id) {
        const TBookmark saved = Data->GetBookmark();
        GoTo(id);
        const TBookmark result = Data->GetBookmark();
        Data->GotoBookmark(saved);
        return result;
    }
    // Selects through the current row, so the cursor ends on the last id given: after {12, 4, 8}
    // it stands on 8.
    void Select(std::initializer_list<int> ids) {
        for (int id : ids) {
            GoTo(id);
            List->SetCurrentRowSelected(true);
        }
    }
    // Reads the IDs in the list's own order without sorting them, so comparing the result with a
    // vector checks the order of the entries as well as their presence. The dataset must be open.
    std::vector<int> Selected() {
        std::vector<int> ids;
        const TBookmark saved = Data->GetBookmark();
        for (int i = 0; i < List->GetCount(); ++i) {
            Data->GotoBookmark(List->GetItem(i));
            ids.push_back(ID());
        }
        Data->GotoBookmark(saved);
        return ids;
    }
    void SetClearSelection(bool value) {
        TDBGridVxOptions vx = Grid->GetOptionsVx();
        Grid->SetOptionsVx(value ? vx + dghClearSelection : vx - dghClearSelection);
    }
    // Paints what is pending and tells whether any cell of row was drawn.
    bool RepaintsRow(int row) {
        // Forgets earlier paints but not pending ones. A test has to process messages before the
        // step it examines, or a repaint left over from moving the cursor would be counted too.
        Grid->PaintedRows.clear();
        Sim.ProcessMessages();
        return Grid->PaintedRow(row);
    }

    TCountingDataSet* Counting = nullptr;
    TBookmarkListVX* List = nullptr;
};

// --- the list

TEST_F(Selection, FindGivesThePositionOrWhereItWouldGo) {
    // Starts at -1 to show that Find sets the index even when the list is empty and nothing is
    // found.
    int index = -1;
    EXPECT_FALSE(List->Find(BookmarkOf(7), index));
    EXPECT_EQ(index, 0);
    // Selected out of order on purpose: the list comes back sorted by dataset position, which the
    // positions below rely on.
    Select({12, 4, 8});
    EXPECT_EQ(Selected(), (std::vector<int>{4, 8, 12}));
    struct Case {
        int id;
        bool found;
        // For a missing bookmark this is the place where it would be inserted: 6 falls between 4
        // and 8 and gives 1, and 20 lies past the last entry and gives 3, the count.
        int index;
    } cases[] = {{1, false, 0}, {4, true, 0}, {6, false, 1}, {8, true, 1}, {12, true, 2}, {20, false, 3}};
    for (const Case& c : cases) {
        EXPECT_EQ(List->Find(BookmarkOf(c.id), index), c.found) << c.id;
        EXPECT_EQ(index, c.index) << c.id;
        EXPECT_EQ(List->IndexOf(BookmarkOf(c.id)), c.found ? c.index : -1) << c.id;
    }
}

TEST_F(Selection, TheLastAnswerIsKeptUntilTheListChanges) {
    Select({3, 9, 15, 17});
    const TBookmark b = BookmarkOf(10);
    int index;
    EXPECT_FALSE(List->Find(b, index));
    // The first Find has done its comparisons by now, so whatever is counted from here belongs to
    // the repeated call.
    Counting->Comparisons = 0;
    EXPECT_FALSE(List->Find(b, index));
    // 3 and 9 come before record 10, so it would go in at position 2.
    EXPECT_EQ(index, 2);
    EXPECT_EQ(Counting->Comparisons, 0);
    // Selecting that very record makes the kept answer wrong: it goes.
    GoTo(10);
    List->SetCurrentRowSelected(true);
    EXPECT_TRUE(List->Find(b, index));
    EXPECT_EQ(index, 2);
    List->Clear();
    EXPECT_FALSE(List->Find(b, index));
    EXPECT_EQ(index, 0);
}

TEST_F(Selection, SelectingTwiceKeepsOneEntryAndUnselectingAnUnselectedRowRepaintsNothing) {
    GoTo(5);
    List->SetCurrentRowSelected(true);
    List->SetCurrentRowSelected(true);
    EXPECT_EQ(List->GetCount(), 1);
    EXPECT_TRUE(List->GetCurrentRowSelected());
    Sim.ProcessMessages();
    // Moving the current row repaints by itself. That paint is flushed before the unselect, so
    // that a repaint seen afterwards can come only from the unselect.
    GoTo(6);
    Sim.ProcessMessages();
    List->SetCurrentRowSelected(false);
    EXPECT_FALSE(RepaintsRow(Grid->GetRow()));
    EXPECT_EQ(List->GetCount(), 1);
    GoTo(5);
    Sim.ProcessMessages();
    List->SetCurrentRowSelected(false);
    EXPECT_TRUE(RepaintsRow(Grid->GetRow()));
    EXPECT_EQ(List->GetCount(), 0);
}

TEST_F(Selection, ARecordWithoutABookmarkCannotBeSelected) {
    // The new record has not been posted and has no bookmark yet, so the request to select it is
    // ignored without an error.
    Data->Insert();
    List->SetCurrentRowSelected(true);
    EXPECT_EQ(List->GetCount(), 0);
    EXPECT_FALSE(List->GetCurrentRowSelected());
}

TEST_F(Selection, TheCurrentRowOfAClosedDatasetIsAnError) {
    Select({2});
    Data->Close();
    EXPECT_EQ(List->GetCount(), 0);
    // Caught by hand rather than with EXPECT_THROW because the message text is checked too;
    // ADD_FAILURE is reached only if nothing was thrown.
    try {
        List->CurrentRow();
        ADD_FAILURE() << "no error";
    } catch (const EInvalidGridOperation& e) {
        EXPECT_EQ(e.Message(), "Cannot perform this operation on a closed dataset");
    }
    EXPECT_THROW(List->SetCurrentRowSelected(true), EInvalidGridOperation);
    EXPECT_THROW(List->SelectAll(), EInvalidGridOperation);
}

TEST_F(Selection, SelectAllKeepsTheCurrentRecordAndTheRowsAlreadySelected) {
    Select({4, 11});
    GoTo(7);
    List->SelectAll();
    EXPECT_EQ(ID(), 7);
    // Rows 4 and 11 were selected before and are not entered a second time, so the count is 20 and
    // not 22.
    EXPECT_EQ(List->GetCount(), 20);
    std::vector<int> all;
    for (int i = 1; i <= 20; ++i) all.push_back(i);
    EXPECT_EQ(Selected(), all);
}

TEST_F(Selection, SelectedRowsArePaintedHighlighted) {
    Grid->SetOptions(Grid->GetOptions() + dgAlwaysShowSelection);
    Select({2});
    // Moves the current row to record 1, so the highlight found on row 2 comes from the selection
    // and not from the cursor.
    Data->First();
    Grid->Invalidate();
    Sim.ProcessMessages();
    auto shot = Sim.Screenshot(Grid->GetHandle());
    auto at = [&](int row) {
        const TRect r = Grid->CellRect(1, row);
        // Samples one pixel near the cell's top right corner as its background. ColorToRGB turns
        // system colours such as clHighlight into real ones, so that both sides can be compared.
        return ColorToRGB(shot->PixelColor(r.Right - 2, r.Top + 1));
    };
    EXPECT_EQ(at(2), ColorToRGB(clHighlight));
    EXPECT_EQ(at(3), ColorToRGB(clWindow));
}

TEST_F(Selection, LeavingMultiSelectOrTheDataSourceEmptiesTheList) {
    Select({2, 3});
    Grid->SetOptions(Grid->GetOptions() - dgMultiSelect);
    EXPECT_EQ(List->GetCount(), 0);
    // Rows can be selected again only with multi-select back on, which the second half needs
    // before it takes the data source away.
    Grid->SetOptions(Grid->GetOptions() + dgMultiSelect);
    Select({2, 3});
    Grid->SetDataSource(nullptr);
    EXPECT_EQ(List->GetCount(), 0);
}

// --- ranges through the keys

TEST_F(Selection, AShrinkingRangeUnselectsTheRowItLeaves) {
    GoTo(5);
    for (int i = 0; i < 3; ++i) Sim.PressKey(VK_DOWN, {ssShift});
    EXPECT_EQ(Selected(), (std::vector<int>{5, 6, 7, 8}));
    Sim.PressKey(VK_UP, {ssShift});
    EXPECT_EQ(ID(), 7);
    EXPECT_EQ(Selected(), (std::vector<int>{5, 6, 7}));
    // Past the anchor the range grows the other way.
    for (int i = 0; i < 4; ++i) Sim.PressKey(VK_UP, {ssShift});
    // From 7 four steps up pass 6, 5, 4 and 3. Rows 7 and 6 drop out on the way to the anchor at
    // 5, then 4 and 3 join.
    EXPECT_EQ(Selected(), (std::vector<int>{3, 4, 5}));
}

TEST_F(Selection, InToggleModeAShrinkingRangeGivesTheRowTheAnchorsOldState) {
    SetClearSelection(false);
    Select({5, 6, 12});
    GoTo(5);
    // The anchor was selected: the range unselects the rows it passes.
    for (int i = 0; i < 3; ++i) Sim.PressKey(VK_DOWN, {ssShift});
    EXPECT_EQ(Selected(), (std::vector<int>{12}));
    Sim.PressKey(VK_UP, {ssShift});
    // Row 8 was not selected at the start, yet it ends up selected: a row the range leaves takes
    // the state the anchor 5 had, not its own earlier one.
    EXPECT_EQ(Selected(), (std::vector<int>{8, 12}));
    // Moving without Shift keeps the selection and ends the range: the
    // next range starts at its own anchor, which it toggles.
    Sim.PressKey(VK_DOWN);
    EXPECT_EQ(Selected(), (std::vector<int>{8, 12}));
    Sim.PressKey(VK_DOWN);
    Sim.PressKey(VK_DOWN, {ssShift});
    // The plain moves went from 7 to 8 and on to 9. Row 9 is the new anchor and was unselected, so
    // this range selects 9 and 10.
    EXPECT_EQ(Selected(), (std::vector<int>{8, 9, 10, 12}));
}

TEST_F(Selection, CtrlShiftEndSelectsToTheLastRecordWithOneRepaint) {
    GoTo(3);
    Sim.ProcessMessages();
    Grid->PaintedRows.clear();
    // The controls hear of the move once, not row by row.
    test::TRecordingLink link(Source, 10);
    // Throws away what was logged while the link was attached, leaving just the events of the key
    // press.
    link.TakeLog();
    Sim.PressKey(VK_END, {ssCtrl, ssShift});
    EXPECT_EQ(ID(), 20);
    // Rows 3 to 20 with both ends counted make 18.
    EXPECT_EQ(List->GetCount(), 18);
    EXPECT_EQ(link.TakeLog(), std::vector<std::string>{"Changed"});
    // Every cell of the current row was drawn exactly once.
    const int row = Grid->GetRow();
    // PaintedRows holds one entry for each cell drawn, so a single repaint of the row gives as
    // many entries as there are columns.
    EXPECT_EQ(std::count(Grid->PaintedRows.begin(), Grid->PaintedRows.end(), row), Grid->GetColCount());
}

// --- deleting and refreshing

TEST_F(Selection, DeleteRemovesTheSelectedRecordsFromTheLast) {
    std::vector<int> order;
    Data->BeforeDelete = [&](TDataSet*) { order.push_back(ID()); };
    Select({2, 5, 9});
    // Leaves the cursor on an unselected record, which shows that Delete works from the list and
    // not from the current row.
    GoTo(14);
    List->Delete();
    EXPECT_EQ(order, (std::vector<int>{9, 5, 2}));
    EXPECT_EQ(List->GetCount(), 0);
    EXPECT_EQ(Data->GetRecordCount(), 17);
}

TEST_F(Selection, ARefusedDeleteStopsAndTheRestStaysSelected) {
    std::vector<int> order;
    Data->BeforeDelete = [&](TDataSet*) {
        order.push_back(ID());
        // DatabaseError throws out of the event, so record 5 stays. Record 9 is already gone by
        // then and 2 has not been tried.
        if (ID() == 5) DatabaseError("The record is locked by another user");
    };
    Select({2, 5, 9});
    EXPECT_THROW(List->Delete(), EDatabaseError);
    EXPECT_EQ(order, (std::vector<int>{9, 5}));
    EXPECT_EQ(Selected(), (std::vector<int>{2, 5}));
    EXPECT_EQ(Data->GetRecordCount(), 19);
    // The exception must not leave the controls disabled, or the grid would stop following the
    // dataset.
    EXPECT_FALSE(Data->ControlsDisabled());
    // Nothing is deleted twice: once the lock goes, the rest follows.
    Data->BeforeDelete = [&](TDataSet*) { order.push_back(ID()); };
    List->Delete();
    // The vector still holds the 9 and 5 of the first attempt; the second adds 5 and 2.
    EXPECT_EQ(order, (std::vector<int>{9, 5, 5, 2}));
    EXPECT_EQ(Data->GetRecordCount(), 17);
}

// --- SQLite

class SQLiteSelection : public GridFixture {
protected:
    void SetUp() override {
        GridFixture::SetUp();
        Table = OpenSQLiteTable(File.Path(),
                                {"CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT)",
                                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30) "
                                 "INSERT INTO items SELECT i, 'item ' || i FROM n"},
                                "items");
        Connection = Table->GetConnection();
        Source->SetDataSet(Table);
        Grid->SetDataSource(Source);
        Grid->SetOptions(Grid->GetOptions() + dgMultiSelect);
        Sim.ProcessMessages();
        List = Grid->GetBookmarks();
    }
    void Select(std::initializer_list<int> ids) {
        for (int id : ids) {
            ASSERT_TRUE(Table->Locate("id", id, {}));
            List->SetCurrentRowSelected(true);
        }
    }
    // Unlike the helper of the memory fixture, this one leaves the table on the last selected row.
    std::vector<int> Selected() {
        std::vector<int> ids;
        for (int i = 0; i < List->GetCount(); ++i) {
            Table->GotoBookmark(List->GetItem(i));
            ids.push_back(Table->FieldByName("id")->GetAsInteger());
        }
        return ids;
    }
    // What another connection to the file sees.
    std::int64_t CountElsewhere() {
        // A separate connection sees committed changes only, so this count tells whether a
        // deletion has really reached the file.
        TSQLiteConnection other;
        other.SetDatabaseName(File.Path());
        other.Open();
        return other.QueryValue("SELECT count(*) FROM items").AsInt64();
    }

    test::TTempDatabaseFile File;
    TSQLiteConnection* Connection = nullptr;
    TSQLiteTable* Table = nullptr;
    TBookmarkListVX* List = nullptr;
};

TEST_F(SQLiteSelection, DeleteRunsAsOneTransaction) {
    bool inTransaction = true;
    // The flag is and-ed at each deletion, so a single one outside a transaction turns it false
    // for good.
    Table->BeforeDelete = [&](TDataSet*) { inTransaction = inTransaction && Connection->InTransaction(); };
    Select({3, 11, 29});
    List->Delete();
    EXPECT_TRUE(inTransaction);
    EXPECT_FALSE(Connection->InTransaction());
    EXPECT_EQ(CountElsewhere(), 27);
    EXPECT_EQ(List->GetCount(), 0);
}

TEST_F(SQLiteSelection, ARefusedDeleteKeepsWhatWasDeletedBeforeIt) {
    // The trigger lets the database itself refuse one row. Deletion runs from the end, so 29 goes
    // first, 11 fails and 3 is never reached.
    Connection->ExecSQL(
        "CREATE TRIGGER keep_eleven BEFORE DELETE ON items WHEN old.id = 11 "
        "BEGIN SELECT RAISE(ABORT, 'item 11 is in use'); END");
    Select({3, 11, 29});
    EXPECT_THROW(List->Delete(), EDatabaseError);
    EXPECT_FALSE(Connection->InTransaction());
    // 30 less the one row deleted before the refusal: the transaction was committed with that row,
    // not rolled back.
    EXPECT_EQ(CountElsewhere(), 29);
    EXPECT_EQ(Selected(), (std::vector<int>{3, 11}));
    EXPECT_FALSE(Table->Locate("id", 29, {}));
    EXPECT_TRUE(Table->Locate("id", 3, {}));
}

TEST_F(SQLiteSelection, RefreshDropsTheRowsAnotherConnectionDeleted) {
    Select({4, 8, 15});
    {
        TSQLiteConnection other;
        other.SetDatabaseName(File.Path());
        other.Open();
        other.ExecSQL("DELETE FROM items WHERE id = 8");
    }
    // True reports that entries were dropped; the second call finds nothing more to drop and
    // returns false.
    EXPECT_TRUE(List->Refresh());
    EXPECT_EQ(Selected(), (std::vector<int>{4, 15}));
    EXPECT_FALSE(List->Refresh());
}

TEST_F(SQLiteSelection, ShiftPageDownSelectsAPageOfTheTable) {
    ASSERT_TRUE(Table->Locate("id", 5, {}));
    // The fixture for SQLite does not focus the grid, so a test with keys has to do it.
    Grid->SetFocus();
    Sim.PressKey(VK_NEXT, {ssShift});
    const int page = Grid->VisibleDataRowCount();
    EXPECT_EQ(Table->FieldByName("id")->GetAsInteger(), 5 + page);
    // The starting row counts too: with a page of 10 the cursor goes from 5 to 15 and 11 rows are
    // selected.
    EXPECT_EQ(List->GetCount(), page + 1);
    // Without Shift the jump to the end drops the selection.
    Sim.PressKey(VK_END, {ssCtrl});
    EXPECT_EQ(Table->FieldByName("id")->GetAsInteger(), 30);
    EXPECT_EQ(List->GetCount(), 0);
}

}  // namespace
}  // namespace vx::testing_grid
