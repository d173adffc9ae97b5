// The base grid's paint pass against the drawing limit, and the cost of
// scrolling by one row.
//
// BM_GridPaint: a 1920 × 1080 string grid of 60 columns × 2,000 rows (cells
// of 120 × 24 with one-pixel lines, about 700 visible cells with texts of 6
// to 12 characters in DejaVu Sans 12 px through the Pango engine) repainted
// whole through the window system (WM_PAINT, the paint pass, DrawCell,
// the canvas) against direct cairo calls with glyph runs shaped before
// timing, for the same cells, interleaved frame by frame:
//   ratio_paint_vs_raw = grid / direct (medians).
//
// BM_GridScrollOneRow: the grid scrolled by one row with ScrollWindowEx and
// painted; counts the cells painted against the cells of one row:
//   ratio_scroll_cells_vs_row = cells painted / columns visible.

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/direct_text.h"
#include "platform/controls/forms.h"
#include "platform/graphics/graphics.h"
#include "platform/grids/grids.h"
#include "platform/win/window_manager.h"

namespace {

using namespace vx;

// Builds a headless form filled by a string grid, then measures a full repaint and a scroll by one
// row. TScene owns the window system and the form, and TCountingGrid counts the cells that pass
// through DrawCell. TDirect asks the laid-out grid for its cell rectangles and texts once, then
// replays them with cairo, so it must be built after the scene and before any scrolling. Both
// benchmarks set the font engine before the scene exists, because showing the form can already
// need it.
constexpr int Width = 1920, Height = 1080;
constexpr int Cols = 60, Rows = 2000;
// With the line a column takes 121 pixels, so 1920 pixels show 15 whole columns and part of a
// sixteenth: 16 × 45 = 720 cells.
constexpr int ColWidth = 120, RowHeight = 23;  // 45 rows of 24 pixels fill 1080 exactly
constexpr int Frames = 25;

// The text depends only on the cell's position, and the column picks the format, so a column holds
// one kind of value. Column 0 of row 1 has index 60, which wraps to v = 352355708 and gives "Cust
// 76389".
std::string CellText(int col, int row) {
    unsigned v = unsigned(row * Cols + col) * 2654435761u;
    char buffer[64];
    switch (col % 5) {
        case 0: std::snprintf(buffer, sizeof buffer, "Cust %05u", (v >> 8) % 100000); break;
        case 1: std::snprintf(buffer, sizeof buffer, "%u,%03u.%02u", (v >> 20) % 100, (v >> 8) % 1000, v % 100); break;
        case 2: std::snprintf(buffer, sizeof buffer, "20%02u-%02u-%02u", (v >> 4) % 100, (v >> 12) % 12 + 1, v % 28 + 1); break;
        case 3: std::snprintf(buffer, sizeof buffer, "Item #%u", (v >> 6) % 100000); break;
        default: std::snprintf(buffer, sizeof buffer, "%u", 100000 + (v >> 3) % 900000); break;
    }
    std::string s = buffer;
    if (s.size() > 12) s.resize(12);
    return s;
}

double Seconds(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// Works on a copy and needs at least one sample; for an even count it takes the upper middle one.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A string grid that counts the cells it paints.
class TCountingGrid : public TStringGrid {
public:
    using TStringGrid::TStringGrid;
    // Runs on until a benchmark sets it to 0, which has to happen before the paint to be counted.
    int Painted = 0;

protected:
    void DrawCell(int acol, int arow, const TRect& arect, TGridDrawState astate) override {
        ++Painted;
        TStringGrid::DrawCell(acol, arow, arect, astate);
    }
};

// A headless form filled by the grid.
struct TScene {
    // Declared first, so the window system exists before the form is created and goes away only
    // after the destructor's body has deleted the form.
    TWindowSystemScope Windows{std::make_unique<THeadlessBackend>(2560, 1440)};
    TForm* Form = nullptr;
    TCountingGrid* Grid = nullptr;

    TScene() {
        Form = new TForm(nullptr);
        Form->SetBorderStyle(bsNone);
        Form->SetBounds(0, 0, Width, Height);
        Grid = new TCountingGrid(Form);
        Grid->SetBorderStyle(bsNone);
        Grid->SetParent(Form);
        // Scroll bars would take space from the cells and leave the grid fewer of them to paint
        // than the full 1920 × 1080.
        Grid->SetScrollBars(ssNone);
        Grid->SetBounds(0, 0, Form->GetClientWidth(), Form->GetClientHeight());
        Grid->GetFont()->SetName("DejaVu Sans");
        Grid->GetFont()->SetHeight(-12);
        Grid->SetColCount(Cols);
        Grid->SetRowCount(Rows);
        Grid->SetDefaultColWidth(ColWidth);
        Grid->SetDefaultRowHeight(RowHeight);
        for (int r = 0; r < Rows; ++r)
            for (int c = 0; c < Cols; ++c) Grid->SetCells(c, r, CellText(c, r));
        Form->Show();
        // Handles the messages that showing the form has queued, so they don't fall into the first
        // timed frame.
        Windows.Manager().ProcessMessages();
    }
    // The grid was created with the form as its owner and goes with it, so it must not be deleted
    // separately.
    ~TScene() { delete Form; }

    // Invalidate only marks the area; UpdateWindow has the paint message handled before it
    // returns. A clock read after this call therefore covers the whole paint.
    void Repaint() {
        Grid->Invalidate();
        UpdateWindow(Grid->GetHandle());
    }
};

// The limit: cairo fills, lines and pre-shaped glyph runs for the cells the
// grid shows, clipped like the grid clips them.
struct TDirect {
    struct TCell {
        TRect Rect;
        std::vector<cairo_glyph_t> Glyphs;
    };
    std::vector<TCell> Cells;
    cairo_scaled_font_t* Font = nullptr;

    // Walks the grid from row 0, keeps the cells with a visible rectangle and shapes their texts
    // in place. The grid must stand at its first row, because the search ends at the first hidden
    // row below the fixed ones.
    TDirect(TCustomGrid& grid, PangoContext* context, PangoFontDescription* desc,
            const std::function<std::string(int, int)>& text) {
        PangoFont* font = pango_context_load_font(context, desc);
        Font = cairo_scaled_font_reference(pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font)));
        PangoFontMetrics* metrics = pango_font_get_metrics(font, nullptr);
        const int ascent = PANGO_PIXELS(pango_font_metrics_get_ascent(metrics));
        pango_font_metrics_unref(metrics);
        PangoGlyphString* glyphs = pango_glyph_string_new();
        for (int r = 0; r < grid.GetRowCount(); ++r) {
            for (int c = 0; c < grid.GetColCount(); ++c) {
                const TRect rect = grid.CellRect(c, r);
                // Cells out of view have an empty rectangle and are left out before the costly
                // shaping.
                if (rect.IsEmpty()) continue;
                const std::string t = text(c, r);
                TCell cell{rect, {}};
                GList* items = pango_itemize(context, t.c_str(), 0, int(t.size()), nullptr, nullptr);
                int x = 0;
                for (GList* l = items; l; l = l->next) {
                    auto* item = static_cast<PangoItem*>(l->data);
                    pango_shape_with_flags(t.c_str() + item->offset, item->length, t.c_str(), int(t.size()),
                                           &item->analysis, glyphs, PANGO_SHAPE_ROUND_POSITIONS);
                    for (int g = 0; g < glyphs->num_glyphs; ++g) {
                        // Glyphs start 2 pixels inside the cell, with the baseline one ascent
                        // below that margin. Offsets come in Pango units, 1024 to a pixel: in a
                        // cell at 121, an advance of 7168 puts the next glyph at 121 + 2 + 7 =
                        // 130.
                        cell.Glyphs.push_back({glyphs->glyphs[g].glyph,
                                               rect.Left + 2 + (x + glyphs->glyphs[g].geometry.x_offset) /
                                                               double(PANGO_SCALE),
                                               double(rect.Top + 2 + ascent)});
                        x += glyphs->glyphs[g].geometry.width;
                    }
                    pango_item_free(item);
                }
                g_list_free(items);
                Cells.push_back(std::move(cell));
            }
            // Column 0 stands for the whole row. With 45 rows in view the loop ends at row 45
            // instead of asking about all 2,000; fixed rows never end it.
            if (grid.CellRect(0, r).IsEmpty() && r >= grid.GetFixedRows()) break;
        }
        pango_glyph_string_free(glyphs);
        g_object_unref(font);
    }
    ~TDirect() { cairo_scaled_font_destroy(Font); }

    // Does no shaping or measuring, only fills and glyph drawing, which makes it the lower bound
    // for the grid's time.
    void Frame(cairo_t* cr) const {
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        cairo_set_scaled_font(cr, Font);
        for (const TCell& cell : Cells) {
            const TRect& r = cell.Rect;
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_rectangle(cr, r.Left, r.Top, r.Width(), r.Height());
            cairo_fill(cr);
            cairo_set_source_rgb(cr, 0.75, 0.75, 0.75);
            cairo_rectangle(cr, r.Right, r.Top, 1, r.Height() + 1);
            cairo_rectangle(cr, r.Left, r.Bottom, r.Width(), 1);
            cairo_fill(cr);
            // The clip is the full cell, without the text margin, and must be undone per cell
            // because clips only ever shrink.
            cairo_save(cr);
            cairo_rectangle(cr, r.Left, r.Top, r.Width(), r.Height());
            cairo_clip(cr);
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_show_glyphs(cr, cell.Glyphs.data(), int(cell.Glyphs.size()));
            cairo_restore(cr);
        }
        cairo_surface_flush(cairo_get_target(cr));
    }
};

void BM_GridPaint(benchmark::State& state) {
    SetFontEngine(std::make_shared<PangoFontEngine>());
    TScene scene;

    TDirectCairoText baseline(Width, Height);
    cairo_t* cr = baseline.Cr;
    [[maybe_unused]] const cairo_font_options_t* options = baseline.Options;
    PangoContext* context = baseline.Context;
    PangoFontDescription* desc = baseline.Desc;
    {
        // Takes the strings from the grid itself, so both sides draw the same texts. The enclosing
        // block releases this object's font before the engine is taken away.
        TDirect direct(*scene.Grid, context, desc,
                       [&](int c, int r) { return scene.Grid->GetCells(c, r); });
        scene.Repaint();  // warms the shaped-run cache

        std::vector<double> raw, grid;
        for (auto _ : state) {
            auto t = std::chrono::steady_clock::now();
            direct.Frame(cr);
            raw.push_back(Seconds(t));
            // Reset in every frame and outside both timed spans, so the counter reported at the
            // end covers the last repaint alone.
            scene.Grid->Painted = 0;
            t = std::chrono::steady_clock::now();
            scene.Repaint();
            grid.push_back(Seconds(t));
        }
        const double d = Median(raw), g = Median(grid);
        state.counters["ratio_paint_vs_raw"] = g / d;
        state.counters["median_ms_raw"] = d * 1e3;
        state.counters["median_ms_grid"] = g * 1e3;
        // Reported beside cells_painted so that a reader can tell whether both sides drew about
        // the same number of cells; the ratio means little if they differ much.
        state.counters["cells"] = double(direct.Cells.size());
        state.counters["cells_painted"] = scene.Grid->Painted;
    }
    if (const char* file = std::getenv("VX_BENCH_SCREENSHOT")) {
        auto shot = scene.Windows.Manager().Snapshot(scene.Form->GetHandle());
        shot->SaveToPng(file);
    }
    SetFontEngine(nullptr);
}
BENCHMARK(BM_GridPaint)->Iterations(Frames)->Unit(benchmark::kMillisecond);

void BM_GridScrollOneRow(benchmark::State& state) {
    SetFontEngine(std::make_shared<PangoFontEngine>());
    {
        // The inner block destroys the scene while the font engine is still set.
        TScene scene;
        // Clears any paint still due, so the first step counts only what scrolling itself exposes.
        scene.Repaint();
        int painted = 0, steps = 0;
        for (auto _ : state) {
            scene.Grid->Painted = 0;
            int top = scene.Grid->GetTopRow() + 1;
            // Goes back to the first scrollable row before the end of the table comes into view.
            // From top row 1, the 200 steps end at 201, far from the limit of 1,900.
            if (top > Rows - 100) top = scene.Grid->GetFixedRows();
            // Must be worked out before SetTopRow changes the top row. A jump back isn't a step of
            // one row, so its cells are kept out of the totals.
            const bool far = top != scene.Grid->GetTopRow() + 1;
            scene.Grid->SetTopRow(top);
            // Paints the exposed area at once; otherwise Painted would be read before the cells
            // were drawn.
            UpdateWindow(scene.Grid->GetHandle());
            if (!far) {
                painted += scene.Grid->Painted;
                ++steps;
            }
        }
        // Whole scrollable columns, the fixed ones and one more for the column cut off at the
        // right edge. With one fixed column that is 14 + 1 + 1 = 16, so 16 cells painted per step
        // give a ratio of 1.
        const int visibleCols = scene.Grid->GetVisibleColCount() + scene.Grid->GetFixedCols() + 1;
        // Without a counted step the result is 0 instead of a division by zero.
        state.counters["cells_painted_per_step"] = steps ? double(painted) / steps : 0;
        state.counters["ratio_scroll_cells_vs_row"] = steps ? double(painted) / steps / visibleCols : 0;
    }
    SetFontEngine(nullptr);
}
BENCHMARK(BM_GridScrollOneRow)->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
