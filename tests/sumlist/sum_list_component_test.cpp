/*
 * Tests the sum list component around the arithmetic: when it hooks a dataset's events, when it
 * lets them go, and what it publishes. The fixture pairs a list of two items with an open dataset,
 * and assigning the dataset is what normally starts the summing. Several tests read the dataset's
 * AfterPost to tell whether the list is attached, since that handler is taken over while it works
 * and given back afterwards. Design mode, loading and either side being freed first are the cases
 * where that rule is tested.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/classes/typinfo.h"
#include "platform/designer/registries.h"
#include "tests/support/sumlist_data.h"

namespace vx::test {
namespace {

// A sum list of Amount and a count over the worked example.
class SumListComponent : public testing::Test {
protected:
    SumListComponent() : Data(dkMemory, ExampleRows()) {
        List = std::make_unique<TDBSumList>(&Owner);
        TDBSumCollection& items = *List->GetSumCollection();
        // The order matters: Sum() reads item 0 and Count() reads item 1.
        items.Add()->SetFieldName("Amount");
        items.Add()->SetGroupOperation(goCount);
    }
    TRawValue Sum() const { return List->GetSumCollection()->GetItem(0)->GetSumValue(); }
    // Counts are scaled like values, so three records read as 30000.
    TRawValue Count() const { return List->GetSumCollection()->GetItem(1)->GetSumValue(); }

    TTestOwner Owner;
    TTestData Data;
    // Declared last and so destroyed first, while the dataset it hooks and its owner still exist.
    std::unique_ptr<TDBSumList> List;
};

TEST_F(SumListComponent, SumsTheDataSetOnceItIsSet) {
    List->SetDataSet(&Data.DataSet());
    EXPECT_EQ(Sum(), 37500);
    EXPECT_EQ(Count(), 30000);
    // One more record of 1 raises the sum from 37500 to 47500 without a recalculation being asked
    // for.
    Data.Append({4, 1});
    EXPECT_EQ(Sum(), 47500);
    List->SetActive(false);
    EXPECT_EQ(Sum(), 0);
    EXPECT_FALSE(Data.DataSet().AfterPost);
    // Activating again sums the dataset afresh, so the appended record is included.
    List->SetActive(true);
    EXPECT_EQ(Sum(), 47500);
}

TEST_F(SumListComponent, ItsEventsReceiveTheInnerProducerAsSender) {
    TObject* changedSender = nullptr;
    TObject* recalcSender = nullptr;
    // Both handlers are set before the dataset, because assigning it already fires the two events.
    List->SetSumListChanged([&](TObject* sender) { changedSender = sender; });
    List->SetOnRecalcAll([&](TObject* sender) { recalcSender = sender; });
    List->SetDataSet(&Data.DataSet());
    EXPECT_EQ(changedSender, List->GetProducer());
    EXPECT_EQ(recalcSender, List->GetProducer());
    EXPECT_NE(changedSender, static_cast<TObject*>(List.get()));
}

TEST_F(SumListComponent, InTheDesignerItRecordsSettingsButDoesNoWork) {
    // The state has to be in place before the dataset is assigned, or the list would hook it at
    // once. It is set on the owner and reaches the list from there, which the next line confirms.
    Owner.SetDesigning(true);
    ASSERT_TRUE(List->GetComponentState().Contains(csDesigning));
    List->SetDataSet(&Data.DataSet());
    List->SetVirtualRecords(true);
    List->SetExternalRecalc(true);
    List->RecalcAll();
    EXPECT_EQ(List->GetDataSet(), &Data.DataSet());
    EXPECT_FALSE(Data.DataSet().AfterPost);
    EXPECT_FALSE(Data.DataSet().AfterOpen);
    EXPECT_EQ(Sum(), 0);
    EXPECT_EQ(Count(), 0);
}

// Reports, from its destructor, which AfterPost handler it held when the
// notices of its destruction were over.
class TWatchedMemDataSet : public TRefusingMemDataSet {
public:
    TWatchedMemDataSet(std::string* handlerAtDestruction) : TRefusingMemDataSet(nullptr), FOut(handlerAtDestruction) {}
    // A bound handler can have an empty name, so the suffix tells that case apart from no handler.
    // The result goes to a string outside the object, as the dataset is gone by the time the test
    // looks.
    ~TWatchedMemDataSet() override { *FOut = AfterPost ? AfterPost.HandlerName() + "|set" : "|empty"; }

private:
    std::string* FOut;
};

TEST_F(SumListComponent, FreeingTheDataSetFirstGivesItsHandlersBackAndClearsIt) {
    // Declared before the dataset, because the destructor writes into it.
    std::string handlerAtDestruction;
    auto dataSet = std::make_unique<TWatchedMemDataSet>(&handlerAtDestruction);
    dataSet->GetFieldDefs().Add("Amount", ftFloat);
    dataSet->CreateDataSet();
    dataSet->AfterPost.Bind([](TDataSet*) {}, "AppAfterPost");
    List->SetDataSet(dataSet.get());
    // The empty name shows that the application's handler has been replaced for as long as the
    // list is attached.
    EXPECT_EQ(dataSet->AfterPost.HandlerName(), "");
    dataSet.reset();
    EXPECT_EQ(handlerAtDestruction, "AppAfterPost|set");
    EXPECT_EQ(List->GetDataSet(), nullptr);
    // Losing the dataset clears the reference but leaves Active alone, which is why the next
    // assignment needs no reactivation.
    EXPECT_TRUE(List->GetActive());
    // A new dataset starts the work again at once.
    List->SetDataSet(&Data.DataSet());
    EXPECT_EQ(Sum(), 37500);
}

TEST_F(SumListComponent, FreeingTheComponentFirstGivesTheDataSetItsHandlersBack) {
    Data.DataSet().AfterPost.Bind([](TDataSet*) {}, "AppAfterPost");
    List->SetDataSet(&Data.DataSet());
    List.reset();
    EXPECT_EQ(Data.DataSet().AfterPost.HandlerName(), "AppAfterPost");
    Data.Append({4, 1});  // nothing refers to the freed component
}

// A sum list as the form reader sees it: loading until Loaded.
class TLoadingSumList : public TDBSumList {
public:
    using TDBSumList::TDBSumList;
    using TDBSumList::Loading;
};

TEST_F(SumListComponent, LoadedStartsTheWorkRecordedWhileLoading) {
    auto list = std::make_unique<TLoadingSumList>(&Owner);
    // From here until Loaded, settings are only recorded; even switching Active off and on must
    // neither hook the dataset nor sum.
    list->Loading();
    list->GetSumCollection()->Add()->SetFieldName("Amount");
    list->SetDataSet(&Data.DataSet());
    list->SetActive(false);
    list->SetActive(true);
    EXPECT_FALSE(Data.DataSet().AfterPost);
    EXPECT_EQ(list->GetSumCollection()->GetItem(0)->GetSumValue(), 0);
    // Ends the loading state and acts on the final settings: the dataset is hooked and summed in
    // this one call.
    list->Loaded();
    EXPECT_FALSE(list->GetComponentState().Contains(csLoading));
    EXPECT_TRUE(Data.DataSet().AfterPost);
    EXPECT_EQ(list->GetSumCollection()->GetItem(0)->GetSumValue(), 37500);
}

TEST(SumListPublished, PropertiesInOrderWithTheirDefaults) {
    TDBSumList list(nullptr);
    std::vector<std::string> names;
    for (const TPropInfo* p : GetPropList(&list)) names.push_back(p->Name());
    // The names must match in order too, the same order in which the streaming test expects the
    // properties to be written.
    EXPECT_EQ(names, (std::vector<std::string>{"Name", "Tag", "Active", "ExternalRecalc", "SumCollection",
                                               "DataSet", "VirtualRecords", "SumListChanged", "OnRecalcAll"}));
    const TPropInfo* active = GetPropInfo(&list, "Active");
    ASSERT_NE(active, nullptr);
    EXPECT_TRUE(active->IsDefaultValue(&list));
    // Having no default means that the property is written to text even when it is False.
    EXPECT_FALSE(GetPropInfo(&list, "VirtualRecords")->HasDefault());
    EXPECT_FALSE(GetPropInfo(&list, "ExternalRecalc")->HasDefault());
    EXPECT_EQ(GetPropInfo(&list, "SumCollection")->PropType().ClassKind, ckCollection);
    EXPECT_EQ(GetPropInfo(&list, "DataSet")->PropType().ClassKind, ckComponent);
    EXPECT_EQ(GetPropInfo(&list, "SumListChanged")->Kind(), tkMethod);

    TDBSum* item = list.GetSumCollection()->Add();
    SetEnumProp(item, "GroupOperation", "goCount");
    SetStrProp(item, "FieldName", "Qty");
    EXPECT_EQ(item->GetGroupOperation(), goCount);
    EXPECT_EQ(item->GetFieldName(), "Qty");
}

TEST(SumListPublished, EventsAreBoundToTheProducer) {
    TDBSumList list(nullptr);
    const TPropInfo* changed = GetPropInfo(&list, "SumListChanged");
    int calls = 0;
    // The handler travels with its name; the next check finds it on the producer itself, so the
    // list keeps no separate copy to fall out of step.
    changed->SetMethod(&list, {"SumsChanged", TNotifyEvent::Function([&](TObject*) { ++calls; })});
    EXPECT_EQ(list.GetProducer()->SumListChanged.HandlerName(), "SumsChanged");
    list.DoSumListChanged();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(GetMethodName(&list, "SumListChanged"), "SumsChanged");
    // An empty method unbinds the event.
    changed->SetMethod(&list, {});
    EXPECT_FALSE(list.GetSumListChanged());
}

TEST(SumListRegistration, TheComponentSitsOnTheDataControlsPageOnce) {
    RegisterDBSumList();
    // Registering a second time must not add a second palette entry.
    RegisterDBSumList();
    const auto entries = PaletteEntries("Data Controls");
    int found = 0;
    for (const TPaletteEntry& entry : entries) {
        if (entry.Class->ClassName() != "TDBSumList") continue;
        ++found;
        // Created without an owner, so the unique_ptr is the one to free it.
        std::unique_ptr<TComponent> made(entry.Class->CreateComponent(nullptr));
        EXPECT_NE(dynamic_cast<TDBSumList*>(made.get()), nullptr);
    }
    EXPECT_EQ(found, 1);
}

}  // namespace
}  // namespace vx::test
