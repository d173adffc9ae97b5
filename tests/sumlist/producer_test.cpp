/*
 * Checks the sums and counts a producer keeps over a dataset, as raw values: the number times
 * 10000. Given a dataset, the producer hooks its events; posts and deletes then change the values
 * by steps, while RecalcAll, reopening or a new filter scans all records. The first group runs the
 * same tests over three kinds of dataset, and later ones cover values no sum can hold, exactness,
 * single items, notifications, values supplied by the application, designing and loading, and
 * Assign. The fixtures declare the producer after its dataset, so it is destroyed first.
 */
#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/sumlist_data.h"

namespace vx::test {
namespace {

class SumsOverDataSet : public testing::TestWithParam<TDataSetKind> {
protected:
    // The example amounts are 1.5, 2.25 and null for IDs 1 to 3: the sum 3.75 is raw 37500 and the
    // three records count as 30000.
    SumsOverDataSet() : Data(GetParam(), ExampleRows()), Sums(&Owner) {
        Sums.Producer.SetDataSet(&Data.DataSet());
    }
    TRawValue Sum() const { return Sums.Sum->GetSumValue(); }
    TRawValue Count() const { return Sums.Count->GetSumValue(); }

    TTestOwner Owner;
    TTestData Data;
    TSums Sums;
};

TEST_P(SumsOverDataSet, TheWorkedExampleKeepsItsRawValues) {
    EXPECT_EQ(Sum(), 37500);
    EXPECT_EQ(Count(), 30000);

    Data.Go(2);
    Data.SetAmount(3);
    // The post adds only the difference between new and old value: 3 - 2.25 = 0.75, so 37500 +
    // 7500.
    EXPECT_EQ(Sum(), 45000);
    EXPECT_EQ(Count(), 30000);

    Data.Go(1);
    Data.DataSet().Delete();
    // The deleted record held 1.5, so 15000 leaves the sum and 10000 the count.
    EXPECT_EQ(Sum(), 30000);
    EXPECT_EQ(Count(), 20000);
}

TEST_P(SumsOverDataSet, RecalcAllLeavesTheDataSetOnItsFirstRecord) {
    Data.Go(3);
    Sums.Producer.RecalcAll();
    // The scan does not return to the record it started from, so a test that needs a certain
    // record has to call Go again after a recalculation.
    EXPECT_EQ(Data.DataSet().FieldByName("ID")->GetAsInteger(), 1);
    EXPECT_EQ(Sum(), 37500);
}

TEST_P(SumsOverDataSet, InsertThenPostAddsOneRecordAndItsValue) {
    Data.Append({4, 0.75});
    EXPECT_EQ(Sum(), 45000);
    EXPECT_EQ(Count(), 40000);
}

TEST_P(SumsOverDataSet, NullValuesContributeNothing) {
    Data.Go(3);
    Data.SetAmount(5);  // null -> 5
    // The old null enters the difference as 0: 37500 + 50000.
    EXPECT_EQ(Sum(), 87500);
    Data.Go(1);
    Data.SetAmount(std::nullopt);  // 1.5 -> null
    // The new null enters as 0 as well: 87500 - 15000.
    EXPECT_EQ(Sum(), 72500);
    Data.Append({4, std::nullopt});
    EXPECT_EQ(Sum(), 72500);
    // A record with a null amount still counts as a record.
    EXPECT_EQ(Count(), 40000);
    Data.Go(1);
    Data.DataSet().Delete();
    // Record 1 is null by now, so deleting it takes nothing from the sum, only 10000 from the
    // count.
    EXPECT_EQ(Sum(), 72500);
    EXPECT_EQ(Count(), 30000);
}

TEST_P(SumsOverDataSet, CancelledInsertsAndEditsChangeNothing) {
    TDataSet& d = Data.DataSet();
    d.Append();
    Data.SetFields({4, 100});
    d.Cancel();
    Data.Go(2);
    d.Edit();
    d.FieldByName("Amount")->SetAsFloat(100);
    d.Cancel();
    EXPECT_EQ(Sum(), 37500);
    EXPECT_EQ(Count(), 30000);
    // The next post starts from the record's own values again.
    Data.SetAmount(3);
    // The step is 3 - 2.25. If the cancelled 100 had stayed behind as the old value, it would be 3
    // - 100.
    EXPECT_EQ(Sum(), 45000);
    EXPECT_EQ(Count(), 30000);
}

TEST_P(SumsOverDataSet, AFailingDeleteLeavesTheValuesReducedUntilTheNextRecalculation) {
    Data.RefuseDeletes();
    Data.Go(1);
    EXPECT_THROW(Data.DataSet().Delete(), EDatabaseError);
    EXPECT_EQ(Data.DataSet().FieldByName("ID")->GetAsInteger(), 1);  // still there
    // The values are taken off in BeforeDelete, ahead of the delete itself, and the exception does
    // not bring them back: 37500 - 15000.
    EXPECT_EQ(Sum(), 22500);
    EXPECT_EQ(Count(), 20000);
    Sums.Producer.RecalcAll();
    EXPECT_EQ(Sum(), 37500);
    EXPECT_EQ(Count(), 30000);
}

TEST_P(SumsOverDataSet, ClosingClearsAndReopeningRecalculates) {
    int changes = 0;
    Sums.Producer.SumListChanged = [&](TObject*) { ++changes; };
    Data.DataSet().Close();
    EXPECT_EQ(Sum(), 0);
    EXPECT_EQ(Count(), 0);
    // Read before Open, so both notifications belong to the close alone.
    EXPECT_EQ(changes, 2);
    Data.DataSet().Open();
    EXPECT_EQ(Sum(), 37500);
    EXPECT_EQ(Count(), 30000);
}

TEST_P(SumsOverDataSet, ChangingTheFilterRecalculatesAndTheSameFilterDoesNot) {
    TDataSet& d = Data.DataSet();
    int recalcs = 0;
    Sums.Producer.OnRecalcAll = [&](TObject*) { ++recalcs; };

    d.SetFilter("Amount > 2");
    d.SetFiltered(true);
    d.First();
    // New filter text, switching it on and the move together cost one recalculation. The producer
    // remembers the filter and the Filtered state of its last scan and compares with those.
    EXPECT_EQ(recalcs, 1);
    EXPECT_EQ(Sum(), 22500);
    // Only 2.25 passes the filter; the null amount does not match a comparison.
    EXPECT_EQ(Count(), 10000);

    d.SetFilter("Amount > 2");
    d.First();
    EXPECT_EQ(recalcs, 1);

    d.SetFilter("Amount < 2");
    d.First();
    EXPECT_EQ(recalcs, 2);
    EXPECT_EQ(Sum(), 15000);

    // The text stays "Amount < 2" here; the Filtered state alone is enough to call for a new scan.
    d.SetFiltered(false);
    d.First();
    EXPECT_EQ(recalcs, 3);
    EXPECT_EQ(Sum(), 37500);
    d.SetFiltered(true);
    d.First();
    EXPECT_EQ(recalcs, 4);
    EXPECT_EQ(Count(), 10000);
}

TEST_P(SumsOverDataSet, TheApplicationsHandlersRunFirstAndComeBackOnUnhook) {
    TDataSet& d = Data.DataSet();
    // Unhooks first, so that the handlers bound below go into free events. Bound while the
    // producer is hooked, they would replace its own handlers and be lost on unhooking.
    Sums.Producer.Deactivate(true);
    std::vector<std::string> log;
    TRawValue sumSeenByAfterPost = -1;
    auto logger = [&](const char* name) {
        // The name is captured by value because logger's parameter is gone once logger returns;
        // the log itself lives as long as the test body.
        return [&log, name](TDataSet*) { log.push_back(name); };
    };
    d.AfterEdit.Bind(logger("AfterEdit"), "AppAfterEdit");
    d.AfterInsert.Bind(logger("AfterInsert"), "AppAfterInsert");
    d.AfterOpen.Bind(logger("AfterOpen"), "AppAfterOpen");
    d.AfterPost.Bind([&](TDataSet*) { sumSeenByAfterPost = Sum(); }, "AppAfterPost");
    d.AfterScroll.Bind(logger("AfterScroll"), "AppAfterScroll");
    d.BeforeDelete.Bind(logger("BeforeDelete"), "AppBeforeDelete");
    d.AfterClose.Bind(logger("AfterClose"), "AppAfterClose");
    d.AfterCancel.Bind(logger("AfterCancel"), "AppAfterCancel");

    Sums.Producer.Activate(true);
    EXPECT_EQ(Sum(), 37500);
    EXPECT_EQ(d.AfterPost.HandlerName(), "");  // the producer's own is installed

    Data.Go(2);
    Data.SetAmount(3);
    EXPECT_EQ(sumSeenByAfterPost, 37500);  // the application's ran before the update
    EXPECT_EQ(Sum(), 45000);
    d.Edit();
    d.Cancel();
    d.Delete();
    d.Close();
    d.Open();
    // AfterInsert is not in the list because this test inserts nothing; AfterPost was checked
    // through the sum it saw.
    for (const char* name : {"AfterEdit", "AfterCancel", "BeforeDelete", "AfterClose", "AfterOpen"})
        EXPECT_NE(std::find(log.begin(), log.end(), name), log.end()) << name;

    Sums.Producer.Deactivate(false);
    EXPECT_EQ(d.AfterEdit.HandlerName(), "AppAfterEdit");
    EXPECT_EQ(d.AfterInsert.HandlerName(), "AppAfterInsert");
    EXPECT_EQ(d.AfterOpen.HandlerName(), "AppAfterOpen");
    EXPECT_EQ(d.AfterPost.HandlerName(), "AppAfterPost");
    EXPECT_EQ(d.AfterScroll.HandlerName(), "AppAfterScroll");
    EXPECT_EQ(d.BeforeDelete.HandlerName(), "AppBeforeDelete");
    EXPECT_EQ(d.AfterClose.HandlerName(), "AppAfterClose");
    EXPECT_EQ(d.AfterCancel.HandlerName(), "AppAfterCancel");
    log.clear();
    d.First();
    // One entry only: the move reaches the application's handler, and no scan adds moves of its
    // own.
    EXPECT_EQ(log, std::vector<std::string>{"AfterScroll"});
    // The handlers refer to locals of this test, while the dataset belongs to the fixture and
    // lives on, so they are removed before the locals go.
    for (TDataSetNotifyEvent* e : {&d.AfterEdit, &d.AfterInsert, &d.AfterOpen, &d.AfterPost, &d.AfterScroll,
                                   &d.BeforeDelete, &d.AfterClose, &d.AfterCancel})
        e->Clear();
}

TEST_P(SumsOverDataSet, TheApplicationsAfterScrollSeesEveryRecordOfTheScan) {
    TDataSet& d = Data.DataSet();
    Sums.Producer.Deactivate(false);
    std::vector<int> seen;
    d.AfterScroll = [&](TDataSet* dataSet) {
        // Takes an ID only while the scan stands on a record, not when it has reached the end.
        if (!dataSet->GetEOF()) seen.push_back(dataSet->FieldByName("ID")->GetAsInteger());
    };
    int recalcs = 0;
    Sums.Producer.OnRecalcAll = [&](TObject*) { ++recalcs; };
    Sums.Producer.Activate(true);
    EXPECT_EQ(recalcs, 1);  // the scan's own moves start no second scan
    // Checks only that each ID was seen. Order and number are left open, since the scan also goes
    // back to the first record.
    for (int id : {1, 2, 3}) EXPECT_NE(std::find(seen.begin(), seen.end(), id), seen.end()) << id;
}

TEST_P(SumsOverDataSet, HandlersSetWhileHookedAreOverwrittenOnUnhook) {
    TDataSet& d = Data.DataSet();
    // Replaces the producer's own handler in the event, not the one it saved when it hooked.
    d.AfterPost.Bind([](TDataSet*) {}, "LateAfterPost");
    Sums.Producer.Deactivate(true);
    // Unhooking puts back what was saved when the producer hooked, here an empty handler, so the
    // late one is gone.
    EXPECT_FALSE(d.AfterPost);
    EXPECT_EQ(Sum(), 0);
    // Hooking again installs the producer once more.
    Sums.Producer.Activate(true);
    EXPECT_EQ(Sum(), 37500);
    Data.Append({4, 1});
    EXPECT_EQ(Sum(), 47500);
}

TEST_P(SumsOverDataSet, SettingTheDataSetMovesTheHooks) {
    TTestData other(GetParam(), {{1, 10}});
    Sums.Producer.SetDataSet(&other.DataSet());
    // The old dataset gets its empty event back before the new one's records are summed: one
    // record of 10, raw 100000.
    EXPECT_FALSE(Data.DataSet().AfterPost);
    EXPECT_TRUE(other.DataSet().AfterPost);
    EXPECT_EQ(Sum(), 100000);
    EXPECT_EQ(Count(), 10000);
    Sums.Producer.SetDataSet(nullptr);
    EXPECT_FALSE(other.DataSet().AfterPost);
    EXPECT_EQ(Sum(), 0);
}

TEST_P(SumsOverDataSet, AScanErrorReachesTheCallerAfterTheFinalPart) {
    TDataSet& d = Data.DataSet();
    std::vector<std::string> log;
    Sums.Producer.SumListChanged = [&](TObject*) { log.push_back("changed"); };
    Sums.Producer.OnRecalcAll = [&](TObject*) { log.push_back("recalc"); };
    d.SetFilter("Amount > 2");
    d.SetFiltered(true);
    // The filter is brought in first so that the checks below can tell that the failing
    // recalculation recorded it; the log is then cleared of this step's notifications.
    d.First();
    log.clear();
    // The batch holds back the recalculation until the new item has its field name, so the error
    // comes out of EndUpdate and not out of Add or SetFieldName.
    Sums.Producer.GetSumCollection()->BeginUpdate();
    Sums.Producer.GetSumCollection()->Add()->SetFieldName("Missing");
    EXPECT_THROW(Sums.Producer.GetSumCollection()->EndUpdate(), EDatabaseError);
    // The same sequence as a recalculation that succeeds: the error is passed on only after the
    // closing notifications.
    EXPECT_EQ(log, (std::vector<std::string>{"changed", "recalc", "changed"}));
    EXPECT_FALSE(Sums.Producer.GetInRecalc());
    // The scan's state must be released on the error path too, or the dataset's controls would
    // stay disabled.
    EXPECT_FALSE(d.ControlsDisabled());
    EXPECT_TRUE(Sums.Producer.GetFilteredAtRecalc());
    EXPECT_EQ(Sums.Producer.GetFilterAtRecalc(), "Amount > 2");
    // The same error reaches the code that posts.
    EXPECT_THROW(Data.SetAmount(9), EDatabaseError);
}

TEST_P(SumsOverDataSet, ASumLeavingTheRangeIsMarkedThePostGoesThroughAndEveryItemIsUpdated) {
    Data.Append({4, 9.2e14});
    // 9.2e14 is raw 9.2e18, just below 2^63 at about 9.22e18, so one such amount still fits
    // together with the 37500.
    EXPECT_EQ(Sum(), 37500 + 9200000000000000000);
    EXPECT_FALSE(Sums.Sum->IsOutOfRange());

    Data.Append({5, 9.2e14});  // the sum would pass 2^63
    EXPECT_EQ(Data.DataSet().GetState(), dsBrowse);
    EXPECT_TRUE(Data.DataSet().Locate("ID", TVariant(5), {}));
    // The post itself succeeds and the record is stored; the overflow shows only in the item's
    // mark, not as an exception.
    EXPECT_TRUE(Sums.Sum->IsOutOfRange());
    EXPECT_EQ(Count(), 50000);  // the item after the sum is still updated
    EXPECT_FALSE(Sums.Count->IsOutOfRange());

    // Steps do not bring it back; a recalculation that fits does.
    Data.Go(5);
    Data.SetAmount(1);
    // The records would fit again now, but a step knows only a difference and not the total, so
    // the mark stays until a full scan.
    EXPECT_TRUE(Sums.Sum->IsOutOfRange());
    Sums.Producer.RecalcAll();
    EXPECT_FALSE(Sums.Sum->IsOutOfRange());
    EXPECT_EQ(Sum(), 37500 + 9200000000000000000 + 10000);

    // A full recalculation that does not fit marks it too, without raising.
    Data.Go(5);
    Data.SetAmount(9.2e14);
    Sums.Producer.RecalcAll();
    EXPECT_TRUE(Sums.Sum->IsOutOfRange());
    // The count comes after the sum in the collection, so the scan went on past the item that does
    // not fit.
    EXPECT_EQ(Count(), 50000);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SumsOverDataSet, testing::Values(dkMemory, dkMemoryUnsequenced, dkSQLite),
                         KindName);

// --- records no sum can hold --------------------------------------------------------

struct UnrepresentableCase {
    TDataSetKind Kind;
    const char* Name;
    // Stores the value as record 4's Amount; SQLite through the SQL text a
    // user's file may hold.
    const char* SQL;
    // Used for the memory datasets only; the SQLite cases take their value from SQL and leave this
    // at 0.
    double Value;
};

// GoogleTest finds this overload by argument-dependent lookup and shows the case's name instead of
// the bytes of the struct.
void PrintTo(const UnrepresentableCase& c, std::ostream* os) { *os << c.Name; }

class UnrepresentableValues : public testing::TestWithParam<UnrepresentableCase> {
protected:
    UnrepresentableValues() : Data(GetParam().Kind, ExampleRows()), Sums(&Owner) {
        if (GetParam().Kind == dkSQLite) {
            // Goes through the connection, past the open dataset, which is then closed and
            // reopened so that it reads the new row.
            Data.Connection()->ExecSQL(std::string("INSERT INTO t(ID, Amount, Grp) VALUES (4, ") + GetParam().SQL +
                                       ", 1)");
            Data.DataSet().Close();
            Data.DataSet().Open();
        } else {
            Data.Append({4, GetParam().Value});
        }
        // Comes last, so that the producer meets the value in its first full scan and not in a
        // step.
        Sums.Producer.SetDataSet(&Data.DataSet());
    }
    TTestOwner Owner;
    TTestData Data;
    TSums Sums;
};

TEST_P(UnrepresentableValues, TheRecordCanBeEditedAndDeletedAndTheSumIsMarkedUntilARecalculation) {
    EXPECT_TRUE(Sums.Sum->IsOutOfRange());
    // The record counts although its amount cannot be summed: three example records and this one.
    EXPECT_EQ(Sums.Count->GetSumValue(), 40000);

    Data.Go(4);
    Data.DataSet().Edit();
    // Changes another field only, so the amount is unrepresentable both before and after the edit,
    // and the post still has to go through.
    Data.DataSet().FieldByName("Grp")->SetAsInteger(2);
    Data.DataSet().Post();
    EXPECT_EQ(Data.DataSet().GetState(), dsBrowse);
    EXPECT_TRUE(Sums.Sum->IsOutOfRange());

    Data.Go(4);
    Data.DataSet().Delete();
    EXPECT_FALSE(Data.DataSet().Locate("ID", TVariant(4), {}));
    EXPECT_EQ(Sums.Count->GetSumValue(), 30000);
    // The record is gone, but a step does not lift the mark; only the full scan below does.
    EXPECT_TRUE(Sums.Sum->IsOutOfRange());

    Sums.Producer.RecalcAll();
    EXPECT_FALSE(Sums.Sum->IsOutOfRange());
    EXPECT_EQ(Sums.Sum->GetSumValue(), 37500);
}

TEST_P(UnrepresentableValues, EditingTheValueToANumberWorks) {
    Data.Go(4);
    Data.SetAmount(2);
    EXPECT_EQ(Data.DataSet().FieldByName("Amount")->GetAsFloat(), 2.0);
    Sums.Producer.RecalcAll();
    EXPECT_FALSE(Sums.Sum->IsOutOfRange());
    // The edited record now adds 2 to the example's 3.75: raw 37500 + 20000.
    EXPECT_EQ(Sums.Sum->GetSumValue(), 57500);
}

// 1e999 is beyond the range of a double, so SQLite holds it as infinity. 1e300 is finite but far
// past 2^63 once scaled. The names become part of the test names, so they must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnrepresentableValues,
    testing::Values(UnrepresentableCase{dkMemory, "MemoryNaN", "", std::numeric_limits<double>::quiet_NaN()},
                    UnrepresentableCase{dkMemory, "MemoryInfinity", "", std::numeric_limits<double>::infinity()},
                    UnrepresentableCase{dkMemoryUnsequenced, "MemoryMinusInfinity", "",
                                        -std::numeric_limits<double>::infinity()},
                    UnrepresentableCase{dkMemory, "Memory1e300", "", 1e300},
                    UnrepresentableCase{dkSQLite, "SQLite1e999", "1e999", 0},
                    UnrepresentableCase{dkSQLite, "SQLiteMinus1e999", "-1e999", 0},
                    UnrepresentableCase{dkSQLite, "SQLite1e300", "1e300", 0}),
    [](const testing::TestParamInfo<UnrepresentableCase>& info) { return std::string(info.param.Name); });

// --- exactness -----------------------------------------------------------------------

TEST(SumListExactness, AHundredThousandPostingsOfATenthAndTheirReversalReturnToZero) {
    TTestOwner owner;
    auto d = std::make_unique<TMemDataSet>(nullptr);
    d->GetFieldDefs().Add("Amount", ftFloat);
    d->CreateDataSet();
    TSums sums(&owner);
    sums.Producer.SetDataSet(d.get());
    TField* amount = d->FieldByName("Amount");
    for (int i = 0; i < 100000; ++i) {
        d->Append();
        // 0.1 has no exact binary form, and adding it up as a double would drift; as a raw value
        // it is exactly 1000.
        amount->SetAsFloat(0.1);
        d->Post();
    }
    EXPECT_EQ(sums.Sum->GetSumValue(), 100000 * 1000);
    EXPECT_EQ(sums.Count->GetSumValue(), 100000 * RawValueScale);
    // Reversed: each record's 0.1 edited away, then the records deleted.
    for (d->First(); !d->GetEOF(); d->Next()) {
        d->Edit();
        amount->SetAsFloat(0);
        // Each post takes 1000 off again, so after the loop the sum is back at 0 while the count
        // still stands at 100000 records.
        d->Post();
    }
    EXPECT_EQ(sums.Sum->GetSumValue(), 0);
    d->Last();
    while (!d->IsEmpty()) d->Delete();
    // The amounts were already 0, so these deletes bring down only the count.
    EXPECT_EQ(sums.Sum->GetSumValue(), 0);
    EXPECT_EQ(sums.Count->GetSumValue(), 0);
}

// --- items --------------------------------------------------------------------------

class SumItems : public testing::Test {
protected:
    SumItems() : Data(dkMemory, ExampleRows()), Producer(&Owner) {
        Producer.OnRecalcAll = [this](TObject*) { ++Recalcs; };
        Producer.SetDataSet(&Data.DataSet());
        // Attaching the dataset may already have called the handler; the tests count from zero
        // after that.
        Recalcs = 0;
    }
    TDBSumCollection& Items() { return *Producer.GetSumCollection(); }

    TTestOwner Owner;
    TTestData Data;
    TDBSumListProducer Producer;
    int Recalcs = 0;
};

TEST_F(SumItems, ASumWithoutFieldIsNotLiveAndNeedsNoScan) {
    TDBSum* idle = Items().Add();
    EXPECT_FALSE(idle->IsLive());
    // Leaves the first record on purpose: a scan would end there, so staying on ID 3 shows that
    // none took place.
    Data.Go(3);
    Producer.RecalcAll();
    EXPECT_EQ(Data.DataSet().FieldByName("ID")->GetAsInteger(), 3);  // no scan moved it
    EXPECT_EQ(idle->GetSumValue(), 0);

    TDBSum* count = Items().Add();
    count->SetGroupOperation(goCount);
    count->SetFieldName("Whatever");  // a count counts every record whatever its field
    EXPECT_EQ(count->GetSumValue(), 30000);
    EXPECT_EQ(idle->GetSumValue(), 0);
}

TEST_F(SumItems, ChangesRecalculateOncePerBatchAndOnlyWhenTheyChangeSomething) {
    TDBSum* sum = Items().Add();
    // Adding an item recalculates by itself, even before the item has a field.
    EXPECT_EQ(Recalcs, 1);
    sum->SetFieldName("Amount");
    EXPECT_EQ(Recalcs, 2);
    sum->SetFieldName("Amount");
    // goSum is the operation a new item already has, so this changes nothing, like setting the
    // same field name again.
    sum->SetGroupOperation(goSum);
    EXPECT_EQ(Recalcs, 2);

    Items().BeginUpdate();
    Items().Add()->SetGroupOperation(goCount);
    Items().Add()->SetFieldName("ID");
    EXPECT_EQ(Recalcs, 2);
    Items().EndUpdate();
    // Four changes inside the batch, two items added and one setting on each, cost one
    // recalculation.
    EXPECT_EQ(Recalcs, 3);
    // The IDs 1 + 2 + 3 make 6, raw 60000.
    EXPECT_EQ(Items().GetSumByOpAndFName(goSum, "ID")->GetSumValue(), 60000);
}

TEST_F(SumItems, LookUpFindsTheFirstExactMatch) {
    TDBSum* a = Items().Add();
    a->SetFieldName("Amount");
    TDBSum* b = Items().Add();
    b->SetFieldName("Amount");
    TDBSum* count = Items().Add();
    count->SetGroupOperation(goCount);
    EXPECT_EQ(Items().GetSumByOpAndFName(goSum, "Amount"), a);
    // Field names are compared with regard to case.
    EXPECT_EQ(Items().GetSumByOpAndFName(goSum, "amount"), nullptr);
    EXPECT_EQ(Items().GetSumByOpAndFName(goCount, ""), count);
    // Operation and field name must both match; the count has an empty field name, so only ""
    // finds it.
    EXPECT_EQ(Items().GetSumByOpAndFName(goCount, "Amount"), nullptr);
    // Two items with the same settings each keep a full value of their own; the second is not left
    // at 0.
    EXPECT_EQ(b->GetSumValue(), a->GetSumValue());
}

TEST_F(SumItems, AssignCopiesTheSettingsAndBothValues) {
    TDBSum* source = Items().Add();
    source->SetFieldName("Amount");
    Data.Go(2);
    // Starting the edit makes the item note the current record's value as its old value, which the
    // copy is to take over.
    Data.DataSet().Edit();
    // This collection has no producer, so the values of its item can only come from Assign.
    TDBSumCollection other(nullptr);
    TDBSum* copy = other.Add();
    copy->Assign(source);
    EXPECT_EQ(copy->GetFieldName(), "Amount");
    EXPECT_EQ(copy->GetGroupOperation(), goSum);
    EXPECT_EQ(copy->GetSumValue(), 37500);
    // Record 2 holds 2.25.
    EXPECT_EQ(copy->GetOldValue(), 22500);
    Data.DataSet().Cancel();
    EXPECT_THROW(copy->Assign(&Producer), EConvertError);
}

TEST_F(SumItems, TheCollectionIsOwnedByItsProducer) {
    EXPECT_EQ(Items().GetOwner(), &Producer);
    EXPECT_EQ(Producer.GetOwner(), &Owner);
}

// --- notifications and external values ---------------------------------------------

TEST(SumListNotifications, ARecalculationNotifiesChangedRecalcThenChangedWithTheProducerAsSender) {
    TTestOwner owner;
    TTestData data(dkMemory, ExampleRows());
    TSums sums(&owner);
    std::vector<std::string> log;
    std::vector<TObject*> senders;
    sums.Producer.SumListChanged = [&](TObject* sender) {
        log.push_back("changed");
        senders.push_back(sender);
    };
    sums.Producer.OnRecalcAll = [&](TObject* sender) {
        log.push_back("recalc");
        senders.push_back(sender);
    };
    sums.Producer.SetDataSet(&data.DataSet());
    // Attaching the dataset has already recalculated, so its notifications are dropped and only
    // those of RecalcAll are compared.
    log.clear();
    senders.clear();
    sums.Producer.RecalcAll();
    EXPECT_EQ(log, (std::vector<std::string>{"changed", "recalc", "changed"}));
    for (TObject* sender : senders) EXPECT_EQ(sender, &sums.Producer);
}

TEST(SumListExternalRecalc, SettingEitherValueRecalculatesAndTheApplicationSuppliesTheValues) {
    TTestOwner owner;
    TTestData data(dkMemory, ExampleRows());
    TSums sums(&owner);
    sums.Producer.SetDataSet(&data.DataSet());
    int recalcs = 0;
    bool supply = false;
    sums.Producer.OnRecalcAll = [&](TObject*) {
        ++recalcs;
        // The handler is the place for the application's values: they are set after the
        // recalculation has reset the items and they stay.
        if (supply) sums.Sum->SetSumValue(123);
    };
    sums.Producer.SetExternalRecalc(true);
    EXPECT_EQ(recalcs, 1);
    // No scan takes place in this mode, so without a value from the handler the items stay at 0.
    EXPECT_EQ(sums.Sum->GetSumValue(), 0);
    EXPECT_EQ(sums.Count->GetSumValue(), 0);
    supply = true;
    sums.Producer.RecalcAll();
    EXPECT_EQ(sums.Sum->GetSumValue(), 123);
    // Incremental updates go on as usual.
    data.Append({4, 1});
    // 123 is a raw value, not an amount; the new record's 1 adds 10000 to it.
    EXPECT_EQ(sums.Sum->GetSumValue(), 10123);
    supply = false;
    sums.Producer.SetExternalRecalc(false);
    // One for switching on, one for RecalcAll and one for switching off; the append was only a
    // step.
    EXPECT_EQ(recalcs, 3);
    // The supplied 123 is gone: the scan sums the records afresh, 3.75 + 1.
    EXPECT_EQ(sums.Sum->GetSumValue(), 47500);
    sums.Producer.SetExternalRecalc(false);
    EXPECT_EQ(recalcs, 3);
}

// --- the working rule ---------------------------------------------------------------

TEST(SumListWorking, WhileTheOwnerIsDesignedNothingIsHookedOrComputed) {
    TTestOwner owner;
    // Has to be set before the producer gets its dataset, since that is when it would hook.
    owner.SetDesigning(true);
    TTestData data(dkMemory, ExampleRows());
    TSums sums(&owner);
    sums.Producer.SetDataSet(&data.DataSet());
    sums.Producer.RecalcAll();
    EXPECT_FALSE(sums.Producer.GetEventsHooked());
    EXPECT_FALSE(data.DataSet().AfterPost);
    EXPECT_EQ(sums.Sum->GetSumValue(), 0);
    // The setting itself is kept; only hooking and computing are left out.
    EXPECT_EQ(sums.Producer.GetDataSet(), &data.DataSet());
}

class TDesignTimeProducer : public TDBSumListProducer {
public:
    // Switches the setting on in the constructor, before the producer can be given a dataset.
    explicit TDesignTimeProducer(TComponent* owner) : TDBSumListProducer(owner) { SetDesignTimeWork(true); }
};

TEST(SumListWorking, AProducerThatWorksAtDesignTimeSumsInTheDesigner) {
    TTestOwner owner;
    owner.SetDesigning(true);
    TTestData data(dkMemory, ExampleRows());
    TDesignTimeProducer producer(&owner);
    producer.GetSumCollection()->Add()->SetFieldName("Amount");
    producer.SetDataSet(&data.DataSet());
    EXPECT_TRUE(producer.GetEventsHooked());
    EXPECT_EQ(producer.GetSumCollection()->GetItem(0)->GetSumValue(), 37500);
}

TEST(SumListWorking, WhileLoadingSettingsAreRecordedAndLoadedStartsTheWork) {
    TTestOwner owner;
    owner.Loading();
    TTestData data(dkMemory, ExampleRows());
    TSums sums(&owner);
    sums.Producer.SetDataSet(&data.DataSet());
    sums.Producer.SetActive(false);
    // Back to the value it had, so that work is due once loading ends; neither setting may hook
    // anything before that.
    sums.Producer.SetActive(true);
    EXPECT_FALSE(sums.Producer.GetEventsHooked());
    EXPECT_EQ(sums.Sum->GetSumValue(), 0);
    owner.Loaded();
    // The owner has left its loading state first; the producer's own Loaded then hooks the events
    // and scans with the settings recorded so far.
    sums.Producer.Loaded();
    EXPECT_TRUE(sums.Producer.GetEventsHooked());
    EXPECT_EQ(sums.Sum->GetSumValue(), 37500);
}

TEST(SumListWorking, InactiveProducersDoNoIncrementalWork) {
    TTestOwner owner;
    TTestData data(dkMemory, ExampleRows());
    TSums sums(&owner);
    sums.Producer.SetDataSet(&data.DataSet());
    sums.Producer.SetActive(false);
    EXPECT_FALSE(data.DataSet().AfterPost);
    EXPECT_EQ(sums.Sum->GetSumValue(), 0);
    data.Append({4, 1});
    // With the hooks gone the producer does not notice this post.
    EXPECT_EQ(sums.Sum->GetSumValue(), 0);
    sums.Producer.SetActive(true);
    // Activating scans all records, so the one added in the meantime is included: 3.75 + 1.
    EXPECT_EQ(sums.Sum->GetSumValue(), 47500);
}

// --- Assign -------------------------------------------------------------------------

TEST(SumListAssign, CopiesActiveExternalRecalcItemsDataSetAndEventsButNotVirtualRecords) {
    TTestOwner owner;
    TTestData data(dkMemoryUnsequenced, ExampleRows());
    TSums source(&owner);
    source.Producer.SetVirtualRecords(true);
    source.Producer.SetDataSet(&data.DataSet());
    source.Producer.SumListChanged.Bind([](TObject*) {}, "SumsChanged");
    source.Producer.OnRecalcAll.Bind([](TObject*) {}, "SumsRecalc");
    // Makes the source inactive, which is the state the copy is expected to take over.
    source.Producer.Deactivate(false);

    TDBSumListProducer copy(&owner);
    copy.Assign(&source.Producer);
    EXPECT_FALSE(copy.GetActive());
    EXPECT_FALSE(copy.GetVirtualRecords());
    EXPECT_EQ(copy.GetDataSet(), &data.DataSet());
    ASSERT_EQ(copy.GetSumCollection()->GetCount(), 2);
    EXPECT_EQ(copy.GetSumCollection()->GetItem(0)->GetFieldName(), "Amount");
    EXPECT_EQ(copy.GetSumCollection()->GetItem(1)->GetGroupOperation(), goCount);
    EXPECT_EQ(copy.SumListChanged.HandlerName(), "SumsChanged");
    EXPECT_EQ(copy.OnRecalcAll.HandlerName(), "SumsRecalc");
    // The copied dataset and items are put to use only now: activating the copy hooks the dataset
    // and scans it.
    copy.SetActive(true);
    EXPECT_EQ(copy.RecordCount(), -1);  // the dataset's own answer: no list was kept
    EXPECT_EQ(copy.GetSumCollection()->GetItem(0)->GetSumValue(), 37500);

    // An item of a collection is not a producer, so it is refused as a source.
    EXPECT_THROW(copy.Assign(source.Sum), EConvertError);
}

}  // namespace
}  // namespace vx::test
