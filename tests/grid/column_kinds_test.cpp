/*
 * Checks how a grid column works out its kind, its shown text, its edit style and whether it may
 * change, and how stepping it moves the value of its field. The fixture posts one record through
 * an in-memory dataset, so a test begins in dsBrowse and can tell from dsEdit whether a call
 * started an edit. Columns are bound by field name, and the stepping tests read the result back
 * from the dataset fields. Order matters inside a test, since later steps build on the lists,
 * flags and unposted values left by earlier ones.
 */
#include "tests/support/db_grid.h"

#include "platform/graphics/imagelist.h"

namespace vx::testing_grid {
namespace {

// Orders whose Status holds keys, with a Boolean, a Word, a memo and a
// BLOB field and a lookup of the customer's name through CustID.
class ColumnKinds : public GridFixture {
protected:
    // The fields are created from their definitions first, then the lookup is added beside them,
    // and CreateDataSet comes last so that it sees the full set. The grid is connected only after
    // Post, so it meets a dataset that already has its record and is not being edited.
    void SetUp() override {
        GridFixture::SetUp();
        Customers = MakeCustomers();

        Orders = new TMemDataSet(Form);
        for (auto [name, type] : {std::pair{"Status", ftInteger}, std::pair{"Count", ftWord},
                                  std::pair{"Small", ftSmallint}, std::pair{"Paid", ftBoolean},
                                  std::pair{"Note", ftMemo}, std::pair{"Photo", ftBlob},
                                  std::pair{"CustID", ftInteger}, std::pair{"Code", ftString},
                                  std::pair{"Due", ftDate}})
            Orders->GetFieldDefs().Add(name, type, type == ftString ? 10 : 0);
        for (int i = 0; i < Orders->GetFieldDefs().GetCount(); ++i)
            Orders->GetFieldDefs()[i]->CreateField(Orders, Orders);
        Customer = AddCustomerLookup(Orders, Customers);
        Orders->CreateDataSet();
        Orders->Append();
        // Status starts on the first key of KeyColumn. Fields that get no value here, such as
        // CustID and Code, stay null, and the stepping tests use that as their starting point.
        Orders->FieldByName("Status")->SetAsInteger(1);
        Orders->FieldByName("Note")->SetAsString("first line");
        Orders->Post();
        Source->SetDataSet(Orders);
        Grid->SetDataSource(Source);
    }

    // The key list is longer than the pick list on purpose: key 3 is a known key at index 2 but
    // has no text there.
    TColumnVX* KeyColumn() {
        TColumnVX* column = AddColumn("Status");
        column->GetKeykList()->SetText("1\n2\n3");
        column->GetPickList()->SetText("One\nTwo");
        return column;
    }
    // Leaves the edit unposted, so Status() reads the pending value and later calls go on in the
    // same edit.
    void SetStatus(const std::string& value) {
        Orders->Edit();
        Orders->FieldByName("Status")->SetAsString(value);
    }
    std::string Status() const { return Orders->FieldByName("Status")->GetAsString(); }

    TMemDataSet* Customers = nullptr;
    TMemDataSet* Orders = nullptr;
    TStringField* Customer = nullptr;
};

TEST_F(ColumnKinds, KindFollowsTheListsAndTheField) {
    TColumnVX* column = AddColumn("Status");
    EXPECT_EQ(column->GetColumnType(), ctCommon);
    // The same column gains one list after another, so each expectation also shows which kind
    // wins: key and pick list together beat a pick list alone, and an image list beats both.
    column->GetPickList()->SetText("One\nTwo");
    EXPECT_EQ(column->GetColumnType(), ctPickList);
    column->GetKeykList()->SetText("1\n2");
    EXPECT_EQ(column->GetColumnType(), ctKeyPickList);
    TImageList images(16, 16);
    column->SetImageList(&images);
    EXPECT_EQ(column->GetColumnType(), ctKeyImageList);
    column->SetImageList(nullptr);

    // A key list alone is common until the pick list object exists.
    TColumnVX* keysOnly = AddColumn("Count");
    keysOnly->GetKeykList()->SetText("1\n2");
    EXPECT_EQ(keysOnly->GetColumnType(), ctCommon);
    // Called for its side effect, the result is dropped. The list it creates is empty, yet that is
    // enough to change the kind.
    keysOnly->GetPickList();
    EXPECT_EQ(keysOnly->GetColumnType(), ctKeyPickList);

    TColumnVX* lookup = AddColumn("Customer");
    // The lookup field decides the kind, even when the column has a pick list with text.
    lookup->GetPickList()->SetText("ignored");
    EXPECT_EQ(lookup->GetColumnType(), ctLookupField);
}

TEST_F(ColumnKinds, KeyListColumnsShowThePickListEntryOfTheKey) {
    TColumnVX* column = KeyColumn();
    struct Case {
        int notInKeyListIndex;
        const char* value;
        const char* text;
    } cases[] = {{1, "1", "One"}, {1, "3", "Two"}, {1, "9", "Two"},
                 {-1, "1", "One"}, {-1, "3", ""}, {-1, "9", ""}, {5, "9", ""}};
    // NotInKeyListIndex serves both a key that is not listed and a listed key without text. With
    // 1, value 3 (index 2, past the two texts) and the unlisted 9 both show entry 1, "Two". With
    // -1 or 5 there is no such entry and the text is empty.
    for (const Case& c : cases) {
        column->SetNotInKeyListIndex(c.notInKeyListIndex);
        SetStatus(c.value);
        EXPECT_EQ(column->DisplayText(), c.text) << c.value << " with " << c.notInKeyListIndex;
    }
}

TEST_F(ColumnKinds, MemoTextShowsOnlyWithDrawMemoText) {
    TColumnVX* column = AddColumn("Note");
    TField* note = Orders->FieldByName("Note");
    // Without DrawMemoText the column shows the field's own display text, which is not the memo's
    // content.
    EXPECT_EQ(column->DisplayText(), note->GetDisplayText());
    EXPECT_NE(column->DisplayText(), "first line");
    Grid->SetDrawMemoText(true);
    EXPECT_EQ(column->DisplayText(), "first line");
    // A column without a field has nothing to show, even with DrawMemoText on.
    EXPECT_EQ(Grid->GetColumns()->Add()->DisplayText(), "");
}

TEST_F(ColumnKinds, CanModifyNeedsAWritableGridColumnAndField) {
    TColumnVX* status = AddColumn("Status");
    // Passing false only asks the question; the dataset is not put into edit state.
    EXPECT_TRUE(status->CanModify(false));
    Grid->SetReadOnly(true);
    EXPECT_FALSE(status->CanModify(false));
    Grid->SetReadOnly(false);
    status->SetReadOnly(true);
    EXPECT_FALSE(status->CanModify(false));
    EXPECT_FALSE(Grid->GetColumns()->Add()->CanModify(false));

    TColumnVX* photo = AddColumn("Photo");
    // A BLOB field without an OnSetText handler refuses, and the refusal comes before any edit:
    // even with true the dataset stays in dsBrowse.
    EXPECT_FALSE(photo->CanModify(true));
    EXPECT_EQ(Orders->GetState(), dsBrowse);
    // The handler does nothing; that one is assigned is what makes the column writable.
    Orders->FieldByName("Photo")->OnSetText = [](TField*, const std::string&) {};
    EXPECT_TRUE(photo->CanModify(false));

    // A lookup column is as writable as its key field.
    TColumnVX* lookup = AddColumn("Customer");
    EXPECT_TRUE(lookup->CanModify(false));
    // Without key fields the lookup has no field to write its choice to.
    Customer->SetKeyFields("");
    EXPECT_FALSE(lookup->CanModify(false));
    EXPECT_EQ(Orders->GetState(), dsBrowse);
}

TEST_F(ColumnKinds, CanModifyWithTryEditStartsEditingAndMarksTheRecord) {
    TColumnVX* status = AddColumn("Status");
    EXPECT_FALSE(Grid->GetDataLink()->GetModifiedFlag());
    // With true a positive answer has two effects, checked next: the dataset enters dsEdit and the
    // data link is marked as modified.
    EXPECT_TRUE(status->CanModify(true));
    EXPECT_EQ(Orders->GetState(), dsEdit);
    EXPECT_TRUE(Grid->GetDataLink()->GetModifiedFlag());
}

TEST_F(ColumnKinds, KeysCycleInBothDirections) {
    TColumnVX* column = KeyColumn();
    struct Case {
        const char* from;
        bool increment;
        const char* to;
    } cases[] = {{"1", true, "2"}, {"3", true, "1"}, {"1", false, "3"},
                 {"2", false, "1"}, {"9", true, "1"}, {"9", false, "3"}};
    // Steps wrap at both ends, so 3 goes up to 1 and 1 goes down to 3. The unlisted 9 enters the
    // list from the side it is stepping from: up gives the first key, down the last.
    for (const Case& c : cases) {
        SetStatus(c.from);
        column->SetNextFieldValue(c.increment);
        EXPECT_EQ(Status(), c.to) << c.from << (c.increment ? " up" : " down");
    }
    // Pictures step the same keys.
    TImageList images(16, 16);
    column->SetImageList(&images);
    SetStatus("3");
    column->SetNextFieldValue(true);
    EXPECT_EQ(Status(), "1");
}

TEST_F(ColumnKinds, PickListsStepTheirOwnEntries) {
    TColumnVX* column = AddColumn("Code");
    column->GetPickList()->SetText("A\nB\nC");
    // Code is null and so matches no entry; stepping up takes the first, "A". The two steps down
    // then wrap from "A" to "C" and go on to "B".
    column->SetNextFieldValue(true);
    EXPECT_EQ(Orders->GetState(), dsEdit);
    EXPECT_EQ(Orders->FieldByName("Code")->GetAsString(), "A");
    column->SetNextFieldValue(false);
    column->SetNextFieldValue(false);
    EXPECT_EQ(Orders->FieldByName("Code")->GetAsString(), "B");
}

TEST_F(ColumnKinds, IntegersStepWithoutBoundsAndOtherTypesStay) {
    TColumnVX* status = AddColumn("Status");
    SetStatus("");
    ASSERT_TRUE(Orders->FieldByName("Status")->IsNull());
    // A null integer becomes 0 on the first step in either direction; only the next step counts,
    // here to -1.
    status->SetNextFieldValue(false);
    EXPECT_EQ(Status(), "0");
    status->SetNextFieldValue(false);
    EXPECT_EQ(Status(), "-1");
    status->SetNextFieldValue(true);
    status->SetNextFieldValue(true);
    EXPECT_EQ(Status(), "1");

    TColumnVX* count = AddColumn("Count");
    // Clear needs a dataset in edit state, which SetStatus above has already provided.
    Orders->FieldByName("Count")->Clear();
    count->SetNextFieldValue(true);
    EXPECT_EQ(Orders->FieldByName("Count")->GetAsInteger(), 0);
    count->SetNextFieldValue(true);
    EXPECT_EQ(Orders->FieldByName("Count")->GetAsInteger(), 1);

    // Without lists a Boolean or Smallint field is not stepped, so a null stays null where Status
    // and Count turned to 0.
    for (const char* name : {"Paid", "Small"}) {
        Orders->FieldByName(name)->Clear();
        AddColumn(name)->SetNextFieldValue(true);
        EXPECT_TRUE(Orders->FieldByName(name)->IsNull()) << name;
    }
}

TEST_F(ColumnKinds, NothingStepsWhileTheColumnCannotChange) {
    TColumnVX* column = KeyColumn();
    column->SetReadOnly(true);
    // The step is refused before Edit is called, so the state stays dsBrowse as well as the value.
    column->SetNextFieldValue(true);
    EXPECT_EQ(Orders->GetState(), dsBrowse);
    EXPECT_EQ(Status(), "1");
}

// A step writes the key field CustID, and the Customer field follows with the name. Upwards the
// key runs null, 1, 2, 3, 1; one step down from 1 wraps to 3.
TEST_F(ColumnKinds, LookupsStepThroughTheLookupDataset) {
    TColumnVX* column = AddColumn("Customer");
    TField* custId = Orders->FieldByName("CustID");
    // A null key takes the first customer.
    column->SetNextFieldValue(true);
    EXPECT_EQ(custId->GetAsInteger(), 1);
    EXPECT_EQ(Customer->GetAsString(), "Smith");
    column->SetNextFieldValue(true);
    EXPECT_EQ(custId->GetAsInteger(), 2);
    EXPECT_EQ(Customer->GetAsString(), "Jones");
    column->SetNextFieldValue(true);
    column->SetNextFieldValue(true);
    EXPECT_EQ(custId->GetAsInteger(), 1) << "past the last customer comes the first";
    column->SetNextFieldValue(false);
    EXPECT_EQ(custId->GetAsInteger(), 3) << "before the first customer comes the last";
    EXPECT_EQ(Customer->GetAsString(), "Brown");
    // A key that is not found also starts over.
    custId->SetAsInteger(42);
    // Unlike a key list, where an unknown key stepping down lands on the last entry, a lookup goes
    // to the first customer in either direction.
    column->SetNextFieldValue(false);
    EXPECT_EQ(custId->GetAsInteger(), 1);
}

TEST_F(ColumnKinds, EditStylesFollowTheButtonStyleTheListsAndTheField) {
    TColumnVX* code = AddColumn("Code");
    EXPECT_EQ(GetColumnEditStyle(code), esSimple);
    code->GetPickList()->SetText("A");
    EXPECT_EQ(GetColumnEditStyle(code), esPickList);
    // An explicit button style outranks the pick list, which is still there; only cbsAuto lets the
    // lists and the field decide.
    code->SetButtonStyle(cbsEllipsis);
    EXPECT_EQ(GetColumnEditStyle(code), esEllipsis);
    code->SetButtonStyle(cbsNone);
    EXPECT_EQ(GetColumnEditStyle(code), esSimple);
    code->SetButtonStyle(cbsAuto);
    // Read-only takes the button away although the pick list and cbsAuto would give one.
    code->SetReadOnly(true);
    EXPECT_EQ(GetColumnEditStyle(code), esSimple);

    TColumnVX* due = AddColumn("Due");
    EXPECT_EQ(GetColumnEditStyle(due), esDateCalendar);
    // Reading the edit style creates no pick list.
    TColumnVX* keys = AddColumn("Status");
    keys->GetKeykList()->SetText("1");
    GetColumnEditStyle(keys);
    EXPECT_EQ(keys->GetColumnType(), ctCommon);

    TColumnVX* lookup = AddColumn("Customer");
    EXPECT_EQ(GetColumnEditStyle(lookup), esDataList);
    // The grid's flag and the column's own are tried one at a time, so each is shown to be enough
    // by itself.
    Grid->SetReadOnly(true);
    EXPECT_EQ(GetColumnEditStyle(lookup), esSimple);
    Grid->SetReadOnly(false);
    lookup->SetReadOnly(true);
    EXPECT_EQ(GetColumnEditStyle(lookup), esSimple);
    EXPECT_EQ(GetColumnEditStyle(Grid->GetColumns()->Add()), esSimple);
}

}  // namespace
}  // namespace vx::testing_grid
