/*
 * Checks text layout and drawing on a small bitmap with a font engine of fixed character widths,
 * so that sizes and pixel positions can be worked out by hand. In the default font a character
 * cell is 7 by 13 pixels with the baseline 10 rows down. The tests measure with DT_CALCRECT, look
 * for ink at computed places, or compare the picture with that of a plainer text laid out the same
 * way. Drawing tests call Clear first and set their own modes and colours after it. The last group
 * uses texts and font heights that would pass the range of an int.
 */
#include <gtest/gtest.h>
#include <climits>

#include "tests/support/pixels.h"

namespace vx {
namespace {

// The size of dc is repeated as 120 and 80 in the helpers, in the tests' search rectangles and in
// the second contexts they compare with; these numbers have to change together.
class FixedText : public testing::Test {
protected:
    void SetUp() override { engine = test::UseFixedFonts(); }
    std::shared_ptr<IFontEngine> engine;
    TDeviceContext dc{120, 80};
    HDC DC() { return &dc; }
    // Ink is later found as whatever differs from white, so the background must be white and the
    // mode transparent. A test that wants OPAQUE has to set it after this call.
    void Clear() {
        FillRect(DC(), Rect(0, 0, 120, 80), CreateSolidBrush(clWhite));
        SetBkMode(DC(), TRANSPARENT);
    }
    // The same picture as one drawn of other text in the same place.
    bool SamePixels(HDC a, HDC b) {
        // Reads the full 120 by 80 pixels of both contexts and stops at the first difference, so
        // stray ink far from the text counts too.
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 120; ++x)
                if (GetPixel(a, x, y) != GetPixel(b, x, y)) return false;
        return true;
    }
};

TEST_F(FixedText, MetricsFollowTheSize) {
    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(DC(), tm));  // the default font: 8 points
    EXPECT_EQ(tm.tmHeight, 13);
    EXPECT_EQ(tm.tmAscent, 10);
    EXPECT_EQ(tm.tmDescent, 3);
    EXPECT_EQ(tm.tmInternalLeading, 0);
    EXPECT_EQ(tm.tmExternalLeading, 0);
    EXPECT_EQ(tm.tmAveCharWidth, 7);
    EXPECT_EQ(tm.tmOverhang, 0);
    TSize size;
    GetTextExtentPoint(DC(), "Wg", size);
    EXPECT_EQ(size, (TSize{14, 13}));
    // Four bytes of UTF-8 but two characters: the width is 2 * 7 = 14, not 4 * 7 = 28.
    GetTextExtentPoint(DC(), "\xD0\x9A\xD0\xBE", size);  // two Cyrillic letters
    EXPECT_EQ(size.cx, 14);

    struct Case { int height; int line; int advance; };
    for (Case c : {Case{-11, 13, 7}, Case{-13, 15, 8}, Case{-16, 18, 10}, Case{-21, 23, 12}, Case{20, 20, 11}}) {
        TFontData data;
        data.Height = c.height;
        SelectObject(DC(), CreateFontIndirect(data));
        GetTextMetrics(DC(), tm);
        EXPECT_EQ(tm.tmHeight, c.line) << c.height;
        EXPECT_EQ(tm.tmAscent, c.line - 3) << c.height;
        EXPECT_EQ(tm.tmAveCharWidth, c.advance) << c.height;
    }
}

struct MeasureCase {
    const char* text;
    std::uint32_t format;
    int width;  // of the formatting rectangle
    int height; // expected result
    int right;  // expected width of the measured rectangle
};

class Measure : public FixedText, public testing::WithParamInterface<MeasureCase> {};

TEST_P(Measure, CalcRectGivesHeightAndWidth) {
    const MeasureCase& c = GetParam();
    // The rectangle starts with no height and away from the origin, so Bottom has to come from the
    // measuring, and Left and Top can be seen to stay put.
    TRect r = Rect(10, 20, 10 + c.width, 20);
    EXPECT_EQ(DrawText(DC(), c.text, r, c.format | DT_CALCRECT), c.height) << c.text;
    EXPECT_EQ(r.Top, 20);
    EXPECT_EQ(r.Bottom, 20 + c.height) << c.text;
    EXPECT_EQ(r.Left, 10);
    EXPECT_EQ(r.Width(), c.right) << c.text;
    EXPECT_EQ(test::CountOther(DC(), Rect(0, 0, 120, 80), clWhite), 0) << "measuring draws nothing";
}

// Widths are multiples of 7 and heights of 13. "one two" needs 49 pixels: at 50 it shares a line
// and "three" follows, giving 26 by 49; at 48 each word stands alone and the widest, "three",
// gives 35. At 30 pixels four characters fit, so ten letters split 4, 4, 2. At 3 pixels one
// character is still placed per line, which keeps the layout advancing. A tab stop is 8 * 7 = 56
// pixels: after eight letters the text already stands on one, so the tab goes on to 112 and "b"
// ends at 119.
INSTANTIATE_TEST_SUITE_P(
    Cases, Measure,
    testing::Values(
        MeasureCase{"Hello", DT_LEFT, 100, 13, 35},
        MeasureCase{"", DT_WORDBREAK, 100, 0, 0},
        // Every kind of line break starts a line, also without word breaking.
        MeasureCase{"a\r\nbb\nc\rd", DT_LEFT, 100, 52, 14},
        MeasureCase{"a\n", DT_LEFT, 100, 13, 7},
        MeasureCase{"a\n\nb", DT_LEFT, 100, 39, 7},
        MeasureCase{"a\nbb", DT_SINGLELINE, 100, 13, 21},
        // Words wrap at blanks; the breaking blanks vanish.
        MeasureCase{"one two three", DT_WORDBREAK, 50, 26, 49},
        MeasureCase{"one two three", DT_WORDBREAK, 48, 39, 35},
        MeasureCase{"a   b", DT_WORDBREAK, 14, 26, 7},
        MeasureCase{"one two three", DT_LEFT, 50, 13, 91},
        // A word wider than the line breaks after its last character that fits.
        MeasureCase{"abcdefghij", DT_WORDBREAK, 30, 39, 28},
        MeasureCase{"ab abcdefghij", DT_WORDBREAK, 30, 52, 28},
        MeasureCase{"abc", DT_WORDBREAK, 3, 39, 7},
        // Without room every word stands on its own line.
        MeasureCase{"ab cd", DT_WORDBREAK, 0, 26, 14},
        MeasureCase{"ab cd", DT_WORDBREAK, -4, 26, 14},
        // Tabs stop every 8 average character widths.
        MeasureCase{"a\tb", DT_EXPANDTABS, 200, 13, 63},
        MeasureCase{"abcdefgh\tb", DT_EXPANDTABS, 200, 13, 119},
        MeasureCase{"a\tb", DT_LEFT, 200, 13, 21},
        // "&x" underlines x, "&&" is "&", unless DT_NOPREFIX.
        MeasureCase{"&File", DT_LEFT, 100, 13, 28},
        MeasureCase{"a&&b", DT_LEFT, 100, 13, 21},
        MeasureCase{"&File", DT_NOPREFIX, 100, 13, 35},
        MeasureCase{"trail&", DT_LEFT, 100, 13, 35},
        // A line too wide ends in "..." where it is cut.
        MeasureCase{"abcdefghij", DT_END_ELLIPSIS, 50, 13, 49},
        MeasureCase{"abc", DT_END_ELLIPSIS, 50, 13, 21}));

TEST_F(FixedText, MarginsNarrowTheLinesAndWidenTheMeasuredRectangle) {
    DRAWTEXTPARAMS params;
    params.iLeftMargin = 5;
    params.iRightMargin = 3;
    // 57 - 5 - 3 leaves 49, exactly the width of "one two", so a line that fills its room to the
    // last pixel must not wrap.
    TRect r = Rect(0, 0, 57, 0);  // 49 pixels for text
    EXPECT_EQ(DrawTextEx(DC(), "one two three", r, DT_WORDBREAK | DT_CALCRECT, &params), 26);
    EXPECT_EQ(r.Right, 49 + 8);
    // The count covers the source text, including the blank that vanished at the line break: 3 + 1
    // + 3 + 1 + 5 = 13.
    EXPECT_EQ(params.uiLengthDrawn, 13u);
    // The calls above succeed with the size a new record carries; only this field is changed, so
    // the refusal comes from the size alone.
    params.cbSize = 12;
    EXPECT_EQ(DrawTextEx(DC(), "x", r, DT_CALCRECT, &params), 0) << "a record of the wrong size is refused";
}

TEST_F(FixedText, AlignmentPlacesTheInk) {
    // 'H' ink fills columns 1..5 of its 7-pixel cell, rows 3..9 of its 13.
    struct Case { std::uint32_t format; int left; int right; int inkLeft; };
    // "HH" is 14 wide in a rectangle of 90, so centring leaves (90 - 14) / 2 = 38 on each side and
    // the ink starts at 10 + 38 + 1 = 49. Margins of 2 and -2 keep the width at 90 and shift the
    // whole line by 2, to 51.
    for (Case c : {Case{DT_LEFT, 0, 0, 11}, Case{DT_RIGHT, 0, 0, 100 - 14 + 1}, Case{DT_CENTER, 0, 0, 10 + 38 + 1},
                   Case{DT_LEFT, 4, 0, 15}, Case{DT_RIGHT, 0, 4, 100 - 4 - 14 + 1},
                   // a pressed title: +2 on the left, -2 on the right
                   Case{DT_CENTER, 2, -2, 10 + 38 + 1 + 2}}) {
        Clear();
        DRAWTEXTPARAMS params;
        params.iLeftMargin = c.left;
        params.iRightMargin = c.right;
        TRect r = Rect(10, 5, 100, 30);
        EXPECT_EQ(DrawTextEx(DC(), "HH", r, c.format, &params), 13);
        TRect ink = test::InkBounds(DC(), Rect(0, 0, 120, 80), clWhite);
        EXPECT_EQ(ink.Left, c.inkLeft) << c.format << " " << c.left;
        // From column 1 of the first cell to column 5 of the second, which is column 12 of the
        // pair: 12 columns.
        EXPECT_EQ(ink.Width(), 12);
        EXPECT_EQ(ink.Top, 5 + 3);
        EXPECT_EQ(ink.Bottom, 5 + 10);
    }
}

TEST_F(FixedText, SingleLineCentresAndBottomsVertically) {
    Clear();
    // The 33 rows leave 33 - 13 = 20 spare: centred text starts at row 10, bottom text at row 20,
    // where its ink ends at 20 + 10 = 30.
    TRect r = Rect(0, 0, 50, 33);
    EXPECT_EQ(DrawText(DC(), "H", r, DT_SINGLELINE | DT_VCENTER), 13) << "the height of the text";
    EXPECT_EQ(test::InkBounds(DC(), Rect(0, 0, 120, 80), clWhite).Top, 10 + 3);
    Clear();
    DrawText(DC(), "H", r, DT_SINGLELINE | DT_BOTTOM);
    EXPECT_EQ(test::InkBounds(DC(), Rect(0, 0, 120, 80), clWhite).Bottom, 33 - 3);
    // Without DT_SINGLELINE the vertical flags do nothing.
    Clear();
    DrawText(DC(), "H", r, DT_VCENTER);
    EXPECT_EQ(test::InkBounds(DC(), Rect(0, 0, 120, 80), clWhite).Top, 3);
}

TEST_F(FixedText, OutputIsClippedToTheRectangleUnlessNoClip) {
    Clear();
    // The first line's ink starts at row 13 and is cut at 16; the second line would start at row
    // 23 and is lost. Unclipped, the fourth "H" starts at 10 + 21 = 31, so its ink ends at 37, and
    // the second line's ink ends at 33.
    TRect r = Rect(10, 10, 24, 16);  // two characters wide, six pixels high
    DrawText(DC(), "HHHH\nHH", r, DT_LEFT);
    TRect ink = test::InkBounds(DC(), Rect(0, 0, 120, 80), clWhite);
    EXPECT_EQ(ink, Rect(11, 13, 23, 16));
    Clear();
    DrawText(DC(), "HHHH\nHH", r, DT_NOCLIP);
    ink = test::InkBounds(DC(), Rect(0, 0, 120, 80), clWhite);
    EXPECT_EQ(ink, Rect(11, 13, 10 + 27, 10 + 13 + 10));
}

TEST_F(FixedText, EllipsisEndsTheLastLineThatFits) {
    // Clear works on dc only, so this context gets the same white fill and transparent mode by
    // hand; otherwise the comparison would fail on the background.
    TDeviceContext expected(120, 80);
    Clear();
    FillRect(&expected, Rect(0, 0, 120, 80), CreateSolidBrush(clWhite));
    SetBkMode(&expected, TRANSPARENT);
    TRect r = Rect(0, 0, 50, 26);  // 7 characters, two lines
    // "one two" fills the first line. The second is the last that fits and takes the rest, "three
    // four", which is ten characters where seven have room: four letters and the three dots.
    EXPECT_EQ(DrawText(DC(), "one two three four", r, DT_WORDBREAK | DT_END_ELLIPSIS), 26);
    DrawText(&expected, "one two\nthre...", r, DT_LEFT);
    EXPECT_TRUE(SamePixels(DC(), &expected));

    Clear();
    FillRect(&expected, Rect(0, 0, 120, 80), CreateSolidBrush(clWhite));
    r = Rect(0, 0, 50, 13);
    DrawText(DC(), "abcdefghij", r, DT_END_ELLIPSIS);
    DrawText(&expected, "abcd...", r, DT_LEFT);
    EXPECT_TRUE(SamePixels(DC(), &expected));
}

// The fixed engine, counting the bytes the layout asks it to measure.
class TCountingEngine : public FixedFontEngine {
public:
    // Adds up over calls; a test sets it to zero before each run it wants to compare.
    std::size_t Measured = 0;
    int TextWidth(HFONT font, std::string_view text) override {
        Measured += text.size();
        return FixedFontEngine::TextWidth(font, text);
    }
    // Counts the whole text handed over, not just the part that fits, so a layout that passes the
    // rest of the paragraph for each line shows up as a large total.
    std::size_t FitText(HFONT font, std::string_view text, int maxWidth) override {
        Measured += text.size();
        return FixedFontEngine::FitText(font, text, maxWidth);
    }
};

TEST_F(FixedText, LongParagraphsBreakInTimeProportionalToTheirLength) {
    auto counting = std::make_shared<TCountingEngine>();
    SetFontEngine(counting);
    auto words = [](int count) {
        std::string text;
        for (int i = 0; i < count; ++i) text += "abcdefghi ";  // 63 pixels a word
        return text;
    };
    // A word and its blank take 70 pixels. Width 70 holds one word, width 700 holds ten; the blank
    // at the break is not measured, so the widest lines are 70 - 7 = 63 and 700 - 7 = 693.
    struct Case { int width; int wordsPerLine; int right; };
    // One word per line, and lines longer than the first stretch of text
    // the layout looks at.
    for (Case c : {Case{70, 1, 63}, Case{700, 10, 693}}) {
        for (int count : {1000, 2000}) {
            const std::string text = words(count);
            TRect r = Rect(0, 0, c.width, 0);
            EXPECT_EQ(DrawText(DC(), text, r, DT_WORDBREAK | DT_CALCRECT), count / c.wordsPerLine * 13) << c.width;
            EXPECT_EQ(r.Right, c.right) << c.width;
        }
    }
    // Twice the text, about twice the measuring (measuring the rest of the
    // paragraph for every line would make it four times).
    std::size_t measured[2];
    // The runs use 2000 and then 4000 words. The rectangle stays the same, so only the length of
    // the text can change the count.
    for (int i = 0; i < 2; ++i) {
        counting->Measured = 0;
        TRect r = Rect(0, 0, 70, 40);
        DrawText(DC(), words(2000 << i), r, DT_WORDBREAK | DT_END_ELLIPSIS);
        measured[i] = counting->Measured;
    }
    // Allows a factor of 2.5: linear work gives about 2 and passes, quadratic work gives about 4
    // and fails. Counting bytes instead of time keeps the result independent of the machine's
    // speed.
    EXPECT_LT(measured[1], measured[0] * 5 / 2);
}

TEST_F(FixedText, TabsPrefixesAndLineBreaksDrawLikeTheirExpansion) {
    TDeviceContext expected(120, 80);
    struct Case { const char* text; std::uint32_t format; const char* same; std::uint32_t sameFormat; };
    for (Case c : {Case{"a\tb", DT_EXPANDTABS, "a       b", DT_LEFT},
                   Case{"a&&b", DT_LEFT, "a&b", DT_NOPREFIX},
                   Case{"x\r\ny", DT_LEFT, "x\ny", DT_LEFT},
                   Case{"one two", DT_WORDBREAK, "one\ntwo", DT_LEFT}}) {
        Clear();
        FillRect(&expected, Rect(0, 0, 120, 80), CreateSolidBrush(clWhite));
        SetBkMode(&expected, TRANSPARENT);
        // 38 pixels hold five characters, so "one two" with its seven has to break at the blank,
        // just where its counterpart has a line break.
        TRect r = Rect(2, 2, 40, 60);
        DrawText(DC(), c.text, r, c.format);
        DrawText(&expected, c.same, r, c.sameFormat);
        EXPECT_TRUE(SamePixels(DC(), &expected)) << c.text;
    }
}

TEST_F(FixedText, PrefixUnderlinesItsCharacter) {
    Clear();
    TRect r = Rect(0, 0, 50, 13);
    // The prefix itself takes no room: "b" follows "a" directly and covers columns 7 to 13, so
    // column 14 is already white again.
    DrawText(DC(), "a&bc", r, DT_LEFT);
    // The underline runs one pixel under the baseline, under "b" only.
    EXPECT_EQ(test::CountPixels(DC(), Rect(0, 11, 50, 12), clBlack), 7);
    EXPECT_EQ(GetPixel(DC(), 7, 11), COLORREF(clBlack));
    EXPECT_EQ(GetPixel(DC(), 14, 11), COLORREF(clWhite));
    Clear();
    DrawText(DC(), "a&bc", r, DT_NOPREFIX);
    EXPECT_EQ(test::CountPixels(DC(), Rect(0, 11, 50, 12), clBlack), 0);
}

TEST_F(FixedText, ExtTextOutOpaqueAndClipped) {
    Clear();
    SetBkColor(DC(), clYellow);
    SetTextColor(DC(), clBlue);
    TRect r = Rect(5, 5, 20, 15);
    // The text would run from 6 to 6 + 28 = 34 but has to stop at 20. The background mode is still
    // transparent, so the yellow comes from ETO_OPAQUE and fills the rectangle, not just the
    // cells.
    ExtTextOut(DC(), 6, 6, ETO_OPAQUE | ETO_CLIPPED, &r, "HHHH");
    EXPECT_EQ(GetPixel(DC(), 5, 5), COLORREF(clYellow));
    EXPECT_EQ(GetPixel(DC(), 19, 14), COLORREF(clYellow));
    EXPECT_EQ(GetPixel(DC(), 20, 14), COLORREF(clWhite));
    TRect ink = test::InkBounds(DC(), r, clYellow);
    EXPECT_EQ(ink.Top, 6 + 3);
    EXPECT_EQ(ink.Left, 7);
    EXPECT_EQ(test::CountOther(DC(), Rect(20, 0, 120, 80), clWhite), 0) << "the text is clipped to the rectangle";
    EXPECT_GT(test::CountPixels(DC(), r, clBlue), 10);
}

TEST_F(FixedText, OpaqueModeFillsTheTextCellsInTheBackgroundColour) {
    Clear();
    SetBkMode(DC(), OPAQUE);
    SetBkColor(DC(), clYellow);
    TRect r = Rect(0, 0, 100, 40);
    DrawText(DC(), "ab", r, DT_LEFT);
    // Two cells of 7 by 13, not the 100 by 40 rectangle: the mode paints behind characters only.
    EXPECT_EQ(test::InkBounds(DC(), r, clWhite), Rect(0, 0, 14, 13));
}

TEST_F(FixedText, CharacterAdvancesPlaceEachCharacter) {
    Clear();
    // The characters start at 0, 0 + 10 = 10 and 10 + 20 = 30. The last advance would only place a
    // further character.
    const int dx[] = {10, 20, 7};
    ExtTextOut(DC(), 0, 0, 0, nullptr, "HHH", dx);
    // 'H' ink starts one pixel into its cell.
    EXPECT_EQ(GetPixel(DC(), 1, 3), COLORREF(clBlack));
    EXPECT_EQ(GetPixel(DC(), 11, 3), COLORREF(clBlack));
    EXPECT_EQ(GetPixel(DC(), 31, 3), COLORREF(clBlack));
    EXPECT_EQ(test::CountOther(DC(), Rect(6, 0, 11, 13), clWhite), 0);
}

TEST_F(FixedText, UnderlinesAreClippedWithTheirText) {
    Clear();
    TFontData data;
    data.Style = {fsUnderline};
    SelectObject(DC(), CreateFontIndirect(data));
    TRect r = Rect(0, 0, 10, 13);
    DrawText(DC(), "abcdef", r, DT_LEFT);
    // Six characters would be underlined for 42 pixels. Counting across the full width of the
    // bitmap shows that nothing is drawn beyond column 9.
    EXPECT_EQ(test::CountPixels(DC(), Rect(0, 11, 120, 12), clBlack), 10);
}

TEST_F(FixedText, FontStylesDrawUnderlineAndStrikeOut) {
    Clear();
    TFontData data;
    data.Style = {fsUnderline, fsStrikeOut};
    SelectObject(DC(), CreateFontIndirect(data));
    TextOut(DC(), 0, 0, "  ");  // blanks: only the lines show
    EXPECT_EQ(test::CountPixels(DC(), Rect(0, 11, 20, 12), clBlack), 14);
    // Two blanks are 14 pixels wide and each line is one pixel thick, so underline and strike-out
    // make 2 * 14 = 28 and must not share a row.
    EXPECT_EQ(test::CountPixels(DC(), Rect(0, 0, 20, 13), clBlack), 28);
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

// Text whose measure passes 32 bits: a very long line, many tab stops, many
// lines of the tallest font. Widths and heights end at MaxTextExtent (the
// test build stops at any signed overflow), and a font beyond the tallest is
// refused.
class HugeText : public FixedText {
protected:
    // The height is negative, so the limit applies to the character height without leading, and
    // the lines come out taller still.
    void UseTallestFont() {
        TFontData data;
        data.Height = -MaxFontHeight;
        SelectObject(DC(), CreateFontIndirect(data));
    }
};

TEST_F(HugeText, ALongLineOfTheTallestFontEndsAtTheWidestText) {
    UseTallestFont();
    // One case adds up character widths, the other tab stops, which lie eight average widths
    // apart; the sums are formed in different ways and each has to end at the limit.
    const std::string cases[] = {std::string(600000, 'W'), std::string(600000, '\t') + "x"};
    for (const std::string& text : cases) {
        TRect r{0, 0, 100, 0};
        EXPECT_GT(DrawText(DC(), text, r, DT_CALCRECT | DT_EXPANDTABS | DT_NOPREFIX), 0);
        EXPECT_EQ(r.Right, MaxTextExtent);
        // Drawing takes another path than measuring. There is no expected picture: the call only
        // has to come back without a signed overflow.
        TRect clip{0, 0, 100, 60};
        DrawText(DC(), text, clip, DT_EXPANDTABS | DT_END_ELLIPSIS | DT_NOPREFIX);
    }
}

TEST_F(HugeText, ManyLinesOfTheTallestFontEndAtTheTallestText) {
    UseTallestFont();
    // A break at the very end starts no further line, so this is 300000 empty lines, whose height
    // is summed without any character being measured.
    const std::string text(300000, '\n');
    TRect r{0, 0, 100, 0};
    EXPECT_EQ(DrawText(DC(), text, r, DT_CALCRECT | DT_NOPREFIX), MaxTextExtent);
    TRect clip{0, 0, 100, 60};
    DrawText(DC(), text, clip, DT_NOPREFIX);
}

TEST_F(HugeText, AFontTallerThanTheTallestIsRefused) {
    TFont font;
    // INT_MIN has no positive counterpart in an int, so a range check that negates the height
    // first would itself overflow.
    for (int height : {INT_MIN, -MaxFontHeight - 1, MaxFontHeight + 1, INT_MAX})
        EXPECT_THROW(font.SetHeight(height), EInvalidArgument) << height;
    for (int size : {INT_MIN, MaxFontSize + 1, INT_MAX}) EXPECT_THROW(font.SetSize(size), EInvalidArgument) << size;
    // The limits themselves are allowed, and the largest height and the largest size name the same
    // font.
    font.SetHeight(-MaxFontHeight);
    EXPECT_EQ(font.GetHeight(), -MaxFontHeight);
    EXPECT_EQ(font.GetSize(), MaxFontSize);
}

}  // namespace
}  // namespace vx
