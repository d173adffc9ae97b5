/*
 * Checks how the grid and its data link follow a dataset, from laying out rows to repainting after
 * a move. Binding a source makes the link size its record buffer to the rows that fit; moves,
 * edits, opening and closing then reach the grid through the link and change the current row, the
 * columns and the area to paint. Painting is judged by the rows the test grid records, so those
 * tests first let pending messages run and clear that record. The last test repeats the main steps
 * on an SQLite file.
 */
#include "tests/support/db_grid.h"

#include <filesystem>
#include <numeric>
#include <unistd.h>

#include "platform/db/sqlite_dataset.h"
#include "platform/grids/inplace_edit.h"
#include "platform/win/winapi.h"

namespace vx::testing_grid {
namespace {

using DataLink = GridFixture;

// Data rows 17 high (text 13 + 3 + line 1), pitch 18, title row 17.
struct RowCountCase {
    const char* name;
    int clientHeight;
    int records;  // -1: dataset closed
    int footers;
    // The height of each row from the title down, without its 1 pixel line.
    std::vector<int> rowHeights;
    // Compared just when there are records.
    int bufferCount;
};

class RowCount : public GridFixture, public testing::WithParamInterface<RowCountCase> {};

TEST_P(RowCount, RowsSpacerAndFootersFillTheClient) {
    const RowCountCase& c = GetParam();
    Grid->SetHeight(c.clientHeight);
    if (c.records >= 0) AddRecords(c.records);
    else Data->Close();
    Grid->SetFooterRowCount(c.footers);
    // Bound last, so the height, the records and the footers are in place when the link attaches.
    Grid->SetDataSource(Source);
    EXPECT_EQ(RowHeights(), c.rowHeights);
    EXPECT_EQ(Grid->GetFixedRows(), 1);
    if (c.records > 0) {
        EXPECT_EQ(Grid->GetDataLink()->GetBufferCount(), c.bufferCount);
    }
}

// Expands runs of height and count: {{17, 4}, {91, 1}, {17, 2}} gives four rows of 17, one of 91
// and two of 17.
std::vector<int> Rows(std::initializer_list<std::pair<int, int>> runs) {
    std::vector<int> rows;
    for (auto [height, count] : runs) rows.insert(rows.end(), std::size_t(count), height);
    return rows;
}

// With footers the order is title, data rows, spacer, footers, and each takes its height plus a
// line. At 200 with 2 footers, 18 for the title, 36 for the footers and 1 for the spacer's line
// leave 145: 8 records of 18 and a spacer of 1. At 198 they leave 143, so 7 records fit and the
// spacer grows to 17. One data row stays even when the dataset is closed or empty or the client
// too short: at 60 the spacer shrinks to 0 and the rows run past the client.
INSTANTIATE_TEST_SUITE_P(
    Cases, RowCount,
    testing::Values(
        RowCountCase{"Closed", 200, -1, 0, {17, 17}, 1},
        RowCountCase{"ClosedWithFooters", 200, -1, 2, {17, 17, 127, 17, 17}, 1},
        RowCountCase{"EmptyWithFooters", 200, 0, 2, {17, 17, 127, 17, 17}, 1},
        RowCountCase{"EmptyTooShortForFooters", 60, 0, 2, {17, 17, 0, 17, 17}, 1},
        RowCountCase{"ManyRecords", 200, 100, 0, Rows({{17, 11}}), 10},
        RowCountCase{"FewRecordsWithFooters", 200, 3, 2, Rows({{17, 4}, {91, 1}, {17, 2}}), 10},
        RowCountCase{"ManyRecordsWithFooters", 200, 100, 2, Rows({{17, 9}, {1, 1}, {17, 2}}), 8},
        RowCountCase{"NoSpareWithFooters", 198, 100, 2, Rows({{17, 11}}), 7},
        RowCountCase{"FooterRowsPushOutRecords", 200, 3, 8, Rows({{17, 3}, {1, 1}, {17, 8}}), 2},
        RowCountCase{"OneRecordFits", 60, 100, 2, {17, 17, 0, 17, 17}, 1}),
    [](const testing::TestParamInfo<RowCountCase>& info) { return std::string(info.param.name); });

// Every client height from one that holds a single record with its
// footers to one with room to spare: the rows end on the client's last
// pixel row, the footers are whole rows at the bottom and the buffer holds
// the records of the data rows.
TEST_F(DataLink, TitlesRecordsSpacerAndFootersFillTheClientAtEveryHeight) {
    for (int records : {3, 100}) {
        Data->Close();
        Data->Open();
        AddRecords(records);
        Grid->SetDataSource(Source);
        const int rowHeight = Grid->GetDefaultRowHeight();
        const int pitch = rowHeight + 1;  // a row and its line
        for (int footers : {1, 2}) {
            // For one footer the shortest client is 18 * 3 + 1 = 55: title, record and footer at
            // 18 each, and the bare line of a spacer of height 0.
            Grid->SetFooterRowCount(footers);
            // From the title row, one record, a spacer of 0 and the footers on.
            for (int height = pitch * (footers + 2) + 1; height <= 200; ++height) {
                Grid->SetHeight(height);
                SCOPED_TRACE(testing::Message() << records << " records, " << footers << " footers, client "
                                                << height);
                const int rows = Grid->GetRowCount();
                // Takes off the title row, the spacer and the footers.
                const int dataRows = rows - 1 - 1 - footers;
                ASSERT_GE(dataRows, 1);
                EXPECT_EQ(Grid->GetDataLink()->GetRecordCount(), dataRows);
                int sum = 0;
                for (int r = 0; r < rows; ++r) sum += Grid->GetRowHeights(r) + 1;
                EXPECT_EQ(sum, Grid->GetClientHeight());
                for (int r = rows - footers; r < rows; ++r) EXPECT_EQ(Grid->GetRowHeights(r), rowHeight) << r;
                // The spacer absorbs whatever is left over, so it may shrink to 0 but not below.
                EXPECT_GE(Grid->GetRowHeights(rows - footers - 1), 0);
            }
        }
        // Unbinds the grid before the dataset is refilled for the next record count.
        Grid->SetDataSource(nullptr);
    }
}

TEST_F(DataLink, TheCurrentRowFollowsTheDataset) {
    AddRecords(30);
    Grid->SetDataSource(Source);
    // Row 0 is the title, so the record at buffer index n sits in row n + 1.
    EXPECT_EQ(Grid->GetRow(), 1);
    Data->Next();
    Data->Next();
    EXPECT_EQ(Grid->GetRow(), 3);
    Data->Last();
    EXPECT_EQ(Grid->GetRow(), Grid->GetDataLink()->GetActiveRecord() + 1);
    // At the last of 30 records the buffer holds the final 10, with the active one at index 9,
    // hence row 10.
    EXPECT_EQ(Grid->GetRow(), 10);
    Data->Close();
    // Closed, the grid keeps the title, one blank row and a single column; reopening makes the
    // columns up again from the three fields.
    EXPECT_EQ(Grid->GetRowCount(), 2);
    EXPECT_EQ(Grid->GetColumns()->GetCount(), 1);
    Data->Open();
    EXPECT_EQ(Grid->GetColumns()->GetCount(), 3);
    EXPECT_EQ(Grid->GetRowCount(), 11);
}

TEST_F(DataLink, AMoveInsideTheBufferRepaintsOnlyTheTwoRows) {
    AddRecords(30);
    Grid->SetDataSource(Source);
    // Runs the paints still pending from binding, so that what is recorded afterwards comes from
    // the move alone.
    Sim.ProcessMessages();
    Grid->PaintedRows.clear();
    Data->Next();
    // Painted at once, while the scroll notice runs.
    EXPECT_TRUE(Grid->PaintedRow(1));
    EXPECT_TRUE(Grid->PaintedRow(2));
    for (int row : Grid->PaintedRows) EXPECT_TRUE(row == 1 || row == 2) << row;
}

TEST_F(DataLink, AJumpBeyondTheVisibleRowsRepaintsEverything) {
    AddRecords(100);
    Grid->SetDataSource(Source);
    Sim.ProcessMessages();
    Grid->PaintedRows.clear();
    // The buffer holds 10 records, so a jump from record 1 to 51 leaves none of the shown ones in
    // view.
    Data->MoveBy(50);
    Sim.ProcessMessages();
    for (int row = 0; row < Grid->GetRowCount(); ++row) EXPECT_TRUE(Grid->PaintedRow(row)) << row;
}

TEST_F(DataLink, ScrollingByOneRecordMovesThePixels) {
    AddRecords(100);
    Grid->SetDataSource(Source);
    // Nine steps reach record 10 in the last visible row without scrolling; the tenth step below
    // is the one that scrolls.
    for (int i = 0; i < 9; ++i) Data->Next();
    Sim.ProcessMessages();
    ASSERT_EQ(Grid->GetRow(), 10);
    Grid->PaintedRows.clear();
    Data->Next();
    // The rows moved up by one pitch; the uncovered last row, the old
    // current row and the indicator are painted, the rows between are not.
    EXPECT_EQ(Grid->GetRow(), 10);
    EXPECT_TRUE(Grid->PaintedRow(10));
    EXPECT_TRUE(Grid->PaintedRow(9));
    EXPECT_FALSE(Grid->PaintedRow(5));
}

TEST_F(DataLink, EditingRepaintsTheIndicator) {
    AddRecords(3);
    Grid->SetDataSource(Source);
    Sim.ProcessMessages();
    Data->Edit();
    // Looks at the pending update region without running messages, since painting would empty it.
    // The point lies in column 0, just below the top of the current row.
    EXPECT_TRUE(GetUpdateRgn(Grid->GetHandle()).Contains({5, Grid->BoxRect(0, Grid->GetSelRow(), 0, Grid->GetSelRow()).Top + 1}));
    Data->Cancel();
}

TEST_F(DataLink, ResetCancelsUnlessTheGridModifiedTheRecord) {
    AddRecords(3);
    Grid->SetDataSource(Source);
    Data->Edit();
    Data->FieldByName("Name")->SetAsString("changed");
    // Modified marks the pending change as the grid's own. The first Reset uses up that mark and
    // leaves the edit alone; the second finds none and cancels, which brings N1 back.
    Grid->GetDataLink()->Modified();
    Grid->GetDataLink()->Reset();
    EXPECT_EQ(Data->GetState(), dsEdit);
    Grid->GetDataLink()->Reset();
    EXPECT_EQ(Data->GetState(), dsBrowse);
    EXPECT_EQ(Data->FieldByName("Name")->GetAsString(), "N1");
}

TEST_F(DataLink, AFocusRequestForAFieldNoColumnShowsIsNotTaken) {
    AddRecords(3);
    Data->FieldByName("Amount")->SetVisible(false);
    Grid->SetDataSource(Source);
    // Column 0 is the indicator, 1 is ID and 2 is Name, so the cell starts on Name.
    Grid->MoveColRow(2, 1, true, true);
    Data->FieldByName("Amount")->FocusControl();
    EXPECT_EQ(Grid->GetCol(), 2);
    Data->FieldByName("ID")->FocusControl();
    EXPECT_EQ(Grid->GetCol(), 1);
    // Moving the cell may hand the focus to the in-place editor, so either one counts.
    EXPECT_TRUE(Grid->Focused() || (Grid->GetInplaceEditor() && Grid->GetInplaceEditor()->Focused()));
}

TEST_F(DataLink, TooManyMappingsRaiseOnlyPastTheLimitOfTheMap) {
    AddRecords(1);
    Grid->SetDataSource(Source);
    TGridDataLinkVX& link = *Grid->GetDataLink();
    link.ClearMapping();
    // Without a sparse map an unknown field name raises; with one it takes up a slot mapped to -1.
    link.SetSparseMap(false);
    EXPECT_THROW(link.AddMapping("Missing"), EDatabaseError);
    link.SetSparseMap(true);
    EXPECT_TRUE(link.AddMapping("Missing"));
    EXPECT_EQ(link.GetMappedIndex(0), -1);
    // Index 1 lies past the single slot and gives -1 as well, and GetFields answers -1 with null.
    EXPECT_EQ(link.GetMappedIndex(1), -1);
    EXPECT_EQ(link.GetFields(-1), nullptr);
}

// A grid bound to a real SQLite table.
class SQLiteGrid : public GridFixture {
protected:
    void SetUp() override {
        GridFixture::SetUp();
        FFile = (std::filesystem::path(testing::TempDir()) / ("grid_" + std::to_string(::getpid()) + ".db")).string();
        // A file left by an earlier run with the same process id would make CREATE TABLE fail.
        std::filesystem::remove(FFile);
        Connection = new TSQLiteConnection(Form);
        Connection->SetDatabaseName(FFile);
        Connection->Open();
        Connection->ExecSQL("CREATE TABLE customers(ID INTEGER PRIMARY KEY, Name TEXT, Balance REAL)");
        for (int i = 1; i <= 500; ++i)
            Connection->ExecSQL("INSERT INTO customers(ID, Name, Balance) VALUES (?1, ?2, ?3)",
                                {TVariant(i), TVariant("Customer " + std::to_string(i)), TVariant(i * 2.5)});
        Table = new TSQLiteTable(Form);
        Table->SetConnection(Connection);
        Table->SetTableName("customers");
        // Ordering by ID makes record n carry ID n, which the scroll check relies on.
        Table->SetIndexFieldNames("ID");
        // The table is bound while closed; opening it is part of the test.
        Source->SetDataSet(Table);
    }
    void TearDown() override {
        GridFixture::TearDown();
        // The file goes after the base class has torn down, not while the grid's objects may still
        // be using it.
        std::filesystem::remove(FFile);
    }
    std::string FFile;
    TSQLiteConnection* Connection = nullptr;
    TSQLiteTable* Table = nullptr;
};

TEST_F(SQLiteGrid, FollowsTheTableAsItOpensScrollsAndCloses) {
    Grid->SetFooterRowCount(1);
    Grid->SetDataSource(Source);
    // The title and one blank row, plus the spacer and the footer.
    EXPECT_EQ(Grid->GetRowCount(), 2 + 2);
    Table->Open();
    ASSERT_EQ(Grid->GetColumns()->GetCount(), 3);
    EXPECT_EQ(Column(1)->GetField(), Table->FieldByName("Name"));
    EXPECT_EQ(Column(1)->GetTitle()->GetCaption(), "Name");
    // 10 rows fit; one footer and a spacer take two of them.
    EXPECT_EQ(Grid->GetDataLink()->GetBufferCount(), 9);
    // Of 200 pixels, 18 for the title, 18 for the footer and 1 for the spacer's line leave 163,
    // enough for 9 records of 18. Title, 9 records, spacer and footer make 12 rows.
    EXPECT_EQ(Grid->GetRowCount(), 12);
    const std::vector<int> heights = RowHeights();
    EXPECT_EQ(std::accumulate(heights.begin(), heights.end(), 0) + Grid->GetRowCount(), 200);
    Table->MoveBy(20);
    // A move of 20 from record 1 lands on record 21, beyond the buffer, so it shows in the last
    // data row.
    EXPECT_EQ(Grid->GetRow(), 9);
    EXPECT_EQ(Grid->GetFieldValue(0), "21");
    Table->Close();
    EXPECT_EQ(Grid->GetRowCount(), 2 + 2);
}

}  // namespace
}  // namespace vx::testing_grid
