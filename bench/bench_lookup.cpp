// The lookup list over lookup tables of very different sizes.
//
// BM_LookupBrowse: a lookup list of 7 rows over an SQLite table of
// 1,000,000 rows against the same list over a table of 1,000 rows (both
// files built before timing, keyed by a text code): set a key in the
// middle of the table, then move the selection 20 records down and 2 pages
// up through the keys, as a user browsing the drop-down does. Timed
// interleaved, round by round:
//   ratio_million_vs_thousand = large table / small table (medians).
// A list that only reads what it shows keeps this near 1.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/sqlite_table.h"
#include "tests/support/temp_files.h"
#include "bench/timing.h"

#include "platform/controls/forms.h"
#include "platform/db/db.h"
#include "platform/db/sqlite_connection.h"
#include "platform/db/sqlite_dataset.h"
#include "platform/dbctrls/dblookup.h"
#include "platform/win/window_manager.h"

namespace {

using namespace vx;
using namespace vx::bench;

constexpr int Rounds = 15;

// A lookup list on a form over one table file of rows records.
struct TLookupScene {
    test::TTempDatabaseFile File{"vx-bench-lookup"};
    TSQLiteConnection Connection;
    TSQLiteTable Table;
    TDataSource Source;
    TForm* Form = nullptr;
    TDBLookupListBox* List = nullptr;
    int Rows;

    explicit TLookupScene(int rows) : Rows(rows) {
        Connection.SetDatabaseName(File.Path());
        Connection.Open();
        Connection.ExecSQL("CREATE TABLE item(code TEXT PRIMARY KEY, name TEXT NOT NULL, price REAL)");
        Connection.ExecSQL(
            "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < ?1) "
            "INSERT INTO item(code, name, price) SELECT printf('K%07d', x), 'Item ' || x, x / 100.0 FROM c",
            {TVariant(rows)});
        Table.SetConnection(&Connection);
        Table.SetTableName("item");
        Table.SetIndexFieldNames("code");
        Table.Open();
        Source.SetDataSet(&Table);
        Form = new TForm(nullptr);
        Form->SetBounds(0, 0, 400, 300);
        List = new TDBLookupListBox(Form);
        List->SetParent(Form);
        List->SetBounds(10, 10, 300, 0);
        List->SetRowCount(7);
        List->SetKeyFieldName("code");
        List->SetListFieldName("name;price");
        List->SetListSource(&Source);
        Form->Show();
    }
    ~TLookupScene() {
        delete Form;
        Table.Close();
        Connection.Close();
    }

    // One browse: a key in the middle, 20 steps down, two pages up.
    void Browse(int round) {
        List->SetKeyValue(TVariant(ItemKey(Rows / 2 + round * 37 % 100)));
        for (int i = 0; i < 20; ++i) List->MoveSelection(1);
        for (int i = 0; i < 2; ++i) List->MoveSelection(-(List->GetRowCount() - 1));
        benchmark::DoNotOptimize(List->GetSelectedItem());
    }
};

void BM_LookupBrowse(benchmark::State& state) {
    TWindowSystemScope windows{std::make_unique<THeadlessBackend>(1280, 800)};
    TLookupScene small(1000);
    TLookupScene large(1000000);
    small.Browse(0);
    large.Browse(0);
    std::vector<double> smallTimes, largeTimes;
    for (auto _ : state) {
        for (int round = 0; round < Rounds; ++round) {
            auto start = Clock::now();
            small.Browse(round);
            smallTimes.push_back(SecondsSince(start));
            start = Clock::now();
            large.Browse(round);
            largeTimes.push_back(SecondsSince(start));
        }
    }
    double s = Median(smallTimes);
    double l = Median(largeTimes);
    state.counters["small_ms"] = s * 1000;
    state.counters["large_ms"] = l * 1000;
    state.counters["ratio_million_vs_thousand"] = s > 0 ? l / s : 0;
}
BENCHMARK(BM_LookupBrowse)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
