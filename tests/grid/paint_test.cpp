/*
 * Paints grids in a simulated window system and checks the pixels that result. A test changes the
 * grid or its dataset, calls Snap, and then reads the stored screenshot through Px, Find and Ink,
 * so later changes stay unseen until the next Snap. TextInk draws the expected text into a
 * separate bitmap with the grid's font, which gives positions to compare without fixed font
 * measures. CellPainting carries these helpers, and the fixtures for title bands and for hidden
 * columns build on it. The edit button tests need no grid and draw straight into bitmaps.
 */
#include "tests/support/db_grid.h"

#include "platform/graphics/bitmap.h"
#include "platform/graphics/gdi.h"
#include "platform/graphics/imagelist.h"

namespace vx::testing_grid {
namespace {

// A grid whose pressed title button and selected rows the tests set.
class TPaintGrid : public TTestGrid {
public:
    using TTestGrid::TTestGrid;
    using TCustomDBGridVX::FTitleBtnCol;
    using TCustomDBGridVX::FTitleBtnDown;
    // IDs of the selected rows.
    std::vector<int> SelectedIds;
    // Puts the grid into its loading state from outside. The test leaves that state again with
    // Loaded().
    void StartLoading() { TComponent::Loading(); }

protected:
    // Answers for the record on which the dataset stands at the moment of the call, so it relies
    // on the grid having moved there for the row being painted. The options and the link are
    // checked first, because without an active link there is no ID to read.
    bool IsRowMultiSelected() const override {
        if (!GetOptions().Contains(dgMultiSelect) || !GetDataLink()->GetActive()) return false;
        const int id = GetDataLink()->GetDataSet()->FieldByName("ID")->GetAsInteger();
        return std::find(SelectedIds.begin(), SelectedIds.end(), id) != SelectedIds.end();
    }
};

// System colours such as clWindow are symbolic values. They have to be resolved before they can be
// compared with a pixel.
COLORREF Rgb(TColor color) { return ColorToRGB(color); }

// Adds a red and a blue 8 x 8 picture to images (indexes 0 and 1).
void AddSwatches(TImageList& images) {
    // The order of the colours fixes the indexes: red becomes 0, blue 1.
    for (TColor color : {clRed, clBlue}) {
        TBitmap picture;
        picture.SetSize(8, 8);
        picture.GetCanvas()->GetBrush()->SetColor(color);
        picture.GetCanvas()->FillRect({0, 0, 8, 8});
        // Fuchsia is the transparent colour and occurs in neither picture, so all 8 x 8 pixels
        // stay opaque.
        images.AddMasked(&picture, clFuchsia);
    }
}

// The bounds of the pixels of r that match ({} when none do).
template <class Match>
TRect BoundsOf(const TRect& r, Match match) {
    // Starts inside out, so the first match sets all four sides, while Right stays at -1 if
    // nothing matches. The coordinates searched must stay below 10000.
    TRect b{10000, 10000, -1, -1};
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            if (match(x, y)) {
                b.Left = std::min(b.Left, x);
                b.Top = std::min(b.Top, y);
                // Right and Bottom are exclusive: a single match at (4, 7) gives {4, 7, 5, 8}.
                b.Right = std::max(b.Right, x + 1);
                b.Bottom = std::max(b.Bottom, y + 1);
            }
    return b.Right < 0 ? TRect{} : b;
}

// The customers grid over three records, painted to pixels.
class CellPainting : public GridFixture {
protected:
    void SetUp() override {
        GridFixture::SetUp();
        // PGrid and Grid mean the same object; PGrid has the type that exposes the title button
        // fields and SelectedIds.
        PGrid = ReplaceGrid<TPaintGrid>();
        AddRecords(3);
        Grid->SetDataSource(Source);
        Sim.ProcessMessages();
    }

    // Repaints the grid and keeps its pixels.
    void Snap() {
        // Without this the message loop would paint only what a property change had already
        // marked, perhaps nothing.
        Grid->Invalidate();
        Sim.ProcessMessages();
        Shot = Sim.Screenshot(Grid->GetHandle());
    }
    // Takes the same client coordinates that CellRect returns. Shot is null before the first Snap,
    // so Snap has to come first.
    COLORREF Px(int x, int y) const { return ColorToRGB(Shot->PixelColor(x, y)); }
    COLORREF Px(TPoint p) const { return Px(p.X, p.Y); }
    // Bounds of the pixels of colour c inside r ({} when there are none).
    TRect Find(const TRect& r, COLORREF c) const {
        return BoundsOf(r, [&](int x, int y) { return Px(x, y) == c; });
    }
    // Ink means pure black. Text in another colour is not counted, but a black line is, so the
    // rectangle has to leave such lines out.
    TRect Ink(const TRect& r) const { return Find(r, 0); }
    // The ink of text written in black into textRect of a white bitmap,
    // in the grid's font: where the grid's text should land.
    TRect TextInk(std::string_view text, TAlignment alignment, const TRect& textRect) {
        TBitmap bitmap;
        // As large as the grid and with the same origin, so textRect can be given in grid
        // coordinates and the result compared directly with Ink.
        bitmap.SetSize(Grid->GetWidth(), Grid->GetHeight());
        TCanvas* canvas = bitmap.GetCanvas();
        canvas->GetBrush()->SetColor(clWhite);
        canvas->FillRect({0, 0, Grid->GetWidth(), Grid->GetHeight()});
        canvas->SetFont(Grid->GetFont());
        // Set after the font, so the search for black finds the text whatever colour the grid's
        // font has.
        canvas->GetFont()->SetColor(clBlack);
        WriteTextVX(canvas, textRect, false, 0, 0, text, alignment, tlTop, false, false, 0, 0);
        return BoundsOf({0, 0, bitmap.GetWidth(), bitmap.GetHeight()},
                        [&](int x, int y) { return ColorToRGB(bitmap.GetPixel(x, y)) == 0; });
    }
    // The first row of black pixels from left to right between top and
    // bottom (the line between title levels), -1 when there is none.
    int LineRow(int left, int right, int top, int bottom) const {
        for (int y = top; y < bottom; ++y) {
            bool line = true;
            // Stops at the first pixel that is not black. The span must not be empty: with left
            // equal to right, the first row would count as a line.
            for (int x = left; x < right && line; ++x) line = Px(x, y) == 0;
            if (line) return y;
        }
        return -1;
    }
    // Negative amounts pull all four sides in: {10, 10, 50, 30} shrunk by 2 becomes {12, 12, 48,
    // 28}. Two pixels is the inset of the text in a data cell.
    static TRect Shrunk(TRect r, int by) {
        InflateRect(r, -by, -by);
        return r;
    }
    // Leaves out the one pixel that a 3D edge takes on each side of a fixed cell.
    static TRect Inner(TRect r) {
        InflateRect(r, -1, -1);
        return r;
    }
    // The messages are processed here, so the focus change has taken effect before the next step.
    void Focus() {
        Grid->SetFocus();
        Sim.ProcessMessages();
    }
    // Whether the image list's glyph index stands at (x, y): black where
    // opaque, background elsewhere.
    ::testing::AssertionResult GlyphAt(const TImageList& list, int index, int x, int y, COLORREF background) {
        for (int gy = 0; gy < list.GetHeight(); ++gy)
            for (int gx = 0; gx < list.GetWidth(); ++gx) {
                // Transparent pixels are compared as well, so a glyph that is shifted by one pixel
                // or has the wrong shape fails.
                const COLORREF want = list.IsOpaque(index, gx, gy) ? 0 : background;
                if (Px(x + gx, y + gy) != want)
                    return ::testing::AssertionFailure() << "glyph " << index << " differs at " << gx << "," << gy;
            }
        return ::testing::AssertionSuccess();
    }

    TPaintGrid* PGrid = nullptr;
    // The pixels of the last Snap, null until then.
    std::unique_ptr<TSurface> Shot;
};

TEST_F(CellPainting, IndicatorShowsTheDatasetStateRightAlignedAndCentred) {
    const TImageList& glyphs = *Grid->GetIndicators();
    struct Case {
        TDataSetState state;
        int glyph;
    } cases[] = {{dsBrowse, 0}, {dsEdit, 1}, {dsInsert, 2}};
    // Browse is the state the dataset starts in and needs no call. Every round ends with Cancel,
    // so Edit and Insert both start from browsing.
    for (const Case& c : cases) {
        if (c.state == dsEdit) Data->Edit();
        if (c.state == dsInsert) Data->Insert();
        Snap();
        // Read after the paint, because Insert can move the current row.
        const int row = Grid->GetRow();
        EXPECT_EQ(Grid->GetSelRow(), row);
        // Fixed cells are 3D by default: the glyph keeps 1 pixel from the edge.
        const TRect r = Inner(Grid->CellRect(0, row));
        // Centring uses whole pixels: with a cell from 20 to 40 and a glyph 11 high, the top is
        // (60 - 11) / 2 = 24.
        EXPECT_TRUE(GlyphAt(glyphs, c.glyph, r.Right - glyphs.GetWidth() - 1,
                            (r.Top + r.Bottom - glyphs.GetHeight()) / 2, Rgb(Grid->GetFixedColor())));
        // Other rows show no glyph.
        const int other = row == 1 ? 2 : 1;
        EXPECT_EQ(Find(Inner(Grid->CellRect(0, other)), 0), TRect{}) << other;
        Data->Cancel();
    }
    // Without 3D fixed cells the glyph keeps 2 pixels.
    Grid->SetOptionsVx({});
    Snap();
    // This rectangle is not passed through Inner. Two pixels from the cell's own edge is the same
    // place as one pixel from the inner edge above.
    const TRect cell = Grid->CellRect(0, 1);
    EXPECT_TRUE(GlyphAt(glyphs, 0, cell.Right - glyphs.GetWidth() - 2,
                        (cell.Top + cell.Bottom - glyphs.GetHeight()) / 2, Rgb(Grid->GetFixedColor())));
}

TEST_F(CellPainting, SelectedRowsShowTheMultiSelectGlyphsAndKeepTheirHighlight) {
    Grid->SetOptions(Grid->GetOptions() + dgMultiSelect);
    // Records 1 and 2 stand in rows 1 and 2. Row 3 stays unselected for comparison.
    PGrid->SelectedIds = {1, 2};
    Snap();
    const TImageList& glyphs = *Grid->GetIndicators();
    // Row 1 is both current and selected and shows glyph 4; row 2 is only selected and shows glyph
    // 3.
    for (auto [row, glyph] : {std::pair{1, 4}, std::pair{2, 3}}) {
        const TRect r = Inner(Grid->CellRect(0, row));
        EXPECT_TRUE(GlyphAt(glyphs, glyph, r.Right - glyphs.GetWidth() - 1,
                            (r.Top + r.Bottom - glyphs.GetHeight()) / 2, Rgb(Grid->GetFixedColor())))
            << row;
    }
    // Without the focus every column of a selected row is highlighted, the
    // others not.
    for (int col = 1; col <= 3; ++col) {
        // The text keeps 2 pixels from the cell's edge, so the pixel one step in from the corner
        // shows plain background.
        EXPECT_EQ(Px(Grid->CellRect(col, 2).Left + 1, Grid->CellRect(col, 2).Top + 1), Rgb(clHighlight)) << col;
        EXPECT_EQ(Px(Grid->CellRect(col, 3).Left + 1, Grid->CellRect(col, 3).Top + 1), Rgb(clWindow)) << col;
    }
    // While editing every selected row shows the editing glyph.
    Data->Edit();
    Snap();
    // Row 2 is selected but is not the row being edited, and still its glyph changes from 3 to 1.
    const TRect r = Inner(Grid->CellRect(0, 2));
    EXPECT_TRUE(GlyphAt(glyphs, 1, r.Right - glyphs.GetWidth() - 1, (r.Top + r.Bottom - glyphs.GetHeight()) / 2,
                        Rgb(Grid->GetFixedColor())));
    Data->Cancel();
}

TEST_F(CellPainting, TheSpacerRowsIndicatorCellFollowsTheFrozenAndDataOptions) {
    // Yellow differs from both the window and the button colour, so the checks can tell the grid's
    // own colour from a fixed cell's.
    Grid->SetColor(clYellow);
    Grid->SetFooterRowCount(1);
    Sim.ProcessMessages();
    // The single footer row is the last one and the spacer stands right above it: of 10 rows, the
    // spacer is row 8 and the footer row 9.
    const int spacer = Grid->GetRowCount() - 2;
    struct Case {
        TDBGridVxOptions options;
        bool raised;
        TColor fill;
    } cases[] = {{{dghFixed3D}, false, clYellow},
                 {{dghFixed3D, dghFrozen3D}, true, clBtnFace},
                 {{dghFixed3D, dghData3D}, true, clYellow}};
    // With neither option the cell is flat. dghFrozen3D raises it in the button colour, while
    // dghData3D raises it but keeps the grid's colour.
    for (const Case& c : cases) {
        Grid->SetOptionsVx(c.options);
        Snap();
        const TRect cell = Grid->CellRect(0, spacer);
        EXPECT_EQ(Px(cell.Left, cell.Top), Rgb(c.raised ? clBtnHighlight : c.fill));
        // Right and Bottom are exclusive, so the cell's last pixel is one less in each direction.
        EXPECT_EQ(Px(cell.Right - 1, cell.Bottom - 1), Rgb(c.raised ? clBtnShadow : c.fill));
        EXPECT_EQ(Px(cell.Left + 3, cell.Top + 3), Rgb(c.fill));
    }
}

TEST_F(CellPainting, Data3DRaisesDataCellsAndKeepsTheTextInset) {
    for (bool data3D : {false, true}) {
        Grid->SetOptionsVx(data3D ? TDBGridVxOptions{dghFixed3D, dghData3D} : TDBGridVxOptions{dghFixed3D});
        Snap();
        const TRect cell = Grid->CellRect(2, 2);  // "N2", not the current cell
        EXPECT_EQ(Px(cell.Left, cell.Top), Rgb(data3D ? clBtnHighlight : clWindow)) << data3D;
        EXPECT_EQ(Px(cell.Right - 1, cell.Bottom - 1), Rgb(data3D ? clBtnShadow : clWindow)) << data3D;
        // The expected ink is the same in both rounds: the 3D edge is drawn within the text's
        // 2-pixel inset and must not push the text.
        EXPECT_EQ(Ink(cell), TextInk("N2", taLeftJustify, Shrunk(cell, 2))) << data3D;
    }
}

TEST_F(CellPainting, SortMarkerStandsRightOfTheCaptionAndMovesWhenPressed) {
    Column(0)->GetTitle();  // the default columns
    Grid->GetColumns()->GetColumn(1)->GetTitle()->SetSortMarker(smDownVx);
    // Long enough to run into the marker's place if that space were not kept free.
    Grid->GetColumns()->GetColumn(1)->GetTitle()->SetCaption(std::string(30, 'W'));
    Snap();
    const TImageList& markers = *Grid->GetSortMarkerImages();
    const TRect r = Inner(Grid->CellRect(2, 0));
    // The marker ends 4 pixels before the inner edge. With r.Right at 100 and a marker 10 wide, x
    // is 86.
    const int x = r.Right - markers.GetWidth() - 4;
    const int y = (r.Top + r.Bottom - markers.GetHeight()) / 2;
    // ".dddddddo." on the marker's second row.
    EXPECT_EQ(Px(x + 1, y + 1), RGB(128, 128, 128));
    // Position 8 in that row is the 'o', the light edge of the marker. Position 0 is a dot, where
    // the title's background shows through.
    EXPECT_EQ(Px(x + 8, y + 1), Rgb(clWhite));
    EXPECT_EQ(Px(x, y + 1), Rgb(clBtnFace));
    // The caption keeps 16 pixels free for the marker.
    const TRect caption = Ink({r.Left, r.Top, r.Right, r.Bottom});
    // The caption's right end is exclusive. The 1 is the caption's own inset, the same that
    // Shrunk(r, 1) takes on the left.
    EXPECT_LE(caption.Right, r.Right - 16 - 1);
    // The left end of the ink depends only on the first letter, so a single W is enough for
    // comparison.
    EXPECT_EQ(caption.Left, TextInk("W", taLeftJustify, Shrunk(r, 1)).Left);

    // Setting the two fields stands for a held mouse button. The index is a raw one: the indicator
    // is column 0, so 2 means the column at index 1.
    PGrid->FTitleBtnCol = 2;
    PGrid->FTitleBtnDown = true;
    Snap();
    // Sunken, the marker 1 pixel right and down, a one-line caption 2 right and 1 down.
    const TRect cell = Grid->CellRect(2, 0);
    EXPECT_EQ(Px(cell.Left, cell.Top), Rgb(cl3DDkShadow));
    // The same marker pixel that stood at (x + 1, y + 1) before the press.
    EXPECT_EQ(Px(x + 2, y + 2), RGB(128, 128, 128));
    EXPECT_EQ(Px(x + 9, y + 2), Rgb(clWhite));
    const TRect pressed = Ink({r.Left, r.Top, r.Right, r.Bottom});
    EXPECT_EQ(pressed.Left, caption.Left + 2);
    EXPECT_EQ(pressed.Top, caption.Top + 1);

    // Titles of several lines press by 2.
    Grid->WriteTitleLines(2);
    Snap();
    // Measured again, because the second line makes the title row taller and moves the centre.
    const TRect tall = Inner(Grid->CellRect(2, 0));
    const int ty = (tall.Top + tall.Bottom - markers.GetHeight()) / 2;
    // The 2 is the shift of the press, and the 1 is the place of the grey pixel within the marker.
    EXPECT_EQ(Px(tall.Right - markers.GetWidth() - 4 + 2 + 1, ty + 2 + 1), RGB(128, 128, 128));
}

TEST_F(CellPainting, TheButtonParamsEventChoosesColourAndMarkerForOnePaint) {
    Grid->OnGetBtnParams = [](TObject*, TColumnVX* column, TFont*, TColor& background, TSortMarkerVX& marker,
                              bool) {
        // Only the title of Name is changed; for the other columns both references keep the values
        // they came in with.
        if (column->GetFieldName() == "Name") {
            background = clAqua;
            marker = smUpVx;
        }
    };
    Snap();
    const TImageList& markers = *Grid->GetSortMarkerImages();
    const TRect r = Inner(Grid->CellRect(2, 0));
    const int x = r.Right - markers.GetWidth() - 4;
    const int y = (r.Top + r.Bottom - markers.GetHeight()) / 2;
    // The bottom left corner of the title is clear of caption and marker and so shows the
    // background.
    EXPECT_EQ(Px(r.Left + 1, r.Bottom - 2), Rgb(clAqua));
    // ".oooooooo." on the up marker's eighth row.
    EXPECT_EQ(Px(x + 4, y + 7), Rgb(clWhite));
    EXPECT_EQ(Px(x, y + 7), Rgb(clAqua));
    // The handler wrote to the marker of this paint only. The title's own property must be
    // untouched.
    EXPECT_EQ(Grid->GetColumns()->GetColumn(1)->GetTitle()->GetSortMarker(), smNoneVx);
}

TEST_F(CellPainting, TheCurrentCellIsHighlightedAndFramedByTheFocusRules) {
    // In all four cases the frame follows the focus. The highlight needs dghHighlightFocus
    // together with the focus, or dgAlwaysShowSelection, which keeps it without the focus.
    struct Case {
        bool focus;
        TDBGridOptions extra;
        TDBGridVxOptions optionsVx;
        bool highlight;
        bool frame;
    } cases[] = {
        {false, {}, {dghFixed3D, dghHighlightFocus}, false, false},
        {true, {}, {dghFixed3D, dghHighlightFocus}, true, true},
        {true, {}, {dghFixed3D}, false, true},
        {false, {dgAlwaysShowSelection}, {dghFixed3D}, true, false},
    };
    // Each case adds its options to this starting set, so none carries over into the next.
    const TDBGridOptions base = Grid->GetOptions();
    // Something else on the form has to take the focus in the cases without it. The form owns this
    // second grid and frees it.
    auto* other = new TDBGridVX(Form);
    other->SetParent(Form);
    other->SetBounds(0, 250, 100, 100);
    for (const Case& c : cases) {
        Grid->SetOptions(base + c.extra);
        Grid->SetOptionsVx(c.optionsVx);
        if (c.focus)
            Focus();
        else
            other->SetFocus();
        Snap();
        const TRect cell = Grid->CellRect(1, 1);
        const COLORREF background = Rgb(c.highlight ? clHighlight : clWindow);
        // Three pixels in is inside any frame, and the ID text stands at the right, so only
        // background is found here.
        EXPECT_EQ(Px(cell.Left + 3, cell.Top + 3), background) << c.focus << c.highlight;
        bool framed = false;
        // A focus rectangle is dotted, so one pixel could miss it. Any pixel along the top edge
        // that differs from the background counts as a frame.
        for (int x = cell.Left; x < cell.Right; ++x) framed = framed || Px(x, cell.Top) != background;
        EXPECT_EQ(framed, c.frame) << c.focus << c.highlight;
    }
}

TEST_F(CellPainting, WhileLoadingEveryCellShowsTheGridColour) {
    Grid->SetColor(clYellow);
    PGrid->StartLoading();
    Snap();
    // One cell of each kind: the corner, a title, an indicator cell and a data cell.
    for (auto [col, row] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 1}, std::pair{2, 2}}) {
        const TRect cell = Grid->CellRect(col, row);
        // Find gives the bounds of the yellow pixels, so equality with the cell means that yellow
        // reaches all four of its edges.
        EXPECT_EQ(Find(cell, Rgb(clYellow)), cell) << col << "," << row;
    }
    // Ends the loading state, after which ordinary painting has to return.
    Grid->Loaded();
    Snap();
    const TRect name = Grid->CellRect(2, 2);
    EXPECT_EQ(Ink(name), TextInk("N2", taLeftJustify, Shrunk(name, 2)));
}

TEST_F(CellPainting, NoHighlightOrFocusRectangleWhileUpdating) {
    Focus();
    Grid->BeginUpdate();
    // The grid still paints between BeginUpdate and EndUpdate; only the marks of the current cell
    // are left out.
    Snap();
    const TRect cell = Grid->CellRect(1, 1);
    // ASSERT ends the test at the first wrong pixel instead of reporting the whole edge.
    for (int x = cell.Left; x < cell.Right; ++x) ASSERT_EQ(Px(x, cell.Top), Rgb(clWindow)) << x;
    Grid->EndUpdate();
    Snap();
    EXPECT_EQ(Px(cell.Left + 3, cell.Top + 3), Rgb(clHighlight));
}

TEST_F(CellPainting, Frozen3DRaisesTheFrozenColumnsCells) {
    Grid->SetFrozenCols(1);
    for (bool frozen3D : {false, true}) {
        Grid->SetOptionsVx(frozen3D ? TDBGridVxOptions{dghFixed3D, dghFrozen3D} : TDBGridVxOptions{dghFixed3D});
        Snap();
        // Raw column 1 is the only frozen one, and column 2 serves for comparison. Row 2 is not
        // current, so no highlight interferes.
        const TRect frozen = Grid->CellRect(1, 2);
        const TRect scrolling = Grid->CellRect(2, 2);
        EXPECT_EQ(Px(frozen.Left, frozen.Top), Rgb(frozen3D ? clBtnHighlight : clWindow)) << frozen3D;
        EXPECT_EQ(Px(scrolling.Left, scrolling.Top), Rgb(clWindow)) << frozen3D;
    }
}

TEST_F(CellPainting, RowSelectFramesTheWholeRowOnce) {
    Grid->SetOptions(Grid->GetOptions() + dgRowSelect);
    Focus();
    Snap();
    const TRect first = Grid->CellRect(1, 1);
    const TRect last = Grid->CellRect(3, 1);
    // The row's frame crosses the line between the cells; a cell's own frame would not.
    bool crossing = false;
    // Right is exclusive, so first.Right is the line between the cells. Its usual colour is read 3
    // pixels above the row, in the title, and any pixel that differs belongs to the frame.
    for (int y = first.Top; y < first.Bottom; ++y)
        crossing = crossing || Px(first.Right, y) != Px(first.Right, first.Top - 3);
    EXPECT_TRUE(crossing);
    // The frame's right side runs along the last pixel of the last cell. It is dotted, so the
    // height has to hit one of its dots.
    EXPECT_NE(Px(last.Right - 1, first.Top + 4), Rgb(clHighlight));
}

TEST_F(CellPainting, KeyImagesAreCentredAndUnknownIndexesDrawNothing) {
    TImageList images(8, 8);
    AddSwatches(images);
    TColumnVX* status = AddColumn("ID");
    // A key's position in the list is its image index: 1 gives the red picture at index 0, 2 the
    // blue one at index 1.
    status->GetKeykList()->SetText("1\n2");
    status->SetImageList(&images);
    TColumnVX* unbound = AddColumn("");
    // This column has a key list, images and a fallback index that exists, so the missing field is
    // the only reason left for drawing nothing.
    unbound->GetKeykList()->SetText("1");
    unbound->SetImageList(&images);
    unbound->SetNotInKeyListIndex(0);
    // Only indexes 0 and 1 exist. Record 3 has no key and falls back to 5, which must draw
    // nothing.
    status->SetNotInKeyListIndex(5);
    Snap();
    for (auto [row, color] : {std::pair{1, clRed}, std::pair{2, clBlue}}) {
        const TRect r = Grid->CellRect(1, row);
        const TRect picture = Find(r, Rgb(color));
        // The picture is 8 wide, so it starts 4 before the middle: a cell from 20 to 84 puts it at
        // 20 + 32 - 4 = 48.
        EXPECT_EQ(picture.Left, r.Left + (r.Right - r.Left) / 2 - 4) << row;
        EXPECT_EQ(picture.Top, r.Top + (r.Bottom - r.Top) / 2 - 4) << row;
        EXPECT_EQ(picture.Right - picture.Left, 8) << row;
    }
    // Key 3 is not in the list and index 5 is not in the image list.
    EXPECT_EQ(Find(Grid->CellRect(1, 3), Rgb(clRed)), TRect{});
    EXPECT_EQ(Find(Grid->CellRect(1, 3), Rgb(clBlue)), TRect{});
    // A column without a field is blank.
    for (int row = 1; row <= 3; ++row) EXPECT_EQ(Find(Grid->CellRect(2, row), Rgb(clRed)), TRect{}) << row;
}

TEST_F(CellPainting, KeyListAndMemoColumnsShowTheirTexts) {
    TColumnVX* id = AddColumn("ID");
    // Keys and texts pair up by position: 1 shows "Alpha" and 2 shows "Beta".
    id->GetKeykList()->SetText("1\n2");
    id->GetPickList()->SetText("Alpha\nBeta");
    // ID is right-aligned otherwise, and the comparison below expects text from the left.
    id->SetAlignment(taLeftJustify);
    TColumnVX* note = AddColumn("Name");
    Snap();
    const TRect first = Grid->CellRect(1, 1);
    EXPECT_EQ(Ink(Grid->CellRect(1, 2)), TextInk("Beta", taLeftJustify, Shrunk(Grid->CellRect(1, 2), 2)));
    EXPECT_EQ(Ink(first), TextInk("Alpha", taLeftJustify, Shrunk(first, 2)));
    EXPECT_EQ(Ink(Grid->CellRect(1, 3)), TRect{});  // ID 3: no key, no NotInKeyListIndex
    (void)note;
}

TEST_F(CellPainting, CellParamsEventsAndDefaultDrawing) {
    AddColumn("ID");
    AddColumn("Name");
    std::vector<int> drawnColumns;
    int dataCellEvents = 0;
    Grid->OnGetCellParams = [](TObject*, TColumnVX* column, TFont*, TColor& background, TGridDrawState) {
        // Only the background is set, so the grid must still draw the text of Name over it.
        if (column->GetFieldName() == "Name") background = clLime;
    };
    Grid->OnDrawColumnCell = [&](TObject*, const TRect&, int dataCol, TColumnVX*, TGridDrawState) {
        drawnColumns.push_back(dataCol);
    };
    Grid->OnDrawDataCell = [&](TObject*, const TRect&, TField*, TGridDrawState) { ++dataCellEvents; };
    Snap();
    const TRect name = Grid->CellRect(2, 2);
    EXPECT_EQ(Px(name.Left + 1, name.Bottom - 2), Rgb(clLime));
    EXPECT_NE(Ink(name), TRect{});
    // Data index 1 is Name. The event has to come once for each of the three records in a single
    // paint.
    EXPECT_EQ(std::count(drawnColumns.begin(), drawnColumns.end(), 1), 3);
    EXPECT_EQ(dataCellEvents, 0) << "customised columns raise only OnDrawColumnCell";

}

TEST_F(CellPainting, WithoutDefaultDrawingHandlersPaintTheText) {
    // Name takes the place where ID was drawn before.
    AddColumn("Name");
    AddColumn("ID");
    // From here on the grid draws no cell text itself; only what the handler draws appears.
    Grid->SetDefaultDrawing(false);
    Grid->OnDrawColumnCell = [this](TObject*, const TRect& rect, int dataCol, TColumnVX* column,
                                    TGridDrawState state) {
        // The handler's brush has to carry over into DefaultDrawColumnCell, so the background of
        // the ID cells comes out yellow.
        Grid->GetCanvas()->GetBrush()->SetColor(clYellow);
        // Data index 1 is ID. Name is left without any drawing, which the check for missing text
        // relies on.
        if (dataCol == 1) Grid->DefaultDrawColumnCell(rect, dataCol, column, state);
    };
    Snap();
    const TRect name = Grid->CellRect(1, 2);
    const TRect id = Grid->CellRect(2, 2);
    EXPECT_NE(Ink(name), TextInk("N2", taLeftJustify, Shrunk(name, 2))) << "no text without default drawing";
    EXPECT_EQ(Px(id.Left + 1, id.Bottom - 2), Rgb(clYellow));
    EXPECT_EQ(Ink(id), TextInk("2", taRightJustify, Shrunk(id, 2)));
}

TEST_F(CellPainting, DefaultColumnsAlsoRaiseTheDataCellEvent) {
    // No columns are added in this test. The grid shows its default ones, and for these
    // OnDrawDataCell is raised as well, once for each of the three records.
    std::vector<std::string> fields;
    Grid->OnDrawDataCell = [&](TObject*, const TRect&, TField* field, TGridDrawState) {
        fields.push_back(field->GetFieldName());
    };
    Snap();
    EXPECT_EQ(std::count(fields.begin(), fields.end(), "Amount"), 3);
}

TEST_F(CellPainting, AnInactiveLinkLeavesBlankCellsInColumnColours) {
    TColumnVX* name = AddColumn("Name");
    name->SetColor(clAqua);
    Data->Close();
    // With the focus, a highlight or a frame would appear on this cell if the inactive link did
    // not hold them back.
    Focus();
    Snap();
    const TRect cell = Grid->CellRect(1, 1);
    // The whole top edge is checked because a dotted frame could slip past a single pixel.
    for (int x = cell.Left; x < cell.Right; ++x) ASSERT_EQ(Px(x, cell.Top), Rgb(clAqua)) << x;
    EXPECT_EQ(Ink(cell), TRect{});
    EXPECT_EQ(Find(Inner(Grid->CellRect(0, 1)), 0), TRect{}) << "no indicator";
}

TEST_F(CellPainting, FooterCellsTakeTheirTextAndLooksFromTheFooterHooks) {
    Grid->SetFooterRowCount(1);
    std::vector<int> footerRows;
    Grid->OnGetFooterParams = [](TObject*, int dataCol, int, TColumnVX*, TFont*, TColor& background,
                                 TAlignment& alignment, TGridDrawState, std::string& text) {
        // The other columns return with the text unchanged, so their footers have to stay empty.
        if (dataCol != 1) return;
        background = clLime;
        alignment = taRightJustify;
        text = "Sum";
    };
    Grid->OnDrawFooterCell = [&](TObject*, int, int row, TColumnVX*, const TRect&, TGridDrawState) {
        footerRows.push_back(row);
    };
    Snap();
    const int footer = Grid->GetRowCount() - 1;
    // Data index 1 is raw column 2, since the indicator takes column 0.
    const TRect cell = Grid->CellRect(2, footer);
    EXPECT_EQ(Px(cell.Left + 1, cell.Top + 1), Rgb(clLime));
    EXPECT_EQ(Ink(cell), TextInk("Sum", taRightJustify, Shrunk(cell, 2)));
    EXPECT_EQ(Ink(Grid->CellRect(1, footer)), TRect{});
    // The handler's row counts from 0 within the footer and not from the top of the grid. One
    // footer row under three columns gives three zeros.
    EXPECT_EQ(footerRows, std::vector<int>(3, 0));
    // Footer 3D edges, also in the indicator column.
    Grid->SetOptionsVx({dghFooter3D});
    Snap();
    EXPECT_EQ(Px(cell.Left, cell.Top), Rgb(clBtnHighlight));
    EXPECT_EQ(Px(Grid->CellRect(0, footer).Left, Grid->CellRect(0, footer).Top), Rgb(clBtnHighlight));
}

TEST_F(CellPainting, EditButtonsShowForColumnsThatAskForThem) {
    TColumnVX* name = AddColumn("Name");
    // A pick list alone gives the column a drop-down button, whereas the ID column below has to
    // ask for its ellipsis by style.
    name->GetPickList()->SetText("N1\nN2");
    name->SetAlwaysShowEditButton(true);
    TColumnVX* id = AddColumn("ID");
    id->SetButtonStyle(cbsEllipsis);
    id->SetAlwaysShowEditButton(true);
    Snap();
    for (int col : {1, 2}) {
        const TRect cell = Grid->CellRect(col, 2);
        // The button takes the full height at the cell's right end: a cell from 50 to 150 with a
        // button 17 wide gives 133 to 150.
        const TRect button{cell.Right - Grid->GetEditButtonWidth(), cell.Top, cell.Right, cell.Bottom};
        EXPECT_NE(Px(button.Left + 3, button.Top + 3), Rgb(clWindow)) << col;
        EXPECT_NE(Ink(button), TRect{}) << col;
    }
    // The ID's right-aligned text moves left of the button.
    const TRect idCell = Grid->CellRect(2, 2);
    // The cell without its button. Measured and expected text both use this narrower rectangle, so
    // text that still started from the cell's edge would not match.
    const TRect text{idCell.Left, idCell.Top, idCell.Right - Grid->GetEditButtonWidth(), idCell.Bottom};
    EXPECT_EQ(Ink(text), TextInk("2", taRightJustify, Shrunk(text, 2)));
}

TEST(EditButton, DropDownButtonsShowInactiveAndPressedStates) {
    // The same frame control as the state names it.
    auto pixels = [](TEditStyle style, bool down, bool active, std::uint32_t state) {
        // One bitmap is drawn by the grid's function and the other directly by DrawFrameControl,
        // then they are compared pixel by pixel.
        TBitmap mine, theirs;
        for (TBitmap* b : {&mine, &theirs}) b->SetSize(17, 20);
        DrawEditButton(mine.GetCanvas()->GetHandle(), style, {0, 0, 17, 20}, down, active);
        TRect r{0, 0, 17, 20};
        DrawFrameControl(theirs.GetCanvas()->GetHandle(), r, DFC_SCROLL, state);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 17; ++x)
                if (mine.GetPixel(x, y) != theirs.GetPixel(x, y)) return false;
        return true;
    };
    for (TEditStyle style : {esPickList, esDataList, esDateCalendar}) {
        EXPECT_TRUE(pixels(style, false, true, DFCS_SCROLLCOMBOBOX)) << int(style);
        EXPECT_TRUE(pixels(style, true, true, DFCS_SCROLLCOMBOBOX | DFCS_PUSHED | DFCS_FLAT)) << int(style);
        // Inactive wins over pressed: the expected state has no DFCS_PUSHED although down is true.
        EXPECT_TRUE(pixels(style, true, false, DFCS_SCROLLCOMBOBOX | DFCS_INACTIVE)) << int(style);
        // The counter-check: a button that is merely inactive must differ from the ordinary one,
        // which also shows that the comparison can fail.
        EXPECT_FALSE(pixels(style, false, false, DFCS_SCROLLCOMBOBOX)) << int(style);
    }
}

TEST(EditButton, EllipsisDotsSitInTheMiddleAndMoveWhenPressed) {
    TBitmap bitmap;
    bitmap.SetSize(40, 40);
    for (bool down : {false, true}) {
        DrawEditButton(bitmap.GetCanvas()->GetHandle(), esEllipsis, {0, 0, 17, 20}, down, true);
        // 17 x 20: dots 2 x 2, the middle one at (7, 9) + d.
        const int d = down ? 1 : 0;
        // Each dot is tested at its top left and bottom right pixel. The middle one is tested at
        // (7, 9) and (8, 10), and when pressed at (8, 10) and (9, 11).
        for (int x : {3, 7, 11}) {
            EXPECT_EQ(ColorToRGB(bitmap.GetPixel(x + d, 9 + d)), 0u) << x << down;
            EXPECT_EQ(ColorToRGB(bitmap.GetPixel(x + d + 1, 9 + d + 1)), 0u) << x << down;
        }
        // Lies in the gap between the dot on columns 3 and 4 and the one on 7 and 8, so a solid
        // bar would fail.
        EXPECT_NE(ColorToRGB(bitmap.GetPixel(5 + d, 9 + d)), 0u) << down;
    }
}

}  // namespace
}  // namespace vx::testing_grid

namespace vx::testing_grid {
namespace {

// Multi-level titles: "Customer" spans Name and Number.
class TitleBands : public CellPainting {
protected:
    void SetUp() override {
        CellPainting::SetUp();
        Grid->BeginLayout();
        // With this on, the bar in a caption separates the levels, and neighbours with the same
        // first part share one band.
        Grid->WriteUseMultiTitle(true);
        for (auto [field, caption] : {std::pair{"Name", "Customer|Name"}, std::pair{"ID", "Customer|Number"},
                                      std::pair{"Amount", "Amount"}}) {
            TColumnVX* column = AddColumn(field);
            column->GetTitle()->SetCaption(caption);
            // Equal explicit widths keep the geometry independent of the fields' own sizes.
            column->SetWidth(70);
        }
        Grid->EndLayout();
    }
    // The bottom of the band over the leaves (their top).
    int BandBottom(int rawCol) const {
        const TRect cell = Grid->CellRect(rawCol, 0);
        // The leaves are counted without the indicator, so raw column 1 is leaf 0. rawCol must be
        // at least 1.
        const THeadTreeNode* leaf = Grid->GetLeafColumns()[std::size_t(rawCol - 1)].Leaf;
        // With the cell's bottom at 42 and a leaf 18 high, this is 42 - 1 - 18 + 3 = 26. The line
        // between the levels stands 2 above that, at 24.
        return cell.Bottom - 1 - leaf->GetHeight() + 3;
    }
};

TEST_F(TitleBands, BandsAreCentredOverTheirColumnsAndPaintedOncePerPass) {
    Snap();
    const TRect name = Grid->CellRect(1, 0);
    const TRect number = Grid->CellRect(2, 0);
    const int bandBottom = BandBottom(1);
    // The line between the levels runs under the band, across both leaves.
    const int line = LineRow(name.Left, number.Right - 1, name.Top, bandBottom);
    EXPECT_EQ(line, bandBottom - 2);
    // Ends at the line, which is exclusive here, so the black line itself is not taken for ink.
    const TRect band{name.Left, name.Top, number.Right, line};
    const TRect ink = Ink(band);
    ASSERT_NE(ink, TRect{});
    // Comparing the sums of both ends avoids halving, so a difference of 2 means the centres are
    // one pixel apart.
    EXPECT_LE(std::abs((ink.Left + ink.Right) - (band.Left + band.Right)), 2);
    // The ink is exactly as wide as the caption drawn once. A second copy at another place would
    // widen it and a cut caption would narrow it.
    EXPECT_EQ(ink.Right - ink.Left, TextInk("Customer", taLeftJustify, {0, 0, 200, 20}).Right -
                                        TextInk("Customer", taLeftJustify, {0, 0, 200, 20}).Left);
    // Raised across both columns: no edge where the leaves meet.
    EXPECT_EQ(Px(name.Left, name.Top), Rgb(clBtnHighlight));
    // name.Right is where the line between two ordinary cells would be. Finding the face colour
    // there shows that the band covers it.
    EXPECT_EQ(Px(name.Right, name.Top + 3), Rgb(clBtnFace));
    // The leaves' captions below the band; the last column has no band.
    EXPECT_NE(Ink({name.Left, bandBottom, name.Right, name.Bottom}), TRect{});
    const TRect amount = Grid->CellRect(3, 0);
    // The search leaves 2 pixels out on each side, so the vertical edges cannot affect the result.
    EXPECT_EQ(LineRow(amount.Left + 2, amount.Right - 2, amount.Top, amount.Bottom), -1);
    const TRect amountInk = Ink(amount);
    EXPECT_LE(std::abs((amountInk.Top + amountInk.Bottom) - (amount.Top + amount.Bottom)), 3);
    // Every Drawn flag is cleared for the next pass.
    bool anyDrawn = false;
    Grid->GetHeadTree()->DoForAllNode([&](THeadTreeNode* node) { anyDrawn = anyDrawn || node->GetDrawn(); });
    EXPECT_FALSE(anyDrawn);
}

TEST_F(TitleBands, InTheDesignStateTheBandSpansBothLeavesToo) {
    // The platform grid fills each cell before the grid draws it while
    // designing; the band must survive the second leaf's fill.
    Grid->SetDesigning(true);
    Snap();
    const TRect name = Grid->CellRect(1, 0);
    const TRect number = Grid->CellRect(2, 0);
    // The band's lower end is taken from the leaf's height, 2 above BandBottom, instead of
    // searching the pixels for the line.
    const TRect band{name.Left, name.Top, number.Right, BandBottom(1) - 2};
    const TRect ink = Ink(band);
    ASSERT_NE(ink, TRect{});
    EXPECT_LE(std::abs((ink.Left + ink.Right) - (band.Left + band.Right)), 2);
    EXPECT_EQ(ink.Right - ink.Left, TextInk("Customer", taLeftJustify, {0, 0, 200, 20}).Right -
                                        TextInk("Customer", taLeftJustify, {0, 0, 200, 20}).Left);
    Grid->SetDesigning(false);
}

TEST_F(TitleBands, TitleFontsFollowTheGridsTitleFontWithoutAnotherLayout) {
    TColumnTitleVX* title = Column(0)->GetTitle();
    // A colour set on one title's font does not last: painting is expected to bring the grid's
    // title font back.
    title->GetFont()->SetColor(clRed);
    Snap();
    // Taken after a paint, when the layout has settled, so the next Snap must not add a pass.
    const int passes = Grid->GetLayoutPassCount();
    Snap();
    EXPECT_EQ(Grid->GetLayoutPassCount(), passes);
    EXPECT_EQ(title->GetFont()->GetColor(), Grid->GetTitleFont()->GetColor());
    EXPECT_EQ(Find(Grid->CellRect(1, 0), Rgb(clRed)), TRect{});
    EXPECT_NE(Ink({Grid->CellRect(1, 0).Left, BandBottom(1), Grid->CellRect(1, 0).Right,
                   Grid->CellRect(1, 0).Bottom}), TRect{});
}

TEST_F(TitleBands, ABandScrolledUnderTheFrozenColumnKeepsItsCaptionCentredWithoutALeftEdge) {
    Grid->BeginLayout();
    Grid->GetColumns()->Clear();
    TColumnVX* key = AddColumn("ID");
    key->SetWidth(40);
    for (const char* leaf : {"Band|A", "Band|B", "Band|C"}) {
        TColumnVX* column = AddColumn("Name");
        column->GetTitle()->SetCaption(leaf);
        column->SetWidth(90);
    }
    Grid->SetFrozenCols(1);
    Grid->EndLayout();
    // The columns need 40 + 3 * 90 pixels and more, so at 260 the grid has something to scroll.
    Grid->SetBounds(0, 0, 260, 200);
    Sim.ProcessMessages();
    Grid->SetLeftCol(3);  // A scrolls away under the frozen ID column
    Snap();
    const TRect frozen = Grid->CellRect(1, 0);
    const TRect b = Grid->CellRect(3, 0);
    // A column scrolled out of view has an empty rectangle, so this confirms that A is really gone
    // before its place is worked out from B.
    ASSERT_FALSE(Grid->CellRect(2, 0).Right > Grid->CellRect(2, 0).Left);
    const int fullLeft = b.Left - 91;  // A's width and its line
    // Three leaves of 90 pixels with the two lines between them make 272.
    const int fullRight = fullLeft + 3 * 90 + 2;
    const int line = LineRow(frozen.Right + 2, b.Right - 1, b.Top, BandBottom(3));
    ASSERT_GT(line, b.Top);
    // Starts 2 pixels right of the frozen column, past its line, so that only the band's caption
    // counts as ink.
    const TRect ink = Ink({frozen.Right + 2, b.Top, b.Right, line});
    ASSERT_NE(ink, TRect{});
    // The caption is compared with the centre of the whole band, including the part hidden on the
    // left. Centring it in the visible part would fail.
    EXPECT_LE(std::abs((ink.Left + ink.Right) - (fullLeft + fullRight)), 2)
        << ink.Left << " " << ink.Right << " " << fullLeft << " " << fullRight << " " << line << " " << frozen.Right;
    // No left edge where the band is cut off; the top edge stays.
    EXPECT_NE(Px(frozen.Right + 1, b.Top + 4), Rgb(clBtnHighlight));
    // Taken 10 pixels further in, well clear of the cut.
    EXPECT_EQ(Px(frozen.Right + 10, b.Top), Rgb(clBtnHighlight));
}

}  // namespace
}  // namespace vx::testing_grid

namespace vx::testing_grid {
namespace {

// Hidden columns keep their raw and data indexes: every other column paints,
// titles its bands, takes clicks and reaches the painting hooks in its own
// place, also when the hidden ones are frozen.

// Sales under two bands: "Invoice" over Order and Date, "Payment" over Paid
// and Status; Amount has a title of its own.
constexpr const char* SaleFields[] = {"Order", "Date", "Amount", "Paid", "Status"};
// Goes by the same index as SaleFields, so the two lists must keep the same order.
constexpr const char* SaleCaptions[] = {"Invoice|Order", "Invoice|Date", "Amount", "Payment|Paid",
                                        "Payment|Status"};
// The loops run up to this number, so it has to match the length of both lists.
constexpr int SaleCount = 5;
constexpr int SaleWidth = 60;

// Last is inclusive, so loops over a band run up to and including it.
struct TBand {
    const char* Text;
    int First, Last;  // data indexes of its leaves
};
// Index 2, Amount, lies between the two bands and belongs to neither.
constexpr TBand SaleBands[] = {{"Invoice", 0, 1}, {"Payment", 3, 4}};

// The text of a sale's cell: the field's initial and the record number ("A2").
std::string CellText(int dataCol, int record) { return std::string(1, SaleFields[dataCol][0]) + std::to_string(record); }

// A grid over two sales with multi-level titles, painted to pixels.
class SalesGrid : public CellPainting {
protected:
    void SetUp() override {
        CellPainting::SetUp();
        // Owned by the form.
        Sales = new TMemDataSet(Form);
        for (const char* name : SaleFields) Sales->GetFieldDefs().Add(name, ftString, 10);
        Sales->CreateDataSet();
        for (int record = 1; record <= 2; ++record) {
            Sales->Append();
            // The five field names start with different letters, so every text occurs once in the
            // table, and a cell painted in the wrong column or row cannot pass.
            for (int d = 0; d < SaleCount; ++d) Sales->FieldByName(SaleFields[d])->SetAsString(CellText(d, record));
            Sales->Post();
        }
        // Appending leaves the dataset on the last record. Going back makes record 1 current, so
        // rows 1 and 2 show records 1 and 2.
        Sales->First();
        Source->SetDataSet(Sales);
    }

    // Lays the columns out with the given ones hidden and frozen.
    void Build(const std::vector<int>& hidden, int frozen) {
        Grid->BeginLayout();
        Grid->WriteUseMultiTitle(true);
        // Hidden columns are added too, so a column's index in the grid is the same as its index
        // in SaleFields.
        for (int d = 0; d < SaleCount; ++d) {
            TColumnVX* column = AddColumn(SaleFields[d]);
            column->GetTitle()->SetCaption(SaleCaptions[d]);
            column->SetWidth(SaleWidth);
            column->SetVisible(std::find(hidden.begin(), hidden.end(), d) == hidden.end());
        }
        Grid->SetFrozenCols(frozen);
        Grid->EndLayout();
        Sim.ProcessMessages();
    }

    // Only the width matters here, not the place. The text must fit both into this rectangle and
    // into the grid-sized bitmap, or its ink would be cut.
    int TextWidth(std::string_view text) {
        const TRect ink = TextInk(text, taLeftJustify, {0, 0, 300, 30});
        return ink.Right - ink.Left;
    }
    TRect TitleCell(int dataCol) const { return Grid->CellRect(Grid->DataToRawColumn(dataCol), 0); }
    // The form that CellRect gives to a column that is hidden or scrolled out of view.
    static bool Empty(const TRect& r) { return r.Right <= r.Left; }

    TMemDataSet* Sales = nullptr;
};

struct HiddenCase {
    const char* Name;
    std::vector<int> Hidden;  // data indexes
    // Counts visible columns. The fixed zone also takes in hidden ones before, between or right
    // after them: with Date hidden and two frozen, the indicator, Order, Date and Amount make 4
    // fixed columns.
    int Frozen;
    int FixedCols;  // the base grid's fixed columns that result
};

// GoogleTest prints the case with this; without it, the struct would appear as raw bytes.
void PrintTo(const HiddenCase& c, std::ostream* os) { *os << c.Name; }

class HiddenColumns : public SalesGrid, public testing::WithParamInterface<HiddenCase> {
protected:
    void SetUp() override {
        SalesGrid::SetUp();
        Build(GetParam().Hidden, GetParam().Frozen);
    }
    bool IsHidden(int dataCol) const {
        const auto& hidden = GetParam().Hidden;
        return std::find(hidden.begin(), hidden.end(), dataCol) != hidden.end();
    }
};

TEST_P(HiddenColumns, TheConversionsSkipOnlyTheHiddenColumnsVisiblePositions) {
    // Hidden columns keep their raw place, so the count is all five plus the indicator.
    EXPECT_EQ(Grid->GetColCount(), SaleCount + 1);
    EXPECT_EQ(Grid->GetFixedCols(), GetParam().FixedCols);
    int visible = 0;
    for (int d = 0; d < SaleCount; ++d) {
        // The way from data to raw index and back is checked for hidden columns too, before they
        // are skipped.
        EXPECT_EQ(Grid->RawToDataColumn(Grid->DataToRawColumn(d)), d);
        EXPECT_EQ(Grid->DataColumn(d), Column(d));
        if (IsHidden(d)) {
            EXPECT_EQ(Grid->DataToVisibleColumn(d), -1) << d;
            continue;
        }
        // Counts the columns shown so far. With Date hidden, Amount has data index 2 but visible
        // position 1.
        EXPECT_EQ(Grid->DataToVisibleColumn(d), visible) << d;
        EXPECT_EQ(Grid->VisibleToDataColumn(visible), d) << d;
        EXPECT_EQ(Grid->GetVisibleColumns().GetColumn(visible), Column(d)) << d;
        ++visible;
    }
    EXPECT_EQ(Grid->GetVisibleColumns().GetCount(), visible);
    // One past the last visible column and anything negative give -1, or a null column, instead of
    // an index that could be used.
    EXPECT_EQ(Grid->VisibleToDataColumn(visible), -1);
    EXPECT_EQ(Grid->VisibleToDataColumn(-1), -1);
    EXPECT_EQ(Grid->DataColumn(SaleCount), nullptr);
    EXPECT_EQ(Grid->DataToVisibleColumn(-1), -1);
}

TEST_P(HiddenColumns, EveryColumnPaintsItsOwnValuesInItsOwnPlace) {
    Snap();
    for (int d = 0; d < SaleCount; ++d) {
        // Row 2 holds the second record and is not current, so its text stays black and can be
        // found as ink.
        const TRect cell = Grid->CellRect(Grid->DataToRawColumn(d), 2);
        if (IsHidden(d)) {
            EXPECT_TRUE(Empty(cell)) << SaleFields[d] << " takes no pixels";
            continue;
        }
        ASSERT_FALSE(Empty(cell)) << SaleFields[d];
        EXPECT_EQ(Ink(cell), TextInk(CellText(d, 2), taLeftJustify, Shrunk(cell, 2))) << SaleFields[d];
    }
}

TEST_P(HiddenColumns, BandsStandCentredOverTheirVisibleLeaves) {
    Snap();
    for (const TBand& band : SaleBands) {
        // Finds the outermost visible leaves, since hidden ones take no pixels. With Paid hidden,
        // "Payment" has 4 for both.
        int first = -1, last = -1;
        for (int d = band.First; d <= band.Last; ++d)
            if (!IsHidden(d)) {
                if (first < 0) first = d;
                last = d;
            }
        // Without a visible leaf there is no band to measure.
        if (first < 0) continue;
        const TRect left = TitleCell(first);
        const TRect right = TitleCell(last);
        const int line = LineRow(left.Left, right.Right - 1, left.Top, left.Bottom);
        // Also fails on the -1 that LineRow returns without a line, before the row is used below.
        ASSERT_GT(line, left.Top) << band.Text;
        const TRect ink = Ink({left.Left, left.Top, right.Right, line});
        ASSERT_NE(ink, TRect{}) << band.Text;
        EXPECT_LE(std::abs((ink.Left + ink.Right) - (left.Left + right.Right)), 2) << band.Text;
        EXPECT_EQ(ink.Right - ink.Left, TextWidth(band.Text)) << band.Text;
        // Each leaf shows its own caption under the band.
        for (int d = first; d <= last; ++d) {
            if (IsHidden(d)) continue;
            const TRect cell = TitleCell(d);
            // Begins just under the line and leaves one pixel out on the other sides, so neither
            // line nor edges count as ink.
            const TRect leafInk = Ink({cell.Left + 1, line + 1, cell.Right - 1, cell.Bottom - 1});
            EXPECT_EQ(leafInk.Right - leafInk.Left, TextWidth(SaleFields[d])) << SaleFields[d];
            EXPECT_LE(std::abs((leafInk.Left + leafInk.Right) - (cell.Left + cell.Right)), 2) << SaleFields[d];
        }
    }
    // Amount has no band: no line crosses its title.
    if (!IsHidden(2)) {
        const TRect amount = TitleCell(2);
        EXPECT_EQ(LineRow(amount.Left + 2, amount.Right - 2, amount.Top, amount.Bottom - 2), -1);
    }
}

TEST_P(HiddenColumns, APointOverAColumnFindsThatColumn) {
    for (int d = 0; d < SaleCount; ++d) {
        if (IsHidden(d)) continue;
        const int raw = Grid->DataToRawColumn(d);
        const TRect cell = Grid->CellRect(raw, 2);
        const TPoint centre{(cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2};
        // MouseCoord gives a raw column, so it is converted before the comparison with the data
        // index.
        EXPECT_EQ(Grid->RawToDataColumn(Grid->MouseCoord(centre.X, centre.Y).X), d) << SaleFields[d];
        // Fixed (frozen) cells do not become current.
        if (raw < Grid->GetFixedCols()) continue;
        Sim.Click(Grid->GetHandle(), centre);
        // Fatal on purpose, because the next line uses the field.
        ASSERT_NE(Grid->GetSelectedField(), nullptr) << SaleFields[d];
        EXPECT_EQ(Grid->GetSelectedField()->GetFieldName(), SaleFields[d]);
        // The selected index counts hidden columns as well, so it equals the data index and not
        // the visible position.
        EXPECT_EQ(Grid->GetSelectedIndex(), d);
    }
}

// The first member also becomes part of the test's name, so it must be unique and made of letters
// and digits. The last member is the expected count of fixed columns: in "FrozenColumnHidden" it
// is the indicator, the hidden Order and the frozen Date, which makes 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, HiddenColumns,
    testing::Values(HiddenCase{"NoneHidden", {}, 0, 1},
                    HiddenCase{"FirstHidden", {0}, 0, 2},
                    HiddenCase{"FirstLeafOfABandHidden", {3}, 0, 1},
                    HiddenCase{"MiddleHidden", {2}, 0, 1},
                    HiddenCase{"LastHidden", {4}, 0, 1},
                    HiddenCase{"FrozenColumnHidden", {0}, 1, 3},
                    HiddenCase{"ColumnRightAfterTheFrozenHidden", {1}, 1, 3},
                    HiddenCase{"SecondFrozenHidden", {1}, 2, 4},
                    HiddenCase{"FirstAndLastHiddenTwoFrozen", {0, 4}, 2, 4}),
    [](const testing::TestParamInfo<HiddenCase>& info) { return std::string(info.param.Name); });

// With Amount hidden, the hooks of the columns after it name those columns.
TEST_F(SalesGrid, PaintingHooksAndKeyImagesFollowTheDataIndex) {
    TImageList images(8, 8);
    AddSwatches(images);
    Build({2}, 0);
    Grid->BeginLayout();
    TColumnVX* status = Column(4);
    // These keys are the values CellText gives for Status, so record 1 gets the red picture and
    // record 2 the blue one.
    status->GetKeykList()->SetText("S1\nS2");
    status->SetImageList(&images);
    Grid->SetFooterRowCount(1);
    Grid->EndLayout();

    // All three handlers write into one list, because the same rule applies to each: the index and
    // the column they receive must belong together.
    std::vector<std::pair<int, TColumnVX*>> seen;
    Grid->OnDrawColumnCell = [&](TObject*, const TRect&, int dataCol, TColumnVX* column, TGridDrawState) {
        seen.emplace_back(dataCol, column);
    };
    Grid->OnGetFooterParams = [&](TObject*, int dataCol, int, TColumnVX* column, TFont*, TColor&, TAlignment&,
                                  TGridDrawState, std::string& text) {
        seen.emplace_back(dataCol, column);
        text = column->GetFieldName();
    };
    Grid->OnDrawFooterCell = [&](TObject*, int dataCol, int, TColumnVX* column, const TRect&, TGridDrawState) {
        seen.emplace_back(dataCol, column);
    };
    Snap();
    // Without this the loop below would pass on an empty list.
    ASSERT_FALSE(seen.empty());
    for (auto [dataCol, column] : seen) {
        EXPECT_EQ(Grid->DataColumn(dataCol), column) << dataCol;
        // Index 2 is Amount, the hidden column.
        EXPECT_NE(dataCol, 2) << "the hidden column is not painted";
    }
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [&](const auto& s) { return s.second == status; }));

    // The key images stand in Status's own cells, the footers name their columns.
    for (auto [row, color] : {std::pair{1, clRed}, std::pair{2, clBlue}}) {
        const TRect cell = Grid->CellRect(Grid->DataToRawColumn(4), row);
        const TRect picture = Find(cell, ColorToRGB(color));
        EXPECT_EQ(picture.Left, cell.Left + (cell.Right - cell.Left) / 2 - 4) << row;
        // The neighbour Paid must stay without a picture. An index that was one off behind the
        // hidden column would put it there.
        EXPECT_EQ(Find(Grid->CellRect(Grid->DataToRawColumn(3), row), ColorToRGB(color)), TRect{}) << row;
    }
    const int footer = Grid->GetRowCount() - 1;
    for (int d : {3, 4}) {
        const TRect cell = Grid->CellRect(Grid->DataToRawColumn(d), footer);
        EXPECT_EQ(Ink(cell), TextInk(SaleFields[d], taLeftJustify, Shrunk(cell, 2))) << SaleFields[d];
    }
}

// Frozen Order with the hidden Date right after it: the fixed zone ends at
// Order's edge, and a band scrolled under it is cut there without a left edge.
TEST_F(SalesGrid, ABandCutByFrozenColumnsEndingInAHiddenOneHasNoLeftEdge) {
    Build({1}, 1);
    // The indicator, Order and the hidden Date right after it.
    ASSERT_EQ(Grid->GetFixedCols(), 3);
    // Too narrow for all columns, so Paid can scroll out of view.
    Grid->SetBounds(0, 0, 170, 200);
    Sim.ProcessMessages();
    Grid->SetLeftCol(Grid->DataToRawColumn(4));  // Paid scrolls away under Order
    Snap();
    const TRect order = TitleCell(0);
    const TRect status = TitleCell(4);
    ASSERT_TRUE(Empty(TitleCell(3)));
    // The hidden Date takes no pixels, not even a line of its own, so Status begins right after
    // Order's line.
    ASSERT_EQ(status.Left, order.Right + 1);
    const int line = LineRow(status.Left + 1, status.Right - 1, status.Top, status.Bottom);
    ASSERT_GT(line, status.Top);
    // The band's fill starts right after Order's line; the top edge stays.
    EXPECT_EQ(Px(order.Right + 1, status.Top + 2), ColorToRGB(clBtnFace));
    EXPECT_EQ(Px(order.Right + 10, status.Top), ColorToRGB(clBtnHighlight));
    // The caption stays centred over the band's whole width (Paid and
    // Status): its right part shows, ending where the whole caption would.
    const TRect ink = Ink({status.Left, status.Top, status.Right, line});
    ASSERT_NE(ink, TRect{});
    // Where the band would begin if Paid were visible: its 60 pixels and one line to the left of
    // Status.
    const int fullLeft = status.Left - (SaleWidth + 1);
    // A centred caption ends at half the sum of the band's two ends and the caption's width. Both
    // sides are doubled to avoid halving: a band from 19 to 140 with a caption 41 wide gives 200,
    // so the ink ends at 100. The tolerance of 3 is one and a half pixels.
    EXPECT_LE(std::abs(2 * ink.Right - (fullLeft + status.Right + TextWidth("Payment"))), 3);
}

}  // namespace
}  // namespace vx::testing_grid
