// The record windows of data links: scroll distances, ActiveRecord,
// RecordCount, rebuild notices, DisableControls.

#include <gtest/gtest.h>

#include "tests/support/datasets.h"

namespace vx::test {
namespace {

using Log = std::vector<std::string>;

// Two windows of different size, five rows and three, follow one cursor over 20 records. The same
// move can therefore stay inside one window and scroll the other.
class TwoLinks : public testing::Test {
protected:
    void SetUp() override {
        FData = MakeNumbered(20);
        FSource.SetDataSet(FData.get());
        FBig = std::make_unique<TRecordingLink>(&FSource, 5);
        FSmall = std::make_unique<TRecordingLink>(&FSource, 3);
        // Attaching produces notices of its own. Emptying both logs here lets a test compare a log
        // with exactly what its own calls caused.
        FBig->TakeLog();
        FSmall->TakeLog();
    }
    int Current() { return FData->FieldByName("ID")->GetAsInteger(); }

    // The order of these members matters: they are destroyed in reverse, so the links go before
    // the source they point to, and the source before the dataset.
    std::unique_ptr<TMemDataSet> FData;
    TDataSource FSource;
    std::unique_ptr<TRecordingLink> FBig, FSmall;
};

TEST_F(TwoLinks, MovesInsideAWindowOnlyMoveTheActiveRecord) {
    FData->Next();
    FData->Next();
    EXPECT_EQ(Current(), 3);
    // A distance of 0 is still reported, once per move, because the active row changed although
    // the window did not.
    EXPECT_EQ(FBig->TakeLog(), (Log{"Scrolled 0", "Scrolled 0"}));
    EXPECT_EQ(FSmall->TakeLog(), (Log{"Scrolled 0", "Scrolled 0"}));
    EXPECT_EQ(FBig->GetActiveRecord(), 2);
    EXPECT_EQ(FSmall->GetActiveRecord(), 2);
    EXPECT_EQ(FBig->WindowIDs(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(FSmall->WindowIDs(), (std::vector<int>{1, 2, 3}));
}

TEST_F(TwoLinks, EachWindowScrollsByItsOwnLeastDistance) {
    // The active row goes from 0 to 3. The big window ends at row 4 and stays; the small one ends
    // at row 2 and scrolls by 3 - 2 = 1.
    FData->MoveBy(3);  // ID 4: past the small window's edge only
    EXPECT_EQ(FBig->TakeLog(), (Log{"Scrolled 0"}));
    EXPECT_EQ(FSmall->TakeLog(), (Log{"Scrolled 1"}));
    EXPECT_EQ(FSmall->WindowIDs(), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(FSmall->GetActiveRecord(), 2);

    // The big window's row would be 3 + 3 = 6, two past its last row 4. The small one's would be 2
    // + 3 = 5, three past its last row 2.
    EXPECT_EQ(FData->MoveBy(3), 3);  // ID 7
    EXPECT_EQ(FBig->TakeLog(), (Log{"Scrolled 2"}));
    EXPECT_EQ(FSmall->TakeLog(), (Log{"Scrolled 3"}));
    EXPECT_EQ(FBig->WindowIDs(), (std::vector<int>{3, 4, 5, 6, 7}));
    EXPECT_EQ(FBig->GetActiveRecord(), 4);
    EXPECT_EQ(FSmall->WindowIDs(), (std::vector<int>{5, 6, 7}));

    // Going up, the big window's row becomes 4 - 3 = 1 and fits. The small one's becomes 2 - 3 =
    // -1, so it scrolls by -1 and the current record sits on row 0.
    FData->MoveBy(-3);  // ID 4: inside the big window, above the small one
    EXPECT_EQ(FBig->TakeLog(), (Log{"Scrolled 0"}));
    EXPECT_EQ(FSmall->TakeLog(), (Log{"Scrolled -1"}));
    EXPECT_EQ(FSmall->WindowIDs(), (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(FSmall->GetActiveRecord(), 0);
    EXPECT_EQ(FBig->GetActiveRecord(), 1);
}

TEST_F(TwoLinks, LongMovesStopAtTheEndsAndReportTheDistanceMoved) {
    // Only 19 records follow the first, so the return value is less than the request. The window
    // scrolls 19 - 4 = 15.
    EXPECT_EQ(FData->MoveBy(100), 19);
    EXPECT_TRUE(FData->GetEOF());
    EXPECT_EQ(Current(), 20);
    EXPECT_EQ(FBig->WindowIDs(), (std::vector<int>{16, 17, 18, 19, 20}));
    EXPECT_EQ(FBig->TakeLog(), (Log{"Scrolled 15"}));
    // At the end there is nowhere to go. The log is next read after the following move and holds
    // one entry, so this call sends no scroll notice.
    EXPECT_EQ(FData->MoveBy(1), 0);

    // From row 4 the target is row 4 - 15 = -11, hence the distance below. The move is not cut
    // short, so BOF stays false.
    EXPECT_EQ(FData->MoveBy(-15), -15);  // ID 5: far above the window
    EXPECT_EQ(Current(), 5);
    EXPECT_FALSE(FData->GetBOF());
    EXPECT_EQ(FBig->WindowIDs(), (std::vector<int>{5, 6, 7, 8, 9}));
    EXPECT_EQ(FBig->GetActiveRecord(), 0);
    EXPECT_EQ(FBig->TakeLog(), (Log{"Scrolled -11"}));

    // Four records lie above ID 5, so the move stops after -4 and sets BOF.
    EXPECT_EQ(FData->MoveBy(-10), -4);
    EXPECT_TRUE(FData->GetBOF());
    EXPECT_EQ(Current(), 1);
}

TEST_F(TwoLinks, RebuildsSendDataSetChangedAndKeepTheRows) {
    FData->MoveBy(3);  // ID 4, big row 3, small row 2
    FBig->TakeLog();
    FSmall->TakeLog();
    // Locate rebuilds the windows instead of scrolling, but the current record keeps its row: ID
    // 12 on row 3 gives 9 to 13 in the big window, and on row 2 gives 10 to 12 in the small one.
    ASSERT_TRUE(FData->Locate("ID", 12, {}));
    EXPECT_EQ(FBig->TakeLog(), (Log{"Changed"}));
    EXPECT_EQ(FSmall->TakeLog(), (Log{"Changed"}));
    EXPECT_EQ(FBig->GetActiveRecord(), 3);
    EXPECT_EQ(FBig->WindowIDs(), (std::vector<int>{9, 10, 11, 12, 13}));
    EXPECT_EQ(FSmall->WindowIDs(), (std::vector<int>{10, 11, 12}));

    // Last and First do not keep the row. They put the current record on the bottom row and the
    // top row.
    FData->Last();
    EXPECT_EQ(FBig->TakeLog(), (Log{"Changed"}));
    EXPECT_EQ(FBig->WindowIDs(), (std::vector<int>{16, 17, 18, 19, 20}));
    EXPECT_EQ(FBig->GetActiveRecord(), 4);
    EXPECT_EQ(FSmall->GetActiveRecord(), 2);
    FData->First();
    EXPECT_EQ(FBig->GetActiveRecord(), 0);
    EXPECT_EQ(FBig->WindowIDs(), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(TwoLinks, ActiveRecordSwitchesWhatFieldsAndBookmarkRead) {
    FData->MoveBy(2);
    TBookmark current = FData->GetBookmark();
    // This redirects reading to another row of the window without moving the dataset. Row 4 of the
    // window 1 to 5 is ID 5, and the bookmark follows it too.
    FBig->SetActiveRecord(4);
    EXPECT_EQ(Current(), 5);
    TBookmark fifth = FData->GetBookmark();
    EXPECT_EQ(FData->CompareBookmarks(current, fifth), -1);
    // Row 2 is where the current record sits. Whoever borrows the active record has to put it
    // back, or later reads come from the wrong row.
    FBig->SetActiveRecord(2);
    EXPECT_EQ(Current(), 3);
    EXPECT_EQ(FData->GetBookmark(), current);
    EXPECT_THROW(FBig->SetActiveRecord(7), EDatabaseError);
}

TEST_F(TwoLinks, GrowingABufferFillsItAroundTheCurrentRecord) {
    FData->Last();
    // No records follow ID 20, so the three extra rows are filled from above, and the current
    // record moves from row 4 to row 7.
    FBig->SetBufferCount(8);
    EXPECT_EQ(FBig->GetRecordCount(), 8);
    EXPECT_EQ(FBig->GetActiveRecord(), 7);
    EXPECT_EQ(FBig->WindowIDs(), (std::vector<int>{13, 14, 15, 16, 17, 18, 19, 20}));
    // Shrinking keeps the current record in the window, so the rows dropped are those above it.
    // The other link's window is not affected.
    FBig->SetBufferCount(2);
    EXPECT_EQ(FBig->WindowIDs(), (std::vector<int>{19, 20}));
    EXPECT_EQ(FSmall->WindowIDs(), (std::vector<int>{18, 19, 20}));
    EXPECT_EQ(FData->MoveBy(-3), -3);
    EXPECT_EQ(FSmall->WindowIDs(), (std::vector<int>{17, 18, 19}));
    EXPECT_EQ(FSmall->GetActiveRecord(), 0);
}

TEST_F(TwoLinks, ASmallDatasetFillsPartOfTheWindow) {
    auto few = MakeNumbered(2);
    TDataSource source;
    source.SetDataSet(few.get());
    TRecordingLink link(&source, 5);
    EXPECT_TRUE(link.GetActive());
    EXPECT_EQ(link.GetRecordCount(), 2);
    EXPECT_EQ(link.WindowIDs(), (std::vector<int>{1, 2}));
    few->First();
    // The first delete makes ID 2 current, and the second empties the dataset while the link stays
    // attached.
    few->Delete();
    few->Delete();
    EXPECT_EQ(link.GetRecordCount(), 0);
    link.SetActiveRecord(link.GetActiveRecord());  // painting puts back what it found
    few->Close();
    EXPECT_FALSE(link.GetActive());
    EXPECT_EQ(link.GetRecordCount(), 0);
}

TEST_F(TwoLinks, DisabledControlsGetOneChangeAtTheOutermostEnable) {
    // The calls nest, so it takes two EnableControls calls to release the links. The first one
    // must leave them silent.
    FData->DisableControls();
    FData->DisableControls();
    EXPECT_TRUE(FData->ControlsDisabled());
    FData->MoveBy(9);
    FData->Next();
    FData->EnableControls();
    EXPECT_TRUE(FData->ControlsDisabled());
    EXPECT_TRUE(FBig->TakeLog().empty());
    FData->EnableControls();
    EXPECT_FALSE(FData->ControlsDisabled());
    EXPECT_EQ(FBig->TakeLog(), (Log{"Changed"}));
    EXPECT_EQ(FSmall->TakeLog(), (Log{"Changed"}));
    // Nine records on from ID 1 is ID 10, and Next makes it 11. Both moves are covered by a single
    // rebuild, with the current record on the bottom row.
    EXPECT_EQ(Current(), 11);
    EXPECT_EQ(FBig->WindowIDs(), (std::vector<int>{7, 8, 9, 10, 11}));
}

TEST_F(TwoLinks, ClosingWhileDisabledStillDeactivatesTheLinks) {
    FData->DisableControls();
    // Deactivation is not held back like scrolling is, because a link that still counted as active
    // would go on reading rows of a closed dataset.
    FData->Close();
    EXPECT_FALSE(FBig->GetActive());
    EXPECT_EQ(FBig->TakeLog(), (Log{"Active"}));
    FData->Open();
    FData->EnableControls();
    EXPECT_TRUE(FBig->GetActive());
}

TEST_F(TwoLinks, EditingNoticesComeInTheOrderControlsRelyOn) {
    // Without this flag the log leaves out CheckBrowseMode, which is why the other tests do not
    // expect it.
    FBig->LogCheckBrowseMode = true;
    FData->Edit();
    EXPECT_EQ(FBig->TakeLog(), (Log{"CheckBrowseMode", "Editing", "Record *"}));
    EXPECT_TRUE(FBig->GetEditing());
    FData->FieldByName("Name")->SetAsString("Changed");
    EXPECT_EQ(FBig->TakeLog(), (Log{"Record Name"}));
    FData->Post();
    // UpdateData has to come first: it is the controls' chance to write their pending text into
    // the fields before the record is stored.
    EXPECT_EQ(FBig->TakeLog(), (Log{"UpdateData", "CheckBrowseMode", "Editing", "Changed"}));
    EXPECT_FALSE(FBig->GetEditing());
}

TEST_F(TwoLinks, PostingCollectsEveryLinksDataEvenWithControlsDisabled) {
    // Plays a control that holds its text back until it is asked. Post has to ask even while
    // controls are disabled, or the text would be lost.
    FBig->OnUpdate = [&] { FData->FieldByName("Name")->SetAsString("From the control"); };
    FData->Edit();
    FData->DisableControls();
    FData->Post();
    FData->EnableControls();
    EXPECT_EQ(FData->FieldByName("Name")->GetAsString(), "From the control");
    // The link's own write does not come back to it as a record change;
    // enabling reports the state change and one rebuild.
    EXPECT_EQ(FBig->TakeLog(), (Log{"Editing", "Record *", "UpdateData", "Editing", "Changed"}));
}

TEST_F(TwoLinks, ReadOnlyLinksDoNotEdit) {
    FSmall->SetReadOnly(true);
    EXPECT_FALSE(FSmall->Edit());
    EXPECT_EQ(FData->GetState(), dsBrowse);
    // The refusal belongs to the link, not the dataset: the other link can start the edit, and the
    // read-only one still does not report itself as editing.
    EXPECT_TRUE(FBig->Edit());
    EXPECT_EQ(FData->GetState(), dsEdit);
    EXPECT_FALSE(FSmall->GetEditing());
}

TEST_F(TwoLinks, AFieldAsksTheLinksForFocusUntilOneTakesIt) {
    // The second link takes the focus, so both get asked. Had the first one taken it, the search
    // would have ended there.
    FSmall->TakeFocus = true;
    FData->FieldByName("Name")->FocusControl();
    EXPECT_EQ(FBig->TakeLog(), (Log{"Focus Name"}));
    EXPECT_EQ(FSmall->TakeLog(), (Log{"Focus Name"}));
}

TEST_F(TwoLinks, ChangingTheSourcesDataSetRetargetsTheLinks) {
    // This dataset dies at the end of the test while FSource still refers to it, so the test
    // relies on a dataset detaching itself when destroyed.
    auto other = MakeNumbered(3);
    FSource.SetDataSet(other.get());
    // One notice is for leaving the old dataset and one for joining the new one.
    EXPECT_EQ(FBig->TakeLog(), (Log{"Active", "Active"}));
    EXPECT_EQ(FBig->GetDataSet(), other.get());
    EXPECT_EQ(FBig->WindowIDs(), (std::vector<int>{1, 2, 3}));
    FSource.SetEnabled(false);
    EXPECT_FALSE(FBig->GetActive());
}

TEST_F(TwoLinks, ADestroyedDataSetLeavesNoDanglingLinks) {
    // The dataset goes first here, against the usual order, and must clear the source's pointer to
    // it.
    FData.reset();
    EXPECT_EQ(FSource.GetDataSet(), nullptr);
    EXPECT_FALSE(FBig->GetActive());
}

// A dataset that counts the records the engine asks for.
class TCountingDataSet : public TMemDataSet {
public:
    int Fetched = 0;

protected:
    int InternalGetRecords(const TBookmark& origin, TGetDirection direction, int count,
                           TRecordBuffer* const* buffers) override {
        int got = TMemDataSet::InternalGetRecords(origin, direction, count, buffers);
        // Counts the records delivered, not those requested, so a short read at either end of the
        // data adds just what it returned.
        Fetched += got;
        return got;
    }
};

TEST(Windowing, TheEngineFetchesOnlyWhatTheWindowsNeed) {
    TCountingDataSet data;
    data.GetFieldDefs().Add("ID", ftInteger);
    data.CreateDataSet();
    std::string csv = "ID\r\n";
    for (int i = 1; i <= 20000; ++i) csv += std::to_string(i) + "\r\n";
    data.LoadFromCSVText(csv);
    TDataSource source;
    source.SetDataSet(&data);
    TRecordingLink link(&source, 40);
    data.First();
    // Filling the first window is not part of the measurement.
    data.Fetched = 0;
    EXPECT_EQ(data.MoveBy(15000), 15000);
    // The limit is two windows of 40 rows. Walking through the skipped records would cost about
    // 15000.
    EXPECT_LE(data.Fetched, 80);
    EXPECT_EQ(data.FieldByName("ID")->GetAsInteger(), 15001);
    data.Fetched = 0;
    for (int i = 0; i < 100; ++i) data.Next();
    // Forward moves read a little ahead, in batches.
    EXPECT_GE(data.Fetched, 100);
    // A hundred moves need a hundred new records; the extra 40 allows for one window of reading
    // ahead.
    EXPECT_LE(data.Fetched, 100 + 40);
    data.Fetched = 0;
    data.Last();
    EXPECT_LE(data.Fetched, 40);
    // The last 40 of 20000 records start at 20000 - 40 + 1 = 19961.
    EXPECT_EQ(link.WindowIDs().front(), 19961);
}

TEST(Windowing, AFailingCalculationLeavesTheLinksConsistent) {
    TMemDataSet data;
    data.GetFieldDefs().Add("ID", ftInteger);
    data.GetFieldDefs()[0]->CreateField(&data, &data);
    auto* twice = new TIntegerField(&data);
    twice->SetFieldName("Twice");
    twice->SetFieldKind(fkCalculated);
    twice->SetDataSet(&data);
    // Captured by reference, so the handler can be switched to failing later. It has to be off
    // while the records are added, since ID 12 is among them.
    bool fail = false;
    data.OnCalcFields = [&](TDataSet* d) {
        int id = d->FieldByName("ID")->GetAsInteger();
        if (fail && id == 12) DatabaseError("Cannot calculate");
        d->FieldByName("Twice")->SetAsInteger(id * 2);
    };
    data.CreateDataSet();
    for (int i = 1; i <= 20; ++i) {
        data.Append();
        data.FieldByName("ID")->SetAsInteger(i);
        data.Post();
    }
    TDataSource source;
    source.SetDataSet(&data);
    TRecordingLink link(&source, 5);
    data.First();
    fail = true;
    // The current row is 0, so the rebuilt window would hold 10 to 14. ID 12 is its third row, and
    // the failure strikes when the window is partly filled.
    EXPECT_THROW(data.Locate("ID", 10, {}), EDatabaseError);
    // After the failure the active row must still lie within the filled rows, so that fields read
    // a real record.
    EXPECT_LT(link.GetActiveRecord(), link.GetRecordCount());
    EXPECT_FALSE(data.FieldByName("ID")->IsNull());
    fail = false;
    // The next successful move rebuilds the window with no need to reopen the dataset.
    data.First();
    EXPECT_EQ(link.WindowIDs(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(link.WindowIDs("Twice"), (std::vector<int>{2, 4, 6, 8, 10}));
}

}  // namespace
}  // namespace vx::test
