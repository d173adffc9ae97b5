// Cell painting: the paint pass and every kind of cell (indicator, title
// with its upper bands, data, footer, blank), the 3D edges, the focus
// rectangle, highlighting, edit buttons and the painting events.

#include "grid/db_grid.h"

#include "grid/text_output.h"
#include "platform/controls/forms.h"
#include "platform/db/dataset.h"
#include "platform/db/fields.h"
#include "platform/graphics/imagelist.h"
#include "platform/rtl/finally.h"

namespace vx {

namespace {

// Draws image index of list at (x, y); an index the list does not hold
// draws nothing.
void DrawImage(const TImageList* list, TCanvas* canvas, int x, int y, int index) {
    if (list && index >= 0 && index < list->GetCount()) list->Draw(canvas, x, y, index);
}

// Glyphs of the indicator image list.
enum : int { giArrow, giEdit, giInsert, giMultiDot, giMultiArrow };

}  // namespace

// --- edit buttons

TEditStyle GetColumnEditStyle(const TColumnVX* column) {
    // A fixed button style on the column decides at once. Only cbsAuto goes on to look at the
    // field, in the order lookup, pick list, date, so the first match wins.
    switch (column->GetButtonStyle()) {
        case cbsEllipsis: return esEllipsis;
        case cbsNone: return esSimple;
        case cbsAuto: break;
    }
    TField* field = column->GetField();
    if (!field) return esSimple;
    // A lookup field is settled inside this block and never reaches the pick list or date tests.
    // Choosing from its list changes the key field, so that field's right to be modified is what
    // counts, and designing waives only that one test. The column's read-only setting counts here
    // only if it was assigned explicitly.
    if (field->GetFieldKind() == fkLookup) {
        TCustomDBGridVX* grid = column->GetGrid();
        TField* keyField = field->GetDataSet() ? field->GetDataSet()->FindField(field->GetKeyFields()) : nullptr;
        const bool readOnlySet = column->GetAssignedValues().Contains(cvReadOnly) && column->GetReadOnly();
        const bool editable = grid && keyField &&
                              (keyField->CanModify() || grid->GetComponentState().Contains(csDesigning)) &&
                              !readOnlySet && !grid->GetReadOnly() && grid->GetDataLink()->GetActive() &&
                              !grid->GetDataLink()->GetReadOnly();
        return editable ? esDataList : esSimple;
    }
    // A pick list takes precedence over the calendar: a date column with a filled, writable pick
    // list gets esPickList. An empty list falls through to the date test.
    if (column->FindPickList() && column->FindPickList()->GetCount() > 0 && !column->GetReadOnly())
        return esPickList;
    if ((field->GetDataType() == ftDate || field->GetDataType() == ftDateTime) && !column->GetReadOnly())
        return esDateCalendar;
    return esSimple;
}

// The three list styles share the system's combo button, while the ellipsis is drawn by hand. For
// the combo button, inactive wins over down. The ellipsis ignores active altogether.
void DrawEditButton(HDC dc, TEditStyle style, const TRect& rect, bool down, bool active) {
    TRect r = rect;
    switch (style) {
        case esSimple: return;
        case esPickList:
        case esDataList:
        case esDateCalendar: {
            std::uint32_t state = DFCS_SCROLLCOMBOBOX;
            if (!active)
                state |= DFCS_INACTIVE;
            else if (down)
                state |= DFCS_PUSHED | DFCS_FLAT;
            DrawFrameControl(dc, r, DFC_SCROLL, state);
            return;
        }
        case esEllipsis: break;
    }
    DrawEdge(dc, r, EDGE_RAISED, BF_RECT | BF_MIDDLE | (down ? std::uint32_t(BF_FLAT) : 0u));
    const int w = rect.Right - rect.Left;
    const int h = rect.Bottom - rect.Top;
    // Dots grow with the button but stay between 1 and 2 pixels a side. In a 16 by 16 button w / 8
    // is 2, x is Left + 7, and the dots start at Left + 3, + 7 and + 11. A pressed button moves
    // them one pixel right and down.
    const int dotW = std::min(2, std::max(1, w / 8));
    const int dotH = std::min(2, std::max(1, h / 8));
    const int d = down ? 1 : 0;
    const int x = rect.Left + w / 2 - 1 + d;
    const int y = rect.Top + h / 2 - 1 + d;
    for (int dx : {-2 * dotW, 0, 2 * dotW}) PatBlt(dc, x + dx, y, dotW, dotH, BLACKNESS);
}

// --- the paint pass

void TCustomDBGridVX::ClearPainted(THeadTreeNode* node) { node->SetDrawn(false); }

// Cells are painted by the base pass. The drawn flags set on the title bands during it are cleared
// afterwards, since a flag left set would keep DrawCell from painting that band in the next pass.
void TCustomDBGridVX::Paint() {
    TCustomGrid::Paint();
    if (FOptions.Contains(dgTitles) && FUseMultiTitle && FHeadTree) FHeadTree->DoForAllNode(ClearPainted);
    // With row selection, FocusRectWanted refuses the focus rectangle for single cells, and one
    // rectangle around the whole selection is drawn here instead. It has to follow the base pass,
    // or the cells would paint over it. The colours are set first because the last painted cell
    // leaves its own on the canvas.
    if (!Designing() && FOptions.Contains(dgRowSelect) && FDefaultDrawingVx && Focused()) {
        TCanvas* canvas = GetCanvas();
        canvas->GetFont()->SetColor(clWindowText);
        canvas->GetBrush()->SetColor(clWindow);
        const TGridRect sel = GetSelection();
        canvas->DrawFocusRect(BoxRect(sel.Left, sel.Top, sel.Right, sel.Bottom));
    }
}

// Decides whether a cell gets raised edges. Negative dataCol means the indicator and negative
// dataRow a title. The spacer is the single row between data and footers: with 10 rows, 1 title
// row and 2 footer rows, spacerRow is 10 - 2 - 1 - 1 = 6, so data rows are 0 to 5 and footers 7
// and 8. The same formula is used in DrawCell and DrawIndicatorCell and must stay in step with
// them.
bool TCustomDBGridVX::Is3DCell(int dataCol, int dataRow, TGridDrawState state) const {
    const bool fixed = state.Contains(gdFixed);
    const int spacerRow = GetRowCount() - FFooterRowCount - 1 - FTitleOffset;
    const bool footers = FFooterRowCount > 0;
    const bool spacer = footers && dataRow == spacerRow;
    const TDBGridVxOptions o = FOptionsVx;
    if (fixed && o.Contains(dghFixed3D) && (dataCol < 0 || dataRow < 0) && !spacer) return true;
    if (o.Contains(dghFooter3D) && footers && dataRow > spacerRow) return true;
    // Outside the fixed columns the spacer counts as data, hence <= and not <.
    if (o.Contains(dghData3D) && !fixed && (!footers || dataRow <= spacerRow)) return true;
    // The indicator's spacer cell was held back by the first test. It is raised only when fixed
    // cells are 3D and either the data or the frozen columns are 3D too.
    if (o.Contains(dghFixed3D) && (o.Contains(dghData3D) || o.Contains(dghFrozen3D)) && spacer && dataCol < 0)
        return true;
    // What is left are frozen columns: cells that are fixed, yet lie at data positions.
    return o.Contains(dghFrozen3D) && fixed && dataCol >= 0 && dataRow >= 0;
}

const THeadTreeLeaf* TCustomDBGridVX::LeafOfColumn(int dataCol) const {
    const TColumnVX* column = DataColumn(dataCol);
    if (!column) return nullptr;
    // The leaves are those of the last multi-title layout; a column added
    // since has none yet.
    const auto index = static_cast<std::size_t>(dataCol);
    // Comparing the stored column as well as the index rejects an entry whose position now belongs
    // to another column. On a null result the title is drawn from its own caption and gets no
    // bands.
    if (index < FLeafColumns.size() && FLeafColumns[index].Column == column && FLeafColumns[index].Leaf)
        return &FLeafColumns[index];
    return nullptr;
}

// Tells whether a single cell gets a focus rectangle. dgAlwaysShowSelection lifts only the Focused
// test; the grid must still be its form's active control. Row selection is refused because Paint
// draws that rectangle itself.
bool TCustomDBGridVX::FocusRectWanted(TGridDrawState state) const {
    if (!FDefaultDrawingVx || !state.Contains(gdSelected)) return false;
    if (!FOptions.Contains(dgAlwaysShowSelection) && !Focused()) return false;
    if (Designing() || FOptions.Contains(dgRowSelect) || FUpdateLock != 0) return false;
    TCustomForm* form = GetParentForm(this);
    return form && form->GetActiveControl() == this;
}

// Converts raw cell positions to data positions, hands the cell to the painter for its kind, then
// adds the 3D edges and, for titles, the bands above. The order matters: DrawTitleCell may lower
// r.Top, and both the edges and the bands are placed by that changed rectangle.
void TCustomDBGridVX::DrawCell(int acol, int arow, const TRect& arect, TGridDrawState astate) {
    if (arect.Left >= arect.Right) return;
    TCanvas* canvas = GetCanvas();
    // While loading, the cell is only filled, and neither columns nor dataset are consulted.
    if (Loading()) {
        canvas->GetBrush()->SetColor(GetColor());
        canvas->FillRect(arect);
        return;
    }
    const int dataCol = RawToDataColumn(acol);
    const int dataRow = arow - FTitleOffset;
    const bool is3D = Is3DCell(dataCol, dataRow, astate);
    TRect r = arect;
    // The contents give up one pixel per side to the edges, and the margin drops from 2 to 1, so
    // text starts 2 pixels inside the cell either way.
    if (is3D) InflateRect(r, -1, -1);
    const int margin = is3D ? 1 : 2;
    bool down = false;

    const int spacerRow = GetRowCount() - FFooterRowCount - 1 - FTitleOffset;
    const bool active = FDataLink->GetActive();
    // A raw column beyond the columns (a grid without columns keeps one)
    // has nothing to show.
    const bool hasColumn = DataColumn(dataCol) != nullptr;
    if (astate.Contains(gdFixed) && dataCol < 0) {
        DrawIndicatorCell(r, dataRow, margin);
    } else if (!hasColumn) {
        canvas->GetBrush()->SetColor(dataRow < 0 ? GetFixedColor() : GetColor());
        canvas->FillRect(r);
    } else if (dataRow < 0) {
        down = DrawTitleCell(r, dataCol, margin);
    } else {
        // Without footers, all rows of an active dataset go to the data painter. With footers,
        // rows past the last record are blank until the spacer is passed. Footer rows are numbered
        // from 0: with 10 rows and 2 footers, raw row 8 gives 8 - (10 - 2) = 0.
        if (active && (dataRow < FDataLink->GetRecordCount() || FFooterRowCount == 0))
            DrawDataCellOf(r, dataCol, dataRow, astate, margin);
        else if (active && FFooterRowCount > 0 && dataRow > spacerRow)
            DrawFooterCellOf(r, dataCol, arow - (GetRowCount() - FFooterRowCount), astate, margin);
        else
            DrawBlankCell(r, dataCol);
        if (active && FocusRectWanted(astate)) canvas->DrawFocusRect(r);
    }

    if (is3D) {
        // Back to the full cell, so that the edges land on the pixels left free above.
        InflateRect(r, 1, 1);
        const std::uint32_t edge = down ? BDR_SUNKENINNER : BDR_RAISEDINNER;
        DrawEdge(canvas->GetHandle(), r, edge, BF_BOTTOMRIGHT);
        DrawEdge(canvas->GetHandle(), r, edge, BF_TOPLEFT);
    }

    if (dataRow < 0 && dataCol >= 0 && hasColumn && FUseMultiTitle) {
        canvas->GetBrush()->SetColor(GetFixedColor());
        const THeadTreeLeaf* leaf = LeafOfColumn(dataCol);
        THeadTreeNode* host = leaf ? leaf->Leaf->GetHost() : nullptr;
        // In the design state the platform grid fills every cell before it
        // is drawn, wiping the part of a band an earlier leaf painted over
        // this one: each leaf then paints its bands again.
        const bool cellsFilled = GetComponentState().Contains(csDesigning);
        // A host without a host of its own is the root of the tree, which has no band. The drawn
        // flag lets the first painted leaf under a band paint it for its siblings.
        if (host && host->GetHost() && (!host->GetDrawn() || cellsFilled))
            DrawTitleParent(leaf->Leaf, r, leaf->Column->GetTitle()->GetEndEllipsis(), astate, margin);
    }
}

// --- indicator cells

int TCustomDBGridVX::IndicatorGlyph(bool current, bool selected) const {
    TDataSet* dataSet = FDataLink->GetDataSet();
    if (!dataSet) return giArrow;
    // Multi-selection changes the glyph only while browsing; the edit and insert glyphs take
    // precedence over it.
    switch (dataSet->GetState()) {
        case dsBrowse:
            if (selected) return current ? giMultiArrow : giMultiDot;
            return giArrow;
        case dsEdit: return giEdit;
        case dsInsert: return giInsert;
        default: return giArrow;
    }
}

void TCustomDBGridVX::DrawIndicatorCell(const TRect& r, int dataRow, int margin) {
    TCanvas* canvas = GetCanvas();
    const int spacerRow = GetRowCount() - FFooterRowCount - 1 - FTitleOffset;
    const bool spacer = FFooterRowCount > 0 && dataRow == spacerRow;
    // The spacer takes the grid's own colour unless frozen columns are 3D, so the gap before the
    // footers runs through the indicator column too.
    canvas->GetBrush()->SetColor(spacer && !FOptionsVx.Contains(dghFrozen3D) ? GetColor() : GetFixedColor());
    canvas->FillRect(r);
    if (!FDataLink->GetActive()) return;

    bool selected = false;
    if (dataRow >= 0 && (dataRow < FDataLink->GetRecordCount() || FFooterRowCount == 0)) {
        // IsRowMultiSelected answers for the link's active record, so the link is moved to this
        // row for the question. The restore must happen at the end of this block: the comparison
        // below reads the active record again, and if it were still moved, every row examined
        // would look current.
        const int old = FDataLink->GetActiveRecord();
        TFinally restore([&] { FDataLink->SetActiveRecord(old); });
        FDataLink->SetActiveRecord(dataRow);
        selected = IsRowMultiSelected();
    }
    const bool current = FDataLink->GetActiveRecord() == dataRow;
    if (current || selected) {
        TImageList* glyphs = FIndicators.get();
        if (glyphs) {
            glyphs->SetBkColor(GetFixedColor());
            DrawImage(glyphs, canvas, r.Right - glyphs->GetWidth() - margin,
                      (r.Top + r.Bottom - glyphs->GetHeight()) / 2, IndicatorGlyph(current, selected));
        }
    }
    // Painting also records the raw row of the current record: with one title row, data row 3 is
    // stored as 4.
    if (current) FSelRow = FTitleOffset + dataRow;
}

// --- title cells

bool TCustomDBGridVX::DrawTitleCell(TRect& r, int dataCol, int margin) {
    // Returns whether the title is drawn pressed, which DrawCell needs for the edge style. r is
    // changed for the caller as well: with multi-titles it shrinks to the leaf's own part at the
    // bottom, leaving the space above to DrawTitleParent.
    TCanvas* canvas = GetCanvas();
    TColumnVX* column = DataColumn(dataCol);
    TColumnTitleVX* title = column->GetTitle();
    canvas->SetFont(title->GetFont());
    canvas->GetBrush()->SetColor(title->GetColor());
    const bool down = RawToDataColumn(FTitleBtnCol) == dataCol && FTitleBtnDown;
    const THeadTreeLeaf* leaf = FUseMultiTitle ? LeafOfColumn(dataCol) : nullptr;
    // With r.Bottom at 60 and a leaf height of 20, the leaf's part starts at 60 - 20 + 3 = 43.
    if (leaf) r.Top = r.Bottom - leaf->Leaf->GetHeight() + 3;
    TRect tr = r;
    TSortMarkerVX marker = title->GetSortMarker();
    // The event runs before anything is painted, so the font, background and marker it leaves are
    // the ones used. The background goes through a local variable and has to be put back into the
    // brush.
    if (column->GetField() && OnGetBtnParams) {
        TColor background = canvas->GetBrush()->GetColor();
        OnGetBtnParams(this, column, canvas->GetFont(), background, marker, down);
        canvas->GetBrush()->SetColor(background);
    }
    const bool multiLine = FUseMultiTitle || FTitleHeight != 0 || FTitleLines != 0;
    int p = 0;
    // p is the shift of a pressed title: 2 pixels for multi-line titles, 1 for single-line ones, 0
    // when not pressed. Text and sort marker both use it, so they move together.
    if (down) {
        p = multiLine ? 2 : 1;
        tr.Top += p;
    }
    const int markerIndex = marker == smDownVx ? 0 : marker == smUpVx ? 1 : -1;
    // Only the text rectangle gives way to the marker. The fill below uses r, so the background
    // reaches under the marker as well.
    if (markerIndex >= 0) tr.Right -= HeadTreeMarkerWidth;
    canvas->FillRect(r);
    if (FUseMultiTitle) {
        title->FollowFont(FTitleFont.get());
        // A leaf supplies its own text, since the upper bands show theirs separately. The caption
        // serves a column that has no leaf in the layout yet.
        WriteTextVX(canvas, tr, false, margin, margin, leaf ? std::string_view(leaf->Leaf->GetText())
                                                            : std::string_view(title->GetCaption()),
                    taCenter, tlCenter, true, title->GetEndEllipsis(), p, -p);
    } else if (multiLine) {
        WriteTextVX(canvas, tr, false, margin, margin, title->GetCaption(), title->GetAlignment(), tlCenter,
                    true, title->GetEndEllipsis(), p, -p);
    } else {
        tr.Left += p;
        tr.Right += p;
        WriteTextVX(canvas, tr, false, margin, margin, title->GetCaption(), title->GetAlignment(), tlTop,
                    false, title->GetEndEllipsis(), p, -p);
    }
    if (markerIndex >= 0 && FSortMarkerImages) {
        FSortMarkerImages->SetBkColor(canvas->GetBrush()->GetColor());
        DrawImage(FSortMarkerImages.get(), canvas, r.Right - FSortMarkerImages->GetWidth() - 4 + p,
                  (r.Top + r.Bottom - FSortMarkerImages->GetHeight()) / 2 + p, markerIndex);
    }
    return down;
}

int TCustomDBGridVX::FixedCellsRight() const {
    // The last fixed raw column may be a hidden one, which takes no pixels:
    // the zone ends where the last fixed column that takes pixels ends,
    // before its line.
    TGridDrawInfo info;
    CalcDrawInfo(info);
    return info.Horz.FixedBoundary - info.Horz.EffectiveLineWidth;
}

void TCustomDBGridVX::DrawTitleParent(THeadTreeNode* node, const TRect& cr, bool endEllipsis,
                                      TGridDrawState state, int margin) {
    // Paints the band above node, then calls itself for the band above that. cr is the rectangle
    // of node, which is a leaf on the first call and a band on later ones.
    TCanvas* canvas = GetCanvas();
    THeadTreeNode* parent = node->GetHost();
    const bool colLines = FOptions.Contains(dgColLines);
    TRect pr;
    // With row lines, one pixel is left free between the band and the cell below for the line
    // drawn further down.
    pr.Bottom = FOptions.Contains(dgRowLines) ? cr.Top - 1 : cr.Top;
    pr.Top = cr.Top - parent->GetHeight();
    // The band's full extent is worked out from whichever child is at hand. If cr.Left is 100 and
    // WidthBefore gives 60, the band starts at 40. The result may lie left of the visible area
    // when the grid is scrolled.
    pr.Left = cr.Left - node->WidthBefore(colLines ? 1 : 0);
    pr.Right = pr.Left + parent->GetWidth();

    TRect tr = pr;
    int cut = 0;
    const int indicatorWidth = GetColWidths(0);
    // A band that starts under the indicator is cut at its right side, and cut keeps the hidden
    // width as a negative number. With column lines, pr.Left at -40 and an indicator of 12, cut is
    // -52 and tr.Left 12. WriteTextVX receives cut so that the text is placed with regard to the
    // hidden part.
    if (FOptions.Contains(dgIndicator) && indicatorWidth > pr.Left) {
        cut = pr.Left - indicatorWidth;
        tr.Left = indicatorWidth;
        if (!colLines) {
            cut += 1;
            tr.Left -= 1;
        }
    }
    if (FFrozenCols > 0) {
        const int frozenRight = FixedCellsRight();
        // Only a band that straddles the end of the fixed zone is cut again; one that ends within
        // the zone stays whole. The hidden widths add up: tr.Left at 12 and frozenRight at 80 take
        // another 68 off cut.
        if (tr.Left < frozenRight && frozenRight < tr.Right) {
            cut -= frozenRight - tr.Left;
            tr.Left = frozenRight + 1;
        }
    }
    if (cut < 0) tr.Left -= colLines ? 1 : 2;
    const bool edges = state.Contains(gdFixed) && FOptionsVx.Contains(dghFixed3D);
    if (edges) InflateRect(tr, -1, -1);
    WriteTextVX(canvas, tr, true, cut != 0 ? margin - 1 : margin, margin, parent->GetText(), taCenter,
                tlCenter, true, endEllipsis, cut, 0);
    // Set before climbing further, so that sibling leaves painted later in this pass find the band
    // done.
    parent->SetDrawn(true);
    if (edges) {
        InflateRect(tr, 1, 1);
        HDC dc = canvas->GetHandle();
        // A cut band gets no left edge, because its real left side is out of view.
        DrawEdge(dc, tr, BDR_RAISEDINNER, cut != 0 ? BF_TOP : BF_TOPLEFT);
        DrawEdge(dc, tr, BDR_RAISEDINNER, BF_BOTTOMRIGHT);
    }
    if (FOptions.Contains(dgRowLines)) {
        TPen* pen = canvas->GetPen();
        const TColor old = pen->GetColor();
        pen->SetColor(clBlack);
        canvas->MoveTo(tr.Left, tr.Bottom);
        canvas->LineTo(tr.Right, tr.Bottom);
        pen->SetColor(old);
    }
    THeadTreeNode* grand = parent->GetHost();
    // The climb ends below the root, or at a band already painted in this pass. The next level
    // gets the uncut pr, not tr: its position is calculated from the band's true left side, and a
    // clipped one would shift it.
    if (grand && grand->GetHost() && !grand->GetDrawn()) {
        DrawTitleParent(parent, pr, endEllipsis, state, margin);
        grand->SetDrawn(true);
    }
}

// --- data cells

void TCustomDBGridVX::DrawDataCellOf(TRect r, int dataCol, int dataRow, TGridDrawState state, int margin) {
    TCanvas* canvas = GetCanvas();
    TColumnVX* column = DataColumn(dataCol);
    canvas->SetFont(column->GetFont());
    canvas->GetBrush()->SetColor(column->GetColor());
    // The link is moved to the painted row for the rest of the method, because the display text,
    // the multi-selection test and the event handlers all read the active record. It is put back
    // on leaving, or painting would change the grid's current row.
    const int old = FDataLink->GetActiveRecord();
    TFinally restore([&] { FDataLink->SetActiveRecord(old); });
    FDataLink->SetActiveRecord(dataRow);

    if (column->GetAlwaysShowEditButton()) {
        const TEditStyle style = GetColumnEditStyle(column);
        if (style != esSimple) {
            // The button takes the right end of the cell, and r shrinks so that text and draw
            // events keep clear of it. With a cell from 100 to 200 and a button width of 16, the
            // button covers 184 to 200 and the rest ends at 184.
            DrawEditButton(canvas->GetHandle(), style, {r.Right - FEditButtonWidth, r.Top, r.Right, r.Bottom},
                           false, FDataLink->GetActive());
            r.Right -= FEditButtonWidth;
        }
    }
    const std::string value = column->DisplayText();
    // Highlight colours are set before GetCellParams, so its handler sees them and has the last
    // word on font and background.
    if (HighlightCell(dataCol, dataRow, value, state)) {
        canvas->GetBrush()->SetColor(clHighlight);
        canvas->GetFont()->SetColor(clHighlightText);
    }
    TColor background = canvas->GetBrush()->GetColor();
    GetCellParams(column, canvas->GetFont(), background, state);
    canvas->GetBrush()->SetColor(background);
    // With default drawing off, nothing is filled or written here, and the contents are left to
    // the draw events below. With it on, those events come after the default picture or text and
    // paint on top of it.
    if (FDefaultDrawingVx) {
        if (column->GetColumnType() == ctKeyImageList) {
            canvas->FillRect(r);
            TImageList* images = column->GetImageList();
            images->SetBkColor(background);
            // A column without a field shows no picture.
            if (TField* field = column->GetField()) {
                // The field's text is looked up in the key list, and its position there is the
                // image index. An unknown key uses the column's substitute index; if the image
                // list does not hold that one either, the cell keeps just its background.
                int index = column->GetKeykList()->IndexOf(field->GetEditText());
                if (index == -1) index = column->GetNotInKeyListIndex();
                DrawImage(images, canvas, r.Left + (r.Right - r.Left) / 2 - images->GetWidth() / 2,
                          r.Top + (r.Bottom - r.Top) / 2 - images->GetHeight() / 2, index);
            }
        } else {
            WriteTextVX(canvas, r, true, margin, margin, value, column->GetAlignment(), tlTop,
                        column->GetWordWrap() && FMultiLineRows, column->GetEndEllipsis(), 0, 0);
        }
    }
    // The field-based event is raised only while the columns are the default ones; the
    // column-based event follows in either state.
    if (FColumns->GetState() == csDefault) DrawDataCell(r, column->GetField(), state);
    DrawColumnCell(r, dataCol, column, state);
}

bool TCustomDBGridVX::HighlightCell(int, int, const std::string&, TGridDrawState state) {
    // In multi-select mode the selected state and the focus play no part: only marked rows are
    // highlighted. The answer concerns the link's active record, so the caller must have moved the
    // link to the painted row, as DrawDataCellOf does.
    if (FOptions.Contains(dgMultiSelect) && FDataLink->GetActive()) return IsRowMultiSelected();
    // Otherwise the selected cell is highlighted if the selection is always shown, or if the grid
    // has the focus and dghHighlightFocus is set. An update lock suppresses this except with row
    // selection.
    return state.Contains(gdSelected) &&
           (FOptions.Contains(dgAlwaysShowSelection) || (Focused() && FOptionsVx.Contains(dghHighlightFocus))) &&
           (FUpdateLock == 0 || FOptions.Contains(dgRowSelect));
}

void TCustomDBGridVX::GetCellParams(TColumnVX* column, TFont* afont, TColor& background, TGridDrawState state) {
    // The font is the canvas font itself, so changes to it take effect directly. The background is
    // a reference to the caller's variable, which the caller then copies to the brush.
    if (OnGetCellParams) OnGetCellParams(this, column, afont, background, state);
}

void TCustomDBGridVX::DrawColumnCell(const TRect& rect, int dataCol, TColumnVX* column, TGridDrawState state) {
    if (OnDrawColumnCell) OnDrawColumnCell(this, rect, dataCol, column, state);
}

void TCustomDBGridVX::DrawDataCell(const TRect& rect, TField* field, TGridDrawState state) {
    if (OnDrawDataCell) OnDrawDataCell(this, rect, field, state);
}

void TCustomDBGridVX::DefaultDrawColumnCell(const TRect& rect, int, TColumnVX* column, TGridDrawState) {
    TRect r = rect;
    int margin = 2;
    if (FOptionsVx.Contains(dghFooter3D)) {
        InflateRect(r, -1, -1);
        margin = 1;
    }
    std::string value;
    // The value is read from the link's current record, so the link must stand on the row being
    // painted, as it does during the draw events. Memo fields give their full text only with
    // FDrawMemoText set; otherwise they give their display text. A column without a field is
    // written as empty text.
    if (TField* field = column->GetField())
        value = FDrawMemoText && field->GetDataType() == ftMemo ? field->GetAsString() : field->GetDisplayText();
    WriteTextVX(GetCanvas(), r, true, margin, margin, value, column->GetAlignment(), tlTop,
                column->GetWordWrap() && FMultiLineRows, column->GetEndEllipsis(), 0, 0);
}

void TCustomDBGridVX::DefaultDrawDataCell(const TRect& rect, TField* field, TGridDrawState) {
    // Without a field, an empty left-aligned text is written. The canvas font and colours are used
    // as the caller left them.
    TAlignment alignment = taLeftJustify;
    std::string text;
    if (field) {
        alignment = field->GetAlignment();
        text = field->GetDisplayText();
    }
    grid_detail::WriteCellText(GetCanvas(), rect, 2, 2, text, alignment);
}

// --- footer and blank cells

void TCustomDBGridVX::DrawBlankCell(const TRect& r, int dataCol) {
    TCanvas* canvas = GetCanvas();
    // Serves the spacer, rows past the last record, and all data rows of an inactive dataset. The
    // column's colour is used so that it runs on below the records; without a column the brush
    // stays as it was.
    if (TColumnVX* column = DataColumn(dataCol)) {
        canvas->SetFont(column->GetFont());
        canvas->GetBrush()->SetColor(column->GetColor());
    }
    canvas->FillRect(r);
}

}  // namespace vx
