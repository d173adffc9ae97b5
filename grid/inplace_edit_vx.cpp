// The grid's in-place editor: its edit styles and button, its keyboard and
// mouse, completion while typing and multi-line cells. The popups and
// dropping them down are in popup_lists.cpp.

#include "grid/inplace_edit_vx.h"

#include "grid/db_grid.h"
#include "platform/controls/forms.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/fields.h"
#include "platform/rtl/finally.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/input.h"
#include "platform/win/keys.h"
#include "platform/win/winapi.h"

namespace vx {

TDBGridInplaceEdit::TDBGridInplaceEdit(TComponent* owner) : TInplaceEdit(owner) {
    FLookupSource = new TDataSource(this);
    FButtonWidth = GetSystemMetrics(SM_CXVSCROLL);
    FEditStyle = esSimple;
}

TDBGridInplaceEdit::~TDBGridInplaceEdit() = default;

TCustomDBGridVX* TDBGridInplaceEdit::Grid() const { return static_cast<TCustomDBGridVX*>(FGrid); }

TColumnVX* TDBGridInplaceEdit::CurrentColumn() const {
    TCustomDBGridVX* grid = Grid();
    return grid->DataColumn(grid->GetSelectedIndex());
}

TRect TDBGridInplaceEdit::ButtonRect() const {
    const int w = GetClientWidth();
    return Rect(w - FButtonWidth, 0, w, GetClientHeight());
}

int TDBGridInplaceEdit::LocatePrefix(const TStrings& list, const std::string& s) {
    const std::u32string prefix = Utf8ToUtf32(s);
    for (int i = 0; i < list.GetCount(); ++i) {
        const std::u32string item = Utf8ToUtf32(list[i]);
        if (item.size() < prefix.size()) continue;
        if (CompareText(Utf32ToUtf8(item.substr(0, prefix.size())), s) == 0) return i;
    }
    return -1;
}

// ---------------------------------------------------------------- style

void TDBGridInplaceEdit::UpdateContents() {
    TCustomDBGridVX* grid = Grid();
    TColumnVX* column = CurrentColumn();
    CloseUp(false);
    SetEditStyle(column ? GetColumnEditStyle(column) : esSimple);
    if (column) {
        // Every cell sets the flag: a read-only cell after a writable one
        // of the same style must not look writable.
        SetReadOnly(column->GetReadOnly());
        GetFont()->Assign(column->GetFont());
        TColor color = column->GetColor();
        grid->GetCellParams(column, GetFont(), color, TGridDrawState{gdFocused});
        SetColor(color);
        SetMultiLine(column->GetWordWrap() && grid->GetMultiLineRows());
    } else {
        SetReadOnly(false);
        SetMultiLine(false);
    }
    TInplaceEdit::UpdateContents();
}

void TDBGridInplaceEdit::SetEditStyle(TEditStyle value) {
    if (value == FEditStyle) return;
    FEditStyle = value;
    switch (value) {
        case esPickList:
            if (!FPickListBox) {
                FPickListBox = new TPopupListbox(this);
                FPickListBox->SetParent(this);
                FPickListBox->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
                    ListMouseUp(s, b, sh, x, y);
                };
                FPickListBox->SetIntegralHeight(true);
                FPickListBox->SetItemHeight(11);
            }
            FActiveList = FPickListBox;
            break;
        case esDataList:
            if (!FDataList) {
                FDataList = new TPopupDataList(this);
                FDataList->SetParent(this);
                FDataList->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
                    ListMouseUp(s, b, sh, x, y);
                };
                FDataList->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
                    DataListMouseDown(s, b, sh, x, y);
                };
                FDataList->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) {
                    DataListMouseMove(s, sh, x, y);
                };
            }
            FActiveList = FDataList;
            break;
        case esDateCalendar:
            if (!FCalendarPopup) {
                FCalendarPopup = new TPopupMonthCalendar(this);
                FCalendarPopup->SetParent(this);
            }
            FActiveList = FCalendarPopup;
            break;
        default:
            FActiveList = nullptr;
            break;
    }
    if (HandleAllocated()) BoundsChanged();
    Invalidate();
}

void TDBGridInplaceEdit::SetMultiLine(bool value) {
    if (value == FMultiLine) return;
    FMultiLine = value;
    if (HandleAllocated()) RecreateWnd();
}

void TDBGridInplaceEdit::CreateParams(TCreateParams& params) {
    TInplaceEdit::CreateParams(params);
    if (FMultiLine) params.Style = (params.Style & ~DWORD(ES_AUTOHSCROLL)) | ES_MULTILINE;
}

void TDBGridInplaceEdit::BoundsChanged() {
    TInplaceEdit::BoundsChanged();
    if (!HandleAllocated()) return;
    TRect r = Rect(2, 2, GetWidth() - 2, GetHeight());
    if (FEditStyle != esSimple) r.Right -= FButtonWidth;
    Perform(EM_SETRECTNP, 0, LPARAM(&r));
    Perform(EM_SCROLLCARET, 0, 0);
    if (SysLocale.FarEast) SetImeCompositionWindow(GetFont(), r.Left, r.Top);
}

// ---------------------------------------------------------------- painting

void TDBGridInplaceEdit::PaintWindow(HDC dc) {
    if (FEditStyle != esSimple) {
        const TRect r = ButtonRect();
        DrawEditButton(dc, FEditStyle, r, FPressed, true);
        ExcludeClipRect(dc, r.Left, r.Top, r.Right, r.Bottom);
    }
    TInplaceEdit::PaintWindow(dc);
}

void TDBGridInplaceEdit::WMPaint(TMessage& message) { PaintHandler(message); }

// ---------------------------------------------------------------- the button and the mouse

void TDBGridInplaceEdit::TrackButton(int x, int y) {
    const TRect r = ButtonRect();
    const bool pressed = PtInRect(r, TPoint{x, y});
    if (pressed == FPressed) return;
    FPressed = pressed;
    if (HandleAllocated()) InvalidateRect(FHandle, &r, false);
}

void TDBGridInplaceEdit::StopTracking() {
    if (!FTracking) return;
    TrackButton(-1, -1);
    FTracking = false;
    SetMouseCapture(false);
}

void TDBGridInplaceEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft && FEditStyle != esSimple && PtInRect(ButtonRect(), TPoint{x, y})) {
        if (FListVisible) {
            CloseUp(false);
        } else {
            SetMouseCapture(true);
            FTracking = true;
            TrackButton(x, y);
            if (FActiveList) DropDown();
        }
    }
    TInplaceEdit::MouseDown(button, shift, x, y);
    TColumnVX* column = CurrentColumn();
    if (column && column->GetDblClickNextVal() && shift.Contains(ssDouble))
        column->SetNextFieldValue(!shift.Contains(ssShift));
}

void TDBGridInplaceEdit::MouseMove(TShiftState shift, int x, int y) {
    if (FTracking) {
        TrackButton(x, y);
        if (FListVisible && FActiveList) {
            const TPoint p = FActiveList->ScreenToClient(ClientToScreen(TPoint{x, y}));
            if (PtInRect(FActiveList->GetClientRect(), p)) {
                StopTracking();
                // The drag from the button goes on in the list.
                SendMessage(FActiveList->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(p));
                return;
            }
        }
    }
    TInplaceEdit::MouseMove(shift, x, y);
}

void TDBGridInplaceEdit::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    const bool wasPressed = FPressed;
    StopTracking();
    if (button == mbLeft && FEditStyle == esEllipsis && wasPressed) Grid()->EditButtonClick();
    TInplaceEdit::MouseUp(button, shift, x, y);
}

void TDBGridInplaceEdit::WMLButtonDblClk(TMessage& message) {
    // A double click on the button is two presses of the button, not the
    // cell's double-click action.
    if (FEditStyle != esSimple && PtInRect(ButtonRect(), message.Pos())) return;
    VX_INHERITED(message);
}

void TDBGridInplaceEdit::WMSetCursor(TMessage& message) {
    if (FEditStyle != esSimple) {
        TPoint p;
        GetCursorPos(p);
        if (PtInRect(ButtonRect(), ScreenToClient(p))) {
            ::vx::SetCursor(LoadCursor(nullptr, IDC_ARROW));
            message.Result = 1;
            return;
        }
    }
    VX_INHERITED(message);
}

void TDBGridInplaceEdit::WMCancelMode(TMessage& message) {
    StopTracking();
    VX_INHERITED(message);
}

void TDBGridInplaceEdit::CMCancelMode(TMessage& message) {
    auto* sender = reinterpret_cast<TControl*>(message.LParam);
    if (sender != this && sender != FActiveList) CloseUp(false);
}

void TDBGridInplaceEdit::WMKillFocus(TMessage& message) {
    if (SysLocale.FarEast) {
        SetImeName(Screen->GetDefaultIme());
        SetImeMode(imDontCare);
        VX_INHERITED(message);
        if (!FGrid->HandleAllocated() || message.FocusedWnd() != FGrid->GetHandle())
            ActivateKeyboardLayout(Screen->GetDefaultKbLayout(), KLF_ACTIVATE);
    } else {
        VX_INHERITED(message);
    }
    CloseUp(false);
}

// ---------------------------------------------------------------- keys

void TDBGridInplaceEdit::DoDropDownKeys(int& key, TShiftState shift) {
    switch (key) {
        case VK_UP:
        case VK_DOWN:
            if (shift.Contains(ssAlt)) {
                if (FListVisible) CloseUp(true);
                else DropDown();
                key = 0;
            }
            break;
        case VK_RETURN:
        case VK_ESCAPE:
            if (FListVisible && !shift.Contains(ssAlt)) {
                CloseUp(key == VK_RETURN);
                key = 0;
            }
            break;
        default:
            break;
    }
}

void TDBGridInplaceEdit::WndProc(TMessage& message) {
    const UINT msg = message.Msg;
    if ((msg == WM_KEYDOWN || msg == WM_CHAR || msg == WM_SYSKEYDOWN) &&
        (FEditStyle == esPickList || FEditStyle == esDataList || FEditStyle == esDateCalendar)) {
        const int code = message.CharCode();
        const TShiftState shift = KeyDataToShiftState(message.KeyData());
        int key = code;
        DoDropDownKeys(key, shift);
        if (key == 0 && code != 0) {
            // Enter or Esc closed the list, or Alt+arrow toggled it: the
            // character the key would type must not act a second time.
            if (msg != WM_CHAR && (code == VK_RETURN || code == VK_ESCAPE) && HandleAllocated())
                KillMessage(FHandle, WM_CHAR);
            return;
        }
        TColumnVX* column = CurrentColumn();
        if (key != 0 && msg == WM_CHAR && key >= 32 && !FListVisible && column && column->GetAutoDropDown())
            DropDown();
        if (key != 0 && FListVisible && FActiveList && msg != WM_CHAR) {
            const bool ctrl = shift.Contains(ssCtrl);
            const bool forward = key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN ||
                                 ((key == VK_END || key == VK_HOME) && ctrl) ||
                                 (FEditStyle == esDateCalendar && (key == VK_LEFT || key == VK_RIGHT));
            if (forward) {
                SendMessage(FActiveList->GetHandle(), msg, message.WParam, message.LParam);
                if (FEditStyle == esDataList) {
                    ShowListText(FDataList->GetSelectedItem());
                } else if (FEditStyle == esPickList) {
                    const int index = FPickListBox->GetItemIndex();
                    if (index != -1) {
                        const std::string text = (*FPickListBox->GetItems())[index];
                        if (text != GetText()) ShowListText(text);
                    }
                }
                return;
            }
        }
    }
    TInplaceEdit::WndProc(message);
}

void TDBGridInplaceEdit::KeyDown(int& key, TShiftState shift) {
    TCustomDBGridVX* grid = Grid();
    if (FEditStyle == esEllipsis && key == VK_RETURN && shift == TShiftState{ssCtrl}) {
        grid->EditButtonClick();
        if (HandleAllocated()) KillMessage(FHandle, WM_CHAR);
        key = 0;
        return;
    }
    if (key == VK_DELETE && shift.Empty() && GetSelStart() == 0 && GetSelLength() == GetTextLen()) {
        TColumnVX* column = CurrentColumn();
        if (column && column->CanModify(true)) {
            TField* field = column->GetField();
            if (FEditStyle == esDataList) {
                TField* keyField = field->GetDataSet()->FieldByName(field->GetKeyFields());
                if (keyField->CanModify()) {
                    field->GetDataSet()->Edit();
                    keyField->Clear();
                    SetText("");
                    field->Clear();
                }
            } else if (FEditStyle == esPickList && column->GetColumnType() == ctKeyPickList) {
                SetText("");
                grid->FEditText = GetText();
            }
            // Other cells leave deleting the selection to the edit control.
            return;
        }
    }
    if (FMultiLine && (key == VK_UP || key == VK_DOWN)) {
        // Without the editor always shown the arrows move between the
        // lines of the cell.
        if (!grid->GetOptions().Contains(dgAlwaysShowEditor)) return;
        const int line = int(Perform(EM_LINEFROMCHAR, WPARAM(GetSelStart()), 0));
        const int lines = int(Perform(EM_GETLINECOUNT, 0, 0));
        if ((key == VK_UP && line == 0) || (key == VK_DOWN && lines == line + 1) ||
            (GetSelStart() == 0 && GetSelLength() == GetTextLen()))
            TInplaceEdit::KeyDown(key, shift);
        return;
    }
    TInplaceEdit::KeyDown(key, shift);
}

void TDBGridInplaceEdit::ShowCompletion(const std::string& text, int prefixLength) {
    SetText(text);
    SetSelStart(GetTextLen());
    SetSelLength(prefixLength - GetSelStart());
}

void TDBGridInplaceEdit::KeyPress(char32_t& key) {
    TCustomDBGridVX* grid = Grid();
    TColumnVX* column = CurrentColumn();
    if (key >= 32 && key != 127 && column && column->GetField()) {
        std::u32string typed = Buffer().substr(0, std::size_t(GetSelStart()));
        typed.push_back(key);
        const std::string s = Utf32ToUtf8(typed);
        const int prefixLength = int(typed.size());
        TField* field = column->GetField();
        if (FEditStyle == esDataList) {
            TDataSet* lookup = field->GetLookupDataSet();
            if (lookup && lookup->GetActive() &&
                lookup->Locate(field->GetLookupResultField(), TVariant(s), {loCaseInsensitive, loPartialKey})) {
                key = 0;
                TGridDataLinkVX* link = grid->GetDataLink();
                link->Edit();
                if (link->GetEditing()) link->Modified();
                grid->FLookupKeyValue = lookup->FieldByName(field->GetLookupKeyFields())->GetAsVariant();
                ShowCompletion(lookup->FieldByName(field->GetLookupResultField())->GetEditText(), prefixLength);
                grid->FEditText = GetText();
                if (FDataList) FDataList->SetKeyValue(grid->FLookupKeyValue);
            }
        } else if ((FEditStyle == esPickList || column->GetColumnType() == ctKeyPickList) &&
                   grid->CanEditModifyText()) {
            const int index = LocatePrefix(*column->GetPickList(), s);
            if (index != -1) {
                key = 0;
                ShowCompletion((*column->GetPickList())[index], prefixLength);
                grid->FEditText = GetText();
                if (FPickListBox) FPickListBox->SetItemIndex(index);
            }
        }
    }
    TInplaceEdit::KeyPress(key);
}

void TDBGridInplaceEdit::Change() {
    TInplaceEdit::Change();
    // What the user changes while a list is open is kept when the list is
    // cancelled.
    if (FListVisible && !FShowingListText) {
        FTextBeforeDropDown = GetText();
        FEditTextBeforeDropDown = Grid()->FEditText;
    }
}

void TDBGridInplaceEdit::ShowListText(const std::string& text) {
    FShowingListText = true;
    TFinally done([this] { FShowingListText = false; });
    SetText(text);
}

}  // namespace vx
