// The grid's scroll bar and title buttons over large SQLite tables, on the
// headless desktop:
//
// BM_ThumbRelease   ratio_thumb_far_vs_near: releasing the vertical bar's
//                   thumb at record 9,000,000 of a 10,000,000-row numbered
//                   table against releasing it at record 1,000, each with
//                   its repaint (medians, the two taking turns).
// BM_TitleSort      ratio_title_sort_10m_vs_1k: a click on a title button
//                   whose handler orders the table by that (indexed) column,
//                   "name", the other way round on every click, with the
//                   repaint: 10,000,000 rows against 1,000. (The rows of
//                   equal names, about a hundred, come in the order of
//                   their ids both ways, which the index gives descending
//                   only: a column with large groups of equal values costs
//                   a sort of such a group when it is read descending.)

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/sqlite_table.h"
#include "grid/db_grid_vx.h"
#include "platform/controls/forms.h"
#include "platform/db/datasource.h"
#include "platform/db/sqlite_dataset.h"
#include "platform/win/window_manager.h"
#include "platform/win/winapi.h"

namespace {

using namespace vx;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

TWindowSystemScope& Windows() {
    static TWindowSystemScope scope{std::make_unique<THeadlessBackend>(1600, 1000)};
    return scope;
}

// The benchmark table with an index on the column the titles sort by.
std::string IndexedTablePath(int rows) {
    const std::string path = BenchTablePath(rows);
    TSQLiteConnection c(nullptr);
    c.SetDatabaseName(path);
    c.Open();
    c.ExecSQL("CREATE INDEX IF NOT EXISTS t_name ON t(name)");
    return path;
}

// A grid that the benchmark hands mouse input as the messages would.
class TMouseGrid : public TDBGridVX {
public:
    using TDBGridVX::TDBGridVX;
    void Press(TPoint p) {
        MouseDown(mbLeft, {ssLeft}, p.X, p.Y);
        MouseUp(mbLeft, {}, p.X, p.Y);
        UpdateWindow(GetHandle());
    }
};

// A 1280 × 800 form filled by a grid over the benchmark table of rows rows.
struct TScene {
    TForm* Form = nullptr;
    TSQLiteTable* Table = nullptr;
    TMouseGrid* Grid = nullptr;

    TScene(int rows, bool sequenced) {
        Windows();
        Form = new TForm(nullptr);
        Form->SetBorderStyle(bsNone);
        Form->SetBounds(0, 0, 1280, 800);
        auto* connection = new TSQLiteConnection(Form);
        connection->SetDatabaseName(IndexedTablePath(rows));
        connection->Open();
        Table = new TSQLiteTable(Form);
        Table->SetConnection(connection);
        Table->SetTableName("t");
        Table->SetSequenced(sequenced);
        Table->Open();
        auto* source = new TDataSource(Form);
        source->SetDataSet(Table);
        Grid = new TMouseGrid(Form);
        Grid->SetParent(Form);
        Grid->SetBounds(0, 0, 1280, 800);
        Grid->SetDataSource(source);
        Form->Show();
        Settle();
    }
    ~TScene() { delete Form; }
    TScene(const TScene&) = delete;
    TScene& operator=(const TScene&) = delete;

    static void Settle() { Windows().Manager().ProcessMessages(); }

    // The thumb let go at record recNo: the bar holds the position the
    // drag ended at, the grid gets the notice and repaints. In seconds.
    double ReleaseThumbAt(int recNo) {
        SCROLLINFO si;
        si.fMask = SIF_POS;
        si.nPos = recNo;
        SetScrollInfo(Grid->GetHandle(), SB_VERT, si, false);
        const auto start = Clock::now();
        Grid->Perform(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, recNo & 0xFFFF), 0);
        UpdateWindow(Grid->GetHandle());
        const double took = Seconds(Clock::now() - start);
        Settle();
        return took;
    }
};

void BM_ThumbRelease(benchmark::State& state) {
    TScene scene(10000000, true);
    std::vector<double> near, far;
    int wrong = 0;
    for (auto _ : state) {
        for (int i = 0; i < 15; ++i) {
            // Neighbours of the targets, so that every release is a jump.
            far.push_back(scene.ReleaseThumbAt(9000000 + i));
            wrong += scene.Table->GetRecNo() != 9000000 + i;
            near.push_back(scene.ReleaseThumbAt(1000 + i));
            wrong += scene.Table->GetRecNo() != 1000 + i;
        }
    }
    if (wrong > 0) state.SkipWithError("a release missed its record");
    state.counters["ratio_thumb_far_vs_near"] = Median(far) / Median(near);
    state.counters["near_ms"] = Median(near) * 1e3;
    state.counters["far_ms"] = Median(far) * 1e3;
}
BENCHMARK(BM_ThumbRelease)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_TitleSort(benchmark::State& state) {
    TScene small(1000, false), large(10000000, false);
    for (TScene* scene : {&small, &large}) {
        TColumnVX* name = scene->Grid->GetColumns()->GetColumn(1);
        name->GetTitle()->SetTitleButton(true);
        TSQLiteTable* table = scene->Table;
        scene->Grid->OnTitleBtnClick = [table](TObject* sender, int, TColumnVX* column) {
            auto* grid = static_cast<TDBGridVX*>(sender);
            const bool ascending = column->GetTitle()->GetSortMarker() != smDownVx;
            table->SetIndexFieldNames(column->GetFieldName() + (ascending ? "" : " DESC"));
            for (int i = 0; i < grid->GetColumns()->GetCount(); ++i) {
                TColumnVX* c = grid->GetColumns()->GetColumn(i);
                c->GetTitle()->SetSortMarker(c != column ? smNoneVx : ascending ? smDownVx : smUpVx);
            }
        };
    }
    auto click = [](TScene& scene) {
        const TRect r = scene.Grid->CellRect(scene.Grid->DataToRawColumn(1), 0);
        const auto start = Clock::now();
        scene.Grid->Press({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
        const double took = Seconds(Clock::now() - start);
        TScene::Settle();
        return took;
    };
    std::vector<double> smallTimes, largeTimes;
    for (auto _ : state) {
        for (int i = 0; i < 20; ++i) {
            smallTimes.push_back(click(small));
            largeTimes.push_back(click(large));
        }
    }
    if (large.Table->GetIndexFieldNames().rfind("name", 0) != 0) state.SkipWithError("the click did not sort");
    state.counters["ratio_title_sort_10m_vs_1k"] = Median(largeTimes) / Median(smallTimes);
    state.counters["sort_1k_ms"] = Median(smallTimes) * 1e3;
    state.counters["sort_10m_ms"] = Median(largeTimes) * 1e3;
}
BENCHMARK(BM_TitleSort)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
