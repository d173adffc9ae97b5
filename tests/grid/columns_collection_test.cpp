/*
 * Checks the column collection of the grid: the switch between columns the grid makes up and
 * customized ones, the effect of column changes on the base grid, and saving and loading. Most
 * tests attach the data source and then set csCustomized, which builds one column per field to
 * work on. Raw grid columns are counted one higher than collection columns here, so collection
 * column 1 is raw column 2. The failure tests require that a bad load keeps the columns and a bad
 * save keeps the file.
 */
#include "tests/support/db_grid.h"

#include <filesystem>
#include <unistd.h>

#include "platform/classes/streams.h"

namespace vx::testing_grid {
namespace {

class Collection : public GridFixture {
protected:
    void SetUp() override {
        GridFixture::SetUp();
        AddRecords(3);
    }
    std::string TempFile(const std::string& name) {
        // The process id keeps test runs that share the temporary directory apart.
        return (std::filesystem::path(testing::TempDir()) / (name + std::to_string(::getpid()))).string();
    }
};

TEST_F(Collection, StateFollowsTheFirstColumn) {
    TDBGridColumnsVX* columns = Grid->GetColumns();
    columns->Clear();
    EXPECT_EQ(columns->GetState(), csDefault);
    // Holds the layout back while the collection has a mix of column types, so the grid does not
    // rearrange it before the check.
    Grid->BeginLayout();
    new TPassthroughColumn(columns);
    columns->Add();
    // A regular column follows, but the passthrough column in first place decides the state.
    EXPECT_EQ(columns->GetState(), csDefault);
    Grid->CancelLayout();
}

TEST_F(Collection, CustomizingWithoutADatasetOnlyClears) {
    Grid->GetColumns()->SetState(csCustomized);
    // Cleared; the layout then made up its one column again.
    EXPECT_EQ(Grid->GetColumns()->GetState(), csDefault);
    EXPECT_EQ(Grid->GetColumns()->GetCount(), 1);
}

TEST_F(Collection, RebuildMakesOneColumnPerFieldFollowingItsField) {
    Grid->SetDataSource(Source);
    // Customizing takes hidden fields too and gives three columns; the default state leaves ID out
    // and gives two.
    Data->FieldByName("ID")->SetVisible(false);
    Grid->GetColumns()->SetState(csCustomized);
    ASSERT_EQ(Grid->GetColumns()->GetCount(), 3);
    EXPECT_EQ(Grid->GetColumns()->GetState(), csCustomized);
    EXPECT_EQ(Column(0)->GetField(), Data->FieldByName("ID"));
    // No value is stored in the column itself, so what it shows comes from its field and its grid.
    EXPECT_TRUE(Column(0)->GetAssignedValues() == TColumnVXValues());
    Grid->GetColumns()->SetState(csDefault);
    EXPECT_EQ(Grid->GetColumns()->GetCount(), 2);
}

TEST_F(Collection, HidingTheCurrentColumnMovesToTheFirstVisible) {
    Grid->SetDataSource(Source);
    Grid->GetColumns()->SetState(csCustomized);
    // Raw column 3 is the last data column, the one hidden next. The selection goes to index 0,
    // not to the neighbour.
    Grid->MoveColRow(3, 1, true, true);
    Column(2)->SetVisible(false);
    EXPECT_EQ(Grid->GetSelectedIndex(), 0);
}

TEST_F(Collection, AChangedWidthReachesTheBaseGrid) {
    Grid->SetDataSource(Source);
    Grid->GetColumns()->SetState(csCustomized);
    Column(1)->SetWidth(77);
    EXPECT_EQ(Grid->GetColWidths(2), 77);
}

TEST_F(Collection, WithAutoFitAWiderColumnTakesItsBaseFromTheNext) {
    Grid->SetDataSource(Source);
    Grid->GetColumns()->SetState(csCustomized);
    // Applies the three widths under one layout, so the columns start from equal bases of 100.
    Grid->BeginLayout();
    for (int i = 0; i < 3; ++i) Column(i)->SetWidth(100);
    Grid->EndLayout();
    Grid->WriteAutoFitColWidths(true);
    const int width = Grid->GetColWidths(1);
    // Doubling the shown width doubles the base from 100 to 200. The extra 100 comes from the next
    // column, which drops to 0, and the third is not touched.
    Column(0)->SetWidth(width * 2);
    EXPECT_EQ(Column(0)->GetAutoFitBase(), 200);
    EXPECT_EQ(Column(1)->GetAutoFitBase(), 0);
    EXPECT_EQ(Column(2)->GetAutoFitBase(), 100);
    // The last column only rescales its own base.
    Column(2)->SetWidth(Grid->GetColWidths(3) / 2);
    EXPECT_EQ(Column(2)->GetAutoFitBase(), 50);
    EXPECT_EQ(Column(0)->GetAutoFitBase(), 200);
}

TEST_F(Collection, RestoreDefaultsRestoresEveryColumn) {
    Grid->SetDataSource(Source);
    Grid->GetColumns()->SetState(csCustomized);
    Column(0)->SetColor(clRed);
    Column(2)->GetTitle()->SetCaption("x");
    Grid->GetColumns()->RestoreDefaults();
    EXPECT_TRUE(Column(0)->GetAssignedValues() == TColumnVXValues());
    EXPECT_EQ(Column(2)->GetTitle()->GetCaption(), "Amount");
}

TEST_F(Collection, AStreamSavedByOneGridLoadsIntoAnother) {
    Grid->SetDataSource(Source);
    Grid->GetColumns()->SetState(csCustomized);
    Column(0)->SetColor(clRed);
    Column(1)->SetWidth(123);
    Column(1)->GetTitle()->SetCaption("Customer");
    Column(1)->GetTitle()->SetSortMarker(smDownVx);
    Column(2)->GetFont()->SetSize(14);
    Column(2)->GetFooter()->SetValueType(fvtSum);
    Column(2)->GetPickList()->Add("one");
    TMemoryStream stream;
    Grid->GetColumns()->SaveToStream(stream);

    auto* other = new TTestGrid(Form);
    other->SetParent(Form);
    // A colour of its own for the second grid, so a value loaded from the stream can be told from
    // the grid's default.
    other->SetColor(clAqua);
    other->SetDataSource(Source);
    // Saving leaves the position at the end of the stream; loading has to start from the
    // beginning.
    stream.SetPosition(0);
    other->GetColumns()->LoadFromStream(stream);
    TDBGridColumnsVX* loaded = other->GetColumns();
    ASSERT_EQ(loaded->GetCount(), 3);
    EXPECT_EQ(loaded->GetState(), csCustomized);
    EXPECT_EQ(loaded->GetColumn(0)->GetColor(), clRed);
    EXPECT_EQ(loaded->GetColumn(1)->GetColor(), clAqua);  // not assigned: this grid's default
    EXPECT_EQ(loaded->GetColumn(1)->GetWidth(), 123);
    // The stream carries the field name, and the column finds its field through the data source of
    // the new grid.
    EXPECT_EQ(loaded->GetColumn(1)->GetField(), Data->FieldByName("Name"));
    EXPECT_EQ(loaded->GetColumn(1)->GetTitle()->GetCaption(), "Customer");
    EXPECT_EQ(loaded->GetColumn(1)->GetTitle()->GetSortMarker(), smDownVx);
    EXPECT_EQ(loaded->GetColumn(2)->GetFont()->GetSize(), 14);
    EXPECT_EQ(loaded->GetColumn(2)->GetFooter()->GetValueType(), fvtSum);
    EXPECT_EQ(loaded->GetColumn(2)->GetPickList()->Get(0), "one");
    EXPECT_EQ(other->GetColWidths(2), 123);
}

TEST_F(Collection, ABadStreamLeavesTheColumnsAsTheyWere) {
    Grid->SetDataSource(Source);
    Grid->GetColumns()->SetState(csCustomized);
    TMemoryStream stream;
    // Eleven bytes: the signature of a component stream and then nonsense, so the signature is
    // right and the failure comes from what follows.
    stream.Write("TPF0garbage", 11);
    stream.SetPosition(0);
    EXPECT_THROW(Grid->GetColumns()->LoadFromStream(stream), Exception);
    // The failed load has neither emptied nor half filled the collection, and the columns still
    // have their fields.
    EXPECT_EQ(Grid->GetColumns()->GetCount(), 3);
    EXPECT_EQ(Column(1)->GetField(), Data->FieldByName("Name"));
}

TEST_F(Collection, ColumnsRoundTripThroughAFile) {
    Grid->SetDataSource(Source);
    Grid->GetColumns()->SetState(csCustomized);
    Column(2)->SetWidth(44);
    const std::string file = TempFile("columns");
    Grid->GetColumns()->SaveToFile(file);
    // Emptied first, so that the 44 checked below can only come from the file.
    Grid->GetColumns()->Clear();
    Grid->GetColumns()->LoadFromFile(file);
    ASSERT_EQ(Grid->GetColumns()->GetCount(), 3);
    EXPECT_EQ(Column(2)->GetWidth(), 44);
    std::filesystem::remove(file);
    EXPECT_THROW(Grid->GetColumns()->LoadFromFile(file), EFOpenError);
}

TEST_F(Collection, AFailedSaveKeepsTheOldFile) {
    Grid->SetDataSource(Source);
    Grid->GetColumns()->SetState(csCustomized);
    const std::string file = TempFile("columns_keep");
    Grid->GetColumns()->SaveToFile(file);
    // A quick measure of the old file; loading it again at the end shows that the content is still
    // usable too.
    const auto before = std::filesystem::file_size(file);
    // A caption that is not UTF-8 cannot be written: the save fails midway.
    Column(0)->GetTitle()->SetCaption(std::string("\xff\xfe", 2));
    EXPECT_THROW(Grid->GetColumns()->SaveToFile(file), Exception);
    EXPECT_EQ(std::filesystem::file_size(file), before);
    Grid->GetColumns()->LoadFromFile(file);
    EXPECT_EQ(Grid->GetColumns()->GetCount(), 3);
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace vx::testing_grid
