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

void TCustomDBGridVX::UpdateRowCount() {
    const int T = FTitleOffset;
    const int F = FFooterRowCount;
    const int D = GetDefaultRowHeight();
    const int W = FOptions.Contains(dgRowLines) ? GetGridLineWidth() : 0;
    const bool titles = FOptions.Contains(dgTitles);
    const int Q = titles ? 2 : 1;
    const int titleRows = titles ? 1 : 0;

    // Resets every data row to the default height, keeping the title row.
    auto resetRowHeights = [&] {
        const int title = GetRowHeights(0);
        SetDefaultRowHeight(D);
        SetRowHeights(0, title);
    };
    // One record, a spacer of the given height and the footers.
    auto singleRecord = [&](auto spacer) {
        FDataLink->SetBufferCount(1);
        SetRowCount(titleRows + 2 + F);
        SetRowHeights(Q, spacer());
    };
    auto zero = [] { return 0; };

    if (T >= GetRowCount()) SetRowCount(T + 1);
    SetFixedRows(T);

    if (!FDataLink->GetActive() || FDataLink->GetRecordCount() == 0) {
        SetRowCount(T + 1);
        if (HandleAllocated()) {
            resetRowHeights();
            if (F > 0) {
                const int spare = GetClientHeight() - GetGridHeight();
                SetRowCount(GetRowCount() + F + 1);
                const std::int64_t footers = (std::int64_t{W} + D) * F;
                SetRowHeights(Q, spare > footers + 1 ? ClampCellExtent(spare - footers - 1) : 0);
            }
        }
        return;
    }

    SetRowCount(1000);
    resetRowHeights();
    FDataLink->SetBufferCount(GetVisibleRowCount());
    SetRowCount(FDataLink->GetRecordCount() + T);
    if (FOptions.Contains(dgRowSelect)) SetTopRow(GetFixedRows());

    if (F > 0) {
        // Footer rows of tall rows may need more than 32 bits.
        const std::int64_t footers = (std::int64_t{W} + D) * F;
        const int spare = GetClientHeight() - GetGridHeight();
        if (footers < spare) {
            SetRowCount(GetRowCount() + F + 1);
            SetRowHeights(GetRowCount() - F - 1, ClampCellExtent(spare - footers - 1));
        } else if (spare <= D) {
            if (spare == 0 || spare == -1) {
                const int buffers = FDataLink->GetBufferCount() - F - 1;
                if (buffers <= 0) {
                    singleRecord(zero);
                } else {
                    FDataLink->SetBufferCount(buffers);
                    SetRowHeights(GetRowCount() - F - 1, spare == 0 ? D : D - 1);
                }
            } else {
                SetRowCount(GetRowCount() + 1);
                int buffers = FDataLink->GetBufferCount() - F;
                if (buffers <= 1) {
                    singleRecord([&] {
                        const std::int64_t used = footers + std::int64_t{W} * (titleRows + 2) +
                                                  (titles ? GetRowHeights(0) : 0) + GetRowHeights(1);
                        return ClampCellExtent(std::max<std::int64_t>(0, GetClientHeight() - used));
                    });
                } else {
                    if (spare == D) --buffers;
                    FDataLink->SetBufferCount(buffers);
                    SetRowHeights(GetRowCount() - F - 1, ClampCellExtent(std::int64_t{spare} - 1));
                }
            }
        } else {
            const std::int64_t R = std::int64_t{W} + D;
            const std::int64_t over = footers - spare;
            const int records = FDataLink->GetRecordCount();
            if (R * records > over) {
                const int K = int(over / R + 1);
                const int rem = int((std::int64_t{spare} + 1) % R);
                SetRowCount(GetRowCount() + F - K + 1);
                const int buffers = records - K;
                if (buffers <= 0) {
                    singleRecord(zero);
                } else {
                    FDataLink->SetBufferCount(buffers);
                    SetRowHeights(GetRowCount() - F - 1, rem == 0 ? D - 1 : rem == 1 ? D : rem - 2);
                }
            } else {
                singleRecord(zero);
            }
        }
    }
    UpdateActive();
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
        const TRect area = BoxRect(0, FTitleOffset, GetColCount() - 1, 1000);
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
