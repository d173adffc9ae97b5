// The lookup list and the date calendar of the in-place editor: sizing,
// choosing, completing, cancelling, paging.

#include "tests/grid/editing_fixture.h"

#include "platform/graphics/gdi.h"
#include "platform/rtl/datetime.h"
#include "platform/win/winapi.h"

namespace vx::testing_grid {
namespace {

// Orders whose CustID looks up a customer's Name, and a due date.
class DropDowns : public Editing {
protected:
    // The stored fields are created and the Customer lookup is added before CreateDataSet, and one
    // order for customer 1 is posted before the source is bound. The display widths 10 and 20 are
    // fixed here because the automatic width test adds them up. The columns end up as 0 CustID, 1
    // Customer and 2 Due, the numbers passed to OpenEditor.
    void SetUp() override {
        Editing::SetUp();
        Customers = MakeCustomers();
        Customers->FieldByName("ID")->SetDisplayWidth(10);
        Customers->FieldByName("Name")->SetDisplayWidth(20);
        Orders = new TMemDataSet(Form);
        Orders->GetFieldDefs().Add("CustID", ftInteger);
        Orders->GetFieldDefs().Add("Due", ftDate);
        for (int i = 0; i < Orders->GetFieldDefs().GetCount(); ++i)
            Orders->GetFieldDefs()[i]->CreateField(Orders, Orders);
        AddCustomerLookup(Orders, Customers);
        Orders->CreateDataSet();
        Orders->Append();
        Orders->FieldByName("CustID")->SetAsInteger(1);
        Orders->FieldByName("Due")->SetAsDateTime(EncodeDate(2026, 3, 10));
        Orders->Post();
        Source->SetDataSet(Orders);
        AddColumn("CustID");
        Lookup = AddColumn("Customer");
        AddColumn("Due");
    }
    void TearDown() override {
        // Unbinds the grid first, so it is not attached to Orders while the base fixture takes
        // things down.
        Grid->SetDataSource(nullptr);
        Editing::TearDown();
    }
    TPopupDataList* List() const { return Editor()->GetDataList(); }
    TPopupMonthCalendar* Calendar() const { return Editor()->GetCalendarPopup(); }
    // Reads the key in the dataset, not the text in the editor, so a test can tell a choice that
    // is shown from one that is written.
    int CustID() const { return Orders->FieldByName("CustID")->GetAsInteger(); }
    // Presses and releases the left button at client points of the calendar.
    void ClickCalendar(TPoint down, TPoint up) {
        // The two points are separate because a press inside the calendar that is released outside
        // cancels it.
        Sim.MouseDown(Calendar()->GetHandle(), down);
        Sim.MouseUp(Calendar()->GetHandle(), up);
        Sim.ProcessMessages();
    }
    static TPoint Center(const TRect& r) { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }

    TMemDataSet* Customers = nullptr;
    TMemDataSet* Orders = nullptr;
    TColumnVX* Lookup = nullptr;
};

TEST_F(DropDowns, AnAutomaticLookupWidthAddsTheDisplayWidthsOfItsFields) {
    Lookup->SetLookupDisplayFields("ID;Name");
    // A width of -1 asks for one worked out from the shown fields.
    Lookup->SetDropDownWidth(-1);
    OpenEditor(1);
    ASSERT_EQ(Editor()->GetEditStyle(), esDataList);
    Editor()->DropDown();
    ASSERT_TRUE(Editor()->GetListVisible());
    TEXTMETRIC tm{};
    TCanvas* canvas = Grid->GetCanvas();
    // The expected width is measured in the editor's font, so the canvas needs that font before
    // the text metrics are read.
    canvas->GetFont()->Assign(Editor()->GetFont());
    GetTextMetrics(canvas->GetHandle(), tm);
    const int digit = canvas->TextWidth("0") - tm.tmOverhang;
    // Thirty characters at the width of a digit, plus the overhang and 4 pixels for each of the
    // two fields.
    EXPECT_EQ(List()->GetClientWidth(), (10 + 20) * digit + 2 * (tm.tmOverhang + 4));
    // The reported field is the lookup's result field, the second shown.
    EXPECT_EQ(List()->GetListFieldIndex(), 1);
    EXPECT_EQ(List()->GetKeyValue().AsInteger(), 1);
    EXPECT_EQ(List()->GetSelectedItem(), "Smith");
}

TEST_F(DropDowns, AFixedLookupWidthIsTheListsClientWidth) {
    // Unlike -1, a positive width is taken as it is. No display fields are named here, so the
    // result field stands at index 0.
    Lookup->SetDropDownWidth(150);
    OpenEditor(1);
    Editor()->DropDown();
    EXPECT_EQ(List()->GetClientWidth(), 150);
    EXPECT_EQ(List()->GetListFieldIndex(), 0);
}

TEST_F(DropDowns, ChoosingInTheLookupListWritesTheKeyAndEscKeepsIt) {
    OpenEditor(1);
    Sim.KeyDown(VK_DOWN, TShiftState{ssAlt});
    ASSERT_TRUE(Editor()->GetListVisible());
    // Moving in the open list already changes the editor's text. Esc puts Smith back and key 1
    // stands; the same move followed by Enter writes key 2.
    Sim.PressKey(VK_DOWN);
    EXPECT_EQ(Editor()->GetText(), "Jones");
    Sim.PressKey(VK_ESCAPE);
    EXPECT_FALSE(Editor()->GetListVisible());
    EXPECT_EQ(Editor()->GetText(), "Smith");
    EXPECT_EQ(CustID(), 1);
    Sim.KeyDown(VK_DOWN, TShiftState{ssAlt});
    Sim.PressKey(VK_DOWN);
    Sim.PressKey(VK_RETURN);
    EXPECT_FALSE(Editor()->GetListVisible());
    EXPECT_EQ(CustID(), 2);
    EXPECT_EQ(Editor()->GetText(), "Jones");
    // Closing the list leaves the editor itself open.
    EXPECT_TRUE(Editor()->Visible());
}

TEST_F(DropDowns, TypingInALookupCellCompletesAndPostsTheKey) {
    OpenEditor(1);
    // Matching ignores case, so j finds Jones. The completed part is left selected, so the next
    // typed letter would replace it.
    Sim.TypeText("j");
    EXPECT_EQ(Editor()->GetText(), "Jones");
    EXPECT_EQ(Editor()->GetSelText(), "ones");
    EXPECT_EQ(Grid->GetLookupKeyValue().AsInteger(), 2);
    // Post is called on the dataset while the editor is still open, so the new key has to reach
    // CustID on the way.
    Orders->Post();
    EXPECT_EQ(CustID(), 2);
    EXPECT_EQ(Orders->FieldByName("Customer")->GetAsString(), "Jones");
}

TEST_F(DropDowns, DeleteOnTheWholeLookupTextClearsTheKey) {
    OpenEditor(1);
    // The editor opens with its whole text selected, so one Delete empties it. The key becomes
    // null instead of keeping a customer the cell no longer shows.
    Sim.PressKey(VK_DELETE);
    EXPECT_EQ(Editor()->GetText(), "");
    EXPECT_TRUE(Orders->FieldByName("CustID")->IsNull());
}

TEST_F(DropDowns, AReadOnlyKeyFieldGivesTheLookupNoButton) {
    // The lock sits on the key field, not on Customer: choosing a name writes CustID, so with a
    // read-only key there is nothing to choose.
    Orders->FieldByName("CustID")->SetReadOnly(true);
    OpenEditor(1);
    EXPECT_EQ(Editor()->GetEditStyle(), esSimple);
    // With a simple edit style the call has to pass without opening anything.
    Editor()->DropDown();
    EXPECT_FALSE(Editor()->GetListVisible());
}

TEST_F(DropDowns, TheCalendarPagesAcceptsADayAndCancelsOutside) {
    OpenEditor(2);
    ASSERT_EQ(Editor()->GetEditStyle(), esDateCalendar);
    Sim.KeyDown(VK_DOWN, TShiftState{ssAlt});
    ASSERT_TRUE(Editor()->GetListVisible());
    EXPECT_EQ(Calendar()->GetDate(), EncodeDate(2026, 3, 10));
    TCalendarLayout layout = Calendar()->Layout();
    // Press and release on the button turn March into April and leave the popup open, since paging
    // chooses no day.
    ClickCalendar(Center(layout.NextButton), Center(layout.NextButton));
    EXPECT_TRUE(Editor()->GetListVisible());
    EXPECT_EQ(Calendar()->GetShownMonth(), 4);
    // Releasing outside the calendar cancels.
    ClickCalendar(Center(layout.NextButton), {-20, -20});
    EXPECT_FALSE(Editor()->GetListVisible());
    // Cancelling keeps 10 March although April was on show.
    EXPECT_EQ(Orders->FieldByName("Due")->GetAsDateTime(), EncodeDate(2026, 3, 10));
    // A day accepts.
    Editor()->DropDown();
    // The rectangle is asked for after reopening, when the calendar starts from March again
    // because the field kept its date.
    const TPoint day = Center(Calendar()->DateRect(EncodeDate(2026, 3, 20)));
    ClickCalendar(day, day);
    EXPECT_FALSE(Editor()->GetListVisible());
    EXPECT_EQ(Orders->FieldByName("Due")->GetAsDateTime(), EncodeDate(2026, 3, 20));
    // Accepting a day writes the field but leaves the record unposted.
    EXPECT_EQ(Orders->GetState(), dsEdit);
}

TEST_F(DropDowns, LeftAndRightMoveTheCalendarsDay) {
    OpenEditor(2);
    Sim.KeyDown(VK_DOWN, TShiftState{ssAlt});
    // While the calendar is open the arrow keys go to it and not to the caret in the text: one
    // step right turns 10 March into 11 March, and Enter accepts it.
    Sim.PressKey(VK_RIGHT);
    EXPECT_EQ(Calendar()->GetDate(), EncodeDate(2026, 3, 11));
    Sim.PressKey(VK_RETURN);
    EXPECT_EQ(Orders->FieldByName("Due")->GetAsDateTime(), EncodeDate(2026, 3, 11));
}

}  // namespace
}  // namespace vx::testing_grid
