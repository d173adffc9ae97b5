// What a column is (plain text, pick list, lookup, key list shown as texts
// or as pictures), the text it shows, whether it can be changed now, and
// the stepping of its field to the next or previous value.

#include "grid/columns.h"

#include "grid/db_grid.h"
#include "platform/db/dataset.h"
#include "platform/db/fields.h"
#include "platform/graphics/imagelist.h"

namespace vx {

namespace {

bool HasEntries(const std::unique_ptr<TStringList>& list) { return list && list->GetCount() > 0; }

// The entry after (or before) current in list, cycling; a value that is
// not in the list steps to the first entry going forward, to the last
// going back. list has at least one entry.
std::string StepInList(const TStrings& list, const std::string& current, bool increment) {
    const int count = list.GetCount();
    const int k = list.IndexOf(current);
    if (increment) return list[(k == -1 || k == count - 1) ? 0 : k + 1];
    return list[(k == -1 || k == 0) ? count - 1 : k - 1];
}

// Moves the lookup dataset to the record after (or before) the one whose
// key fields hold key, cycling; to its first record when key is null or
// not found.
void StepLookupDataSet(TDataSet& lookup, const std::string& keyFields, const TField& key,
                       bool increment) {
    if (key.IsNull() || !lookup.Locate(keyFields, TVariant(key.GetAsString()), {})) {
        lookup.First();
        return;
    }
    if (increment) {
        if (lookup.GetEOF()) {
            lookup.First();
            return;
        }
        lookup.Next();
        if (lookup.GetEOF()) lookup.First();
    } else {
        if (lookup.GetBOF()) {
            lookup.Last();
            return;
        }
        lookup.Prior();
        if (lookup.GetBOF()) lookup.Last();
    }
}

}  // namespace

TColumnVxType TColumnVX::GetColumnType() const {
    TField* field = GetField();
    if (field && field->GetFieldKind() == fkLookup) return ctLookupField;
    if (HasEntries(FPickList) && !HasEntries(FKeyList)) return ctPickList;
    if (HasEntries(FKeyList)) {
        if (FImageList) return ctKeyImageList;
        return FPickList ? ctKeyPickList : ctCommon;
    }
    return ctCommon;
}

std::string TColumnVX::KeyListText(const std::string& key) const {
    TStrings* pickList = GetPickList();
    const int k = GetKeykList()->IndexOf(key);
    if (k != -1 && k < pickList->GetCount()) return (*pickList)[k];
    if (FNotInKeyListIndex >= 0 && FNotInKeyListIndex < pickList->GetCount())
        return (*pickList)[FNotInKeyListIndex];
    return {};
}

std::string TColumnVX::DisplayText() const {
    TField* field = GetField();
    if (!field) return {};
    if (HasEntries(FKeyList)) return KeyListText(field->GetEditText());
    TCustomDBGridVX* grid = GetGrid();
    if (grid && grid->GetDrawMemoText() && field->GetDataType() == ftMemo) return field->GetAsString();
    return field->GetDisplayText();
}

TField* TColumnVX::ModifiableField(bool tryEdit) {
    TCustomDBGridVX* grid = GetGrid();
    bool result = true;
    if (grid)
        result = !grid->GetReadOnly() && grid->GetDataLink()->GetActive() &&
                 !grid->GetDataLink()->GetReadOnly();
    result = result && !GetReadOnly();
    TField* field = GetField();
    if (!field) return nullptr;
    TField* test = field;
    if (field->GetFieldKind() == fkLookup) {
        result = result && !field->GetKeyFields().empty();
        test = result ? field->GetDataSet()->FieldByName(field->GetKeyFields()) : nullptr;
        result = result && test;
    }
    if (result) result = test->CanModify() && (!test->IsBlob() || test->OnSetText.Assigned());
    if (tryEdit && result && grid) {
        grid->GetDataLink()->Edit();
        result = grid->GetDataLink()->GetEditing();
        if (result) grid->GetDataLink()->Modified();
    }
    return result ? test : nullptr;
}

bool TColumnVX::CanModify(bool tryEdit) { return ModifiableField(tryEdit) != nullptr; }

void TColumnVX::SetNextFieldValue(bool increment) {
    TField* key = ModifiableField(true);
    if (!key) return;
    TField* field = GetField();
    switch (GetColumnType()) {
        case ctKeyPickList:
        case ctKeyImageList:
            field->SetEditText(StepInList(*GetKeykList(), field->GetEditText(), increment));
            break;
        case ctPickList:
            field->SetEditText(StepInList(*GetPickList(), field->GetEditText(), increment));
            break;
        case ctLookupField: {
            TDataSet* lookup = field->GetLookupDataSet();
            if (!lookup) return;
            StepLookupDataSet(*lookup, field->GetLookupKeyFields(), *key, increment);
            key->SetEditText(lookup->FieldByName(field->GetLookupKeyFields())->GetAsString());
            field->SetEditText(lookup->FieldByName(field->GetLookupResultField())->GetEditText());
            break;
        }
        case ctCommon:
            if (field->GetDataType() != ftInteger && field->GetDataType() != ftWord) return;
            if (field->IsNull())
                field->SetAsVariant(TVariant(0));
            else
                field->SetAsVariant(field->GetAsVariant() + TVariant(increment ? 1 : -1));
            break;
    }
}

}  // namespace vx
