// The window as a user works it: clicks on titles and cells, typing into
// the grid's own editor and its drop-downs. Each test reads the file
// through a connection of its own afterwards.

#include "tests/apps/vxgrid/vxgrid_fixture.h"

#include "grid/inplace_edit_vx.h"
#include "platform/rtl/datetime.h"
#include "platform/win/keys.h"

namespace vx::vxgrid::test {
namespace {

// Common ground for the tests on the window: the grid gets the focus up front, since the simulated
// keys are meant for it, and the helpers turn a field name into a point in the grid so that a test
// clicks as a user would.
class InPlace : public VxGridFixture {
protected:
    void SetUp() override {
        VxGridFixture::SetUp();
        Grid()->SetFocus();
        Sim.ProcessMessages();
    }

    TDBGridVX* Grid() const { return Form->GetGrid(); }
    HWND GridWnd() const { return Grid()->GetHandle(); }
    // The cast gives null when the grid has no editor yet or one of another kind, so EditorShown
    // tests the pointer before it uses it.
    TDBGridInplaceEdit* Editor() const { return dynamic_cast<TDBGridInplaceEdit*>(Grid()->GetInplaceEditor()); }
    bool EditorShown() const { return Editor() && Editor()->Visible() && Grid()->GetEditorMode(); }
    static TPoint Centre(const TRect& r) { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }

    // The centre of the column's cell in the current row (the title for
    // row 0).
    TPoint CellCentre(const std::string& field, int row = -1) {
        // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that
        // returns void. Hence the separate null test, which hands back an empty point.
        TColumnVX* column = Column(field);
        EXPECT_NE(column, nullptr) << field;
        if (!column) return {};
        // A negative row means the row that is current at the time of the call, so the point has
        // to be worked out anew once the grid has moved. The data column's index is turned into
        // the grid's own column number first.
        return Centre(Grid()->CellRect(Grid()->DataToRawColumn(column->GetIndex()), row < 0 ? Grid()->GetRow() : row));
    }
    void ClickTitle(const std::string& field) {
        Sim.Click(GridWnd(), CellCentre(field, 0));
        Sim.ProcessMessages();
    }
    // Clicks the cell of the current record and opens its editor with F2,
    // the whole text selected so that typing replaces it.
    void OpenEditor(const std::string& field) {
        Sim.Click(GridWnd(), CellCentre(field));
        Sim.ProcessMessages();
        // Keeps the text from going into a wrong cell if the click landed elsewhere. A failed
        // ASSERT leaves this helper alone; the calling test goes on after it.
        ASSERT_EQ(Grid()->GetSelectedField(), Form->GetTable()->FindField(field)) << field;
        if (!EditorShown()) Sim.PressKey(VK_F2);
        Sim.ProcessMessages();
        ASSERT_TRUE(EditorShown()) << field;
        Editor()->SelectAll();
    }
    std::int64_t CurrentId() { return Field("id")->GetAsInteger(); }
};

// --- sorting by a click on a title

TEST_F(InPlace, TitleClicksSortUpDownAndBackToTheKeyWithTheMarker) {
    // The title steps through three states, up, down and none, so the result of each click depends
    // on the clicks before it.
    ClickTitle("amount");
    EXPECT_EQ(Column("amount")->GetTitle()->GetSortMarker(), smUpVx);
    EXPECT_DOUBLE_EQ(Field("amount")->GetAsFloat(), Query("SELECT min(amount) FROM orders").AsFloat());
    ClickTitle("amount");
    EXPECT_EQ(Column("amount")->GetTitle()->GetSortMarker(), smDownVx);
    EXPECT_DOUBLE_EQ(Field("amount")->GetAsFloat(), Query("SELECT max(amount) FROM orders").AsFloat());
    ClickTitle("amount");
    EXPECT_EQ(Column("amount")->GetTitle()->GetSortMarker(), smNoneVx);
    EXPECT_EQ(CurrentId(), QueryInt("SELECT min(id) FROM orders"));
    // A reference column sorts by its key; the other marker goes.
    ClickTitle("amount");
    ClickTitle("customer_id.name");
    EXPECT_EQ(Column("amount")->GetTitle()->GetSortMarker(), smNoneVx);
    EXPECT_EQ(Column("customer_id.name")->GetTitle()->GetSortMarker(), smUpVx);
    EXPECT_EQ(Field("customer_id")->GetAsInteger(), QueryInt("SELECT min(customer_id) FROM orders"));
    // Sorting wrote nothing.
    EXPECT_EQ(QueryInt("SELECT count(*) FROM orders"), 300);
}

// --- typing into cells

TEST_F(InPlace, TypedTextAndNumbersArePostedByDown) {
    const std::int64_t id = CurrentId();
    OpenEditor("quantity");
    Sim.TypeText("7");
    EXPECT_EQ(Form->GetTable()->GetState(), dsEdit);
    Sim.PressKey(VK_DOWN);
    Sim.ProcessMessages();
    EXPECT_EQ(Form->GetTable()->GetState(), dsBrowse) << Errors();
    EXPECT_EQ(QueryInt("SELECT quantity FROM orders WHERE id = " + std::to_string(id)), 7);
    EXPECT_NE(CurrentId(), id);

    ASSERT_TRUE(Form->ChooseTable("customers")) << Errors();
    Grid()->SetFocus();
    OpenEditor("name");
    Sim.TypeText("Zed & Sons");
    Sim.PressKey(VK_DOWN);
    EXPECT_EQ(Query("SELECT name FROM customers WHERE id = 1").AsString(), "Zed & Sons") << Errors();
    EXPECT_TRUE(Reported.empty()) << Errors();
}

TEST_F(InPlace, ADateIsChosenInTheCalendar) {
    const std::int64_t id = CurrentId();
    const TDateTime before = Field("order_date")->GetAsDateTime();
    OpenEditor("order_date");
    ASSERT_EQ(Editor()->GetEditStyle(), esDateCalendar);
    // With Alt, Down opens the drop-down; without it, the same key leaves the record, as it does
    // further below.
    Sim.KeyDown(VK_DOWN, TShiftState{ssAlt});
    ASSERT_TRUE(Editor()->GetListVisible());
    TPopupMonthCalendar* calendar = Editor()->GetCalendarPopup();
    EXPECT_EQ(calendar->GetDate(), before);
    // The next day, by a click on it.
    const TPoint day = Centre(calendar->DateRect(before + 1));
    // The calendar is a window of its own, so the press and the release go to its handle and not
    // to the grid's. A TDateTime counts days, which makes before + 1 the next date, also over the
    // end of a month.
    Sim.MouseDown(calendar->GetHandle(), day);
    Sim.MouseUp(calendar->GetHandle(), day);
    Sim.ProcessMessages();
    EXPECT_FALSE(Editor()->GetListVisible());
    Sim.PressKey(VK_DOWN);
    Sim.ProcessMessages();
    EXPECT_EQ(Query("SELECT order_date FROM orders WHERE id = " + std::to_string(id)).AsString(),
              FormatDateTime("yyyy-mm-dd", before + 1))
        << Errors();
}

TEST_F(InPlace, ABooleanStepsByAClickAndBySpace) {
    const std::int64_t id = CurrentId();
    const std::string where = " FROM orders WHERE id = " + std::to_string(id);
    const std::int64_t paid = QueryInt("SELECT paid" + where);
    // The first click makes the cell current, the next one steps it.
    Sim.Click(GridWnd(), CellCentre("paid"));
    // If the first click already stepped the value, the table is in dsEdit and another click would
    // step it back, so the second one is sent in dsBrowse alone.
    if (Form->GetTable()->GetState() == dsBrowse) Sim.Click(GridWnd(), CellCentre("paid"));
    Sim.ProcessMessages();
    EXPECT_FALSE(EditorShown());
    EXPECT_EQ(Form->GetTable()->GetState(), dsEdit);
    EXPECT_EQ(Field("paid")->GetAsBoolean(), paid == 0);
    Sim.PressKey(VK_DOWN);
    EXPECT_EQ(QueryInt("SELECT paid" + where), 1 - paid) << Errors();

    // Down moved on when it posted. Up comes back to the same record with the column unchanged, so
    // that Space reaches the same cell.
    Sim.PressKey(VK_UP);
    ASSERT_EQ(CurrentId(), id);
    Sim.TypeText(" ");
    EXPECT_EQ(Field("paid")->GetAsBoolean(), paid != 0);
    Sim.PressKey(VK_DOWN);
    EXPECT_EQ(QueryInt("SELECT paid" + where), paid) << Errors();
}

TEST_F(InPlace, ALookupCellStoresTheKeyOfTheRowChosenInItsList) {
    const std::int64_t id = CurrentId();
    const std::string where = " FROM orders WHERE id = " + std::to_string(id);
    const std::string before = Field("customer_id.name")->GetAsString();
    OpenEditor("customer_id.name");
    ASSERT_EQ(Editor()->GetEditStyle(), esDataList);
    Sim.KeyDown(VK_DOWN, TShiftState{ssAlt});
    ASSERT_TRUE(Editor()->GetListVisible());
    EXPECT_EQ(Editor()->GetDataList()->GetSelectedItem(), before);
    // The next name in the list's order (by name).
    Sim.PressKey(VK_DOWN);
    Sim.PressKey(VK_RETURN);
    EXPECT_FALSE(Editor()->GetListVisible());
    const std::string chosen = Editor()->GetText();
    EXPECT_NE(chosen, before);
    Sim.PressKey(VK_DOWN);
    Sim.ProcessMessages();
    EXPECT_TRUE(Reported.empty()) << Errors();
    const std::int64_t key = QueryInt("SELECT customer_id" + where);
    EXPECT_EQ(Query("SELECT name FROM customers WHERE id = " + std::to_string(key)).AsString(), chosen);
    // The list is ordered by name, so the row after the old one cannot sort before it. The
    // customer of the first order therefore must not be the last name in the list.
    EXPECT_GE(chosen, before);
}

class InPlaceTickets : public InPlace {
protected:
    void SetUp() override {
        InPlace::SetUp();
        {
            // The braces end this connection before the form opens the file again and finds the
            // new table.
            TSQLiteConnection c;
            c.SetDatabaseName(Db.Path());
            c.Open();
            // In SQL a doubled quote stands for one, so the third value is won't fix. The CHECK
            // list is what gives the column its drop-down.
            c.ExecSQL("CREATE TABLE tickets (id INTEGER PRIMARY KEY, title TEXT NOT NULL UNIQUE, state TEXT NOT NULL "
                      "CHECK (state IN ('open', 'closed', 'won''t fix')))");
            c.ExecSQL("INSERT INTO tickets VALUES (1, 'first', 'open'), (2, 'second', 'closed')");
        }
        ASSERT_TRUE(Form->OpenDatabase(Db.Path(), "tickets")) << Errors();
        Grid()->SetFocus();
        Sim.ProcessMessages();
    }
};

TEST_F(InPlaceTickets, APickListCellTakesTheValueChosenInItsList) {
    OpenEditor("state");
    ASSERT_EQ(Editor()->GetEditStyle(), esPickList);
    Sim.KeyDown(VK_DOWN, TShiftState{ssAlt});
    ASSERT_TRUE(Editor()->GetListVisible());
    // Row 1 holds open: the first Down goes to closed, the second to won't fix.
    Sim.PressKey(VK_DOWN);
    Sim.PressKey(VK_DOWN);
    Sim.PressKey(VK_RETURN);
    EXPECT_EQ(Editor()->GetText(), "won't fix");
    Sim.PressKey(VK_DOWN);
    EXPECT_EQ(Query("SELECT state FROM tickets WHERE id = 1").AsString(), "won't fix") << Errors();
}

// --- refused posts and Esc

struct RefusedCase {
    const char* Name;
    // The table has to open on the record with id 1, which the test edits and then reads back.
    const char* Table;
    const char* Field;
    // What the database is to refuse; an empty text stands for emptying the cell with Del.
    const char* Bad;
    const char* Message;  // a part of the database's message
    // Compared as text with what the SELECT gives back, so it has to be written the way the
    // database returns it.
    const char* Good;
    const char* Check;    // the field's value in the file, for id 1
};
// GoogleTest finds this overload through the argument's namespace and prints the name in place of
// the raw bytes.
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.Name; }

// Built on InPlaceTickets so that the tickets table is there for the case that needs it.
// WithParamInterface adds the parameter to a fixture that has none.
class RefusedPosts : public InPlaceTickets, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedPosts, ReportTheDatabasesMessageKeepTheTextAndPostOnceMended) {
    const RefusedCase& c = GetParam();
    ASSERT_TRUE(Form->ChooseTable(c.Table)) << Errors();
    Grid()->SetFocus();
    Sim.ProcessMessages();
    ASSERT_EQ(CurrentId(), 1);
    const std::string check = std::string("SELECT ") + c.Check + " FROM " + c.Table + " WHERE id = 1";
    const std::string before = Query(check).AsString();
    OpenEditor(c.Field);
    if (*c.Bad) Sim.TypeText(c.Bad);
    else Sim.PressKey(VK_DELETE);
    Sim.PressKey(VK_DOWN);
    Sim.ProcessMessages();
    // One refusal gives exactly one message. No question is asked, and the record stays current in
    // dsEdit with the typed text.
    ASSERT_EQ(Reported.size(), 1u) << Errors();
    EXPECT_NE(Reported[0].find(c.Message), std::string::npos) << Reported[0];
    EXPECT_TRUE(Questions.empty());
    EXPECT_EQ(Form->GetTable()->GetState(), dsEdit);
    EXPECT_EQ(CurrentId(), 1);
    ASSERT_TRUE(EditorShown());
    EXPECT_EQ(Editor()->GetText(), c.Bad);
    EXPECT_EQ(Query(check).AsString(), before);
    // Mended, it posts on the way down.
    Editor()->SelectAll();
    // The selected text is replaced and not added to: 0 becomes 4, not 04.
    Sim.TypeText(c.Good);
    Sim.PressKey(VK_DOWN);
    Sim.ProcessMessages();
    // Reported keeps growing over the test, so a count still at 1 says that the second post raised
    // nothing.
    EXPECT_EQ(Reported.size(), 1u) << Errors();
    EXPECT_EQ(Form->GetTable()->GetState(), dsBrowse);
    EXPECT_EQ(Query(check).AsString(), c.Good);
}

// The last argument turns Name into the end of the test's name, so GoogleTest needs the names to
// be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedPosts,
    ::testing::Values(RefusedCase{"Check", "orders", "quantity", "0", "CHECK constraint failed", "4", "quantity"},
                      RefusedCase{"NotNull", "customers", "credit_limit", "", "NOT NULL constraint failed", "250",
                                  "credit_limit"},
                      RefusedCase{"Unique", "tickets", "title", "second", "UNIQUE constraint failed", "third",
                                  "title"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.Name); });

TEST_F(InPlace, EscRestoresTheCellThenTheRecordAndWritesNothing) {
    const std::int64_t id = CurrentId();
    const std::string where = " FROM orders WHERE id = " + std::to_string(id);
    const std::string before = Field("quantity")->GetAsString();
    OpenEditor("quantity");
    Sim.TypeText("99");
    // Esc works in two steps: the first gives the cell its old value, the second gives up the edit
    // of the record. Down afterwards would post anything left over, which is why the file is read
    // after it.
    Sim.PressKey(VK_ESCAPE);
    EXPECT_EQ(Field("quantity")->GetAsString(), before);
    Sim.PressKey(VK_ESCAPE);
    EXPECT_EQ(Form->GetTable()->GetState(), dsBrowse);
    Sim.PressKey(VK_DOWN);
    EXPECT_EQ(Query("SELECT quantity" + where).AsString(), before);
    EXPECT_TRUE(Reported.empty()) << Errors();
}

// --- the window's shortcuts leave the editor its keys

TEST_F(InPlace, TheEditorKeepsItsEditingKeys) {
    OpenEditor("quantity");
    Sim.TypeText("12");
    // Ctrl+A selects the editor's text and Del deletes it: no row is
    // selected, nothing is asked.
    Sim.PressKey(VK_A, {ssCtrl});
    EXPECT_EQ(Editor()->GetSelText(), "12");
    Sim.PressKey(VK_DELETE);
    EXPECT_EQ(Editor()->GetText(), "");
    EXPECT_EQ(Grid()->GetBookmarks()->GetCount(), 0);
    Sim.TypeText("34");
    // Ctrl+Del is the grid's: it asks in its own words (Cancel here) and
    // the edit goes on.
    Answers.push_back(mrCancel);
    Sim.PressKey(VK_DELETE, {ssCtrl});
    // The wording tells who asked: the grid says "Delete record?", the window "Delete the current
    // record?".
    EXPECT_EQ(Questions, std::vector<std::string>{"Delete record?"});
    EXPECT_EQ(Form->GetTable()->GetState(), dsEdit);
    ASSERT_TRUE(EditorShown());
    EXPECT_EQ(Editor()->GetText(), "34");
    // Ctrl+Enter posts the record with what the cell holds.
    Sim.PressKey(VK_RETURN, {ssCtrl});
    EXPECT_EQ(Form->GetTable()->GetState(), dsBrowse) << Errors();
    EXPECT_EQ(QueryInt("SELECT count(*) FROM orders"), 300);
    EXPECT_EQ(QueryInt("SELECT quantity FROM orders WHERE id = 1"), 34) << Errors();
    // Out of the editor the same keys are the window's again.
    if (EditorShown()) Sim.PressKey(VK_ESCAPE);
    ASSERT_FALSE(EditorShown());
    Questions.clear();
    Sim.PressKey(VK_DELETE, {ssCtrl});
    EXPECT_EQ(Questions, std::vector<std::string>{"Delete the current record?"});
    EXPECT_EQ(QueryInt("SELECT count(*) FROM orders"), 300);
}

TEST_F(InPlace, ARecordTheGridDeletesFromItsEditorIsCountedOff) {
    // The first count has to be in before the deletion, otherwise there is no known 300 to go down
    // to 299.
    ASSERT_TRUE(Form->FinishBackgroundWork());
    ASSERT_EQ(Form->GetKnownCount(), 300);
    OpenEditor("quantity");
    Answers.push_back(mrOk);
    Sim.PressKey(VK_DELETE, {ssCtrl});
    Sim.ProcessMessages();
    ASSERT_TRUE(Form->FinishBackgroundWork());
    EXPECT_EQ(QueryInt("SELECT count(*) FROM orders WHERE id = 1"), 0);
    EXPECT_EQ(Form->GetKnownCount(), 299);
    EXPECT_NE(Form->GetStatusBar()->GetPanel(0).find(" of 299"), std::string::npos)
        << Form->GetStatusBar()->GetAllText();
}

}  // namespace
}  // namespace vx::vxgrid::test
