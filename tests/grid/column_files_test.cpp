// Column files loaded into a grid that holds frozen columns, bad column
// files, and the cost of loading many columns, counted in layout passes.

#include "tests/grid/grid_fixture.h"

#include <filesystem>
#include <unistd.h>

#include "platform/classes/streams.h"

namespace vx::testing_grid {
namespace {

enum TColumnMedium { cmStream, cmFile };

struct FrozenCase {
    int frozen;
    TColumnMedium medium;
};

class ColumnFiles : public GridFixture {
protected:
    void SetUp() override {
        GridFixture::SetUp();
        AddRecords(3);
        Grid->SetDataSource(Source);
        Grid->GetColumns()->SetState(csCustomized);
        Column(0)->SetWidth(41);
        Column(1)->SetWidth(77);
        Column(1)->GetTitle()->SetCaption("Customer");
        Column(2)->SetColor(clYellow);
        Sim.ProcessMessages();
    }

    std::string TempFile(const std::string& name) const {
        return (std::filesystem::path(testing::TempDir()) / (name + std::to_string(::getpid()))).string();
    }

    // Saves the grid's columns and loads them back through the medium.
    void SaveAndLoad(TColumnMedium medium) {
        if (medium == cmStream) {
            TMemoryStream stream;
            Grid->GetColumns()->SaveToStream(stream);
            stream.SetPosition(0);
            Grid->GetColumns()->LoadFromStream(stream);
        } else {
            const std::string file = TempFile("frozen_columns");
            Grid->GetColumns()->SaveToFile(file);
            Grid->GetColumns()->LoadFromFile(file);
            std::filesystem::remove(file);
        }
    }

    std::vector<TColumnVX*> Columns() const {
        std::vector<TColumnVX*> columns;
        for (TCollectionItem* item : *Grid->GetColumns()) columns.push_back(static_cast<TColumnVX*>(item));
        return columns;
    }
};

class FrozenColumnFiles : public ColumnFiles, public testing::WithParamInterface<FrozenCase> {};

TEST_P(FrozenColumnFiles, AGridLoadsItsOwnSavedColumnsAndKeepsThem) {
    const FrozenCase& c = GetParam();
    Grid->SetFrozenCols(c.frozen);
    ASSERT_EQ(Grid->GetFixedCols(), 1 + c.frozen);
    const int passes = Grid->Passes();

    SaveAndLoad(c.medium);

    ASSERT_EQ(Grid->GetColumns()->GetCount(), 3);
    EXPECT_EQ(Grid->GetColumns()->GetState(), csCustomized);
    EXPECT_EQ(Column(0)->GetWidth(), 41);
    EXPECT_EQ(Column(1)->GetWidth(), 77);
    EXPECT_EQ(Column(1)->GetTitle()->GetCaption(), "Customer");
    EXPECT_EQ(Column(2)->GetColor(), clYellow);
    EXPECT_EQ(Column(1)->GetField(), Data->FieldByName("Name"));
    EXPECT_EQ(Grid->Passes() - passes, 1);
    EXPECT_EQ(Grid->GetFixedCols(), 1 + c.frozen);
    EXPECT_EQ(RawWidths(), (std::vector<int>{11, 41, 77, Column(2)->GetWidth()}));
    // The loaded columns paint: the visible list holds them.
    ASSERT_EQ(Grid->GetVisibleColumns().GetCount(), 3);
    EXPECT_EQ(Grid->GetVisibleColumns().GetColumn(1), Column(1));
    Grid->Invalidate();
    Sim.ProcessMessages();
}

INSTANTIATE_TEST_SUITE_P(Cases, FrozenColumnFiles,
                         testing::Values(FrozenCase{1, cmStream}, FrozenCase{1, cmFile}, FrozenCase{2, cmStream},
                                         FrozenCase{2, cmFile}));

// What a bad column file does to the grid: nothing. The same column
// objects stay, laid out as before, and the error reaches the caller.
TEST_F(ColumnFiles, ABadColumnFileChangesNothing) {
    Grid->SetFrozenCols(1);
    TMemoryStream saved;
    Grid->GetColumns()->SaveToStream(saved);
    const std::string good = saved.DataString();

    // One column only: the grid cannot freeze one of one visible column.
    auto* single = new TTestGrid(Form);
    single->SetDataSource(Source);
    single->GetColumns()->Add()->SetFieldName("ID");
    TMemoryStream one;
    single->GetColumns()->SaveToStream(one);

    std::string unknown = good;
    const std::size_t at = unknown.find("Width");
    ASSERT_NE(at, std::string::npos);
    unknown.replace(at, 5, "Wxdth");

    struct Case {
        const char* what;
        std::string data;
    };
    const Case cases[] = {
        {"cut short", good.substr(0, good.size() / 2)},
        {"an unknown property", unknown},
        {"not a column file", "TPF0garbage"},
        {"columns the grid cannot lay out", one.DataString()},
    };
    const std::vector<TColumnVX*> before = Columns();
    const std::vector<int> widths = RawWidths();
    for (const Case& c : cases) {
        const int passes = Grid->Passes();
        TMemoryStream stream(c.data);
        EXPECT_THROW(Grid->GetColumns()->LoadFromStream(stream), Exception) << c.what;
        EXPECT_EQ(Columns(), before) << c.what;
        EXPECT_EQ(Column(1)->GetWidth(), 77) << c.what;
        EXPECT_EQ(Column(1)->GetTitle()->GetCaption(), "Customer") << c.what;
        EXPECT_EQ(Grid->GetColCount(), 4) << c.what;
        EXPECT_EQ(Grid->GetFixedCols(), 2) << c.what;
        EXPECT_EQ(RawWidths(), widths) << c.what;
        EXPECT_EQ(Grid->GetVisibleColumns().GetCount(), 3) << c.what;
        // A file read to its end costs the failed pass and the one that
        // lays the old columns out again; a file that is not read costs none.
        EXPECT_LE(Grid->Passes() - passes, 2) << c.what;
    }
    Grid->Invalidate();
    Sim.ProcessMessages();
}

// Loading n columns costs one layout pass, not one per column.
TEST_F(ColumnFiles, LoadingManyColumnsLaysTheGridOutOnce) {
    Grid->SetFrozenCols(2);
    auto* wide = new TTestGrid(Form);
    wide->SetDataSource(Source);
    const char* fields[] = {"ID", "Name", "Amount"};
    constexpr int Count = 600;
    wide->BeginLayout();
    for (int i = 0; i < Count; ++i) {
        TColumnVX* column = wide->GetColumns()->Add();
        column->SetFieldName(fields[i % 3]);
        column->SetWidth(20 + i % 50);
    }
    wide->EndLayout();
    TMemoryStream stream;
    wide->GetColumns()->SaveToStream(stream);
    stream.SetPosition(0);

    const int passes = Grid->Passes();
    Grid->GetColumns()->LoadFromStream(stream);
    EXPECT_EQ(Grid->Passes() - passes, 1);
    ASSERT_EQ(Grid->GetColumns()->GetCount(), Count);
    EXPECT_EQ(Grid->GetColCount(), Count + 1);
    EXPECT_EQ(Grid->GetFixedCols(), 3);
    EXPECT_EQ(Grid->GetColWidths(Count), 20 + (Count - 1) % 50);

    // Handing the grid a whole collection costs one pass as well.
    const int before = Grid->Passes();
    Grid->SetColumns(wide->GetColumns());
    EXPECT_EQ(Grid->Passes() - before, 1);
    EXPECT_EQ(Grid->GetColumns()->GetCount(), Count);
}

}  // namespace
}  // namespace vx::testing_grid
