// Footer costs.
//
// BM_FooterPostRepaint: an edit of a summed field posted and the grid
// repainted (its footer shows the new sum), over a 1,000,000-row SQLite
// table against a 1,000-row one; the sums follow the post incrementally, so
// the table's size must not show:
//   ratio_post_repaint_1m_vs_1k = time per post and repaint, 1M / 1k.
//
// BM_FooterRecalc: a full recalculation of two sums and a count over the
// 1,000,000 rows. Where nothing can observe a walk the sum list asks the
// table for the aggregates in one statement; that is timed against the
// very statement it runs, stepped bare through sqlite3, and against the
// walk it replaces (forced by an application handler on AfterScroll):
//   ratio_recalc_pushdown_vs_sql = pushdown / bare statement
//   ratio_recalc_walk_vs_pushdown = walk / pushdown.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/recalc_sums.h"
#include "bench/sqlite_table.h"
#include "bench/timing.h"
#include "tests/support/temp_files.h"

#include "grid/db_grid_vx.h"
#include "platform/controls/forms.h"
#include "platform/db/db.h"
#include "platform/db/sqlite_dataset.h"
#include "platform/win/window_manager.h"

namespace {

using namespace vx;
using namespace vx::bench;

// t(id INTEGER PRIMARY KEY, amount REAL, qty INTEGER) with rows rows, in a
// file of this process that goes with the object.
class TTableFile : public test::TTempDatabaseFile {
public:
    explicit TTableFile(int rows) : TTempDatabaseFile("vx-bench-footers") {
        TSQLiteConnection c(nullptr);
        c.SetDatabaseName(Path());
        c.Open();
        c.ExecSQL("CREATE TABLE t(id INTEGER PRIMARY KEY, amount REAL, qty INTEGER)");
        c.ExecSQL("BEGIN");
        c.ExecSQL("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < ?1) "
                  "INSERT INTO t SELECT x, (x % 1000) * 0.25, x % 97 FROM n",
                  {TVariant(rows)});
        c.ExecSQL("COMMIT");
    }
};

// A headless form with a grid over one table: a count footer on id and a
// sum footer on amount, the sum list active, the cursor in the middle.
struct TGridScene {
    explicit TGridScene(int rows) : File(rows) {
        Form = new TForm(nullptr);
        Form->SetBorderStyle(bsNone);
        Form->SetBounds(0, 0, 800, 600);
        Connection = new TSQLiteConnection(Form);
        Connection->SetDatabaseName(File.Path());
        Table = new TSQLiteTable(Form);
        Table->SetConnection(Connection);
        Table->SetTableName("t");
        auto* source = new TDataSource(Form);
        source->SetDataSet(Table);
        Grid = new TDBGridVX(Form);
        Grid->SetParent(Form);
        Grid->SetAlign(alClient);
        Grid->SetFooterRowCount(1);
        TColumnVX* id = Grid->GetColumns()->Add();
        id->SetFieldName("id");
        id->GetFooter()->SetValueType(fvtCount);
        TColumnVX* amount = Grid->GetColumns()->Add();
        amount->SetFieldName("amount");
        amount->GetFooter()->SetValueType(fvtSum);
        Grid->SetDataSource(source);
        Table->Open();
        Grid->GetSumList()->SetActive(true);
        Form->Show();
        WindowManager().ProcessMessages();
        Table->MoveBy(rows / 2);
        Amount = Table->FieldByName("amount");
        WindowManager().ProcessMessages();
    }
    ~TGridScene() { delete Form; }

    // Seconds for n posts of an edited amount, each repainted.
    double PostsAndRepaints(int n) {
        const auto start = Clock::now();
        for (int i = 0; i < n; ++i) {
            Table->Edit();
            Amount->SetAsFloat(i & 1 ? 1.25 : 2.5);
            Table->Post();
            UpdateWindow(Grid->GetHandle());
        }
        return SecondsSince(start);
    }

    TTableFile File;
    TForm* Form = nullptr;
    TSQLiteConnection* Connection = nullptr;
    TSQLiteTable* Table = nullptr;
    TDBGridVX* Grid = nullptr;
    TField* Amount = nullptr;
};

void BM_FooterPostRepaint(benchmark::State& state) {
    TWindowSystemScope windows(std::make_unique<THeadlessBackend>(1280, 800));
    double smallTime = 0;
    double largeTime = 0;
    {
        TGridScene small(1000);
        TGridScene large(1000000);
        constexpr int batch = 20;
        for (auto _ : state) {
            smallTime += small.PostsAndRepaints(batch);
            const double t = large.PostsAndRepaints(batch);
            largeTime += t;
            state.SetIterationTime(t / batch);
        }
        if (large.Grid->GetFooterValue(0, large.Grid->GetColumns()->GetColumn(0)) != "1000000")
            state.SkipWithError("the count footer does not show the records");
        state.counters["post_repaint_1k_ms"] = smallTime / (batch * state.iterations()) * 1e3;
        state.counters["post_repaint_1m_ms"] = largeTime / (batch * state.iterations()) * 1e3;
    }
    state.counters["ratio_post_repaint_1m_vs_1k"] = largeTime / smallTime;
}
BENCHMARK(BM_FooterPostRepaint)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// Keeps the text of the statements a connection runs.
int TraceStatement(unsigned, void* context, void* statement, void*) {
    auto* sql = static_cast<std::string*>(context);
    const char* text = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
    if (text && std::string_view(text).find("vx_scaled_sums") != std::string_view::npos) *sql = text;
    return 0;
}

void BM_FooterRecalc(benchmark::State& state) {
    TTableFile file(1000000);
    TSQLiteConnection connection(nullptr);
    connection.SetDatabaseName(file.Path());
    connection.Open();
    TSQLiteTable table(nullptr);
    table.SetConnection(&connection);
    table.SetTableName("t");
    table.Open();
    TRecalcSums sums;
    TDBSumListProducer& producer = sums.Producer();
    // The statement the pushdown runs, caught as the first recalculation
    // runs it.
    std::string aggregate;
    sqlite3_trace_v2(connection.Handle(), SQLITE_TRACE_STMT, TraceStatement, &aggregate);
    producer.SetDataSet(&table);
    sqlite3_trace_v2(connection.Handle(), 0, nullptr, nullptr);
    if (aggregate.empty()) {
        state.SkipWithError("the recalculation ran no aggregate statement");
        return;
    }
    const std::vector<TRawValue> pushed = sums.Values();

    double bareTime = 0;
    double pushdownTime = 0;
    double walkTime = 0;
    std::vector<TRawValue> walked;
    for (auto _ : state) {
        auto start = Clock::now();
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(connection.Handle(), aggregate.c_str(), -1, &stmt, nullptr);
        std::int64_t count = 0;
        if (sqlite3_step(stmt) == SQLITE_ROW) count = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
        bareTime += SecondsSince(start);
        benchmark::DoNotOptimize(count);

        start = Clock::now();
        producer.RecalcAll();
        const double t = SecondsSince(start);
        pushdownTime += t;
        state.SetIterationTime(t);

        // An application handler on AfterScroll could watch a walk, so the
        // sum list walks.
        producer.SetActive(false);
        table.AfterScroll = [](TDataSet*) {};
        producer.Activate(false);
        start = Clock::now();
        producer.RecalcAll();
        walkTime += SecondsSince(start);
        walked = sums.Values();
        producer.SetActive(false);
        table.AfterScroll.Clear();
        producer.Activate(false);
    }
    if (walked != pushed || pushed[2] != 1000000 * RawValueScale)
        state.SkipWithError("the pushdown and the walk disagree");
    state.counters["bare_ms"] = bareTime / state.iterations() * 1e3;
    state.counters["pushdown_ms"] = pushdownTime / state.iterations() * 1e3;
    state.counters["walk_ms"] = walkTime / state.iterations() * 1e3;
    state.counters["ratio_recalc_pushdown_vs_sql"] = pushdownTime / bareTime;
    state.counters["ratio_recalc_walk_vs_pushdown"] = walkTime / pushdownTime;
}
BENCHMARK(BM_FooterRecalc)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
