// A full repaint of a 1920 × 1080 grid picture: 2,000 cells of 40 × 18
// pixels, each filled, bordered by two one-pixel lines and given a text of 6
// to 12 characters, left, right or centred and clipped to the cell, in
// DejaVu Sans 12 px through the Pango engine.
//
// One benchmark draws the same picture four ways, interleaved frame by frame
// so that they share the machine's state, and reports the ratios of the
// medians:
//   direct  cairo calls with glyph runs shaped before timing (the limit)
//   naive   cairo geometry and a new PangoLayout per cell
//   warm    our canvas and DrawTextEx, strings drawn before
//   cold    the same with 2,000 strings never drawn before
// ratio_platform_overhead = warm / direct, ratio_vs_naive = warm / naive,
// ratio_cold_vs_naive = cold / naive.

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/direct_text.h"
#include "platform/graphics/graphics.h"

namespace {

using namespace vx;

// Lays out a fixed table of cells and texts and times how long plain cairo, Pango layouts and the
// project's canvas take to draw it. CellRect and the cell index modulo 3 set place and alignment
// for every frame function, so a change to the geometry must reach all of them or the ratios
// compare different pictures. The two cairo frames share one context, while OurFrame draws on its
// own bitmap. PreShape and a first OurFrame must run before the loop, because the timed part
// relies on their results.
constexpr int Width = 1920, Height = 1080;
constexpr int Columns = 40, Rows = 50;  // 2,000 cells
constexpr int CellWidth = 40, CellHeight = 18;
constexpr int Frames = 25;
// Indexed by i % 3. PreShape and NaiveFrame repeat this order (left, right, centre) in their own
// conditions, so the three must change together.
constexpr std::uint32_t Align[3] = {DT_LEFT, DT_RIGHT, DT_CENTER};

// Cells are numbered row by row, and the extra pixel in each step leaves room for the line at the
// right and bottom. Cell 41 is column 1, row 1 and starts at (41, 19). The whole table takes 1640
// × 950 pixels of the picture.
TRect CellRect(int i) {
    int col = i % Columns, row = i / Columns;
    return Bounds(col * (CellWidth + 1), row * (CellHeight + 1), CellWidth, CellHeight);
}

// Texts of 6 to 12 characters like those of a table; distinct per frame tag.
std::vector<std::string> MakeTexts(int tag) {
    std::vector<std::string> texts;
    texts.reserve(Columns * Rows);
    char buffer[64];
    for (int i = 0; i < Columns * Rows; ++i) {
        // Unsigned arithmetic wraps, so the product scatters neighbouring indexes without
        // undefined overflow. With tag 0, cell 1 gives v = 2654435761 and the text "31,889.61".
        // The same tag gives the same texts on every run.
        unsigned v = unsigned(i) * 2654435761u + unsigned(tag) * 40503u;
        switch (i % 5) {
            case 0: std::snprintf(buffer, sizeof buffer, "Cust %05u", (v >> 8) % 100000); break;
            case 1: std::snprintf(buffer, sizeof buffer, "%u,%03u.%02u", (v >> 20) % 100, (v >> 8) % 1000, v % 100); break;
            case 2: std::snprintf(buffer, sizeof buffer, "20%02u-%02u-%02u", (v >> 4) % 100, (v >> 12) % 12 + 1, v % 28 + 1); break;
            case 3: std::snprintf(buffer, sizeof buffer, "Item #%u", (v >> 6) % 100000); break;
            default: std::snprintf(buffer, sizeof buffer, "%u", 100000 + (v >> 3) % 900000); break;
        }
        std::string s = buffer;
        // The longest text the formats give is "Item #" with five digits, 11 characters, so this
        // limit takes effect only if a format grows.
        if (s.size() > 12) s.resize(12);
        texts.push_back(s);
    }
    return texts;
}

double Seconds(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// Sorts its own copy, so the caller's samples keep their order. With 25 samples it returns the
// 13th smallest, with an even count the upper of the two middle ones. The vector must not be
// empty.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void CairoGeometry(cairo_t* cr, const TRect& r) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, r.Left, r.Top, r.Width(), r.Height());
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.75, 0.75, 0.75);
    // Both lines are filled rectangles, which lie on whole pixels without the half-pixel shift a
    // stroke would need. The extra pixel of height gives the corner to the vertical line, so the
    // two don't overlap.
    cairo_rectangle(cr, r.Right, r.Top, 1, r.Height() + 1);
    cairo_rectangle(cr, r.Left, r.Bottom, r.Width(), 1);
    cairo_fill(cr);
}

// Pre-shaped glyph runs, the fastest way cairo can draw the texts.
struct TPreShaped {
    cairo_scaled_font_t* Font;
    std::vector<std::vector<cairo_glyph_t>> Glyphs;  // positioned in their cells
};

// Shapes each text item by item, adding up the advance in Pango units, and then moves the finished
// run to its cell. Only glyph numbers are kept, so all texts must be covered by the one font
// loaded here.
TPreShaped PreShape(const std::vector<std::string>& texts, PangoContext* context, PangoFontDescription* desc) {
    TPreShaped result;
    PangoFont* font = pango_context_load_font(context, desc);
    // Takes a reference of its own, because the PangoFont that holds the scaled font is released
    // at the end.
    result.Font = cairo_scaled_font_reference(pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font)));
    PangoFontMetrics* metrics = pango_font_get_metrics(font, nullptr);
    int ascent = PANGO_PIXELS(pango_font_metrics_get_ascent(metrics));
    pango_font_metrics_unref(metrics);
    PangoGlyphString* glyphs = pango_glyph_string_new();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string& t = texts[i];
        GList* items = pango_itemize(context, t.c_str(), 0, int(t.size()), nullptr, nullptr);
        std::vector<cairo_glyph_t> run;
        int x = 0;
        for (GList* l = items; l; l = l->next) {
            auto* item = static_cast<PangoItem*>(l->data);
            // The whole text goes along as context for the item. The glyph string is refilled by
            // each call, so its glyphs must be copied out before the next one.
            pango_shape_with_flags(t.c_str() + item->offset, item->length, t.c_str(), int(t.size()), &item->analysis,
                                   glyphs, PANGO_SHAPE_ROUND_POSITIONS);
            for (int g = 0; g < glyphs->num_glyphs; ++g) {
                run.push_back({glyphs->glyphs[g].glyph, (x + glyphs->glyphs[g].geometry.x_offset) / double(PANGO_SCALE), 0});
                // x runs on across items, so a text split into several items stays one continuous
                // line.
                x += glyphs->glyphs[g].geometry.width;
            }
            pango_item_free(item);
        }
        // Frees only the list's links; the items were freed one by one above.
        g_list_free(items);
        TRect r = CellRect(int(i));
        InflateRect(r, -2, -2);
        int w = PANGO_PIXELS(x);
        // The width is known only after shaping, so placing is a second step. A text wider than
        // the 36 pixels inside the margins starts outside them: centred with 50 pixels it begins
        // at (36 - 50) / 2 = -7, and the clip cuts both ends.
        int left = i % 3 == 0 ? r.Left : i % 3 == 1 ? r.Right - w : r.Left + (r.Width() - w) / 2;
        for (auto& g : run) {
            g.x += left;
            // Cairo places glyphs by their baseline, hence the ascent below the top edge.
            g.y = r.Top + ascent;
        }
        result.Glyphs.push_back(std::move(run));
    }
    pango_glyph_string_free(glyphs);
    g_object_unref(font);
    return result;
}

void DirectFrame(cairo_t* cr, const TPreShaped& shaped) {
    // NaiveFrame uses the same context between these frames, so the state is set at the start of
    // each frame rather than taken for granted.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_scaled_font(cr, shaped.Font);
    for (int i = 0; i < Columns * Rows; ++i) {
        TRect r = CellRect(i);
        CairoGeometry(cr, r);
        // cairo_clip can only narrow the current clip. Without the save and restore around each
        // cell, the second cell would meet the first one's clip and nothing more would show.
        cairo_save(cr);
        cairo_rectangle(cr, r.Left + 2, r.Top + 2, r.Width() - 4, r.Height() - 4);
        cairo_clip(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_show_glyphs(cr, shaped.Glyphs[std::size_t(i)].data(), int(shaped.Glyphs[std::size_t(i)].size()));
        cairo_restore(cr);
    }
    // Completes pending drawing while the clock still runs, so its cost counts for this frame.
    cairo_surface_flush(cairo_get_target(cr));
}

void NaiveFrame(cairo_t* cr, const std::vector<std::string>& texts, PangoFontDescription* desc,
                const cairo_font_options_t* options) {
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    for (int i = 0; i < Columns * Rows; ++i) {
        TRect r = CellRect(i);
        CairoGeometry(cr, r);
        PangoLayout* layout = pango_cairo_create_layout(cr);
        // Each layout made from the cairo context brings a new Pango context, so the font options
        // must be set again for every cell.
        pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
        pango_layout_set_font_description(layout, desc);
        pango_layout_set_text(layout, texts[std::size_t(i)].c_str(), int(texts[std::size_t(i)].size()));
        int w = 0, h = 0;
        // Measured after font and text are set, since right and centred texts need the width.
        pango_layout_get_pixel_size(layout, &w, &h);
        InflateRect(r, -2, -2);
        int left = i % 3 == 0 ? r.Left : i % 3 == 1 ? r.Right - w : r.Left + (r.Width() - w) / 2;
        cairo_save(cr);
        cairo_rectangle(cr, r.Left, r.Top, r.Width(), r.Height());
        cairo_clip(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        // A layout is placed by its top left corner, not by the baseline, so no ascent is added
        // here.
        cairo_move_to(cr, left, r.Top);
        pango_cairo_show_layout(cr, layout);
        cairo_restore(cr);
        g_object_unref(layout);
    }
    cairo_surface_flush(cairo_get_target(cr));
}

void OurFrame(TCanvas* canvas, const std::vector<std::string>& texts) {
    for (int i = 0; i < Columns * Rows; ++i) {
        TRect r = CellRect(i);
        canvas->FillRect(r);
        canvas->MoveTo(r.Right, r.Top);
        // The end points follow the GDI rule that LineTo leaves out the last pixel: r.Bottom + 1
        // includes the corner, and the horizontal line stops just before it, as in CairoGeometry.
        canvas->LineTo(r.Right, r.Bottom + 1);
        canvas->MoveTo(r.Left, r.Bottom);
        canvas->LineTo(r.Right, r.Bottom);
        TRect tr = r;
        InflateRect(tr, -2, -2);
        DRAWTEXTPARAMS params;
        DrawTextEx(canvas->GetHandle(), texts[std::size_t(i)], tr,
                   DT_NOPREFIX | DT_EXPANDTABS | Align[i % 3], &params);
    }
}

void BM_GridRepaint(benchmark::State& state) {
    auto engine = std::make_shared<PangoFontEngine>();
    SetFontEngine(engine);

    // Our side: a bitmap with its canvas.
    TBitmap ours(Width, Height);
    TCanvas* canvas = ours.GetCanvas();
    canvas->GetFont()->SetName("DejaVu Sans");
    canvas->GetFont()->SetHeight(-12);
    canvas->GetFont()->SetColor(clBlack);
    canvas->GetBrush()->SetColor(clWhite);
    canvas->GetPen()->SetColor(clSilver);

    // The benchmark's own side: a surface and the same font options.
    TDirectCairoText baseline(Width, Height);
    cairo_t* cr = baseline.Cr;
    [[maybe_unused]] const cairo_font_options_t* options = baseline.Options;
    PangoContext* context = baseline.Context;
    PangoFontDescription* desc = baseline.Desc;

    std::vector<std::string> warm = MakeTexts(0);
    std::vector<std::vector<std::string>> cold;
    // The tags are multiples of 7919 and never 0, the tag of the warm texts. The 27 sets outnumber
    // the 25 frames, so the index below doesn't wrap and no set is drawn twice.
    for (int f = 1; f <= Frames + 2; ++f) cold.push_back(MakeTexts(f * 7919));
    TPreShaped shaped = PreShape(warm, context, desc);
    OurFrame(canvas, warm);  // warms the cache

    std::vector<double> direct, naive, ourWarm, ourCold;
    std::size_t frame = 0;
    for (auto _ : state) {
        auto t = std::chrono::steady_clock::now();
        DirectFrame(cr, shaped);
        direct.push_back(Seconds(t));
        // The clock is read again after the previous sample is stored, so growing a vector isn't
        // charged to the next drawing.
        t = std::chrono::steady_clock::now();
        NaiveFrame(cr, warm, desc, options);
        naive.push_back(Seconds(t));
        t = std::chrono::steady_clock::now();
        OurFrame(canvas, warm);
        ourWarm.push_back(Seconds(t));
        t = std::chrono::steady_clock::now();
        OurFrame(canvas, cold[frame++ % cold.size()]);
        ourCold.push_back(Seconds(t));
        // Reads a pixel back so that the drawing has a used result. It falls outside the four
        // samples, though within the iteration time the library prints, which is the sum of all
        // four drawings.
        benchmark::DoNotOptimize(ours.GetPixel(1, 1));
    }
    double d = Median(direct), n = Median(naive), w = Median(ourWarm), c = Median(ourCold);
    state.counters["ratio_platform_overhead"] = w / d;
    state.counters["ratio_vs_naive"] = w / n;
    state.counters["ratio_cold_vs_naive"] = c / n;
    state.counters["median_ms_direct"] = d * 1e3;
    state.counters["median_ms_naive"] = n * 1e3;
    state.counters["median_ms_warm"] = w * 1e3;
    state.counters["median_ms_cold"] = c * 1e3;

    // The last drawing of each iteration is the cold one, so the saved picture shows those texts
    // and not the warm ones.
    if (const char* file = std::getenv("VX_BENCH_SCREENSHOT")) ours.SaveToFile(file);
    cairo_scaled_font_destroy(shaped.Font);
    SetFontEngine(nullptr);
}
// The fixed count sets the number of samples per median and must stay within the number of cold
// sets.
BENCHMARK(BM_GridRepaint)->Iterations(Frames)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
