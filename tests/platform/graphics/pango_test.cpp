/*
 * Runs the Pango engine against real fonts, where exact sizes depend on the face, so most checks
 * are ranges or relations between two results. The fixture installs one engine and creates a
 * 12-pixel font; tests measure through the engine directly or draw through a device context. Two
 * tests compare pixels: one against a layout drawn by Pango itself, the other between the engine's
 * two ways of shaping text. TearDown removes the engine so that later tests start without it.
 */
#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <cstdlib>

#include "tests/support/pixels.h"

namespace vx {
namespace {

// The Pango engine with the packaged DejaVu fonts.
class PangoText : public testing::Test {
protected:
    void SetUp() override {
        engine = std::make_shared<PangoFontEngine>();
        SetFontEngine(engine);
        data.Name = "DejaVu Sans";
        // Negative means the height of the characters alone, 12 pixels, without the internal
        // leading that the line adds on top.
        data.Height = -12;
        font = CreateFontIndirect(data);
    }
    // With no engine set, the next GetFontEngine call picks one by the environment again, as the
    // last test here shows.
    void TearDown() override { SetFontEngine(nullptr); }
    // The same object is handed to SetFontEngine, so a SetPairShaping call made here also affects
    // text drawn through a device context.
    std::shared_ptr<PangoFontEngine> engine;
    TFontData data;
    HFONT font = nullptr;
};

TEST_F(PangoText, MetricsAreWholePixelsAndTheLineHoldsAscentAndDescent) {
    TFontMetrics m = engine->Metrics(font);
    EXPECT_EQ(m.Height, m.Ascent + m.Descent);
    EXPECT_GE(m.Height, 13);
    EXPECT_LE(m.Height, 16);
    EXPECT_GT(m.AveCharWidth, 4);
    EXPECT_LT(m.AveCharWidth, 9);
    EXPECT_GE(m.MaxCharWidth, m.AveCharWidth);
    // Whatever the line has beyond the 12 pixels asked for is internal leading: a line of 14 would
    // have 2.
    EXPECT_EQ(m.InternalLeading, m.Height - 12);
}

TEST_F(PangoText, WidthsAddUpAndFittingAgreesWithThem) {
    int w = engine->TextWidth(font, "0");
    EXPECT_GT(w, 0);
    // Digits advance by whole pixels, so ten of them are ten times one.
    EXPECT_EQ(engine->TextWidth(font, "0000000000"), 10 * w);
    EXPECT_GT(engine->TextWidth(font, "WWW"), engine->TextWidth(font, "iii"));
    std::string text = "Customer 00012";
    int full = engine->TextWidth(font, text);
    // The limit is inclusive: a width of exactly the full text still fits all of it.
    EXPECT_EQ(engine->FitText(font, text, full), text.size());
    std::size_t part = engine->FitText(font, text, full / 2);
    EXPECT_GT(part, 0u);
    EXPECT_LT(part, text.size());
    // Together with the next check this pins the longest prefix: what was returned fits into half
    // the width, and one character more does not. Adding 1 to the byte count is a whole character
    // because this text is ASCII.
    EXPECT_LE(engine->TextWidth(font, text.substr(0, part)), full / 2);
    EXPECT_GT(engine->TextWidth(font, text.substr(0, part + 1)), full / 2);
    // A negative width fits nothing and must not wrap round to a huge limit.
    EXPECT_EQ(engine->FitText(font, text, -1), 0u);
}

TEST_F(PangoText, NonAsciiTextIsShapedAndCutOnlyBetweenCharacters) {
    std::string text = "Корень — 12";  // Cyrillic and an em dash
    int full = engine->TextWidth(font, text);
    EXPECT_GT(full, 40);
    for (int w = 0; w < full; w += 3) {
        std::size_t fit = engine->FitText(font, text, w);
        ASSERT_LE(fit, text.size());
        if (fit < text.size()) {
            // In UTF-8 each byte after the first of a character has the form 10xxxxxx, so masking
            // with 0xC0 gives 0x80. The byte after the cut must not be one of these. The first
            // letter here is D0 9A: a cut after one byte would leave 9A in front, and 9A & C0 = 80
            // fails the check.
            EXPECT_NE(static_cast<unsigned char>(text[fit]) & 0xC0, 0x80) << w;
        }
    }
}

TEST_F(PangoText, DrawnGlyphsStayInsideTheirLineAndTakeTheTextColour) {
    TDeviceContext dc(200, 40);
    SelectObject(&dc, font);
    SetBkMode(&dc, TRANSPARENT);
    SetTextColor(&dc, clBlack);
    TRect r = Rect(10, 10, 190, 40);
    DrawText(&dc, "Hello, World", r, DT_LEFT);
    // Smallest rectangle around all pixels that are not white, with exclusive right and bottom
    // edges like the loops below.
    TRect ink = test::InkBounds(&dc, Rect(0, 0, 200, 40), clWhite);
    TSize size;
    GetTextExtentPoint(&dc, "Hello, World", size);
    EXPECT_GE(ink.Left, 10);
    EXPECT_LE(ink.Left, 12);
    // The ink may pass the measured width by one pixel or stop up to three short of it, since
    // glyphs needn't fill their advance exactly.
    EXPECT_LE(ink.Right, 10 + size.cx + 1);
    EXPECT_GE(ink.Right, 10 + size.cx - 3);
    EXPECT_GE(ink.Top, 10);
    EXPECT_LE(ink.Bottom, 10 + size.cy);
    int dark = 0;
    for (int y = ink.Top; y < ink.Bottom; ++y)
        for (int x = ink.Left; x < ink.Right; ++x) {
            COLORREF c = GetPixel(&dc, x, y);
            // The comparison adds 1 for a pixel whose three channels are all below 100.
            dark += GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100;
        }
    EXPECT_GT(dark, 20) << "the stems are dark";
    // Antialiased: some pixels are neither black nor white.
    int grey = 0;
    for (int y = ink.Top; y < ink.Bottom; ++y)
        for (int x = ink.Left; x < ink.Right; ++x) {
            COLORREF c = GetPixel(&dc, x, y);
            grey += c != COLORREF(clBlack) && c != COLORREF(clWhite);
        }
    EXPECT_GT(grey, 0);
}

TEST_F(PangoText, WrappedLinesStayWithinTheWidth) {
    // One pixel is enough, as DT_CALCRECT only measures and draws nothing.
    TDeviceContext dc(1, 1);
    SelectObject(&dc, font);
    TEXTMETRIC tm;
    GetTextMetrics(&dc, tm);
    const char* text = "Word wrapped text that does not fit into one line of a narrow column";
    for (int width : {60, 100, 150}) {
        TRect r = Rect(0, 0, width, 0);
        int height = DrawText(&dc, text, r, DT_WORDBREAK | DT_CALCRECT);
        EXPECT_LE(r.Width(), width);
        // Measuring shrinks the rectangle to the widest line, which must still use more than half
        // of the column.
        EXPECT_GT(r.Width(), width / 2);
        // The height has to be a whole number of lines, so dividing it by tmHeight gives the line
        // count.
        EXPECT_EQ(height % tm.tmHeight, 0);
        EXPECT_GE(height / tm.tmHeight, 2);
        TSize whole;
        GetTextExtentPoint(&dc, text, whole);
        // Upper bound on the lines, assuming each fills at least half the column on average: text
        // 420 wide in a column of 60 may take 420 / 30 + 1 = 15 lines.
        EXPECT_LE(height / tm.tmHeight, whole.cx / (width / 2) + 1) << width;
    }
}

// Our cached glyphs give the pixels Pango itself draws for the same text.
TEST_F(PangoText, GlyphsMatchWhatALayoutDraws) {
    const char* text = "Hello, World 0123 Wg";
    TDeviceContext ours(200, 30);
    SelectObject(&ours, font);
    SetBkMode(&ours, TRANSPARENT);
    TextOut(&ours, 10, 5, text);

    TDeviceContext theirs(200, 30);
    cairo_t* cr = theirs.Cairo();
    cairo_font_options_t* options = cairo_font_options_create();
    // These settings have to agree with how the engine renders its glyphs; other antialiasing or
    // hinting would change the pixels and the comparison would fail.
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
    PangoFontDescription* desc = pango_font_description_from_string("DejaVu Sans");
    // An absolute size is in device units, so 12 * PANGO_SCALE is 12 pixels, the same as Height =
    // -12. A size in points would be scaled by the resolution.
    pango_font_description_set_absolute_size(desc, 12 * PANGO_SCALE);
    pango_layout_set_font_description(layout, desc);
    pango_layout_set_text(layout, text, -1);
    cairo_set_source_rgb(cr, 0, 0, 0);
    // The layout's top left corner goes to the current point, matching the position given to
    // TextOut above.
    cairo_move_to(cr, 10, 5);
    pango_cairo_show_layout(cr, layout);
    // Finishes pending cairo drawing before the pixels are read back.
    cairo_surface_flush(theirs.Surface()->CairoSurface());
    g_object_unref(layout);
    pango_font_description_free(desc);
    cairo_font_options_destroy(options);

    int differing = 0, inked = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 200; ++x) {
            COLORREF a = GetPixel(&ours, x, y), b = GetPixel(&theirs, x, y);
            inked += b != COLORREF(clWhite);
            // Black text on white with grey antialiasing has equal channels, so comparing red is
            // enough. A difference of up to 2 passes as rounding.
            differing += std::abs(int(GetRValue(a)) - int(GetRValue(b))) > 2;
        }
    // Keeps the test from passing on two blank surfaces.
    EXPECT_GT(inked, 100);
    EXPECT_EQ(differing, 0);
}

// Strings put together from characters and pairs measure, fit and draw
// exactly as the shaper makes them, kerned pairs, ligatures and
// punctuation included, in a plain and a bold face.
TEST_F(PangoText, PairShapedTextIsWhatTheShaperMakes) {
    const std::string texts[] = {"AVAWAY To Te Ty LT Wa", "office fluff ffi ffl", "Customer 00012",
                                 "1,234.56 -7.5% (x) [y] {z}", "2024-03-15 \"q\" 'r' `s`", "Item #7 ~ ^ _ | @ & * $",
                                 "VAV.r,y. F. P, kj gj", "  two  spaces  "};
    TFontData bold = data;
    bold.Style = TFontStyles{fsBold};
    for (HFONT f : {font, CreateFontIndirect(bold)}) {
        for (const std::string& text : texts) {
            SCOPED_TRACE(text);
            // Results for one string: index 0 with pair shaping off, index 1 with it on. Both runs
            // use the same engine and font, so the switch is the only difference between them.
            struct TShape {
                int Width;
                std::vector<std::size_t> Fits;
                std::vector<COLORREF> Pixels;
            } shapes[2];
            for (int pairs = 0; pairs < 2; ++pairs) {
                engine->SetPairShaping(pairs == 1);
                TShape& shape = shapes[pairs];
                shape.Width = engine->TextWidth(f, text);
                // Tries each pixel width from 0 to the full width, so a single character boundary
                // that is off by one pixel shows up.
                for (int w = 0; w <= shape.Width; ++w) shape.Fits.push_back(engine->FitText(f, text, w));
                // The 10 pixels left free on each side also catch ink that reaches outside the
                // measured width.
                TDeviceContext dc(shape.Width + 20, 24);
                SelectObject(&dc, f);
                SetBkMode(&dc, TRANSPARENT);
                TextOut(&dc, 10, 4, text);
                for (int y = 0; y < 24; ++y)
                    for (int x = 0; x < shape.Width + 20; ++x) shape.Pixels.push_back(GetPixel(&dc, x, y));
            }
            EXPECT_GT(shapes[0].Width, 0);
            EXPECT_EQ(shapes[1].Width, shapes[0].Width);
            EXPECT_EQ(shapes[1].Fits, shapes[0].Fits);
            EXPECT_TRUE(shapes[1].Pixels == shapes[0].Pixels);
        }
    }
    // The face kerns: the pairs are not the sum of their characters.
    engine->SetPairShaping(true);
    // Kerning pulls A and V together, so the string is narrower than its letters measured alone.
    // This proves that the face puts the pair code to work.
    EXPECT_LT(engine->TextWidth(font, "AVAV"), 2 * engine->TextWidth(font, "A") + 2 * engine->TextWidth(font, "V"));
}

TEST_F(PangoText, TheEnvironmentChoosesTheFixedEngine) {
    // Drops the fixture's engine, so that GetFontEngine has to choose one itself.
    SetFontEngine(nullptr);
    // Tests run with VX_FONT_ENGINE=fixed.
    EXPECT_EQ(GetFontEngine().Name(), "fixed");
    EXPECT_EQ(CreateFontEngine("pango")->Name(), "pango");
    // An unknown name gives null rather than a fallback engine, so callers of CreateFontEngine
    // must check the result.
    EXPECT_EQ(CreateFontEngine("other"), nullptr);
}

}  // namespace
}  // namespace vx
