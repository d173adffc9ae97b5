/*
 * Checks where the grid's text drawing puts its ink, by painting into an off-screen bitmap and
 * scanning the pixels afterwards. The fixture clears the bitmap, calls WriteTextVX without filling
 * the background and hands back the bounds of the black pixels, so that many tests compare two
 * such bounds instead of absolute glyph positions. The later tests turn to
 * grid_detail::WriteCellText, on a plain canvas and on one reduced to 16 colours, where a shared
 * bitmap comes into play. Brush colour and canvas depth carry over from one call to the next
 * within a test.
 */
#include "tests/support/db_grid.h"

#include "platform/graphics/bitmap.h"
#include "platform/graphics/gdi.h"

namespace vx::testing_grid {
namespace {

// Text drawn in black on a white bitmap with the fixed font (lines 13
// pixels high, characters 7 wide); the tests compare where the ink lands.
class TextOutput : public GridFixture {
protected:
    void SetUp() override {
        GridFixture::SetUp();
        Bitmap.SetSize(300, 120);
        Canvas = Bitmap.GetCanvas();
        Canvas->GetBrush()->SetColor(clWhite);
        Canvas->FillRect({0, 0, 300, 120});
        Canvas->GetFont()->SetColor(clBlack);
    }
    // Leaves the brush white, so a test that needs another fill colour has to set it after this
    // call.
    void Clear() {
        Canvas->GetBrush()->SetColor(clWhite);
        Canvas->FillRect({0, 0, 300, 120});
    }
    // The bounds of the black pixels.
    TRect Ink() const {
        // Starts inverted so that the first black pixel sets all four edges; without ink the
        // result stays {1000, 1000, -1, -1}, with Left greater than Right.
        TRect r{1000, 1000, -1, -1};
        for (int y = 0; y < Bitmap.GetHeight(); ++y)
            for (int x = 0; x < Bitmap.GetWidth(); ++x)
                if (ColorToRGB(Bitmap.GetPixel(x, y)) == 0) {
                    r.Left = std::min(r.Left, x);
                    r.Top = std::min(r.Top, y);
                    // Right and Bottom lie one past the last inked pixel: a single pixel at (12,
                    // 11) gives {12, 11, 13, 12}.
                    r.Right = std::max(r.Right, x + 1);
                    r.Bottom = std::max(r.Bottom, y + 1);
                }
        return r;
    }
    TRect Write(std::string_view text, TAlignment alignment, TTextLayout layout, bool multiLine = false,
                bool ellipsis = false, int left = 0, int right = 0, TRect rect = {10, 10, 210, 70}) {
        Clear();
        // The 2 and 1 are the horizontal and vertical insets, so the default rectangle leaves 200
        // - 2 * 2 = 196 by 60 - 2 * 1 = 58 pixels for the text.
        WriteTextVX(Canvas, rect, false, 2, 1, text, alignment, layout, multiLine, ellipsis, left, right);
        return Ink();
    }

    TBitmap Bitmap;
    TCanvas* Canvas = nullptr;
};

TEST_F(TextOutput, FillingWithAnEmptyTextPaintsOnlyTheRectangle) {
    Canvas->GetBrush()->SetColor(clRed);
    WriteTextVX(Canvas, {10, 10, 50, 30}, true, 2, 2, "", taLeftJustify, tlTop, false, false, 0, 0);
    EXPECT_EQ(ColorToRGB(Bitmap.GetPixel(10, 10)), ColorToRGB(clRed));
    // The right and bottom edges are exclusive: (49, 29) is the last filled pixel, (50, 30) the
    // first untouched one.
    EXPECT_EQ(ColorToRGB(Bitmap.GetPixel(49, 29)), ColorToRGB(clRed));
    EXPECT_EQ(ColorToRGB(Bitmap.GetPixel(50, 30)), ColorToRGB(clWhite));
    EXPECT_EQ(ColorToRGB(Bitmap.GetPixel(9, 10)), ColorToRGB(clWhite));
}

TEST_F(TextOutput, LayoutsPlaceTheTextInsideTheInsetRectangle) {
    const TRect top = Write("Wg", taLeftJustify, tlTop);
    const TRect center = Write("Wg", taLeftJustify, tlCenter);
    const TRect bottom = Write("Wg", taLeftJustify, tlBottom);
    // Text rectangle 12..208 x 11..69 (58 high); one line is 13 high.
    EXPECT_EQ(top.Left, center.Left);
    // Integer halves: 29 - 6 = 23 pixels below the top layout.
    EXPECT_EQ(center.Top - top.Top, 58 / 2 - 13 / 2);
    EXPECT_EQ(bottom.Top - top.Top, 58 - 13);
}

TEST_F(TextOutput, HorizontalAlignment) {
    const TRect left = Write("abc", taLeftJustify, tlTop);
    const TRect right = Write("abc", taRightJustify, tlTop);
    const TRect center = Write("abc", taCenter, tlTop);
    // Three characters of 7 pixels take 21 of the 196, so right alignment moves the ink by 175 and
    // centring by 87, the half rounded down.
    EXPECT_EQ(right.Left - left.Left, 196 - 21);
    EXPECT_EQ(center.Left - left.Left, (196 - 21) / 2);
}

TEST_F(TextOutput, LineBreaksStartNewLinesAlsoWithoutWordWrap) {
    const TRect one = Write("ab", taLeftJustify, tlTop);
    const TRect two = Write("ab\nab", taLeftJustify, tlTop);
    EXPECT_EQ(two.Bottom - one.Bottom, 13);
    // Centred as a block of two lines.
    const TRect centred = Write("ab\nab", taLeftJustify, tlCenter);
    // The height of both lines is halved, 29 - 13 = 16; centring by one line's height would give
    // 23.
    EXPECT_EQ(centred.Top - two.Top, 58 / 2 - 26 / 2);
}

TEST_F(TextOutput, WordWrapOnlyWhenAsked) {
    const std::string text = "aaaa bbbb cccc";
    // The insets leave 46 pixels. A four-letter word takes 28, but two words with their space need
    // 63, so wrapping gives three lines, 26 pixels more than the single "a".
    const TRect narrow{10, 10, 60, 100};
    EXPECT_EQ(Write(text, taLeftJustify, tlTop, false, false, 0, 0, narrow).Bottom -
                  Write("a", taLeftJustify, tlTop, false, false, 0, 0, narrow).Bottom,
              0);
    const TRect wrapped = Write(text, taLeftJustify, tlTop, true, false, 0, 0, narrow);
    EXPECT_EQ(wrapped.Bottom - Write("a", taLeftJustify, tlTop, false, false, 0, 0, narrow).Bottom, 26);
}

TEST_F(TextOutput, AmpersandsShowAndTextIsClippedToTheRectangle) {
    const TRect amp = Write("&", taLeftJustify, tlTop);
    EXPECT_LT(amp.Left, amp.Right);
    // Sixty characters would run to 420 pixels; the inset right edge is 80 - 2 = 78, and the ink
    // has to end there with or without the ellipsis.
    const TRect clipped = Write(std::string(60, 'W'), taLeftJustify, tlTop, false, false, 0, 0, {10, 10, 80, 40});
    EXPECT_LE(clipped.Right, 78);
    const TRect ellipsis = Write(std::string(60, 'W'), taLeftJustify, tlTop, false, true, 0, 0, {10, 10, 80, 40});
    EXPECT_LE(ellipsis.Right, 78);
}

TEST_F(TextOutput, OppositeMarginsShiftTheTextWithoutMovingTheRectangle) {
    const TRect plain = Write("abc", taLeftJustify, tlTop);
    // Margins of 3 and -3 move both edges of the text area by 3 and keep its width, so centred
    // text shifts by the full 3 too; moving the left edge alone would shift the centre by about
    // half of that.
    const TRect shifted = Write("abc", taLeftJustify, tlTop, false, false, 3, -3);
    EXPECT_EQ(shifted.Left - plain.Left, 3);
    const TRect centredPlain = Write("abc", taCenter, tlTop);
    const TRect centredShifted = Write("abc", taCenter, tlTop, false, false, 3, -3);
    EXPECT_EQ(centredShifted.Left - centredPlain.Left, 3);
}

TEST_F(TextOutput, CellTextRightAlignedLeavesThreePixels) {
    Clear();
    Canvas->GetBrush()->SetColor(clWhite);
    // The inset of 9 does not count on the right side: the ink ends 3 pixels before that of the
    // same text drawn with inset 0.
    grid_detail::WriteCellText(Canvas, {10, 10, 110, 30}, 9, 2, "ab", taRightJustify);
    const TRect cell = Ink();
    Clear();
    WriteTextVX(Canvas, {10, 10, 110, 30}, false, 0, 2, "ab", taRightJustify, tlTop, false, false, 0, 0);
    EXPECT_EQ(Ink().Right - cell.Right, 3);
}

TEST_F(TextOutput, CellTextPaintsTheWholeRectangle) {
    Canvas->GetBrush()->SetColor(clYellow);
    grid_detail::WriteCellText(Canvas, {10, 10, 110, 30}, 2, 2, "ab", taLeftJustify);
    EXPECT_EQ(ColorToRGB(Bitmap.GetPixel(109, 29)), ColorToRGB(clYellow));
    EXPECT_EQ(ColorToRGB(Bitmap.GetPixel(110, 30)), ColorToRGB(clWhite));
}

TEST_F(TextOutput, ADitheredBrushGoesThroughTheSharedBitmap) {
    const TRect rect{10, 10, 110, 40};
    Canvas->GetBrush()->SetColor(clWhite);
    grid_detail::WriteCellText(Canvas, rect, 2, 2, "ab", taRightJustify);
    const TRect direct = Ink();

    Clear();
    Canvas->GetHandle()->SetBitsPerPixel(4);  // a 16-colour device
    const TColor brown = RGB(200, 150, 100);
    Canvas->GetBrush()->SetColor(brown);
    // Without a nearest colour that differs from the brush colour the checks below would not
    // exercise the dithered path.
    ASSERT_NE(GetNearestColor(Canvas->GetHandle(), brown), ColorToRGB(brown));
    grid_detail::WriteCellText(Canvas, rect, 2, 2, "ab", taRightJustify);
    EXPECT_EQ(ColorToRGB(Bitmap.GetPixel(10, 10)), ColorToRGB(brown));
    EXPECT_EQ(ColorToRGB(Bitmap.GetPixel(109, 39)), ColorToRGB(brown));
    // The bitmap's text rectangle ends 1 pixel inside instead of 3.
    const TRect dithered = Ink();
    EXPECT_EQ(dithered.Right - direct.Right, 2);
    EXPECT_EQ(dithered.Top, direct.Top);
    ASSERT_NE(grid_detail::SharedTextBitmap(), nullptr);
    EXPECT_GE(grid_detail::SharedTextBitmap()->GetWidth(), 100);
    EXPECT_GE(grid_detail::SharedTextBitmap()->GetHeight(), 30);

    // Long text wraps on this path.
    Clear();
    Canvas->GetBrush()->SetColor(brown);
    // The rectangle is 50 pixels wide and the text needs 63, so the ink must be taller than one
    // line.
    grid_detail::WriteCellText(Canvas, {10, 10, 60, 60}, 2, 2, "aaaa bbbb", taLeftJustify);
    EXPECT_GT(Ink().Bottom - Ink().Top, 13);
}

TEST_F(TextOutput, TheSharedBitmapLivesWhileAGridDoes) {
    ASSERT_NE(grid_detail::SharedTextBitmap(), nullptr);
    auto* second = new TTestGrid(Form);
    delete second;
    EXPECT_NE(grid_detail::SharedTextBitmap(), nullptr);
    // The form takes its grid with it, and with the last grid gone the bitmap goes too. Form is
    // set to null because the pointer would dangle.
    delete Form;
    Form = nullptr;
    EXPECT_EQ(grid_detail::SharedTextBitmap(), nullptr);
}

}  // namespace
}  // namespace vx::testing_grid
