/*
 * Blends glyph coverage and solid fills into a clipped surface, and holds the one engine that
 * GetFontEngine hands out. That engine sits in one static slot and an engine still being built on
 * another thread in a second; GetFontEngine moves the result across on first use, or builds one on
 * the spot. Neither slot is locked, so the functions that touch them belong on a single thread.
 */
#include "platform/graphics/font_engine.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <future>
#include <mutex>

namespace vx {

namespace {

// Byte offsets of the code point boundaries of text, from 0 to its size.
std::size_t NextBoundary(std::string_view text, std::size_t pos) {
    // Steps at least one byte, so callers' loops advance, then skips UTF-8 continuation bytes
    // (10xxxxxx): from the start of a three-byte character at 0 it returns 3. pos must be below
    // the size.
    ++pos;
    while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) ++pos;
    return pos;
}

std::shared_ptr<IFontEngine>& CurrentEngine() {
    static std::shared_ptr<IFontEngine> engine;
    return engine;
}

// The engine PrepareFontEngine is making.
std::future<std::shared_ptr<IFontEngine>>& PendingEngine() {
    static std::future<std::shared_ptr<IFontEngine>> pending;
    return pending;
}

bool EnvironmentChoosesFixed() {
    const char* name = std::getenv("VX_FONT_ENGINE");
    return name && std::strcmp(name, "fixed") == 0;
}

// a × b / 255, rounded.
inline std::uint32_t Mul255(std::uint32_t a, std::uint32_t b) {
    // Rounds without dividing: 255 × 128 gives t = 32768, then (32768 + 128) >> 8 = 128.
    std::uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

}  // namespace

void BlendCoverage(const TTextTarget& target, int x, int y, int w, int h, const std::uint8_t* coverage, int stride,
                   COLORREF rgb) {
    const std::uint32_t r = GetRValue(rgb), g = GetGValue(rgb), b = GetBValue(rgb);
    const std::uint32_t solid = 0xFF000000u | r << 16 | g << 8 | b;
    TRect box = Bounds(x, y, w, h);
    for (int i = 0; i < target.ClipCount; ++i) {
        TRect part;
        // Clip rectangles must be disjoint, or shared pixels would be blended twice.
        if (!IntersectRect(part, box, target.Clip[i])) continue;
        for (int py = part.Top; py < part.Bottom; ++py) {
            std::uint32_t* row = target.Surface->Row(py);
            // Biased by -x so that surface column px indexes it directly: with x = 10, px = 12
            // reads the row's third byte.
            const std::uint8_t* in = coverage + std::ptrdiff_t(py - y) * stride - x;
            for (int px = part.Left; px < part.Right; ++px) {
                std::uint32_t a = in[px];
                if (a == 0) continue;
                if (a == 255) {
                    row[px] = solid;
                    continue;
                }
                // The colour at coverage a over the premultiplied pixel.
                std::uint32_t d = row[px], inv = 255 - a;
                // Each old channel scales to at most inv and each new one to at most a, so sums
                // stay within 255 and never carry into the next channel. An opaque pixel stays
                // opaque: inv + a = 255.
                std::uint32_t da = Mul255(d >> 24, inv) + a;
                std::uint32_t dr = Mul255((d >> 16) & 0xFF, inv) + Mul255(r, a);
                std::uint32_t dg = Mul255((d >> 8) & 0xFF, inv) + Mul255(g, a);
                std::uint32_t db = Mul255(d & 0xFF, inv) + Mul255(b, a);
                row[px] = da << 24 | dr << 16 | dg << 8 | db;
            }
        }
    }
}

void FillTarget(const TTextTarget& target, const TRect& r, COLORREF rgb) {
    const std::uint32_t solid = 0xFF000000u | std::uint32_t(GetRValue(rgb)) << 16 |
                                std::uint32_t(GetGValue(rgb)) << 8 | std::uint32_t(GetBValue(rgb));
    for (int i = 0; i < target.ClipCount; ++i) {
        TRect part;
        if (!IntersectRect(part, r, target.Clip[i])) continue;
        for (int py = part.Top; py < part.Bottom; ++py)
            std::fill(target.Surface->Row(py) + part.Left, target.Surface->Row(py) + part.Right, solid);
    }
}

std::size_t IFontEngine::FitText(HFONT font, std::string_view text, int maxWidth) {
    // The width grows with the prefix: search the boundaries.
    std::size_t fit = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t next = NextBoundary(text, pos);
        // Measures the whole prefix each time rather than adding up character widths, which need
        // not sum to the width of the run. If the first character is too wide, the result is 0.
        if (TextWidth(font, text.substr(0, next)) > maxWidth) break;
        fit = next;
        pos = next;
    }
    return fit;
}

IFontEngine& GetFontEngine() {
    auto& engine = CurrentEngine();
    // get() blocks until the thread finishes and leaves the future invalid, so this happens once.
    if (!engine && PendingEngine().valid()) engine = PendingEngine().get();
    if (!engine) {
        if (EnvironmentChoosesFixed())
            engine = std::make_shared<FixedFontEngine>();
        else
            engine = std::make_shared<PangoFontEngine>();
    }
    return *engine;
}

void SetFontEngine(std::shared_ptr<IFontEngine> engine) {
    // A pending engine is waited for and dropped, so it cannot replace the one set here. Setting
    // null makes the next GetFontEngine choose again.
    if (PendingEngine().valid()) PendingEngine().wait();
    PendingEngine() = {};
    CurrentEngine() = std::move(engine);
}

void PrepareFontEngine(const TFontData& font) {
    if (CurrentEngine() || PendingEngine().valid() || EnvironmentChoosesFixed()) return;
    // font is captured by value because the caller's object may be gone before the thread reads
    // it.
    PendingEngine() = std::async(std::launch::async, [font] {
        auto engine = std::make_shared<PangoFontEngine>();
        engine->Preload(font);
        return std::shared_ptr<IFontEngine>(std::move(engine));
    });
}

std::shared_ptr<IFontEngine> CreateFontEngine(std::string_view name) {
    if (name == "fixed") return std::make_shared<FixedFontEngine>();
    if (name == "pango") return std::make_shared<PangoFontEngine>();
    return nullptr;
}

}  // namespace vx
