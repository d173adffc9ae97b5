// Moving the dataset scrolls the grid's pixels and repaints only what the
// scroll uncovered; whatever the move, the picture must be the one a full
// repaint gives, with and without footer rows below the data rows.

#include "tests/support/db_grid.h"

#include <algorithm>
#include <string>
#include <vector>

namespace vx::testing_grid {
namespace {

// The first pixel row (grid coordinates) where two pictures differ, -1 when
// they are equal.
int FirstDifferingRow(const TSurface& a, const TSurface& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.Pixel(x, y) != b.Pixel(x, y)) return y;
    return -1;
}

// Keeps the distances the dataset scrolled the grid's records by.
class TScrollGrid : public TTestGrid {
public:
    using TTestGrid::TTestGrid;
    std::vector<int> Distances;

protected:
    void Scroll(int distance) override {
        if (distance != 0) Distances.push_back(distance);
        TTestGrid::Scroll(distance);
    }
};

class ScrollRepaint : public GridFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        GridFixture::SetUp();
        SGrid = ReplaceGrid<TScrollGrid>();
        AddRecords(30);
        // Footers in their own colour and text, so footer or spacer pixels
        // carried into the data rows show.
        Grid->OnGetFooterParams = [](TObject*, int dataCol, int row, TColumnVX*, TFont*, TColor& background,
                                     TAlignment&, TGridDrawState, std::string& text) {
            background = row == 0 ? clLime : clAqua;
            text = "F" + std::to_string(row) + "/" + std::to_string(dataCol);
        };
        Grid->SetFooterRowCount(GetParam());
        Grid->SetDataSource(Source);
        Sim.ProcessMessages();
    }

    std::unique_ptr<TSurface> Shot() { return Sim.Screenshot(Grid->GetHandle()); }
    TScrollGrid* SGrid = nullptr;
};

TEST_P(ScrollRepaint, EveryRecordMoveLeavesThePictureOfAFullRepaint) {
    ASSERT_GT(Grid->VisibleDataRowCount(), 4);
    const int page = Grid->VisibleDataRowCount();
    // Moves of one, a few and more than a page, down and up, from the edges
    // of the shown records and from inside them, some stopped by the ends of
    // the dataset.
    const int moves[] = {page - 1, 1, 4, 2, -(page - 1), -1, -4, -2, page + 2, -(page + 2),
                         3, 100, -1, -4, -(page - 1), -3, -100, 1, 4, page - 1, 1};
    for (int move : moves) {
        SCOPED_TRACE("move " + std::to_string(move) + " from record " + std::to_string(Data->GetRecNo()));
        Data->MoveBy(move);
        Sim.ProcessMessages();
        auto scrolled = Shot();
        Grid->Invalidate();
        Sim.ProcessMessages();
        auto repainted = Shot();
        ASSERT_EQ(FirstDifferingRow(*scrolled, *repainted), -1);
    }
    // The moves went through the pixel-moving path in both directions, by one
    // record and by several.
    for (int distance : {1, 4, -1, -4})
        EXPECT_NE(std::find(SGrid->Distances.begin(), SGrid->Distances.end(), distance), SGrid->Distances.end())
            << distance;
}

INSTANTIATE_TEST_SUITE_P(FooterRows, ScrollRepaint, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "Footers";
                         });

}  // namespace
}  // namespace vx::testing_grid
