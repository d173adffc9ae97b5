#pragma once

// What the database benchmarks share: reading a data link's window the way
// a grid paints it, and reporting a goal as the ratio of our time to the
// baseline's.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/timing.h"
#include "platform/db/datasource.h"

namespace vx::bench {

// Reads every value of every record in the link's window, each as its
// type holds it.
inline void ReadWindow(TDataSet& ds, TDataLink& link) {
    int active = link.GetActiveRecord();
    for (int i = 0; i < link.GetRecordCount(); ++i) {
        link.SetActiveRecord(i);
        for (int f = 0; f < ds.GetFieldCount(); ++f) {
            TField* field = ds.GetField(f);
            switch (field->GetDataType()) {
            case ftFloat: benchmark::DoNotOptimize(field->GetAsFloat()); break;
            case ftString: benchmark::DoNotOptimize(field->GetAsString()); break;
            case ftDate:
            case ftTime:
            case ftDateTime: benchmark::DoNotOptimize(field->GetAsDateTime()); break;
            default: benchmark::DoNotOptimize(field->GetAsLargeInt()); break;
            }
        }
    }
    link.SetActiveRecord(active);
}

// Sets ratio_<goal> (ours / bare) and the time per iteration of each side.
inline void Report(benchmark::State& state, const char* goal, Clock::duration ours, Clock::duration bare) {
    double n = static_cast<double>(state.iterations());
    state.counters[std::string("ratio_") + goal] = Seconds(ours) / Seconds(bare);
    state.counters["ours_us"] = Seconds(ours) * 1e6 / n;
    state.counters["bare_us"] = Seconds(bare) * 1e6 / n;
}

// ratio_open_10m_vs_1k: opening the first window of a 10,000,000-row
// table against a 1,000-row one, each Bench built from its row count and
// opened by open(bench).
template <typename Bench, typename Open>
void ReportOpen10MVs1K(benchmark::State& state, Open open) {
    Bench big(10000000);
    Bench small(1000);
    Clock::duration bigTime{}, smallTime{};
    auto openOnce = [&open](Bench& bench) {
        auto start = Clock::now();
        open(bench);
        return Clock::now() - start;
    };
    for (auto _ : state) {
        bigTime += openOnce(big);
        smallTime += openOnce(small);
    }
    Report(state, "open_10m_vs_1k", bigTime, smallTime);
}

}  // namespace vx::bench
