/*
 * Edits a grid's current cell in a masked edit control laid over it. UpdateContents loads mask,
 * text and limit from the grid, and Change hands typed text back through UpdateText; FLoading
 * keeps a load from being taken for typing. Keys are divided between the two: those that leave the
 * cell go to the grid's KeyDown, the rest edit the text after the grid has had its say. Move
 * places and shows the control, or hides it for an empty rectangle.
 */
#include "platform/grids/inplace_edit.h"

#include "platform/controls/forms.h"

namespace vx {

TInplaceEdit::TInplaceEdit(TComponent* owner)
    : TCustomMaskEdit(owner), FGrid(dynamic_cast<TCustomGrid*>(owner)) {
    // The methods below use FGrid without a test, so an owner that is not a grid is refused here.
    if (!FGrid) throw EInvalidGridOperation("An in-place editor needs a grid as its owner");
    SetParentCtl3D(false);
    SetCtl3D(false);
    SetTabStop(false);
    SetBorderStyle(bsNone);
    SetAutoSize(false);
    SetVisible(false);
    SetFont(FGrid->GetFont());
}

TInplaceEdit::~TInplaceEdit() {
    // Clears the grid's pointer only if it still refers to this editor, so a newer one is not
    // lost.
    if (FGrid && FGrid->FInplaceEdit == this) FGrid->FInplaceEdit = nullptr;
}

void TInplaceEdit::CreateParams(TCreateParams& params) { TCustomMaskEdit::CreateParams(params); }

void TInplaceEdit::Deselect() { SetSelection(GetTextLen(), GetTextLen()); }

// IsWindowVisible takes the parent windows into account, so an editor on a hidden form does not
// count as visible.
bool TInplaceEdit::Visible() const { return HandleAllocated() && IsWindowVisible(FHandle) && FVisible; }

void TInplaceEdit::HideEditor() {
    if (!HandleAllocated() || !FVisible) {
        FVisible = false;
        return;
    }
    // The focus goes back to the grid before the editor hides: hiding a
    // focused control would hand the focus to the form's next control, and
    // the grid would be left (and its record updated) on the way.
    if (Focused() && FGrid->HandleAllocated()) ::vx::SetFocus(FGrid->GetHandle());
    Invalidate();
    SetVisible(false);
}

void TInplaceEdit::Move(const TRect& loc) {
    // An empty rectangle means there is no place to show the editor.
    if (loc.IsEmpty()) {
        HideEditor();
        return;
    }
    HandleNeeded();
    SetBounds(loc.Left, loc.Top, loc.Width(), loc.Height());
    if (!FVisible) SetVisible(true);
    BringToFront();
    BoundsChanged();
    Invalidate();
    // The editor takes the focus only from its grid. If another control has it, the editor appears
    // without drawing the focus away.
    if (FGrid->Focused()) SetFocus();
}

void TInplaceEdit::UpdateLoc(const TRect& loc) { Move(loc); }

void TInplaceEdit::SetFocus() {
    if (HandleAllocated() && IsWindowVisible(FHandle)) ::vx::SetFocus(FHandle);
}

void TInplaceEdit::BoundsChanged() {
    TCustomMaskEdit::BoundsChanged();
    if (!HandleAllocated()) return;
    // Insets the text by 2 pixels on all sides but the bottom: a control of 100 by 20 gets a text
    // area from 2, 2 to 98, 20.
    TRect r = Rect(2, 2, FWidth - 2, FHeight);
    Perform(EM_SETRECTNP, 0, LPARAM(&r));
    Perform(EM_SCROLLCARET, 0, 0);
}

void TInplaceEdit::UpdateContents() {
    FLoading = true;
    // Clears the flag even if one of the grid's calls throws; otherwise later typing would no
    // longer reach the grid.
    struct TDone {
        bool& Flag;
        ~TDone() { Flag = false; }
    } done{FLoading};
    const int col = FGrid->GetCol();
    const int row = FGrid->GetRow();
    // Emptied first, so that the new mask is not applied to the text of the previous cell.
    SetText("");
    SetEditMask(FGrid->GetEditMask(col, row));
    SetText(FGrid->GetEditText(col, row));
    SetMaxLength(FGrid->GetEditLimit());
}

void TInplaceEdit::Change() {
    TCustomMaskEdit::Change();
    if (!FLoading) FGrid->UpdateText();
}

bool TInplaceEdit::EditCanModify() { return FGrid->CanEditModify(); }

void TInplaceEdit::SendToParent(int& key, TShiftState shift) {
    FGrid->KeyDown(key, shift);
    // The grid has handled the key, and 0 stops KeyDown from giving it to the edit control as
    // well.
    key = 0;
}

void TInplaceEdit::ParentEvent(int& key, TShiftState shift) {
    // Raises just the grid's event, without its navigation. The handler may change the key or set
    // it to 0.
    if (FGrid->OnKeyDown) FGrid->OnKeyDown(FGrid, key, shift);
}

void TInplaceEdit::KeyDown(int& key, TShiftState shift) {
    // With the editor always shown, Left, Right, Home and End leave the cell
    // at the ends of the text (or with Ctrl).
    const bool forward = FGrid->GetOptions().Contains(goAlwaysShowEditor);
    const bool ctrl = shift.Contains(ssCtrl);
    const int len = GetTextLen();
    const int selStart = GetSelStart();
    const int selEnd = selStart + GetSelLength();
    // True with the caret at the end or with the whole text selected. With 5 characters, a caret
    // at 5 or a selection of 0 to 5 counts, but a selection of 2 to 5 does not. An empty text is
    // at both ends.
    const bool rightSide = (selStart == 0 || selEnd == selStart) && selEnd == len;
    const bool leftSide = selStart == 0 && (selEnd == 0 || selEnd == len);
    switch (key) {
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_ESCAPE:
            SendToParent(key, shift);
            break;
        case VK_INSERT:
            if (shift.Empty()) SendToParent(key, shift);
            else if (shift == TShiftState{ssShift} && !FGrid->CanEditModify()) key = 0;
            break;
        case VK_LEFT:
        case VK_HOME:
            if (forward && (ctrl || leftSide)) SendToParent(key, shift);
            break;
        case VK_RIGHT:
        case VK_END:
            if (forward && (ctrl || rightSide)) SendToParent(key, shift);
            break;
        case VK_F2:
            ParentEvent(key, shift);
            // The event handler has seen F2 first; if it left the key alone, the caret goes to the
            // end of the text.
            if (key == VK_F2) {
                Deselect();
                return;
            }
            break;
        case VK_TAB:
            if (!shift.Contains(ssAlt)) SendToParent(key, shift);
            break;
        case VK_DELETE:
            if (ctrl) SendToParent(key, shift);
            else if (!FGrid->CanEditModify()) key = 0;
            break;
        default:
            break;
    }
    if (key != 0) {
        ParentEvent(key, shift);
        TCustomMaskEdit::KeyDown(key, shift);
    }
}

void TInplaceEdit::KeyPress(char32_t& key) {
    // The grid sees the character first and may consume it. Its KeyPress takes Enter unless the
    // editor is always shown, so the Enter case below serves that mode.
    FGrid->KeyPress(key);
    if (key >= 32 && key != 127 && !FGrid->CanEditAcceptKey(key)) {
        key = 0;
        MessageBeep(0);
    }
    switch (key) {
        case 9:
        case 27:
            key = 0;
            break;
        case 13:
            // Enter toggles between the whole text selected and the caret
            // at its end.
            if (GetSelStart() == 0 && GetSelLength() == GetTextLen()) Deselect();
            else SelectAll();
            key = 0;
            break;
        // Backspace, Ctrl+V and Ctrl+X change the text although they are below 32, so they need
        // the same permission as printable characters.
        case 8:
        case 22:
        case 24:
            if (!FGrid->CanEditModify()) key = 0;
            break;
        default:
            if (key >= 32 && key != 127 && !FGrid->CanEditModify()) key = 0;
            break;
    }
    if (key != 0) TCustomMaskEdit::KeyPress(key);
}

void TInplaceEdit::KeyUp(int& key, TShiftState shift) { FGrid->KeyUp(key, shift); }

void TInplaceEdit::DblClick() { FGrid->DblClick(); }

void TInplaceEdit::WMGetDlgCode(TMessage& message) {
    message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
    if (FGrid->GetOptions().Contains(goTabs)) message.Result |= DLGC_WANTTAB;
}

void TInplaceEdit::WMSetFocus(TMessage& message) {
    // The grid stays the form's active control while its editor has the
    // focus: the focus moves within the grid, no control is entered or left.
    TCustomForm* form = GetParentForm(this);
    // If the form refuses the grid as its focused control, the focus message is not processed
    // further.
    if (form && !form->SetFocusedControl(FGrid)) return;
    // Goes straight to the default handling, past the inherited focus handler, which would treat
    // the editor as a control being entered.
    DefaultHandler(message);
    InvalidateText();
}

}  // namespace vx
