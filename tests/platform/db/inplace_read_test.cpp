// Fields of a memory dataset read a browsed record straight from its
// columns; whenever the record is edited, calculated, filtered or switched
// to by another window, they must see that record's values and no other.

#include <gtest/gtest.h>

#include "tests/support/datasets.h"

namespace vx::test {
namespace {

// The three field pointers are fetched once and kept through every state change, so each getter
// has to find the right source for itself at the moment of the call.
TEST(InPlaceRead, EditShowsTheEnteredValuesUntilPostOrCancel) {
    auto data = MakeNumbered(5);
    data->Next();
    TField* id = data->FieldByName("ID");
    TField* name = data->FieldByName("Name");
    TField* amount = data->FieldByName("Amount");
    EXPECT_EQ(name->GetAsString(), "Name 2");

    data->Edit();
    name->SetAsString("Changed");
    id->SetAsInteger(20);
    amount->SetAsFloat(7.25);
    EXPECT_EQ(name->GetAsString(), "Changed");
    EXPECT_EQ(id->GetAsInteger(), 20);
    EXPECT_EQ(id->GetAsLargeInt(), 20);
    EXPECT_DOUBLE_EQ(amount->GetAsFloat(), 7.25);
    // Cancel drops the edit, and the same fields must go back to the stored values of record 2.
    data->Cancel();
    EXPECT_EQ(name->GetAsString(), "Name 2");
    EXPECT_EQ(id->GetAsInteger(), 2);
    EXPECT_DOUBLE_EQ(amount->GetAsFloat(), 3.0);

    data->Edit();
    name->SetAsString("Posted");
    data->Post();
    EXPECT_EQ(name->GetAsString(), "Posted");
    // Moving away and back makes the field read the posted text from the stored record, rather
    // than from anything left over from the edit.
    data->Next();
    EXPECT_EQ(name->GetAsString(), "Name 3");
    data->Prior();
    EXPECT_EQ(name->GetAsString(), "Posted");
}

// A null string reads as an empty text, so the text alone can't tell a cleared field from an empty
// one; IsNull is checked beside it.
TEST(InPlaceRead, ClearedFieldReadsNullWhileEditing) {
    auto data = MakeNumbered(3);
    TField* name = data->FieldByName("Name");
    data->Edit();
    name->Clear();
    EXPECT_TRUE(name->IsNull());
    EXPECT_EQ(name->GetAsString(), "");
    data->Cancel();
    EXPECT_FALSE(name->IsNull());
    EXPECT_EQ(name->GetAsString(), "Name 1");
}

// Insert opens a blank record at the place of record 2. Until Post or Cancel the fields must read
// that blank record, where null gives 0 and "", and not record 2, which still exists in the
// storage. Cancel makes record 2 current again.
TEST(InPlaceRead, InsertShowsTheNewRecordNotTheOneItDisplaced) {
    auto data = MakeNumbered(4);
    data->Next();
    TField* id = data->FieldByName("ID");
    TField* name = data->FieldByName("Name");
    data->Insert();
    EXPECT_TRUE(id->IsNull());
    EXPECT_EQ(id->GetAsInteger(), 0);
    EXPECT_EQ(name->GetAsString(), "");
    name->SetAsString("New");
    EXPECT_EQ(name->GetAsString(), "New");
    data->Cancel();
    EXPECT_EQ(id->GetAsInteger(), 2);
    EXPECT_EQ(name->GetAsString(), "Name 2");
}

// The fields are created by hand because the calculated one has no field definition. Name, size
// and kind are set before each field joins the dataset, and all fields are in place before
// CreateDataSet opens it.
TEST(InPlaceRead, OnCalcFieldsReadsTheRecordBeingCalculated) {
    auto data = std::make_unique<TMemDataSet>();
    data->GetFieldDefs().Add("ID", ftInteger);
    data->GetFieldDefs().Add("Name", ftString, 20);
    auto* id = new TIntegerField(data.get());
    id->SetFieldName("ID");
    id->SetDataSet(data.get());
    auto* name = new TStringField(data.get());
    name->SetFieldName("Name");
    name->SetSize(20);
    name->SetDataSet(data.get());
    auto* label = new TStringField(data.get());
    label->SetFieldName("Label");
    label->SetSize(40);
    label->SetFieldKind(fkCalculated);
    label->SetDataSet(data.get());
    // Reads two stored fields to fill the third. If they read any record but the one being
    // calculated, the label would show another record's name or number.
    data->OnCalcFields = [&](TDataSet*) { label->SetAsString(name->GetAsString() + "#" + std::to_string(id->GetAsInteger())); };
    data->CreateDataSet();
    for (int i = 1; i <= 50; ++i) {
        data->Append();
        id->SetAsInteger(i);
        name->SetAsString("N" + std::to_string(i));
        data->Post();
    }
    TDataSource source;
    source.SetDataSet(data.get());
    // The ten-row window means several records are held at once, so a label stored with the wrong
    // one shows up in the scan below as a mismatch of number and text.
    TRecordingLink link(&source, 10);
    data->First();
    for (int i = 1; i <= 50; ++i, data->Next()) {
        ASSERT_FALSE(data->GetEOF());
        EXPECT_EQ(label->GetAsString(), "N" + std::to_string(i) + "#" + std::to_string(i));
    }
    // A calculation while editing sees the entered value.
    data->First();
    data->Edit();
    name->SetAsString("E");
    data->Post();
    EXPECT_EQ(label->GetAsString(), "E#1");
}

// While the filter runs, the fields must follow the record under test instead of the current one.
// The handler compares ID and Name with each other, so a mix of two records is rejected and leaves
// a hole in the list of multiples of three.
TEST(InPlaceRead, FilterReadsTheRecordBeingTested) {
    auto data = MakeNumbered(30);
    TField* id = data->FieldByName("ID");
    TField* name = data->FieldByName("Name");
    std::vector<std::string> tested;
    data->OnFilterRecord = [&](TDataSet*, bool& accept) {
        tested.push_back(name->GetAsString());
        accept = id->GetAsInteger() % 3 == 0 && name->GetAsString() == "Name " + std::to_string(id->GetAsInteger());
    };
    data->SetFiltered(true);
    // Checked before the scan below: switching the filter on tests each of the 30 records once.
    EXPECT_EQ(tested.size(), 30u);
    std::vector<int> seen;
    for (data->First(); !data->GetEOF(); data->Next()) seen.push_back(id->GetAsInteger());
    EXPECT_EQ(seen, (std::vector<int>{3, 6, 9, 12, 15, 18, 21, 24, 27, 30}));
}

// Both windows share one cursor. Twelve steps from record 1 reach 13, which is the bottom row of
// each: the wide window holds 4 to 13 and the narrow one 11 to 13.
TEST(InPlaceRead, TwoWindowsAndASwitchedActiveRecord) {
    auto data = MakeNumbered(100);
    TDataSource source;
    source.SetDataSet(data.get());
    TRecordingLink wide(&source, 10);
    TRecordingLink narrow(&source, 3);
    data->First();
    TField* id = data->FieldByName("ID");
    TField* name = data->FieldByName("Name");
    for (int step = 0; step < 12; ++step) data->Next();
    ASSERT_EQ(id->GetAsInteger(), 13);
    // The wide window's rows, as a grid paints them, then back to the cursor.
    std::vector<int> wideIDs = wide.WindowIDs();
    ASSERT_EQ(wideIDs.size(), 10u);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(wideIDs[i], wideIDs[0] + i);
    EXPECT_EQ(wideIDs.back(), 13);
    std::vector<int> narrowIDs = narrow.WindowIDs();
    EXPECT_EQ(narrowIDs, (std::vector<int>{11, 12, 13}));
    // Row numbers count from 0 at the top of the window, so row 2 is ID 6 and row 9 is the
    // cursor's record, 13. The fields must follow the switch without any move of the dataset.
    wide.SetActiveRecord(2);
    EXPECT_EQ(id->GetAsInteger(), wideIDs[2]);
    EXPECT_EQ(name->GetAsString(), "Name " + std::to_string(wideIDs[2]));
    wide.SetActiveRecord(9);
    EXPECT_EQ(id->GetAsInteger(), 13);
    EXPECT_EQ(name->GetAsString(), "Name 13");
    // Editing a record and reading the other window's rows meanwhile.
    data->Edit();
    name->SetAsString("Edited");
    // The edit belongs to the record in row 9. Row 0 must still show its stored name, and
    // returning to row 9 must bring back the unposted text.
    wide.SetActiveRecord(0);
    EXPECT_EQ(name->GetAsString(), "Name " + std::to_string(wideIDs[0]));
    wide.SetActiveRecord(9);
    EXPECT_EQ(name->GetAsString(), "Edited");
    data->Post();
    EXPECT_EQ(wide.WindowIDs(), wideIDs);
    EXPECT_EQ(name->GetAsString(), "Edited");
}

// The appended names have lengths from 0 to 49, so records such as 250 and 300 store an empty
// text. The full scan afterwards checks old and new records alike, which would expose a field
// still reading the columns' former place.
TEST(InPlaceRead, ChangesOfTheStorageAreSeenAfterward) {
    auto data = MakeNumbered(200);
    TField* id = data->FieldByName("ID");
    TField* name = data->FieldByName("Name");
    // Appends move the columns; reads after them find the new storage.
    data->Last();
    for (int i = 201; i <= 400; ++i) {
        data->Append();
        id->SetAsInteger(i);
        name->SetAsString(std::string(static_cast<std::size_t>(i % 50), 'x'));
        data->Post();
    }
    int count = 0;
    for (data->First(); !data->GetEOF(); data->Next()) {
        ++count;
        ASSERT_EQ(id->GetAsInteger(), count);
        if (count > 200) ASSERT_EQ(name->GetAsString(), std::string(static_cast<std::size_t>(count % 50), 'x'));
        else ASSERT_EQ(name->GetAsString(), "Name " + std::to_string(count));
    }
    EXPECT_EQ(count, 400);
    data->First();
    // Deleting the first record makes the second one current. EmptyDataSet then leaves an open
    // dataset without records, where the fields must read as null and not as the last values seen.
    data->Delete();
    EXPECT_EQ(id->GetAsInteger(), 2);
    data->EmptyDataSet();
    EXPECT_TRUE(data->GetEOF());
    EXPECT_TRUE(id->IsNull());
    EXPECT_EQ(name->GetAsString(), "");
}

// The handler runs inside SetAsString, before that call returns, and reads the field through its
// ordinary getter. It must get the value being assigned, since a validator that saw the old one
// would judge the wrong text.
TEST(InPlaceRead, OnValidateSeesTheNewValue) {
    auto data = MakeNumbered(3);
    TField* name = data->FieldByName("Name");
    std::string seen;
    name->OnValidate = [&](TField* field) { seen = field->GetAsString(); };
    data->Edit();
    name->SetAsString("Checked");
    EXPECT_EQ(seen, "Checked");
    data->Cancel();
}

// The step of Next with controls disabled moves the records' windows
// itself; it must leave every window where MoveBy(1) leaves it.
TEST(InPlaceRead, ScanWithControlsDisabledMovesTheWindowsAsMoveByDoes) {
    // Two equal setups, one stepped with Next and one with MoveBy. Member order matters: the links
    // are destroyed first, then the source, then the data, so nothing outlives what it points to.
    // The links start without a source and are attached once the source has its dataset.
    struct TSide {
        std::unique_ptr<TMemDataSet> Data = MakeNumbered(300);
        TDataSource Source;
        TRecordingLink Wide{nullptr, 10};
        TRecordingLink Narrow{nullptr, 3};
        TSide() {
            Source.SetDataSet(Data.get());
            Wide.SetDataSource(&Source);
            Narrow.SetDataSource(&Source);
        }
    };
    TSide fast, reference;
    // Five steps back from 20 put the cursor on 15. The first steps forward therefore move it
    // within the wide window, and later ones push the window along, so both cases are covered.
    for (TSide* side : {&fast, &reference}) {
        // The wide window ends at 20 while the cursor stands inside it.
        side->Data->SetRecNo(20);
        for (int i = 0; i < 5; ++i) side->Data->Prior();
    }
    fast.Data->DisableControls();
    // The 200 steps run from 15 to 215, well short of the 300 records, so the end of the data
    // plays no part here.
    for (int step = 0; step < 200; ++step) {
        fast.Data->Next();
        reference.Data->MoveBy(1);
        const int id = reference.Data->FieldByName("ID")->GetAsInteger();
        ASSERT_EQ(fast.Data->FieldByName("ID")->GetAsInteger(), id) << "step " << step;
        ASSERT_EQ(fast.Data->FieldByName("Name")->GetAsString(), "Name " + std::to_string(id));
        ASSERT_EQ(fast.Wide.GetActiveRecord(), reference.Wide.GetActiveRecord()) << "step " << step;
        ASSERT_EQ(fast.Narrow.GetActiveRecord(), reference.Narrow.GetActiveRecord()) << "step " << step;
        // Rows are read at steps 0, 37, 74, 111, 148 and 185. In between, the windows are moved
        // many times without being read, so an error that builds up over steps can show.
        if (step % 37 == 0) {
            ASSERT_EQ(fast.Wide.WindowIDs(), reference.Wide.WindowIDs()) << "step " << step;
            ASSERT_EQ(fast.Narrow.WindowIDs(), reference.Narrow.WindowIDs()) << "step " << step;
        }
    }
    // Empties the log first, so what is left after EnableControls is the single notification that
    // stands for the whole scan.
    fast.Wide.TakeLog();
    fast.Data->EnableControls();
    EXPECT_EQ(fast.Wide.TakeLog(), (std::vector<std::string>{"Changed"}));
    EXPECT_EQ(fast.Wide.WindowIDs(), reference.Wide.WindowIDs());
    EXPECT_EQ(fast.Narrow.WindowIDs(), reference.Narrow.WindowIDs());
    EXPECT_EQ(fast.Wide.WindowIDs().back(), 215);
}

// A field that reads a dataset's columns in place must stop doing so when
// it leaves the dataset, when the dataset closes and when it is destroyed.
TEST(InPlaceRead, AFieldReadsOnlyTheDataSetItBelongsTo) {
    auto first = std::make_unique<TMemDataSet>();
    auto second = std::make_unique<TMemDataSet>();
    // Here ID is the second column, while in the other dataset it is the first. A field that kept
    // its old column position after the switch would read the wrong column.
    second->GetFieldDefs().Add("Name", ftString, 20);
    second->GetFieldDefs().Add("ID", ftInteger);
    second->CreateDataSet();
    for (int i = 0; i < 3; ++i) {
        second->Append();
        second->FieldByName("Name")->SetAsString("Second " + std::to_string(i));
        second->FieldByName("ID")->SetAsInteger(100 + i);
        second->Post();
    }
    // Closing keeps the records; reopening below finds them again.
    second->Close();
    // The test owns this field itself, which lets it outlive one dataset and move to another.
    auto id = std::make_unique<TIntegerField>(nullptr);
    id->SetFieldName("ID");
    id->SetDataSet(first.get());
    first->GetFieldDefs().Add("ID", ftInteger);
    first->CreateDataSet();
    for (int i = 1; i <= 5; ++i) {
        first->Append();
        id->SetAsInteger(i);
        first->Post();
    }
    first->First();
    first->Next();
    ASSERT_EQ(id->GetAsInteger(), 2);
    first->Close();
    EXPECT_EQ(id->GetAsInteger(), 0);
    EXPECT_TRUE(id->IsNull());

    // The move happens while both datasets are closed. After opening the second one and stepping
    // once, the field must read 101, not a value from the first.
    id->SetDataSet(second.get());
    second->Open();
    second->Next();
    EXPECT_EQ(id->GetAsInteger(), 101);
    EXPECT_EQ(id->GetAsLargeInt(), 101);
    // The first dataset now finds a different field under the name ID. Its moves must not disturb
    // the one that left.
    first->Open();
    first->Last();
    EXPECT_EQ(first->FieldByName("ID")->GetAsInteger(), 5);
    EXPECT_EQ(id->GetAsInteger(), 101);

    // Destroying the dataset must clear the field's link to it, after which the getters return
    // empty values instead of reaching into freed storage.
    second.reset();
    EXPECT_EQ(id->GetDataSet(), nullptr);
    EXPECT_EQ(id->GetAsInteger(), 0);
    EXPECT_EQ(id->GetAsString(), "");
}

}  // namespace
}  // namespace vx::test
