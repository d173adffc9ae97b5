/*
 * Checks the drawing functions on in-memory device contexts by reading the pixels back. Where
 * shape matters, Picture turns a rectangle into rows of characters, one per pixel, using a colour
 * key; other tests count pixels or look at single ones. The Drawing tests use a 40 × 30 context of
 * their own, made anew for each test, so selected pens, clips and origins do not carry over. The
 * DeviceContext tests build their surfaces themselves, to cover sharing, outside memory, resizing
 * and null contexts.
 */
#include <gtest/gtest.h>

#include "tests/support/pixels.h"

namespace vx {
namespace {

using test::Picture;

class Drawing : public testing::Test {
protected:
    TDeviceContext dc{40, 30};
    HDC DC() { return &dc; }
    // Also used with a colour that the tested function does not draw, so that untouched pixels
    // stand out.
    void Clear(TColor c = clWhite) { FillRect(DC(), Rect(0, 0, 40, 30), CreateSolidBrush(c)); }
};

TEST_F(Drawing, FillRectCoversLeftAndTopButNotRightAndBottom) {
    Clear();
    FillRect(DC(), Rect(2, 1, 5, 3), CreateSolidBrush(clRed));
    // The picture is one pixel larger than the filled area on each side, so a fill that ran over
    // would show. Columns 2 to 4 and rows 1 and 2 are red: 5 and 3 are excluded.
    EXPECT_EQ(Picture(DC(), Rect(1, 0, 6, 4), {{clWhite, '.'}, {clRed, 'R'}}),
              (std::vector<std::string>{".....", ".RRR.", ".RRR.", "....."}));
}

TEST_F(Drawing, SystemColoursResolveThroughTheTheme) {
    FillRect(DC(), Rect(0, 0, 1, 1), CreateSolidBrush(clBtnFace));
    EXPECT_EQ(GetPixel(DC(), 0, 0), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(ColorToRGB(clHighlight), GetSysColor(COLOR_HIGHLIGHT));
    // A plain colour passes through unchanged, and so does clNone, which has no system colour
    // behind it.
    EXPECT_EQ(ColorToRGB(0x123456), 0x123456u);
    EXPECT_EQ(ColorToRGB(clNone), COLORREF(clNone));
    EXPECT_EQ(ColorToRGB(clWindow), 0xFFFFFFu);
}

TEST_F(Drawing, LineToExcludesTheEndPointAndMovesThePen) {
    Clear();
    MoveTo(DC(), 1, 1);
    LineTo(DC(), 5, 1);   // right
    LineTo(DC(), 5, 4);   // down
    LineTo(DC(), 1, 4);   // left
    // Each line leaves out its end point, but the next one starts there. The first covers x = 1 to
    // 4 and the second draws the corner (5, 1), so the outline closes without a gap.
    LineTo(DC(), 1, 1);   // up, back to the start
    EXPECT_EQ(Picture(DC(), Rect(0, 0, 7, 6), {{clWhite, '.'}, {clBlack, '#'}}),
              (std::vector<std::string>{".......", ".#####.", ".#...#.", ".#...#.", ".#####.", "......."}));
    EXPECT_EQ(dc.PenPos(), Point(1, 1));
}

TEST_F(Drawing, DiagonalLineAndXorPen) {
    Clear();
    MoveTo(DC(), 0, 0);
    LineTo(DC(), 3, 3);
    // The end point (3, 3) is left out on a diagonal too, hence the empty last row.
    EXPECT_EQ(Picture(DC(), Rect(0, 0, 4, 4), {{clWhite, '.'}, {clBlack, '#'}}),
              (std::vector<std::string>{"#...", ".#..", "..#.", "...."}));
    // An XOR line drawn twice leaves nothing.
    SelectObject(DC(), CreatePen(psSolid, 1, clWhite));
    // White combined with white by XOR gives black, and black with white gives white again, so an
    // even number of passes restores the ground.
    SetROP2(DC(), R2_XORPEN);
    for (int i = 0; i < 2; ++i) {
        MoveTo(DC(), 0, 10);
        LineTo(DC(), 20, 10);
    }
    EXPECT_EQ(test::CountOther(DC(), Rect(0, 10, 20, 11), clWhite), 0);
    // A third pass shows that the pen does draw; without it, a line that drew nothing would pass
    // the check above.
    MoveTo(DC(), 0, 10);
    LineTo(DC(), 20, 10);
    EXPECT_EQ(test::CountPixels(DC(), Rect(0, 10, 20, 11), clBlack), 20);
}

TEST_F(Drawing, PatBltRasterOperations) {
    Clear(clRed);
    PatBlt(DC(), 1, 1, 2, 2, BLACKNESS);
    PatBlt(DC(), 3, 1, 1, 1, WHITENESS);
    PatBlt(DC(), 4, 1, 1, 1, DSTINVERT);  // red becomes aqua
    // PATCOPY is the operation here that takes its colour from the selected brush, so the brush is
    // chosen just before it.
    SelectObject(DC(), CreateSolidBrush(clBlue));
    PatBlt(DC(), 5, 1, 1, 1, PATCOPY);
    EXPECT_EQ(Picture(DC(), Rect(0, 0, 7, 4),
                      {{clRed, '.'}, {clBlack, '#'}, {clWhite, 'w'}, {clAqua, 'a'}, {clBlue, 'b'}}),
              (std::vector<std::string>{".......", ".##wab.", ".##....", "......."}));
}

// Edges: the outer layer at the rectangle's border, the inner one inside it;
// the top and left sides lit, the bottom and right ones in shadow, which
// also takes the top-right and bottom-left corners.
TEST_F(Drawing, DrawEdgeRaisedInnerAndSunkenInner) {
    Clear(clRed);
    TRect r = Rect(0, 0, 4, 3);
    DrawEdge(DC(), r, BDR_RAISEDINNER, BF_RECT);
    const std::vector<std::pair<TColor, char>> key{{clRed, '.'},
                                                   {TColor(GetSysColor(COLOR_BTNHIGHLIGHT)), 'h'},
                                                   {TColor(GetSysColor(COLOR_BTNSHADOW)), 's'},
                                                   {TColor(GetSysColor(COLOR_3DDKSHADOW)), 'd'},
                                                   {TColor(GetSysColor(COLOR_3DLIGHT)), 'l'},
                                                   {TColor(GetSysColor(COLOR_BTNFACE)), 'f'}};
    // The picture takes in one column and one row beyond the 4 × 3 rectangle, to show that the
    // edge stays inside.
    EXPECT_EQ(Picture(DC(), Rect(0, 0, 5, 4), key), (std::vector<std::string>{"hhhs.", "h..s.", "ssss.", "....."}));

    r = Rect(10, 0, 14, 3);
    DrawEdge(DC(), r, BDR_SUNKENINNER, BF_RECT);
    EXPECT_EQ(Picture(DC(), Rect(10, 0, 14, 3), key), (std::vector<std::string>{"dddl", "d..l", "llll"}));

    // Two edges and the middle, adjusting the rectangle.
    r = Rect(20, 0, 26, 5);
    DrawEdge(DC(), r, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
    EXPECT_EQ(Picture(DC(), Rect(20, 0, 26, 5), key),
              (std::vector<std::string>{"llllld", "lhhhsd", "lhffsd", "lssssd", "dddddd"}));
    // Two layers take 2 pixels from each side, so (20, 0)-(26, 5) shrinks to (22, 2)-(24, 3): the
    // two face-coloured pixels in the middle row.
    EXPECT_EQ(r, Rect(22, 2, 24, 3));
}

TEST_F(Drawing, SeparateEdgeCallsDrawOnlyTheirSides) {
    Clear(clRed);
    TRect r = Rect(0, 0, 4, 3);
    DrawEdge(DC(), r, BDR_RAISEDINNER, BF_TOP);
    // The left side was asked for in neither call, so the pixel between its corners stays red. The
    // top-right corner ends in shadow although the top is lit.
    DrawEdge(DC(), r, BDR_RAISEDINNER, BF_BOTTOMRIGHT);
    const std::vector<std::pair<TColor, char>> key{
        {clRed, '.'}, {TColor(GetSysColor(COLOR_BTNHIGHLIGHT)), 'h'}, {TColor(GetSysColor(COLOR_BTNSHADOW)), 's'}};
    EXPECT_EQ(Picture(DC(), Rect(0, 0, 4, 3), key), (std::vector<std::string>{"hhhs", "...s", "ssss"}));
    // A flat edge is drawn in the shadow colour all round.
    r = Rect(10, 0, 13, 3);
    DrawEdge(DC(), r, EDGE_RAISED, BF_RECT | BF_FLAT);
    // A 3 × 3 square has 8 border pixels; the centre must not take the shadow colour.
    EXPECT_EQ(test::CountPixels(DC(), Rect(10, 0, 13, 3), TColor(GetSysColor(COLOR_BTNSHADOW))), 8);
}

TEST_F(Drawing, ComboBoxButtonShowsADownArrowThatMovesWhenPushed) {
    const TColor text = TColor(GetSysColor(COLOR_BTNTEXT));
    Clear(clRed);
    TRect r = Rect(0, 0, 17, 17);
    DrawFrameControl(DC(), r, DFC_SCROLL, DFCS_SCROLLCOMBOBOX);
    // Looks 2 pixels inside the button, clear of its two edge layers, so what differs from the
    // face colour is the arrow.
    TRect arrow = test::InkBounds(DC(), Rect(2, 2, 15, 15), clBtnFace);
    // Rows of 7, 5, 3 and 1 pixels: a downward arrow, centred.
    EXPECT_EQ(arrow.Width(), 7);
    EXPECT_EQ(arrow.Height(), 4);
    EXPECT_EQ(test::CountPixels(DC(), arrow, text), 16);
    EXPECT_EQ(test::CountPixels(DC(), Rect(arrow.Left, arrow.Top, arrow.Right, arrow.Top + 1), text), 7);
    EXPECT_EQ(GetPixel(DC(), 0, 0), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(GetPixel(DC(), 16, 16), GetSysColor(COLOR_3DDKSHADOW));

    Clear(clRed);
    r = Rect(0, 0, 17, 17);
    DrawFrameControl(DC(), r, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | DFCS_PUSHED | DFCS_FLAT);
    TRect pushed = test::InkBounds(DC(), Rect(2, 2, 15, 15), clBtnFace);
    // Pushing moves the arrow by one pixel right and down, and the flat button has a shadow border
    // in place of the raised one.
    EXPECT_EQ(pushed.Left, arrow.Left + 1);
    EXPECT_EQ(pushed.Top, arrow.Top + 1);
    EXPECT_EQ(GetPixel(DC(), 0, 0), GetSysColor(COLOR_BTNSHADOW));

    Clear(clRed);
    r = Rect(0, 0, 17, 17);
    DrawFrameControl(DC(), r, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | DFCS_INACTIVE);
    // Uses the place found for the active button: the inactive arrow has the same 16 pixels, but
    // in the shadow colour.
    EXPECT_EQ(test::CountPixels(DC(), arrow, text), 0);
    EXPECT_EQ(test::CountPixels(DC(), arrow, TColor(GetSysColor(COLOR_BTNSHADOW))), 16);
}

TEST_F(Drawing, FocusRectangleIsDottedAndDrawingItTwiceRestoresThePixels) {
    Clear(clRed);
    FillRect(DC(), Rect(5, 5, 15, 12), CreateSolidBrush(clBlue));
    TRect r = Rect(2, 2, 12, 9);
    DrawFocusRect(DC(), r);
    // Every other pixel of the frame is inverted, nothing inside or outside it.
    EXPECT_EQ(GetPixel(DC(), 2, 2), COLORREF(0xFFFF00));  // red inverted
    EXPECT_EQ(GetPixel(DC(), 3, 2), COLORREF(clRed));
    EXPECT_EQ(GetPixel(DC(), 11, 7), COLORREF(0x00FFFF));  // blue inverted
    EXPECT_EQ(GetPixel(DC(), 6, 6), COLORREF(clBlue));
    EXPECT_EQ(test::CountOther(DC(), Rect(0, 0, 40, 2), clRed), 0);
    DrawFocusRect(DC(), r);
    EXPECT_EQ(test::CountOther(DC(), Rect(0, 0, 40, 5), clRed), 0);
    // The blue area is 10 × 7 = 70 pixels, so a count of 70 means that the second drawing undid
    // the first there as well.
    EXPECT_EQ(test::CountPixels(DC(), Rect(5, 5, 15, 12), clBlue), 70);
}

TEST_F(Drawing, ClippingExcludesAndIntersectsInLogicalCoordinates) {
    Clear();
    SetViewportOrgEx(DC(), 10, 5);
    // A hole makes the clip more than one rectangle, so the result is COMPLEXREGION, and it stays
    // so after the intersection, which still contains the hole.
    EXPECT_EQ(ExcludeClipRect(DC(), 2, 2, 4, 4), COMPLEXREGION);
    EXPECT_EQ(IntersectClipRect(DC(), 0, 0, 6, 6), COMPLEXREGION);
    // With the origin at (10, 5) this covers the whole 40 × 30 device, so the clip alone limits
    // what turns black.
    FillRect(DC(), Rect(-10, -5, 30, 25), CreateSolidBrush(clBlack));
    SetViewportOrgEx(DC(), 0, 0);
    // The clip is lifted before reading, because GetPixel gives CLR_INVALID for clipped pixels.
    SelectClipRgn(DC(), nullptr);
    // Black on the device square (10, 5)-(16, 11) except its hole (12, 7)-(14, 9).
    EXPECT_EQ(test::CountPixels(DC(), Rect(0, 0, 40, 30), clBlack), 36 - 4);
    EXPECT_EQ(GetPixel(DC(), 12, 7), COLORREF(clWhite));
    EXPECT_EQ(GetPixel(DC(), 10, 5), COLORREF(clBlack));
    EXPECT_EQ(GetPixel(DC(), 16, 5), COLORREF(clWhite));
}

TEST_F(Drawing, SaveAndRestoreBringBackClipAndObjects) {
    Clear();
    HBRUSH red = CreateSolidBrush(clRed);
    SelectObject(DC(), red);
    int level = SaveDC(DC());
    IntersectClipRect(DC(), 0, 0, 1, 1);
    SelectObject(DC(), CreateSolidBrush(clBlue));
    // Undoes the clip and the brush together. The red brush is back because it was selected before
    // SaveDC.
    EXPECT_TRUE(RestoreDC(DC(), level));
    EXPECT_EQ(dc.Brush(), red);
    TRect box;
    EXPECT_EQ(GetClipBox(DC(), box), SIMPLEREGION);
    EXPECT_EQ(box, Rect(0, 0, 40, 30));
    // Restoring removed the saved state, so there is nothing left to return to.
    EXPECT_FALSE(RestoreDC(DC(), 1));
}

TEST(DeviceContext, ChildContextOverASharedSurfaceDrawsOnlyInsideItsVisibleRegion) {
    auto surface = std::make_shared<TSurface>(30, 20);
    // The region is in surface coordinates, while drawing through the child is relative to its
    // origin (10, 5).
    TRegion visible(Rect(10, 5, 20, 15));
    visible.Subtract(Rect(15, 5, 20, 10));  // a sibling on top
    TDeviceContext child(surface, {10, 5}, visible);
    FillRect(&child, Rect(-100, -100, 100, 100), CreateSolidBrush(clGreen));
    int green = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) green += surface->PixelColor(x, y) == clGreen;
    // The visible square has 10 × 10 pixels, less the 5 × 5 corner covered by the sibling.
    EXPECT_EQ(green, 100 - 25);
    EXPECT_EQ(surface->PixelColor(10, 5), clGreen);
    EXPECT_EQ(surface->PixelColor(15, 5), clWhite);
    EXPECT_EQ(GetPixel(&child, 0, 0), COLORREF(clGreen));  // logical (0, 0) is surface (10, 5)
    EXPECT_EQ(GetPixel(&child, 5, 0), CLR_INVALID);        // clipped away
}

TEST(DeviceContext, DrawsIntoOutsideMemoryWithItsOwnPitch) {
    // A 5 × 3 picture in rows of 8 pixels, as a locked texture hands them out.
    std::vector<std::uint32_t> memory(8 * 3, 0xDEADBEEF);
    // The pitch is in bytes: 8 pixels of 4 bytes make 32, although just 5 pixels of each row
    // belong to the picture.
    auto surface = std::make_shared<TSurface>(memory.data(), 5, 3, 8 * 4);
    TDeviceContext dc(surface);
    FillRect(&dc, Rect(0, 0, 100, 100), CreateSolidBrush(RGB(1, 2, 3)));
    // Memory holds alpha, red, green and blue from the high byte down, with alpha set to FF, so
    // RGB(1, 2, 3) is stored as FF010203.
    EXPECT_EQ(memory[0], 0xFF010203u);
    EXPECT_EQ(memory[4], 0xFF010203u);
    EXPECT_EQ(memory[5], 0xDEADBEEFu);  // padding of the row stays
    // The last picture pixel: row 2 starts at entry 16, and column 4 makes it 20.
    EXPECT_EQ(memory[8 * 2 + 4], 0xFF010203u);
    // Five pixels need 20 bytes, so a pitch of 10 would make the rows overlap and is refused.
    EXPECT_THROW(TSurface(memory.data(), 5, 3, 10), EInvalidArgument);
}

TEST(DeviceContext, KeepsInsideItsSurfaceAfterTheSurfaceShrinks) {
    auto surface = std::make_shared<TSurface>(40, 40);
    TDeviceContext dc(surface);
    FillRect(&dc, Rect(0, 0, 40, 40), CreateSolidBrush(clRed));
    // The context was made for 40 × 40 and is not told of the change, so it must check the
    // surface's current size on each drawing call.
    surface->Resize(10, 5);
    FillRect(&dc, Rect(0, 0, 40, 40), CreateSolidBrush(clBlue));
    EXPECT_EQ(surface->PixelColor(9, 4), clBlue);
    // Neither lines nor text reach beyond the new size (the sanitizer build checks).
    MoveTo(&dc, 0, 0);
    // The line leaves the surface after (4, 4), because only rows 0 to 4 are left.
    LineTo(&dc, 39, 39);
    EXPECT_EQ(surface->PixelColor(4, 4), clBlack);
    TRect r = Rect(0, 0, 40, 40);
    EXPECT_GT(DrawText(&dc, "some text", r, DT_LEFT), 0);
    TRect box;
    GetClipBox(&dc, box);
    EXPECT_EQ(box, Rect(0, 0, 10, 5));
}

TEST(DeviceContext, BitBltScrollsOverlappingPixelsWithinOneSurface) {
    TDeviceContext dc(4, 6);
    // Each row gets its own red value, 0 to 50 in steps of 10, so a pixel tells which row it came
    // from.
    for (int y = 0; y < 6; ++y) FillRect(&dc, Rect(0, y, 4, y + 1), CreateSolidBrush(RGB(y * 10, 0, 0)));
    // Move rows 1..4 up by one.
    BitBlt(&dc, 0, 0, 4, 4, &dc, 0, 1, SRCCOPY);
    for (int y = 0; y < 4; ++y) EXPECT_EQ(GetPixel(&dc, 2, y), COLORREF(RGB((y + 1) * 10, 0, 0))) << y;
    // Row 4 was a source but not a target, so it keeps its 40.
    EXPECT_EQ(GetPixel(&dc, 2, 4), COLORREF(RGB(40, 0, 0)));
    // And down by two.
    BitBlt(&dc, 0, 2, 4, 4, &dc, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(&dc, 1, 2), COLORREF(RGB(10, 0, 0)));
    // Before this move the rows hold 10, 20, 30, 40, 40, 50. Row 5 must receive the 40 of row 3;
    // copying from the top down would first overwrite row 3 with 20 and pass that on.
    EXPECT_EQ(GetPixel(&dc, 1, 5), COLORREF(RGB(40, 0, 0)));
}

TEST(DeviceContext, NearestColourIsTheColourItselfOnATrueColourDevice) {
    TDeviceContext dc(1, 1);
    EXPECT_EQ(GetNearestColor(&dc, RGB(12, 34, 56)), COLORREF(RGB(12, 34, 56)));
    EXPECT_EQ(GetNearestColor(&dc, clBtnFace), GetSysColor(COLOR_BTNFACE));
    // Four bits allow 16 colours. Pure red is among them, a near red is drawn to it, and RGB(12,
    // 34, 56) can no longer be shown exactly.
    dc.SetBitsPerPixel(4);
    EXPECT_EQ(GetNearestColor(&dc, clRed), COLORREF(clRed));
    EXPECT_EQ(GetNearestColor(&dc, RGB(250, 10, 5)), COLORREF(clRed));
    EXPECT_NE(GetNearestColor(&dc, RGB(12, 34, 56)), COLORREF(RGB(12, 34, 56)));
}

TEST(DeviceContext, NullContextIsRefused) {
    TRect r = Rect(0, 0, 10, 10);
    // Each function reports failure through its return value, 0, false or CLR_INVALID, so callers
    // without a context get no exception.
    EXPECT_EQ(FillRect(nullptr, r, CreateSolidBrush(clRed)), 0);
    EXPECT_FALSE(LineTo(nullptr, 1, 1));
    EXPECT_EQ(DrawText(nullptr, "x", r, DT_CALCRECT), 0);
    EXPECT_EQ(GetPixel(nullptr, 0, 0), CLR_INVALID);
}

}  // namespace
}  // namespace vx
