// The grid's side of in-place editing: whether the editor may show and the
// text change, which characters, mask and length the editor takes, the
// text it starts with, and how the edited text (EditText) is finally
// written into the field when the record is posted or left. Key lists,
// lookup fields and memo texts are translated both ways here.

#include "grid/db_grid.h"
#include "grid/inplace_edit_vx.h"
#include "platform/controls/forms.h"
#include "platform/db/dataset.h"
#include "platform/db/fields.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/winapi.h"

namespace vx {

namespace {

// False for a null column too, so callers may use the column unchecked after a true result.
bool HasKeyList(const TColumnVX* column) { return column && column->GetKeykList()->GetCount() > 0; }

}  // namespace

void KillMessage(HWND wnd, UINT msg) {
    MSG m;
    // PeekMessage returns WM_QUIT whatever the filter, so a quit request taken out here is posted
    // again with its exit code.
    if (PeekMessage(m, wnd, msg, msg, PM_REMOVE) && m.message == WM_QUIT) PostQuitMessage(int(m.wParam));
}

bool TCustomDBGridVX::CanEditShow() {
    TColumnVX* column = DataColumn(GetSelectedIndex());
    const bool result = FLayoutLock == 0 && TCustomGrid::CanEditShow() &&
                        !(column && column->GetColumnType() == ctKeyImageList);
    // A refusal also hides an editor that is already showing.
    if (!result) HideEditor();
    return result;
}

bool TCustomDBGridVX::CanEditModifyText() {
    if (FReadOnly || !FDataLink->GetActive() || FDataLink->GetReadOnly()) return false;
    TColumnVX* column = DataColumn(GetSelectedIndex());
    if (!column || column->GetReadOnly()) return false;
    TField* field = column->GetField();
    if (!field || !field->CanModify()) return false;
    // A blob takes text only through an OnSetText handler, or as a memo whose text the grid draws.
    if (field->IsBlob() && !field->OnSetText.Assigned() &&
        !(FDrawMemoText && field->GetDataType() == ftMemo))
        return false;
    // Asking has an effect: the dataset is asked to enter the edit state, and only if it does is
    // the record flagged, which later lets the link's UpdateData write the text.
    FDataLink->Edit();
    const bool editing = FDataLink->GetEditing();
    if (editing) FDataLink->Modified();
    return editing;
}

bool TCustomDBGridVX::CanEditModify() {
    // Runs first even for a ctKeyPickList column, so its record can enter the edit state although
    // the answer here is false.
    const bool result = CanEditModifyText();
    TColumnVX* column = DataColumn(GetSelectedIndex());
    return result && !(column && column->GetColumnType() == ctKeyPickList);
}

bool TCustomDBGridVX::CanEditAcceptKey(char32_t key) {
    TColumnVX* column = DataColumn(GetSelectedIndex());
    // The typed text is looked up in the pick list and not stored itself, so the field's own
    // character check does not apply.
    if (HasKeyList(column)) return true;
    TField* field = column ? column->GetField() : nullptr;
    return FDataLink->GetActive() && field && field->IsValidChar(key);
}

std::string TCustomDBGridVX::GetEditText(int acol, int /*arow*/) {
    std::string result;
    FLookupKeyValue = TVariant::Null();
    TColumnVX* column = DataColumn(RawToDataColumn(acol));
    TField* field = column ? column->GetField() : nullptr;
    if (FDataLink->GetActive() && field) {
        if (HasKeyList(column)) {
            const int k = column->GetKeykList()->IndexOf(field->GetEditText());
            // The stored key's position selects the text: a key found at 2 shows pick list entry
            // 2. An unknown key, or a position past the pick list's end, gives an empty text.
            if (k >= 0 && k < column->GetPickList()->GetCount()) result = (*column->GetPickList())[k];
        } else if (FDrawMemoText && field->GetDataType() == ftMemo) {
            result = AdjustLineBreaks(field->GetAsString());
        } else {
            result = field->GetEditText();
        }
        // The key is remembered along with the text so that UpdateData can write both; for other
        // fields it stays Null.
        if (field->GetFieldKind() == fkLookup && !field->GetKeyFields().empty())
            FLookupKeyValue = field->GetDataSet()->FieldByName(field->GetKeyFields())->GetAsVariant();
    }
    // UpdateActive and RecordChanged compare this copy with the field's text to decide whether the
    // editor must be refreshed.
    FEditText = result;
    return result;
}

std::string TCustomDBGridVX::GetEditMask(int acol, int /*arow*/) {
    TColumnVX* column = DataColumn(RawToDataColumn(acol));
    TField* field = column ? column->GetField() : nullptr;
    if (FDataLink->GetActive() && field && !HasKeyList(column)) return field->GetEditMask();
    return {};
}

int TCustomDBGridVX::GetEditLimit() {
    // A pick list text may be longer than the key the field stores, so the field's size sets no
    // limit here.
    if (HasKeyList(DataColumn(GetSelectedIndex()))) return 0;
    TField* field = GetSelectedField();
    if (field && field->GetDataType() == ftString) return static_cast<std::uint16_t>(field->GetSize());
    return 0;
}

void TCustomDBGridVX::SetEditText(int /*acol*/, int /*arow*/, const std::string& value) { FEditText = value; }

void TCustomDBGridVX::UpdateData() {
    TField* field = GetSelectedField();
    if (!field) return;
    TColumnVX* column = DataColumn(GetSelectedIndex());
    if (HasKeyList(column)) {
        // The reverse of GetEditText: a text found at 2 stores key 2. An empty text that is not in
        // the pick list clears the field; other texts without a key leave it unchanged.
        const int i = column->GetPickList()->IndexOf(FEditText);
        if (i >= 0 && i < column->GetKeykList()->GetCount())
            field->SetEditText((*column->GetKeykList())[i]);
        else if (i == -1 && FEditText.empty())
            field->Clear();
        return;
    }
    if (field->GetFieldKind() == fkLookup && !field->GetKeyFields().empty()) {
        TField* key = field->GetDataSet()->FieldByName(field->GetKeyFields());
        // A key field that cannot be modified is skipped, but the text below is still written.
        if (key->CanModify()) {
            field->GetDataSet()->Edit();
            key->SetAsVariant(FLookupKeyValue);
        }
    }
    if (FDrawMemoText && field->GetDataType() == ftMemo) field->SetAsString(FEditText);
    else field->SetEditText(FEditText);
}

void TCustomDBGridVX::EditButtonClick() {
    if (OnEditButtonClick) OnEditButtonClick(this);
}

TInplaceEdit* TCustomDBGridVX::CreateEditor() { return new TDBGridInplaceEdit(this); }

void TCustomDBGridVX::KeepEditedText() noexcept {
    try {
        // Only an edit flagged by CanEditModifyText is pushed out. An exception must not leave
        // this noexcept method, as that would end the program, so it is reported instead.
        if (FDataLink && FDataLink->GetActive() && FDataLink->GetModifiedFlag()) FDataLink->UpdateRecord();
    } catch (const std::exception& e) {
        try {
            if (Application) Application->HandleException(this, e);
        } catch (...) {
            // Nothing can take the report while the grid is destroyed.
        }
    }
}

void TCustomDBGridVX::WMIMEStartComp(TMessage& message) {
    TCustomGrid::WMIMEStartComp(message);
    ShowEditor();
}

}  // namespace vx
