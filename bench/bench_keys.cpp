// The grid's keyboard over large SQLite tables, on the headless desktop:
//
// BM_PageDown      ratio_pagedown_10m_vs_1k: a Page Down step with its repaint
//                  on a 10,000,000-row table against a 1,000-row one (medians
//                  of steps that moved, the two grids taking turns).
// BM_CtrlEnd       ratio_ctrl_end_10m_vs_1k: Ctrl+End with its repaint, from
//                  the first record, 10,000,000 rows against 1,000.
// BM_SelectAll     ratio_select_all_vs_scan: selecting every row of a
//                  1,000,000-row table against a plain First/Next scan of
//                  it (both with the controls disabled); also the heap bytes
//                  one selected row costs (bytes_per_selected_row: the list's
//                  entry and the bookmark it holds).

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <vector>

#include "bench/grid_scene.h"
#include "bench/sqlite_table.h"
#include "platform/win/keys.h"
#include "platform/win/winapi.h"

namespace {

using namespace vx;
using namespace vx::bench;

// Bytes the heap hands out now, the large blocks it maps included.
std::size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// A grid whose key handling the benchmark calls as a key message would.
class TKeyGrid : public TDBGridVX {
public:
    using TDBGridVX::TDBGridVX;
    // The key, then the paint it asks for.
    void Press(int key, TShiftState shift = {}) {
        KeyDown(key, shift);
        UpdateWindow(GetHandle());
    }
};

// The form and grid over the benchmark table of rows rows.
struct TScene : TTableGridScene<TKeyGrid> {
    explicit TScene(int rows) : TTableGridScene(BenchTablePath(rows)) {}

    // One Page Down with its repaint, in seconds; negative when it did not
    // move (the table's end, which also goes back to the first record).
    double PageDown() {
        const TBookmark before = Table->GetBookmark();
        const auto start = Clock::now();
        Grid->Press(VK_NEXT);
        const double took = Seconds(Clock::now() - start);
        if (Table->GetBookmark() != before && !Table->GetEOF()) return took;
        Table->First();
        Settle();
        return -1;
    }
    // Ctrl+End with its repaint from the first record, in seconds.
    double CtrlEnd() {
        Grid->Press(VK_HOME, {ssCtrl});
        Settle();
        const auto start = Clock::now();
        Grid->Press(VK_END, {ssCtrl});
        const double took = Seconds(Clock::now() - start);
        Settle();
        return took;
    }
};

void BM_PageDown(benchmark::State& state) {
    TScene small(1000), large(10000000);
    std::vector<double> smallSteps, largeSteps;
    for (auto _ : state) {
        smallSteps.clear();
        largeSteps.clear();
        while (smallSteps.size() < 300 || largeSteps.size() < 300) {
            if (const double t = small.PageDown(); t >= 0) smallSteps.push_back(t);
            if (const double t = large.PageDown(); t >= 0) largeSteps.push_back(t);
        }
    }
    state.counters["ratio_pagedown_10m_vs_1k"] = Median(largeSteps) / Median(smallSteps);
    state.counters["step_1k_us"] = Median(smallSteps) * 1e6;
    state.counters["step_10m_us"] = Median(largeSteps) * 1e6;
}
BENCHMARK(BM_PageDown)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CtrlEnd(benchmark::State& state) {
    TScene small(1000), large(10000000);
    std::vector<double> smallTimes, largeTimes;
    for (auto _ : state) {
        for (int i = 0; i < 40; ++i) {
            smallTimes.push_back(small.CtrlEnd());
            largeTimes.push_back(large.CtrlEnd());
        }
    }
    state.counters["ratio_ctrl_end_10m_vs_1k"] = Median(largeTimes) / Median(smallTimes);
    state.counters["ctrl_end_1k_us"] = Median(smallTimes) * 1e6;
    state.counters["ctrl_end_10m_us"] = Median(largeTimes) * 1e6;
}
BENCHMARK(BM_CtrlEnd)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SelectAll(benchmark::State& state) {
    constexpr int Rows = 1000000;
    TScene scene(Rows);
    scene.Grid->SetOptions(scene.Grid->GetOptions() + dgMultiSelect);
    TBookmarkListVX* list = scene.Grid->GetBookmarks();
    std::vector<double> scans, selects;
    double bytesPerRow = 0;
    for (auto _ : state) {
        for (int round = 0; round < 3; ++round) {
            auto start = Clock::now();
            scene.Table->DisableControls();
            scene.Table->First();
            int seen = 0;
            while (!scene.Table->GetEOF()) {
                ++seen;
                scene.Table->Next();
            }
            scene.Table->EnableControls();
            scans.push_back(Seconds(Clock::now() - start));
            benchmark::DoNotOptimize(seen);

            list->Clear();
            const std::size_t heapBefore = HeapInUse();
            start = Clock::now();
            list->SelectAll();
            selects.push_back(Seconds(Clock::now() - start));
            // The first round starts from an empty list that has never held
            // rows, so the heap's growth is what the selection costs.
            if (round == 0)
                bytesPerRow = double(HeapInUse() - heapBefore) / std::max(1, list->GetCount());
            if (list->GetCount() != Rows) state.SkipWithError("SelectAll missed rows");
        }
    }
    state.counters["ratio_select_all_vs_scan"] = Median(selects) / Median(scans);
    state.counters["scan_ms"] = Median(scans) * 1e3;
    state.counters["select_all_ms"] = Median(selects) * 1e3;
    state.counters["bytes_per_selected_row"] = bytesPerRow;
}
BENCHMARK(BM_SelectAll)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
