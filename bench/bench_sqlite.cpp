// The SQLite table's costs against bare SQLite statements that read the same
// rows, measured in the same run:
//   ratio_first_window_vs_bare    open a 1,000,000-row table and fill a window of 50
//   ratio_locate_far_vs_bare      Locate a key near row 900,000 with a window of 50
//   ratio_scan_vs_step            a full scan with Next against a sqlite3_step loop
//   ratio_open_10m_vs_1k          opening a 10,000,000-row table against a 1,000-row one
//   ratio_browse_memory_vs_20mb   memory above the baseline while browsing, per 20 MB
// The tables are generated once into the temporary folder and kept there for
// later runs (VX_BENCH_SQLITE_DIR chooses another folder).

#include <benchmark/benchmark.h>

#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/dataset_bench.h"
#include "bench/sqlite_table.h"
#include "platform/db/datasource.h"
#include "platform/db/sqlite_dataset.h"

namespace {

using namespace vx;
using namespace vx::bench;

struct TBench {
    explicit TBench(int rows) {
        Connection.SetDatabaseName(BenchTablePath(rows));
        Connection.Open();
    }
    // Opens the table with a data link that shows 50 records.
    std::unique_ptr<TSQLiteTable> Open() {
        auto table = std::make_unique<TSQLiteTable>(nullptr);
        table->SetConnection(&Connection);
        table->SetTableName("t");
        Source.SetDataSet(table.get());
        table->Open();
        return table;
    }
    TSQLiteConnection Connection{nullptr};
    TDataSource Source{nullptr};
    TDataLink Link;
};

// Reads the five columns of one row the way a bare program would.
void ReadBareRow(sqlite3_stmt* s) {
    benchmark::DoNotOptimize(sqlite3_column_int64(s, 0));
    benchmark::DoNotOptimize(sqlite3_column_text(s, 1));
    benchmark::DoNotOptimize(sqlite3_column_double(s, 2));
    benchmark::DoNotOptimize(sqlite3_column_int64(s, 3));
    benchmark::DoNotOptimize(sqlite3_column_text(s, 4));
}

// The 50 rows from key on, by keyset: prepare, bind, step, finalize.
void BareKeysetWindow(sqlite3* db, std::int64_t key) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT id, name, amount, qty, day FROM t WHERE id >= ?1 ORDER BY id LIMIT 50", -1, &s,
                       nullptr);
    sqlite3_bind_int64(s, 1, key);
    while (sqlite3_step(s) == SQLITE_ROW) ReadBareRow(s);
    sqlite3_finalize(s);
}

// Opens the table with a link of 50 records and reads its window.
void OpenWindow(TBench& bench) {
    auto table = bench.Open();
    bench.Link.SetDataSource(&bench.Source);
    bench.Link.SetBufferCount(50);
    ReadWindow(*table, bench.Link);
    bench.Link.SetDataSource(nullptr);
}

std::int64_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::int64_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

void BM_FirstWindow(benchmark::State& state) {
    TBench bench(1000000);
    sqlite3* db = bench.Connection.Handle();
    Clock::duration ours{}, bare{};
    for (auto _ : state) {
        auto start = Clock::now();
        OpenWindow(bench);
        auto middle = Clock::now();
        BareKeysetWindow(db, 1);
        auto end = Clock::now();
        ours += middle - start;
        bare += end - middle;
    }
    Report(state, "first_window_vs_bare", ours, bare);
}
BENCHMARK(BM_FirstWindow)->Unit(benchmark::kMicrosecond);

void BM_LocateFar(benchmark::State& state) {
    TBench bench(1000000);
    sqlite3* db = bench.Connection.Handle();
    auto table = bench.Open();
    bench.Link.SetDataSource(&bench.Source);
    bench.Link.SetBufferCount(50);
    Clock::duration ours{}, bare{};
    std::int64_t key = 900000;
    for (auto _ : state) {
        // Two far places in turn, so no window is still cached.
        key = key == 900000 ? 899000 : 900000;
        auto start = Clock::now();
        table->Locate("id", TVariant(key), {});
        ReadWindow(*table, bench.Link);
        auto middle = Clock::now();
        BareKeysetWindow(db, key);
        auto end = Clock::now();
        ours += middle - start;
        bare += end - middle;
    }
    bench.Link.SetDataSource(nullptr);
    Report(state, "locate_far_vs_bare", ours, bare);
}
BENCHMARK(BM_LocateFar)->Unit(benchmark::kMicrosecond);

void BM_Scan(benchmark::State& state) {
    TBench bench(1000000);
    sqlite3* db = bench.Connection.Handle();
    auto table = bench.Open();
    TField* fields[] = {table->FieldByName("id"), table->FieldByName("name"), table->FieldByName("amount"),
                        table->FieldByName("qty"), table->FieldByName("day")};
    Clock::duration ours{}, bare{};
    for (auto _ : state) {
        auto start = Clock::now();
        for (table->First(); !table->GetEOF(); table->Next()) {
            benchmark::DoNotOptimize(fields[0]->GetAsLargeInt());
            benchmark::DoNotOptimize(fields[1]->GetAsString());
            benchmark::DoNotOptimize(fields[2]->GetAsFloat());
            benchmark::DoNotOptimize(fields[3]->GetAsInteger());
            benchmark::DoNotOptimize(fields[4]->GetAsString());
        }
        auto middle = Clock::now();
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT id, name, amount, qty, day FROM t ORDER BY id", -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW) ReadBareRow(s);
        sqlite3_finalize(s);
        auto end = Clock::now();
        ours += middle - start;
        bare += end - middle;
    }
    Report(state, "scan_vs_step", ours, bare);
}
BENCHMARK(BM_Scan)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Open10MVs1K(benchmark::State& state) {
    ReportOpen10MVs1K<TBench>(state, [](TBench& bench) { OpenWindow(bench); });
}
BENCHMARK(BM_Open10MVs1K)->Unit(benchmark::kMicrosecond);

// Browsing a 10,000,000-row table: pages, jumps, a long scan stretch.
void BM_BrowseMemory(benchmark::State& state) {
    TBench bench(10000000);
    std::int64_t baseline = ResidentBytes();
    std::int64_t peak = baseline;
    for (auto _ : state) {
        auto table = bench.Open();
        bench.Link.SetDataSource(&bench.Source);
        bench.Link.SetBufferCount(50);
        for (int i = 0; i < 2000; ++i) {
            table->MoveBy(50);
            ReadWindow(*table, bench.Link);
        }
        for (std::int64_t key : {9000000, 5000000, 10, 9999990}) {
            table->Locate("id", TVariant(key), {});
            ReadWindow(*table, bench.Link);
        }
        table->Last();
        for (int i = 0; i < 200000; ++i) table->Prior();
        bench.Link.SetDataSource(nullptr);
        peak = std::max(peak, ResidentBytes());
    }
    double mb = static_cast<double>(peak - baseline) / (1024.0 * 1024.0);
    state.counters["browse_memory_mb"] = mb;
    state.counters["ratio_browse_memory_vs_20mb"] = mb / 20.0;
}
BENCHMARK(BM_BrowseMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
