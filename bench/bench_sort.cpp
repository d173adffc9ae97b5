// Sorting a table by a column no index serves, through the SQLite table's
// key list, measured in the same run against:
//   ratio_sort_unindexed_1m_vs_sql       sorting 1,000,000 rows by an unindexed column until the first
//                                        window of 40 is read, against SQLite running the same ORDER BY
//                                        into a temporary table (CREATE TEMP TABLE ... AS SELECT ...)
//   ratio_sorted_page_vs_indexed_page    each later page (MoveBy 40 and reading the window of 40) in the
//                                        key list's order, against the same step in the same order
//                                        served by an index
// The table is the benchmarks' shared one (bench/sqlite_table.h); the
// indexed order reads a copy of it with an index on the sorted column
// (made once and kept beside it for later runs).

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/dataset_bench.h"
#include "bench/sqlite_table.h"
#include "platform/db/datasource.h"
#include "platform/db/sqlite_dataset.h"

namespace {

using namespace vx;
using namespace vx::bench;

constexpr int WindowRows = 40;

// The shared table with an index on name: the same order paged through an
// index, reading the table's rows where they lie as the key list does.
std::string IndexedTablePath() {
    const std::string shared = BenchTablePath(1000000);
    const std::string path = shared.substr(0, shared.size() - 3) + "-indexed.db";
    {
        TSQLiteConnection c(nullptr);
        c.SetDatabaseName(path);
        c.Open();
        if (c.TableExists("t") && c.QueryValue("SELECT count(*) FROM sqlite_schema WHERE name = 't_name'").AsInt64() == 1)
            return path;
    }
    std::filesystem::remove(path);
    std::filesystem::copy_file(shared, path);
    TSQLiteConnection c(nullptr);
    c.SetDatabaseName(path);
    c.Open();
    c.ExecSQL("CREATE INDEX t_name ON t(name)");
    return path;
}

struct TSortBench {
    explicit TSortBench(const std::string& path) {
        Connection.SetDatabaseName(path);
        Connection.Open();
    }
    // The table in the order, its window of 40 linked.
    std::unique_ptr<TSQLiteTable> Open(const std::string& order, TDataSource& source, TDataLink& link) {
        auto table = std::make_unique<TSQLiteTable>(nullptr);
        table->SetConnection(&Connection);
        table->SetTableName("t");
        table->SetIndexFieldNames(order);
        table->SetOrderMode(omAuto);
        table->SetSequenced(true);
        source.SetDataSet(table.get());
        table->Open();
        link.SetDataSource(&source);
        link.SetBufferCount(WindowRows);
        return table;
    }
    TSQLiteConnection Connection{nullptr};
};

void BM_SortUnindexed(benchmark::State& state) {
    TSortBench bench(BenchTablePath(1000000));
    sqlite3* db = bench.Connection.Handle();
    Clock::duration ours{}, sql{};
    for (auto _ : state) {
        TDataSource source{nullptr};
        TDataLink link;
        auto start = Clock::now();
        Clock::duration sorting{};
        {
            auto table = bench.Open("name", source, link);
            if (!table->GetUsesKeyList()) state.SkipWithError("the order did not sort into a key list");
            ReadWindow(*table, link);
            sorting = Clock::now() - start;
            link.SetDataSource(nullptr);
            // The table's close (dropping its list) is outside the measure.
        }
        auto sqlStart = Clock::now();
        sqlite3_exec(db, "CREATE TEMP TABLE sorted AS SELECT * FROM t ORDER BY name", nullptr, nullptr, nullptr);
        auto end = Clock::now();
        sqlite3_exec(db, "DROP TABLE temp.sorted", nullptr, nullptr, nullptr);
        ours += sorting;
        sql += end - sqlStart;
    }
    Report(state, "sort_unindexed_1m_vs_sql", ours, sql);
}
BENCHMARK(BM_SortUnindexed)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SortedPage(benchmark::State& state) {
    TSortBench plain(BenchTablePath(1000000));
    TSortBench withIndex(IndexedTablePath());
    TDataSource sortedSource{nullptr}, keySource{nullptr};
    TDataLink sortedLink, keyLink;
    auto sorted = plain.Open("name", sortedSource, sortedLink);
    auto byKey = withIndex.Open("name", keySource, keyLink);
    if (!sorted->GetUsesKeyList() || byKey->GetUsesKeyList())
        state.SkipWithError("the orders did not page as they should");
    ReadWindow(*sorted, sortedLink);
    ReadWindow(*byKey, keyLink);
    // Both from the middle of the table.
    sorted->SetRecNo(500000);
    byKey->SetRecNo(500000);
    Clock::duration ours{}, indexed{};
    for (auto _ : state) {
        // Far from the start, so no page is still cached: pages of the
        // second half of the table in turn.
        auto start = Clock::now();
        if (sorted->MoveBy(WindowRows) < WindowRows) sorted->SetRecNo(500000);
        ReadWindow(*sorted, sortedLink);
        auto middle = Clock::now();
        if (byKey->MoveBy(WindowRows) < WindowRows) byKey->SetRecNo(500000);
        ReadWindow(*byKey, keyLink);
        auto end = Clock::now();
        ours += middle - start;
        indexed += end - middle;
    }
    sortedLink.SetDataSource(nullptr);
    keyLink.SetDataSource(nullptr);
    Report(state, "sorted_page_vs_indexed_page", ours, indexed);
}
BENCHMARK(BM_SortedPage)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
