// The Pango engine's caches of shaped runs and rendered glyphs: bounded by
// bytes, least recently used first out, counted.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/platform/graphics/pixels.h"

namespace vx {
namespace {

class TextCache : public testing::Test {
protected:
    void SetUp() override {
        engine = std::make_shared<PangoFontEngine>();
        SetFontEngine(engine);
        TFontData data;
        data.Name = "DejaVu Sans";
        data.Height = -12;
        font = CreateFontIndirect(data);
        engine->Metrics(font);  // the font itself is loaded once and kept
        engine->ClearCache();
    }
    void TearDown() override { SetFontEngine(nullptr); }

    // Hits and misses of the shaped-run cache while measuring text.
    std::pair<std::uint64_t, std::uint64_t> Measure(const std::string& text) {
        TTextCacheStats before = engine->CacheStats();
        engine->TextWidth(font, text);
        TTextCacheStats after = engine->CacheStats();
        return {after.RunHits - before.RunHits, after.RunMisses - before.RunMisses};
    }

    std::shared_ptr<PangoFontEngine> engine;
    HFONT font = nullptr;
};

using THitMiss = std::pair<std::uint64_t, std::uint64_t>;

TEST_F(TextCache, AStringIsShapedOncePerFont) {
    EXPECT_EQ(Measure("abc"), THitMiss(0, 1));
    EXPECT_EQ(Measure("abc"), THitMiss(1, 0));
    EXPECT_EQ(Measure("abcd"), THitMiss(0, 1));
    TFontData bold;
    bold.Name = "DejaVu Sans";
    bold.Height = -12;
    bold.Style = TFontStyles{fsBold};
    HFONT other = CreateFontIndirect(bold);
    engine->Metrics(other);
    TTextCacheStats before = engine->CacheStats();
    engine->TextWidth(other, "abc");
    EXPECT_EQ(engine->CacheStats().RunMisses, before.RunMisses + 1);
    TTextCacheStats s = engine->CacheStats();
    EXPECT_EQ(s.Runs, 4u);  // the bold font's "W" for its metrics too
    EXPECT_GT(s.RunBytes, 4 * sizeof(void*));
    engine->ClearCache();
    s = engine->CacheStats();
    EXPECT_EQ(s.Runs, 0u);
    EXPECT_EQ(s.RunBytes, 0u);
    EXPECT_EQ(s.Glyphs, 0u);
    EXPECT_EQ(s.GlyphBytes, 0u);
}

TEST_F(TextCache, TheLeastRecentlyUsedRunGoesFirstWhenTheBytesRunOut) {
    // Strings of one length cost the same.
    engine->TextWidth(font, "s0");
    std::size_t one = engine->CacheStats().RunBytes;
    engine->SetCacheLimits({3 * one, TTextCacheLimits().GlyphBytes});
    engine->TextWidth(font, "s1");
    engine->TextWidth(font, "s2");
    EXPECT_EQ(engine->CacheStats().Runs, 3u);
    EXPECT_EQ(Measure("s0"), THitMiss(1, 0));  // s1 is now the oldest
    EXPECT_EQ(Measure("s3"), THitMiss(0, 1));
    TTextCacheStats s = engine->CacheStats();
    EXPECT_EQ(s.Runs, 3u);
    EXPECT_LE(s.RunBytes, 3 * one);
    EXPECT_EQ(s.RunEvictions, 1u);
    EXPECT_EQ(Measure("s0"), THitMiss(1, 0));
    EXPECT_EQ(Measure("s2"), THitMiss(1, 0));
    EXPECT_EQ(Measure("s3"), THitMiss(1, 0));
    EXPECT_EQ(Measure("s1"), THitMiss(0, 1));
    // Lowering the limit lets the oldest go at once.
    engine->SetCacheLimits({one, TTextCacheLimits().GlyphBytes});
    EXPECT_EQ(engine->CacheStats().Runs, 1u);
    EXPECT_EQ(Measure("s1"), THitMiss(1, 0));
}

TEST_F(TextCache, GlyphsLetGoStillDrawTheirRuns) {
    auto draw = [&](const std::string& text) {
        TDeviceContext dc(300, 30);
        SelectObject(&dc, font);
        SetBkMode(&dc, TRANSPARENT);
        SetTextColor(&dc, clBlack);
        TRect r = Rect(2, 2, 298, 28);
        DrawText(&dc, text, r, DT_LEFT | DT_SINGLELINE);
        std::vector<TColor> pixels;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 300; ++x) pixels.push_back(GetPixel(&dc, x, y));
        return pixels;
    };
    const std::string text = "Quick brown fox, 12345";
    auto expected = draw(text);
    engine->ClearCache();
    // Room for a few glyph images only: drawing the string evicts its own
    // first glyphs while it places the last ones.
    engine->SetCacheLimits({TTextCacheLimits().RunBytes, 1200});
    EXPECT_EQ(draw(text), expected);
    TTextCacheStats s = engine->CacheStats();
    EXPECT_LE(s.GlyphBytes, 1200u);
    EXPECT_GT(s.GlyphEvictions, 0u);
    EXPECT_GT(s.GlyphMisses, 5u);
    // Drawn again from the cached run, which kept its images.
    EXPECT_EQ(draw(text), expected);
    EXPECT_EQ(engine->CacheStats().GlyphMisses, s.GlyphMisses);
}

TEST_F(TextCache, ALongBrowseStaysWithinTheDefaultBoundAndKeepsAScreenful) {
    const TTextCacheLimits limits;
    EXPECT_LE(limits.RunBytes + limits.GlyphBytes, std::size_t(4) << 20);
    TDeviceContext dc(200, 20);
    SelectObject(&dc, font);
    for (int i = 0; i < 30000; ++i) {
        std::string cell = (i % 3 == 0 ? "Customer " : i % 3 == 1 ? "Item #" : "") + std::to_string(100000 + i * 7);
        TRect r = Rect(0, 0, 200, 20);
        DrawText(&dc, cell, r, DT_LEFT | DT_SINGLELINE);
    }
    TTextCacheStats s = engine->CacheStats();
    EXPECT_LE(s.RunBytes, limits.RunBytes);
    EXPECT_LE(s.GlyphBytes, limits.GlyphBytes);
    EXPECT_GT(s.RunEvictions, 0u);
    EXPECT_GE(s.Runs, 1000u);       // several screenfuls of cells
    EXPECT_EQ(s.GlyphEvictions, 0u);  // every glyph of the browse stays
}

// A program that starts its windows prepares the engine on another thread;
// the engine it gets measures like one made on the spot.
TEST(PreparedFontEngine, IsThePangoEngineTheProgramGetsWithItsFontLoaded) {
    std::string fixed = std::getenv("VX_FONT_ENGINE") ? std::getenv("VX_FONT_ENGINE") : "";
    unsetenv("VX_FONT_ENGINE");
    SetFontEngine(nullptr);
    TFontData data;
    data.Name = "DejaVu Sans";
    data.Height = -12;
    PrepareFontEngine(data);
    PrepareFontEngine(data);  // once is enough
    IFontEngine& engine = GetFontEngine();
    EXPECT_EQ(engine.Name(), "pango");
    EXPECT_EQ(&GetFontEngine(), &engine);
    HFONT font = CreateFontIndirect(data);
    PangoFontEngine fresh;
    EXPECT_EQ(engine.Metrics(font).Height, fresh.Metrics(font).Height);
    EXPECT_EQ(engine.TextWidth(font, "Customer 00012"), fresh.TextWidth(font, "Customer 00012"));
    // An engine set while one is being prepared wins.
    SetFontEngine(nullptr);
    PrepareFontEngine(data);
    auto chosen = std::make_shared<FixedFontEngine>();
    SetFontEngine(chosen);
    EXPECT_EQ(&GetFontEngine(), chosen.get());
    SetFontEngine(nullptr);
    if (!fixed.empty()) setenv("VX_FONT_ENGINE", fixed.c_str(), 1);
    // The environment's choice of the fixed engine is kept.
    if (fixed == "fixed") {
        PrepareFontEngine(data);
        EXPECT_EQ(GetFontEngine().Name(), "fixed");
        SetFontEngine(nullptr);
    }
}

}  // namespace
}  // namespace vx
