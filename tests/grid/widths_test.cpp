/*
 * Checks how the grid derives row heights, title heights and column widths from fonts, options,
 * explicit sizes and its client width. Row tests set lines and extra pixels and read back the
 * resulting height. Column tests switch on auto-fit, which shares the client width among the
 * columns in proportion to a base width kept by each column, apart from the width shown. Drags are
 * imitated by calling the sizing setters directly, after which the bases, not just the shown
 * widths, are compared.
 */
#include "tests/support/db_grid.h"

#include "platform/rtl/sysutils.h"

namespace vx::testing_grid {
namespace {

class Widths : public GridFixture {
protected:
    // Columns of 100, 100 and 200 pixels auto-fitted into a client of 500
    // (485 after the indicator and the lines).
    void FitThreeColumns() {
        // The 15 pixels that are lost are the indicator's 11 and one line after each of the four
        // raw columns. Shares of 1/4, 1/4 and 1/2 of 485 come out as 121, 121 and 243.
        Grid->SetWidth(500);
        // The bracket holds the layout back until all three columns have their widths; these
        // widths then serve as the auto-fit bases.
        Grid->BeginLayout();
        Grid->GetColumns()->Clear();
        for (int w : {100, 100, 200}) Grid->GetColumns()->Add()->SetWidth(w);
        Grid->EndLayout();
        Grid->WriteAutoFitColWidths(true);
    }
};

TEST_F(Widths, OneLineRowsFollowTheFont) {
    Grid->LayoutChanged();
    EXPECT_EQ(Grid->GetDefaultRowHeight(), 13 + 3 + 1);
    EXPECT_EQ(Grid->StdDefaultRowHeight(), 17);
    Grid->SetOptions(Grid->GetOptions() - dgRowLines);
    // Without row lines the extra pixel for the line goes, leaving 13 + 3.
    EXPECT_EQ(Grid->GetDefaultRowHeight(), 16);
    EXPECT_EQ(Grid->StdDefaultRowHeight(), 16);
    EXPECT_FALSE(Grid->GetMultiLineRows());
}

TEST_F(Widths, RowLinesCountWholeLines) {
    Grid->SetRowLines(2);
    // Counted lines are 13 pixels each with no margin added; the row height set below is added on
    // top, 26 + 4 = 30.
    EXPECT_EQ(Grid->GetDefaultRowHeight(), 26);
    EXPECT_TRUE(Grid->GetMultiLineRows());
    Grid->SetRowHeight(4);
    EXPECT_EQ(Grid->GetDefaultRowHeight(), 30);
    Grid->SetRowLines(-3);
    // A negative count becomes 0, so only the 4 extra pixels remain.
    EXPECT_EQ(Grid->GetRowLines(), 0);
    EXPECT_EQ(Grid->GetDefaultRowHeight(), 4);
}

struct FitCase {
    int rowHeight;
    int height;
    int lines;
};

class FitToText : public GridFixture, public testing::WithParamInterface<FitCase> {};

// The height less 4 is rounded to the nearest number of lines, with one as the minimum: 36 gives
// 32 / 13 = 2.46, so 2 lines and 30 pixels, while 37 gives 33 / 13 = 2.54, so 3 lines and 43
// pixels. The 4 stays behind as the row height next to the line count.
TEST_P(FitToText, RowsSnapToWholeLines) {
    Grid->SetRowHeight(GetParam().rowHeight);
    Grid->SetOptionsVx(Grid->GetOptionsVx() + dghFitRowHeightToText);
    EXPECT_EQ(Grid->GetDefaultRowHeight(), GetParam().height);
    EXPECT_EQ(Grid->GetRowLines(), GetParam().lines);
    EXPECT_EQ(Grid->GetRowHeight(), 4);
}

// Lines of 13 pixels, margin 3 + line 1.
INSTANTIATE_TEST_SUITE_P(Cases, FitToText,
                         testing::Values(FitCase{30, 30, 2}, FitCase{36, 30, 2}, FitCase{37, 43, 3},
                                         FitCase{5, 17, 1}));

TEST_F(Widths, TitleLinesSetTheTitleRow) {
    Grid->WriteTitleLines(2);
    EXPECT_EQ(Grid->GetRowHeights(0), 2 * 13 + 0 + 2 + 0 + 1);
    EXPECT_EQ(Grid->GetFullTitleHeight(), 29);
    Grid->WriteTitleHeight(5);
    // The title height is added to that of the lines, 29 + 5; with both at 0 the title row returns
    // to the 17 pixels of a one-line row.
    EXPECT_EQ(Grid->GetRowHeights(0), 34);
    Grid->WriteTitleLines(0);
    Grid->WriteTitleHeight(0);
    EXPECT_EQ(Grid->GetRowHeights(0), 17);
}

TEST_F(Widths, TheTitleRowFollowsTheTallestTitleFontsLines) {
    Grid->BeginLayout();
    Grid->GetColumns()->Add();
    Grid->GetColumns()->Add()->GetTitle()->GetFont()->SetSize(12);  // 16 + 2 = 18 high
    Grid->WriteTitleLines(2);
    Grid->EndLayout();
    EXPECT_EQ(Grid->GetRowHeights(0), 2 * 18 + 2 + 1);
}

TEST_F(Widths, DraggingARowBorderSetsEveryRowInPixels) {
    AddRecords(5);
    Grid->SetDataSource(Source);
    Grid->SetRowLines(1);
    // Stands in for the mouse: with this flag set, a new height for one row applies to them all,
    // replaces the line count by pixels and clears the flag again.
    Grid->FRowSizingByUser = true;
    Grid->SetRowHeights(2, 30);
    EXPECT_EQ(Grid->GetRowLines(), 0);
    EXPECT_EQ(Grid->GetRowHeight(), 30);
    EXPECT_EQ(Grid->GetDefaultRowHeight(), 30);
    EXPECT_FALSE(Grid->FRowSizingByUser);
}

TEST_F(Widths, RowSizingAllowedTogglesOnlyRowSizing) {
    const TGridOptions before = Grid->TCustomGrid::GetOptions();
    Grid->SetRowSizingAllowed(true);
    // The call is qualified to read the base grid's option set, which is where goRowSizing lives.
    EXPECT_EQ(Grid->TCustomGrid::GetOptions(), before + goRowSizing);
    Grid->SetRowSizingAllowed(false);
    EXPECT_EQ(Grid->TCustomGrid::GetOptions(), before);
}

TEST_F(Widths, NegativeOrUnchangedCountsAreIgnored) {
    const int before = Grid->GetLayoutPassCount();
    Grid->SetFrozenCols(-1);
    Grid->SetFrozenCols(0);
    Grid->SetFooterRowCount(-2);
    // No layout pass may run for a rejected or unchanged count.
    EXPECT_EQ(Grid->GetLayoutPassCount() - before, 0);
    EXPECT_EQ(Grid->GetFooterRowCount(), 0);
}

// Auto-fit over customized columns; the grid's client is as wide as asked.
struct AutoFitCase {
    const char* name;
    int client;
    // The width to fit when the client is narrower: a client of 300 with 500 here gives the same
    // widths as a client of 500.
    int minAutoFit;
    // Both are indexed by column, and a maximum of 0 means no limit. With bases 100, 100, 200 and
    // a maximum of 150 on the last, the other two share 485 - 150 = 335 as 168 and 167.
    std::vector<int> base, max;
    // A column with false keeps its width and the others share the rest: 485 - 100 = 385 splits 1
    // to 2 into 128 and 257.
    std::vector<bool> takesPart;
    std::vector<int> want;
};

class AutoFit : public GridFixture, public testing::WithParamInterface<AutoFitCase> {};

TEST_P(AutoFit, FitsTheClientWidth) {
    const AutoFitCase& c = GetParam();
    Grid->SetWidth(c.client);
    Grid->WriteMinAutoFitWidth(c.minAutoFit);
    Grid->BeginLayout();
    Grid->GetColumns()->Clear();
    for (std::size_t i = 0; i < c.base.size(); ++i) {
        TColumnVX* column = Grid->GetColumns()->Add();
        column->SetWidth(c.base[i]);
        column->SetMaxWidth(c.max[i]);
        column->SetAutoFitColWidth(c.takesPart[i]);
    }
    Grid->EndLayout();
    Grid->WriteAutoFitColWidths(true);
    // The shares as given (a clamped width would have captured less).
    for (std::size_t i = 0; i < c.base.size(); ++i) Column(int(i))->SetAutoFitBase(c.base[i]);
    Grid->LayoutChanged();
    std::vector<int> widths = RawWidths();
    // Drops the indicator column, which is raw column 0 and has no entry in the expected widths.
    widths.erase(widths.begin());
    EXPECT_EQ(widths, c.want);
    EXPECT_EQ(Grid->GetScrollBars(), ssNone);
    // Fitting changes the shown widths only; if it wrote to the bases, repeated fits would drift.
    for (std::size_t i = 0; i < c.base.size(); ++i) EXPECT_EQ(Column(int(i))->GetAutoFitBase(), c.base[i]);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AutoFit,
    testing::Values(AutoFitCase{"Proportional", 500, 0, {100, 100, 200}, {0, 0, 0}, {true, true, true}, {121, 121, 243}},
                    AutoFitCase{"MaxWidthClamps", 500, 0, {100, 100, 200}, {0, 0, 150}, {true, true, true}, {168, 167, 150}},
                    AutoFitCase{"FixedColumnKeepsItsWidth", 500, 0, {100, 100, 200}, {0, 0, 0}, {false, true, true}, {100, 128, 257}},
                    AutoFitCase{"MinAutoFitWidthWiderThanTheClient", 300, 500, {100, 100, 200}, {0, 0, 0}, {true, true, true}, {121, 121, 243}}),
    [](const testing::TestParamInfo<AutoFitCase>& info) { return std::string(info.param.name); });

TEST_F(Widths, ResizingTheGridFitsTheColumnsAgain) {
    FitThreeColumns();
    Grid->SetWidth(600);
    const std::vector<int> widths = RawWidths();
    EXPECT_EQ(widths[1] + widths[2] + widths[3], 585);
    EXPECT_EQ(widths[3], 293);  // 585 x 200 / 400, rounded up
}

// Fitted before it has a window, a grid with a border fits again once the
// window gives it its real, narrower client.
TEST_F(Widths, AGridFittedBeforeItsWindowExistsFitsItsRealClient) {
    TForm form(nullptr);
    form.SetBounds(10, 10, 640, 480);
    auto* grid = new TTestGrid(&form);
    grid->SetParent(&form);
    grid->SetBounds(0, 0, 500, 200);
    grid->SetBorderStyle(bsSingle);
    grid->SetDataSource(Source);
    grid->WriteAutoFitColWidths(true);
    ASSERT_FALSE(grid->HandleAllocated());
    // Measured without a window, so the border is not yet taken off.
    const int outer = grid->GetClientWidth();
    form.Show();
    Sim.ProcessMessages();
    ASSERT_LT(grid->GetClientWidth(), outer);
    int used = 0;
    for (int c = 0; c < grid->GetColCount(); ++c) used += grid->GetColWidths(c) + 1;  // and its line
    EXPECT_EQ(used, grid->GetClientWidth());
}

TEST_F(Widths, SwitchingAutoFitOffRestoresTheBaseWidths) {
    FitThreeColumns();
    Grid->WriteAutoFitColWidths(false);
    // Raw widths again, with the indicator's 11 first.
    EXPECT_EQ(RawWidths(), (std::vector<int>{11, 100, 100, 200}));
    EXPECT_EQ(Grid->GetScrollBars(), ssHorizontal);
}

TEST_F(Widths, DraggingABorderWithAutoFitMovesBaseToTheRightNeighbour) {
    FitThreeColumns();
    // The user widens the first column from 121 to 242.
    Grid->TCustomGrid::SetColWidths(1, 242);
    // The base grows in the ratio of the drag, 100 * 242 / 121 = 200, and the neighbour pays the
    // 100, so the bases still add up to 400.
    EXPECT_EQ(Column(0)->GetAutoFitBase(), 200);
    EXPECT_EQ(Column(1)->GetAutoFitBase(), 0);
    EXPECT_EQ(Column(2)->GetAutoFitBase(), 200);
    // The following layout fits the total again.
    const std::vector<int> widths = RawWidths();
    EXPECT_EQ(widths[1] + widths[2] + widths[3], 485);
}

TEST_F(Widths, DraggingTheLastBorderWithAutoFitRescalesOnlyItsBase) {
    FitThreeColumns();
    Grid->TCustomGrid::SetColWidths(3, 486);
    // There is no neighbour to the right to pay, so the sum of the bases grows: 200 * 486 / 243 =
    // 400.
    EXPECT_EQ(Column(2)->GetAutoFitBase(), 400);
    EXPECT_EQ(Column(0)->GetAutoFitBase(), 100);
    EXPECT_EQ(Column(1)->GetAutoFitBase(), 100);
}

TEST_F(Widths, ResizeWholeRightPartSharesTheChangeAmongTheRightColumns) {
    Grid->SetOptionsVx(Grid->GetOptionsVx() + dghResizeWholeRightPart);
    FitThreeColumns();
    Grid->TCustomGrid::SetColWidths(1, 242);  // from 121: delta 121 over a right part of 364
    EXPECT_EQ(Column(0)->GetAutoFitBase(), 200);
    // The right part shrinks from 364 to 243 pixels, shared in the ratio of the old bases: 67 and
    // 134.
    EXPECT_EQ(Column(1)->GetAutoFitBase(), MulDiv(364 - 121, 100, 364));
    EXPECT_EQ(Column(2)->GetAutoFitBase(), MulDiv(364 - 121, 200, 364));
}

TEST_F(Widths, WithoutAutoFitADraggedWidthBecomesTheColumnsWidth) {
    Grid->BeginLayout();
    Grid->GetColumns()->Clear();
    TColumnVX* column = Grid->GetColumns()->Add();
    column->SetMaxWidth(90);
    Grid->EndLayout();
    Grid->TCustomGrid::SetColWidths(1, 150);
    // The maximum holds for drags too, for the stored width as well as the shown one.
    EXPECT_EQ(column->GetWidth(), 90);
    EXPECT_EQ(Grid->GetColWidths(1), 90);
}

}  // namespace
}  // namespace vx::testing_grid
