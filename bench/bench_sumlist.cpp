// Sum list costs: an incremental post must not depend on the number of
// records, and a full recalculation over an SQLite table must stay close to
// reading the column with bare sqlite3_step.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "platform/db/db.h"
#include "platform/db/sqlite_dataset.h"
#include "sumlist/db_sum_list.h"

namespace {

using namespace vx;
using Clock = std::chrono::steady_clock;

// A memory dataset of records with an ID and an Amount, summed and counted.
struct TPostSetup {
    // The rows are posted before the producer is given the dataset, so filling a million records
    // does not drag the sum list through a million appends.
    explicit TPostSetup(int records) : DataSet(std::make_unique<TMemDataSet>(nullptr)), Producer(nullptr) {
        DataSet->GetFieldDefs().Add("ID", ftInteger);
        DataSet->GetFieldDefs().Add("Amount", ftFloat);
        DataSet->CreateDataSet();
        TField* id = DataSet->FieldByName("ID");
        TField* amount = DataSet->FieldByName("Amount");
        for (int i = 0; i < records; ++i) {
            DataSet->Append();
            id->SetAsInteger(i + 1);
            // Amounts repeat every 1000 records: record 1 gets 0, record 1000 gets 249.75 and
            // record 1001 gets 0 again.
            amount->SetAsFloat((i % 1000) * 0.25);
            DataSet->Post();
        }
        Producer.GetSumCollection()->Add()->SetFieldName("Amount");
        Producer.GetSumCollection()->Add()->SetGroupOperation(goCount);
        Producer.SetDataSet(DataSet.get());
        // Post in the middle of the records.
        DataSet->MoveBy(records / 2);
        Amount = amount;
    }

    // Seconds for n edits and posts of the current record.
    double Posts(int n) {
        const auto start = Clock::now();
        for (int i = 0; i < n; ++i) {
            DataSet->Edit();
            // The two values alternate so that each post really changes the sum: i = 0 writes 2.5,
            // i = 1 writes 1.25. An even n ends on 1.25, so the next call starts with a change as
            // well.
            Amount->SetAsFloat(i & 1 ? 1.25 : 2.5);
            DataSet->Post();
        }
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

    std::unique_ptr<TMemDataSet> DataSet;
    // Declared after DataSet and so destroyed before it, which means the producer never outlives
    // the dataset it is attached to.
    TDBSumListProducer Producer;
    TField* Amount = nullptr;
};

// Both setups are static, so the costly fill of the large one happens once and stays outside the
// timed loop, even if the function is run again.
void BM_SumListPost(benchmark::State& state) {
    static TPostSetup small(1000);
    static TPostSetup large(1000000);
    constexpr int batch = 200;
    double smallTime = 0;
    double largeTime = 0;
    for (auto _ : state) {
        smallTime += small.Posts(batch);
        const double t = large.Posts(batch);
        largeTime += t;
        // Only the large dataset feeds the reported time, as seconds per single post. The small
        // one appears in the counters alone.
        state.SetIterationTime(t / batch);
    }
    state.counters["post_1k_us"] = smallTime / (batch * state.iterations()) * 1e6;
    state.counters["post_1m_us"] = largeTime / (batch * state.iterations()) * 1e6;
    // Both sides made the same number of posts, 50 iterations of 200, so the totals can be divided
    // directly. A ratio near 1 means that the cost does not grow with the records.
    state.counters["ratio_post_1m_vs_1k"] = largeTime / smallTime;
}
BENCHMARK(BM_SumListPost)->UseManualTime()->Iterations(50)->Unit(benchmark::kMicrosecond);

// An SQLite file with a million rows t(ID, Amount).
class TSQLiteSetup {
public:
    TSQLiteSetup() {
        // The process id in the name keeps two runs at the same time from sharing a file.
        FFile = (std::filesystem::temp_directory_path() / ("bench_sumlist_" + std::to_string(::getpid()) + ".db"))
                    .string();
        // A file left by an earlier process with the same id would make CREATE TABLE fail.
        std::filesystem::remove(FFile);
        Connection = std::make_unique<TSQLiteConnection>(nullptr);
        Connection->SetDatabaseName(FFile);
        Connection->Open();
        Connection->ExecSQL("CREATE TABLE t(ID INTEGER PRIMARY KEY, Amount REAL)");
        Connection->ExecSQL(
            "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 1000000) "
            "INSERT INTO t(ID, Amount) SELECT x, (x % 1000) * 0.25 FROM c");
        Table = std::make_unique<TSQLiteTable>(nullptr);
        Table->SetConnection(Connection.get());
        Table->SetTableName("t");
        Table->Open();
        Producer = std::make_unique<TDBSumListProducer>(nullptr);
        Producer->GetSumCollection()->Add()->SetFieldName("Amount");
        Producer->GetSumCollection()->Add()->SetGroupOperation(goCount);
        Producer->SetDataSet(Table.get());
    }
    ~TSQLiteSetup() {
        // Users go before what they use: the producer lets go of the table, the table of the
        // connection, and the file is removed once nothing holds it open.
        Producer.reset();
        Table.reset();
        Connection.reset();
        std::filesystem::remove(FFile);
    }

    // Seconds for a bare sqlite3_step loop summing the column.
    double BareSteps(double& sum) const {
        // The clock covers prepare and finalize too. ID is the rowid, so ORDER BY needs no sort
        // and the loop reads the rows in table order.
        const auto start = Clock::now();
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(Connection->Handle(), "SELECT Amount FROM t ORDER BY ID", -1, &stmt, nullptr);
        sum = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) sum += sqlite3_column_double(stmt, 0);
        sqlite3_finalize(stmt);
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

    // Seconds for walking the table with First and Next, reading the
    // column: what the dataset engine alone costs.
    double Walk(double& sum) const {
        // The producer is switched off before the clock starts and on again after it is read, so
        // neither its work during the walk nor its reactivation is counted. It has to be active
        // again for Recalc.
        Producer->SetActive(false);
        const auto start = Clock::now();
        TField* amount = Table->FieldByName("Amount");
        sum = 0;
        for (Table->First(); !Table->GetEOF(); Table->Next()) sum += amount->GetAsFloat();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        Producer->SetActive(true);
        return seconds;
    }

    double Recalc() const {
        const auto start = Clock::now();
        Producer->RecalcAll();
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

    std::unique_ptr<TSQLiteConnection> Connection;
    std::unique_ptr<TSQLiteTable> Table;
    std::unique_ptr<TDBSumListProducer> Producer;

private:
    std::string FFile;
};

void BM_SumListRecalcSQLite(benchmark::State& state) {
    static TSQLiteSetup setup;
    double stepTime = 0;
    double walkTime = 0;
    double recalcTime = 0;
    double sum = 0;
    for (auto _ : state) {
        // BareSteps resets sum on each call, so after the loop it holds one pass over the table
        // and not a running total.
        stepTime += setup.BareSteps(sum);
        double walked = 0;
        walkTime += setup.Walk(walked);
        const double t = setup.Recalc();
        recalcTime += t;
        state.SetIterationTime(t);
    }
    const TRawValue raw = setup.Producer->GetSumCollection()->GetItem(0)->GetSumValue();
    // Exact comparison works because the amounts are multiples of 0.25, which a double holds
    // without rounding. Each of the 1000 values occurs 1000 times, giving 499500 * 0.25 * 1000 =
    // 124875000. Item 0 is the Amount sum, as it was added first.
    if (RawToValue(raw) != sum) state.SkipWithError("the sum list and the bare loop disagree");
    state.counters["step_ms"] = stepTime / state.iterations() * 1e3;
    state.counters["walk_ms"] = walkTime / state.iterations() * 1e3;
    state.counters["recalc_ms"] = recalcTime / state.iterations() * 1e3;
    state.counters["ratio_recalc_vs_step"] = recalcTime / stepTime;
}
// With manual time the reported figure is Recalc alone; the bare loop and the walk show up only as
// counters.
BENCHMARK(BM_SumListRecalcSQLite)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
