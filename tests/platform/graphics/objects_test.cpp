/*
 * Exercises the drawing objects from the outside: fonts, brushes and pens as shared handles with
 * change events, a canvas that paints with them into a bitmap or a device context, and colours as
 * names and numbers. Fonts, brushes and pens turn their attributes into handles, and the canvas
 * puts its own copies into its context before drawing. The canvas tests share a fixture with
 * fixed-size glyphs, so widths and pixels can be given as exact numbers.
 */
#include <gtest/gtest.h>

#include "tests/support/pixels.h"

namespace vx {
namespace {

// Handles follow the attributes: an equal set gives the same handle even when two objects reach it
// by separate calls. Colour stays out of the comparison, so a red and a default font still share
// one.
TEST(Font, EqualAttributesShareOneHandleAndColourIsNotPartOfIt) {
    TFont a, b;
    EXPECT_EQ(a.GetHandle(), b.GetHandle());
    b.SetColor(clRed);
    EXPECT_EQ(a.GetHandle(), b.GetHandle());
    b.SetStyle({fsBold});
    EXPECT_NE(a.GetHandle(), b.GetHandle());
    a.SetStyle({fsBold});
    EXPECT_EQ(a.GetHandle(), b.GetHandle());
    a.SetName("Liberation Sans");
    EXPECT_NE(a.GetHandle(), b.GetHandle());
}

TEST(Font, SizeAndHeightConvertAtNinetySixPixelsPerInch) {
    TFont f;
    EXPECT_EQ(f.GetName(), "MS Sans Serif");
    // A negative height is the character height in pixels: 8 points * 96 / 72 = 10.67, rounded to
    // 11. Below, 10 points give 13.33 and so -13, and 16 pixels give back 16 * 72 / 96 = 12
    // points.
    EXPECT_EQ(f.GetHeight(), -11);
    EXPECT_EQ(f.GetSize(), 8);
    EXPECT_EQ(f.GetColor(), clWindowText);
    f.SetSize(10);
    EXPECT_EQ(f.GetHeight(), -13);
    f.SetHeight(-16);
    EXPECT_EQ(f.GetSize(), 12);
}

TEST(Font, AssignCopiesEverythingAndFiresOnChangeOnce) {
    TFont source, target;
    source.SetName("DejaVu Serif");
    source.SetSize(12);
    source.SetStyle({fsItalic, fsUnderline});
    source.SetColor(clBlue);
    source.SetCharset(ANSI_CHARSET);
    source.SetPitch(fpFixed);
    int changes = 0;
    target.OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, &target);
        ++changes;
    };
    // Six attributes may change here, yet the listener must hear of it once, after which the
    // target equals the source.
    target.Assign(&source);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(target == source);
    EXPECT_EQ(target.GetColor(), clBlue);
    EXPECT_EQ(target.GetPitch(), fpFixed);
    // Setting a value it already has is no change.
    target.SetColor(clBlue);
    target.SetSize(12);
    EXPECT_EQ(changes, 1);
    TBrush brush;
    // A font can't take its state from a brush; the mismatch is reported by an exception, not
    // ignored.
    EXPECT_THROW(target.Assign(&brush), EConvertError);
}

TEST(BrushAndPen, ChangesFireAndHandlesAreShared) {
    TBrush brush;
    int changes = 0;
    brush.OnChange = [&](TObject*) { ++changes; };
    EXPECT_EQ(brush.GetColor(), clWhite);
    EXPECT_EQ(brush.GetStyle(), bsSolid);
    brush.SetColor(clRed);
    // The repeated colour must not fire, which is why the count stays at 1.
    brush.SetColor(clRed);
    EXPECT_EQ(changes, 1);
    // Sharing reaches past the objects: a brush created directly with the same colour is the same
    // handle.
    EXPECT_EQ(brush.GetHandle(), CreateSolidBrush(clRed));
    brush.SetStyle(bsClear);
    brush.SetColor(clGreen);  // a colour makes a clear brush solid again
    EXPECT_EQ(brush.GetStyle(), bsSolid);

    TPen pen, copy;
    pen.SetColor(clBlue);
    pen.SetWidth(2);
    pen.SetMode(pmXor);
    copy.Assign(&pen);
    EXPECT_EQ(copy.GetHandle(), pen.GetHandle());
    EXPECT_EQ(copy.GetMode(), pmXor);
    // The pen mode has a matching raster operation, and Assign has to carry it along with colour
    // and width.
    EXPECT_EQ(copy.Rop2(), R2_XORPEN);
}

class Canvas : public testing::Test {
protected:
    void SetUp() override { engine = test::UseFixedFonts(); }
    std::shared_ptr<IFontEngine> engine;
};

TEST_F(Canvas, UsesItsFontBrushAndPen) {
    TBitmap bitmap(30, 20);
    TCanvas* c = bitmap.GetCanvas();
    EXPECT_EQ(c->TextHeight("Wg"), 13);
    EXPECT_EQ(c->TextWidth("0"), 7);
    c->GetBrush()->SetColor(clRed);
    c->FillRect(Rect(0, 0, 10, 10));
    // The right and bottom edges of a rectangle are exclusive, so (9, 9) is the last filled pixel
    // and (10, 10) is untouched.
    EXPECT_EQ(bitmap.GetPixel(9, 9), clRed);
    EXPECT_EQ(bitmap.GetPixel(10, 10), clWhite);
    c->GetPen()->SetColor(clBlue);
    c->MoveTo(0, 15);
    // LineTo leaves out its end point: pixels 0 to 4 are painted, while the pen position still
    // moves to (5, 15).
    c->LineTo(5, 15);
    EXPECT_EQ(bitmap.GetPixel(4, 15), clBlue);
    EXPECT_EQ(bitmap.GetPixel(5, 15), clWhite);
    EXPECT_EQ(c->GetPenPos(), Point(5, 15));

    TFont big;
    big.SetSize(16);
    c->SetFont(&big);  // a copy
    // 16 points are 21 pixels, and the line is 23 high, 2 more than the character height, just as
    // 11 gives 13 above. Resizing the original afterwards must not reach the canvas, which holds
    // its own copy.
    EXPECT_EQ(c->TextHeight("Wg"), 23);
    big.SetSize(8);
    EXPECT_EQ(c->TextHeight("Wg"), 23);
}

TEST_F(Canvas, TextBackgroundTakesTheBrushUnlessItIsClear) {
    TBitmap bitmap(40, 20);
    TCanvas* c = bitmap.GetCanvas();
    c->GetBrush()->SetColor(clYellow);
    c->TextOut(0, 0, "ab");
    EXPECT_EQ(bitmap.GetPixel(0, 0), clYellow);
    // Two characters cover 14 by 13 pixels, so (13, 12) is the last pixel of the text background.
    EXPECT_EQ(bitmap.GetPixel(13, 12), clYellow);
    c->GetBrush()->SetStyle(bsClear);
    c->TextOut(20, 0, "ab");
    EXPECT_EQ(bitmap.GetPixel(20, 0), clWhite);
    // Setting a colour ends the clear style, so TextRect fills its rectangle again. The six
    // characters would run 42 pixels wide but are cut at the right edge, x = 10.
    c->GetBrush()->SetColor(clAqua);
    c->TextRect(Rect(0, 14, 10, 20), 0, 14, "abcdef");
    EXPECT_EQ(bitmap.GetPixel(9, 19), clAqua);
    EXPECT_EQ(bitmap.GetPixel(10, 19), clWhite);
}

TEST_F(Canvas, HandleCarriesTheCurrentObjectsAndKeepsDirectSettingsUntilTheyChange) {
    TBitmap bitmap(40, 20);
    TCanvas* c = bitmap.GetCanvas();
    c->GetBrush()->SetColor(clYellow);
    c->GetFont()->SetColor(clBlue);
    HDC dc = c->GetHandle();
    EXPECT_EQ(GetBkColor(dc), COLORREF(clYellow));
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    EXPECT_EQ(GetTextColor(dc), COLORREF(clBlue));
    // A setting made directly on the context survives further GetHandle calls as long as no canvas
    // object changes.
    SetBkMode(dc, TRANSPARENT);
    EXPECT_EQ(GetBkMode(c->GetHandle()), TRANSPARENT);
    // Changing the brush makes the next GetHandle apply it anew, which overwrites the direct
    // background mode.
    c->GetBrush()->SetColor(clRed);
    EXPECT_EQ(GetBkMode(c->GetHandle()), OPAQUE);
    EXPECT_EQ(GetBkColor(c->GetHandle()), COLORREF(clRed));
    SetBkMode(dc, TRANSPARENT);
    // Refresh has the same effect with no object changed: the next GetHandle selects everything
    // again.
    c->Refresh();
    EXPECT_EQ(GetBkMode(c->GetHandle()), OPAQUE);
    // Cutting the top 5 rows off the 40 by 20 bitmap leaves the clip rectangle starting at y = 5.
    ExcludeClipRect(dc, 0, 0, 40, 5);
    EXPECT_EQ(c->GetClipRect(), Rect(0, 5, 40, 20));
}

TEST_F(Canvas, WithoutAContextItRefusesToDraw) {
    TCanvas c;
    EXPECT_FALSE(c.HandleAllocated());
    EXPECT_THROW(c.FillRect(Rect(0, 0, 1, 1)), EInvalidOperation);
    // Attached to a measuring context it measures in its font.
    std::unique_ptr<TDeviceContext> dc(CreateMeasureDC());
    c.SetHandle(dc.get());
    EXPECT_EQ(c.TextWidth("abc"), 21);
    // The context belongs to the unique_ptr, which is destroyed before the canvas, so the canvas
    // has to let go of it first.
    c.SetHandle(nullptr);
    EXPECT_FALSE(c.HandleAllocated());
}

TEST_F(Canvas, CopyRectAndDrawCopyPixels) {
    TBitmap source(10, 10), target(20, 20);
    source.GetCanvas()->GetBrush()->SetColor(clRed);
    source.GetCanvas()->FillRect(Rect(0, 0, 5, 5));
    target.GetCanvas()->CopyRect(Rect(10, 10, 15, 15), source.GetCanvas(), Rect(0, 0, 5, 5));
    EXPECT_EQ(target.GetPixel(10, 10), clRed);
    EXPECT_EQ(target.GetPixel(14, 14), clRed);
    EXPECT_EQ(target.GetPixel(15, 15), clWhite);
    EXPECT_EQ(target.GetPixel(9, 9), clWhite);
    // Scaled.
    target.GetCanvas()->CopyRect(Rect(0, 0, 10, 10), source.GetCanvas(), Rect(0, 0, 5, 5));
    EXPECT_EQ(target.GetPixel(9, 9), clRed);
    // Draw places the whole 10 by 10 source at x = 12: its red part covers 12 to 16 and its white
    // part starts at 17.
    target.GetCanvas()->Draw(12, 0, &source);
    EXPECT_EQ(target.GetPixel(12, 0), clRed);
    EXPECT_EQ(target.GetPixel(17, 0), clWhite);
}

TEST_F(Canvas, LockNestsAndUnlocks) {
    TCanvas c;
    c.Lock();
    c.Lock();
    EXPECT_EQ(c.LockCount(), 2);
    c.Unlock();
    // The same thread may lock again while it holds the lock. The count goes 2, 1, 2 and then back
    // to 0, so TryLock needs its own Unlock.
    EXPECT_TRUE(c.TryLock());
    c.Unlock();
    c.Unlock();
    EXPECT_EQ(c.LockCount(), 0);
}

TEST(Colors, NamesAndValues) {
    EXPECT_EQ(ColorToString(clBtnFace), "clBtnFace");
    EXPECT_EQ(ColorToString(0x00123456), "$00123456");
    EXPECT_EQ(StringToColor("clHighlight"), clHighlight);
    EXPECT_EQ(StringToColor("clwindow"), clWindow);
    EXPECT_EQ(StringToColor("$00FF00FF"), clFuchsia);
    // Red is the lowest byte of a colour value, so 255 is pure red and $00FF00FF is red plus blue.
    EXPECT_EQ(StringToColor("255"), clRed);
    // As 32 bits this is 0x80000005: the high bit marks a system colour and 5 is the index of the
    // window colour.
    EXPECT_EQ(StringToColor("-2147483643"), clWindow);
    EXPECT_THROW(StringToColor("clNoSuchColour"), EConvertError);
    EXPECT_THROW(StringToColor("$"), EConvertError);
    EXPECT_THROW(StringToColor(""), EConvertError);
}

TEST(Colors, ThemeCanBeChangedAndReset) {
    int index = COLOR_BTNFACE;
    COLORREF value = RGB(1, 2, 3);
    SetSysColors(1, &index, &value);
    EXPECT_EQ(ColorToRGB(clBtnFace), value);
    // Colours set through SetSysColors are shared by the whole process; without the reset they
    // would leak into later tests.
    ResetSysColors();
    EXPECT_EQ(ColorToRGB(clBtnFace), COLORREF(RGB(240, 240, 240)));
}

}  // namespace
}  // namespace vx
