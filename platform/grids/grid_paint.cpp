// The base grid's paint pass: grid lines, every visible cell through
// DrawCell, the focus rectangle, the background past the cells and the
// lines that follow a sizing or moving drag.

#include <algorithm>

#include "platform/controls/forms.h"
#include "platform/grids/grid.h"

namespace vx {

namespace {

// All four edges are inclusive, so a single cell has Left equal to Right and Top equal to Bottom.
bool InGridRect(int col, int row, const TGridRect& r) {
    return col >= r.Left && col <= r.Right && row >= r.Top && row <= r.Bottom;
}

void Fill(HDC dc, const TRect& r, TColor color) {
    // Callers clip their rectangles to an area and may be left with nothing, which is skipped
    // here.
    if (!r.IsEmpty()) FillRect(dc, r, CreateSolidBrush(ColorToRGB(color)));
}

}  // namespace

// Draws nothing at this level. Paint calls it for the content of a cell after the default
// background has been filled.
void TCustomGrid::DrawCell(int, int, const TRect&, TGridDrawState) {}

void TCustomGrid::DrawLines(const TGridDrawInfo& info, bool fixedCols, bool fixedRows) {
    // One of the four areas: fixed or scrolling columns by fixed or
    // scrolling rows. Vertical lines follow each column, horizontal lines
    // each row, across the area.
    HDC dc = FCanvas->GetHandle();
    // A fixed area follows the options for fixed lines and is ruled in black; only the area that
    // scrolls both ways uses goVertLine and goHorzLine, in silver.
    const TGridOptions vertOpt = fixedRows || fixedCols ? TGridOptions{goFixedVertLine} : TGridOptions{goVertLine};
    const TGridOptions horzOpt = fixedRows || fixedCols ? TGridOptions{goFixedHorzLine} : TGridOptions{goHorzLine};
    const TColor color = fixedRows || fixedCols ? TColor(clBlack) : TColor(clSilver);
    const int left = fixedCols ? 0 : info.Horz.FixedBoundary;
    const int right = fixedCols ? info.Horz.FixedBoundary : info.Horz.GridBoundary;
    const int top = fixedRows ? 0 : info.Vert.FixedBoundary;
    const int bottom = fixedRows ? info.Vert.FixedBoundary : info.Vert.GridBoundary;
    // Without fixed rows or columns their area has no extent, and the call ends here.
    if (right <= left || bottom <= top) return;
    const int vw = info.Horz.EffectiveLineWidth;
    const int hw = info.Vert.EffectiveLineWidth;
    if (vw > 0 && !(vertOpt * FOptions).Empty()) {
        // Positions are summed in 64 bits: cells of negative width may walk
        // them back over any number of cells.
        std::int64_t x = left;
        const int first = fixedCols ? 0 : info.Horz.FirstGridCell;
        const int last = fixedCols ? info.Horz.FixedCellCount : info.Horz.GridCellCount;
        for (int c = first; c < last && x < right; ++c) {
            // The sum is now the left edge of the line behind column c: from 20 with widths of 50
            // and a line width of 1 the lines are at 70 and 121. Each line is cut at the area's
            // right edge.
            x += GetColWidths(c);
            const int at = ClampGridPixels(x);
            Fill(dc, Rect(at, top, std::min(at + vw, right), bottom), color);
            x += vw;
        }
    }
    if (hw > 0 && !(horzOpt * FOptions).Empty()) {
        std::int64_t y = top;
        const int first = fixedRows ? 0 : info.Vert.FirstGridCell;
        const int last = fixedRows ? info.Vert.FixedCellCount : info.Vert.GridCellCount;
        for (int r = first; r < last && y < bottom; ++r) {
            y += GetRowHeights(r);
            const int at = ClampGridPixels(y);
            Fill(dc, Rect(left, at, right, std::min(at + hw, bottom)), color);
            y += hw;
        }
    }
}

void TCustomGrid::Paint() {
    TGridDrawInfo info;
    CalcDrawInfo(info);
    HDC dc = FCanvas->GetHandle();
    // The lines go first and the cells after them. Cell rectangles leave out the line width, so
    // the cells do not cover the lines.
    DrawLines(info, true, true);
    DrawLines(info, false, true);
    DrawLines(info, true, false);
    DrawLines(info, false, false);

    const TGridRect sel = GetSelection();
    const bool active = IsActiveControl();
    const bool designing = GetComponentState().Contains(csDesigning);
    const bool ctl3d = FCtl3D;
    // A grid in the designer gets the default fonts and backgrounds even if it is set to draw its
    // cells itself.
    const bool defaultLook = FDefaultDrawing || designing;
    if (defaultLook) FCanvas->SetFont(FFont.get());
    std::uint32_t frame1 = 0, frame2 = 0;
    // Collects the cell edges for two passes, right and bottom first, then left and top. With
    // vertical fixed lines alone, fixed cells get just their left and right edges.
    if (FOptions.Contains(goFixedVertLine)) {
        frame1 |= BF_RIGHT;
        frame2 |= BF_LEFT;
    }
    if (FOptions.Contains(goFixedHorzLine)) {
        frame1 |= BF_BOTTOM;
        frame2 |= BF_TOP;
    }
    // Paints one of the four areas, from its first cell until the count or the stop position is
    // reached. The base state is the starting point for each cell's own state.
    auto drawCells = [&](int firstCol, int firstRow, int startX, int startY, int stopX, int stopY,
                         TColor color, TGridDrawState base) {
        std::int64_t y = startY;
        for (int row = firstRow; row < FRowCount && y < stopY; ++row) {
            const int h = GetRowHeights(row);
            std::int64_t x = startX;
            for (int col = firstCol; col < FColCount && x < stopX; ++col) {
                const int w = GetColWidths(col);
                const int cx = ClampGridPixels(x), cy = ClampGridPixels(y);
                const TRect where = Rect(cx, cy, cx + w, cy + h);
                // Hidden cells and cells outside the region being repainted are skipped, so
                // DrawCell is not called for them.
                if (where.Right > where.Left && where.Bottom > where.Top && RectVisible(dc, where)) {
                    TGridDrawState state = base;
                    if (active && row == FCurrent.Y && col == FCurrent.X) state += gdFocused;
                    if (InGridRect(col, row, sel)) state += gdSelected;
                    if (defaultLook) {
                        // The focused cell keeps the normal colours, so it stands out in a
                        // selected range, unless goDrawFocusSelected or goRowSelect asks for the
                        // highlight there too.
                        const bool highlight =
                            state.Contains(gdSelected) &&
                            (!state.Contains(gdFocused) ||
                             !(FOptions * TGridOptions{goDrawFocusSelected, goRowSelect}).Empty());
                        // The canvas font is the grid's, in the highlight
                        // text colour over highlighted cells.
                        const TColor textColor = highlight ? TColor(clHighlightText) : FFont->GetColor();
                        // DrawCell may have left another font or colour on the canvas, so both are
                        // checked again for each cell and set only when they differ.
                        if (FCanvas->GetFont()->GetHandle() != FFont->GetHandle()) FCanvas->SetFont(FFont.get());
                        if (FCanvas->GetFont()->GetColor() != textColor) FCanvas->GetFont()->SetColor(textColor);
                        FCanvas->GetBrush()->SetStyle(bsSolid);
                        FCanvas->GetBrush()->SetColor(highlight ? TColor(clHighlight) : color);
                        FCanvas->FillRect(where);
                    }
                    // Comes after the background and before the edges and the focus rectangle, so
                    // those two lie on top of whatever is drawn here.
                    DrawCell(col, row, where, state);
                    if (FDefaultDrawing && state.Contains(gdFixed) && ctl3d && (frame1 | frame2) != 0) {
                        TRect r = where;
                        DrawEdge(dc, r, BDR_RAISEDINNER, frame1);
                        r = where;
                        DrawEdge(dc, r, BDR_RAISEDINNER, frame2);
                    }
                    // The rectangle is left out when both editor options are set, as the editor
                    // then stands in the cell; goEditing alone still shows it. With goRowSelect
                    // one rectangle is drawn round the row further down.
                    if (FDefaultDrawing && !designing && state.Contains(gdFocused) &&
                        (FOptions * TGridOptions{goEditing, goAlwaysShowEditor}) !=
                            TGridOptions{goEditing, goAlwaysShowEditor} &&
                        !FOptions.Contains(goRowSelect))
                        DrawFocusRect(dc, where);
                }
                // Hidden cells advance the position too, so the cells stay in step with the lines
                // from DrawLines.
                x += std::int64_t{w} + info.Horz.EffectiveLineWidth;
            }
            y += std::int64_t{h} + info.Vert.EffectiveLineWidth;
        }
    };
    // The corner, the fixed rows, the fixed columns and the scrolling cells, in that order.
    // Scrolling axes start at FTopLeft and at the fixed boundary.
    drawCells(0, 0, 0, 0, info.Horz.FixedBoundary, info.Vert.FixedBoundary, FFixedColor, {gdFixed});
    drawCells(FTopLeft.X, 0, info.Horz.FixedBoundary, 0, info.Horz.GridBoundary, info.Vert.FixedBoundary,
              FFixedColor, {gdFixed});
    drawCells(0, FTopLeft.Y, 0, info.Vert.FixedBoundary, info.Horz.FixedBoundary, info.Vert.GridBoundary,
              FFixedColor, {gdFixed});
    drawCells(FTopLeft.X, FTopLeft.Y, info.Horz.FixedBoundary, info.Vert.FixedBoundary,
              info.Horz.GridBoundary, info.Vert.GridBoundary, FColor, {});

    if (!designing && FOptions.Contains(goRowSelect) && FDefaultDrawing && Focused()) {
        const TRect r = GridRectToScreenRect(sel, false);
        if (!r.IsEmpty()) DrawFocusRect(dc, r);
    }

    // The area not covered by cells.
    const int cw = info.Horz.GridExtent;
    const int ch = info.Vert.GridExtent;
    // The right strip ends at the last row and the bottom strip spans the full width, so the two
    // do not overlap.
    if (info.Horz.GridBoundary < cw) Fill(dc, Rect(info.Horz.GridBoundary, 0, cw, info.Vert.GridBoundary), FColor);
    if (info.Vert.GridBoundary < ch) Fill(dc, Rect(0, info.Vert.GridBoundary, cw, ch), FColor);

    // The drag lines of a sizing or moving drag, inverted over the cells.
    if (FSizingLineShown && (FGridState == gsColSizing || FGridState == gsRowSizing)) {
        if (FGridState == gsRowSizing)
            PatBlt(dc, 0, FSizingPos, info.Horz.GridBoundary, 1, DSTINVERT);
        else
            PatBlt(dc, FSizingPos, 0, 1, info.Vert.GridBoundary, DSTINVERT);
    }
    if (FMoveLineShown && (FGridState == gsColMoving || FGridState == gsRowMoving)) {
        if (FGridState == gsRowMoving) {
            const TRect r = CellRect(0, FMovePos);
            // The line marks where the dragged row will land. Moving row 2 to 5 puts it below row
            // 5, and moving row 5 to 2 puts it above row 2.
            const int pos = FMovePos > FMoveIndex ? r.Bottom : r.Top;
            PatBlt(dc, 0, pos - 1, GetClientWidth(), 3, DSTINVERT);
        } else {
            const TRect r = CellRect(FMovePos, 0);
            const int pos = FMovePos > FMoveIndex ? r.Right : r.Left;
            PatBlt(dc, pos - 1, 0, 3, GetClientHeight(), DSTINVERT);
        }
    }
}

// The lines are painted by Paint; showing, moving or removing one repaints
// the strip it covers.
void TCustomGrid::DrawSizingLine(const TGridDrawInfo& info) {
    if (!HandleAllocated()) return;
    // The strip must match the one pixel line that Paint inverts. It is taken from FSizingPos, so
    // a move needs one call before the change and one after.
    if (FGridState == gsRowSizing)
        InvalidateRectPixels(Rect(0, FSizingPos, info.Horz.GridBoundary, FSizingPos + 1));
    else if (FGridState == gsColSizing)
        InvalidateRectPixels(Rect(FSizingPos, 0, FSizingPos + 1, info.Vert.GridBoundary));
}

void TCustomGrid::DrawMove() {
    if (!HandleAllocated()) return;
    if (FGridState == gsRowMoving) {
        const TRect r = CellRect(0, FMovePos);
        // Chooses the side of the target as Paint does, and pos - 1 to pos + 2 covers its three
        // pixels. If the two drift apart, pieces of an old line stay on screen.
        const int pos = FMovePos > FMoveIndex ? r.Bottom : r.Top;
        InvalidateRectPixels(Rect(0, pos - 1, GetClientWidth(), pos + 2));
    } else if (FGridState == gsColMoving) {
        const TRect r = CellRect(FMovePos, 0);
        const int pos = FMovePos > FMoveIndex ? r.Right : r.Left;
        InvalidateRectPixels(Rect(pos - 1, 0, pos + 2, GetClientHeight()));
    }
}

}  // namespace vx
