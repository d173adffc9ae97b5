// The edit cycle: states, events, posting, cancelling, deleting, and what
// is left when any of it fails.

#include <gtest/gtest.h>

#include "tests/support/datasets.h"

namespace vx::test {
namespace {

using Log = std::vector<std::string>;

// Two records of what happens: FEvents collects the dataset's own events and FLink logs the
// notices sent to a link. The link has four rows for five records, so a window edge is within
// reach.
class EditCycle : public testing::Test {
protected:
    void SetUp() override {
        FData = MakeNumbered(5);
        FSource.SetDataSet(FData.get());
        FLink = std::make_unique<TRecordingLink>(&FSource, 4);
        // A test that assigns its own handler replaces the recorder for that event, which then no
        // longer appears in FEvents.
        for (auto* event : {&FData->BeforeInsert, &FData->AfterInsert, &FData->BeforeEdit, &FData->AfterEdit,
                            &FData->BeforePost, &FData->AfterPost, &FData->BeforeCancel, &FData->AfterCancel,
                            &FData->BeforeDelete, &FData->AfterDelete, &FData->BeforeScroll, &FData->AfterScroll,
                            &FData->OnNewRecord}) {
            // The name is copied into the handler, because this variable ends with the loop pass
            // while the handler lives on.
            std::string name = Name(event);
            *event = [this, name](TDataSet*) { FEvents.push_back(name); };
        }
        FLink->TakeLog();
    }
    // Tells the events apart by address. OnNewRecord is the fallback, so an event added to the
    // list in SetUp without a branch here would be logged under that name.
    std::string Name(TDataSetNotifyEvent* event) {
        if (event == &FData->BeforeInsert) return "BeforeInsert";
        if (event == &FData->AfterInsert) return "AfterInsert";
        if (event == &FData->BeforeEdit) return "BeforeEdit";
        if (event == &FData->AfterEdit) return "AfterEdit";
        if (event == &FData->BeforePost) return "BeforePost";
        if (event == &FData->AfterPost) return "AfterPost";
        if (event == &FData->BeforeCancel) return "BeforeCancel";
        if (event == &FData->AfterCancel) return "AfterCancel";
        if (event == &FData->BeforeDelete) return "BeforeDelete";
        if (event == &FData->AfterDelete) return "AfterDelete";
        if (event == &FData->BeforeScroll) return "BeforeScroll";
        if (event == &FData->AfterScroll) return "AfterScroll";
        return "OnNewRecord";
    }
    // Scans the dataset and returns to the record it started on. The scan moves the cursor, so it
    // posts or drops a pending edit and adds scroll events to FEvents; compare FEvents before
    // calling it.
    std::vector<int> IDs() {
        std::vector<int> ids;
        TBookmark here = FData->GetBookmark();
        // Keeps the scan out of the link's scrolling; the link sees one rebuild when controls are
        // enabled again.
        FData->DisableControls();
        FData->First();
        while (!FData->GetEOF()) {
            ids.push_back(FData->FieldByName("ID")->GetAsInteger());
            FData->Next();
        }
        // The bookmark is empty when there is no stored record to go back to, as during an insert.
        if (!here.empty()) FData->GotoBookmark(here);
        FData->EnableControls();
        return ids;
    }
    int Current() { return FData->FieldByName("ID")->GetAsInteger(); }
    TField* Name() { return FData->FieldByName("Name"); }

    std::unique_ptr<TMemDataSet> FData;
    TDataSource FSource;
    std::unique_ptr<TRecordingLink> FLink;
    Log FEvents;
};

TEST_F(EditCycle, EditPostChangesTheRecordAndFiresTheEvents) {
    FData->Next();
    // Drops the scroll events of the move above, so the list at the end holds the edit cycle
    // alone.
    FEvents.clear();
    FData->Edit();
    EXPECT_EQ(FData->GetState(), dsEdit);
    // Entering edit state does not count as a change; the first write to a field does.
    EXPECT_FALSE(FData->GetModified());
    Name()->SetAsString("Second");
    EXPECT_TRUE(FData->GetModified());
    // The old value stays readable until the record is posted.
    EXPECT_EQ(Name()->GetOldValue().AsString(), "Name 2");
    FData->Post();
    EXPECT_EQ(FData->GetState(), dsBrowse);
    EXPECT_EQ(Name()->GetAsString(), "Second");
    EXPECT_EQ(Current(), 2);
    // No scroll events are expected, because posting an edit stays on the same record.
    EXPECT_EQ(FEvents, (Log{"BeforeEdit", "AfterEdit", "BeforePost", "AfterPost"}));
}

TEST_F(EditCycle, CancelRestoresTheOldValues) {
    FData->Edit();
    Name()->SetAsString("Gone");
    FData->Cancel();
    EXPECT_EQ(FData->GetState(), dsBrowse);
    EXPECT_EQ(Name()->GetAsString(), "Name 1");
}

TEST_F(EditCycle, InsertPlacesTheNewRecordBeforeTheCurrentOne) {
    FData->MoveBy(2);  // ID 3
    FEvents.clear();
    FData->Insert();
    EXPECT_EQ(FData->GetState(), dsInsert);
    EXPECT_FALSE(FData->GetModified());
    // The new record has no place in the stored data yet, so it has no bookmark until it is
    // posted.
    EXPECT_TRUE(FData->GetBookmark().empty());
    EXPECT_FALSE(FData->GetEOF());
    // The scroll events enclose OnNewRecord: the cursor leaves the old record before the new one
    // gets its defaults, and AfterInsert comes before AfterScroll.
    EXPECT_EQ(FEvents, (Log{"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"}));
    // The blank record takes over row 2, where ID 3 was.
    EXPECT_EQ(FLink->GetActiveRecord(), 2);
    EXPECT_TRUE(FData->FieldByName("ID")->IsNull());
    FData->FieldByName("ID")->SetAsInteger(10);
    FData->Post();
    EXPECT_EQ(Current(), 10);
    EXPECT_EQ(IDs(), (std::vector<int>{1, 2, 10, 3, 4, 5}));
    // Record numbers start at 1, so the third place gives 3.
    EXPECT_EQ(FData->GetRecNo(), 3);
}

TEST_F(EditCycle, AppendPutsTheRecordAtTheEndAndIsAtEOF) {
    FData->Append();
    // EOF is true while the appended record is pending and false again once it is posted.
    EXPECT_TRUE(FData->GetEOF());
    EXPECT_EQ(FLink->GetActiveRecord(), 3);
    FData->FieldByName("ID")->SetAsInteger(6);
    FData->Post();
    EXPECT_EQ(IDs(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Current(), 6);
    EXPECT_FALSE(FData->GetEOF());
}

TEST_F(EditCycle, CancellingAnInsertBringsBackTheRecordItDisplaced) {
    FData->MoveBy(3);  // ID 4, the last row of the link's window
    // The blank record takes the bottom row and pushes ID 4 out of the window, so Cancel has to
    // bring that record back.
    FData->Insert();
    FData->Cancel();
    EXPECT_EQ(Current(), 4);
    EXPECT_EQ(IDs(), (std::vector<int>{1, 2, 3, 4, 5}));
    FData->Append();
    FData->Cancel();
    // Append left ID 4 for the end of the data. Cancelling it lands on the last record, not on the
    // one that was current before.
    EXPECT_EQ(Current(), 5);
    EXPECT_EQ(IDs().size(), 5u);
}

TEST_F(EditCycle, MovingOffAnEditPostsIt) {
    FData->Edit();
    Name()->SetAsString("Posted by moving");
    FData->Next();
    // Goes back to the edited record to read what was stored.
    FData->Prior();
    EXPECT_EQ(Name()->GetAsString(), "Posted by moving");
}

TEST_F(EditCycle, CheckBrowseModeDropsAnUntouchedInsert) {
    // Nothing is written to the new record, so it is cancelled instead of posted. Posting it would
    // leave a sixth, blank record.
    FData->Insert();
    FData->CheckBrowseMode();
    EXPECT_EQ(FData->GetState(), dsBrowse);
    EXPECT_EQ(IDs().size(), 5u);
}

TEST_F(EditCycle, DeleteMakesTheNextRecordCurrent) {
    FData->MoveBy(1);
    FEvents.clear();
    int currentAtBeforeDelete = 0;
    // Reads the record from inside the handler, which shows that it is still current and readable
    // before it is removed.
    FData->BeforeDelete = [&](TDataSet*) { currentAtBeforeDelete = Current(); };
    FData->Delete();
    EXPECT_EQ(currentAtBeforeDelete, 2);
    EXPECT_EQ(Current(), 3);
    FData->Last();
    // ID 5 has no successor, so the cursor falls back to ID 4.
    FData->Delete();
    EXPECT_EQ(Current(), 4);
    EXPECT_EQ(IDs(), (std::vector<int>{1, 3, 4}));
    // These three remove 4, 3 and 1. On an empty dataset BOF and EOF are both true, and a further
    // Delete raises.
    FData->Delete();
    FData->Delete();
    FData->Delete();
    EXPECT_TRUE(FData->IsEmpty());
    EXPECT_TRUE(FData->GetBOF());
    EXPECT_TRUE(FData->GetEOF());
    EXPECT_THROW(FData->Delete(), EDatabaseError);
}

TEST_F(EditCycle, ARefusedPostKeepsTheEditAndItsValues) {
    FData->Edit();
    Name()->SetAsString("Kept");
    // The exception leaves Post before anything is stored, so the edit stays open with its values
    // and its modified flag.
    FData->BeforePost = [](TDataSet*) { DatabaseError("Not now"); };
    EXPECT_THROW(FData->Post(), EDatabaseError);
    EXPECT_EQ(FData->GetState(), dsEdit);
    EXPECT_EQ(Name()->GetAsString(), "Kept");
    EXPECT_TRUE(FData->GetModified());
    // An event may be empty; Post then goes ahead without calling it.
    FData->BeforePost = nullptr;
    FData->Post();
    EXPECT_EQ(Name()->GetAsString(), "Kept");
}

TEST_F(EditCycle, AControlRefusingItsDataKeepsTheInsert) {
    FData->Append();
    FData->FieldByName("ID")->SetAsInteger(6);
    // Makes the link raise when Post asks it for its data, which is before the record is stored.
    FLink->RefuseUpdate = true;
    EXPECT_THROW(FData->Post(), EDatabaseError);
    EXPECT_EQ(FData->GetState(), dsInsert);
    EXPECT_EQ(FData->FieldByName("ID")->GetAsInteger(), 6);
    EXPECT_THROW(FData->Next(), EDatabaseError);  // moving off posts, which fails again
    EXPECT_EQ(FData->GetState(), dsInsert);
    // The insert was kept through both failures, so one more Post completes it without entering
    // the values again.
    FLink->RefuseUpdate = false;
    FData->Post();
    EXPECT_EQ(IDs().back(), 6);
}

TEST_F(EditCycle, ARequiredFieldMustHaveAValue) {
    TMemDataSet data;
    // The last argument marks the field as required.
    data.GetFieldDefs().Add("Code", ftString, 10, true);
    data.CreateDataSet();
    data.Append();
    try {
        data.Post();
        FAIL() << "post without the required value";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "Field 'Code' must have a value");
    }
    // The check fails before the record is stored, and staying in insert state lets the user fill
    // in the value and post again.
    EXPECT_EQ(data.GetState(), dsInsert);
    data.FieldByName("Code")->SetAsString("A");
    data.Post();
    EXPECT_EQ(data.GetRecordCount(), 1);
}

TEST_F(EditCycle, ARefusedDeleteDeletesNothing) {
    FData->BeforeDelete = [](TDataSet*) { DatabaseError("Keep it"); };
    EXPECT_THROW(FData->Delete(), EDatabaseError);
    EXPECT_EQ(IDs().size(), 5u);
    EXPECT_EQ(Current(), 1);

    FData->BeforeDelete = nullptr;
    // With the handler gone, the read-only setting alone has to refuse both deleting and editing.
    FData->SetReadOnly(true);
    EXPECT_THROW(FData->Delete(), EDatabaseError);
    EXPECT_THROW(FData->Edit(), EDatabaseError);
    EXPECT_EQ(IDs().size(), 5u);
}

TEST_F(EditCycle, AFailingNewRecordHandlerLeavesNoInsert) {
    FData->OnNewRecord = [](TDataSet*) { DatabaseError("No new records"); };
    // The handler fails when the insert has already begun, so Insert must undo it: back to browse
    // state, on the record that was current before.
    EXPECT_THROW(FData->Insert(), EDatabaseError);
    EXPECT_EQ(FData->GetState(), dsBrowse);
    EXPECT_EQ(Current(), 1);
    EXPECT_EQ(IDs().size(), 5u);
}

TEST_F(EditCycle, ValuesSetInOnNewRecordAreDefaultsNotChanges) {
    // Writing to a field is allowed here, and unlike a write after Append it leaves the modified
    // flag unset.
    FData->OnNewRecord = [](TDataSet* d) { d->FieldByName("Name")->SetAsString("Default"); };
    FData->Append();
    EXPECT_EQ(Name()->GetAsString(), "Default");
    EXPECT_FALSE(FData->GetModified());
}

TEST_F(EditCycle, WritingOutsideEditStateRaises) {
    try {
        Name()->SetAsString("x");
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "Dataset not in edit or insert mode");
    }
    // The refused write must not reach the record buffer.
    EXPECT_EQ(Name()->GetAsString(), "Name 1");
}

TEST_F(EditCycle, EditOnAnEmptyDatasetInserts) {
    TMemDataSet data;
    data.GetFieldDefs().Add("A", ftInteger);
    data.CreateDataSet();
    EXPECT_TRUE(data.IsEmpty());
    // There is no record to edit, so the dataset starts a new one instead of raising.
    data.Edit();
    EXPECT_EQ(data.GetState(), dsInsert);
}

TEST_F(EditCycle, AThirdPartyCanChainAndRestoreHandlers) {
    int application = 0, hook = 0;
    FData->AfterPost = [&](TDataSet*) { ++application; };
    TDataSetNotifyEvent saved = FData->AfterPost;
    // The earlier handler is captured by value. Reading AfterPost at call time would find this new
    // handler and call it without end.
    FData->AfterPost = [&, saved](TDataSet* d) {
        saved(d);
        ++hook;
    };
    FData->Edit();
    Name()->SetAsString("x");
    FData->Post();
    EXPECT_EQ(application, 1);
    EXPECT_EQ(hook, 1);
    FData->AfterPost = saved;
    FData->Edit();
    Name()->SetAsString("y");
    FData->Post();
    // The first post ran both handlers and the second ran just the restored one, so the counts end
    // at 2 and 1.
    EXPECT_EQ(application, 2);
    EXPECT_EQ(hook, 1);
}

TEST_F(EditCycle, AfterScrollRunsForEveryRecordOfAScan) {
    FEvents.clear();
    int scrolls = 0;
    FData->AfterScroll = [&](TDataSet*) { ++scrolls; };
    FData->First();
    while (!FData->GetEOF()) FData->Next();
    // First counts although the cursor was already on the first record, and so does the last move,
    // which reaches no new record: 1 + 4 + 1 = 6.
    EXPECT_EQ(scrolls, 6);  // First, four moves, the move that reached the end
}

TEST_F(EditCycle, ClosingPostsAPendingEdit) {
    FData->Edit();
    Name()->SetAsString("Saved on close");
    // Close posts the edit instead of dropping it. The records outlive Close, so reopening shows
    // the new value on the first record.
    FData->Close();
    FData->Open();
    EXPECT_EQ(Name()->GetAsString(), "Saved on close");
}

}  // namespace
}  // namespace vx::test

namespace vx::test {
namespace {

TEST(OpenClose, EventsComeInOrderAndAFailingBeforeOpenKeepsItClosed) {
    TMemDataSet data;
    data.GetFieldDefs().Add("ID", ftInteger);
    std::vector<std::string> events;
    data.BeforeOpen = [&](TDataSet* d) {
        events.push_back("BeforeOpen");
        // The dataset is still inactive in BeforeOpen and still active in BeforeClose, so a close
        // handler can read the records one last time.
        EXPECT_FALSE(d->GetActive());
    };
    data.AfterOpen = [&](TDataSet* d) {
        events.push_back("AfterOpen");
        EXPECT_EQ(d->GetState(), dsBrowse);
    };
    data.BeforeClose = [&](TDataSet* d) {
        events.push_back("BeforeClose");
        EXPECT_TRUE(d->GetActive());
    };
    data.AfterClose = [&](TDataSet*) { events.push_back("AfterClose"); };
    // Creating the dataset also opens it, which is why the open events are expected without a call
    // to Open.
    data.CreateDataSet();
    data.Close();
    EXPECT_EQ(events, (std::vector<std::string>{"BeforeOpen", "AfterOpen", "BeforeClose", "AfterClose"}));

    data.BeforeOpen = [](TDataSet*) { DatabaseError("Not yet"); };
    // The exception passes through Open and stops it before the state changes.
    EXPECT_THROW(data.Open(), EDatabaseError);
    EXPECT_FALSE(data.GetActive());
    EXPECT_EQ(data.GetState(), dsInactive);
}

TEST(OpenClose, AFailingAfterScrollLeavesTheMoveDone) {
    auto data = MakeNumbered(3);
    data->AfterScroll = [](TDataSet*) { DatabaseError("Handler failed"); };
    // AfterScroll runs when the move is complete. Its exception reaches the caller, but the cursor
    // stays on ID 2 and is not moved back.
    EXPECT_THROW(data->Next(), EDatabaseError);
    EXPECT_EQ(data->FieldByName("ID")->GetAsInteger(), 2);
    EXPECT_EQ(data->GetState(), dsBrowse);
    data->AfterScroll = nullptr;
    data->Next();
    EXPECT_EQ(data->FieldByName("ID")->GetAsInteger(), 3);
}

TEST(OpenClose, ClosedDatasetsRefuseNavigation) {
    TMemDataSet data;
    data.GetFieldDefs().Add("ID", ftInteger);
    try {
        data.First();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "Cannot perform this operation on a closed dataset");
    }
    // Questions about a closed dataset get an answer where navigation raises: it counts as empty,
    // and its record number is -1.
    EXPECT_TRUE(data.IsEmpty());
    EXPECT_EQ(data.GetRecNo(), -1);
}

}  // namespace
}  // namespace vx::test
