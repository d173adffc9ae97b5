// The grid's scroll bars. The vertical bar shows where the current record
// lies in the dataset, not in the grid's few buffered rows: numbered by the
// sum list (which answers for the dataset, or from its own list of virtual
// records), with a page of the visible data rows so that a thumb position
// is a record number; or, for a dataset that cannot number its records, as
// a gauge of five positions (first, upper part, middle, lower part, last).
// Its notices move the dataset. The horizontal bar stays the base grid's,
// with live tracking added.

#include <algorithm>

#include "grid/db_grid.h"
#include "platform/db/dataset.h"
#include "platform/win/winapi.h"

namespace vx {

namespace {

// The gauge's positions.
constexpr int GaugeFirst = 0;
constexpr int GaugePageUp = 1;
constexpr int GaugeMiddle = 2;
constexpr int GaugePageDown = 3;
constexpr int GaugeLast = 4;

}  // namespace

// ---------------------------------------------------------------- settings

TDBGridVxScrollBar::TDBGridVxScrollBar(TCustomDBGridVX* grid, TScrollBarKind kind) : FGrid(grid), FKind(kind) {}

void TDBGridVxScrollBar::Assign(const TPersistent* source) {
    if (auto* bar = dynamic_cast<const TDBGridVxScrollBar*>(source)) {
        SetVisible(bar->FVisible);
        FTracking = bar->FTracking;
        return;
    }
    TPersistent::Assign(source);
}

void TDBGridVxScrollBar::SetVisible(bool value) {
    if (value == FVisible) return;
    FVisible = value;
    if (!FGrid) return;
    if (FKind == sbVertical) FGrid->UpdateScrollBar();
    FGrid->LayoutChanged();
}

bool TDBGridVxScrollBar::IsScrollBarVisible() const {
    if (!FVisible || !FGrid || !FGrid->HandleAllocated()) return false;
    const auto style = GetWindowLong(FGrid->GetHandle(), GWL_STYLE);
    return (style & (FKind == sbVertical ? WS_VSCROLL : WS_HSCROLL)) != 0;
}

// ---------------------------------------------------------------- the grid's bars

bool TCustomDBGridVX::VertScrollBarShowing() const { return FVertScrollBar && FVertScrollBar->IsScrollBarVisible(); }

bool TCustomDBGridVX::HorzScrollBarVisible() const { return !FHorzScrollBar || FHorzScrollBar->GetVisible(); }

void TCustomDBGridVX::UpdateScrollBar() {
    if (!FDataLink->GetActive() || !HandleAllocated()) return;
    SCROLLINFO old;
    old.fMask = SIF_ALL;
    GetScrollInfo(GetHandle(), SB_VERT, old);
    SCROLLINFO info = old;
    TDataSet* dataSet = FDataLink->GetDataSet();
    if (FSumList->IsSequenced()) {
        const int rows = VisibleDataRowCount();
        info.nMin = 1;
        info.nMax = FSumList->RecordCount() + rows - 1;
        info.nPage = UINT(rows);
        // A record being inserted has no number yet: the thumb stays.
        const TDataSetState state = dataSet->GetState();
        if (state == dsInactive || state == dsBrowse || state == dsEdit) info.nPos = FSumList->GetRecNo();
    } else {
        info.nMin = GaugeFirst;
        info.nMax = GaugeLast;
        info.nPage = 0;
        info.nPos = dataSet->GetBOF() ? GaugeFirst : dataSet->GetEOF() ? GaugeLast : GaugeMiddle;
    }
    // Hidden: an empty range. The page and position are those the window
    // keeps for an empty range, so that the next pass finds nothing changed.
    if (!FVertScrollBar->GetVisible()) {
        info.nMax = info.nMin;
        info.nPage = std::min<UINT>(info.nPage, 1);
        info.nPos = info.nMin;
    }
    if (info.nMin == old.nMin && info.nMax == old.nMax && info.nPage == old.nPage && info.nPos == old.nPos) return;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    SetScrollInfo(GetHandle(), SB_VERT, info, true);
}

void TCustomDBGridVX::WMVScroll(TMessage& message) {
    if (!AcquireFocus() || !FDataLink->GetActive()) return;
    TDataSet* dataSet = FDataLink->GetDataSet();
    const int rows = VisibleDataRowCount();
    // The thumb's position as the bar holds it: the message carries only
    // 16 bits of it, which wrap beyond 65,535 records.
    auto trackPos = [this] {
        SCROLLINFO info;
        info.fMask = SIF_TRACKPOS;
        GetScrollInfo(GetHandle(), SB_VERT, info);
        return info.nTrackPos;
    };
    auto gaugeMove = [&](int pos) {
        switch (pos) {
            case GaugeFirst: dataSet->First(); break;
            case GaugePageUp: dataSet->MoveBy(-rows); break;
            case GaugePageDown: dataSet->MoveBy(rows); break;
            case GaugeLast: dataSet->Last(); break;
            default: break;
        }
    };
    switch (message.ScrollCode()) {
        case SB_LINEUP: dataSet->MoveBy(-FDataLink->GetActiveRecord() - 1); break;
        case SB_LINEDOWN: dataSet->MoveBy(FDataLink->GetRecordCount() - FDataLink->GetActiveRecord()); break;
        case SB_PAGEUP: dataSet->MoveBy(-rows); break;
        case SB_PAGEDOWN: dataSet->MoveBy(rows); break;
        case SB_THUMBTRACK: {
            if (!FVertScrollBar->GetTracking()) break;
            const int pos = trackPos();
            if (FSumList->IsSequenced()) {
                dataSet->MoveBy(pos - FSumList->GetRecNo());
            } else {
                // A gauge drag acts as a release at each position it
                // reaches, once per change, so it never runs away.
                if (!FThumbTracked) FGaugeTrackPos = GetScrollPos(GetHandle(), SB_VERT);
                if (pos != FGaugeTrackPos) {
                    FGaugeTrackPos = pos;
                    gaugeMove(pos);
                }
            }
            FThumbTracked = true;
            break;
        }
        case SB_THUMBPOSITION: {
            if (FThumbTracked) {
                FThumbTracked = false;
                FGaugeTrackPos = -1;
                break;
            }
            if (FSumList->IsSequenced()) {
                const int pos = trackPos();
                if (pos <= 1) dataSet->First();
                else if (pos >= FSumList->RecordCount()) dataSet->Last();
                else FSumList->SetRecNo(pos);
            } else {
                gaugeMove(message.ScrollPos());
            }
            break;
        }
        case SB_TOP: dataSet->First(); break;
        case SB_BOTTOM: dataSet->Last(); break;
        default: break;
    }
}

void TCustomDBGridVX::WMHScroll(TMessage& message) {
    if (FHorzScrollBar->GetTracking() && message.ScrollCode() == SB_THUMBTRACK) {
        Perform(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, message.WParamHi()), message.LParam);
        return;
    }
    TCustomGrid::WMHScroll(message);
}

// The settings' published properties.
VX_PUBLISHED(TDBGridVxScrollBar, TPersistent) {
    Property("Visible", &TDBGridVxScrollBar::GetVisible, &TDBGridVxScrollBar::SetVisible).Default(true);
    Property("Tracking", &TDBGridVxScrollBar::GetTracking, &TDBGridVxScrollBar::SetTracking).Default(false);
}

}  // namespace vx
