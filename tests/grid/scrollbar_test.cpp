// The grid's vertical scroll bar over memory datasets and SQLite tables:
// numbered and gauge mode, the notices of the arrows, page areas and thumb
// as a user gives them on the headless desktop, tracking, hiding the bar,
// and more records than 16 bits count.

#include "tests/support/db_grid.h"

#include <functional>
#include <string>

#include "platform/win/winapi.h"
#include "tests/support/temp_files.h"

namespace vx::testing_grid {
namespace {

class ScrollBarFixture : public GridFixture {
protected:
    // The bar as the window holds it.
    SCROLLINFO Bar() const {
        SCROLLINFO si;
        si.fMask = SIF_ALL;
        GetScrollInfo(Grid->GetHandle(), SB_VERT, si);
        return si;
    }
    bool BarShown() const { return (GetWindowLong(Grid->GetHandle(), GWL_STYLE) & WS_VSCROLL) != 0; }
    TDataSet* DS() const { return Source->GetDataSet(); }
    // A screen point in the bar, y pixels from the grid's top.
    TPoint BarPoint(int y) const {
        TRect r;
        GetWindowRect(Grid->GetHandle(), r);
        return {r.Right - GetSystemMetrics(SM_CXVSCROLL) / 2, r.Top + y};
    }
    int Arrow() const { return GetSystemMetrics(SM_CYVSCROLL); }
    // Presses the thumb (which must be at the top: the first record) and
    // drags it down until the bar's track position reaches pos; the mouse
    // stays down. Returns the track position reached.
    int DragThumbTo(int pos, const std::function<void()>& eachStep = {}) {
        int y = Arrow() + 2;
        Sim.MouseDownAt(BarPoint(y));
        int reached = Bar().nTrackPos;
        while (reached < pos && y < 400) {
            Sim.MouseMoveTo(BarPoint(++y), {ssLeft});
            reached = Bar().nTrackPos;
            if (eachStep) eachStep();
        }
        return reached;
    }
    void Release() { Sim.MouseUpAt(BarPoint(Arrow() + 2)); }
    void ReleaseAt(int y) { Sim.MouseUpAt(BarPoint(y)); }
};

// --- numbered mode, over a memory dataset

class Numbered : public ScrollBarFixture {
protected:
    void SetUp() override {
        GridFixture::SetUp();
        AddRecords(100);
        Grid->SetDataSource(Source);
        Grid->SetFocus();
        Sim.ProcessMessages();
    }
    int RecNo() const { return Data->GetRecNo(); }
};

TEST_F(Numbered, TheRangeCountsRecordsAndThePageTheVisibleRows) {
    ASSERT_EQ(Grid->VisibleDataRowCount(), 10);
    Data->SetRecNo(37);
    const SCROLLINFO si = Bar();
    EXPECT_EQ(si.nMin, 1);
    EXPECT_EQ(si.nMax, 109);
    EXPECT_EQ(si.nPage, 10u);
    EXPECT_EQ(si.nPos, 37);
    EXPECT_TRUE(BarShown());
}

TEST_F(Numbered, WhileARecordIsInsertedThePositionStays) {
    Data->SetRecNo(37);
    Data->Insert();
    EXPECT_EQ(Bar().nPos, 37);
    Data->Cancel();
    EXPECT_EQ(Bar().nPos, 37);
}

struct ClickCase {
    const char* name;
    int start;        // record number before the click
    bool bottomHalf;  // the click's place: the lower arrow or page area
    bool arrow;
    int want;
};

class BarClicks : public Numbered, public testing::WithParamInterface<ClickCase> {};

TEST_P(BarClicks, MoveTheRecords) {
    const ClickCase& c = GetParam();
    Data->SetRecNo(c.start);
    Sim.ProcessMessages();
    const int height = Grid->GetHeight();
    const int y = c.arrow ? (c.bottomHalf ? height - 3 : 3) : (c.bottomHalf ? height - Arrow() - 3 : Arrow() + 3);
    Sim.ClickAt(BarPoint(y));
    EXPECT_EQ(RecNo(), c.want);
}

// The first record shows rows 1 to 10; a line below the last visible row
// is 11. From record 50 at the top of the rows, a line up is 49.
INSTANTIATE_TEST_SUITE_P(Cases, BarClicks,
                         testing::Values(ClickCase{"PageDown", 1, true, false, 11},
                                         ClickCase{"PageUp", 60, false, false, 50},
                                         ClickCase{"LineDown", 1, true, true, 11},
                                         ClickCase{"LineUpFromTheTopRow", 1, false, true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Numbered, ReleasingTheThumbGoesToItsRecord) {
    // In the middle: the record the thumb shows.
    const int middle = DragThumbTo(45);
    ASSERT_GE(middle, 45);
    ASSERT_LT(middle, 60);
    Release();
    EXPECT_EQ(RecNo(), middle);
    EXPECT_EQ(Bar().nPos, middle);
    // At the bottom: the last record.
    Data->First();
    DragThumbTo(1000);
    ReleaseAt(1000);
    EXPECT_EQ(RecNo(), 100);
    // Back at the top: the first record.
    Data->SetRecNo(30);
    Sim.ProcessMessages();
    Data->First();
    DragThumbTo(2);
    Sim.MouseMoveTo(BarPoint(-100), {ssLeft});
    ASSERT_EQ(Bar().nTrackPos, 1);
    Data->SetRecNo(30);
    ReleaseAt(-100);
    EXPECT_EQ(RecNo(), 1);
}

TEST_F(Numbered, WithTrackingTheRecordsFollowTheThumbAndTheReleaseMovesNoMore) {
    Grid->GetVertScrollBar()->SetTracking(true);
    int moves = 0;
    Data->AfterScroll = [&](TDataSet*) { ++moves; };
    bool followed = true;
    const int reached = DragThumbTo(40, [&] { followed = followed && RecNo() == Bar().nTrackPos; });
    EXPECT_TRUE(followed);
    EXPECT_EQ(RecNo(), reached);
    moves = 0;
    Release();
    EXPECT_EQ(moves, 0);
    EXPECT_EQ(RecNo(), reached);
    // The next drag without tracking moves at the release again.
    Grid->GetVertScrollBar()->SetTracking(false);
    Data->First();
    const int again = DragThumbTo(20);
    EXPECT_EQ(RecNo(), 1);
    Release();
    EXPECT_EQ(RecNo(), again);
}

TEST_F(Numbered, AHiddenBarComesBackWhenVisibleIsSetAgain) {
    ASSERT_TRUE(BarShown());
    Grid->GetVertScrollBar()->SetVisible(false);
    EXPECT_FALSE(BarShown());
    Data->SetRecNo(50);
    EXPECT_FALSE(BarShown());
    Grid->GetVertScrollBar()->SetVisible(true);
    EXPECT_TRUE(BarShown());
    EXPECT_EQ(Bar().nPos, 50);
}

TEST_F(Numbered, TheBarIsNotSetAgainWhenNothingChanged) {
    Data->SetRecNo(20);
    // Hidden behind the grid's back: setting the bar would show it again.
    ShowScrollBar(Grid->GetHandle(), SB_VERT, false);
    ASSERT_FALSE(BarShown());
    Data->Refresh();
    Grid->SetBounds(0, 0, 400, 201);
    Sim.ProcessMessages();
    EXPECT_FALSE(BarShown());
    Data->SetRecNo(21);
    EXPECT_TRUE(BarShown());
}

TEST_F(Numbered, FootersTakeTheirRowsAndTheSpacerFromThePage) {
    Grid->SetFooterRowCount(2);
    Sim.ProcessMessages();
    EXPECT_EQ(Grid->VisibleDataRowCount(), Grid->GetVisibleRowCount() - 3);
    EXPECT_EQ(Bar().nPage, UINT(Grid->VisibleDataRowCount()));
    Grid->SetFooterRowCount(30);
    Sim.ProcessMessages();
    EXPECT_EQ(Grid->VisibleDataRowCount(), 1);
}

// --- the settings objects and the horizontal bar

TEST_F(Numbered, AssigningTheSettingsCopiesVisibleAndTracking) {
    TDBGridVxScrollBar settings(nullptr, sbVertical);
    settings.SetVisible(false);
    settings.SetTracking(true);
    Grid->SetVertScrollBar(&settings);
    EXPECT_FALSE(Grid->GetVertScrollBar()->GetVisible());
    EXPECT_TRUE(Grid->GetVertScrollBar()->GetTracking());
    EXPECT_FALSE(BarShown());
    EXPECT_FALSE(Grid->GetVertScrollBar()->IsScrollBarVisible());
    TFont font;
    EXPECT_THROW(Grid->GetVertScrollBar()->Assign(&font), EConvertError);
}

TEST_F(Numbered, HorizontalTrackingScrollsTheColumnsWhileTheThumbMoves) {
    for (int c = 0; c < 3; ++c) Column(c)->SetWidth(250);
    Sim.ProcessMessages();
    ASSERT_TRUE((GetWindowLong(Grid->GetHandle(), GWL_STYLE) & WS_HSCROLL) != 0);
    const int first = Grid->GetLeftCol();
    Grid->Perform(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 1), 0);
    EXPECT_EQ(Grid->GetLeftCol(), first);
    Grid->GetHorzScrollBar()->SetTracking(true);
    Grid->Perform(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 1), 0);
    EXPECT_EQ(Grid->GetLeftCol(), first + 1);
    // Hidden, the bar goes and the layout keeps it away.
    Grid->GetHorzScrollBar()->SetVisible(false);
    Sim.ProcessMessages();
    EXPECT_FALSE((GetWindowLong(Grid->GetHandle(), GWL_STYLE) & WS_HSCROLL) != 0);
}

// --- SQLite tables: gauge mode, and more records than 16 bits count

class SQLiteBar : public ScrollBarFixture {
protected:
    void Open(int rows, bool sequenced) {
        Connection = new TSQLiteConnection(Form);
        Connection->SetDatabaseName(File.Path());
        Connection->Open();
        Connection->ExecSQL("CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT)");
        Connection->ExecSQL("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                            std::to_string(rows) + ") INSERT INTO items SELECT i, 'item ' || i FROM n");
        Table = new TSQLiteTable(Form);
        Table->SetConnection(Connection);
        Table->SetTableName("items");
        Table->SetSequenced(sequenced);
        Table->Open();
        Source->SetDataSet(Table);
        Grid->SetDataSource(Source);
        Grid->SetFocus();
        Sim.ProcessMessages();
    }
    int ID() const { return Table->FieldByName("id")->GetAsInteger(); }

    test::TTempDatabaseFile File;
    TSQLiteConnection* Connection = nullptr;
    TSQLiteTable* Table = nullptr;
};

TEST_F(SQLiteBar, AnUnnumberedTableShowsAGauge) {
    Open(50, false);
    SCROLLINFO si = Bar();
    EXPECT_EQ(si.nMin, 0);
    EXPECT_EQ(si.nMax, 4);
    EXPECT_EQ(si.nPage, 0u);
    EXPECT_EQ(si.nPos, 0);
    Table->MoveBy(20);
    EXPECT_EQ(Bar().nPos, 2);
    Table->Last();
    EXPECT_EQ(Bar().nPos, 4);
    // Above the thumb: a page up.
    Table->MoveBy(-5);
    Sim.ProcessMessages();
    Sim.ClickAt(BarPoint(Arrow() + 3));
    EXPECT_EQ(ID(), 35);
}

struct GaugeCase {
    int pos;
    int startId;
    int wantId;
};

class GaugeRelease : public SQLiteBar, public testing::WithParamInterface<GaugeCase> {};

TEST_P(GaugeRelease, ActsAsThePositionSays) {
    Open(50, false);
    const GaugeCase& c = GetParam();
    ASSERT_EQ(DragThumbTo(c.pos), c.pos);
    // The thumb was pressed at the first record; the release acts from the
    // record the test sets.
    ASSERT_TRUE(Table->Locate("id", c.startId, {}));
    Release();
    EXPECT_EQ(ID(), c.wantId);
}

INSTANTIATE_TEST_SUITE_P(Cases, GaugeRelease,
                         testing::Values(GaugeCase{0, 20, 1}, GaugeCase{1, 20, 10}, GaugeCase{2, 20, 20},
                                         GaugeCase{3, 20, 30}, GaugeCase{4, 20, 50}));

TEST_F(SQLiteBar, ATrackedGaugeDragActsOncePerPosition) {
    Open(50, false);
    Grid->GetVertScrollBar()->SetTracking(true);
    std::vector<int> ids;
    int last = -1;
    DragThumbTo(3, [&] {
        if (Bar().nTrackPos != last) {
            last = Bar().nTrackPos;
            ids.push_back(ID());
        }
    });
    // 0, where the drag started: nothing; 1: a page up from the first
    // record, which stays; 2: nothing; 3: a page down.
    EXPECT_EQ(ids, (std::vector<int>{1, 1, 1, 11}));
    const int id = ID();
    Release();
    EXPECT_EQ(ID(), id);
}

TEST_F(SQLiteBar, AThumbDragOverAHundredThousandRecordsReachesTheRecordItShows) {
    Open(100000, true);
    const SCROLLINFO si = Bar();
    ASSERT_EQ(si.nMax, 100000 + Grid->VisibleDataRowCount() - 1);
    const int reached = DragThumbTo(70000);
    ASSERT_GT(reached, 65535);
    Release();
    EXPECT_EQ(Table->GetRecNo(), reached);
    EXPECT_EQ(ID(), reached);
    // Tracked, the record follows beyond 16 bits too.
    Grid->GetVertScrollBar()->SetTracking(true);
    Table->First();
    const int tracked = DragThumbTo(80000);
    EXPECT_EQ(ID(), tracked);
    Release();
    EXPECT_EQ(ID(), tracked);
}

}  // namespace
}  // namespace vx::testing_grid
