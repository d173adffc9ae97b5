// Row heights, the title row height, auto-fitting of column widths to the
// client width, and the reactions to the user sizing rows and columns.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "grid/db_grid.h"
#include "platform/rtl/finally.h"
#include "platform/rtl/sysutils.h"

namespace vx {

// Turns property values, fonts and user drags into row and column sizes. Property writers check a
// value, store it and call LayoutChanged, while a user's drag arrives through RowHeightsChanged or
// ColWidthsChanged and is written back into the same stored properties. With auto-fit on, a
// column's AutoFitBase is a weight and its width a result: AutoFitColumns shares the client width
// out by the weights, and dragging an auto-fit column changes weights. Code that writes widths
// under the layout lock calls the base grid's setter, because the one here asks for a layout each
// time.
void CheckGridValue(const char* property, int value, int low, int high) {
    if (value >= low && value <= high) return;
    const std::string range =
        low == INT_MIN ? "at most " + std::to_string(high) : std::to_string(low) + " to " + std::to_string(high);
    throw EInvalidGridOperation(std::string(property) + " " + std::to_string(value) + " is out of range (" + range +
                                ").");
}


// The narrowing cast is lossless only because the clamp comes first, so callers must do their sums
// in 64 bits before passing them in.
int ClampCellExtent(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, -MaxGridCellExtent, MaxGridCellExtent));
}

// ---------------------------------------------------------------- heights

void TCustomDBGridVX::SetDataRowHeight(int lineHeight, int margin, const TEXTMETRIC& tm) {
    // One line of text plus margin is the fallback; a positive FRowHeight or FRowLines replaces it
    // with FRowHeight pixels plus FRowLines lines measured from tm.
    int height = lineHeight + margin;
    if (FRowHeight > 0 || FRowLines > 0)
        height = ClampCellExtent(FRowHeight + std::int64_t{tm.tmHeight + tm.tmExternalLeading} * FRowLines);
    if (FOptionsVx.Contains(dghFitRowHeightToText) && lineHeight > 0) {
        // Snap to whole lines: a remainder of more than half a line adds one.
        const int text = height - margin;
        const int lines = text / lineHeight;
        const int rest = text % lineHeight;
        // With lineHeight 16, margin 3 and height 60, the text part is 57: 3 lines, rest 9. As 9
        // is more than 8, the row gets 4 lines, 67 pixels. A row too low for one line still gets
        // one.
        height = (rest <= lineHeight / 2 && lines != 0 ? lines : lines + 1) * lineHeight + margin;
        // The snapped result is stored back as lines plus margin, so the properties then describe
        // the height in use instead of the one asked for.
        FRowLines = (height - margin) / lineHeight;
        FRowHeight = margin;
    }
    SetDefaultRowHeight(height);
}

void TCustomDBGridVX::SetTitleRowHeight() {
    TMeasureScope scope(*this);
    TCanvas* canvas = scope.Canvas();
    // Stays in use only when there are no columns; otherwise the title font with the highest
    // sample text wins, the first one on a tie.
    const TFont* tallest = FTitleFont.get();
    int best = -1;
    for (TCollectionItem* item : *FColumns) {
        TFont* font = static_cast<TColumnVX*>(item)->GetTitle()->GetFont();
        canvas->SetFont(font);
        const int height = canvas->TextHeight("Wg") + 4;
        if (height > best) {
            best = height;
            tallest = font;
        }
    }
    canvas->SetFont(tallest);
    TEXTMETRIC tm;
    GetTextMetrics(canvas->GetHandle(), tm);
    // FTitleHeight is extra pixels on top of the text lines. One line of a 13 pixel font without
    // leading, FTitleHeight 0 and row lines shown gives 13 + 2 + 1 = 16.
    FFullTitleHeight = ClampCellExtent(std::int64_t{FTitleLines} * tm.tmHeight + tm.tmExternalLeading + 2 +
                                       FTitleHeight + (FOptions.Contains(dgRowLines) ? 1 : 0));
    SetRowHeights(0, FFullTitleHeight);
}

int TCustomDBGridVX::StdDefaultRowHeight() {
    TMeasureScope scope(*this);
    TCanvas* canvas = scope.Canvas();
    canvas->SetFont(GetFont());
    // Text height plus 3 pixels of padding, and room for the row line when one is drawn.
    return canvas->TextHeight("Wg") + 3 + (FOptions.Contains(dgRowLines) ? GetGridLineWidth() : 0);
}

void TCustomDBGridVX::RowHeightsChanged() {
    if (FRowSizingByUser) {
        // Cleared before any height is set, so a nested notification skips this block and is not
        // taken for another drag.
        FRowSizingByUser = false;
        const int last = GetRowCount() - (FFooterRowCount > 0 ? FFooterRowCount + 1 : 0);
        const int def = GetDefaultRowHeight();
        for (int r = FOptions.Contains(dgTitles) ? 1 : 0; r <= last; ++r) {
            // Without footer rows last equals the row count, one past the final row; that index
            // counts as default height and is never read from the grid.
            const int height = r < GetRowCount() ? GetRowHeights(r) : def;
            if (height != def) {
                // SetDataRowHeight adds the text lines to FRowHeight, so they must be zero for the
                // dragged height to stand for the whole row.
                FRowLines = 0;
                SetRowHeight(height);
                UpdateScrollBar();
                break;
            }
        }
    }
    TCustomGrid::RowHeightsChanged();
}

// ---------------------------------------------------------------- auto-fit

void TCustomDBGridVX::AutoFitColumns() {
    const int count = FVisibleColumns.GetCount();
    // Marks left from an earlier fit would keep columns out of the sharing, so each fit starts
    // with none.
    for (TColumnVX* column : FVisibleColumns) column->SetAutoFitFixed(false);
    auto free = [](const TColumnVX* column) { return column->GetAutoFitColWidth() && !column->GetAutoFitFixed(); };
    // Sums over all columns are taken in 64 bits; the space to share is
    // never more than MinAutoFitWidth or the client width.
    std::int64_t sum = 0;
    int avail = 0;
    // A repeat happens only after at least one more column was marked fixed, so as many passes as
    // there are columns are enough.
    for (int pass = 0; pass < count; ++pass) {
        UpdateScrollBar();
        std::int64_t fixed = 0;
        std::int64_t weights = 0;
        for (TColumnVX* column : FVisibleColumns) {
            if (free(column)) weights += column->GetAutoFitBase();
            else fixed += column->GetWidth();
        }
        // Columns outside the sharing keep their widths and come off first; the indicator column
        // and one pixel per column line follow.
        avail = static_cast<int>(std::max<std::int64_t>(std::max(GetClientWidth(), FMinAutoFitWidth) - fixed, 0));
        if (FOptions.Contains(dgIndicator)) avail -= GetColWidths(0);
        if (FOptions.Contains(dgColLines)) {
            avail -= count;
            if (FOptions.Contains(dgIndicator)) avail -= 1;
        }
        sum = 0;
        bool clamped = false;
        for (TColumnVX* column : FVisibleColumns) {
            if (!free(column)) continue;
            const int width = MulDiv64(column->GetAutoFitBase(), avail, weights);
            column->SetWidth(width);
            // The column did not accept its share, so it keeps what it took and the others share
            // again. With 400 pixels and bases 100, 100 and 200, a third column that stops at 150
            // leaves 250, and the first two get 125 each.
            if (column->GetWidth() != width) {
                clamped = true;
                column->SetAutoFitFixed(true);
            }
            sum += column->GetWidth();
        }
        if (!clamped) break;
    }
    // Rounding can leave pixels over: three equal columns in 100 pixels get 33 each, and the last
    // free one is widened to 34.
    if (sum != avail) {
        for (int i = count - 1; i >= 0; --i) {
            TColumnVX* column = FVisibleColumns.GetColumn(i);
            if (!free(column)) continue;
            column->SetWidth(ClampCellExtent(std::max<std::int64_t>(column->GetWidth() + avail - sum, 0)));
            break;
        }
    }
}

// ---------------------------------------------------------------- user column sizing

void TCustomDBGridVX::ColWidthsChanged() {
    TCustomGrid::ColWidthsChanged();
    // The lock is tried last, so it is held only when the work goes ahead; from here each way out
    // must pass EndLayout.
    if (!(FDataLink->GetActive() || FColumns->GetState() == csCustomized) || !AcquireLayoutLock()) return;
    try {
        // The grid can have more raw columns than there are column objects, or fewer, so the loops
        // stop at the smaller number.
        const int colCount = std::min(GetColCount(), FColumns->GetCount() + FIndicatorOffset);
        for (int r = FIndicatorOffset; r < colCount; ++r)
            TCustomGrid::SetColWidths(r, FColumns->GetColumn(RawToDataColumn(r))->AllowableWidth(GetColWidths(r)));
        for (int r = FIndicatorOffset; r < colCount; ++r) {
            TColumnVX* column = FColumns->GetColumn(RawToDataColumn(r));
            if (!column->GetVisible()) continue;
            const int width = GetColWidths(r);
            if (!FAutoFitColWidths || Designing()) {
                // Without auto-fit, or in the designer, the raw width is simply the column's
                // width.
                column->SetWidth(width);
            } else if (column->GetWidth() != width) {
                if (FOptionsVx.Contains(dghResizeWholeRightPart)) {
                    ResizeWholeRightPart(RawToDataColumn(r));
                } else if (const int pos = DataToVisibleColumn(RawToDataColumn(r)); pos >= 0) {
                    if (column->GetAutoFitColWidth()) {
                        const int old = column->GetAutoFitBase();
                        // The weight grows in step with the width: base 100 at 80 pixels, dragged
                        // to 120, becomes 150. The next visible column's base then drops by 50,
                        // though not below 0.
                        column->SetAutoFitBase(MulDiv(old, width, column->GetWidth()));
                        // The next visible column takes what this one gave up.
                        if (TColumnVX* next = DataColumn(VisibleToDataColumn(pos + 1))) {
                            next->SetAutoFitBase(std::max(next->GetAutoFitBase() + old - column->GetAutoFitBase(), 0));
                        }
                    } else {
                        column->SetWidth(width);
                    }
                }
            }
        }
    } catch (...) {
        // The lock is released even on failure, and an error from EndLayout is dropped so that the
        // first exception is the one rethrown.
        try {
            EndLayout();
        } catch (...) {
        }
        throw;
    }
    EndLayout();
}

void TCustomDBGridVX::ResizeWholeRightPart(int dataCol) {
    TColumnVX* column = FColumns->GetColumn(dataCol);
    const int width = GetColWidths(DataToRawColumn(dataCol));
    // Taken before the column is changed, since SetWidth below would overwrite the old width.
    const int delta = width - column->GetWidth();
    if (column->GetAutoFitColWidth())
        column->SetAutoFitBase(MulDiv(width, column->GetAutoFitBase(), column->GetWidth()));
    else
        column->SetWidth(width);
    auto right = [](const TColumnVX* c) { return c->GetVisible() && c->GetAutoFitColWidth(); };
    std::int64_t rightSum = 0;
    for (int i = dataCol + 1; i < FColumns->GetCount(); ++i)
        if (right(FColumns->GetColumn(i))) rightSum += FColumns->GetColumn(i)->GetWidth();
    for (int i = dataCol + 1; i < FColumns->GetCount(); ++i) {
        TColumnVX* c = FColumns->GetColumn(i);
        if (!right(c)) continue;
        // The columns to the right give up the drag in proportion. Growing by 40 with 400 pixels
        // to the right turns a base of 200 into 360 * 200 / 400 = 180.
        const int base = MulDiv64(rightSum - delta, c->GetAutoFitBase(), rightSum);
        // A base of at least 1 keeps the column a weight in later fits.
        c->SetAutoFitBase(base <= 0 ? 1 : base);
    }
}

// ---------------------------------------------------------------- setters

void TCustomDBGridVX::SetRowHeight(int value) {
    // Only the upper bound can raise; negative values pass the check and are stored as 0, which
    // leaves the height to RowLines or the font.
    CheckGridValue("RowHeight", value, INT_MIN, MaxGridCellExtent);
    if (value != FRowHeight) FRowHeight = std::max(value, 0);
    LayoutChanged();
}

void TCustomDBGridVX::SetRowLines(int value) {
    CheckGridValue("RowLines", value, INT_MIN, MaxGridTextLines);
    if (value != FRowLines) FRowLines = std::max(value, 0);
    LayoutChanged();
}

void TCustomDBGridVX::SetRowSizingAllowed(bool value) {
    if (value == FRowSizingAllowed) return;
    FRowSizingAllowed = value;
    // The base grid's options are read, changed by one flag and written back, so its other options
    // survive.
    TGridOptions options = TCustomGrid::GetOptions();
    if (value) options += goRowSizing;
    else options -= goRowSizing;
    TCustomGrid::SetOptions(options);
}

void TCustomDBGridVX::WriteTitleHeight(int value) {
    // Negative values are accepted and make the title row lower than its text lines alone would.
    CheckGridValue("TitleHeight", value, -MaxGridCellExtent, MaxGridCellExtent);
    FTitleHeight = value;
    LayoutChanged();
}

void TCustomDBGridVX::WriteTitleLines(int value) {
    CheckGridValue("TitleLines", value, -MaxGridTextLines, MaxGridTextLines);
    FTitleLines = value;
    LayoutChanged();
}

void TCustomDBGridVX::WriteVTitleMargin(int value) {
    FVTitleMargin = value;
    LayoutChanged();
}

void TCustomDBGridVX::WriteUseMultiTitle(bool value) {
    FUseMultiTitle = value;
    LayoutChanged();
}

void TCustomDBGridVX::SetFooterRowCount(int value) {
    // Negative counts are ignored without an exception; only one above the limit raises.
    if (value == FFooterRowCount || value < 0) return;
    CheckGridValue("FooterRowCount", value, 0, MaxGridTextLines);
    FFooterRowCount = value;
    LayoutChanged();
}

void TCustomDBGridVX::SetFrozenCols(int value) {
    if (value == FFrozenCols || value < 0) return;
    CheckGridValue("FrozenCols", value, 0, MaxGridFrozenCols);
    FFrozenCols = value;
    LayoutChanged();
}

void TCustomDBGridVX::WriteAutoFitColWidths(bool value) {
    if (value == FAutoFitColWidths) return;
    FAutoFitColWidths = value;
    // In the designer just the flag changes; widths, bases and scroll bars stay as they are.
    if (Designing()) return;
    if (value) {
        if (!Loading())
            for (TCollectionItem* item : *FColumns) {
                auto* column = static_cast<TColumnVX*>(item);
                // Current widths become the weights, so the columns keep their proportions; during
                // loading the bases already present are kept.
                column->SetAutoFitBase(column->GetWidth());
            }
        SetScrollBars(ssNone);
    } else {
        for (TCollectionItem* item : *FColumns) {
            auto* column = static_cast<TColumnVX*>(item);
            // Turning auto-fit off makes each base a plain pixel width again, including changes
            // that drags made to it.
            column->SetWidth(column->GetAutoFitBase());
        }
        SetScrollBars(ssHorizontal);
    }
    LayoutChanged();
}

void TCustomDBGridVX::WriteMinAutoFitWidth(int value) {
    // AutoFitColumns takes the larger of this and the client width, so zero or a negative value
    // sets no minimum.
    CheckGridValue("MinAutoFitWidth", value, -MaxGridCellExtent, MaxGridCellExtent);
    FMinAutoFitWidth = value;
    LayoutChanged();
}

void TCustomDBGridVX::SetColWidths(int index, int value) {
    TCustomGrid::SetColWidths(index, value);
    LayoutChanged();
}

void TCustomDBGridVX::SetDrawMemoText(bool value) {
    FDrawMemoText = value;
    // This setting changes no sizes here, so a repaint is requested instead of a layout.
    Invalidate();
}

}  // namespace vx
