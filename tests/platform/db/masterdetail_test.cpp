// Master/detail through MasterSource and MasterFields.

#include <gtest/gtest.h>

#include "tests/support/datasets.h"

namespace vx::test {
namespace {

// Customers 1 and 2 have three and two orders, while customer 3 has none. The orders of both are
// interleaved, so a detail view can't pass by showing a plain run of records.
class MasterDetail : public testing::Test {
protected:
    void SetUp() override {
        FCustomers = MakeDataSet({{"ID", ftInteger}, {"Name", ftString, 20}}, {{1, "Smith"}, {2, "Jones"}, {3, "Brown"}});
        FOrders = MakeDataSet({{"OrderID", ftInteger}, {"CustID", ftInteger}, {"Total", ftFloat}},
                              {{10, 1, 5.0}, {11, 2, 7.0}, {12, 1, 9.0}, {13, 2, 1.0}, {14, 1, 2.0}});
        FMasterSource.SetDataSet(FCustomers.get());
        // The two lists pair up by position: the customer's ID selects the orders with the same
        // CustID. They are set before the source, so the link is complete once the source arrives.
        FOrders->SetMasterFields("ID");
        FOrders->SetDetailFields("CustID");
        FOrders->SetMasterSource(&FMasterSource);
    }
    // Leaves the detail at its end; the master stays where it was.
    std::vector<int> OrderIDs() {
        std::vector<int> ids;
        FOrders->First();
        while (!FOrders->GetEOF()) {
            ids.push_back(FOrders->FieldByName("OrderID")->GetAsInteger());
            FOrders->Next();
        }
        return ids;
    }

    // The source is declared last and so is destroyed first, while both datasets still exist.
    std::unique_ptr<TMemDataSet> FCustomers, FOrders;
    TDataSource FMasterSource;
};

TEST_F(MasterDetail, TheDetailShowsTheMastersRecords) {
    EXPECT_EQ(OrderIDs(), (std::vector<int>{10, 12, 14}));
    EXPECT_EQ(FOrders->GetRecordCount(), 3);
    FCustomers->Next();
    EXPECT_EQ(OrderIDs(), (std::vector<int>{11, 13}));
    // Brown has no orders, so the detail is empty and stands at both ends at once.
    FCustomers->Next();
    EXPECT_TRUE(FOrders->IsEmpty());
    EXPECT_TRUE(FOrders->GetBOF() && FOrders->GetEOF());
}

TEST_F(MasterDetail, AMasterMoveScrollsTheDetailToItsFirstRecord) {
    int scrolls = 0;
    FOrders->AfterScroll = [&](TDataSet*) { ++scrolls; };
    FOrders->Last();
    // Last may scroll too, so counting starts again here. The master's move must then cause
    // exactly one scroll.
    scrolls = 0;
    FCustomers->Next();
    EXPECT_EQ(scrolls, 1);
    EXPECT_EQ(FOrders->FieldByName("OrderID")->GetAsInteger(), 11);
    // Taking the master source down at teardown moves the detail again;
    // the handler must not count into this finished test's variable.
    FOrders->AfterScroll = nullptr;
}

TEST_F(MasterDetail, ANewDetailRecordCanTakeTheMastersKey) {
    // Without the key the posted order would not match customer 3 and would drop out of the detail
    // view.
    FOrders->OnNewRecord = [&](TDataSet* d) {
        d->FieldByName("CustID")->SetAsVariant(FCustomers->FieldByName("ID")->GetAsVariant());
    };
    FCustomers->Last();  // Brown, no orders
    FOrders->Append();
    FOrders->FieldByName("OrderID")->SetAsInteger(20);
    FOrders->Post();
    EXPECT_EQ(OrderIDs(), (std::vector<int>{20}));
    FCustomers->First();
    EXPECT_EQ(OrderIDs(), (std::vector<int>{10, 12, 14}));
}

// A closed master restricts nothing. Reopening puts it on its first customer, and the detail
// narrows to 10, 12 and 14 again.
TEST_F(MasterDetail, AClosedMasterShowsEveryDetailRecord) {
    FCustomers->Close();
    EXPECT_EQ(OrderIDs().size(), 5u);
    FCustomers->Open();
    EXPECT_EQ(OrderIDs(), (std::vector<int>{10, 12, 14}));
}

// Covers a loop through two datasets and a dataset that would be its own master. Either would make
// a move trigger itself.
TEST_F(MasterDetail, AMasterCycleIsRefused) {
    TDataSource detailSource;
    detailSource.SetDataSet(FOrders.get());
    EXPECT_THROW(FCustomers->SetMasterSource(&detailSource), EDatabaseError);
    EXPECT_THROW(FOrders->SetMasterSource(&detailSource), EDatabaseError);
}

TEST_F(MasterDetail, RemovingTheMasterSourceShowsEverything) {
    FOrders->SetMasterSource(nullptr);
    EXPECT_EQ(OrderIDs().size(), 5u);
}

// The detail must drop its pointer when the source goes, and show all orders as if none had been
// set.
TEST_F(MasterDetail, ADestroyedMasterSourceIsForgotten) {
    auto source = std::make_unique<TDataSource>();
    source->SetDataSet(FCustomers.get());
    FOrders->SetMasterSource(source.get());
    source.reset();
    EXPECT_EQ(FOrders->GetMasterSource(), nullptr);
    EXPECT_EQ(OrderIDs().size(), 5u);
}

}  // namespace
}  // namespace vx::test

namespace vx::test {
namespace {

TEST(PublishedProperties, TheMasterSourceIsFoundByName) {
    TMemDataSet detail;
    TDataSource source;
    detail.SetMasterSource(&source);
    const TPropInfo* prop = GetPropInfo(&detail, "MasterSource");
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(prop->Kind(), tkClass);
    EXPECT_EQ(GetObjectProp(&detail, "MasterSource"), &source);
    // The detail is closed and has no fields, so the index names are stored without being checked.
    SetStrProp(&detail, "IndexFieldNames", "A;B");
    EXPECT_EQ(detail.GetIndexFieldNames(), "A;B");
    // A data source has no MasterSource property. Its DataSet reads as null because none is
    // attached.
    EXPECT_EQ(GetPropInfo(&source, "MasterSource"), nullptr);
    EXPECT_EQ(GetObjectProp(&source, "DataSet"), nullptr);
}

}  // namespace
}  // namespace vx::test
