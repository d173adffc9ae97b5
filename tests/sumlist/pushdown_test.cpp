// A full recalculation over an SQLite table sums in the database where no
// handler could see the walk, and gives exactly what the walk gives.

#include <gtest/gtest.h>

#include "tests/support/sumlist_data.h"

namespace vx::test {
namespace {

// Values whose raw values round in every way: halves of the fourth decimal
// (ties go to even), negatives, nulls, a large value and many tenths.
std::vector<TRow> HardRows() {
    std::vector<TRow> rows = {{1, 0.00005, 1},  {2, 0.00015, 2},  {3, -0.00005, 1}, {4, -0.00025, 2},
                              {5, 2.5, 1},      {6, -7.25, 2},    {7, std::nullopt, 1},
                              {8, 1e10, 2},     {9, -0.00035, 1}, {10, 123.45675, 2}};
    // Enough rows that a walk reads pages beyond the one the table opened with.
    for (int i = 11; i <= 400; ++i) rows.push_back({i, i % 7 == 0 ? -0.3 : 0.1, i % 3});
    return rows;
}

struct TPushdownCase {
    const char* Name;
    const char* Filter;  // "" = unfiltered
    const char* Order = "ID";
};

class Pushdown : public testing::TestWithParam<TPushdownCase> {
protected:
    // The sums of Amount and Grp and the count, computed by a producer over
    // a fresh table; walk forces the walk through an application handler.
    struct TResult {
        TRawValue Amount, Grp, Count;
        std::int64_t RowsRead;
    };
    TResult Run(bool walk) {
        TTestData data(dkSQLite, HardRows());
        auto& table = static_cast<TSQLiteTable&>(data.DataSet());
        table.SetIndexFieldNames(GetParam().Order);
        if (*GetParam().Filter) {
            table.SetFilter(GetParam().Filter);
            table.SetFiltered(true);
        }
        int scrolls = 0;
        if (walk) table.AfterScroll = [&](TDataSet*) { ++scrolls; };
        TTestOwner owner;
        TDBSumListProducer producer(&owner);
        TDBSumCollection& items = *producer.GetSumCollection();
        items.BeginUpdate();
        TDBSum* amount = items.Add();
        amount->SetFieldName("Amount");
        TDBSum* grp = items.Add();
        grp->SetFieldName("Grp");
        TDBSum* count = items.Add();
        count->SetGroupOperation(goCount);
        items.EndUpdate();
        const std::int64_t before = table.GetRowsRead();
        producer.SetDataSet(&table);
        EXPECT_TRUE(table.GetBOF()) << "left on the first record";
        if (walk) {
            EXPECT_GT(scrolls, 10) << "the handler saw the walk";
        }
        return {amount->GetSumValue(), grp->GetSumValue(), count->GetSumValue(), table.GetRowsRead() - before};
    }
};

TEST_P(Pushdown, GivesExactlyTheWalksSums) {
    const TResult walked = Run(true);
    const TResult pushed = Run(false);
    EXPECT_EQ(pushed.Amount, walked.Amount);
    EXPECT_EQ(pushed.Grp, walked.Grp);
    EXPECT_EQ(pushed.Count, walked.Count);
    EXPECT_GT(walked.Count, 0);
    // The database summed: only the first record was read, not all of them.
    EXPECT_LT(pushed.RowsRead, walked.RowsRead);
    EXPECT_LE(pushed.RowsRead, 64);
}

INSTANTIATE_TEST_SUITE_P(Cases, Pushdown,
                         testing::Values(TPushdownCase{"Unfiltered", ""}, TPushdownCase{"Positive", "Amount > 0"},
                                         TPushdownCase{"Group2", "Grp = 2"},
                                         // Not the rowid's order: the values are fed in the
                                         // dataset's order by a subquery.
                                         TPushdownCase{"ByAmountDescending", "", "Amount DESC"},
                                         TPushdownCase{"ByGroupFiltered", "Amount < 1000", "Grp"}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(PushdownLimits, AnEngineTestedFilterAndAnUnrepresentableValueAreWalked) {
    // OnFilterRecord filters in code: the walk is the only way, and the sum
    // still covers exactly the accepted records.
    TTestData data(dkSQLite, HardRows());
    auto& table = static_cast<TSQLiteTable&>(data.DataSet());
    table.OnFilterRecord = [](TDataSet* d, bool& accept) { accept = d->FieldByName("ID")->GetAsInteger() <= 6; };
    table.SetFiltered(true);
    TTestOwner owner;
    TDBSumListProducer producer(&owner);
    TDBSum* amount = producer.GetSumCollection()->Add();
    amount->SetFieldName("Amount");
    producer.SetDataSet(&table);
    TRawValue want = 0;
    for (const TRow& row : HardRows())
        if (row.Id <= 6 && row.Amount) want = RawAddValue(want, *row.Amount);
    EXPECT_EQ(amount->GetSumValue(), want);
    EXPECT_NE(want, 0);

    // A value no raw value can hold: the database gives up and the walk
    // marks the sum out of range as always.
    TTestData huge(dkSQLite, {{1, 1e300}, {2, 1.0}});
    TDBSumListProducer other(&owner);
    TDBSum* sum = other.GetSumCollection()->Add();
    sum->SetFieldName("Amount");
    other.SetDataSet(&huge.DataSet());
    EXPECT_TRUE(sum->IsOutOfRange());
}

}  // namespace
}  // namespace vx::test
