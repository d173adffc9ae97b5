#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/graphics/gdi.h"

namespace vx {

// Metrics of a font in whole pixels.
struct TFontMetrics {
    int Height = 0;  // Ascent + Descent: the line height
    int Ascent = 0;
    int Descent = 0;
    int InternalLeading = 0;
    int ExternalLeading = 0;
    int AveCharWidth = 0;
    int MaxCharWidth = 0;
    int Overhang = 0;
};

// Where a run of text goes: a surface, the surface position of logical
// (0, 0), and the surface rectangles output may touch (disjoint).
struct TTextTarget {
    TSurface* Surface = nullptr;
    TPoint Origin;
    const TRect* Clip = nullptr;
    int ClipCount = 0;
};

// Blends coverage (one byte per pixel, rows of stride bytes, w × h) in
// colour rgb onto the target with its top-left corner at surface (x, y),
// inside the target's clip.
void BlendCoverage(const TTextTarget& target, int x, int y, int w, int h, const std::uint8_t* coverage,
                   int stride, COLORREF rgb);
// Fills r (surface coordinates) in colour rgb inside the target's clip.
void FillTarget(const TTextTarget& target, const TRect& r, COLORREF rgb);

// Measures and draws runs of text (one line, no control characters) in a
// font. The text layout (line breaking, alignment, tabs, ellipsis) is the
// drawing functions' own, over these measurements.
class IFontEngine {
public:
    virtual ~IFontEngine() = default;

    // "pango" or "fixed".
    virtual std::string Name() const = 0;
    virtual TFontMetrics Metrics(HFONT font) = 0;
    // The advance width of text in pixels.
    virtual int TextWidth(HFONT font, std::string_view text) = 0;
    // The number of bytes of the longest prefix of text, ending at a
    // character boundary, whose width is at most maxWidth.
    virtual std::size_t FitText(HFONT font, std::string_view text, int maxWidth);
    // Draws text with its baseline's left end at logical (x, baseline) of
    // target in colour rgb (0x00BBGGRR).
    virtual void DrawText(const TTextTarget& target, HFONT font, int x, int baseline, std::string_view text,
                          COLORREF rgb) = 0;
    // Forgets cached measurements and shaped runs.
    virtual void ClearCache() {}
};

// Metrics fixed by the size alone, for exact tests and as a fallback:
// line height H = round(Size × 4 / 3) + 2 (Size 8 gives 13), ascent H − 3,
// descent 3, no leading, every character advances round(H × 7 / 13), no
// overhang. A positive font Height is taken as H itself. Glyphs come from a
// small built-in bitmap font scaled to the cell.
class FixedFontEngine : public IFontEngine {
public:
    std::string Name() const override { return "fixed"; }
    TFontMetrics Metrics(HFONT font) override;
    int TextWidth(HFONT font, std::string_view text) override;
    std::size_t FitText(HFONT font, std::string_view text, int maxWidth) override;
    void DrawText(const TTextTarget& target, HFONT font, int x, int baseline, std::string_view text,
                  COLORREF rgb) override;

    static int LineHeight(HFONT font);
    static int CharWidth(HFONT font);
};

// How many bytes the text caches may hold. The defaults keep a long browse
// through a table within a few megabytes while a screenful of cells and
// every glyph it shows stay cached.
struct TTextCacheLimits {
    std::size_t RunBytes = std::size_t(1) << 20;    // shaped runs with their widths and placed glyphs
    std::size_t GlyphBytes = std::size_t(1) << 20;  // rendered glyph images
};

// What the text caches hold and how they served, since the engine began.
struct TTextCacheStats {
    std::uint64_t RunHits = 0;
    std::uint64_t RunMisses = 0;
    std::uint64_t RunEvictions = 0;
    std::size_t Runs = 0;
    std::size_t RunBytes = 0;
    std::uint64_t GlyphHits = 0;
    std::uint64_t GlyphMisses = 0;
    std::uint64_t GlyphEvictions = 0;
    std::size_t Glyphs = 0;
    std::size_t GlyphBytes = 0;
};

// Fonts found through fontconfig, shaped by HarfBuzz, antialiased glyphs
// rendered by cairo. Shaped glyph runs and their widths are cached per font
// and string, and rendered glyphs per font and glyph (positions are whole
// pixels), so a string is shaped once and each glyph rendered once; drawing
// blends the cached glyphs into the surface. Both caches are bounded by
// bytes and let the least recently used entries go first.
class PangoFontEngine : public IFontEngine {
public:
    PangoFontEngine();
    ~PangoFontEngine() override;

    std::string Name() const override { return "pango"; }
    TFontMetrics Metrics(HFONT font) override;
    int TextWidth(HFONT font, std::string_view text) override;
    std::size_t FitText(HFONT font, std::string_view text, int maxWidth) override;
    void DrawText(const TTextTarget& target, HFONT font, int x, int baseline, std::string_view text,
                  COLORREF rgb) override;
    void ClearCache() override;

    // Loads the font data describes (its fontconfig match, face and
    // metrics) into the engine's font map, and shapes and renders its
    // printable ASCII characters, so that the first text in it is measured
    // and drawn without waiting.
    void Preload(const TFontData& font);

    // Printable ASCII in the font's primary face is put together from how
    // the face shapes each character and each pair of them (on by default);
    // off, every string goes through the shaper. Clears the text caches.
    void SetPairShaping(bool value);

    TTextCacheStats CacheStats() const;
    TTextCacheLimits CacheLimits() const;
    // Takes effect at once: entries beyond the new limits go.
    void SetCacheLimits(const TTextCacheLimits& limits);

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};

// The engine the drawing functions use. Chosen on first use: the one set by
// SetFontEngine, else "fixed" when the environment variable VX_FONT_ENGINE
// is "fixed", else Pango (the one PrepareFontEngine made, once it is ready).
IFontEngine& GetFontEngine();
// Starts making the Pango engine on a thread of its own, with font
// preloaded, so that a program's first text need not wait for the font
// configuration (tens of milliseconds on a cold start) while it starts its
// windows. Does nothing when an engine is chosen already or the environment
// chooses the fixed one. Call it from the thread that draws.
void PrepareFontEngine(const TFontData& font = TFontData());
void SetFontEngine(std::shared_ptr<IFontEngine> engine);
// "fixed" or "pango"; nullptr for an unknown name.
std::shared_ptr<IFontEngine> CreateFontEngine(std::string_view name);

}  // namespace vx
