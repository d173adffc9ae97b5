// The PostgreSQL table's costs against bare libpq statements that read the
// same rows, measured in the same run on a private server that the program
// starts and stops itself (initdb into a temporary folder, a Unix socket
// there, no TCP):
//   ratio_first_window_vs_bare    open a 1,000,000-row table and fill a window of 50
//   ratio_locate_far_vs_bare      Locate a key near row 900,000 with a window of 50
//   ratio_scan_vs_bare            a First/Next scan against a bare fetch of the rows in pages
//   ratio_open_10m_vs_1k          opening a 10,000,000-row table against a 1,000-row one
//   ratio_recalc_pushdown_vs_sql  the sum list's full recalculation of two sums and a count
//                                 over 1,000,000 rows (summed on the server) against the
//                                 very aggregate it runs, run bare through libpq
//   ratio_recalc_pushdown_vs_plain_sum  the same recalculation against the plain
//                                 SELECT count(*), sum(..), sum(..), which cannot tell
//                                 whether its sums are the ones the sum list's arithmetic gives
// The tables are made anew in each run (unlogged, so loading them is quick).

#include <benchmark/benchmark.h>

#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/dataset_bench.h"
#include "bench/recalc_sums.h"
#include "platform/db/datasource.h"
#include "platform/db/pg_dataset.h"
#include "tests/support/pg_server.h"

namespace {

using namespace vx;
using namespace vx::bench;

// The program's server with t1000, t1000000 and t10000000, each
// t(id integer PRIMARY KEY, name text, amount float8, qty integer, day date).
class TServer {
public:
    static TServer& Get() {
        static TServer server;
        return server;
    }
    std::string ConnectionString() const { return FServer->ConnectionString(); }
    static std::string Table(int rows) { return "t" + std::to_string(rows); }

private:
    TServer() : FServer(test::TPGTestServer::StartPrivate()) {
        TPGConnection c(nullptr);
        c.SetConnectionString(FServer->ConnectionString());
        c.Open();
        for (int rows : {1000, 1000000, 10000000}) {
            std::string t = Table(rows);
            c.ExecSQL("CREATE UNLOGGED TABLE " + t + "(id integer NOT NULL, name text, amount float8, qty integer, day date)");
            c.ExecSQL("INSERT INTO " + t +
                          " SELECT x, 'name ' || (x::int8 * 7919 % 100003), (x % 100000) / 100.0, x % 97,"
                          " DATE '2020-01-01' + x % 1500 FROM generate_series(1, $1::int) AS x",
                      {TVariant(rows)});
            c.ExecSQL("ALTER TABLE " + t + " ADD PRIMARY KEY (id)");
            c.ExecSQL("VACUUM ANALYZE " + t);
        }
    }
    std::unique_ptr<test::TPGTestServer> FServer;
};

struct TBench {
    explicit TBench(int rows) : Rows(rows) {
        Connection.SetConnectionString(TServer::Get().ConnectionString());
        Connection.Open();
        Bare = PQconnectdb(TServer::Get().ConnectionString().c_str());
    }
    ~TBench() { PQfinish(Bare); }
    // Opens the table with a data source for a link.
    std::unique_ptr<TPGTable> Open() {
        auto table = std::make_unique<TPGTable>(nullptr);
        table->SetConnection(&Connection);
        table->SetTableName(TServer::Table(Rows));
        Source.SetDataSet(table.get());
        table->Open();
        return table;
    }
    int Rows;
    TPGConnection Connection{nullptr};
    TDataSource Source{nullptr};
    TDataLink Link;
    PGconn* Bare = nullptr;
};

// Reads the five columns of every row of a result the way a bare program
// would: numbers converted, texts taken as they are.
void ReadBareRows(PGresult* r) {
    for (int i = 0; i < PQntuples(r); ++i) {
        benchmark::DoNotOptimize(std::strtoll(PQgetvalue(r, i, 0), nullptr, 10));
        benchmark::DoNotOptimize(std::string(PQgetvalue(r, i, 1), static_cast<std::size_t>(PQgetlength(r, i, 1))));
        benchmark::DoNotOptimize(std::strtod(PQgetvalue(r, i, 2), nullptr));
        benchmark::DoNotOptimize(std::strtoll(PQgetvalue(r, i, 3), nullptr, 10));
        benchmark::DoNotOptimize(std::string(PQgetvalue(r, i, 4), static_cast<std::size_t>(PQgetlength(r, i, 4))));
    }
}

// The rows from key on, by keyset, limit at a time; returns the last id.
long long BareKeysetPage(PGconn* conn, const std::string& table, long long key, int limit, bool inclusive) {
    std::string sql = "SELECT id, name, amount, qty, day FROM " + table + " WHERE id " + (inclusive ? ">=" : ">") +
                      " $1 ORDER BY id LIMIT " + std::to_string(limit);
    std::string k = std::to_string(key);
    const char* values[] = {k.c_str()};
    PGresult* r = PQexecParams(conn, sql.c_str(), 1, nullptr, values, nullptr, nullptr, 0);
    ReadBareRows(r);
    int n = PQntuples(r);
    long long last = n ? std::strtoll(PQgetvalue(r, n - 1, 0), nullptr, 10) : -1;
    PQclear(r);
    return n < limit ? -1 : last;
}

// Opens the table with a link of 50 records and reads its window.
void OpenWindow(TBench& bench) {
    auto table = bench.Open();
    bench.Link.SetDataSource(&bench.Source);
    bench.Link.SetBufferCount(50);
    ReadWindow(*table, bench.Link);
    bench.Link.SetDataSource(nullptr);
}

void BM_FirstWindow(benchmark::State& state) {
    TBench bench(1000000);
    Clock::duration ours{}, bare{};
    for (auto _ : state) {
        auto start = Clock::now();
        OpenWindow(bench);
        auto middle = Clock::now();
        BareKeysetPage(bench.Bare, TServer::Table(bench.Rows), 1, 50, true);
        auto end = Clock::now();
        ours += middle - start;
        bare += end - middle;
    }
    Report(state, "first_window_vs_bare", ours, bare);
}
BENCHMARK(BM_FirstWindow)->Unit(benchmark::kMicrosecond);

void BM_LocateFar(benchmark::State& state) {
    TBench bench(1000000);
    auto table = bench.Open();
    bench.Link.SetDataSource(&bench.Source);
    bench.Link.SetBufferCount(50);
    Clock::duration ours{}, bare{};
    long long key = 900000;
    for (auto _ : state) {
        // Two far places in turn, so no window is still cached.
        key = key == 900000 ? 899000 : 900000;
        auto start = Clock::now();
        table->Locate("id", TVariant(static_cast<std::int64_t>(key)), {});
        ReadWindow(*table, bench.Link);
        auto middle = Clock::now();
        BareKeysetPage(bench.Bare, TServer::Table(bench.Rows), key, 50, true);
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
            benchmark::DoNotOptimize(fields[4]->GetAsDateTime());
        }
        auto middle = Clock::now();
        // The same rows in pages of 1024, each page after the last key.
        for (long long key = 0; key >= 0;) key = BareKeysetPage(bench.Bare, TServer::Table(bench.Rows), key, 1024, false);
        auto end = Clock::now();
        ours += middle - start;
        bare += end - middle;
    }
    Report(state, "scan_vs_bare", ours, bare);
}
BENCHMARK(BM_Scan)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Open10MVs1K(benchmark::State& state) {
    ReportOpen10MVs1K<TBench>(state, [](TBench& bench) { OpenWindow(bench); });
}
BENCHMARK(BM_Open10MVs1K)->Unit(benchmark::kMicrosecond);

// Runs sql bare with every parameter (all of them the scale) bound as
// float8 text, and reads the first row's values.
void BareAggregate(PGconn* conn, const std::string& sql, int params) {
    std::vector<const char*> values(static_cast<std::size_t>(params), "10000");
    std::vector<unsigned> types(static_cast<std::size_t>(params), 701);
    PGresult* r = PQexecParams(conn, sql.c_str(), params, types.data(), values.data(), nullptr, nullptr, 0);
    for (int c = 0; c < PQnfields(r); ++c) benchmark::DoNotOptimize(std::strtod(PQgetvalue(r, 0, c), nullptr));
    PQclear(r);
}

void BM_RecalcPushdown(benchmark::State& state) {
    TBench bench(1000000);
    auto table = bench.Open();
    TRecalcSums sums;
    TDBSumListProducer& producer = sums.Producer();
    producer.SetDataSet(table.get());
    // The statement the pushdown ran, as the session prepared it.
    const std::string aggregate =
        bench.Connection
            .QueryValue("SELECT statement FROM pg_prepared_statements WHERE statement LIKE 'SELECT count(*), sum(%'")
            .AsString();
    if (aggregate.empty()) {
        state.SkipWithError("the recalculation ran no aggregate statement");
        return;
    }
    int params = 0;
    for (std::size_t at = aggregate.find('$'); at != std::string::npos; at = aggregate.find('$', at + 1)) ++params;
    const std::string plain = "SELECT count(*), sum(amount), sum(qty) FROM " + TServer::Table(bench.Rows);
    Clock::duration ours{}, bare{}, plainTime{};
    for (auto _ : state) {
        auto start = Clock::now();
        producer.RecalcAll();
        auto middle = Clock::now();
        BareAggregate(bench.Bare, aggregate, params);
        auto end = Clock::now();
        BareAggregate(bench.Bare, plain, 0);
        plainTime += Clock::now() - end;
        ours += middle - start;
        bare += end - middle;
    }
    const std::vector<TRawValue> pushed = sums.Values();
    // Once, the walk the pushdown replaces (an application handler on
    // AfterScroll could watch it): it must give the same sums.
    producer.SetActive(false);
    table->AfterScroll = [](TDataSet*) {};
    producer.Activate(false);
    auto start = Clock::now();
    producer.RecalcAll();
    state.counters["walk_ms"] = Seconds(Clock::now() - start) * 1e3;
    if (sums.Values() != pushed || pushed[2] != static_cast<TRawValue>(bench.Rows) * RawValueScale)
        state.SkipWithError("the pushdown and the walk disagree");
    producer.SetDataSet(nullptr);
    Report(state, "recalc_pushdown_vs_sql", ours, bare);
    state.counters["ratio_recalc_pushdown_vs_plain_sum"] = Seconds(ours) / Seconds(plainTime);
    state.counters["plain_sum_us"] = Seconds(plainTime) * 1e6 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RecalcPushdown)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
