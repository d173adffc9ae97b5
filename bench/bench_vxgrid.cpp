// vxgrid's own code paths on a 1280 x 800 window (headless window system,
// the default font engine): opening a big table against a small one, the
// jump to the end, a page step against a bare repaint, the memory a long
// browse takes, and sorting by a column without an index. Each goal is a
// ratio measured in this run (lower is better).
//
// The tables are made once under $TMPDIR/vxgrid-bench (10,000,000 rows
// take a while the first time).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "apps/vxgrid/main_form.h"
#include "platform/controls/controls.h"
#include "platform/db/db.h"
#include "platform/win/backend.h"
#include "platform/win/simulator.h"
#include "platform/win/window_manager.h"

using namespace vx;
using namespace vx::vxgrid;

namespace {

std::string BenchFolder() {
    auto dir = std::filesystem::temp_directory_path() / "vxgrid-bench";
    std::filesystem::create_directories(dir);
    return dir.string();
}

// t(id key, name, amount, qty, shuffled): shuffled has no index.
std::string MakeTable(std::int64_t rows) {
    const std::string path = BenchFolder() + "/rows" + std::to_string(rows) + ".db";
    if (std::filesystem::exists(path)) return path;
    const std::string tmp = path + ".part";
    std::filesystem::remove(tmp);
    TSQLiteConnection c;
    c.SetDatabaseName(tmp);
    c.Open();
    c.ExecSQL("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
              "CREATE TABLE t (id INTEGER PRIMARY KEY, name VARCHAR(30) NOT NULL, amount MONEY NOT NULL,"
              " qty INTEGER NOT NULL, shuffled INTEGER NOT NULL)");
    c.ExecSQL("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?1) "
              "INSERT INTO t SELECT i, 'name ' || (i * 7919 % 100003), (i * 104729 % 100000) / 100.0, i % 50 + 1,"
              " (i * 2654435761) % 4294967296 FROM n",
              {TVariant(static_cast<std::int64_t>(rows))});
    c.Close();
    std::filesystem::rename(tmp, path);
    return path;
}

double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

struct TSession {
    TWindowSystemScope System{std::make_unique<THeadlessBackend>()};
    TSimulator Sim;
    TVxGridForm* Form = nullptr;

    TSession() {
        static_cast<THeadlessBackend&>(System.Manager().Backend()).SetDesktop({0, 0, 1400, 900}, {0, 0, 1400, 900});
    }
    ~TSession() {
        SetMessageDlgHook(nullptr);
        ResetApplication();
    }
    // Start to the first complete paint.
    double Open(const std::string& path) {
        return Seconds([&] {
            Form = Application->CreateForm<TVxGridForm>();
            Form->OnReportError = [](const std::string& m) { std::fprintf(stderr, "%s\n", m.c_str()); };
            Form->SetBounds(0, 0, 1280, 800);
            Form->Show();
            Form->OpenDatabase(path, "t");
            Sim.ProcessMessages();
        });
    }
    double Keys(int vk, TShiftState shift, int times) {
        return Seconds([&] {
            for (int i = 0; i < times; ++i) Sim.PressKey(vk, shift);
        });
    }
    // The first Ctrl+End, then the median of five more from the top: one
    // step of a millisecond or two is at the mercy of the machine.
    double EndMedian() {
        std::vector<double> times{Keys(VK_END, {ssCtrl}, 1)};
        for (int i = 0; i < 5; ++i) {
            Keys(VK_HOME, {ssCtrl}, 1);
            times.push_back(Keys(VK_END, {ssCtrl}, 1));
        }
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    }
    double Repaint(int times) {
        return Seconds([&] {
            for (int i = 0; i < times; ++i) {
                InvalidateRect(Form->GetGrid()->GetHandle(), nullptr, false);
                Sim.ProcessMessages();
            }
        });
    }
};

void BM_Browse(benchmark::State& state) {
    const std::string small = MakeTable(1000);
    const std::string big = MakeTable(10'000'000);
    {
        // The first window of the process pays for the fonts and the
        // window system's start: not part of either side.
        TSession warm;
        warm.Open(small);
    }
    for (auto _ : state) {
        double open1k, open10m, end1k, end10m, page, paint;
        long rss1k, rss10m;
        {
            TSession s;
            open1k = s.Open(small);
            s.Form->GetGrid()->SetFocus();
            s.Keys(VK_NEXT, {}, 200);
            end1k = s.EndMedian();
            rss1k = ResidentKb();
        }
        {
            TSession s;
            open10m = s.Open(big);
            s.Form->GetGrid()->SetFocus();
            s.Keys(VK_NEXT, {}, 20);
            page = s.Keys(VK_NEXT, {}, 100) / 100;
            paint = s.Repaint(100) / 100;
            s.Keys(VK_NEXT, {}, 80);
            end10m = s.EndMedian();
            rss10m = ResidentKb();
        }
        state.counters["ratio_open_10m_vs_1k"] = open10m / open1k;
        state.counters["ratio_end_10m_vs_1k"] = end10m / end1k;
        state.counters["ratio_page_vs_paint"] = page / paint;
        state.counters["ratio_rss_browse_10m_vs_1k"] = double(rss10m) / double(rss1k);
        state.counters["open_10m_ms"] = open10m * 1000;
        state.counters["open_1k_ms"] = open1k * 1000;
        state.counters["rss_1k_kb"] = double(rss1k);
        state.counters["rss_10m_kb"] = double(rss10m);
        state.counters["end_10m_ms"] = end10m * 1000;
    }
}
BENCHMARK(BM_Browse)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SortUnindexed(benchmark::State& state) {
    const std::string path = MakeTable(1'000'000);
    for (auto _ : state) {
        double sorted, sql, sortedPage, indexedPage;
        {
            TSession s;
            s.Open(path);
            s.Form->GetGrid()->SetFocus();
            indexedPage = s.Keys(VK_NEXT, {}, 20) / 20;
            sorted = Seconds([&] {
                s.Form->SortByField("shuffled");
                s.Sim.ProcessMessages();
            });
            sortedPage = s.Keys(VK_NEXT, {}, 20) / 20;
        }
        {
            TSQLiteConnection c;
            c.SetDatabaseName(path);
            c.Open();
            sql = Seconds([&] {
                c.ExecSQL("CREATE TEMP TABLE sorted AS SELECT id FROM t ORDER BY shuffled, id");
            });
        }
        state.counters["ratio_sort_unindexed_1m_vs_sql"] = sorted / sql;
        state.counters["ratio_sorted_page_vs_indexed_page"] = sortedPage / indexedPage;
    }
}
BENCHMARK(BM_SortUnindexed)->Iterations(1)->Unit(benchmark::kMillisecond);

// Whether the footers' sums can stay live on a big table: a filter change
// on 10,000,000 rows with the sum list active (the sums are made in the
// database) against the same change without it. Figures for the limit
// the window keeps, not a goal of their own.
void BM_LiveSums(benchmark::State& state) {
    const std::string big = MakeTable(10'000'000);
    for (auto _ : state) {
        double with = 0, without = 0;
        for (bool sums : {false, true}) {
            TSession s;
            s.Open(big);
            s.Form->FinishBackgroundWork();
            s.Form->GetGrid()->GetSumList()->SetActive(sums);
            s.Sim.ProcessMessages();
            const double t = Seconds([&] {
                s.Form->ApplyFilter("qty = 3");
                s.Sim.ProcessMessages();
            });
            (sums ? with : without) = t;
        }
        state.counters["filter_10m_sums_ms"] = with * 1000;
        state.counters["filter_10m_nosums_ms"] = without * 1000;
    }
}
BENCHMARK(BM_LiveSums)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
