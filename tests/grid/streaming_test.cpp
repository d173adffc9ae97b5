#include "tests/grid/grid_fixture.h"

#include "platform/classes/filer.h"
#include "platform/classes/typinfo.h"

namespace vx::testing_grid {

// A form as the designer leaves it: a data source and a grid.
class TGridForm : public TComponent {
public:
    explicit TGridForm(TComponent* owner = nullptr) : TComponent(owner) {}
    // Lists its controls too, as a form does.
    void GetChildren(const std::function<void(TComponent*)>& proc, TComponent*) const override {
        for (int i = 0; i < GetComponentCount(); ++i) proc(GetComponent(i));
    }
};

}  // namespace vx::testing_grid

namespace vx {
VX_PUBLISHED(testing_grid::TGridForm, TComponent) {}
}  // namespace vx

namespace vx::testing_grid {
namespace {

class Streaming : public GridFixture {
protected:
    std::unique_ptr<TGridForm> MakeForm() {
        auto form = std::make_unique<TGridForm>();
        form->SetName("Form1");
        auto* source = new TDataSource(form.get());
        source->SetName("Customers");
        auto* grid = new TDBGridVX(form.get());
        grid->SetName("Grid1");
        grid->SetDataSource(source);
        grid->SetFooterRowCount(1);
        grid->SetOptionsVx(grid->GetOptionsVx() + dghFitRowHeightToText);
        TColumnVX* id = grid->GetColumns()->Add();
        id->SetFieldName("ID");
        id->SetWidth(40);
        id->GetTitle()->SetCaption("Number");
        TColumnVX* name = grid->GetColumns()->Add();
        name->SetFieldName("Name");
        name->SetColor(clYellow);
        name->GetTitle()->SetTitleButton(true);
        name->GetFooter()->SetValueType(fvtCount);
        grid->SetFrozenCols(1);
        return form;
    }
};

TEST_F(Streaming, AGridWithColumnsRoundTripsThroughAFormStream) {
    auto form = MakeForm();
    const std::string text = ComponentToText(form.get());
    EXPECT_NE(text.find("DataSource = Customers"), std::string::npos) << text;
    EXPECT_NE(text.find("Columns = <"), std::string::npos) << text;
    EXPECT_NE(text.find("Caption = 'Number'"), std::string::npos) << text;
    EXPECT_NE(text.find("FrozenCols = 1"), std::string::npos) << text;
    EXPECT_EQ(text.find("Options ="), std::string::npos) << text;  // the default is not written

    TGridForm copy;
    ReadComponentText(text, &copy);
    auto* grid = dynamic_cast<TDBGridVX*>(copy.FindComponent("Grid1"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetDataSource(), copy.FindComponent("Customers"));
    EXPECT_EQ(grid->GetFrozenCols(), 1);
    EXPECT_EQ(grid->GetFooterRowCount(), 1);
    EXPECT_TRUE(grid->GetOptionsVx().Contains(dghFitRowHeightToText));
    TDBGridColumnsVX* columns = grid->GetColumns();
    ASSERT_EQ(columns->GetCount(), 2);
    EXPECT_EQ(columns->GetState(), csCustomized);
    EXPECT_EQ(columns->GetColumn(0)->GetFieldName(), "ID");
    EXPECT_EQ(columns->GetColumn(0)->GetWidth(), 40);
    EXPECT_EQ(columns->GetColumn(0)->GetTitle()->GetCaption(), "Number");
    EXPECT_EQ(columns->GetColumn(1)->GetColor(), clYellow);
    EXPECT_TRUE(columns->GetColumn(1)->GetTitle()->GetTitleButton());
    EXPECT_EQ(columns->GetColumn(1)->GetFooter()->GetValueType(), fvtCount);
    EXPECT_FALSE(columns->GetColumn(1)->GetAssignedValues().Contains(cvWidth));
    // The loaded grid laid itself out: indicator, two columns, one frozen.
    EXPECT_EQ(grid->GetColCount(), 3);
    EXPECT_EQ(grid->GetFixedCols(), 2);
    EXPECT_EQ(ComponentToText(&copy), text);
}

TEST_F(Streaming, ALoadedAutoFitGridTakesItsSharesFromTheStoredWidths) {
    auto form = MakeForm();
    auto* grid = dynamic_cast<TDBGridVX*>(form->FindComponent("Grid1"));
    grid->GetColumns()->GetColumn(1)->SetWidth(120);
    grid->WriteAutoFitColWidths(true);
    const std::string text = ComponentToText(form.get());
    TGridForm copy;
    ReadComponentText(text, &copy);
    auto* loaded = dynamic_cast<TDBGridVX*>(copy.FindComponent("Grid1"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->ReadAutoFitColWidths());
    // The stream holds the fitted widths (in the 306 pixels between the
    // indicator and the edge); they become the shares.
    const int first = grid->GetColumns()->GetColumn(0)->GetWidth();
    const int second = grid->GetColumns()->GetColumn(1)->GetWidth();
    EXPECT_EQ(first + second, 320 - 11 - 3);
    EXPECT_EQ(loaded->GetColumns()->GetColumn(0)->GetAutoFitBase(), first);
    EXPECT_EQ(loaded->GetColumns()->GetColumn(1)->GetAutoFitBase(), second);
    EXPECT_EQ(loaded->GetScrollBars(), ssNone);
}

TEST_F(Streaming, DefaultColumnsAreNotWritten) {
    auto form = MakeForm();
    auto* grid = dynamic_cast<TDBGridVX*>(form->FindComponent("Grid1"));
    grid->SetFrozenCols(0);
    grid->GetColumns()->SetState(csDefault);
    EXPECT_EQ(ComponentToText(form.get()).find("Columns"), std::string::npos);
}

TEST_F(Streaming, AnInheritedGridWritesOnlyChangedColumns) {
    auto ancestor = MakeForm();
    auto descendant = MakeForm();
    const std::string same = ComponentToText(descendant.get(), ancestor.get());
    EXPECT_EQ(same.find("Columns"), std::string::npos) << same;
    auto* grid = dynamic_cast<TDBGridVX*>(descendant->FindComponent("Grid1"));
    grid->GetColumns()->GetColumn(0)->SetWidth(55);
    EXPECT_NE(ComponentToText(descendant.get(), ancestor.get()).find("Columns"), std::string::npos);
}

}  // namespace
}  // namespace vx::testing_grid
