// Loading a CSV text into a memory dataset costs time in proportion to its
// columns: a header of 20,000 columns costs per column what one of 2,000
// does (ratio_wide_vs_narrow_per_column, 1 when linear, 10 when every
// column searched all the others). Both loads go with and without field
// definitions, and read every field by name once loaded, as a caller that
// maps columns would.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "platform/db/db.h"

namespace {

using namespace vx;
using Clock = std::chrono::steady_clock;

std::string ColumnName(int i) { return "Column" + std::to_string(i); }

std::string WideCSV(int columns) {
    std::string header, row;
    for (int i = 0; i < columns; ++i) {
        if (i) {
            header += ',';
            row += ',';
        }
        header += ColumnName(i);
        row += std::to_string(i);
    }
    return header + "\r\n" + row + "\r\n" + row + "\r\n";
}

// Seconds to load the text and find every field by name; with definitions,
// one integer definition per column is made first.
double LoadSeconds(const std::string& text, int columns, bool withDefinitions) {
    const auto start = Clock::now();
    TMemDataSet data;
    if (withDefinitions)
        for (int i = 0; i < columns; ++i) data.GetFieldDefs().Add(ColumnName(i), ftInteger);
    data.LoadFromCSVText(text);
    for (int i = 0; i < columns; ++i) benchmark::DoNotOptimize(data.FieldByName(ColumnName(i)));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (data.GetFields().GetCount() != columns || data.GetRecordCount() != 2) return -1;
    return seconds;
}

void BM_WideCSVHeader(benchmark::State& state) {
    const bool withDefinitions = state.range(0) != 0;
    constexpr int Narrow = 2000, Wide = 20000;
    const std::string narrowText = WideCSV(Narrow), wideText = WideCSV(Wide);
    double narrow = 0, wide = 0;
    for (auto _ : state) {
        const double n = LoadSeconds(narrowText, Narrow, withDefinitions);
        const double w = LoadSeconds(wideText, Wide, withDefinitions);
        if (n < 0 || w < 0) {
            state.SkipWithError("a load lost columns or rows");
            return;
        }
        narrow += n;
        wide += w;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["narrow_ms"] = narrow / iterations * 1e3;
    state.counters["wide_ms"] = wide / iterations * 1e3;
    state.counters["ratio_wide_vs_narrow_per_column"] = (wide / Wide) / (narrow / Narrow);
}
BENCHMARK(BM_WideCSVHeader)->ArgName("definitions")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
