// The grid's component editor, the Columns and FieldName property editors,
// and what the package puts on the component palette.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/stdctrls/listview.h"
#include "tests/design/design_fixture.h"

namespace vx::test {
namespace {

using Strings = std::vector<std::string>;

class GridEditors : public DesignFixture {
protected:
    // Looks the editor up by object and property, as registered, so a test can check with a cast
    // which class was chosen. The caller owns the result.
    std::unique_ptr<TPropertyEditor> Editor(TPersistent* object, const char* name) {
        return GetPropertyEditor(Design.get(), {object}, GetPropInfo(object, name));
    }
};

TEST_F(GridEditors, TheGridsContextMenuHasOneCommandThatOpensItsEditor) {
    auto editor = GetComponentEditor(Grid, Design.get());
    ASSERT_NE(dynamic_cast<TDBGridVXEditor*>(editor.get()), nullptr);
    EXPECT_EQ(editor->GetVerbCount(), 1);
    EXPECT_EQ(editor->GetVerb(0), "Columns Editor ...");
    EXPECT_EQ(editor->GetVerb(1), "");
    // An index past the single command has an empty text and must do nothing when executed.
    editor->ExecuteVerb(1);
    EXPECT_TRUE(Editors().empty());
    editor->ExecuteVerb(0);
    // Edit comes on top of the command just executed; both lead to the same window, so one editor
    // is expected.
    editor->Edit();
    Sim.ProcessMessages();
    ASSERT_EQ(Editors().size(), 1u);
    EXPECT_EQ(Editors()[0]->GetDBGridVX(), Grid);
    EXPECT_EQ(Editors()[0]->GetDesigner(), Design.get());
}

TEST_F(GridEditors, ColumnsShowTheirTypeBehindADialogButtonThatOpensTheSameEditor) {
    auto editor = Editor(Grid, "Columns");
    ASSERT_NE(dynamic_cast<TDBGridVXColumnsProperty*>(editor.get()), nullptr);
    EXPECT_EQ(editor->GetValue(), "(TDBGridColumnsVX)");
    EXPECT_EQ(editor->GetAttributes(), (TPropertyAttributes{paDialog, paReadOnly}));
    editor->Edit();
    Sim.ProcessMessages();
    ASSERT_EQ(Editors().size(), 1u);
    // Takes the other way in, through the component editor, and must find the window that the
    // property editor opened.
    GetComponentEditor(Grid, Design.get())->ExecuteVerb(0);
    Sim.ProcessMessages();
    EXPECT_EQ(Editors().size(), 1u);
    // The Columns of other components keep the standard editor.
    auto* list = new TListView(Form);
    EXPECT_EQ(dynamic_cast<TDBGridVXColumnsProperty*>(Editor(list, "Columns").get()), nullptr);
}

// Footer edits the column's footer instead of the column, WithSource keeps the grid's data source,
// and Open keeps the dataset open. Want is the list as the inspector shows it, sorted.
struct TFieldCase {
    bool Footer;
    bool WithSource;
    bool Open;
    std::vector<std::string> Want;
};

// Inside this suite the class name hides the fixture's method FieldNames(); a test that needs the
// method must write DesignFixture::FieldNames().
class FieldNames : public GridEditors, public testing::WithParamInterface<TFieldCase> {};

TEST_P(FieldNames, OfferTheDatasetsFieldsSorted) {
    const TFieldCase& c = GetParam();
    Columns({"ID"});
    if (!c.WithSource) Grid->SetDataSource(nullptr);
    // Closing the dataset must not empty the list: the cases with a source expect the same names
    // open or closed.
    if (!c.Open) Data->Close();
    TColumnVX* column = Grid->GetColumns()->GetColumn(0);
    // The cast gives both branches a common type, as a footer and a column are different classes.
    TPersistent* edited = c.Footer ? static_cast<TPersistent*>(column->GetFooter()) : column;
    auto editor = Editor(edited, "FieldName");
    ASSERT_NE(dynamic_cast<TDBGridVXFieldProperty*>(editor.get()), nullptr);
    EXPECT_EQ(editor->GetAttributes(), (TPropertyAttributes{paValueList, paSortList, paMultiSelect}));
    EXPECT_EQ(InspectorValues(*editor), c.Want);
    // The dataset's own order reaches the inspector, which sorts.
    Strings raw;
    editor->GetValues([&](const std::string& v) { raw.push_back(v); });
    EXPECT_EQ(raw, c.Want.empty() ? Strings{} : Strings({"Name", "Amount", "ID"}));
    // The value itself is a string.
    editor->SetValue("Amount");
    EXPECT_EQ(editor->GetValue(), "Amount");
}

// Alphabetical, unlike the dataset's Name, Amount, ID, so a list left unsorted would fail.
const Strings Sorted{"Amount", "ID", "Name"};
INSTANTIATE_TEST_SUITE_P(Cases, FieldNames, testing::Values(
    TFieldCase{false, false, true, {}},
    TFieldCase{false, true, true, Sorted},
    TFieldCase{false, true, false, Sorted},
    TFieldCase{true, false, true, {}},
    TFieldCase{true, true, true, Sorted},
    TFieldCase{true, true, false, Sorted}));

TEST_F(GridEditors, AColumnOutsideAGridOffersNoFields) {
    // A collection with no grid behind it, and so no data source to ask. It is declared before the
    // editor and therefore outlives it.
    TDBGridColumnsVX loose(nullptr, ItemClass<TColumnVX>());
    TColumnVX* column = loose.Add();
    auto editor = Editor(column, "FieldName");
    EXPECT_TRUE(InspectorValues(*editor).empty());
}

TEST_F(GridEditors, SeveralColumnsShareOneFieldNameEditor) {
    Columns({"ID", "Name"});
    auto* columns = Grid->GetColumns();
    // The columns are passed last first, as the columns editor hands them over. One property
    // description serves both, since they are of the same class, and setting the value must write
    // to each of them.
    auto editor = GetPropertyEditor(Design.get(), {columns->GetColumn(1), columns->GetColumn(0)},
                                    GetPropInfo(columns->GetColumn(0), "FieldName"));
    editor->SetValue("Amount");
    EXPECT_EQ(columns->GetColumn(0)->GetFieldName(), "Amount");
    EXPECT_EQ(columns->GetColumn(1)->GetFieldName(), "Amount");
}

TEST_F(GridEditors, BothComponentsSitOnTheDataControlsPageWithTheirPictures) {
    // The fixture has already registered the package once. The second call must leave two palette
    // entries, not four, which the comparison of names at the end checks together with their
    // order.
    RegisterVxLibDesign();
    Strings names;
    for (const TPaletteEntry& entry : PaletteEntries("Data Controls")) {
        names.push_back(entry.Class->ClassName());
        TBitmap picture;
        ASSERT_TRUE(LoadPaletteBitmap(entry, picture)) << entry.Class->ClassName();
        EXPECT_EQ(picture.GetWidth(), 24);
        EXPECT_EQ(picture.GetHeight(), 24);
    }
    EXPECT_EQ(names, (Strings{"TDBGridVX", "TDBSumList"}));
}

}  // namespace
}  // namespace vx::test
