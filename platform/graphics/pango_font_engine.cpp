#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <bitset>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/graphics/font_engine.h"

namespace vx {

namespace {

struct TStringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};

// A run of glyphs in one font.
struct TGlyphSegment {
    cairo_scaled_font_t* Font = nullptr;  // referenced
    std::vector<cairo_glyph_t> Glyphs;    // x from the run's start, y from the baseline
};

// A glyph rendered once: its coverage and where it lies from its origin.
struct TGlyphImage {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Coverage;
};

// A glyph of a run ready to draw: its image and whole-pixel position from
// the run's origin on the baseline.
struct TPlacedGlyph {
    const TGlyphImage* Image;
    int X;
    int Y;
};

// A shaped string: its width, its glyphs and, for fitting, the width up to
// every cluster boundary.
struct TShapedRun {
    int Width = 0;
    std::vector<TGlyphSegment> Segments;
    std::vector<std::pair<std::uint32_t, int>> Boundaries;  // (byte offset, width before it), ascending
    // Filled on the first draw.
    bool Placed = false;
    std::vector<TPlacedGlyph> Glyphs;
};

using TGlyphImages = std::unordered_map<unsigned long, TGlyphImage>;

struct TFontEntry {
    PangoFontDescription* Description = nullptr;
    PangoFont* Primary = nullptr;
    cairo_scaled_font_t* PrimaryScaled = nullptr;
    PangoAnalysis Analysis{};
    std::bitset<128> Covered;  // ASCII characters the primary font has
    TFontMetrics Metrics;
    std::unordered_map<std::string, TShapedRun, TStringHash, std::equal_to<>> Runs;
};

}  // namespace

struct PangoFontEngine::TImpl {
    PangoFontMap* FontMap = nullptr;
    PangoContext* Context = nullptr;
    PangoLanguage* Language = nullptr;
    std::unordered_map<HFONT, std::unique_ptr<TFontEntry>> Fonts;
    std::size_t Limit = 50000;
    PangoGlyphString* Scratch = nullptr;
    // Rendered glyphs per scaled font (referenced while held here).
    std::unordered_map<cairo_scaled_font_t*, TGlyphImages> Images;

    TImpl() {
        FontMap = pango_cairo_font_map_new();
        pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(FontMap), ScreenPixelsPerInch);
        Context = pango_font_map_create_context(FontMap);
        // One set of options for measuring and drawing, so widths and pixels agree.
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
        pango_cairo_context_set_font_options(Context, options);
        cairo_font_options_destroy(options);
        pango_context_set_round_glyph_positions(Context, TRUE);
        Language = pango_language_from_string("en");
        pango_context_set_language(Context, Language);
        Scratch = pango_glyph_string_new();
    }

    ~TImpl() {
        Clear(true);
        pango_glyph_string_free(Scratch);
        g_object_unref(Context);
        g_object_unref(FontMap);
    }

    static void ClearRuns(TFontEntry& e) {
        for (auto& [text, run] : e.Runs)
            for (auto& seg : run.Segments) cairo_scaled_font_destroy(seg.Font);
        e.Runs.clear();
    }

    void Clear(bool fonts) {
        for (auto& [scaled, images] : Images) cairo_scaled_font_destroy(scaled);
        Images.clear();
        for (auto& [font, entry] : Fonts) {
            ClearRuns(*entry);
            if (fonts) {
                cairo_scaled_font_destroy(entry->PrimaryScaled);
                g_object_unref(entry->Primary);
                pango_font_description_free(entry->Description);
            }
        }
        if (fonts) Fonts.clear();
    }

    PangoFontDescription* Describe(HFONT font, int absoluteSize) {
        PangoFontDescription* d = pango_font_description_new();
        pango_font_description_set_family(d, font->Name.empty() ? "Sans" : font->Name.c_str());
        pango_font_description_set_absolute_size(d, double(absoluteSize) * PANGO_SCALE);
        pango_font_description_set_weight(d, font->Style.Contains(fsBold) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_font_description_set_style(d, font->Style.Contains(fsItalic) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
        return d;
    }

    static int Pixels(int units) { return PANGO_PIXELS(units); }

    TFontEntry& Entry(HFONT font) {
        auto it = Fonts.find(font);
        if (it != Fonts.end()) return *it->second;
        auto e = std::make_unique<TFontEntry>();
        int size = font->Height < 0 ? -font->Height : std::max(1, font->Height);
        e->Description = Describe(font, std::max(1, size));
        e->Primary = pango_context_load_font(Context, e->Description);
        if (font->Height > 0 && e->Primary) {
            // A positive height is the cell height: scale the em size to it.
            PangoFontMetrics* m = pango_font_get_metrics(e->Primary, Language);
            int cell = Pixels(pango_font_metrics_get_ascent(m)) + Pixels(pango_font_metrics_get_descent(m));
            pango_font_metrics_unref(m);
            if (cell > 0 && cell != font->Height) {
                int em = std::max(1, int(std::lround(double(size) * font->Height / cell)));
                g_object_unref(e->Primary);
                pango_font_description_free(e->Description);
                e->Description = Describe(font, em);
                e->Primary = pango_context_load_font(Context, e->Description);
            }
        }
        if (e->Primary) {
            e->PrimaryScaled = cairo_scaled_font_reference(pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(e->Primary)));
            PangoFontMetrics* m = pango_font_get_metrics(e->Primary, Language);
            e->Metrics.Ascent = Pixels(pango_font_metrics_get_ascent(m));
            e->Metrics.Descent = Pixels(pango_font_metrics_get_descent(m));
            e->Metrics.Height = e->Metrics.Ascent + e->Metrics.Descent;
            int em = int(std::lround(pango_font_description_get_size(e->Description) / double(PANGO_SCALE)));
            e->Metrics.InternalLeading = std::max(0, e->Metrics.Height - em);
            e->Metrics.AveCharWidth = Pixels(pango_font_metrics_get_approximate_char_width(m));
            pango_font_metrics_unref(m);
            for (int c = 32; c < 127; ++c) e->Covered[std::size_t(c)] = pango_font_has_char(e->Primary, gunichar(c));
            e->Analysis.font = e->Primary;
            e->Analysis.level = 0;
            e->Analysis.gravity = PANGO_GRAVITY_SOUTH;
            e->Analysis.script = PANGO_SCRIPT_LATIN;
            e->Analysis.language = Language;
        }
        TFontEntry& result = *e;
        Fonts.emplace(font, std::move(e));
        if (result.Primary) result.Metrics.MaxCharWidth = Run(result, "W").Width;
        return result;
    }

    bool IsSimple(const TFontEntry& e, std::string_view text) const {
        for (char ch : text) {
            auto c = static_cast<unsigned char>(ch);
            if (c >= 128 || !e.Covered[c]) return false;
        }
        return true;
    }

    // Appends the glyphs of one shaped item at x (Pango units); returns the advance.
    int AddGlyphs(TShapedRun& run, PangoFont* font, PangoGlyphString* glyphs, std::uint32_t byteBase, int x) {
        TGlyphSegment seg;
        seg.Font = cairo_scaled_font_reference(pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font)));
        seg.Glyphs.reserve(std::size_t(glyphs->num_glyphs));
        int advance = 0;
        for (int i = 0; i < glyphs->num_glyphs; ++i) {
            const PangoGlyphInfo& g = glyphs->glyphs[i];
            if (g.attr.is_cluster_start)
                run.Boundaries.emplace_back(byteBase + std::uint32_t(glyphs->log_clusters[i]), Pixels(x + advance));
            if (g.glyph != PANGO_GLYPH_EMPTY && !(g.glyph & PANGO_GLYPH_UNKNOWN_FLAG)) {
                seg.Glyphs.push_back({g.glyph, (x + advance + g.geometry.x_offset) / double(PANGO_SCALE),
                                      g.geometry.y_offset / double(PANGO_SCALE)});
            }
            advance += g.geometry.width;
        }
        run.Segments.push_back(std::move(seg));
        return advance;
    }

    TShapedRun Shape(TFontEntry& e, std::string_view text) {
        TShapedRun run;
        if (text.empty() || !e.Primary) return run;
        int x = 0;
        if (IsSimple(e, text)) {
            pango_shape_with_flags(text.data(), int(text.size()), text.data(), int(text.size()), &e.Analysis, Scratch,
                                   PANGO_SHAPE_ROUND_POSITIONS);
            x = AddGlyphs(run, e.Primary, Scratch, 0, 0);
        } else {
            PangoAttrList* attrs = pango_attr_list_new();
            pango_attr_list_insert(attrs, pango_attr_font_desc_new(e.Description));
            GList* items = pango_itemize(Context, text.data(), 0, int(text.size()), attrs, nullptr);
            for (GList* l = items; l; l = l->next) {
                auto* item = static_cast<PangoItem*>(l->data);
                pango_shape_with_flags(text.data() + item->offset, item->length, text.data(), int(text.size()),
                                       &item->analysis, Scratch, PANGO_SHAPE_ROUND_POSITIONS);
                // log_clusters are relative to the item's text.
                x += AddGlyphs(run, item->analysis.font, Scratch, std::uint32_t(item->offset), x);
                pango_item_free(item);
            }
            g_list_free(items);
            pango_attr_list_unref(attrs);
        }
        std::sort(run.Boundaries.begin(), run.Boundaries.end());
        run.Width = Pixels(x);
        return run;
    }

    TShapedRun& Run(TFontEntry& e, std::string_view text) {
        auto it = e.Runs.find(text);
        if (it != e.Runs.end()) return it->second;
        if (e.Runs.size() >= Limit) ClearRuns(e);
        return e.Runs.emplace(std::string(text), Shape(e, text)).first->second;
    }

    // The glyph rendered by cairo with the font's own options, as cairo
    // would draw it at a whole-pixel position.
    static TGlyphImage Render(cairo_scaled_font_t* font, unsigned long index) {
        TGlyphImage image;
        cairo_glyph_t glyph{index, 0, 0};
        cairo_text_extents_t ext;
        cairo_scaled_font_glyph_extents(font, &glyph, 1, &ext);
        if (ext.width <= 0 || ext.height <= 0) return image;
        image.Left = int(std::floor(ext.x_bearing)) - 1;
        image.Top = int(std::floor(ext.y_bearing)) - 1;
        image.Width = int(std::ceil(ext.x_bearing + ext.width)) + 1 - image.Left;
        image.Height = int(std::ceil(ext.y_bearing + ext.height)) + 1 - image.Top;
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, image.Width, image.Height);
        cairo_t* cr = cairo_create(surface);
        cairo_set_scaled_font(cr, font);
        glyph.x = -image.Left;
        glyph.y = -image.Top;
        cairo_show_glyphs(cr, &glyph, 1);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        int stride = cairo_image_surface_get_stride(surface);
        image.Coverage.resize(std::size_t(image.Width) * std::size_t(image.Height));
        for (int y = 0; y < image.Height; ++y)
            std::copy_n(data + std::size_t(y) * std::size_t(stride), image.Width,
                        image.Coverage.begin() + std::ptrdiff_t(y) * image.Width);
        cairo_surface_destroy(surface);
        return image;
    }

    const TGlyphImage* Image(cairo_scaled_font_t* font, unsigned long index) {
        auto fit = Images.find(font);
        if (fit == Images.end()) fit = Images.emplace(cairo_scaled_font_reference(font), TGlyphImages()).first;
        auto it = fit->second.find(index);
        if (it == fit->second.end()) it = fit->second.emplace(index, Render(font, index)).first;
        return &it->second;
    }

    void Place(TShapedRun& run) {
        for (const TGlyphSegment& seg : run.Segments)
            for (const cairo_glyph_t& g : seg.Glyphs) {
                const TGlyphImage* image = Image(seg.Font, g.index);
                if (image->Width > 0) run.Glyphs.push_back({image, int(std::lround(g.x)), int(std::lround(g.y))});
            }
        run.Placed = true;
    }
};

PangoFontEngine::PangoFontEngine() : FImpl(std::make_unique<TImpl>()) {}
PangoFontEngine::~PangoFontEngine() = default;

TFontMetrics PangoFontEngine::Metrics(HFONT font) { return FImpl->Entry(font).Metrics; }

int PangoFontEngine::TextWidth(HFONT font, std::string_view text) {
    if (text.empty()) return 0;
    TFontEntry& e = FImpl->Entry(font);
    return FImpl->Run(e, text).Width;
}

std::size_t PangoFontEngine::FitText(HFONT font, std::string_view text, int maxWidth) {
    if (text.empty()) return 0;
    TFontEntry& e = FImpl->Entry(font);
    const TShapedRun& run = FImpl->Run(e, text);
    if (run.Width <= maxWidth) return text.size();
    // The last cluster boundary whose cluster still ends inside maxWidth.
    std::size_t fit = 0;
    for (std::size_t i = 0; i < run.Boundaries.size(); ++i) {
        int end = i + 1 < run.Boundaries.size() ? run.Boundaries[i + 1].second : run.Width;
        if (end > maxWidth) break;
        fit = i + 1 < run.Boundaries.size() ? run.Boundaries[i + 1].first : text.size();
    }
    return fit;
}

void PangoFontEngine::DrawText(const TTextTarget& target, HFONT font, int x, int baseline, std::string_view text,
                               COLORREF rgb) {
    if (text.empty()) return;
    TFontEntry& e = FImpl->Entry(font);
    TShapedRun& run = FImpl->Run(e, text);
    if (!run.Placed) FImpl->Place(run);
    int ox = x + target.Origin.X, oy = baseline + target.Origin.Y;
    for (const TPlacedGlyph& g : run.Glyphs) {
        const TGlyphImage& image = *g.Image;
        BlendCoverage(target, ox + g.X + image.Left, oy + g.Y + image.Top, image.Width, image.Height,
                      image.Coverage.data(), image.Width, rgb);
    }
}

void PangoFontEngine::ClearCache() { FImpl->Clear(false); }

std::size_t PangoFontEngine::CachedRuns() const {
    std::size_t n = 0;
    for (const auto& [font, entry] : FImpl->Fonts) n += entry->Runs.size();
    return n;
}

void PangoFontEngine::SetCacheLimit(std::size_t limit) { FImpl->Limit = std::max<std::size_t>(1, limit); }

}  // namespace vx

// fontconfig keeps its configuration for the life of the process; the leak
// checker of sanitizer builds is told so. Weak, so that a program may give
// its own list.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
