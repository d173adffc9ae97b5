// The base grid's mouse and keyboard handling: sizing and moving rows and
// columns, selecting with the mouse (with timed scrolling outside the
// cells), keyboard navigation, and the messages the grid answers.

#include <algorithm>

#include "platform/controls/forms.h"
#include "platform/grids/grid.h"
#include "platform/grids/inplace_edit.h"

namespace vx {

namespace {

// Milliseconds between ticks, as SetTimer takes them. A selection held outside the cells grows by
// one cell per tick, so a smaller value scrolls faster.
constexpr UINT GridTimerInterval = 60;

}  // namespace

// ---------------------------------------------------------------------------
// Sizing

void TCustomGrid::CalcSizingState(int x, int y, TGridState& state, int& index, int& sizingPos,
                                  int& sizingOfs, const TGridDrawInfo& fixedInfo) const {
    // Hit-tests the lines between cells. The state and the index are reset first, while the
    // position and the offset are written only on a hit, so callers must look at the state before
    // using them.
    state = gsNormal;
    index = -1;
    const TGridOptions options = EffectiveOptions();
    // An empty intersection means that neither kind of sizing is enabled.
    if ((options * TGridOptions{goColSizing, goRowSizing}).Empty()) return;
    TGridDrawInfo info = fixedInfo;
    info.Horz.GridExtent = GetClientWidth();
    info.Vert.GridExtent = GetClientHeight();
    // Shared by both directions: walks the scrolling cells of one axis, summing sizes until a line
    // lies close enough to the mouse. The first match wins, so where the ranges of two lines
    // overlap the lower index is taken.
    auto axis = [&](const TGridAxisDrawInfo& a, int pos, TGridState newState, bool horz) {
        std::int64_t line = a.FixedBoundary;
        int range = a.EffectiveLineWidth;
        int back = 0;
        // A thin line is hard to hit, so its range is widened to GridSizingRange and shifted back
        // by half the excess, which puts the line near the middle of the range.
        if (range < GridSizingRange) {
            range = GridSizingRange;
            back = (range - a.EffectiveLineWidth) / 2;
        }
        for (int i = a.FirstGridCell; i < a.GridCellCount; ++i) {
            // After this addition the sum is the near edge of the line behind cell i. With a fixed
            // boundary of 20, widths of 50 and a line width of 1, the lines are at 70 and 121.
            line += horz ? GetColWidths(i) : GetRowHeights(i);
            if (line > a.GridBoundary) break;
            if (pos >= line - back && pos <= line - back + range) {
                state = newState;
                sizingPos = int(line);
                // The distance from the mouse to the line is kept for the whole drag, so the line
                // does not jump to the mouse. A press at 68 on a line at 70 gives 2, and a move to
                // 80 then puts the line at 82.
                sizingOfs = int(line - pos);
                index = i;
                return;
            }
            line += a.EffectiveLineWidth;
        }
        // The border of a cell cut off at the client edge.
        if (a.GridBoundary == a.GridExtent && pos >= a.GridExtent - back && pos <= a.GridExtent) {
            state = newState;
            sizingPos = a.GridExtent;
            sizingOfs = a.GridExtent - pos;
            // The cell past the last full one is the one being cut off. MouseUp checks this index
            // against the cell count before it sets a size.
            index = a.LastFullVisibleCell + 1;
        }
    };
    if (x > info.Horz.FixedBoundary && options.Contains(goColSizing)) {
        // Column borders are dragged in the fixed rows.
        if (y >= info.Vert.FixedBoundary) return;
        axis(info.Horz, x, gsColSizing, true);
    } else if (y > info.Vert.FixedBoundary && options.Contains(goRowSizing)) {
        // Row borders are dragged in the fixed columns.
        if (x >= info.Horz.FixedBoundary) return;
        axis(info.Vert, y, gsRowSizing, false);
    }
}

// Runs the full hit test with throwaway results; CMDesignHitTest needs just the yes or no.
bool TCustomGrid::Sizing(int x, int y) const {
    TGridDrawInfo info;
    CalcDrawInfo(info);
    TGridState state = gsNormal;
    int index = 0, pos = 0, ofs = 0;
    CalcSizingState(x, y, state, index, pos, ofs, info);
    return state != gsNormal;
}

void TCustomGrid::UpdateSizingCursor(int x, int y) {
    TGridState state = FGridState;
    // During a drag the state already names the cursor, wherever the mouse has gone. The hit test
    // is needed only while no drag is running.
    if (state == gsNormal) {
        TGridDrawInfo info;
        CalcDrawInfo(info);
        int index = 0, pos = 0, ofs = 0;
        CalcSizingState(x, y, state, index, pos, ofs, info);
    }
    if (state == gsRowSizing) ::vx::SetCursor(Screen->GetCursors(crVSplit));
    else if (state == gsColSizing) ::vx::SetCursor(Screen->GetCursors(crHSplit));
}

void TCustomGrid::StartTimer() {
    // A timer is bound to a window, so without a handle nothing starts and the flag stays as it
    // was.
    if (!HandleAllocated()) return;
    SetTimer(FHandle, GridScrollTimerId, GridTimerInterval);
    FTimerActive = true;
}

void TCustomGrid::StopTimer() {
    if (!FTimerActive) return;
    // KillTimer needs the window, but the flag is cleared without one too, so that a later
    // StopTimer has nothing left to do.
    if (HandleAllocated()) KillTimer(FHandle, GridScrollTimerId);
    FTimerActive = false;
}

// ---------------------------------------------------------------------------
// Mouse

void TCustomGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // The press is sorted in a fixed order: focus, double click, sizing, then the cell that was
    // hit. Sizing comes before the cell test because a line's range reaches into the neighbouring
    // cells.
    HideEdit();
    if (!GetComponentState().Contains(csDesigning) && (CanFocus() || !GetParentForm(this))) {
        SetFocus();
        // If the grid did not become the active control, the press is dropped before any drag
        // state is set, and the capture is released with it.
        if (!IsActiveControl()) {
            SetMouseCapture(false);
            return;
        }
    }
    bool moveShown = false;
    if (button == mbLeft && shift.Contains(ssDouble)) {
        // A control with click events had its DblClick from the
        // double-click message already.
        if (!GetControlStyle().Contains(csClickEvents)) DblClick();
    } else if (button == mbLeft) {
        TGridDrawInfo info;
        CalcDrawInfo(info);
        // Unlike the other callers this one writes straight into the fields, so a hit starts the
        // sizing drag at once.
        CalcSizingState(x, y, FGridState, FSizingIndex, FSizingPos, FSizingOfs, info);
        if (FGridState != gsNormal) {
            // Paint draws the line only while this flag is set; DrawSizingLine merely invalidates
            // the strip where it belongs. The return below keeps a sizing press from the inherited
            // handler.
            FSizingLineShown = true;
            DrawSizingLine(info);
            UpdateSizingCursor(x, y);
            return;
        }
        const TGridCoord hit = CalcCoordFromPoint(x, y, info);
        if (hit.X >= FFixedCols && hit.Y >= FFixedRows) {
            if (FOptions.Contains(goEditing)) {
                // A press on the cell that is already current opens the editor. A press on another
                // cell moves there first and leaves it to UpdateEditor whether an editor appears.
                if (hit.X == FCurrent.X && hit.Y == FCurrent.Y) {
                    ShowEditor();
                } else {
                    MoveCurrent(hit.X, hit.Y, true, true);
                    UpdateEditor();
                }
                Click();
            } else {
                // The state lasts until MouseUp or CancelMode resets it. The timer keeps the
                // selection growing while the mouse rests outside the cells and sends no moves.
                FGridState = gsSelecting;
                StartTimer();
                if (shift.Contains(ssShift)) MoveAnchor(hit);
                else MoveCurrent(hit.X, hit.Y, true, true);
            }
        } else {
            // A press on a fixed cell of a row or column starts moving it.
            const TGridOptions options = EffectiveOptions();
            TGridState move = gsNormal;
            // A row is gripped by its fixed columns and a column by its fixed rows. The two tests
            // exclude each other on hit.Y, so the corner where both are fixed starts nothing.
            if (options.Contains(goRowMoving) && hit.X >= 0 && hit.X < FFixedCols && hit.Y >= FFixedRows)
                move = gsRowMoving;
            else if (options.Contains(goColMoving) && hit.Y >= 0 && hit.Y < FFixedRows && hit.X >= FFixedCols)
                move = gsColMoving;
            if (move != gsNormal) {
                // Source and target start out equal, so a release without a move finds no
                // difference in MouseUp and moves nothing.
                FMoveIndex = FMovePos = move == gsRowMoving ? hit.Y : hit.X;
                FGridState = move;
                FMoveLineShown = true;
                DrawMove();
                // Remembered so that an exception from the inherited handler can take away the
                // line this press put up.
                moveShown = true;
                StartTimer();
            }
        }
    }
    try {
        TCustomControl::MouseDown(button, shift, x, y);
    } catch (...) {
        if (moveShown) {
            DrawMove();
            FMoveLineShown = false;
        }
        throw;
    }
}

void TCustomGrid::MouseMove(TShiftState shift, int x, int y) {
    // The layout is computed afresh for each move, since the timer and the scrolling below change
    // what is visible between calls.
    TGridDrawInfo info;
    CalcDrawInfo(info);
    switch (FGridState) {
        case gsSelecting: {
            const TGridCoord hit = CalcCoordFromPoint(x, y, info);
            // One cell past the last full one is accepted, so a cell cut off at the edge can be
            // selected. Fixed cells and points outside are left to the timer, and an unchanged
            // anchor is skipped to avoid needless work on small moves.
            if (hit.X >= FFixedCols && hit.Y >= FFixedRows && hit.X <= info.Horz.LastFullVisibleCell + 1 &&
                hit.Y <= info.Vert.LastFullVisibleCell + 1 && !(hit == FAnchor))
                MoveAnchor(hit);
            break;
        }
        case gsColMoving:
        case gsRowMoving: {
            // The target follows the mouse; past the fixed cells or the
            // last visible one the grid scrolls by one cell.
            const bool horz = FGridState == gsColMoving;
            const TGridCoord hitCoord = CalcCoordFromPoint(x, y, info);
            int hit = horz ? hitCoord.X : hitCoord.Y;
            const int mouse = horz ? x : y;
            const TGridAxisDrawInfo& a = horz ? info.Horz : info.Vert;
            // Nothing is done when the target is unchanged, or when it has reached the first or
            // last movable cell and the mouse is still beyond that end.
            if (hit != FMovePos && !(FMovePos == a.FixedCellCount && mouse < a.FixedBoundary) &&
                !(FMovePos == a.GridCellCount - 1 && mouse > a.GridBoundary)) {
                // Invalidates the strip of the old target. This has to come before FMovePos
                // changes and before the grid scrolls, because the strip is worked out from both.
                DrawMove();
                if (mouse < a.FixedBoundary) {
                    if (FMovePos > a.FixedCellCount) {
                        ModifyScrollBar(horz ? SB_HORZ : SB_VERT, SB_LINEUP, 0);
                        CalcDrawInfo(info);
                    }
                    // Read after the layout was refreshed. If the scroll takes the first visible
                    // cell from 5 to 4, the target becomes 4.
                    hit = (horz ? info.Horz : info.Vert).FirstGridCell;
                } else if (mouse >= a.FullVisBoundary) {
                    // Scrolls only when the target is already the last full cell. The first move
                    // past the edge brings the target there, and later moves or ticks scroll on.
                    if (FMovePos == a.LastFullVisibleCell && FMovePos < a.GridCellCount - 1) {
                        ModifyScrollBar(horz ? SB_HORZ : SB_VERT, SB_LINEDOWN, 0);
                        CalcDrawInfo(info);
                    }
                    hit = (horz ? info.Horz : info.Vert).LastFullVisibleCell;
                } else if (hit < 0) {
                    // No cell lies under the mouse, so the last target stays.
                    hit = FMovePos;
                }
                FMovePos = hit;
                DrawMove();
            }
            break;
        }
        case gsRowSizing:
        case gsColSizing:
            // Called once with the old position and once with the new one, so that Paint clears
            // the former strip and draws the latter.
            DrawSizingLine(info);
            FSizingPos = (FGridState == gsRowSizing ? y : x) + FSizingOfs;
            DrawSizingLine(info);
            break;
        default:
            break;
    }
    TCustomControl::MouseMove(shift, x, y);
}

void TCustomGrid::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    // Resets the state when the method is left, by an exception as well. Until then the drag state
    // can still be read, by the inherited MouseUp too.
    struct TReset {
        TCustomGrid* Grid;
        ~TReset() { Grid->FGridState = gsNormal; }
    } reset{this};
    TGridDrawInfo info;
    CalcDrawInfo(info);
    switch (FGridState) {
        case gsSelecting:
            // Takes in the release point, which may differ from that of the last move. It has to
            // run while the state is still gsSelecting.
            MouseMove(shift, x, y);
            EndDrag(info);
            UpdateEditor();
            Click();
            break;
        case gsRowSizing:
        case gsColSizing: {
            EndDrag(info);
            const bool cols = FGridState == gsColSizing;
            const TGridAxisDrawInfo& a = cols ? info.Horz : info.Vert;
            // The new size is the distance from the cell's start to the dropped line. With a fixed
            // boundary of 20, first cell 1 of width 50 and a line width of 1, cell 2 starts at 71;
            // a line dropped at 151 makes it 80 wide.
            std::int64_t start = a.FixedBoundary;
            for (int i = a.FirstGridCell; i < FSizingIndex; ++i)
                start += std::int64_t{cols ? GetColWidths(i) : GetRowHeights(i)} + a.EffectiveLineWidth;
            // Clamped in 64 bits before narrowing, since the sum over many cells may not fit an
            // int.
            const int newSize = int(std::clamp<std::int64_t>(FSizingPos - start, -MaxGridCellExtent, MaxGridCellExtent));
            // The state stays readable by the change notices that follow.
            if (newSize > 1 && FSizingIndex < (cols ? FColCount : FRowCount)) {
                if (cols) SetColWidths(FSizingIndex, newSize);
                else SetRowHeights(FSizingIndex, newSize);
            }
            break;
        }
        case gsColMoving:
        case gsRowMoving:
            EndDrag(info);
            // EndDrag has removed the line by now, so the move is made on a grid without drag
            // marks, but with the state still set.
            if (FMoveIndex != FMovePos) {
                if (FGridState == gsColMoving) MoveColumn(FMoveIndex, FMovePos);
                else MoveRow(FMoveIndex, FMovePos);
            }
            UpdateEditor();
            break;
        default:
            UpdateEditor();
            break;
    }
    TCustomControl::MouseUp(button, shift, x, y);
}

// Takes down what the running drag put up, its line or its timer, and applies no result. It
// chooses by FGridState, so it must be called before the state is reset, and it leaves the reset
// to its callers.
void TCustomGrid::EndDrag(const TGridDrawInfo& info) {
    switch (FGridState) {
        case gsSelecting: StopTimer(); break;
        case gsRowSizing:
        case gsColSizing:
            DrawSizingLine(info);
            FSizingLineShown = false;
            break;
        case gsColMoving:
        case gsRowMoving:
            DrawMove();
            FMoveLineShown = false;
            StopTimer();
            break;
        default: break;
    }
}

// Ends a drag without its effect: no size is set and no row or column is moved. A selection keeps
// the cells it has reached.
void TCustomGrid::CancelMode() {
    struct TReset {
        TCustomGrid* Grid;
        ~TReset() { Grid->FGridState = gsNormal; }
    } reset{this};
    TGridDrawInfo info;
    CalcDrawInfo(info);
    EndDrag(info);
}

void TCustomGrid::TimedScroll(TGridScrollDirection direction) {
    // Each direction moves the anchor by at most one cell and stops at the first scrolling cell or
    // the last one. With 2 fixed columns an anchor in column 3 goes left to 2 and stays there.
    TGridCoord anchor = FAnchor;
    if (direction.Contains(sdLeft) && FAnchor.X > FFixedCols) --anchor.X;
    if (direction.Contains(sdRight) && FAnchor.X < FColCount - 1) ++anchor.X;
    if (direction.Contains(sdUp) && FAnchor.Y > FFixedRows) --anchor.Y;
    if (direction.Contains(sdDown) && FAnchor.Y < FRowCount - 1) ++anchor.Y;
    if (!(anchor == FAnchor)) MoveAnchor(anchor);
}

void TCustomGrid::WMTimer(TMessage& message) {
    // Only the ticks of the grid's own drags; a descendant may run its own
    // timer with the same id.
    if (message.TimerID() != GridScrollTimerId ||
        (FGridState != gsSelecting && FGridState != gsRowMoving && FGridState != gsColMoving)) {
        VX_INHERITED(message);
        return;
    }
    TPoint p;
    // The current mouse position is asked for because the mouse may be resting outside the window,
    // where no new move arrives.
    GetCursorPos(p);
    p = ScreenToClient(p);
    TGridDrawInfo info;
    CalcDrawInfo(info);
    if (FGridState == gsSelecting) {
        TGridScrollDirection dir;
        // The axes are tested separately, so a mouse beyond a corner scrolls both ways in one
        // tick.
        if (p.X < info.Horz.FixedBoundary) dir += sdLeft;
        else if (p.X > info.Horz.FullVisBoundary) dir += sdRight;
        if (p.Y < info.Vert.FixedBoundary) dir += sdUp;
        else if (p.Y > info.Vert.FullVisBoundary) dir += sdDown;
        if (!dir.Empty()) TimedScroll(dir);
    } else {
        // Repeats the last move as if the left button were held, so a target past the edge goes on
        // scrolling while the mouse stands still.
        MouseMove(KeysToShiftState(MK_LBUTTON), p.X, p.Y);
    }
}

// ---------------------------------------------------------------------------
// Keyboard

void TCustomGrid::KeyDown(int& key, TShiftState shift) {
    // The inherited handler runs first and may set the key to 0 to consume it. After that the key
    // only changes two wishes, a current cell and a top left cell, which are brought into range
    // and applied at the end.
    TCustomControl::KeyDown(key, shift);
    if (!CanGridAcceptKey(key, shift)) key = 0;
    if (key == 0) return;
    TGridDrawInfo info;
    CalcDrawInfo(info);
    // A page is one cell less than the full view, so the old edge cell stays visible. With rows 5
    // to 14 in full view it is 9, and at least 1 keeps paging alive when a single cell fits.
    const int pageWidth = std::max(1, info.Horz.LastFullVisibleCell - FTopLeft.X);
    const int pageHeight = std::max(1, info.Vert.LastFullVisibleCell - FTopLeft.Y);
    const bool rowSelect = FOptions.Contains(goRowSelect);
    TGridCoord cur = FCurrent;
    TGridCoord topLeft = FTopLeft;
    int dir = 0;  // horizontal step, so that hidden columns are passed over
    if (shift.Contains(ssCtrl)) {
        switch (key) {
            // Ctrl with Up or Down scrolls the view and leaves the current cell alone.
            case VK_UP: --topLeft.Y; break;
            case VK_DOWN: ++topLeft.Y; break;
            case VK_LEFT:
                if (!rowSelect) {
                    cur.X -= pageWidth;
                    topLeft.X -= pageWidth;
                    dir = -1;
                }
                break;
            case VK_RIGHT:
                if (!rowSelect) {
                    cur.X += pageWidth;
                    topLeft.X += pageWidth;
                    dir = 1;
                }
                break;
            case VK_PRIOR: cur.Y = FTopLeft.Y; break;
            case VK_NEXT: cur.Y = info.Vert.LastFullVisibleCell; break;
            // The step points back into the grid, so a hidden first column is passed over to the
            // right; for End it is the last one, to the left.
            case VK_HOME: cur = {FFixedCols, FFixedRows}; dir = 1; break;
            case VK_END: cur = {FColCount - 1, FRowCount - 1}; dir = -1; break;
            default: break;
        }
    } else {
        switch (key) {
            case VK_UP: --cur.Y; break;
            case VK_DOWN: ++cur.Y; break;
            case VK_LEFT:
                // With whole rows selected there is no column to move in, so Left and Right act as
                // Up and Down.
                if (rowSelect) --cur.Y;
                else --cur.X, dir = -1;
                break;
            case VK_RIGHT:
                if (rowSelect) ++cur.Y;
                else ++cur.X, dir = 1;
                break;
            case VK_NEXT:
                // Moving the cell and the view by the same amount keeps the cell at the same place
                // on screen, unless an end is reached.
                cur.Y += pageHeight;
                topLeft.Y += pageHeight;
                break;
            case VK_PRIOR:
                cur.Y -= pageHeight;
                topLeft.Y -= pageHeight;
                break;
            case VK_HOME:
                if (rowSelect) cur.Y = FFixedRows;
                else cur.X = FFixedCols, dir = 1;
                break;
            case VK_END:
                if (rowSelect) cur.Y = FRowCount - 1;
                else cur.X = FColCount - 1, dir = -1;
                break;
            case VK_TAB:
                if (!shift.Contains(ssAlt)) {
                    const bool back = shift.Contains(ssShift);
                    // Shift only gave the direction here. It is removed so that the FocusCell call
                    // at the end does not take it for an extended selection.
                    shift -= ssShift;
                    const int startX = FCurrent.X;
                    const int startY = FCurrent.Y;
                    // Steps through the scrolling cells row by row, wrapping at both ends, until a
                    // column is a tab stop and visible. Coming back to the starting cell ends the
                    // walk when no column qualifies. With 4 columns, 1 of them fixed, Tab in
                    // column 3 of row 2 goes to column 1 of row 3.
                    do {
                        if (back) {
                            if (--cur.X < FFixedCols) {
                                cur.X = FColCount - 1;
                                if (--cur.Y < FFixedRows) cur.Y = FRowCount - 1;
                            }
                        } else if (++cur.X >= FColCount) {
                            cur.X = FFixedCols;
                            if (++cur.Y >= FRowCount) cur.Y = FFixedRows;
                        }
                    } while (!(GetTabStops(cur.X) && GetColWidths(cur.X) > 0) &&
                             !(cur.X == startX && cur.Y == startY));
                }
                break;
            case VK_F2: SetEditorMode(true); break;
            default: break;
        }
    }
    TGridCoord maxTopLeft{FColCount - 1, FRowCount - 1};
    CalcMaxTopLeft(maxTopLeft, info);
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow.
    topLeft.X = std::clamp(topLeft.X, FFixedCols, std::max(FFixedCols, maxTopLeft.X));
    topLeft.Y = std::clamp(topLeft.Y, FFixedRows, std::max(FFixedRows, maxTopLeft.Y));
    // The view moves before the cell, so FocusCell works on the scrolled grid.
    if (!(topLeft == FTopLeft)) MoveTopLeft(topLeft.X, topLeft.Y);
    cur.X = std::clamp(cur.X, FFixedCols, FColCount - 1);
    cur.Y = std::clamp(cur.Y, FFixedRows, FRowCount - 1);
    // Hidden columns (width 0 or less) are passed over in the direction of
    // the move; when none is left that way the current column stays.
    if (dir != 0) {
        // If Right leads to column 5 of width 0 and column 6 is 60 wide, the cell lands in 6. A
        // row change made by the same key is kept even if no column is found.
        int x = cur.X;
        while (x >= FFixedCols && x < FColCount && GetColWidths(x) <= 0) x += dir;
        if (x >= FFixedCols && x < FColCount) cur.X = x;
        else cur.X = FCurrent.X;
    }
    if (!(cur == FCurrent)) FocusCell(cur.X, cur.Y, !shift.Contains(ssShift));
}

void TCustomGrid::KeyPress(char32_t& key) {
    TCustomControl::KeyPress(key);
    // Enter opens or closes the editor and is consumed. When the editor is always shown there is
    // nothing to toggle, and the key passes on unchanged.
    if (!FOptions.Contains(goAlwaysShowEditor) && key == 13) {
        if (FEditorMode) HideEditor();
        else ShowEditor();
        key = 0;
    }
}

void TCustomGrid::WMChar(TMessage& message) {
    const char32_t ch = char32_t(message.CharCode());
    // Backspace and printable characters start editing with that character. Other control codes,
    // Enter among them, and 127 take the inherited path.
    if (FOptions.Contains(goEditing) && (ch == 8 || ch >= 32) && ch != 127) ShowEditorChar(ch);
    else VX_INHERITED(message);
}

void TCustomGrid::WMGetDlgCode(TMessage& message) {
    message.Result = DLGC_WANTARROWS;
    // With row selection the grid asks for the arrow keys alone, so Tab and characters are not
    // claimed for cells.
    if (FOptions.Contains(goRowSelect)) return;
    if (FOptions.Contains(goTabs)) message.Result |= DLGC_WANTTAB;
    if (FOptions.Contains(goEditing)) message.Result |= DLGC_WANTCHARS;
}

// ---------------------------------------------------------------------------
// Messages

void TCustomGrid::WMHScroll(TMessage& message) {
    // A null scroll bar means the message comes from the window's own bars and not from a scroll
    // bar control inside the grid.
    if (message.ScrollBar() == nullptr) ModifyScrollBar(SB_HORZ, message.ScrollCode(), message.ScrollPos());
}

void TCustomGrid::WMVScroll(TMessage& message) {
    if (message.ScrollBar() == nullptr) ModifyScrollBar(SB_VERT, message.ScrollCode(), message.ScrollPos());
}

void TCustomGrid::WMMouseWheel(TMessage& message) {
    // The high word is signed; without the cast a turn towards the user would read as a large
    // positive number.
    const int delta = std::int16_t(message.WParamHi());
    if (FScrollBars != ssVertical && FScrollBars != ssBoth) {
        VX_INHERITED(message);
        return;
    }
    // One wheel notch is 120 and moves three rows: 240 goes up by 6 and -120 goes down by 3.
    const int notches = delta / 120;
    if (notches != 0) MoveTopLeft(FTopLeft.X, FTopLeft.Y - 3 * notches);
    message.Result = 1;
}

void TCustomGrid::WMSetCursor(TMessage& message) {
    if (message.HitTest() == HTCLIENT) {
        TPoint p;
        GetCursorPos(p);
        p = ScreenToClient(p);
        FHitTest = p;
        TGridState state = FGridState;
        // As in UpdateSizingCursor, a running drag keeps its own cursor and only an idle grid is
        // hit-tested.
        if (state == gsNormal) {
            TGridDrawInfo info;
            CalcDrawInfo(info);
            int index = 0, pos = 0, ofs = 0;
            CalcSizingState(p.X, p.Y, state, index, pos, ofs, info);
        }
        if (state == gsRowSizing || state == gsColSizing) {
            ::vx::SetCursor(Screen->GetCursors(state == gsRowSizing ? crVSplit : crHSplit));
            // A nonzero result and the early return keep the inherited handler from replacing the
            // cursor just set.
            message.Result = 1;
            return;
        }
    }
    VX_INHERITED(message);
}

void TCustomGrid::WMSetFocus(TMessage& message) {
    VX_INHERITED(message);
    // The window named here is the one losing the focus. When it is the grid's own editor, the
    // focus stayed within the grid and nothing has to be refreshed.
    if (!FInplaceEdit || !FInplaceEdit->HandleAllocated() || message.FocusedWnd() != FInplaceEdit->GetHandle()) {
        InvalidateCells(GetSelection());
        UpdateEditor();
    }
}

void TCustomGrid::WMKillFocus(TMessage& message) {
    VX_INHERITED(message);
    // The selection is painted differently without the focus. Here the message names the window
    // gaining the focus, so the editor stays up when it is the one.
    InvalidateCells(GetSelection());
    if (FInplaceEdit && FInplaceEdit->HandleAllocated() && message.FocusedWnd() != FInplaceEdit->GetHandle())
        FInplaceEdit->HideEditor();
}

void TCustomGrid::WMSize(TMessage& message) {
    VX_INHERITED(message);
    // How many cells fit depends on the client size, so the scroll range follows it.
    UpdateScrollRange();
}

void TCustomGrid::WMCancelMode(TMessage& message) {
    VX_INHERITED(message);
    CancelMode();
}

void TCustomGrid::CMCancelMode(TMessage& message) {
    // The editor is no less affected than the grid, so it sees the message first. The grid's own
    // drag goes on when LParam names the grid itself.
    if (FInplaceEdit) FInplaceEdit->WndProc(message);
    VX_INHERITED(message);
    if (reinterpret_cast<TControl*>(message.LParam) != this) CancelMode();
}

void TCustomGrid::CMFontChanged(TMessage& message) {
    if (FInplaceEdit) FInplaceEdit->SetFont(FFont.get());
    VX_INHERITED(message);
    InvalidateGrid();
}

void TCustomGrid::CMDesignHitTest(TMessage& message) {
    const TPoint p = message.Pos();
    bool hit = Sizing(p.X, p.Y);
    // Uses the same areas as MouseDown: a sizing line, or the fixed rows above a scrolling column
    // when columns can be moved.
    if (!hit && EffectiveOptions().Contains(goColMoving)) {
        const TGridCoord c = MouseCoord(p.X, p.Y);
        hit = c.Y >= 0 && c.Y < FFixedRows && c.X >= FFixedCols;
    }
    message.Result = hit ? 1 : 0;
}

void TCustomGrid::CMShowingChanged(TMessage& message) {
    VX_INHERITED(message);
    if (Showing()) UpdateScrollRange();
}

}  // namespace vx
