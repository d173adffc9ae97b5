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

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/controls/forms.h"
#include "platform/db/db.h"
#include "platform/db/sqlite_connection.h"
#include "platform/db/sqlite_dataset.h"
#include "platform/dbctrls/dblookup.h"
#include "platform/win/window_manager.h"

namespace {

using namespace vx;

constexpr int Rounds = 15;

double Seconds(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A lookup list on a form over one table file of rows records.
struct TLookupScene {
    std::string Path;
    TSQLiteConnection Connection;
    TSQLiteTable Table;
    TDataSource Source;
    TForm* Form = nullptr;
    TDBLookupListBox* List = nullptr;
    int Rows;

    explicit TLookupScene(int rows) : Rows(rows) {
        Path = (std::filesystem::temp_directory_path() /
                ("vx-bench-lookup-" + std::to_string(::getpid()) + "-" + std::to_string(rows) + ".db"))
                   .string();
        std::filesystem::remove(Path);
        Connection.SetDatabaseName(Path);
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
        std::filesystem::remove(Path);
    }

    // One browse: a key in the middle, 20 steps down, two pages up.
    void Browse(int round) {
        char key[16];
        std::snprintf(key, sizeof key, "K%07d", Rows / 2 + round * 37 % 100);
        List->SetKeyValue(TVariant(std::string(key)));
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
            auto start = std::chrono::steady_clock::now();
            small.Browse(round);
            smallTimes.push_back(Seconds(start));
            start = std::chrono::steady_clock::now();
            large.Browse(round);
            largeTimes.push_back(Seconds(start));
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
