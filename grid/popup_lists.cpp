// The editor's popups: the pick list box and the calendar, and how the
// editor fills, sizes and places a popup when it drops down and writes the
// chosen value into the field when it closes.

#include <algorithm>

#include "grid/db_grid.h"
#include "grid/inplace_edit_vx.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/fields.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/sysutils.h"
#include "platform/stdctrls/ctl_support.h"
#include "platform/win/winapi.h"

namespace vx {

namespace {

TDBGridInplaceEdit* OwningEditor(const TComponent* popup) {
    return dynamic_cast<TDBGridInplaceEdit*>(popup->GetOwner());
}

}  // namespace

// ---------------------------------------------------------------- pick list box

TPopupListbox::TPopupListbox(TComponent* owner) : TCustomListBox(owner) {
    FVisible = false;
    SetTabStop(false);
}

std::string TPopupListbox::GetSearchText() const { return Utf32ToUtf8(FSearchText); }

void TPopupListbox::CreateParams(TCreateParams& params) {
    TCustomListBox::CreateParams(params);
    DropDownParams(params);
}

void TPopupListbox::CreateWnd() {
    TCustomListBox::CreateWnd();
    ::vx::SetParent(FHandle, nullptr);
    // The keyboard stays with the editor; the list still draws its
    // selection as focused.
    FFocusLook = true;
}

void TPopupListbox::KeyPress(char32_t& key) {
    if (key == 8 || key == 27) {
        FSearchText.clear();
    } else if (key >= 32 && key != 127) {
        const std::uint64_t now = Clock().GetTickCount();
        if (now - FSearchTime > SearchTimeout) FSearchText.clear();
        FSearchTime = now;
        if (FSearchText.size() < MaxSearchLength) FSearchText.push_back(key);
        const std::string prefix = Utf32ToUtf8(FSearchText);
        SendMessage(GetHandle(), LB_SELECTSTRING, WPARAM(0xFFFF), LPARAM(prefix.c_str()));
        key = 0;
    }
    TCustomListBox::KeyPress(key);
}

void TPopupListbox::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomListBox::MouseUp(button, shift, x, y);
    if (TDBGridInplaceEdit* editor = OwningEditor(this))
        editor->CloseUp(x >= 0 && y >= 0 && x < GetWidth() && y < GetHeight());
}

// ---------------------------------------------------------------- calendar

TPopupMonthCalendar::TPopupMonthCalendar(TComponent* owner) : TMonthCalendar(owner) {
    FVisible = false;
    SetTabStop(false);
}

void TPopupMonthCalendar::CreateParams(TCreateParams& params) {
    TMonthCalendar::CreateParams(params);
    DropDownParams(params);
}

void TPopupMonthCalendar::CreateWnd() {
    TMonthCalendar::CreateWnd();
    ::vx::SetParent(FHandle, nullptr);
    FFocusLook = true;
}

void TPopupMonthCalendar::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TMonthCalendar::MouseUp(button, shift, x, y);
    TDBGridInplaceEdit* editor = OwningEditor(this);
    if (!editor) return;
    MCHITTESTINFO info;
    info.pt = TPoint{x, y};
    const UINT hit = UINT(Perform(MCM_HITTEST, 0, LPARAM(&info)));
    if ((hit & 0x20001) != 0 && hit != MCHT_CALENDARDAY && hit != MCHT_TITLEBTNNEXT && hit != MCHT_TITLEBTNPREV)
        editor->CloseUp(true);
    else if (!PtInRect(Rect(0, 0, GetWidth(), GetHeight()), info.pt))
        editor->CloseUp(false);
}

// ---------------------------------------------------------------- the editor's side

void TDBGridInplaceEdit::ListMouseUp(TObject*, TMouseButton button, TShiftState, int x, int y) {
    if (button == mbLeft && FActiveList) CloseUp(PtInRect(FActiveList->GetClientRect(), TPoint{x, y}));
}

void TDBGridInplaceEdit::DataListMouseDown(TObject*, TMouseButton button, TShiftState, int, int) {
    if (button == mbLeft && FEditStyle == esDataList && FDataList) ShowListText(FDataList->GetSelectedItem());
}

void TDBGridInplaceEdit::DataListMouseMove(TObject*, TShiftState shift, int, int) {
    if (shift.Contains(ssLeft) && FEditStyle == esDataList && FDataList)
        ShowListText(FDataList->GetSelectedItem());
}

TDateTime TDBGridInplaceEdit::CalendarDate() const {
    const std::string text = GetText();
    if (text.empty()) return Date();
    TDateTime date;
    if (TryStrToDate(text, date)) return date;
    TColumnVX* column = CurrentColumn();
    TField* field = column ? column->GetField() : nullptr;
    const TDateTime fieldDate = field ? field->GetAsDateTime() : 0;
    return fieldDate == 0 ? Date() : fieldDate;
}

void TDBGridInplaceEdit::FillPickList(TColumnVX* column) {
    TPopupListbox* box = FPickListBox;
    box->SetColor(GetColor());
    box->SetFont(GetFont());
    TStrings* pickList = column->GetPickList();
    TStrings* keyList = column->GetKeykList();
    if (keyList->GetCount() > 0) {
        TStrings* items = box->GetItems();
        items->BeginUpdate();
        items->Clear();
        const int count = std::min(pickList->GetCount(), keyList->GetCount());
        for (int i = 0; i < count; ++i) items->AddObject((*pickList)[i], pickList->GetObject(i));
        items->EndUpdate();
    } else {
        box->SetItems(pickList);
    }
    const int rows = std::min<int>(box->GetCount(), int(column->GetDropDownRows()));
    box->SetHeight(box->GetItemHeight() * rows + 4);
    TField* field = column->GetField();
    box->SetItemIndex(field->IsNull() ? -1 : box->GetItems()->IndexOf(GetText()));
    TCanvas* canvas = box->GetCanvas();
    canvas->GetFont()->Assign(box->GetFont());
    int widest = 0;
    for (int i = 0; i < box->GetCount(); ++i) widest = std::max(widest, canvas->TextWidth((*box->GetItems())[i]));
    if (widest > box->GetClientWidth()) box->SetClientWidth(widest);
}

void TDBGridInplaceEdit::SizeDataList(TColumnVX* column) {
    TCustomDBGridVX* grid = Grid();
    TField* field = column->GetField();
    TPopupDataList* list = FDataList;
    list->SetColor(GetColor());
    list->SetFont(GetFont());
    list->SetRowCount(int(column->GetDropDownRows()));
    FLookupSource->SetDataSet(field->GetLookupDataSet());
    list->SetKeyFieldName(field->GetLookupKeyFields());
    list->SetListFieldIndex(0);
    TDataSet* lookup = field->GetLookupDataSet();
    if (column->GetDropDownWidth() == -1 && lookup) {
        std::vector<TField*> fields;
        lookup->GetFieldList(fields, column->GetLookupDisplayFields());
        TCustomDBGridVX::TMeasureScope scope(*grid);
        TCanvas* canvas = scope.Canvas();
        canvas->GetFont()->Assign(GetFont());
        TEXTMETRIC tm{};
        GetTextMetrics(canvas->GetHandle(), tm);
        const int digit = canvas->TextWidth("0") - tm.tmOverhang;
        int width = 0;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            width += fields[i]->GetDisplayWidth() * digit + tm.tmOverhang + 4;
            if (SameText(fields[i]->GetFieldName(), field->GetLookupResultField())) list->SetListFieldIndex(int(i));
        }
        list->SetClientWidth(width);
        if (list->GetWidth() < GetWidth()) list->SetWidth(GetWidth());
    } else if (column->GetDropDownWidth() > 0) {
        list->SetClientWidth(column->GetDropDownWidth());
    }
    list->SetListFieldName(column->GetLookupDisplayFields());
    list->SetListSource(FLookupSource);
    list->SetKeyValue(grid->FLookupKeyValue);
}

void TDBGridInplaceEdit::PlaceActiveList() {
    const TPoint p = ClientToScreen(TPoint{0, 0});
    int y = p.Y + GetHeight();
    TRect work;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    if (y + FActiveList->GetHeight() > work.Bottom) y = p.Y - FActiveList->GetHeight();
    if (work.Width() < FActiveList->GetWidth()) FActiveList->SetWidth(work.Width());
    const int x = p.X + FActiveList->GetWidth() > work.Right ? work.Right - FActiveList->GetWidth() : p.X;
    SetWindowPos(FActiveList->GetHandle(), HWND_TOP, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void TDBGridInplaceEdit::DropDown() {
    if (FListVisible || !FActiveList) return;
    TColumnVX* column = CurrentColumn();
    if (!column || !column->GetField()) return;
    FActiveList->SetWidth(GetWidth());
    if (FActiveList == FDataList) {
        SizeDataList(column);
    } else if (FActiveList == FCalendarPopup) {
        FCalendarPopup->SetColor(GetColor());
        FCalendarPopup->SetFont(GetFont());
        FCalendarPopup->SetDate(CalendarDate());
        TRect r;
        FCalendarPopup->Perform(MCM_GETMINREQRECT, 0, LPARAM(&r));
        FCalendarPopup->SetBounds(FCalendarPopup->GetLeft(), FCalendarPopup->GetTop(), r.Width(), r.Height());
    } else {
        FillPickList(column);
    }
    PlaceActiveList();
    FTextBeforeDropDown = GetText();
    FEditTextBeforeDropDown = Grid()->FEditText;
    FListVisible = true;
    Invalidate();
    if (HandleAllocated()) ::vx::SetFocus(FHandle);
}

void TDBGridInplaceEdit::CloseUp(bool accept) {
    if (!FListVisible) return;
    if (HWND capture = GetCapture()) SendMessage(capture, WM_CANCELMODE, 0, 0);
    TCustomDBGridVX* grid = Grid();
    TColumnVX* column = CurrentColumn();
    TField* field = column ? column->GetField() : nullptr;
    TVariant listValue;
    bool hasValue = false;
    std::string selectedText;
    if (FActiveList == FDataList) {
        listValue = FDataList->GetKeyValue();
        selectedText = FDataList->GetSelectedItem();
        hasValue = true;
    } else if (FActiveList == FPickListBox && FPickListBox->GetItemIndex() != -1 && column) {
        const int index = FPickListBox->GetItemIndex();
        selectedText = (*FPickListBox->GetItems())[index];
        TStrings* keyList = column->GetKeykList();
        if (keyList->GetCount() > 0) {
            if (index < keyList->GetCount()) {
                listValue = TVariant((*keyList)[index]);
                hasValue = true;
            }
        } else {
            listValue = TVariant(selectedText);
            hasValue = true;
        }
    }
    SetWindowPos(FActiveList->GetHandle(), nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    FListVisible = false;
    if (FDataList) FDataList->SetListSource(nullptr);
    FLookupSource->SetDataSet(nullptr);
    Invalidate();
    if (!field) return;
    if (accept) {
        if (FActiveList == FDataList) {
            TField* key = field->GetDataSet()->FieldByName(field->GetKeyFields());
            if (key->CanModify()) {
                field->GetDataSet()->Edit();
                key->SetAsVariant(listValue);
                field->SetEditText(selectedText);
            }
        } else if (FActiveList == FCalendarPopup) {
            field->GetDataSet()->Edit();
            field->SetAsDateTime(FCalendarPopup->GetDate());
        } else if (hasValue && grid->CanEditModifyText()) {
            if (column->GetKeykList()->GetCount() > 0) SetText(selectedText);
            field->SetEditText(listValue.AsString());
        }
        // The field holds the choice now; the editor shows it.
        grid->InvalidateEditor();
    } else if (FActiveList != FCalendarPopup) {
        // The text the editor had before the list opened (the field's, or
        // what the user had typed), not the field's value alone.
        SetText(FTextBeforeDropDown);
        grid->FEditText = FEditTextBeforeDropDown;
    }
}

}  // namespace vx
