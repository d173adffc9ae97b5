/*
 * Drives a lookup list box with simulated keys, mouse, time and window messages and checks which
 * record's key it ends up holding. LookupListTest binds the list to an in-memory dataset through a
 * data source: setting a key moves that dataset to the matching record, and user input moves the
 * record and with it the key. LookupDataFieldTest adds a second dataset whose field supplies the
 * key and receives the chosen one, while SQLiteLookupTest repeats selection over a table of 200000
 * rows. Much of the expected arithmetic relies on consecutive IDs or codes, so changing the
 * generated records shifts the expected values.
 */
#include "platform/dbctrls/dblookup.h"

#include <gmock/gmock.h>

#include "platform/db/db.h"
#include "platform/db/sqlite_connection.h"
#include "platform/db/sqlite_dataset.h"
#include "tests/support/datasets.h"
#include "tests/support/temp_files.h"
#include "tests/support/lists.h"

namespace vx::test {
namespace {

// A lookup list of RowCount 5 over records ID 1..100 (Name "Name <id>",
// Amount id × 1.5).
class LookupListTest : public ListsFixture {
protected:
    LookupListTest() {
        Source.SetDataSet(Data.get());
        List = Make<TDBLookupListBox>(Bounds(10, 10, 200, 50));
        List->SetRowCount(5);
        List->SetKeyFieldName("ID");
        List->SetListFieldName("Name");
        List->SetListSource(&Source);
    }
    // IDs start at 1, so -1 can stand for a cleared key without matching a record.
    int Key() const { return List->GetKeyValue().IsClear() ? -1 : int(List->GetKeyValue().AsInteger()); }
    // Gives a client point 4 pixels below the top of a zero-based row; with 13-pixel rows, row 2
    // gives y = 2 * 13 + 4 = 30.
    TPoint RowPoint(int row) const { return {20, row * List->GetItemHeight() + 4}; }

    // Declared before Source so that it is destroyed after it; the data source holds only a raw
    // pointer to the dataset.
    std::unique_ptr<TMemDataSet> Data = MakeNumbered(100);
    TDataSource Source;
    TDBLookupListBox* List = nullptr;
};

TEST_F(LookupListTest, KeyValueSelectsTheRecordWithThatKey) {
    Show();
    EXPECT_TRUE(List->GetListActive());
    List->SetKeyValue(TVariant(42));
    EXPECT_EQ(Key(), 42);
    EXPECT_EQ(List->GetSelectedItem(), "Name 42");
    // ASSERT rather than EXPECT, because the row is used as an index on the next line and -1 means
    // no visible selection.
    ASSERT_GE(List->GetSelectedRow(), 0);
    EXPECT_EQ(List->CellText(List->GetSelectedRow(), 0), "Name 42");
    EXPECT_EQ(Data->FieldByName("ID")->GetAsInteger(), 42);   // the dataset is there too

    // A key no record has selects nothing and is kept as given.
    List->SetKeyValue(TVariant(999));
    EXPECT_EQ(Key(), 999);
    EXPECT_EQ(List->GetSelectedItem(), "");
    EXPECT_EQ(List->GetSelectedRow(), -1);
    List->SetKeyValue(Null());
    EXPECT_EQ(List->GetSelectedItem(), "");
    // A key of the wrong kind matches nothing instead of failing.
    List->SetKeyValue(TVariant("not a number"));
    EXPECT_EQ(List->GetSelectedRow(), -1);
}

TEST_F(LookupListTest, ListFieldIndexChoosesTheReportedField) {
    List->SetListFieldName("Name;Amount");
    List->SetListFieldIndex(1);
    List->SetKeyValue(TVariant(7));
    EXPECT_EQ(List->GetSelectedItem(), Data->FieldByName("Amount")->GetDisplayText());
    // Record 7 has the amount 7 * 1.5 = 10.5, so the text comes from the second list field and not
    // from the name.
    EXPECT_EQ(List->GetSelectedItem(), "10.5");
    ASSERT_EQ(List->GetListFields().size(), 2u);
    EXPECT_EQ(List->GetListField(), Data->FieldByName("Amount"));
    // An index beyond the list falls back to the first field.
    List->SetListFieldIndex(5);
    EXPECT_EQ(List->GetSelectedItem(), "Name 7");
    // Without list fields the key itself is shown.
    List->SetListFieldName("");
    List->SetListFieldIndex(0);
    List->SetKeyValue(TVariant(9));
    EXPECT_EQ(List->GetSelectedItem(), "9");
}

TEST_F(LookupListTest, ColumnsAreAsWideAsTheirFieldsDisplayWidth) {
    Data->FieldByName("Name")->SetDisplayWidth(10);
    Data->FieldByName("Amount")->SetDisplayWidth(20);
    List->SetListFieldName("Name;Amount;ID");
    List->SetWidth(300);
    Show();
    // The fixed font's digit is 7 pixels wide and has no overhang.
    EXPECT_EQ(List->GetColumnWidth(0), 10 * 7 + 4);
    EXPECT_EQ(List->GetColumnWidth(1), 20 * 7 + 4);
    // The ID field's own display width plays no part: the last column gets what the first two, 74
    // and 144 pixels, leave of the client width.
    EXPECT_EQ(List->GetColumnWidth(2), List->GetClientWidth() - (74 + 144));   // the last fills the rest
    List->SetKeyValue(TVariant(3));
    int row = List->GetSelectedRow();
    EXPECT_EQ(List->CellText(row, 1), "4.5");
    EXPECT_EQ(List->CellText(row, 2), "3");
    // The selected record is highlighted across its columns, with a line
    // closing each column but the last.
    int y = row * List->GetItemHeight() + 1;
    // Column 0 covers x 0 to 73 and column 1 covers 74 to 217, so the closing lines are at 73 and
    // 217. The pixel at 216 is still plain highlight, which shows the line is one pixel wide, and
    // the one near the right edge shows that the last column has none.
    EXPECT_EQ(PixelAt(List, {74 - 1, y}), RGBOf(clHighlightText));
    EXPECT_EQ(PixelAt(List, {74 + 144 - 2, y}), RGBOf(clHighlight));
    EXPECT_EQ(PixelAt(List, {74 + 144 - 1, y}), RGBOf(clHighlightText));
    EXPECT_EQ(PixelAt(List, {List->GetClientWidth() - 2, y}), RGBOf(clHighlight));
}

TEST_F(LookupListTest, RowCountSetsTheHeightAndTheBuffer) {
    Show();
    EXPECT_EQ(List->GetItemHeight(), 13);
    EXPECT_EQ(List->GetClientHeight(), 5 * 13);
    // The outer height is 4 pixels more than the rows need: 5 * 13 = 65 inside, 69 outside.
    EXPECT_EQ(List->GetHeight(), 5 * 13 + 4);
    EXPECT_EQ(List->GetRecordCount(), 5);
    List->SetRowCount(8);
    EXPECT_EQ(List->GetClientHeight(), 8 * 13);
    EXPECT_EQ(List->GetRecordCount(), 8);
    // A height between rows snaps to whole rows.
    List->SetHeight(3 * 13 + 4 + 6);
    // The requested 49 pixels leave 45 inside, which holds three rows of 13 with 6 pixels over;
    // the extra is dropped, giving a client height of 39.
    EXPECT_EQ(List->GetRowCount(), 3);
    EXPECT_EQ(List->GetClientHeight(), 3 * 13);
}

TEST_F(LookupListTest, KeysMoveTheSelectionThroughTheDataset) {
    Show();
    List->SetFocus();
    List->SetKeyValue(TVariant(1));
    Sim.PressKey(VK_DOWN);
    Sim.PressKey(VK_DOWN);
    Sim.PressKey(VK_DOWN);
    EXPECT_EQ(Key(), 4);
    EXPECT_EQ(List->GetSelectedItem(), "Name 4");
    Sim.PressKey(VK_NEXT);   // a page is RowCount - 1 records
    EXPECT_EQ(Key(), 8);
    EXPECT_GE(List->GetSelectedRow(), 0);   // always scrolled into view
    Sim.PressKey(VK_END, TShiftState{ssCtrl});
    EXPECT_EQ(Key(), 100);
    EXPECT_EQ(List->GetSelectedRow(), 4);
    // At the last record a further step down changes nothing, so the following step up lands on
    // 99.
    Sim.PressKey(VK_DOWN);
    EXPECT_EQ(Key(), 100);
    Sim.PressKey(VK_UP);
    EXPECT_EQ(Key(), 99);
    Sim.PressKey(VK_HOME, TShiftState{ssCtrl});
    EXPECT_EQ(Key(), 1);
    EXPECT_EQ(List->GetSelectedRow(), 0);
    // Paging up from the first record is clamped in the same way.
    Sim.PressKey(VK_PRIOR);
    EXPECT_EQ(Key(), 1);
}

TEST_F(LookupListTest, TypingSelectsTheFirstRecordBeginningWithTheText) {
    Show();
    List->SetFocus();
    List->SetKeyValue(TVariant(50));
    // Matching ignores case, and among the names beginning with this text, 7 and 70 to 79, the
    // first in dataset order wins.
    Sim.TypeText("name 7");
    EXPECT_EQ(Key(), 7);
    // Typed text adds to the running search, so this looks for "name 73" and not for "3".
    Sim.TypeText("3");
    EXPECT_EQ(Key(), 73);
    // Backspace shortens the search to "name 7" and matches from the start again, which returns to
    // record 7 rather than staying on 73.
    Sim.PressKey(VK_BACK);
    EXPECT_EQ(Key(), 7);
    Sim.TypeText("x");   // no name begins so: the selection stays
    EXPECT_EQ(Key(), 7);
    Sim.PressKey(VK_DOWN);   // moving otherwise starts a new search
    EXPECT_EQ(Key(), 8);
    // Had the earlier search text been kept, these letters would be added to it, match nothing and
    // leave the selection on 8.
    Sim.TypeText("Name 9");
    EXPECT_EQ(Key(), 9);
}

TEST_F(LookupListTest, SelectionFollowsTheMouseWhileTheButtonIsHeldAndScrollsPastTheEdges) {
    std::vector<std::string> seen;
    // Records the selection as it stands when the handler runs, so the expected texts also prove
    // that the list selects before it calls the mouse events.
    auto note = [&](const char* what) { seen.push_back(std::string(what) + " " + List->GetSelectedItem()); };
    List->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { note("down"); };
    List->OnMouseMove = [&](TObject*, TShiftState shift, int, int) {
        if (shift.Contains(ssLeft)) note("move");
    };
    List->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { note("up"); };
    Show();
    HWND wnd = List->GetHandle();
    List->SetKeyValue(TVariant(10));   // rows show 10 .. 14 or nearby
    // IDs are consecutive, so subtracting the selected row from the key gives the ID shown in the
    // top row. The exact scroll position then doesn't matter to the checks below.
    int first = Key() - List->GetSelectedRow();
    Sim.MouseDown(wnd, RowPoint(1));
    EXPECT_EQ(Key(), first + 1);
    Sim.MouseMove(wnd, RowPoint(3));
    EXPECT_EQ(Key(), first + 3);
    // From row 3 the selection goes to row 4, the last visible one, so no scrolling is needed yet.
    Sim.MouseMove(wnd, {20, List->GetClientHeight() + 5});   // below: one further
    EXPECT_EQ(Key(), first + 4);
    // No further mouse message is sent; simulated time alone moves the selection on, and it stays
    // in the bottom row while the records scroll beneath it.
    Sim.Advance(200);   // held there, it keeps scrolling
    EXPECT_GT(Key(), first + 5);
    EXPECT_EQ(List->GetSelectedRow(), 4);
    int held = Key();
    Sim.MouseUp(wnd, {20, List->GetClientHeight() + 5});
    // The same wait after the release must change nothing, which shows that the button's release
    // ends the scrolling.
    Sim.Advance(200);
    EXPECT_EQ(Key(), held);
    // One down, two moves and one up are the least that can be recorded; the size is asserted
    // before the entries are indexed.
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(seen[0], "down Name " + std::to_string(first + 1));
    EXPECT_EQ(seen[1], "move Name " + std::to_string(first + 3));
    EXPECT_EQ(seen.back(), "up Name " + std::to_string(held));
}

TEST_F(LookupListTest, ScrollBarPagesWithoutChangingTheSelection) {
    Show();
    HWND wnd = List->GetHandle();
    List->SetKeyValue(TVariant(1));
    ASSERT_NE(GetWindowLong(wnd, GWL_STYLE) & WS_VSCROLL, 0);
    SendMessage(wnd, WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(Key(), 1);
    EXPECT_EQ(List->GetSelectedRow(), -1);   // scrolled away
    // A scroll bar page is the full five rows, from Name 1 to Name 6 at the top, while a page by
    // key is one record less.
    EXPECT_EQ(List->CellText(0, 0), "Name 6");
    SendMessage(wnd, WM_VSCROLL, SB_LINEUP, 0);
    EXPECT_EQ(List->CellText(0, 0), "Name 5");
    SendMessage(wnd, WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(List->CellText(4, 0), "Name 100");
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    GetScrollInfo(wnd, SB_VERT, si);
    // Positions count records from zero: 100 records end at 99, and the last page of five begins
    // with record 96, at position 95.
    EXPECT_EQ(si.nMax, 99);
    EXPECT_EQ(si.nPos, 95);
    Sim.PressKey(VK_DOWN);   // the keys start from the selected record again
    List->SetFocus();
    Sim.PressKey(VK_DOWN);
    // The view was at the end of the data, yet the step goes from selected record 1 to 2 and not
    // on from the visible rows.
    EXPECT_EQ(Key(), 2);
}

TEST_F(LookupListTest, UnknownFieldNamesAreReported) {
    EXPECT_THROW(List->SetListFieldName("Name;Nope"), EDatabaseError);
    // The failed call leaves the list inactive, not running on the previous field names. Setting a
    // valid name is enough to activate it again; the source needn't be assigned anew.
    EXPECT_FALSE(List->GetListActive());
    List->SetListFieldName("Name");
    EXPECT_TRUE(List->GetListActive());
    EXPECT_THROW(List->SetKeyFieldName("Missing"), EDatabaseError);
    EXPECT_FALSE(List->GetListActive());
    List->SetKeyFieldName("ID");
    EXPECT_TRUE(List->GetListActive());
}

TEST_F(LookupListTest, ClosingTheDatasetOrLosingTheSourceEmptiesTheList) {
    List->SetKeyValue(TVariant(5));
    Data->Close();
    EXPECT_FALSE(List->GetListActive());
    EXPECT_EQ(List->GetSelectedItem(), "");
    // Reopening activates the list again through the source it still has; the test then sets a new
    // key instead of relying on the old one.
    Data->Open();
    EXPECT_TRUE(List->GetListActive());
    List->SetKeyValue(TVariant(6));
    EXPECT_EQ(List->GetSelectedItem(), "Name 6");
    List->SetListSource(nullptr);
    EXPECT_FALSE(List->GetListActive());
    EXPECT_EQ(List->GetListDataSet(), nullptr);
}

TEST_F(LookupListTest, AnEmptyTableSelectsNothingWhateverTheKeys) {
    Data->EmptyDataSet();
    Show();
    List->SetFocus();
    // With no records, moving, paging, typing and clicking must all leave the key clear, not just
    // the selected text empty.
    for (int key : {VK_DOWN, VK_NEXT, VK_END, VK_UP, VK_HOME}) Sim.PressKey(key);
    Sim.TypeText("N");
    Sim.Click(List->GetHandle(), RowPoint(2));
    EXPECT_EQ(List->GetRecordCount(), 0);
    EXPECT_EQ(List->GetSelectedRow(), -1);
    EXPECT_EQ(List->GetSelectedItem(), "");
    EXPECT_TRUE(List->GetKeyValue().IsClear());
}

TEST_F(LookupListTest, PopupDataListFloatsWithABorderAndDrawsItsSelectionFocused) {
    auto* editor = Make<TDBLookupListBox>(Bounds(10, 150, 100, 30));
    auto* popup = new TPopupDataList(editor);
    popup->SetParent(editor);
    popup->SetRowCount(4);
    popup->SetKeyFieldName("ID");
    popup->SetListFieldName("Name");
    popup->SetListSource(&Source);
    popup->SetKeyValue(TVariant(3));
    Show();
    editor->SetFocus();
    HWND wnd = popup->GetHandle();
    // The editor is the popup's parent control, but the window itself has no parent, so it can be
    // placed anywhere on the screen and isn't clipped to the editor.
    EXPECT_EQ(GetParent(wnd), nullptr);
    EXPECT_NE(GetWindowLong(wnd, GWL_STYLE) & WS_BORDER, 0);
    EXPECT_EQ(GetWindowLong(wnd, GWL_EXSTYLE) & (WS_EX_TOOLWINDOW | WS_EX_TOPMOST),
              WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
    EXPECT_NE(GetWindowLong(wnd, GCL_STYLE) & CS_SAVEBITS, 0);
    EXPECT_FALSE(IsWindowVisible(wnd));   // created hidden
    EXPECT_EQ(popup->GetClientHeight(), 4 * 13);
    // SWP_NOACTIVATE shows the window without activating it, so the focus stays with the editor as
    // checked below.
    SetWindowPos(wnd, nullptr, 300, 300, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    EXPECT_TRUE(IsWindowVisible(wnd));
    EXPECT_EQ(GetFocus(), editor->GetHandle());
    TRect r;
    GetWindowRect(wnd, r);
    EXPECT_EQ(r.TopLeft(), (TPoint{300, 300}));
    int row = popup->GetSelectedRow();
    ASSERT_GE(row, 0);
    // The point is near the right edge, away from the short name, so it reads the row's
    // background. It has the highlight color although the editor, not the popup, has the focus.
    EXPECT_EQ(PixelAt(popup, {popup->GetClientWidth() - 20, row * 13 + 2}), RGBOf(clHighlight));
    // A click selects without taking the focus from the editor.
    Sim.Click(wnd, {10, 13 * 3 + 4});
    EXPECT_EQ(GetFocus(), editor->GetHandle());
    // The click at y = 13 * 3 + 4 = 43 falls in row 3, the last of the four.
    EXPECT_EQ(popup->GetSelectedRow(), 3);
    // Keys the editor passes on move the selection.
    int key = int(popup->GetKeyValue().AsInteger());
    // Sent straight to the popup's window, since simulated key presses would go to the focused
    // editor.
    SendMessage(wnd, WM_KEYDOWN, VK_DOWN, 0);
    SendMessage(wnd, WM_KEYDOWN, VK_NEXT, 0);
    // Down moves one record and a page moves RowCount - 1 = 3, so the key grows by 4.
    EXPECT_EQ(popup->GetKeyValue().AsInteger(), key + 1 + 3);
    EXPECT_EQ(popup->GetSelectedItem(), "Name " + std::to_string(key + 4));
}

// The list keeping its key in a field of another dataset: orders whose
// Item holds an ID of the list's records.
class LookupDataFieldTest : public LookupListTest {
protected:
    // The base constructor has already set up the list over its own records; this only adds the
    // source and field that hold its key. The first order is current, so the list starts with key
    // 5.
    LookupDataFieldTest() {
        OrderSource.SetDataSet(Orders.get());
        List->SetDataSource(&OrderSource);
        List->SetDataFieldName("Item");
    }
    std::unique_ptr<TMemDataSet> Orders =
        MakeDataSet({{"OrderID", ftInteger}, {"Item", ftInteger}},
                    {{TVariant(1), TVariant(5)}, {TVariant(2), TVariant(42)}, {TVariant(3), Null()}});
    TDataSource OrderSource;
};

TEST_F(LookupDataFieldTest, TheFieldsValueSelectsAsTheRecordMoves) {
    EXPECT_EQ(List->GetDataField(), Orders->FieldByName("Item"));
    EXPECT_EQ(Key(), 5);
    EXPECT_EQ(List->GetSelectedItem(), "Name 5");
    Orders->Next();
    EXPECT_EQ(Key(), 42);
    EXPECT_EQ(List->GetSelectedItem(), "Name 42");
    // The third order's Item is null, which clears the key rather than leaving 42 selected from
    // the order before.
    Orders->Next();
    EXPECT_TRUE(List->GetKeyValue().IsClear());
    EXPECT_EQ(List->GetSelectedItem(), "");
    Orders->Close();
    EXPECT_TRUE(List->GetKeyValue().IsClear());
}

TEST_F(LookupDataFieldTest, ChoosingARecordWritesItsKeyIntoTheField) {
    Show();
    List->SetFocus();
    Sim.PressKey(VK_DOWN);
    // The key press alone puts the orders into edit state; the test never calls Edit.
    EXPECT_EQ(Orders->GetState(), dsEdit);
    EXPECT_EQ(Orders->FieldByName("Item")->GetAsInteger(), 6);
    EXPECT_EQ(Key(), 6);
    // The click changes the same pending edit from 6 to 7; nothing is stored until Post.
    Sim.Click(List->GetHandle(), RowPoint(List->GetSelectedRow() + 1));
    EXPECT_EQ(Orders->FieldByName("Item")->GetAsInteger(), 7);
    Orders->Post();
    // Going back to the first order makes the list take its key from the field again, so the
    // posted 7 must come back as the selection.
    Orders->First();
    EXPECT_EQ(Orders->FieldByName("Item")->GetAsInteger(), 7);
    EXPECT_EQ(List->GetSelectedItem(), "Name 7");
}

TEST_F(LookupDataFieldTest, AReadOnlyFieldKeepsItsKey) {
    Orders->SetReadOnly(true);
    Show();
    List->SetFocus();
    Sim.PressKey(VK_DOWN);
    // A read-only dataset can't enter edit state, so the list refuses the move as well; otherwise
    // it would show a key that differs from the field's.
    EXPECT_EQ(Key(), 5);
    EXPECT_EQ(Orders->GetState(), dsBrowse);
    EXPECT_EQ(Orders->FieldByName("Item")->GetAsInteger(), 5);
}

// Selecting moves the list's dataset to another record, so a key stored in that same dataset would
// not stay on one record.
TEST_F(LookupDataFieldTest, TheListsOwnDatasetCannotHoldTheKey) {
    TDataSource same;
    same.SetDataSet(Data.get());
    EXPECT_THROW(List->SetDataSource(&same), EDatabaseError);
    // The refused source isn't taken over: the earlier one stays in place after the exception.
    EXPECT_EQ(List->GetDataSource(), &OrderSource);
    EXPECT_THROW(List->SetDataFieldName("Nope"), EDatabaseError);
}

// The same list over a real SQLite table, large enough that loading it
// whole would show.
class SQLiteLookupTest : public ListsFixture {
protected:
    SQLiteLookupTest() {
        Connection.SetDatabaseName(File.Path());
        Connection.Open();
        Connection.ExecSQL("CREATE TABLE currency(code TEXT PRIMARY KEY, name TEXT NOT NULL, rate REAL)");
        // Codes are zero-padded to six digits so that their text order equals their numeric order:
        // C000009 comes before C000010. Dividing by 100.0 keeps the rate fractional, where an
        // integer divisor would truncate it.
        Connection.ExecSQL(
            "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 200000) "
            "INSERT INTO currency(code, name, rate) SELECT printf('C%06d', x), 'Currency ' || x, x / 100.0 FROM c");
        Table.SetConnection(&Connection);
        Table.SetTableName("currency");
        // Orders the records by code, which the tests rely on when they count steps from one code
        // to the next.
        Table.SetIndexFieldNames("code");
        Table.Open();
        Source.SetDataSet(&Table);
        List = Make<TDBLookupListBox>(Bounds(10, 10, 250, 50));
        List->SetRowCount(6);
        List->SetKeyFieldName("code");
        List->SetListFieldName("name;rate");
        List->SetListSource(&Source);
    }
    // Declared in order of dependency, so that destruction runs from the data source through the
    // table and connection back to the file.
    TTempDatabaseFile File;
    TSQLiteConnection Connection;
    TSQLiteTable Table;
    TDataSource Source;
    TDBLookupListBox* List = nullptr;
};

TEST_F(SQLiteLookupTest, KeyValueRoundTripsAndTheKeysScroll) {
    Show();
    List->SetKeyValue(TVariant("C150000"));
    EXPECT_EQ(List->GetSelectedItem(), "Currency 150000");
    EXPECT_EQ(VarToStr(List->GetKeyValue()), "C150000");
    EXPECT_GE(List->GetSelectedRow(), 0);
    List->SetFocus();
    Sim.PressKey(VK_DOWN);
    Sim.PressKey(VK_NEXT);
    // One step down and a page of RowCount - 1 = 5 give 150000 + 1 + 5 = 150006.
    EXPECT_EQ(VarToStr(List->GetKeyValue()), "C150006");
    EXPECT_EQ(List->GetSelectedItem(), "Currency 150006");
    Sim.PressKey(VK_END, TShiftState{ssCtrl});
    EXPECT_EQ(VarToStr(List->GetKeyValue()), "C200000");
    Sim.PressKey(VK_HOME, TShiftState{ssCtrl});
    EXPECT_EQ(VarToStr(List->GetKeyValue()), "C000001");
    // Only as many records as there are rows are buffered, even after jumping between the two ends
    // of 200000.
    EXPECT_EQ(List->GetRecordCount(), 6);
    // The selected row's second column is the rate.
    EXPECT_EQ(List->CellText(List->GetSelectedRow(), 1), Table.FieldByName("rate")->GetDisplayText());
}

TEST_F(SQLiteLookupTest, ClickingARowSelectsItsKey) {
    Show();
    List->SetKeyValue(TVariant("C000010"));
    int row = List->GetSelectedRow();
    ASSERT_GE(row, 0);
    // Picks a neighbor of the selected row, so the click has to change the selection: the row
    // above, or row 1 when the selection is at the top.
    int target = row == 0 ? 1 : row - 1;
    // Read before the click, so the expected text doesn't depend on the selection the click makes.
    std::string expected = List->CellText(target, 0);
    Sim.Click(List->GetHandle(), {15, target * List->GetItemHeight() + 3});
    EXPECT_EQ(List->GetSelectedItem(), expected);
    // The clicked record must stay in its row; selecting a visible record doesn't scroll the list.
    EXPECT_EQ(List->GetSelectedRow(), target);
}

}  // namespace
}  // namespace vx::test
