/*
 * Checks how the producer numbers the records of a dataset that cannot do so itself. With virtual
 * records on, it keeps a list of bookmarks in dataset order, and a record's number is its place
 * there, counted from 1. The tests move, insert, delete, cancel and edit, and several compare the
 * list with a fresh walk of the dataset. The last test takes a sequenced dataset, for which the
 * list stays empty.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/sumlist_data.h"

namespace vx::test {
namespace {

std::vector<TRow> TensRows() { return {{10, 1}, {20, 2}, {30, 3}, {40, 4}}; }

// The bookmarks of every record, walking the dataset in its order.
std::vector<TBookmark> WalkBookmarks(TDataSet& d) {
    std::vector<TBookmark> result;
    const TBookmark here = d.GetBookmark();
    for (d.First(); !d.GetEOF(); d.Next()) result.push_back(d.GetBookmark());
    // The walk ends past the last record, so the caller's place is restored, unless there was no
    // bookmark to return to.
    if (!here.empty()) d.GotoBookmark(here);
    return result;
}

int CurrentId(const TDataSet& d) { return d.FieldByName("ID")->GetAsInteger(); }

// Datasets that cannot number their records: the producer numbers them.
class VirtualRecords : public testing::TestWithParam<TDataSetKind> {
protected:
    VirtualRecords() : Data(GetParam(), TensRows()), Sums(&Owner) {
        Sums.Producer.SetVirtualRecords(true);
        Sums.Producer.SetDataSet(&Data.DataSet());
    }
    TDBSumListProducer& P() { return Sums.Producer; }

    // Members are built in this order and destroyed in reverse: Sums needs Owner when it is built,
    // and goes before the dataset it is attached to.
    TTestOwner Owner;
    TTestData Data;
    TSums Sums;
};

TEST_P(VirtualRecords, EveryRecordHasANumberAfterTheScan) {
    // The kinds under test must be unsequenced, or the producer would ask the dataset and build no
    // list.
    ASSERT_FALSE(Data.DataSet().IsSequenced());
    EXPECT_TRUE(P().IsSequenced());
    EXPECT_EQ(P().RecordCount(), 4);
    EXPECT_EQ(P().GetRecNo(), 1);
    // The order moves both forwards and backwards. The IDs are ten times the numbers, so number 3
    // must land on ID 30.
    for (int n : {3, 1, 4, 2}) {
        P().SetRecNo(n);
        EXPECT_EQ(CurrentId(Data.DataSet()), 10 * n);
        EXPECT_EQ(P().GetRecNo(), n);
    }
    EXPECT_EQ(P().GetVirtualRecList(), WalkBookmarks(Data.DataSet()));
}

struct TInsertCase {
    int from;   // the record number looked up last
    int newId;  // where the new record lands in ID order
    int want;   // its record number afterwards
};

TEST_P(VirtualRecords, APostedInsertTakesItsPlaceInDataSetOrder) {
    // The same new ID is tried from different starting records, because the result must not depend
    // on the last lookup: 25 goes between 20 and 30 and becomes number 3 from record 1 as well as
    // from record 4.
    const TInsertCase cases[] = {
        {1, 25, 3}, {4, 25, 3}, {2, 5, 1}, {3, 45, 5}, {1, 45, 5}, {4, 5, 1},
    };
    for (const auto& c : cases) {
        // Each case gets its own dataset and producer, so the count is 4 before the insert and 5
        // after it.
        TTestData data(GetParam(), TensRows());
        TSums sums(&Owner);
        sums.Producer.SetVirtualRecords(true);
        sums.Producer.SetDataSet(&data.DataSet());
        sums.Producer.SetRecNo(c.from);
        ASSERT_EQ(sums.Producer.GetRecNo(), c.from);
        data.Append({c.newId, 1});
        EXPECT_EQ(sums.Producer.RecordCount(), 5) << c.from << "/" << c.newId;
        EXPECT_EQ(CurrentId(data.DataSet()), c.newId);
        EXPECT_EQ(sums.Producer.GetRecNo(), c.want) << c.from << "/" << c.newId;
        EXPECT_EQ(sums.Producer.GetVirtualRecList(), WalkBookmarks(data.DataSet()))
            << c.from << "/" << c.newId;
    }
}

TEST_P(VirtualRecords, ADeleteShrinksTheList) {
    P().SetRecNo(2);
    Data.DataSet().Delete();
    EXPECT_EQ(P().RecordCount(), 3);
    EXPECT_EQ(P().GetVirtualRecList(), WalkBookmarks(Data.DataSet()));
    // With ID 20 gone the list stands for 10, 30 and 40, so number 2 now means ID 30.
    P().SetRecNo(2);
    EXPECT_EQ(CurrentId(Data.DataSet()), 30);
}

TEST_P(VirtualRecords, ACancelledInsertLeavesNothingPending) {
    Data.DataSet().Append();
    Data.SetFields({50, 1});
    EXPECT_TRUE(P().GetInsertPending());
    Data.DataSet().Cancel();
    EXPECT_FALSE(P().GetInsertPending());
    EXPECT_EQ(P().RecordCount(), 4);
}

TEST_P(VirtualRecords, ARecordMissingFromTheListHasNumberZero) {
    TDataSet& d = Data.DataSet();
    // The application replaced the producer's AfterPost for a while.
    TDataSetNotifyEvent producers = d.AfterPost;
    // Without the handler the producer does not hear of the post, so ID 50 enters the dataset but
    // not the list.
    d.AfterPost = nullptr;
    Data.Append({50, 5});
    d.AfterPost = producers;
    EXPECT_EQ(P().GetRecNo(), 0);
    EXPECT_EQ(P().RecordCount(), 4);
    // Moving to a listed record gives a number again; the unlisted one does not disturb the
    // others.
    P().SetRecNo(4);
    EXPECT_EQ(P().GetRecNo(), 4);
}

TEST_P(VirtualRecords, NumbersOutsideTheListRaiseAListIndexError) {
    // Valid numbers run from 1 to 4; these two lie just outside either end.
    EXPECT_THROW(P().SetRecNo(0), EListError);
    EXPECT_THROW(P().SetRecNo(5), EListError);
}

TEST_P(VirtualRecords, EditingARecordToAnotherPlaceKeepsTheListUntilTheNextScan) {
    // This is a copy, so the later comparison is with the old contents and not with the live list.
    const std::vector<TBookmark> before = P().GetVirtualRecList();
    P().SetRecNo(2);
    Data.SetAmount(7);
    EXPECT_EQ(P().GetVirtualRecList(), before);
    P().RecalcAll();
    EXPECT_EQ(P().GetVirtualRecList(), WalkBookmarks(Data.DataSet()));
}

TEST_P(VirtualRecords, AnEmptyDataSetIsSequencedWithNoRecords) {
    TTestData empty(GetParam(), {});
    TSums sums(&Owner);
    sums.Producer.SetVirtualRecords(true);
    sums.Producer.SetDataSet(&empty.DataSet());
    EXPECT_TRUE(sums.Producer.IsSequenced());
    EXPECT_EQ(sums.Producer.RecordCount(), 0);
}

TEST_P(VirtualRecords, WithoutTheSwitchTheDataSetAnswersForItself) {
    P().SetVirtualRecords(false);
    EXPECT_FALSE(P().IsSequenced());
    EXPECT_EQ(P().RecordCount(), Data.DataSet().GetRecordCount());
    EXPECT_EQ(P().GetRecNo(), Data.DataSet().GetRecNo());
    int recalcs = 0;
    // The handler is set while the switch is off, so it counts just the one recalculation that
    // turning the switch on causes.
    P().OnRecalcAll = [&](TObject*) { ++recalcs; };
    P().SetVirtualRecords(true);
    EXPECT_EQ(recalcs, 1);
    EXPECT_EQ(P().RecordCount(), 4);
}

INSTANTIATE_TEST_SUITE_P(Kinds, VirtualRecords, testing::Values(dkMemoryUnsequenced, dkSQLite), KindName);

TEST(VirtualRecordsSequenced, ASequencedDataSetIsAskedDirectlyAndNoListIsBuilt) {
    TTestOwner owner;
    TTestData data(dkMemory, TensRows());
    TSums sums(&owner);
    sums.Producer.SetVirtualRecords(true);
    sums.Producer.SetDataSet(&data.DataSet());
    EXPECT_TRUE(sums.Producer.GetVirtualRecList().empty());
    EXPECT_TRUE(sums.Producer.IsSequenced());
    EXPECT_EQ(sums.Producer.RecordCount(), 4);
    sums.Producer.SetRecNo(3);
    EXPECT_EQ(data.DataSet().GetRecNo(), 3);
    EXPECT_EQ(sums.Producer.GetRecNo(), 3);
    // An append must not start a list either.
    data.Append({50, 1});
    EXPECT_TRUE(sums.Producer.GetVirtualRecList().empty());
}

}  // namespace
}  // namespace vx::test
