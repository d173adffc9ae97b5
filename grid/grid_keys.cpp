// The grid's keyboard: moving through the records and columns of its
// dataset, inserting, deleting and cancelling, extending the row selection
// with Shift, the column change with its enter and exit events, and what
// happens when the grid gains or loses the focus.

#include <cstdlib>

#include "grid/db_grid.h"
#include "platform/controls/dialogs.h"
#include "platform/controls/forms.h"
#include "platform/db/dataset.h"
#include "platform/db/db_consts.h"
#include "platform/db/fields.h"
#include "platform/grids/inplace_edit.h"
#include "platform/rtl/finally.h"
#include "platform/win/input.h"
#include "platform/win/keys.h"
#include "platform/win/winapi.h"

namespace vx {

namespace {

// Whether a window is the grid's own in-place editor.
bool IsEditorWindow(TInplaceEdit* editor, HWND wnd) {
    // HandleAllocated is tested before GetHandle, so the handle is read only from an editor that
    // already has a window; a null editor gives false.
    return editor && editor->HandleAllocated() && wnd == editor->GetHandle();
}

}  // namespace

// ---------------------------------------------------------------- keys

void TCustomDBGridVX::KeyDown(int& key, TShiftState shift) {
    // Set before the handlers run and on every key, so the selection calls below see the state of
    // Ctrl for this press.
    FSelectToggles = shift.Contains(ssCtrl) || !FOptionsVx.Contains(dghClearSelection);
    // OnKeyDown only: the base grid's navigation does not run.
    TCustomControl::KeyDown(key, shift);
    // Tested after OnKeyDown has run: key is passed by reference, so a handler may have changed
    // it, and the new value is what gets checked here.
    if (!FDataLink->GetActive() || !CanGridAcceptKey(key, shift)) return;

    TDataSet* dataSet = FDataLink->GetDataSet();
    const bool select = shift.Contains(ssShift) && FOptions.Contains(dgMultiSelect);
    const bool rowSelect = FOptions.Contains(dgRowSelect);
    const bool canInsert = dataSet->GetCanModify() && !FReadOnly && FOptions.Contains(dgEditing);

    // An untouched inserted record: the grid changed nothing, nor did anyone.
    auto untouchedInsert = [&] {
        // Both modified flags must be clear: the dataset's own and the one the data link keeps.
        // Either one set means the new record holds work that must not be dropped.
        return dataSet->GetState() == dsInsert && !dataSet->GetModified() && !FDataLink->GetModifiedFlag();
    };
    auto moveToNextRow = [&](bool selecting) {
        if (untouchedInsert()) {
            // On an untouched record at the end, Down stays put, so repeated presses do not cancel
            // and append in turn.
            if (dataSet->GetEOF()) return;
            dataSet->Cancel();
        } else {
            ExtendRowSelection(selecting && shift.Contains(ssShift), 1, false);
        }
        // Checked after the move: stepping past the last record sets EOF, and a grid that may
        // insert then opens a new record there.
        if (dataSet->GetEOF() && canInsert) dataSet->Append();
    };
    auto moveToPriorRow = [&](bool selecting) {
        // Cancelling the untouched record at the end takes the place of the step up; moving as
        // well would go one record too far.
        if (untouchedInsert() && dataSet->GetEOF()) dataSet->Cancel();
        else ExtendRowSelection(selecting && shift.Contains(ssShift), -1, false);
    };
    // Walks the columns one by one and wraps into the neighbouring row. With 1 fixed column and 4
    // columns in all, Tab on column 3 makes c 4, moves to the next row and goes on from column 1.
    auto tabMove = [&](bool goForward) {
        int c = GetCol();
        const int start = c;
        BeginUpdate();
        TFinally endUpdate([this] { EndUpdate(); });
        for (;;) {
            c += goForward ? 1 : -1;
            if (c >= GetColCount()) {
                moveToNextRow(false);
                c = GetFixedCols();
            } else if (c < GetFixedCols()) {
                moveToPriorRow(false);
                c = GetColCount() - 1;
            }
            // A full round without finding another tab stop ends here, so the loop cannot run on;
            // a row move made while wrapping stays in effect.
            if (c == start) return;
            // A column no one can see takes no tab stop, whatever its flag.
            if (GetTabStops(c) && GetColWidths(c) > 0) {
                // Direction 0 is enough, since the width has just been checked and there is no
                // hidden column to step over.
                MoveToColumn(c, 0);
                return;
            }
        }
    };

    if (shift.Contains(ssCtrl)) {
        switch (key) {
            case VK_PRIOR: case VK_NEXT: case VK_END: case VK_HOME: case VK_LEFT: case VK_RIGHT:
                if (!shift.Contains(ssShift)) ClearRowSelection();
                break;
            default: break;
        }
        switch (key) {
            case VK_PRIOR: {
                // Goes to the first record of the buffer: with active record 4 the distance is -4.
                const int distance = -FDataLink->GetActiveRecord();
                if (select) ExtendRowSelection(true, distance, false);
                else dataSet->MoveBy(distance);
                break;
            }
            case VK_NEXT: {
                // Goes to the last record of the buffer: with 10 buffered and active record 3 the
                // distance is 6, which lands on index 9.
                const int distance = FDataLink->GetBufferCount() - FDataLink->GetActiveRecord() - 1;
                if (select) ExtendRowSelection(true, distance, false);
                else dataSet->MoveBy(distance);
                break;
            }
            case VK_HOME:
                if (select) ExtendRowSelection(true, -1, true);
                else dataSet->First();
                break;
            case VK_END:
                if (select) ExtendRowSelection(true, 1, true);
                else dataSet->Last();
                break;
            // The direction points inwards at both ends, so a hidden first or last column is
            // passed over towards the middle.
            case VK_LEFT: MoveToColumn(GetFixedCols(), 1); break;
            case VK_RIGHT: MoveToColumn(GetColCount() - 1, -1); break;
            case VK_DELETE:
                // The question comes last, so the user is asked only when a deletion can go ahead.
                if (!FReadOnly && !dataSet->IsEmpty() && dataSet->GetCanModify() && AskDeleteConfirmation()) {
                    // Selected rows take precedence over the current record, which is deleted only
                    // when nothing is selected.
                    if (FBookmarks->GetCount() > 0) FBookmarks->Delete();
                    else dataSet->Delete();
                }
                break;
            default: break;
        }
    } else {
        // With one data column, Home and End have nowhere to go sideways, so they move through the
        // records as they do under row select.
        const bool singleColumn = GetColCount() == FIndicatorOffset + 1;
        const int page = VisibleDataRowCount();
        switch (key) {
            case VK_LEFT:
                if (rowSelect) {
                    if (GetLeftCol() > GetFixedCols()) SetLeftCol(GetLeftCol() - 1);
                } else {
                    MoveToColumn(GetCol() - 1, -1);
                }
                break;
            case VK_RIGHT:
                if (rowSelect) {
                    // Stops once the last column is in view: left column 3 with 5 visible makes 8,
                    // so a grid of 8 columns scrolls no further.
                    if (GetVisibleColCount() + GetLeftCol() < GetColCount()) SetLeftCol(GetLeftCol() + 1);
                } else {
                    MoveToColumn(GetCol() + 1, 1);
                }
                break;
            // Up and Down pass true so that Shift extends the selection; Tab passes false, because
            // there Shift only means backwards.
            case VK_UP: moveToPriorRow(true); break;
            case VK_DOWN: moveToNextRow(true); break;
            case VK_HOME:
                if (singleColumn || rowSelect) {
                    if (select) {
                        ExtendRowSelection(true, -1, true);
                    } else {
                        ClearRowSelection();
                        dataSet->First();
                    }
                } else {
                    MoveToColumn(FIndicatorOffset, 1);
                }
                break;
            case VK_END:
                if (singleColumn || rowSelect) {
                    if (select) {
                        ExtendRowSelection(true, 1, true);
                    } else {
                        ClearRowSelection();
                        dataSet->Last();
                    }
                } else {
                    MoveToColumn(GetColCount() - 1, -1);
                }
                break;
            case VK_NEXT:
                if (select) {
                    ExtendRowSelection(true, page, false);
                } else {
                    ClearRowSelection();
                    dataSet->MoveBy(page);
                }
                break;
            case VK_PRIOR:
                if (select) {
                    ExtendRowSelection(true, -page, false);
                } else {
                    ClearRowSelection();
                    dataSet->MoveBy(-page);
                }
                break;
            case VK_INSERT:
                if (canInsert) {
                    ClearRowSelection();
                    dataSet->Insert();
                }
                break;
            case VK_TAB:
                if (!shift.Contains(ssAlt)) tabMove(!shift.Contains(ssShift));
                break;
            case VK_ESCAPE:
                // Resets the data link before the editor is hidden, and leaves an always-shown
                // editor open.
                FDataLink->Reset();
                ClearRowSelection();
                if (!FOptions.Contains(dgAlwaysShowEditor)) HideEditor();
                break;
            case VK_F2: SetEditorMode(true); break;
            default: break;
        }
    }

    // Delete empties a key image cell. Ctrl+Delete deletes records
    // instead, and must not clear the field of the record that became
    // current, nor of the record whose deletion was declined.
    if (key == VK_DELETE && !shift.Contains(ssCtrl) && !rowSelect) {
        TColumnVX* column = DataColumn(GetSelectedIndex());
        if (column && column->GetColumnType() == ctKeyImageList) {
            TField* field = column->GetField();
            if (field && !field->GetReadOnly() && column->CanModify(true)) field->Clear();
        }
    }
}

// Without dgConfirmDelete the answer is yes and no dialog appears; otherwise every result but
// mrCancel counts as consent. One selected row still gets the single-record question.
bool TCustomDBGridVX::AskDeleteConfirmation() {
    if (!FOptions.Contains(dgConfirmDelete)) return true;
    const TResStringRec* question =
        FBookmarks->GetCount() > 1 ? &SDeleteMultipleRecordsQuestion : &SDeleteRecordQuestion;
    return MessageDlg(LoadResString(question), mtConfirmation, TMsgDlgButtons{mbOK, mbCancel}) != mrCancel;
}

void TCustomDBGridVX::KeyPress(char32_t& key) {
    // Enter passes the pending edit to the record before the base grid handles the key.
    if (!FOptions.Contains(dgAlwaysShowEditor) && key == 13) FDataLink->UpdateRecord();
    TCustomGrid::KeyPress(key);
}

void TCustomDBGridVX::WMChar(TMessage& message) {
    TColumnVX* column = DataColumn(GetSelectedIndex());
    if (column && column->GetColumnType() == ctKeyImageList && message.CharCode() == 32 &&
        !FOptions.Contains(dgRowSelect)) {
        // OnKeyPress may take the space away; no editor opens either way.
        DoKeyPress(message);
        // The character is read again because the handler may have replaced it. Space steps
        // forwards, Shift+Space backwards.
        if (message.CharCode() == 32)
            column->SetNextFieldValue(!KeyDataToShiftState(message.KeyData()).Contains(ssShift));
        return;
    }
    TCustomGrid::WMChar(message);
}

// ---------------------------------------------------------------- columns

void TCustomDBGridVX::MoveToColumn(int rawCol, int direction) {
    // The pending edit is written first, even if the column then turns out not to change; a
    // failure here leaves the column where it was.
    FDataLink->UpdateRecord();
    // Out of range requests are clamped: with 5 columns, Right on column 4 asks for 5, gets 4 and
    // returns below as no change.
    if (rawCol >= GetColCount()) rawCol = GetColCount() - 1;
    if (rawCol < GetFixedCols()) rawCol = GetFixedCols();
    if (direction != 0) {
        while (rawCol >= GetFixedCols() && rawCol < GetColCount() && GetColWidths(rawCol) <= 0) rawCol += direction;
        // Only hidden columns lay in that direction, so the current column stays and no exit or
        // enter event is raised.
        if (rawCol < GetFixedCols() || rawCol >= GetColCount()) return;
    }
    if (rawCol == GetCol()) return;
    // An OnColExit handler may itself move the column and so call this method again; the flag
    // keeps that inner call from raising the exit event once more.
    if (!FColExitRunning) {
        const int before = GetCol();
        FColExitRunning = true;
        {
            TFinally clear([this] { FColExitRunning = false; });
            ColExit();
        }
        // The handler has already chosen another column, and its choice stands over the one asked
        // for here.
        if (GetCol() != before) return;
    }
    if (!FOptions.Contains(dgAlwaysShowEditor)) HideEditor();
    // Under row select the column is left as it is, yet OnColEnter is still raised below.
    if (!FOptions.Contains(dgRowSelect)) SetCol(rawCol);
    TColumnVX* column = DataColumn(GetSelectedIndex());
    if ((!column || column->GetColumnType() != ctKeyImageList) && FOptions.Contains(dgAlwaysShowEditor))
        ShowEditor();
    ColEnter();
}

void TCustomDBGridVX::ColEnter() {
    UpdateIme();
    if (OnColEnter) OnColEnter(this);
}

void TCustomDBGridVX::ColExit() {
    if (OnColExit) OnColExit(this);
}

void TCustomDBGridVX::CellClick(TColumnVX* column) {
    if (OnCellClick) OnCellClick(column);
}

// ---------------------------------------------------------------- input method

void TCustomDBGridVX::SetIme() {
    if (!SysLocale.FarEast) return;
    // Starts from the saved settings each time, so that one column's own input method does not
    // linger in the next column that stores none.
    SetImeName(FSavedImeName);
    SetImeMode(FSavedImeMode);
    if (TColumnVX* column = DataColumn(GetSelectedIndex())) {
        if (column->IsImeNameStored()) SetImeName(column->GetImeName());
        if (column->IsImeModeStored()) SetImeMode(column->GetImeMode());
    }
    if (TInplaceEdit* editor = GetInplaceEditor()) {
        editor->SetImeName(GetImeName());
        editor->SetImeMode(GetImeMode());
    }
}

void TCustomDBGridVX::UpdateIme() {
    if (!SysLocale.FarEast) return;
    // First settles the grid's own properties, then hands them to the platform; the qualified
    // calls reach the free functions that the members of the same name hide.
    SetIme();
    ::vx::SetImeName(GetImeName());
    ::vx::SetImeMode(GetHandle(), GetImeMode());
}

// ---------------------------------------------------------------- focus

void TCustomDBGridVX::WMSetFocus(TMessage& message) {
    // Focus coming back from the grid's own editor keeps the settings in use; coming from
    // elsewhere they are set up for the current column.
    if (!IsEditorWindow(GetInplaceEditor(), message.FocusedWnd())) SetIme();
    TCustomGrid::WMSetFocus(message);
}

void TCustomDBGridVX::WMKillFocus(TMessage& message) {
    if (!SysLocale.FarEast) {
        TCustomGrid::WMKillFocus(message);
        return;
    }
    SetImeName(Screen->GetDefaultIme());
    SetImeMode(imDontCare);
    TCustomGrid::WMKillFocus(message);
    // Moving into the in-place editor still counts as staying in the grid, so the default keyboard
    // layout returns only when the focus goes elsewhere.
    if (!IsEditorWindow(GetInplaceEditor(), message.FocusedWnd()))
        ActivateKeyboardLayout(Screen->GetDefaultKbLayout(), KLF_ACTIVATE);
}

void TCustomDBGridVX::CMExit(TMessage& message) {
    try {
        if (FDataLink->GetActive()) {
            TDataSet* dataSet = FDataLink->GetDataSet();
            // An inserted record nobody touched is dropped on leaving if dgCancelOnExit is set; in
            // every other case the pending edit is written.
            if (FOptions.Contains(dgCancelOnExit) && dataSet->GetState() == dsInsert && !dataSet->GetModified() &&
                !FDataLink->GetModifiedFlag())
                dataSet->Cancel();
            else
                FDataLink->UpdateRecord();
        }
    } catch (...) {
        // A failed update or cancel takes the focus back to the grid and passes the error on, so
        // the base exit handling does not run.
        SetFocus();
        throw;
    }
    TCustomGrid::CMExit(message);
}

}  // namespace vx
