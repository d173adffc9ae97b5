#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <array>
#include <climits>
#include <bitset>
#include <cmath>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/graphics/font_engine.h"

namespace vx {

namespace {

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
// the run's origin on the baseline. The run keeps the image alive after the
// glyph cache has let it go.
struct TPlacedGlyph {
    std::shared_ptr<const TGlyphImage> Image;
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

struct TFontEntry;

// The caches keep their entries in order of use, the most recent first, and
// what each costs in bytes (the entry, its key and its vectors' storage, an
// estimate of the containers' own nodes); beyond the limit the least
// recently used go.
struct TRunNode {
    TFontEntry* Font = nullptr;
    std::string Text;
    TShapedRun Run;
    std::size_t Bytes = 0;
};
using TRunList = std::list<TRunNode>;

struct TGlyphNode {
    cairo_scaled_font_t* Font = nullptr;  // referenced
    unsigned long Index = 0;
    std::shared_ptr<const TGlyphImage> Image;
    std::size_t Bytes = 0;
};
using TGlyphList = std::list<TGlyphNode>;

struct TGlyphKey {
    cairo_scaled_font_t* Font;
    unsigned long Index;
    bool operator==(const TGlyphKey&) const = default;
};
struct TGlyphKeyHash {
    std::size_t operator()(const TGlyphKey& k) const {
        return std::hash<const void*>()(k.Font) ^ (std::hash<unsigned long>()(k.Index) * 0x9E3779B97F4A7C15ull);
    }
};

// What the containers spend per entry besides the entry itself.
constexpr std::size_t NodeOverhead = 64;

std::size_t RunBytes(const TRunNode& n) {
    std::size_t bytes = sizeof(TRunNode) + NodeOverhead + n.Text.capacity();
    const TShapedRun& r = n.Run;
    bytes += r.Segments.capacity() * sizeof(TGlyphSegment);
    for (const TGlyphSegment& seg : r.Segments) bytes += seg.Glyphs.capacity() * sizeof(cairo_glyph_t);
    bytes += r.Boundaries.capacity() * sizeof(r.Boundaries[0]);
    bytes += r.Glyphs.capacity() * sizeof(TPlacedGlyph);
    return bytes;
}

std::size_t GlyphBytes(const TGlyphImage& image) {
    return sizeof(TGlyphNode) + sizeof(TGlyphImage) + 2 * NodeOverhead + image.Coverage.capacity();
}

// How the primary font shapes printable ASCII on its own and in pairs, so
// that such strings are put together without shaping them: every glyph
// keeps its own glyph and takes the advance it has before its successor
// (kerning included, rounded as the shaper rounds it). A pair the font
// shapes any other way (a ligature, a substitution, an offset) is marked,
// and strings holding it are shaped as a whole.
struct TAsciiShapes {
    static constexpr int Unknown = INT32_MIN;
    static constexpr int Complex = INT32_MIN + 1;
    std::array<int, 128> Width;        // Pango units, alone; Unknown until shaped
    std::array<PangoGlyph, 128> Glyph{};
    std::vector<int> Pair;             // [first * 128 + second]: the first's advance
    TAsciiShapes() : Pair(128 * 128, Unknown) { Width.fill(Unknown); }
};

struct TFontEntry {
    PangoFontDescription* Description = nullptr;
    PangoFont* Primary = nullptr;
    cairo_scaled_font_t* PrimaryScaled = nullptr;
    PangoAnalysis Analysis{};
    std::bitset<128> Covered;  // ASCII characters the primary font has
    TAsciiShapes* Ascii = nullptr;  // the primary font's, kept by the engine
    TFontMetrics Metrics;
    // Keys view the texts of the nodes.
    std::unordered_map<std::string_view, TRunList::iterator> Runs;
};

}  // namespace

struct PangoFontEngine::TImpl {
    PangoFontMap* FontMap = nullptr;
    PangoContext* Context = nullptr;
    PangoLanguage* Language = nullptr;
    std::unordered_map<HFONT, std::unique_ptr<TFontEntry>> Fonts;
    PangoGlyphString* Scratch = nullptr;
    TRunList Runs;  // most recently used first
    TGlyphList Glyphs;
    std::unordered_map<TGlyphKey, TGlyphList::iterator, TGlyphKeyHash> GlyphIndex;
    TTextCacheLimits Limits;
    TTextCacheStats Stats;
    bool PairShaping = true;
    std::vector<int> FAdvances;
    // Per loaded font (referenced), shared by the handles that use it.
    std::unordered_map<PangoFont*, std::unique_ptr<TAsciiShapes>> AsciiShapes;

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
        for (auto& [loaded, shapes] : AsciiShapes) g_object_unref(loaded);
        pango_glyph_string_free(Scratch);
        g_object_unref(Context);
        g_object_unref(FontMap);
    }

    void DropRun(TRunList::iterator it) {
        it->Font->Runs.erase(std::string_view(it->Text));
        for (auto& seg : it->Run.Segments) cairo_scaled_font_destroy(seg.Font);
        Stats.RunBytes -= it->Bytes;
        --Stats.Runs;
        Runs.erase(it);
    }

    void DropGlyph(TGlyphList::iterator it) {
        GlyphIndex.erase({it->Font, it->Index});
        cairo_scaled_font_destroy(it->Font);
        Stats.GlyphBytes -= it->Bytes;
        --Stats.Glyphs;
        Glyphs.erase(it);
    }

    // Lets the least recently used runs go until the cache fits, keeping keep.
    void TrimRuns(const TRunNode* keep) {
        while (Stats.RunBytes > Limits.RunBytes && !Runs.empty() && &Runs.back() != keep) {
            DropRun(std::prev(Runs.end()));
            ++Stats.RunEvictions;
        }
    }

    void TrimGlyphs(const TGlyphNode* keep) {
        while (Stats.GlyphBytes > Limits.GlyphBytes && !Glyphs.empty() && &Glyphs.back() != keep) {
            DropGlyph(std::prev(Glyphs.end()));
            ++Stats.GlyphEvictions;
        }
    }

    void Clear(bool fonts) {
        while (!Runs.empty()) DropRun(Runs.begin());
        while (!Glyphs.empty()) DropGlyph(Glyphs.begin());
        for (auto& [font, entry] : Fonts) {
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
            e->Analysis = Analysis(e->Primary);
            e->Ascii = &AsciiOf(e->Primary);
        }
        TFontEntry& result = *e;
        Fonts.emplace(font, std::move(e));
        if (result.Primary) result.Metrics.MaxCharWidth = Run(result, "W").Run.Width;
        return result;
    }

    // How text in loaded alone is shaped: left to right, Latin.
    PangoAnalysis Analysis(PangoFont* loaded) const {
        PangoAnalysis a{};
        a.font = loaded;
        a.level = 0;
        a.gravity = PANGO_GRAVITY_SOUTH;
        a.script = PANGO_SCRIPT_LATIN;
        a.language = Language;
        return a;
    }

    TAsciiShapes& AsciiOf(PangoFont* loaded) {
        auto& shapes = AsciiShapes[loaded];
        if (!shapes) {
            g_object_ref(loaded);
            shapes = std::make_unique<TAsciiShapes>();
        }
        return *shapes;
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

    // The advance of c alone (its glyph noted), or of c before next; Complex
    // when the font does more to them than place one glyph after the other.
    int AsciiAdvance(TAsciiShapes& a, const PangoAnalysis& analysis, unsigned char c, int next) {
        int& known = next < 0 ? a.Width[c] : a.Pair[std::size_t(c) * 128 + std::size_t(next)];
        if (known != TAsciiShapes::Unknown) return known;
        if (next >= 0 && (AsciiAdvance(a, analysis, c, -1) == TAsciiShapes::Complex ||
                          AsciiAdvance(a, analysis, static_cast<unsigned char>(next), -1) == TAsciiShapes::Complex))
            return known = TAsciiShapes::Complex;
        const char text[2] = {char(c), char(next)};
        const int length = next < 0 ? 1 : 2;
        pango_shape_with_flags(text, length, text, length, &analysis, Scratch, PANGO_SHAPE_ROUND_POSITIONS);
        const PangoGlyphInfo* g = Scratch->glyphs;
        bool plain = Scratch->num_glyphs == length;
        for (int i = 0; plain && i < length; ++i)
            plain = Scratch->log_clusters[i] == i && g[i].attr.is_cluster_start && g[i].geometry.x_offset == 0 &&
                    g[i].geometry.y_offset == 0 && !(g[i].glyph & PANGO_GLYPH_UNKNOWN_FLAG);
        if (plain && next >= 0)
            plain = g[0].glyph == a.Glyph[c] && g[1].glyph == a.Glyph[next] && g[1].geometry.width == a.Width[next];
        if (plain && next < 0) a.Glyph[c] = g[0].glyph;
        return known = plain ? g[0].geometry.width : TAsciiShapes::Complex;
    }

    // Puts a simple string together from its characters and pairs; false
    // (run untouched) when one of its pairs needs the shaper.
    bool ShapeByPairs(TFontEntry& e, std::string_view text, TShapedRun& run) {
        const std::size_t n = text.size();
        FAdvances.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            const int next = i + 1 < n ? static_cast<unsigned char>(text[i + 1]) : -1;
            int advance = AsciiAdvance(*e.Ascii, e.Analysis, c, next);
            if (advance == TAsciiShapes::Complex) return false;
            FAdvances[i] = advance;
        }
        TGlyphSegment seg;
        seg.Font = cairo_scaled_font_reference(e.PrimaryScaled);
        seg.Glyphs.reserve(n);
        run.Boundaries.reserve(n);
        int x = 0;
        for (std::size_t i = 0; i < n; ++i) {
            run.Boundaries.emplace_back(std::uint32_t(i), Pixels(x));
            const PangoGlyph glyph = e.Ascii->Glyph[static_cast<unsigned char>(text[i])];
            if (glyph != PANGO_GLYPH_EMPTY) seg.Glyphs.push_back({glyph, x / double(PANGO_SCALE), 0});
            x += FAdvances[i];
        }
        run.Segments.push_back(std::move(seg));
        run.Width = Pixels(x);
        return true;
    }

    TShapedRun Shape(TFontEntry& e, std::string_view text) {
        TShapedRun run;
        if (text.empty() || !e.Primary) return run;
        int x = 0;
        if (PairShaping && IsSimple(e, text) && ShapeByPairs(e, text, run)) return run;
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

    // The shaped run of text, from the cache or shaped now.
    TRunNode& Run(TFontEntry& e, std::string_view text) {
        auto it = e.Runs.find(text);
        if (it != e.Runs.end()) {
            ++Stats.RunHits;
            Runs.splice(Runs.begin(), Runs, it->second);
            return *it->second;
        }
        ++Stats.RunMisses;
        Runs.push_front(TRunNode{&e, std::string(text), Shape(e, text), 0});
        TRunNode& node = Runs.front();
        e.Runs.emplace(std::string_view(node.Text), Runs.begin());
        node.Bytes = RunBytes(node);
        Stats.RunBytes += node.Bytes;
        ++Stats.Runs;
        TrimRuns(&node);
        return node;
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

    std::shared_ptr<const TGlyphImage> Image(cairo_scaled_font_t* font, unsigned long index) {
        auto it = GlyphIndex.find({font, index});
        if (it != GlyphIndex.end()) {
            ++Stats.GlyphHits;
            Glyphs.splice(Glyphs.begin(), Glyphs, it->second);
            return it->second->Image;
        }
        ++Stats.GlyphMisses;
        auto image = std::make_shared<const TGlyphImage>(Render(font, index));
        Glyphs.push_front(TGlyphNode{cairo_scaled_font_reference(font), index, image, GlyphBytes(*image)});
        GlyphIndex.emplace(TGlyphKey{font, index}, Glyphs.begin());
        Stats.GlyphBytes += Glyphs.front().Bytes;
        ++Stats.Glyphs;
        TrimGlyphs(&Glyphs.front());
        return image;
    }

    // Finds the glyph images of a run on its first draw; the run grows by them.
    void Place(TRunNode& node) {
        TShapedRun& run = node.Run;
        for (const TGlyphSegment& seg : run.Segments)
            for (const cairo_glyph_t& g : seg.Glyphs) {
                auto image = Image(seg.Font, g.index);
                if (image->Width > 0)
                    run.Glyphs.push_back({std::move(image), int(std::lround(g.x)), int(std::lround(g.y))});
            }
        run.Glyphs.shrink_to_fit();
        run.Placed = true;
        std::size_t bytes = RunBytes(node);
        Stats.RunBytes += bytes - node.Bytes;
        node.Bytes = bytes;
        TrimRuns(&node);
    }
};

PangoFontEngine::PangoFontEngine() : FImpl(std::make_unique<TImpl>()) {}
PangoFontEngine::~PangoFontEngine() = default;

TFontMetrics PangoFontEngine::Metrics(HFONT font) { return FImpl->Entry(font).Metrics; }

int PangoFontEngine::TextWidth(HFONT font, std::string_view text) {
    if (text.empty()) return 0;
    TFontEntry& e = FImpl->Entry(font);
    return FImpl->Run(e, text).Run.Width;
}

std::size_t PangoFontEngine::FitText(HFONT font, std::string_view text, int maxWidth) {
    if (text.empty()) return 0;
    TFontEntry& e = FImpl->Entry(font);
    const TShapedRun& run = FImpl->Run(e, text).Run;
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
    TRunNode& node = FImpl->Run(e, text);
    if (!node.Run.Placed) FImpl->Place(node);
    const TShapedRun& run = node.Run;
    int ox = x + target.Origin.X, oy = baseline + target.Origin.Y;
    for (const TPlacedGlyph& g : run.Glyphs) {
        const TGlyphImage& image = *g.Image;
        BlendCoverage(target, ox + g.X + image.Left, oy + g.Y + image.Top, image.Width, image.Height,
                      image.Coverage.data(), image.Width, rgb);
    }
}

void PangoFontEngine::ClearCache() { FImpl->Clear(false); }

void PangoFontEngine::Preload(const TFontData& font) {
    // The font map keeps the loaded font and its metrics, the engine how it
    // shapes and draws each printable ASCII character; the engine's own
    // entry for the font's handle is made on first use.
    int size = font.Height < 0 ? -font.Height : std::max(1, font.Height);
    PangoFontDescription* d = FImpl->Describe(&font, std::max(1, size));
    if (PangoFont* loaded = pango_context_load_font(FImpl->Context, d)) {
        pango_font_metrics_unref(pango_font_get_metrics(loaded, FImpl->Language));
        // Printable ASCII shaped and rendered, character by character: the
        // first screen of text then mostly puts known glyphs together.
        TAsciiShapes& shapes = FImpl->AsciiOf(loaded);
        const PangoAnalysis analysis = FImpl->Analysis(loaded);
        cairo_scaled_font_t* scaled = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(loaded));
        for (unsigned char c = 32; c < 127; ++c) {
            if (!pango_font_has_char(loaded, c)) continue;
            if (FImpl->AsciiAdvance(shapes, analysis, c, -1) != TAsciiShapes::Complex && scaled &&
                shapes.Glyph[c] != PANGO_GLYPH_EMPTY)
                FImpl->Image(scaled, shapes.Glyph[c]);
        }
        // And the pairs of what numbers, dates and lower-case words are
        // made of, so that their first screen needs no shaper either.
        constexpr std::string_view common = "0123456789 .,-:/abcdefghijklmnopqrstuvwxyz";
        for (char first : common)
            for (char second : common)
                FImpl->AsciiAdvance(shapes, analysis, static_cast<unsigned char>(first), static_cast<unsigned char>(second));
        g_object_unref(loaded);
    }
    pango_font_description_free(d);
}

TTextCacheStats PangoFontEngine::CacheStats() const { return FImpl->Stats; }

void PangoFontEngine::SetPairShaping(bool value) {
    FImpl->PairShaping = value;
    FImpl->Clear(false);
}

TTextCacheLimits PangoFontEngine::CacheLimits() const { return FImpl->Limits; }

void PangoFontEngine::SetCacheLimits(const TTextCacheLimits& limits) {
    FImpl->Limits = limits;
    FImpl->TrimRuns(nullptr);
    FImpl->TrimGlyphs(nullptr);
}

}  // namespace vx

// fontconfig keeps its configuration for the life of the process; the leak
// checker of sanitizer builds is told so. Weak, so that a program may give
// its own list.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
