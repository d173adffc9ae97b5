/*
 * Paints the same sample of text, grid cells, edges and buttons with the fixed and the Pango
 * engine, one above the other in a single bitmap, and saves it as a PNG next to an enlarged copy.
 * The picture is mainly for the eye; the test itself only checks that the file loads back and that
 * the selected cell has text in the highlight colour. The engine is global, so it is switched
 * between the two drawings and cleared after them.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/pixels.h"

namespace vx {
namespace {

// Draws a sample of text, edges and frame controls with one font engine.
void DrawSample(TCanvas* c, int top, const char* title) {
    // All positions are relative to top, and the sample keeps to a block of 420 by 150, so two of
    // them stack in one bitmap.
    c->GetBrush()->SetColor(clBtnFace);
    c->FillRect(Rect(0, top, 420, top + 150));
    c->GetFont()->SetColor(clWindowText);
    c->TextOut(8, top + 4, title);

    // A small grid: title cells raised, data cells with lines, a selected cell.
    const char* titles[] = {"Name", "Amount", "Date"};
    // The data covers awkward cases: a tab, text outside ASCII, a negative number and ampersands
    // that must show as typed.
    const char* rows[][3] = {{"Customer 00012", "1,234.56", "3/15/2024"},
                             {"Корень — tab\tthere", "-42.00", "12/31/1999"},
                             {"&Ampersand && more", "7", "1/1/2000"}};
    int widths[] = {150, 80, 90};
    int x = 8;
    for (int col = 0; col < 3; ++col) {
        TRect r = Bounds(x, top + 24, widths[col], 20);
        c->GetBrush()->SetColor(clBtnFace);
        c->FillRect(r);
        // DrawEdge gets a copy, so r is still the full title cell when it is shrunk for the text.
        TRect edge = r;
        DrawEdge(c->GetHandle(), edge, BDR_RAISEDINNER, BF_RECT);
        InflateRect(r, -2, -2);
        DrawText(c->GetHandle(), titles[col], r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        for (int row = 0; row < 3; ++row) {
            // Rows are 19 apart: 18 for the cell and 1 for the line below. Row 0 starts at top +
            // 45, its line is at top + 63, and row 1 starts at top + 64.
            TRect cell = Bounds(x, top + 45 + row * 19, widths[col], 18);
            bool selected = row == 1 && col == 0;
            // Both colours are set for each cell, so those of the selected cell don't carry over
            // to the next.
            c->GetBrush()->SetColor(selected ? clHighlight : clWindow);
            c->GetFont()->SetColor(selected ? clHighlightText : clWindowText);
            c->FillRect(cell);
            TRect tr = cell;
            InflateRect(tr, -2, -2);
            DrawText(c->GetHandle(), rows[row][col], tr,
                     (col == 1 ? DT_RIGHT : DT_LEFT) | DT_EXPANDTABS | DT_NOPREFIX | DT_END_ELLIPSIS);
            if (selected) c->DrawFocusRect(cell);
            c->GetPen()->SetColor(clSilver);
            c->MoveTo(cell.Left, cell.Bottom);
            c->LineTo(cell.Right, cell.Bottom);
        }
        // One pixel separates the columns, which start at x = 8, 159 and 240.
        x += widths[col] + 1;
    }
    c->GetFont()->SetColor(clWindowText);

    // Word-wrapped text with an ellipsis, and the prefix underline.
    c->GetBrush()->SetColor(clInfoBk);
    TRect note = Bounds(8, top + 108, 200, 34);
    c->FillRect(note);
    DrawText(c->GetHandle(), "Word wrapped text that does not fit into two lines ends with an ellipsis", note,
             DT_WORDBREAK | DT_END_ELLIPSIS);
    TRect menu = Bounds(216, top + 108, 60, 16);
    c->GetBrush()->SetColor(clBtnFace);
    // Without DT_NOPREFIX the ampersand is not drawn but underlines the F.
    DrawText(c->GetHandle(), "&File", menu, DT_LEFT);

    // Buttons and edges.
    TRect b = Bounds(340, top + 24, 17, 17);
    DrawFrameControl(c->GetHandle(), b, DFC_SCROLL, DFCS_SCROLLCOMBOBOX);
    b = Bounds(360, top + 24, 17, 17);
    DrawFrameControl(c->GetHandle(), b, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | DFCS_PUSHED | DFCS_FLAT);
    b = Bounds(380, top + 24, 17, 17);
    DrawFrameControl(c->GetHandle(), b, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | DFCS_INACTIVE);
    b = Bounds(340, top + 46, 17, 17);
    DrawEdge(c->GetHandle(), b, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    // Three dots of 2 by 2 pixels at x = 343, 347 and 351, centred in the 17-pixel button that
    // starts at 340.
    for (int i = -1; i <= 1; ++i) PatBlt(c->GetHandle(), 340 + 8 - 1 + i * 4, top + 46 + 8 - 1, 2, 2, BLACKNESS);
    b = Bounds(360, top + 46, 17, 17);
    DrawEdge(c->GetHandle(), b, EDGE_SUNKEN, BF_RECT | BF_MIDDLE);
    b = Bounds(380, top + 46, 17, 17);
    DrawFrameControl(c->GetHandle(), b, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
    // 57 pixels span the three small buttons above with their gaps, from 340 to 397.
    b = Bounds(340, top + 68, 57, 20);
    DrawFrameControl(c->GetHandle(), b, DFC_BUTTON, DFCS_BUTTONPUSH);
    InflateRect(b, -2, -2);
    DrawText(c->GetHandle(), "OK", b, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// Writes the sample with both engines to a PNG for a person to look at.
TEST(Screenshot, SampleTextAndEdges) {
    TBitmap bitmap(420, 300);
    SetFontEngine(std::make_shared<FixedFontEngine>());
    DrawSample(bitmap.GetCanvas(), 0, "Fixed engine");
    SetFontEngine(std::make_shared<PangoFontEngine>());
    // The canvas and its font are the same as in the first half; only the engine and the face
    // change.
    bitmap.GetCanvas()->GetFont()->SetName("DejaVu Sans");
    DrawSample(bitmap.GetCanvas(), 150, "Pango engine (DejaVu Sans)");
    // Later tests must not inherit the engine chosen here.
    SetFontEngine(nullptr);
    std::string file = testing::TempDir() + "vx_graphics_sample.png";
    // The environment variable replaces the temporary directory, to keep the picture where it can
    // be found.
    if (const char* dir = std::getenv("VX_SCREENSHOT_DIR")) file = std::string(dir) + "/vx_graphics_sample.png";
    bitmap.SaveToFile(file);
    // And the grid part of both, four times as large, to judge single pixels.
    TBitmap zoom(4 * 330, 4 * 60 * 2);
    // Takes 60 rows from y = 20, just above the grid titles. The second copy starts at 170, the
    // same place in the lower sample, and goes below the first one at 240.
    StretchBlt(zoom.GetCanvas()->GetHandle(), 0, 0, 4 * 330, 4 * 60, bitmap.GetCanvas()->GetHandle(), 0, 20, 330, 60,
               SRCCOPY);
    StretchBlt(zoom.GetCanvas()->GetHandle(), 0, 4 * 60, 4 * 330, 4 * 60, bitmap.GetCanvas()->GetHandle(), 0, 170,
               330, 60, SRCCOPY);
    // Removes the four characters of ".png" before adding the new ending.
    zoom.SaveToFile(file.substr(0, file.size() - 4) + "_zoom.png");
    TBitmap back;
    back.LoadFromFile(file);
    EXPECT_EQ(back.GetWidth(), 420);
    // This pixel lies just inside the corner of the first scroll button, at (340, 24), so it
    // compares drawn content after the round trip.
    EXPECT_EQ(back.GetPixel(341, 25), bitmap.GetPixel(341, 25));
    // The selected cell holds highlight text on the highlight colour.
    EXPECT_GT(test::CountPixels(bitmap.GetCanvas()->GetHandle(), Bounds(10, 66, 140, 14), clHighlightText), 10);
}

}  // namespace
}  // namespace vx
