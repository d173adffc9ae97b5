// The grid's reactions to its data link: the field map, the row count with
// the footer spacer, the current row, and what is repainted when the
// dataset changes, scrolls, changes a record or its editing state.

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "grid/db_grid.h"
#include "platform/db/dataset.h"
#include "platform/db/fields.h"
#include "platform/grids/inplace_edit.h"
#include "platform/rtl/finally.h"
#include "platform/win/winapi.h"

namespace vx {

void TCustomDBGridVX::DefineFieldMap() {
    if (FColumns->GetState() == csCustomized) {
        FDataLink->SetSparseMap(true);
        for (TCollectionItem* item : *FColumns)
            FDataLink->AddMapping(static_cast<TColumnVX*>(item)->GetFieldName());
    } else {
        FDataLink->SetSparseMap(false);
        TDataSet* dataSet = FDataLink->GetDataSet();
        for (TField* field : dataSet->GetFields())
            if (field->GetVisible() && !field->GetComponentState().Contains(csDestroying))
                FDataLink->AddMapping(field->GetFieldName());
    }
}

// ---------------------------------------------------------------- the row count
//
// The rows, from the top: TitleRows title rows, the data rows (one per
// record of the data link's buffer), and with footers one spacer row and
// FooterRows footer rows. Without a record (no active link or an empty
// dataset) one empty data row stands in for the records.
//
// Contract of UpdateRowCount, with footers and the window created: the
// data link's buffer holds as many records as fit above the footers, and
// the spacer row takes exactly the height left, so that
//
//     title rows + data rows + spacer + footer rows = ClientHeight
//
// each row counted with its closing line (RowHeight + LineWidth, the
// spacer's height + LineWidth); the last footer row's closing line lies on
// the client's last pixel row. (Without row lines the arithmetic keeps
// that last pixel row free.) When not even one record fits above the
// footers, the grid shows the single-record layout: one record, a spacer
// of 0 (or of what is left of the client) and the footers, which the
// client's bottom edge may cut off. Without footers the buffer holds the
// records of the fully visible data rows and no spacer is added.

namespace {

// More rows than any client shows: with this many rows the base grid's
// VisibleRowCount tells how many data rows fit the client.
constexpr int MoreRowsThanFit = 1000;

}  // namespace

TCustomDBGridVX::TRowLayout TCustomDBGridVX::CurrentRowLayout() const {
    TRowLayout rows;
    rows.TitleRows = FTitleOffset;
    rows.FooterRows = FFooterRowCount;
    rows.RowHeight = GetDefaultRowHeight();
    rows.LineWidth = FOptions.Contains(dgRowLines) ? GetGridLineWidth() : 0;
    rows.Titles = FOptions.Contains(dgTitles);
    // Many footer rows of tall rows may need more than 32 bits.
    rows.FootersPitch = (std::int64_t{rows.LineWidth} + rows.RowHeight) * rows.FooterRows;
    return rows;
}

void TCustomDBGridVX::UpdateRowCount() {
    const TRowLayout rows = CurrentRowLayout();
    if (rows.TitleRows >= GetRowCount()) SetRowCount(rows.TitleRows + 1);
    SetFixedRows(rows.TitleRows);

    if (!FDataLink->GetActive() || FDataLink->GetRecordCount() == 0) {
        LayOutRowsWithoutRecords(rows);
        return;
    }
    LayOutRecordRows(rows);
    if (rows.FooterRows > 0) PlaceFooters(rows);
    UpdateActive();
}

// Setting the default height resets every row; the title row keeps its own.
void TCustomDBGridVX::ResetDataRowHeights(const TRowLayout& rows) {
    const int title = GetRowHeights(0);
    SetDefaultRowHeight(rows.RowHeight);
    SetRowHeights(0, title);
}

// The title rows and one empty data row; with footers also the spacer,
// which pushes the footers down to the client's bottom edge, or 0 when the
// client is too short for that.
void TCustomDBGridVX::LayOutRowsWithoutRecords(const TRowLayout& rows) {
    SetRowCount(rows.TitleRows + 1);
    if (!HandleAllocated()) return;
    ResetDataRowHeights(rows);
    if (rows.FooterRows == 0) return;
    const int spare = GetClientHeight() - GetGridHeight();
    SetRowCount(GetRowCount() + rows.FooterRows + 1);
    const int spacerRow = rows.Titles ? 2 : 1;
    SetRowHeights(spacerRow, spare > rows.FootersPitch + 1 ? ClampCellExtent(spare - rows.FootersPitch - 1) : 0);
}

// One data row per record of the buffer, the buffer as large as the data
// rows that fit the client.
void TCustomDBGridVX::LayOutRecordRows(const TRowLayout& rows) {
    SetRowCount(MoreRowsThanFit);
    ResetDataRowHeights(rows);
    FDataLink->SetBufferCount(GetVisibleRowCount());
    SetRowCount(FDataLink->GetRecordCount() + rows.TitleRows);
    if (FOptions.Contains(dgRowSelect)) SetTopRow(GetFixedRows());
}

// Makes room for the footers below the record rows: the spacer and the
// footer rows are added, or take the place of the last record rows, so that
// the rows fill the client (see the contract above).
void TCustomDBGridVX::PlaceFooters(const TRowLayout& rows) {
    const int F = rows.FooterRows;
    const int D = rows.RowHeight;
    // The client height below the record rows.
    const int spare = GetClientHeight() - GetGridHeight();
    // The spacer row once the row count is final: right above the footers.
    auto setSpacer = [&](int height) { SetRowHeights(GetRowCount() - F - 1, height); };

    if (rows.FootersPitch < spare) {
        // The footers fit below the records; the spacer takes the rest.
        SetRowCount(GetRowCount() + F + 1);
        setSpacer(ClampCellExtent(spare - rows.FootersPitch - 1));
        return;
    }
    if (spare <= D) {
        // The records fill the client but for at most one row.
        if (spare == 0 || spare == -1) {
            // To the pixel (or but for the last closing line): the last F + 1
            // record rows become the spacer and the footers.
            const int buffers = FDataLink->GetBufferCount() - F - 1;
            if (buffers <= 0) return LayOutSingleRecord(rows, false);
            FDataLink->SetBufferCount(buffers);
            setSpacer(spare == 0 ? D : D - 1);
            return;
        }
        // A part of a row is left: one more row, and the last F record rows
        // (F + 1 when exactly one row is left) give way.
        SetRowCount(GetRowCount() + 1);
        int buffers = FDataLink->GetBufferCount() - F;
        if (buffers <= 1) return LayOutSingleRecord(rows, true);
        if (spare == D) --buffers;
        FDataLink->SetBufferCount(buffers);
        setSpacer(ClampCellExtent(std::int64_t{spare} - 1));
        return;
    }
    // The footers need more than the spare: the last K record rows give way.
    const std::int64_t pitch = std::int64_t{rows.LineWidth} + D;
    const std::int64_t over = rows.FootersPitch - spare;
    const int records = FDataLink->GetRecordCount();
    if (pitch * records <= over) return LayOutSingleRecord(rows, false);
    const int K = int(over / pitch + 1);
    SetRowCount(GetRowCount() + F - K + 1);
    const int buffers = records - K;
    if (buffers <= 0) return LayOutSingleRecord(rows, false);
    FDataLink->SetBufferCount(buffers);
    const int rem = int((std::int64_t{spare} + 1) % pitch);
    setSpacer(rem == 0 ? D - 1 : rem == 1 ? D : rem - 2);
}

// One record, the spacer and the footers: the client is too short for
// more. The spacer is 0, or with spacerFillsClient the client height the
// other rows leave (when the title row, the record and the footers fit).
void TCustomDBGridVX::LayOutSingleRecord(const TRowLayout& rows, bool spacerFillsClient) {
    const int titleRows = rows.Titles ? 1 : 0;
    FDataLink->SetBufferCount(1);
    SetRowCount(titleRows + 2 + rows.FooterRows);
    int spacer = 0;
    if (spacerFillsClient) {
        const std::int64_t used = rows.FootersPitch + std::int64_t{rows.LineWidth} * (titleRows + 2) +
                                  (rows.Titles ? GetRowHeights(0) : 0) + GetRowHeights(1);
        spacer = ClampCellExtent(std::max<std::int64_t>(0, GetClientHeight() - used));
    }
    SetRowHeights(titleRows + 1, spacer);
}

void TCustomDBGridVX::UpdateActive() {
    if (!FDataLink->GetActive() || !HandleAllocated() || Loading()) return;
    const int newRow = FDataLink->GetActiveRecord() + FTitleOffset;
    if (newRow != GetRow()) {
        if (!FOptions.Contains(dgAlwaysShowEditor)) HideEditor();
        MoveColRow(GetCol(), newRow, false, false);
        InvalidateEditor();
    }
    TField* field = GetSelectedField();
    if (field && field->GetEditText() != FEditText) InvalidateEditor();
}

void TCustomDBGridVX::DataChanged() {
    if (!HandleAllocated()) return;
    UpdateRowCount();
    const bool wasShowing = VertScrollBarShowing();
    UpdateScrollBar();
    // The client width changed with the bar: fit the widths again later.
    if (wasShowing != VertScrollBarShowing() && FAutoFitColWidths && !Designing()) PostDeferredLayout();
    UpdateActive();
    InvalidateEditor();
    ValidateRect(GetHandle(), nullptr);
    Invalidate();
}

void TCustomDBGridVX::RecordChanged(TField* field) {
    if (!HandleAllocated()) return;
    if (!field) {
        Invalidate();
    } else {
        for (int i = 0; i < FColumns->GetCount(); ++i)
            if (FColumns->GetColumn(i)->GetField() == field) {
                InvalidateCol(DataToRawColumn(i));
                InvalidateRow(GetRow());
            }
    }
    TField* selected = GetSelectedField();
    if ((!field || field == selected) && selected && selected->GetEditText() != FEditText) {
        InvalidateEditor();
        if (TInplaceEdit* editor = GetInplaceEditor()) editor->Deselect();
    }
}

void TCustomDBGridVX::EditingChanged() {
    if (FOptions.Contains(dgIndicator)) InvalidateCell(0, FSelRow);
}

void TCustomDBGridVX::Scroll(int distance) {
    if (!HandleAllocated()) return;
    const HWND wnd = GetHandle();
    const TRect oldRect = BoxRect(0, GetRow(), GetColCount() - 1, GetRow());
    if (FDataLink->GetActiveRecord() >= GetRowCount() - FTitleOffset) UpdateRowCount();
    const bool wasShowing = VertScrollBarShowing();
    UpdateScrollBar();
    if (wasShowing != VertScrollBarShowing() && FAutoFitColWidths && !Designing()) PostDeferredLayout();
    UpdateActive();
    const TRect newRect = BoxRect(0, GetRow(), GetColCount() - 1, GetRow());
    ValidateRect(wnd, &oldRect);
    InvalidateRect(wnd, &oldRect, false);
    InvalidateRect(wnd, &newRect, false);

    if (distance != 0) {
        HideEditor();
        TFinally showEditor([this] {
            if (FOptions.Contains(dgAlwaysShowEditor)) ShowEditor();
        });
        if (VisibleDataRowCount() < std::abs(distance)) {
            Invalidate();
            return;
        }
        const int pitch = GetDefaultRowHeight() + (FOptions.Contains(dgRowLines) ? GetGridLineWidth() : 0);
        if (FOptions.Contains(dgIndicator)) {
            const TRect indicator = BoxRect(0, FSelRow, GetColCount() - 1, FSelRow);
            InvalidateRect(wnd, &indicator, false);
        }
        const TRect area = BoxRect(0, FTitleOffset, GetColCount() - 1, MoreRowsThanFit);
        const TRect clip = FFooterRowCount > 0
                               ? BoxRect(0, FTitleOffset, GetColCount() - 1, GetRowCount() - FFooterRowCount - 2)
                               : area;
        ScrollWindowEx(wnd, 0, -pitch * distance, &area, &clip, nullptr, nullptr, SW_INVALIDATE);
        if (FOptions.Contains(dgIndicator)) {
            const TRect current = BoxRect(0, GetRow(), GetColCount() - 1, GetRow());
            InvalidateRect(wnd, &current, false);
        }
    }
    if (FooterShowsFieldValue()) InvalidateFooter();
    if (FUpdateLock == 0) Update();
}

}  // namespace vx
