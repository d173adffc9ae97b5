/*
 * Checks how a sum producer follows the master of its detail dataset: the sums cover the detail
 * records of the master's current group and are recalculated when the master moves. The fixture
 * links master, source and detail and binds the application's AfterScroll before the producer gets
 * the detail, so the producer finds the whole chain when it hooks. The tests then move, free, swap
 * or unhook the master and tell from handler names whose handler is installed. The last two cover
 * a master source of the wrong type and a dataset freed before its producer.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/classes/typinfo.h"

#include "tests/support/sumlist_data.h"

namespace vx::test {
namespace {

// Groups 1 and 2 in a master table; a detail table of amounts per group,
// summed for the master's current group.
class MasterDetail : public testing::Test {
protected:
    // Rows are ID, amount and group: the detail has 1.5 and 2.5 in group 1 and 10 in group 2.
    MasterDetail()
        : Master(dkMemory, {{1, std::nullopt, 1}, {2, std::nullopt, 2}}),
          Detail(dkMemory, {{1, 1.5, 1}, {2, 2.5, 1}, {3, 10, 2}}),
          Sums(&Owner) {
        Source = std::make_unique<TDataSource>(nullptr);
        Source->SetDataSet(&Master.DataSet());
        auto& detail = static_cast<TMemDataSet&>(Detail.DataSet());
        detail.SetMasterSource(Source.get());
        detail.SetMasterFields("Grp");
        // Has to be bound before the producer hooks in the SetDataSet call below; that makes it
        // the handler the producer calls first and later gives back.
        Master.DataSet().AfterScroll.Bind([this](TDataSet*) { ++MasterScrolls; }, "MasterScrolled");
        Sums.Producer.SetDataSet(&Detail.DataSet());
    }
    // Raw values are the number times 10000: group 1 gives 1.5 + 2.5 = 4, raw 40000, and its two
    // records count as 20000.
    TRawValue Sum() const { return Sums.Sum->GetSumValue(); }

    // The order of these members matters: Sums is built with Owner, and it is destroyed before the
    // source and the datasets it is hooked to.
    TTestOwner Owner;
    TTestData Master;
    TTestData Detail;
    std::unique_ptr<TDataSource> Source;
    TSums Sums;
    int MasterScrolls = 0;
};

TEST_F(MasterDetail, TheMasterIsFoundThroughThePublishedMasterSource) {
    EXPECT_EQ(Sums.Producer.GetMasterDataSet(), &Master.DataSet());
    EXPECT_EQ(Sum(), 40000);
    EXPECT_EQ(Sums.Count->GetSumValue(), 20000);
}

TEST_F(MasterDetail, MasterMovesRecalculateAfterTheApplicationsHandler) {
    int recalcs = 0;
    int scrollsAtRecalc = -1;
    Sums.Producer.OnRecalcAll = [&](TObject*) {
        ++recalcs;
        scrollsAtRecalc = MasterScrolls;
    };
    Master.Go(2);
    EXPECT_GE(recalcs, 1);
    // Had the producer recalculated before the application's handler counted the move, the value
    // noted would be lower than the final count.
    EXPECT_EQ(scrollsAtRecalc, MasterScrolls);
    EXPECT_EQ(Sum(), 100000);
    EXPECT_EQ(Sums.Count->GetSumValue(), 10000);
    Master.Go(1);
    EXPECT_EQ(Sum(), 40000);
}

TEST_F(MasterDetail, UnhookingGivesTheMasterItsHandlerBack) {
    // The producer's own handler has no name, so an empty name here means that it is installed.
    EXPECT_EQ(Master.DataSet().AfterScroll.HandlerName(), "");
    Sums.Producer.Deactivate(true);
    EXPECT_EQ(Master.DataSet().AfterScroll.HandlerName(), "MasterScrolled");
    EXPECT_EQ(Sums.Producer.GetMasterDataSet(), nullptr);
}

TEST_F(MasterDetail, AMasterFreedFirstIsForgottenAndNeverWrittenInto) {
    Master.FreeDataSet();
    EXPECT_EQ(Sums.Producer.GetMasterDataSet(), nullptr);
    // Unhooking the detail must not touch the freed master (the sanitizer
    // would report it).
    Sums.Producer.Deactivate(true);
    // The fixture bound nothing to the detail's AfterPost, so unhooking leaves the event empty.
    EXPECT_FALSE(Detail.DataSet().AfterPost);
    Sums.Producer.Activate(true);
    EXPECT_TRUE(Sums.Producer.GetEventsHooked());
}

TEST_F(MasterDetail, ResetMasterInfoMovesTheMasterHook) {
    TTestData other(dkMemory, {{2, std::nullopt, 2}});
    TDataSource otherSource(nullptr);
    otherSource.SetDataSet(&other.DataSet());
    other.DataSet().AfterScroll.Bind([](TDataSet*) {}, "OtherScrolled");
    static_cast<TMemDataSet&>(Detail.DataSet()).SetMasterSource(&otherSource);
    // After the call the hook sits on the new master, and each master gets back its own handler,
    // never the other's.
    Sums.Producer.ResetMasterInfo();
    EXPECT_EQ(Sums.Producer.GetMasterDataSet(), &other.DataSet());
    EXPECT_EQ(Master.DataSet().AfterScroll.HandlerName(), "MasterScrolled");
    EXPECT_EQ(other.DataSet().AfterScroll.HandlerName(), "");
    Sums.Producer.Deactivate(true);
    EXPECT_EQ(other.DataSet().AfterScroll.HandlerName(), "OtherScrolled");
    // The detail belongs to the fixture and outlives otherSource, so it lets go of that source
    // before the test ends.
    static_cast<TMemDataSet&>(Detail.DataSet()).SetMasterSource(nullptr);
}

TEST_F(MasterDetail, ResetMasterInfoWhileUnhookedInstallsNothing) {
    Sums.Producer.Deactivate(true);
    Sums.Producer.ResetMasterInfo();
    EXPECT_EQ(Master.DataSet().AfterScroll.HandlerName(), "MasterScrolled");
    EXPECT_EQ(Sums.Producer.GetMasterDataSet(), nullptr);
}

// A dataset class whose published MasterSource holds some other component.
class TOddMasterDataSet : public TRefusingMemDataSet {
public:
    using TRefusingMemDataSet::TRefusingMemDataSet;
    TComponent* GetOdd() const { return FOdd; }
    void SetOdd(TComponent* value) { FOdd = value; }

private:
    // Not owned: the class only stores the pointer.
    TComponent* FOdd = nullptr;
};

}  // namespace
}  // namespace vx::test

namespace vx {
// Published under the name MasterSource but typed TComponent, so a look-up by name finds the
// property while its value need not be a data source.
VX_PUBLISHED(test::TOddMasterDataSet, TComponent) {
    Property("MasterSource", &test::TOddMasterDataSet::GetOdd, &test::TOddMasterDataSet::SetOdd);
}
}  // namespace vx

namespace vx::test {
namespace {

TEST(SumListMaster, AMasterSourceThatIsNoDataSourceGivesNoMaster) {
    TTestOwner owner;
    TTestOwner odd;
    TOddMasterDataSet dataSet(nullptr);
    dataSet.GetFieldDefs().Add("Amount", ftFloat);
    dataSet.CreateDataSet();
    dataSet.SetOdd(&odd);
    // Without the published property the null master below would prove nothing about the type of
    // its value.
    ASSERT_NE(GetPropInfo(&dataSet, "MasterSource"), nullptr);
    TSums sums(&owner);
    sums.Producer.SetDataSet(&dataSet);
    EXPECT_EQ(sums.Producer.GetMasterDataSet(), nullptr);
    EXPECT_TRUE(sums.Producer.GetEventsHooked());
    sums.Producer.SetDataSet(nullptr);
}

TEST(SumListDataSetLifetime, AProducerForgetsADataSetFreedFirst) {
    TTestOwner owner;
    auto data = std::make_unique<TTestData>(dkMemory, ExampleRows());
    TSums sums(&owner);
    sums.Producer.SetDataSet(&data->DataSet());
    data.reset();
    EXPECT_EQ(sums.Producer.GetDataSet(), nullptr);
    EXPECT_FALSE(sums.Producer.GetEventsHooked());
    // Active is a setting and stays on; only the hooks and the values go with the dataset.
    EXPECT_TRUE(sums.Producer.GetActive());
    EXPECT_EQ(sums.Sum->GetSumValue(), 0);
}

}  // namespace
}  // namespace vx::test
