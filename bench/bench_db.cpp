// Dataset engine costs over a million records in a memory dataset with a
// data link of 40 records: moving far into the dataset costs what moving
// near its start costs, a scan reading every field stays close to a loop
// over a vector of structs, and the records take little more memory than
// their values.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/db.h"

namespace {

using namespace vx;
using Clock = std::chrono::steady_clock;

constexpr int RecordCount = 1000000;

// One source record, kept beside the dataset so that ScanVector can read the same values without
// the dataset engine.
struct TRow {
    std::int32_t ID;
    std::string Name;
    double Amount;
    TDateTime Day;
    std::int32_t Qty;
};

// The values depend on i alone, so every run builds the same records. The LL matters: 999999 *
// 7919 is about 7.9 billion and would overflow an int. As 7919 shares no factor with 1000000, the
// million names are all distinct and out of order: i = 1 gives "Customer 7919", i = 200 gives
// "Customer 583800".
TRow MakeRow(int i) {
    return TRow{i + 1, "Customer " + std::to_string(i * 7919LL % 1000000), (i % 10000) * 0.25,
                45000.0 + i % 3650, static_cast<std::int32_t>(i % 100)};
}

class TNullLink : public TDataLink {};

// The records once, shared by the benchmarks.
struct TFixture {
    // Declared first and so destroyed last: Source and Link, which refer to the dataset, go before
    // it.
    std::unique_ptr<TMemDataSet> Data = std::make_unique<TMemDataSet>();
    TDataSource Source;
    TNullLink Link;
    std::vector<TRow> Rows;
    // Bytes of the bare values: a name counts its characters only, without the string object, its
    // spare capacity or the struct's padding.
    std::size_t RawBytes = 0;

    TFixture() {
        auto& defs = Data->GetFieldDefs();
        defs.Add("ID", ftInteger);
        defs.Add("Name", ftString, 40);
        defs.Add("Amount", ftFloat);
        defs.Add("Day", ftDate);
        defs.Add("Qty", ftInteger);
        Data->CreateDataSet();
        // The fields are looked up once here, so the million appends below do no search by name.
        TField* id = Data->FieldByName("ID");
        TField* name = Data->FieldByName("Name");
        TField* amount = Data->FieldByName("Amount");
        TField* day = Data->FieldByName("Day");
        TField* qty = Data->FieldByName("Qty");
        Rows.reserve(RecordCount);
        for (int i = 0; i < RecordCount; ++i) {
            TRow row = MakeRow(i);
            Data->Append();
            id->SetAsInteger(row.ID);
            name->SetAsString(row.Name);
            amount->SetAsFloat(row.Amount);
            day->SetAsDateTime(row.Day);
            qty->SetAsInteger(row.Qty);
            Data->Post();
            // Has to come before the push_back, which moves row and leaves the size of its name
            // unspecified.
            RawBytes += sizeof(row.ID) + row.Name.size() + sizeof(row.Amount) + sizeof(row.Day) + sizeof(row.Qty);
            Rows.push_back(std::move(row));
        }
        // The link is attached only after the fill, so it takes no part in the appends.
        Link.SetBufferCount(40);
        Source.SetDataSet(Data.get());
        Link.SetDataSource(&Source);
    }
};

// Built on the first call and kept until the program ends. The benchmarks call it before their
// timing loops, so the fill is not timed.
TFixture& Fixture() {
    static TFixture fixture;
    return fixture;
}

// Seconds for `rounds` of MoveBy(1), MoveBy(40), MoveBy(-41) starting at recNo.
double MoveRounds(TDataSet& data, int recNo, int rounds) {
    // Positioning stays outside the timing; only the relative moves are measured.
    data.SetRecNo(recNo);
    const auto start = Clock::now();
    // 1 + 40 - 41 = 0, so each round ends on the record it began with, provided no move runs into
    // either end of the dataset. From 10 the furthest record is 51, from 900000 it is 900041.
    for (int i = 0; i < rounds; ++i) {
        benchmark::DoNotOptimize(data.MoveBy(1));
        benchmark::DoNotOptimize(data.MoveBy(40));
        benchmark::DoNotOptimize(data.MoveBy(-41));
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_MoveByFarVsNear(benchmark::State& state) {
    TFixture& f = Fixture();
    constexpr int Rounds = 2000;
    double near = 0, far = 0;
    for (auto _ : state) {
        near += MoveRounds(*f.Data, 10, Rounds);
        far += MoveRounds(*f.Data, 900000, Rounds);
    }
    // Each round makes three moves, hence the 3.0. The ratio below needs no such scaling, as both
    // sides make the same number of moves.
    state.counters["near_ns_per_move"] = near / (state.iterations() * Rounds * 3.0) * 1e9;
    state.counters["far_ns_per_move"] = far / (state.iterations() * Rounds * 3.0) * 1e9;
    state.counters["ratio_moveby_far_vs_near"] = far / near;
}
BENCHMARK(BM_MoveByFarVsNear)->Unit(benchmark::kMillisecond);

struct TSums {
    // Needs 64 bits: one pass adds 500,000,500,000 from ID and 49,500,000 from Qty.
    std::int64_t Integers = 0;
    double Floats = 0;
    std::size_t Characters = 0;
};

// A scan as an application writes it: every field of every record.
double ScanDataSet(TDataSet& data, TSums& sums) {
    TField* id = data.FieldByName("ID");
    TField* name = data.FieldByName("Name");
    TField* amount = data.FieldByName("Amount");
    TField* day = data.FieldByName("Day");
    TField* qty = data.FieldByName("Qty");
    const auto start = Clock::now();
    // Keeps the attached 40-record link from following every Next; the matching EnableControls is
    // timed too.
    data.DisableControls();
    // The cursor may be anywhere, since MoveRounds and earlier scans leave it where they stopped.
    data.First();
    while (!data.GetEOF()) {
        sums.Integers += id->GetAsInteger();
        std::string text = name->GetAsString();
        sums.Characters += text.size();
        sums.Floats += amount->GetAsFloat();
        sums.Floats += day->GetAsDateTime();
        sums.Integers += qty->GetAsInteger();
        data.Next();
    }
    data.EnableControls();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The same values read from a vector of structs.
double ScanVector(const std::vector<TRow>& rows, TSums& sums) {
    const auto start = Clock::now();
    for (const TRow& row : rows) {
        sums.Integers += row.ID;
        // The copy is deliberate: ScanDataSet also puts each name into a string of its own, so
        // both loops pay for one.
        std::string text = row.Name;
        sums.Characters += text.size();
        sums.Floats += row.Amount;
        sums.Floats += row.Day;
        sums.Integers += row.Qty;
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_ScanVsVector(benchmark::State& state) {
    TFixture& f = Fixture();
    double scan = 0, plain = 0;
    // The totals run on over all iterations. Both sides add the same records each time, so they
    // stay comparable at the end.
    TSums a, b;
    for (auto _ : state) {
        scan += ScanDataSet(*f.Data, a);
        plain += ScanVector(f.Rows, b);
    }
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
    // Checks that both loops read the same data, without which the ratio would mean nothing. The
    // floating sums are left out of the comparison.
    if (a.Integers != b.Integers || a.Characters != b.Characters) state.SkipWithError("the scans read different values");
    state.counters["scan_ns_per_record"] = scan / (state.iterations() * double(RecordCount)) * 1e9;
    state.counters["vector_ns_per_record"] = plain / (state.iterations() * double(RecordCount)) * 1e9;
    state.counters["ratio_scan_vs_vector"] = scan / plain;
}
BENCHMARK(BM_ScanVsVector)->Unit(benchmark::kMillisecond);

// The result is in the counters; the time of the MemoryUsage call itself is incidental. A ratio of
// 1 would mean no overhead beyond RawBytes.
void BM_MemoryVsRaw(benchmark::State& state) {
    TFixture& f = Fixture();
    for (auto _ : state) benchmark::DoNotOptimize(f.Data->MemoryUsage());
    state.counters["bytes_per_record"] = double(f.Data->MemoryUsage()) / RecordCount;
    state.counters["raw_bytes_per_record"] = double(f.RawBytes) / RecordCount;
    state.counters["ratio_memory_vs_raw"] = double(f.Data->MemoryUsage()) / double(f.RawBytes);
}
BENCHMARK(BM_MemoryVsRaw);

}  // namespace

BENCHMARK_MAIN();
