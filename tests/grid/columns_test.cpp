/*
 * Exercises how a grid column arrives at its width, colour, fonts, caption and flags: a value
 * assigned to the column wins, otherwise the field or the grid supplies it when it is read. The
 * fixture binds the grid to three records and leaves one column on Name; the tests then change the
 * column, its field or the grid and read the result back. Two questions are kept apart: whether a
 * value is assigned to the column, and whether it would be stored, which also depends on it
 * differing from the default at that moment.
 */
#include "tests/support/db_grid.h"

#include "platform/graphics/imagelist.h"

namespace vx::testing_grid {
namespace {

// A grid over an open dataset with one customized column on Name.
class Columns : public GridFixture {
protected:
    // Clear has to come between binding and AddColumn: a bound grid without customized columns
    // makes up one per field, and Col must end up alone at data index 0.
    void SetUp() override {
        GridFixture::SetUp();
        AddRecords(3);
        Grid->SetDataSource(Source);
        Grid->GetColumns()->Clear();
        Col = AddColumn("name");
    }
    TColumnVX* Col = nullptr;
};

TEST_F(Columns, AnUnsetWidthFollowsTheFieldsDisplayWidth) {
    TField* name = Data->FieldByName("Name");
    EXPECT_EQ(Col->GetField(), name);
    EXPECT_EQ(Col->GetFieldName(), "Name");  // the field's own spelling
    // The width is 7 pixels per display character plus 4, so a display width of 20 gives 7 * 20 +
    // 4 = 144.
    EXPECT_EQ(Col->GetWidth(), 7 * name->GetDisplayWidth() + 4);
    // Setting the very width the field already yields assigns nothing, which is why the change to
    // 20 characters below still reaches the column.
    Col->SetWidth(7 * name->GetDisplayWidth() + 4);
    EXPECT_FALSE(Col->GetAssignedValues().Contains(cvWidth));
    EXPECT_FALSE(Col->IsWidthStored());
    name->SetDisplayWidth(20);
    EXPECT_EQ(Col->GetWidth(), 7 * 20 + 4);
    Col->SetWidth(50);
    EXPECT_TRUE(Col->IsWidthStored());
    EXPECT_EQ(Col->GetWidth(), 50);
}

TEST_F(Columns, AColourEqualToTheGridsIsKeptButNotStoredUntilTheGridChanges) {
    // Unlike the width, a colour is assigned even when it matches the default. Whether it is
    // stored is worked out against the grid's present colour, so turning the grid yellow makes the
    // unchanged column value worth storing.
    Col->SetColor(Grid->GetColor());
    EXPECT_TRUE(Col->GetAssignedValues().Contains(cvColor));
    EXPECT_FALSE(Col->IsColorStored());
    const TColor old = Grid->GetColor();
    Grid->SetColor(clYellow);
    EXPECT_EQ(Col->GetColor(), old);
    EXPECT_TRUE(Col->IsColorStored());
    // A fresh column follows the grid.
    EXPECT_EQ(AddColumn("ID")->GetColor(), clYellow);
}

TEST_F(Columns, WidthLimitsClampTheWidth) {
    Col->SetMaxWidth(100);
    Col->SetMinWidth(20);
    Col->SetWidth(150);
    EXPECT_EQ(Col->GetWidth(), 100);
    Col->SetWidth(10);
    EXPECT_EQ(Col->GetWidth(), 20);
    Col->SetWidth(100);
    // Lowering the maximum pulls an existing width down at once, here from 100 to 80.
    Col->SetMaxWidth(80);
    EXPECT_EQ(Col->GetWidth(), 80);
    // AllowableWidth answers for a proposed width under the limits now in force, 20 to 80: 200
    // becomes 80 and 5 becomes 20.
    EXPECT_EQ(Col->AllowableWidth(200), 80);
    EXPECT_EQ(Col->AllowableWidth(5), 20);
}

TEST_F(Columns, DefaultsFollowTheFieldAndTheGrid) {
    TColumnVX* amount = AddColumn("Amount");
    EXPECT_EQ(amount->GetAlignment(), taRightJustify);
    // Word wrap defaults by field type: off for the right-justified Amount, on for the string
    // field Name.
    EXPECT_FALSE(amount->GetWordWrap());
    EXPECT_TRUE(Col->GetWordWrap());
    EXPECT_FALSE(Col->GetReadOnly());
    // Read-only and caption are looked up when asked for, so later changes to the grid or to the
    // field's display label show through a column that has none of its own.
    Grid->SetReadOnly(true);
    EXPECT_TRUE(Col->GetReadOnly());
    EXPECT_EQ(Col->GetTitle()->GetCaption(), "Name");
    Data->FieldByName("Name")->SetDisplayLabel("Customer");
    EXPECT_EQ(Col->GetTitle()->GetCaption(), "Customer");
    EXPECT_EQ(Col->GetTitle()->GetColor(), Grid->GetFixedColor());
}

TEST_F(Columns, WithoutAGridTheFixedFallBacksApply) {
    // The collection is built with a null grid and the column has no field, so the getters below
    // have nothing to follow and must use constants.
    TDBGridColumnsVX loose(nullptr, ItemClass<TColumnVX>());
    TColumnVX* column = loose.Add();
    EXPECT_EQ(column->GetWidth(), 64);
    EXPECT_EQ(column->GetColor(), clWindow);
    EXPECT_EQ(column->GetTitle()->GetColor(), clBtnFace);
    // The title's font falls back to the column's own font.
    column->GetFont()->SetSize(12);
    column->GetFont()->SetStyle({fsBold});
    // Comparing handles covers size and style in one check.
    EXPECT_EQ(column->GetTitle()->GetFont()->GetHandle(), column->GetFont()->GetHandle());
    EXPECT_FALSE(column->GetTitle()->IsFontStored());
    EXPECT_EQ(column->GetGrid(), nullptr);
}

TEST_F(Columns, UnassignedFontsFollowTheGridsFonts) {
    Grid->GetFont()->SetSize(12);
    EXPECT_EQ(Col->GetFont()->GetSize(), 12);
    EXPECT_FALSE(Col->IsFontStored());
    Grid->GetTitleFont()->SetSize(14);
    EXPECT_EQ(Col->GetTitle()->GetFont()->GetSize(), 14);
    EXPECT_FALSE(Col->GetTitle()->IsFontStored());
    // Changing the font object handed out by GetFont is enough to make it the column's own; from
    // then on the grid's size 10 no longer reaches it.
    Col->GetFont()->SetSize(9);
    EXPECT_TRUE(Col->IsFontStored());
    Grid->GetFont()->SetSize(10);
    EXPECT_EQ(Col->GetFont()->GetSize(), 9);
}

TEST_F(Columns, VisibleRelaysOutAndColourRepaintsOnlyTheColumn) {
    // Setup has already run layout passes, so differences are compared: a colour change costs
    // none, hiding the column exactly one.
    const int before = Grid->GetLayoutPassCount();
    Col->SetColor(clRed);
    EXPECT_EQ(Grid->GetLayoutPassCount() - before, 0);
    Col->SetVisible(false);
    EXPECT_EQ(Grid->GetLayoutPassCount() - before, 1);
    EXPECT_EQ(Grid->GetVisibleColumns().GetCount(), 0);
}

TEST_F(Columns, RestoreDefaultsClearsEveryAssignedValueButKeepsTheRest) {
    Col->SetColor(clRed);
    Col->SetWidth(99);
    Col->GetTitle()->SetCaption("Who");
    Col->GetTitle()->SetTitleButton(true);
    Col->GetPickList()->Add("a");
    Col->SetMaxWidth(300);
    Col->SetVisible(false);
    Col->RestoreDefaults();
    // Comparing with an empty set catches a value left assigned. Title button, maximum width,
    // visibility and field name are not part of that set, so they survive below.
    EXPECT_TRUE(Col->GetAssignedValues() == TColumnVXValues());
    EXPECT_EQ(Col->GetColor(), Grid->GetColor());
    EXPECT_EQ(Col->GetTitle()->GetCaption(), "Name");
    EXPECT_TRUE(Col->GetTitle()->GetTitleButton());
    EXPECT_EQ(Col->GetPickList()->GetCount(), 0);
    EXPECT_EQ(Col->GetMaxWidth(), 300);
    EXPECT_FALSE(Col->GetVisible());
    EXPECT_EQ(Col->GetFieldName(), "Name");
}

TEST_F(Columns, AssignCopiesAssignedValuesButNotVisibilityOrLimits) {
    Col->SetColor(clRed);
    Col->SetAlignment(taCenter);
    Col->GetTitle()->SetCaption("Who");
    Col->GetTitle()->SetSortMarker(smUpVx);
    Col->GetKeykList()->Add("1");
    Col->SetVisible(false);
    Col->SetMinWidth(30);
    // The target starts on ID, so its field turning into Name shows that the binding is copied
    // too.
    TColumnVX* other = AddColumn("ID");
    other->Assign(Col);
    EXPECT_EQ(other->GetFieldName(), "Name");
    EXPECT_EQ(other->GetField(), Data->FieldByName("Name"));
    EXPECT_EQ(other->GetColor(), clRed);
    EXPECT_EQ(other->GetAlignment(), taCenter);
    EXPECT_EQ(other->GetTitle()->GetCaption(), "Who");
    EXPECT_EQ(other->GetTitle()->GetSortMarker(), smUpVx);
    EXPECT_EQ(other->GetKeykList()->GetCount(), 1);
    // Visibility and minimum width stay the target's own, although the source is hidden and has a
    // minimum of 30.
    EXPECT_TRUE(other->GetVisible());
    EXPECT_EQ(other->GetMinWidth(), 0);
    // The source's width was never set, and copying must not turn a default into an assigned
    // value.
    EXPECT_FALSE(other->GetAssignedValues().Contains(cvWidth));
}

TEST_F(Columns, ValuesEqualToTheDefaultAreOnlyStoredOnceSet) {
    Col->SetImeMode(Grid->GetImeMode());
    EXPECT_FALSE(Col->GetAssignedValues().Contains(cvImeMode));
    Col->SetImeMode(imOpen);
    EXPECT_TRUE(Col->IsImeModeStored());
    // Once another mode has been set, returning to the grid's mode leaves the value assigned; it
    // is just not stored while the two are equal.
    Col->SetImeMode(Grid->GetImeMode());
    EXPECT_TRUE(Col->GetAssignedValues().Contains(cvImeMode));
    EXPECT_FALSE(Col->IsImeModeStored());
    Col->SetWordWrap(true);  // the default for a string field
    EXPECT_FALSE(Col->GetAssignedValues().Contains(cvWordWrap));
    Col->SetLookupDisplayFields("Name");
    EXPECT_TRUE(Col->IsLookupDisplayFieldsStored());
}

TEST_F(Columns, FieldAccessByDataIndexChecksTheRange) {
    // These indexes count data columns from 0 without the indicator, so 0 is Col and 1 is already
    // past the end. Out of range gives null or an empty string, not an exception.
    EXPECT_EQ(Grid->GetColField(0), Data->FieldByName("Name"));
    EXPECT_EQ(Grid->GetFieldValue(0), "N1");
    EXPECT_EQ(Grid->GetColField(1), nullptr);
    EXPECT_EQ(Grid->GetColField(-1), nullptr);
    EXPECT_EQ(Grid->GetFieldValue(5), "");
    Data->Close();
    EXPECT_EQ(Grid->GetColField(0), nullptr);
}

TEST_F(Columns, AssignFromAnotherKindOfObjectRaises) {
    TFont font;
    EXPECT_THROW(Col->Assign(&font), EConvertError);
}

TEST_F(Columns, PassThroughColumnsWriteThroughToTheField) {
    Grid->GetColumns()->Clear();  // back to columns made up by the grid
    ASSERT_EQ(Grid->GetColumns()->GetState(), csDefault);
    TColumnVX* name = Column(1);
    TField* field = Data->FieldByName("Name");
    name->SetAlignment(taCenter);
    EXPECT_EQ(field->GetAlignment(), taCenter);
    // The value has gone to the field, and the column's own set stays free of it.
    EXPECT_FALSE(name->GetAssignedValues().Contains(cvAlignment));
    name->GetTitle()->SetCaption("Customer");
    EXPECT_EQ(field->GetDisplayLabel(), "Customer");
    name->SetReadOnly(true);
    EXPECT_TRUE(field->GetReadOnly());
    // The width is turned back into characters by undoing the default formula: (88 - 4) / 7 = 12.
    name->SetWidth(7 * 12 + 4);
    EXPECT_EQ(field->GetDisplayWidth(), 12);
    // Moving the column moves the field.
    name->SetIndex(0);
    EXPECT_EQ(field->GetIndex(), 0);
}

TEST_F(Columns, ListsAreMadeOnFirstReading) {
    // A list that was never set reads as an empty list, not as null, so the result can be used
    // directly.
    EXPECT_EQ(Col->GetPickList()->GetCount(), 0);
    Col->SetPickList(nullptr);
    TStringList values;
    values.Add("x");
    Col->SetKeykList(&values);
    EXPECT_EQ(Col->GetKeykList()->Get(0), "x");
}

TEST_F(Columns, AFreedImageListIsForgotten) {
    auto* images = new TImageList(16, 16, Form);
    Col->SetImageList(images);
    EXPECT_EQ(Col->GetImageList(), images);
    // Form owns the image list, but it is deleted early by hand. The column has to drop its
    // pointer then, or the next read would return a dangling one.
    delete images;
    EXPECT_EQ(Col->GetImageList(), nullptr);
}

TEST_F(Columns, AClosedDatasetWithDefaultFieldsYieldsNoField) {
    Data->Close();
    TColumnVX* column = AddColumn("ID");
    // Default fields exist only while the dataset is open, so there is no display label to ask for
    // and the caption falls back to the column's field name.
    EXPECT_EQ(column->GetField(), nullptr);
    EXPECT_EQ(column->GetTitle()->GetCaption(), "ID");
}

}  // namespace
}  // namespace vx::testing_grid
