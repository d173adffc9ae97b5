// Frames as a user sees them: a 1280 × 800 form with a data-aware grid over
// a 1,000,000-row SQLite table in a real SDL window, on a private Xvfb
// server the program starts itself (skipped, with a message, without Xvfb).
// The benchmarks share one form and run in this order:
//   BM_Open                ratio_open_vs_data_and_paint: from creating the form to the
//                          first presented frame, against the first data window plus
//                          one paint of the window (both measured later, warm); each
//                          step of opening is reported in milliseconds
//   BM_PageStep            ratio_page_step_vs_paint: a Page Down key, to the presented
//                          frame, against the grid's paint of the same window alone;
//                          page_step_shown_ms adds the wait for the server to have
//                          read the frame
//   BM_PagingMemory        ratio_rss_after_paging_vs_open: peak resident memory after
//                          500 Page Down steps against the peak after opening
//   BM_ScrollOneRow        ratio_scroll_one_row_present_vs_full: the bytes handed to SDL
//                          when the grid scrolls by one row, against a full frame
// The text cache's counters are reported beside the paging figures.

#include <benchmark/benchmark.h>

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/sqlite_table.h"
#include "grid/db_grid_vx.h"
#include "platform/controls/controls.h"
#include "platform/db/datasource.h"
#include "platform/db/sqlite_dataset.h"
#include "platform/graphics/font_engine.h"
#include "platform/win/window_manager.h"

extern char** environ;

namespace {

using namespace vx;
using Clock = std::chrono::steady_clock;

constexpr int FormWidth = 1280, FormHeight = 800;
constexpr int Rows = 1000000;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Xvfb on a display it chooses itself (-displayfd), for the program's life.
class TXvfb {
public:
    bool Start() {
        int fds[2];
        if (pipe(fds) != 0) return false;
        std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
                              nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        int rc = posix_spawnp(&FPid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (rc != 0) {
            FPid = -1;
            close(fds[0]);
            return false;
        }
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char buffer[16];
        while (poll(&p, 1, 10000) > 0) {
            ssize_t n = read(fds[0], buffer, sizeof buffer);
            if (n <= 0) break;
            number.append(buffer, std::size_t(n));
            if (number.find('\n') != std::string::npos) break;
        }
        close(fds[0]);
        while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
        if (number.empty()) return false;
        Display = ":" + number;
        return true;
    }
    ~TXvfb() {
        if (FPid > 0) {
            kill(FPid, SIGTERM);
            waitpid(FPid, nullptr, 0);
        }
    }
    std::string Display;

private:
    pid_t FPid = -1;
};

// Peak resident memory since the last ResetPeak.
std::int64_t PeakBytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6)) * 1024;
    return 0;
}

void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The shared scene: the connection, and the form once opened.
struct TScene {
    std::string Path;
    TSQLiteConnection Connection{nullptr};
    TForm* Form = nullptr;
    TSQLiteTable* Table = nullptr;
    TDBGridVX* Grid = nullptr;
    std::int64_t PeakAfterOpen = 0;
    double MoveMs = 0;  // moving the dataset for keys, with the grid's scroll

    ~TScene() { delete Form; }

    IBackend& Backend() { return WindowManager().Backend(); }

    // The form as an application makes it: table, source, grid, shown.
    void MakeForm() {
        Form = new TForm(nullptr);
        Form->SetBorderStyle(bsNone);
        Form->SetBounds(0, 0, FormWidth, FormHeight);
        Table = new TSQLiteTable(Form);
        Table->SetConnection(&Connection);
        Table->SetTableName("t");
        auto* source = new TDataSource(Form);
        source->SetDataSet(Table);
        Grid = new TDBGridVX(Form);
        Grid->SetParent(Form);
        Grid->SetAlign(alClient);
        Grid->SetDataSource(source);
        Form->SetActiveControl(Grid);
        // The grid has no keyboard of its own yet: this is what its Page
        // Down and Down do, moving the dataset (the grid follows the scroll).
        Grid->OnKeyDown = [this](TObject*, int& key, TShiftState) {
            auto start = Clock::now();
            if (key == VK_NEXT) Table->MoveBy(Grid->GetVisibleRowCount() - 1);
            else if (key == VK_DOWN) Table->Next();
            else return;
            key = 0;
            MoveMs += Ms(Clock::now() - start);
        };
        Table->Open();
    }

    // Hands a key to SDL as the X server would, and runs the loop until
    // the frame is presented.
    void Key(SDL_Scancode key) {
        for (Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
            SDL_Event e{};
            e.type = type;
            e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.scancode = key;
            e.key.keysym.sym = SDL_GetKeyFromScancode(key);
            SDL_PushEvent(&e);
        }
        WindowManager().ProcessMessages();
    }

    // The grid's paint of the whole window, without handing it over (nor
    // waiting for the server to finish reading the last one).
    double PaintMs() {
        Backend().Finish();
        Grid->Invalidate();
        auto start = Clock::now();
        UpdateWindow(Grid->GetHandle());
        double ms = Ms(Clock::now() - start);
        // Shown, and read by the server, outside the timing.
        WindowManager().ProcessMessages();
        Backend().Finish();
        return ms;
    }
};

TScene* Scene = nullptr;

void ReportCache(benchmark::State& state) {
    if (auto* pango = dynamic_cast<PangoFontEngine*>(&GetFontEngine())) {
        TTextCacheStats s = pango->CacheStats();
        state.counters["run_cache_kb"] = double(s.RunBytes) / 1024;
        state.counters["glyph_cache_kb"] = double(s.GlyphBytes) / 1024;
        state.counters["run_hit_rate"] = double(s.RunHits) / double(std::max<std::uint64_t>(1, s.RunHits + s.RunMisses));
        state.counters["run_evictions"] = double(s.RunEvictions);
    }
}

void BM_Open(benchmark::State& state) {
    for (auto _ : state) {
        ResetPeak();
        IBackend& backend = Scene->Backend();
        std::uint64_t presents = backend.PresentStats().Presents;
        std::uint64_t handover = backend.PresentStats().Nanoseconds;
        auto start = Clock::now();
        // The first font load, as the form's first measurement makes it.
        GetFontEngine().Metrics(CreateFontIndirect(TFontData()));
        auto font = Clock::now();
        Scene->MakeForm();
        auto made = Clock::now();
        Scene->Form->Show();
        auto shown = Clock::now();
        while (backend.PresentStats().Presents == presents) WindowManager().ProcessMessages();
        auto presented = Clock::now();
        Scene->PeakAfterOpen = PeakBytes();
        double handoverMs = double(backend.PresentStats().Nanoseconds - handover) / 1e6;
        double openMs = Ms(presented - start);

        // The baseline, warm: the first data window of the table (opened
        // with a link of the grid's rows) and one paint of the window.
        std::vector<double> data, paint;
        for (int i = 0; i < 9; ++i) {
            auto s = Clock::now();
            TSQLiteTable table(nullptr);
            table.SetConnection(&Scene->Connection);
            table.SetTableName("t");
            TDataSource source(nullptr);
            source.SetDataSet(&table);
            TDataLink link;
            link.SetDataSource(&source);
            link.SetBufferCount(Scene->Grid->GetVisibleRowCount() + 1);
            table.Open();
            for (int r = 0; r < link.GetRecordCount(); ++r) {
                link.SetActiveRecord(r);
                for (int f = 0; f < table.GetFieldCount(); ++f) benchmark::DoNotOptimize(table.GetField(f)->GetDisplayText());
            }
            data.push_back(Ms(Clock::now() - s));
            link.SetDataSource(nullptr);
            paint.push_back(Scene->PaintMs());
        }
        double base = Median(data) + Median(paint);
        state.counters["ratio_open_vs_data_and_paint"] = openMs / base;
        state.counters["open_ms"] = openMs;
        state.counters["open_first_font_ms"] = Ms(font - start);
        state.counters["open_form_and_data_ms"] = Ms(made - font);
        state.counters["open_os_window_ms"] = Ms(shown - made);
        state.counters["open_first_paint_ms"] = Ms(presented - shown) - handoverMs;
        state.counters["open_first_handover_ms"] = handoverMs;
        state.counters["data_window_ms"] = Median(data);
        state.counters["paint_ms"] = Median(paint);
    }
}
BENCHMARK(BM_Open)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PageStep(benchmark::State& state) {
    IBackend& backend = Scene->Backend();
    std::vector<double> steps, shown, paints, moves, handovers;
    std::uint64_t presents = 0;
    for (auto _ : state) {
        TPresentStats before = backend.PresentStats();
        double moved = Scene->MoveMs;
        auto start = Clock::now();
        Scene->Key(SDL_SCANCODE_PAGEDOWN);
        steps.push_back(Ms(Clock::now() - start));
        backend.Finish();
        shown.push_back(Ms(Clock::now() - start));
        presents += backend.PresentStats().Presents - before.Presents;
        handovers.push_back(double(backend.PresentStats().Nanoseconds - before.Nanoseconds) / 1e6);
        moves.push_back(Scene->MoveMs - moved);
        paints.push_back(Scene->PaintMs());
    }
    state.counters["page_step_move_ms"] = Median(moves);
    state.counters["page_step_handover_ms"] = Median(handovers);
    state.counters["ratio_page_step_vs_paint"] = Median(steps) / Median(paints);
    state.counters["page_step_ms"] = Median(steps);
    // Until the server has read the frame (it copies while the program waits for input).
    state.counters["page_step_shown_ms"] = Median(shown);
    state.counters["paint_ms"] = Median(paints);
    state.counters["presents_per_step"] = double(presents) / double(steps.size());
}
BENCHMARK(BM_PageStep)->Iterations(50)->Unit(benchmark::kMillisecond);

void BM_PagingMemory(benchmark::State& state) {
    for (auto _ : state) {
        for (int i = 0; i < 500; ++i) Scene->Key(SDL_SCANCODE_PAGEDOWN);
        std::int64_t peak = PeakBytes();
        state.counters["ratio_rss_after_paging_vs_open"] = double(peak) / double(Scene->PeakAfterOpen);
        state.counters["peak_open_mb"] = double(Scene->PeakAfterOpen) / 1048576.0;
        state.counters["peak_paging_mb"] = double(peak) / 1048576.0;
        state.counters["record"] = double(Scene->Table->FieldByName("id")->GetAsInteger());
        ReportCache(state);
    }
}
BENCHMARK(BM_PagingMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ScrollOneRow(benchmark::State& state) {
    IBackend& backend = Scene->Backend();
    const double full = double(FormWidth) * FormHeight * 4;
    std::vector<double> handed;
    std::uint64_t moved = 0;
    for (auto _ : state) {
        // Down from the last visible row scrolls by one row; a move inside
        // the rows does not scroll and is left out.
        TPresentStats before = backend.PresentStats();
        Scene->Key(SDL_SCANCODE_DOWN);
        TPresentStats after = backend.PresentStats();
        if (after.MovedBytes == before.MovedBytes) continue;
        moved += after.MovedBytes - before.MovedBytes;
        handed.push_back(double(after.Bytes - before.Bytes));
    }
    if (handed.empty()) {
        state.SkipWithError("the grid never scrolled by one row");
        return;
    }
    state.counters["ratio_scroll_one_row_present_vs_full"] = Median(handed) / full;
    state.counters["scroll_handed_kb"] = Median(handed) / 1024;
    state.counters["scroll_moved_kb"] = double(moved) / double(handed.size()) / 1024;
    state.counters["scrolls"] = double(handed.size());
}
BENCHMARK(BM_ScrollOneRow)->Iterations(60)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TXvfb server;
    if (!server.Start()) {
        std::fprintf(stderr, "bench_frames: skipped: Xvfb is not available here\n");
        return 0;
    }
    setenv("DISPLAY", server.Display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("VX_BACKEND", "sdl", 1);
    {
        // The application starts its window system before it makes a form.
        auto start = Clock::now();
        WindowManager();
        std::fprintf(stderr, "bench_frames: window system (SDL video on %s) started in %.1f ms\n", server.Display.c_str(),
                    Ms(Clock::now() - start));
        TScene scene;
        scene.Path = BenchTablePath(Rows);
        scene.Connection.SetDatabaseName(scene.Path);
        scene.Connection.Open();
        Scene = &scene;
        benchmark::RunSpecifiedBenchmarks();
        Scene = nullptr;
    }
    ResetApplication();
    benchmark::Shutdown();
    return 0;
}
