/*
 * Takes a form with a dataset and a sum list through its text form and back. The first test
 * compares the written text literally; the second reads such a text into an empty form, then opens
 * the dataset and posts records to see the sums and the change event work. Both start from the
 * same builder, so a change there alters the expected text as well.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/classes/filer.h"
#include "platform/classes/typinfo.h"
#include "tests/support/sumlist_data.h"

namespace vx::test {

// A form holding a dataset and a sum list, with a handler for the sums.
class TSumForm : public TComponent {
public:
    explicit TSumForm(TComponent* owner = nullptr) : TComponent(owner) {}
    // Keeps the senders in order, so that a test can check both how often the event came and from
    // which object.
    void SumsChanged(TObject* sender) { Senders.push_back(sender); }
    std::vector<TObject*> Senders;
};

}  // namespace vx::test

namespace vx {
// Publishes the handler under a name, since the event is bound and written to text by that name
// and not by a pointer.
VX_PUBLISHED(test::TSumForm, TComponent) { Method("SumsChanged", &test::TSumForm::SumsChanged); }
}  // namespace vx

namespace vx::test {
namespace {

// Builds Form1 with Orders and Sums, as the designer would leave it.
std::unique_ptr<TSumForm> MakeForm(bool active) {
    auto form = std::make_unique<TSumForm>();
    form->SetName("Form1");
    // The form is passed as owner of both components, which is why they are held by plain pointers
    // here.
    auto* orders = new TDetailMemDataSet(form.get());
    orders->SetName("Orders");
    auto* sums = new TDBSumList(form.get());
    sums->SetName("Sums");
    sums->SetActive(active);
    sums->GetSumCollection()->Add()->SetFieldName("Amount");
    sums->GetSumCollection()->Add()->SetGroupOperation(goCount);
    sums->SetDataSet(orders);
    SetMethodProp(sums, "SumListChanged", form.get(), "SumsChanged");
    return form;
}

TEST(SumListStreaming, TheTextFormWritesThePublishedProperties) {
    auto form = MakeForm(true);
    // Active is absent because True is its default, while the two False properties have no default
    // and are written regardless. The count item has no FieldName line, as none was set.
    EXPECT_EQ(ComponentToText(form.get()),
              "object Form1: TSumForm\n"
              "  object Orders: TDetailMemDataSet\n"
              "  end\n"
              "  object Sums: TDBSumList\n"
              "    ExternalRecalc = False\n"
              "    SumCollection = <\n"
              "      item\n"
              "        GroupOperation = goSum\n"
              "        FieldName = 'Amount'\n"
              "      end\n"
              "      item\n"
              "        GroupOperation = goCount\n"
              "      end>\n"
              "    DataSet = Orders\n"
              "    VirtualRecords = False\n"
              "    SumListChanged = SumsChanged\n"
              "  end\n"
              "end\n");
    auto inactive = MakeForm(false);
    EXPECT_NE(ComponentToText(inactive.get()).find("    Active = False\n"), std::string::npos);
}

TEST(SumListStreaming, AReadFormStartsSummingWhenItsDataSetOpens) {
    const std::string text = ComponentToText(MakeForm(true).get());
    TSumForm form;
    ReadComponentText(text, &form);
    auto* orders = dynamic_cast<TDetailMemDataSet*>(form.FindComponent("Orders"));
    auto* sums = dynamic_cast<TDBSumList*>(form.FindComponent("Sums"));
    ASSERT_NE(orders, nullptr);
    ASSERT_NE(sums, nullptr);
    EXPECT_EQ(sums->GetDataSet(), orders);
    EXPECT_TRUE(sums->GetActive());
    ASSERT_EQ(sums->GetSumCollection()->GetCount(), 2);
    EXPECT_EQ(sums->GetSumCollection()->GetItem(1)->GetGroupOperation(), goCount);
    // Loaded hooked the (still closed) dataset.
    EXPECT_TRUE(orders->AfterOpen);

    orders->GetFieldDefs().Add("ID", ftInteger);
    orders->GetFieldDefs().Add("Amount", ftFloat);
    orders->GetFieldDefs().Add("Grp", ftInteger);
    orders->CreateDataSet();
    // Drops whatever creating the dataset reported, so that the count below covers the posts
    // alone.
    form.Senders.clear();
    for (const TRow& row : ExampleRows()) {
        orders->Append();
        orders->FieldByName("ID")->SetAsInteger(row.Id);
        // A row without an amount leaves the field null: it adds nothing to the sum but still
        // counts as a record.
        if (row.Amount) orders->FieldByName("Amount")->SetAsFloat(*row.Amount);
        orders->Post();
    }
    EXPECT_EQ(sums->GetSumCollection()->GetItem(0)->GetSumValue(), 37500);
    EXPECT_EQ(sums->GetSumCollection()->GetItem(1)->GetSumValue(), 30000);
    // One notice for each of the three posts.
    ASSERT_EQ(form.Senders.size(), 3u);
    EXPECT_EQ(form.Senders[0], sums->GetProducer());
}

}  // namespace
}  // namespace vx::test
