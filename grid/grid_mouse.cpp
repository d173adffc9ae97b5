// The grid's mouse: presses and drags that move the current record and
// column, title buttons with their pressed look, row selection by clicking
// and dragging, presses on always-visible edit buttons, stepping key image
// cells, and scrolling while a drag is beyond the data area. Column and row
// sizing and column moving stay the base grid's; the grid hands it the
// press where they start, and lets the right button drag columns too.

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "grid/db_grid.h"
#include "platform/controls/forms.h"
#include "platform/db/dataset.h"
#include "platform/grids/inplace_edit.h"
#include "platform/rtl/finally.h"
#include "platform/win/winapi.h"

namespace vx {

namespace {

// The scroll timer of drag scrolling: the first interval, and what each
// pixel of distance beyond the data area takes off it.
constexpr UINT DragScrollTimerId = 1;
constexpr int DragScrollInterval = 200;
constexpr int DragScrollIntervalStep = 15;
// Records per tick: one per 6 pixels of distance, at most 8.
constexpr int DragScrollPixelsPerRecord = 6;
constexpr int DragScrollMaxRecords = 8;

}  // namespace

void InvalidateGridRow(TCustomGrid* grid, int row) {
    for (int c = 0; c < grid->GetColCount(); ++c) grid->InvalidateCell(c, row);
}

bool PointInRectInclusive(TPoint p, const TRect& r) {
    return p.X >= r.Left && p.X <= r.Right && p.Y >= r.Top && p.Y <= r.Bottom;
}

// ---------------------------------------------------------------- presses

void TCustomDBGridVX::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    FKeyImageClickCell = {-1, -1};
    if (!AcquireFocus()) return;
    auto raiseMouseDown = [&] {
        if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
    };
    // The first raw row below the data rows: the spacer row with footers.
    const int belowData = FFooterRowCount > 0 ? GetRowCount() - FFooterRowCount - 1 : INT_MAX;
    auto keyImageColumn = [this](TGridCoord c) -> TColumnVX* {
        if (c.X < FIndicatorOffset) return nullptr;
        TColumnVX* column = DataColumn(RawToDataColumn(c.X));
        return column && column->GetColumnType() == ctKeyImageList ? column : nullptr;
    };

    // The second press of a double click.
    if (button == mbLeft && shift.Contains(ssDouble)) {
        // A control with click events has had its DblClick from the
        // double-click message already; OnDblClick is raised once.
        if (!GetControlStyle().Contains(csClickEvents)) DblClick();
        const TGridCoord c = MouseCoord(x, y);
        if (c.Y >= FTitleOffset && c.Y < belowData && FDataLink->GetActive()) {
            if (TColumnVX* column = keyImageColumn(c); column && column->GetDblClickNextVal())
                column->SetNextFieldValue(!shift.Contains(ssShift));
        }
        raiseMouseDown();
        return;
    }

    // On a border that may be dragged: the base grid sizes.
    if (Sizing(x, y)) {
        FDataLink->UpdateRecord();
        TCustomGrid::MouseDown(button, shift, x, y);
        return;
    }

    const TGridCoord c = MouseCoord(x, y);
    const TRect r = CellRect(c.X, c.Y);
    // Under multi-level titles only the leaf's band at the bottom of the
    // title is a title button; the upper levels are not.
    bool inLeaf = true;
    if (FUseMultiTitle && FOptions.Contains(dgTitles) && c.X >= FIndicatorOffset) {
        if (const THeadTreeLeaf* leaf = LeafOfColumn(RawToDataColumn(c.X)))
            inLeaf = !PtInRect(Rect(r.Left, r.Top, r.Right, r.Bottom - leaf->Leaf->GetHeight() + 1), {x, y});
    }

    if (FDataLink->GetActive() && c.Y < FTitleOffset && c.X >= FIndicatorOffset && !Designing() && inLeaf) {
        if (button == mbRight && FOptions.Contains(dgColumnResize)) {
            // The right button drags the column as the left one does.
            button = mbLeft;
            FRightButtonMoving = true;
            SetMouseCapture(true);
        } else if (button == mbLeft) {
            TColumnVX* column = DataColumn(RawToDataColumn(c.X));
            bool enabled = column && column->GetTitle()->GetTitleButton();
            CheckTitleButton(RawToDataColumn(c.X), enabled);
            if (enabled) {
                SetMouseCapture(true);
                FTitleBtnTracking = true;
                FTitleBtnCol = c.X;
                TrackButton(x, y);
                return;
            }
        }
    }

    if ((Designing() || FOptions.Contains(dgColumnResize)) && c.Y < FTitleOffset) {
        // The top left cell selects every record, or empties the selection.
        if (c.X < FIndicatorOffset && FOptions.Contains(dgMultiSelect) && c.Y != -1 && FDataLink->GetActive()) {
            if (FBookmarks->GetCount() > 0) {
                FBookmarks->Clear();
                FRangeSelecting = false;
            } else {
                FBookmarks->SelectAll();
            }
        }
        FDataLink->UpdateRecord();
        TCustomGrid::MouseDown(button, shift, x, y);
        return;
    }

    if (c.Y >= belowData || !FDataLink->GetActive()) {
        raiseMouseDown();
        return;
    }

    {
        BeginUpdate();
        TFinally endUpdate([this] { EndUpdate(); });
        TDataSet* dataSet = FDataLink->GetDataSet();
        const bool multiSelect = FOptions.Contains(dgMultiSelect);
        const bool rowSelect = FOptions.Contains(dgRowSelect);
        const bool clearSelection = FOptionsVx.Contains(dghClearSelection);
        const bool ctrl = shift.Contains(ssCtrl);
        const bool altShift = shift.Contains(ssAlt) && shift.Contains(ssShift);

        HideEditor();
        const int oldCol = GetCol();
        const int oldRow = GetRow();
        if (c.Y >= FTitleOffset && c.Y != GetRow() && !(altShift && multiSelect)) dataSet->MoveBy(c.Y - GetRow());
        if (c.X >= FIndicatorOffset) MoveToColumn(c.X, 0);

        if (PtInRect(DataRect(), {x, y}) && !(multiSelect && rowSelect)) {
            SetMouseCapture(true);
            FTitleBtnTracking = true;
            FDataAreaTracking = true;
            if (!ctrl && clearSelection && button == mbLeft) FBookmarks->Clear();
        }

        // Row selection by clicking on the indicator (or anywhere with row
        // select). A press beside every cell selects nothing.
        if (multiSelect && (rowSelect || c.X < FIndicatorOffset) && c.Y >= FTitleOffset) {
            FRangeSelecting = false;
            if (altShift && c.Y != GetRow()) {
                // From the current row to the pressed one; the range keeps
                // the anchor it has, or starts at the current row.
                FRangeSelecting = !FSelectionAnchor.empty();
                FSelectToggles = true;
                ExtendRowSelection(true, c.Y - GetRow(), false);
            } else if (button == mbLeft && (ctrl || !clearSelection)) {
                FBookmarks->SetCurrentRowSelected(!FBookmarks->GetCurrentRowSelected());
            } else if (button == mbLeft) {
                if (clearSelection) FBookmarks->Clear();
                FBookmarks->SetCurrentRowSelected(true);
            }
            FRowSelectDragging = true;
            SetMouseCapture(true);
            FTitleBtnTracking = true;
            FRangeSelecting = true;
            FAnchorWasSelected = !FBookmarks->GetCurrentRowSelected();
            FSelectionAnchor = FBookmarks->CurrentRow();
            FSelectToggles = ctrl || !clearSelection;
        }

        if (button != mbLeft) {
            InvalidateEditor();
        } else {
            TColumnVX* column = c.X >= FIndicatorOffset ? DataColumn(RawToDataColumn(c.X)) : nullptr;
            const TEditStyle kind =
                column && column->GetAlwaysShowEditButton() ? GetColumnEditStyle(column) : esSimple;
            const bool inButton = PointInRectInclusive({x, y}, Rect(r.Right - FEditButtonWidth, r.Top, r.Right, r.Bottom));
            // A second press on the current cell opens the editor.
            if (FOptions.Contains(dgAlwaysShowEditor) || (kind != esSimple && inButton) ||
                (c.X == oldCol && c.Y == oldRow))
                ShowEditor();
            // A press on an edit button lands on the editor's own button.
            TInplaceEdit* editor = GetInplaceEditor();
            if (editor && editor->GetVisible() && editor->HandleAllocated() && inButton && c.Y >= FTitleOffset &&
                c.X >= FIndicatorOffset) {
                StopTracking();
                const TPoint p = editor->ScreenToClient(ClientToScreen({x, y}));
                SendMessage(editor->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(p));
            }
            if (keyImageColumn(c)) FKeyImageClickCell = c;
        }
    }
    raiseMouseDown();
}

void TCustomDBGridVX::MouseMove(TShiftState shift, int x, int y) {
    if (FTitleBtnTracking) TrackButton(x, y);
    if (FRowSelectDragging || FDataAreaTracking) {
        const int cx = std::clamp(x, 0, std::max(0, GetGridWidth() - 1));
        const int cy = std::clamp(y, 0, std::max(0, GetGridHeight() - 1));
        const TGridCoord c = MouseCoord(cx, cy);
        const TRect d = DataRect();
        // The current record follows the mouse, selecting rows on the way
        // while the left button is held.
        if (d.Top < y && y < d.Bottom && c.Y >= FTitleOffset && c.Y != GetRow())
            ExtendRowSelection(shift.Contains(ssLeft), c.Y - GetRow(), false);
        if (FDataAreaTracking && d.Left < x && x < d.Right && c.X >= FIndicatorOffset && c.X != GetCol())
            MoveToColumn(c.X, 0);
        FLastMousePos = {x, y};
        FLastMouseShift = shift;
        TimerScroll();
    }
    TCustomGrid::MouseMove(shift, x, y);
}

void TCustomDBGridVX::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    const TGridState state = GetGridState();
    FRangeSelecting = false;
    // The base grid shows this cursor while a row border is dragged.
    if (::vx::GetCursor() == Screen->GetCursors(crVSplit)) FRowSizingByUser = true;

    if (FTitleBtnTracking && FTitleBtnCol >= 0) {
        const TGridCoord c = MouseCoord(x, y);
        const bool click = GetClientRect().Contains({x, y}) && c.Y == 0 && c.X == FTitleBtnCol;
        StopTracking();
        if (click) {
            const int dataCol = FOptions.Contains(dgIndicator) ? c.X - 1 : c.X;
            if (FDataLink->GetActive() && dataCol >= 0 && dataCol < FColumns->GetCount())
                DoTitleClick(dataCol, FColumns->GetColumn(dataCol));
        }
    } else if (FRightButtonMoving) {
        FRightButtonMoving = false;
        SetMouseCapture(false);
        if (button == mbRight) button = mbLeft;
    }
    if (FRowSelectDragging || FDataAreaTracking) StopTracking();

    TCustomGrid::MouseUp(button, shift, x, y);
    if (state == gsRowSizing || state == gsColSizing) return;
    if (TInplaceEdit* editor = GetInplaceEditor();
        editor && editor->GetVisible() && editor->GetBoundsRect().Contains({x, y}))
        return;

    const TGridCoord c = MouseCoord(x, y);
    if (button == mbLeft && c.X >= FIndicatorOffset && c.Y >= 0) {
        if (c.Y < FTitleOffset) TitleClick(DataColumn(RawToDataColumn(c.X)));
        else CellClick(DataColumn(GetSelectedIndex()));
    }
    FRowSizingByUser = false;

    // A single click on a key image cell steps its value (backwards with
    // Shift); with DblClickNextVal the double click does instead.
    if (c == FKeyImageClickCell && c.X >= FIndicatorOffset && !shift.Contains(ssDouble) && FDataLink->GetActive()) {
        TColumnVX* column = DataColumn(RawToDataColumn(c.X));
        if (column && column->GetColumnType() == ctKeyImageList && !column->GetDblClickNextVal())
            column->SetNextFieldValue(!shift.Contains(ssShift));
    }
}

// ---------------------------------------------------------------- tracking

void TCustomDBGridVX::TrackButton(int x, int y) {
    const TGridCoord c = MouseCoord(x, y);
    const bool down = Rect(0, 0, GetClientWidth(), GetClientHeight()).Contains({x, y}) && c.X == FTitleBtnCol &&
                      c.Y == 0;
    if (down == FTitleBtnDown) return;
    FTitleBtnDown = down;
    InvalidateGridRow(this, 0);
}

void TCustomDBGridVX::StopTracking() {
    if (!FTitleBtnTracking) return;
    StopTimer();
    FRowSelectDragging = false;
    TrackButton(-1, -1);
    FTitleBtnTracking = false;
    SetMouseCapture(false);
    FTitleBtnCol = -1;
    FDataAreaTracking = false;
}

void TCustomDBGridVX::CheckTitleButton(int dataCol, bool& enabled) {
    TColumnVX* column = DataColumn(dataCol);
    if (!column) {
        enabled = false;
        return;
    }
    if (OnCheckButton) OnCheckButton(this, dataCol, column, enabled);
}

void TCustomDBGridVX::DoTitleClick(int dataCol, TColumnVX* column) {
    if (OnTitleBtnClick) OnTitleBtnClick(this, dataCol, column);
}

void TCustomDBGridVX::TitleClick(TColumnVX* column) {
    if (OnTitleClick) OnTitleClick(column);
}

// ---------------------------------------------------------------- drag scrolling

void TCustomDBGridVX::TimerScroll() {
    const TRect d = DataRect();
    const TPoint p = FLastMousePos;
    int vdir = 0, vdist = 0, hdir = 0, hdist = 0;
    if (p.Y < d.Top) {
        vdir = -1;
        vdist = d.Top - p.Y;
    } else if (p.Y >= d.Bottom) {
        vdir = 1;
        vdist = p.Y - d.Bottom + 1;
    }
    if (p.X < d.Left) {
        hdir = -1;
        hdist = d.Left - p.X;
    } else if (p.X >= d.Right) {
        hdir = 1;
        hdist = p.X - d.Right;
    }
    const int dist = std::max(vdist, hdist);
    if (vdir == 0 && hdir == 0) {
        StopTimer();
        return;
    }
    if (vdir != 0)
        ExtendRowSelection(FLastMouseShift.Contains(ssLeft),
                           vdir * std::min(DragScrollMaxRecords, dist / DragScrollPixelsPerRecord), false);
    if (hdir != 0 && FDataAreaTracking) {
        if (FOptions.Contains(dgRowSelect)) {
            if (hdir < 0 && GetLeftCol() > GetFixedCols()) SetLeftCol(GetLeftCol() - 1);
            else if (hdir > 0 && GetVisibleColCount() + GetLeftCol() < GetColCount()) SetLeftCol(GetLeftCol() + 1);
        } else {
            MoveToColumn(GetCol() + hdir, 0);
        }
    }
    // Nearer the shortest interval the farther the mouse is; the formula
    // reaches 0, which the platform cannot time.
    const int interval = std::max(DragScrollInterval - DragScrollIntervalStep * dist, int(USER_TIMER_MINIMUM));
    if (!HandleAllocated()) return;
    SetTimer(GetHandle(), DragScrollTimerId, UINT(interval));
    FScrollTimerActive = true;
}

void TCustomDBGridVX::StopTimer() {
    if (!FScrollTimerActive) return;
    if (HandleAllocated()) KillTimer(GetHandle(), DragScrollTimerId);
    FScrollTimerActive = false;
}

void TCustomDBGridVX::TimedScroll(TGridScrollDirection direction) {
    if (!FDataLink->GetActive()) return;
    TDataSet* dataSet = FDataLink->GetDataSet();
    if (direction.Contains(sdUp)) {
        dataSet->MoveBy(-FDataLink->GetActiveRecord() - 1);
        direction -= sdUp;
    }
    if (direction.Contains(sdDown)) {
        dataSet->MoveBy(FDataLink->GetRecordCount() - FDataLink->GetActiveRecord());
        direction -= sdDown;
    }
    if (direction.Contains(sdLeft) || direction.Contains(sdRight)) TCustomGrid::TimedScroll(direction);
}

// ---------------------------------------------------------------- messages

void TCustomDBGridVX::WMTimer(TMessage& message) {
    TCustomGrid::WMTimer(message);
    if (FRowSelectDragging || FDataAreaTracking) TimerScroll();
}

void TCustomDBGridVX::WMCancelMode(TMessage& message) {
    StopTracking();
    TCustomGrid::WMCancelMode(message);
}

namespace {

// At design time presses reach a grid only where they size or move columns
// the form will keep: customized columns, or default ones over an active
// dataset with persistent fields.
bool DesignColumnsFixed(const TCustomDBGridVX& grid) {
    const TGridDataLinkVX* link = grid.GetDataLink();
    if (!grid.GetDataSource()) return false;
    return !(grid.GetColumns()->GetState() == csDefault && (link->GetDefaultFields() || !link->GetActive()));
}

}  // namespace

void TCustomDBGridVX::WMSetCursor(TMessage& message) {
    if (Designing() && !DesignColumnsFixed(*this)) {
        ::vx::SetCursor(LoadCursor(nullptr, IDC_ARROW));
        message.Result = 1;
        return;
    }
    TCustomGrid::WMSetCursor(message);
}

void TCustomDBGridVX::CMDesignHitTest(TMessage& message) {
    TCustomGrid::CMDesignHitTest(message);
    if (message.Result == 1 && !DesignColumnsFixed(*this)) message.Result = 0;
}

}  // namespace vx
