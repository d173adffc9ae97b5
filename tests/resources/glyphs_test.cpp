/*
 * Checks the built-in glyph bitmaps pixel by pixel. Tables of text rows describe each glyph; the
 * glyphs are loaded by resource name into an image list, drawn on a coloured canvas and read back
 * as text rows to compare. A glyph's place in its table is also its index in the list, so both
 * must keep the same order. Resources have to be registered before a bitmap is loaded by name, so
 * LoadList and the tests that look resources up directly do that first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/rtl/resources.h"
#include "resources/resources.h"

namespace vx {
namespace {

// The rows describe the drawn result, top row first and one character per pixel. A pixel of the
// mask colour shows as '.', so with a white mask no 'o' can appear.
struct GlyphCase {
    const char* name;
    TColor mask;
    std::vector<std::string> rows;  // '.' transparent; '#' black, 'd' grey 128, 'o' white
};

const std::vector<GlyphCase> Indicators = {
    {"DBGARROWVX", clWhite, {"#.....", "##....", "###...", "####..", "#####.", "######", "#####.", "####..", "###...", "##....", "#....."}},
    {"DBEDITVX", clWhite, {"##..##", "..##..", "..##..", "..##..", "..##..", "..##..", "..##..", "..##..", "..##..", "..##..", "##..##"}},
    {"DBINSERTVX", clWhite, {"......", "......", "......", ".#..#.", "..##..", "######", "..##..", ".#..#.", "......", "......", "......"}},
    {"DBMULTIDOTVX", clWhite, {"......", "......", "......", "..##..", ".####.", ".####.", ".####.", "..##..", "......", "......", "......"}},
    {"DBMULTIARROWVX", clWhite, {"#.....", "##....", ".##...", "..##..", "##.##.", "##..##", "##.##.", "..##..", ".##...", "##....", "#....."}},
};
// White is part of these pictures, so the mask has to be another colour; with clWhite the 'o'
// pixels would turn transparent.
const std::vector<GlyphCase> SortMarkers = {
    {"DBSMDOWNVX", clFuchsia, {"..........", ".dddddddo.", ".d......o.", "..d....o..", "..d....o..", "...d..o...", "...d..o...", "....do....", ".........."}},
    {"DBSMUPVX", clFuchsia, {"..........", "....do....", "...d..o...", "...d..o...", "..d....o..", "..d....o..", ".d......o.", ".oooooooo.", ".........."}},
};

// Builds an image list the way the grid does: the size from the first
// bitmap, every bitmap added with its mask colour.
std::unique_ptr<TImageList> LoadList(const std::vector<GlyphCase>& glyphs) {
    RegisterBuiltinResources();
    std::unique_ptr<TImageList> list;
    for (const GlyphCase& g : glyphs) {
        TBitmap bitmap;
        bitmap.LoadFromResourceName(g.name);
        if (!list) list = std::make_unique<TImageList>(bitmap.GetWidth(), bitmap.GetHeight());
        list->AddMasked(&bitmap, g.mask);
    }
    // The table must not be empty: without a glyph no list is made, and both callers use the
    // result without a null check.
    return list;
}

// Draws every glyph on a red canvas with BkColor clNone and reads it back.
void ExpectGlyphs(const std::vector<GlyphCase>& glyphs, int width, int height) {
    auto list = LoadList(glyphs);
    // Stops here on a mismatch, because the loop below uses the list's indexes to read the table.
    ASSERT_EQ(list->GetCount(), int(glyphs.size()));
    EXPECT_EQ(list->GetWidth(), width);
    EXPECT_EQ(list->GetHeight(), height);
    for (int i = 0; i < list->GetCount(); ++i) {
        // The canvas leaves two pixels free on every side: a glyph of 6 by 11 gets a canvas of 10
        // by 15 and covers x 2 to 7 and y 2 to 12.
        TBitmap canvas(width + 4, height + 4);
        canvas.GetCanvas()->GetBrush()->SetColor(clRed);
        canvas.GetCanvas()->FillRect(Rect(0, 0, width + 4, height + 4));
        list->Draw(canvas.GetCanvas(), 2, 2, i);
        std::vector<std::string> seen;
        for (int y = 0; y < height; ++y) {
            std::string row;
            for (int x = 0; x < width; ++x) {
                TColor c = canvas.GetPixel(x + 2, y + 2);
                // Any colour outside the four known ones becomes '?', which no table row contains,
                // so it fails the comparison.
                row += c == clRed ? '.' : c == clBlack ? '#' : c == RGB(128, 128, 128) ? 'd' : c == clWhite ? 'o' : '?';
            }
            seen.push_back(row);
        }
        EXPECT_EQ(seen, glyphs[std::size_t(i)].rows) << glyphs[std::size_t(i)].name;
        // Nothing outside the glyph's box.
        EXPECT_EQ(canvas.GetPixel(1, 1), clRed);
        // The first pixel diagonally past the lower right corner, (8, 13) for a glyph of 6 by 11.
        EXPECT_EQ(canvas.GetPixel(width + 2, height + 2), clRed);
    }
}

TEST(Glyphs, IndicatorsMatchTheirRowsBlackOnTransparent) { ExpectGlyphs(Indicators, 6, 11); }

TEST(Glyphs, SortMarkersMatchTheirRowsOnTransparentMagenta) { ExpectGlyphs(SortMarkers, 10, 9); }

TEST(Glyphs, TransparentPixelsShowTheBackgroundColour) {
    auto list = LoadList(SortMarkers);
    list->SetBkColor(clBtnFace);
    TBitmap canvas(10, 9);
    list->Draw(canvas.GetCanvas(), 0, 0, 0);
    // clBtnFace is a system colour, so it is resolved to RGB before it is compared with a pixel.
    EXPECT_EQ(canvas.GetPixel(0, 0), TColor(ColorToRGB(clBtnFace)));
    EXPECT_EQ(canvas.GetPixel(1, 1), RGB(128, 128, 128));
    // Row 1 of the marker is ".dddddddo.": grey from x 1 to 7, white at x 8.
    EXPECT_EQ(canvas.GetPixel(8, 1), clWhite);
}

TEST(Glyphs, RegisteringAgainChangesNothing) {
    RegisterBuiltinResources();
    auto before = FindResource("DBGARROWVX");
    RegisterBuiltinResources();
    ASSERT_TRUE(before.has_value());
    // Equal data pointers show that the second registration left the stored bytes in place, not
    // just equal content.
    EXPECT_EQ(FindResource("DBGARROWVX")->data(), before->data());
    // The indicators are 1-bit and the markers 4-bit bitmaps, as stored.
    EXPECT_EQ(static_cast<unsigned char>((*FindResource("DBEDITVX"))[28]), 1);
    EXPECT_EQ(static_cast<unsigned char>((*FindResource("DBSMUPVX"))[28]), 4);
}

TEST(Glyphs, PalettePicturesAre24By24) {
    RegisterBuiltinResources();
    for (const char* name : PaletteBitmapNames) {
        TBitmap b;
        b.LoadFromResourceName(name);
        EXPECT_EQ(b.GetWidth(), 24) << name;
        EXPECT_EQ(b.GetHeight(), 24) << name;
    }
}

}  // namespace
}  // namespace vx
