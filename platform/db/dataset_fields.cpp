// The dataset's fields: default fields, binding fields to definitions and
// reaching fields by name.

#include "platform/db/dataset_private.h"

#include "platform/rtl/finally.h"

namespace vx {

using dataset_impl::SplitFieldNames;
using dataset_impl::KeyValueList;
using dataset_impl::StorageClass;

// Fields that already exist are kept as they are and FDefaultFields is not set, so
// DestroyDefaultFields deletes only a set that was built here from the definitions.
void TDataSet::CreateFields() {
    if (FFields->GetCount() > 0) return;
    for (const auto& def : *FFieldDefs) def->CreateField(this, this);
    FDefaultFields = true;
}

void TDataSet::DestroyDefaultFields() {
    if (!FDefaultFields) return;
    FDefaultFields = false;
    // The default fields go together, so they leave the dataset's lists at
    // once rather than one by one (thousands of CSV columns).
    std::vector<TField*> fields = FFields->FList;
    // The pointers are copied first because clearing the list would otherwise lose them; the
    // deletes then run last to first over that copy.
    FFields->Clear();
    ReleaseComponents({fields.begin(), fields.end()});
    for (auto it = fields.rbegin(); it != fields.rend(); ++it) delete *it;
}

namespace {

// The rule is one-way for ftLargeint: such a field may sit on another definition of the same
// storage class, but an ftLargeint definition needs an ftLargeint field. ftBoolean matches only
// itself, even where the storage class is equal.
bool TypesCompatible(TFieldType fieldType, TFieldType defType) {
    if (fieldType == defType) return true;
    if (StorageClass(fieldType) != StorageClass(defType)) return false;
    if ((fieldType == ftBoolean) != (defType == ftBoolean)) return false;
    if (defType == ftLargeint) return false;  // would not fit a 32-bit field
    return true;
}

}  // namespace

// Gives every field its place in a record's Values. Data fields take the index of their
// definition, the others follow after all definitions in list order. With 3 definitions, a field
// on the second gets FFieldNo 2 and FSlot 1, two calculated ones get slots 3 and 4, and
// FValueCount becomes 5. CalculateFields relies on this split when it clears everything from the
// definition count upwards.
void TDataSet::BindFields() {
    int calc = 0;
    int defs = FFieldDefs->GetCount();
    FHasCalcFields = false;
    for (TField* field : FFields->FList) {
        if (field->FFieldKind == fkData) {
            int index = FFieldDefs->IndexOf(field->FFieldName);
            if (index < 0) DatabaseError("Field '" + field->FFieldName + "' not found");
            TFieldDef* def = FFieldDefs->GetItem(index);
            if (!TypesCompatible(field->FDataType, def->GetDataType()))
                DatabaseError("Type mismatch for field '" + field->FFieldName + "', expecting: " +
                              FieldTypeName(field->FDataType) + " actual: " +
                              FieldTypeName(def->GetDataType()));
            field->FFieldNo = index + 1;
            field->FSlot = index;
        } else {
            field->FFieldNo = 0;
            field->FSlot = defs + calc++;
            FHasCalcFields = true;
        }
    }
    FValueCount = defs + calc;
}

// ---------------------------------------------------------------------------
// Fields

TField* TDataSet::FieldByName(std::string_view name) const { return FFields->FieldByName(name); }

TField* TDataSet::FindField(std::string_view name) const { return FFields->FindField(name); }

void TDataSet::GetFieldNames(TStrings& list) const {
    list.BeginUpdate();
    TFinally end([&] { list.EndUpdate(); });
    list.Clear();
    if (FFields->GetCount() > 0) {
        for (TField* field : FFields->FList) list.Add(field->FFieldName);
        return;
    }
    // Only without fields do the definitions supply the names, and they are updated first only
    // when there are none yet.
    if (FFieldDefs->GetCount() == 0) FFieldDefs->Update();
    for (const auto& def : *FFieldDefs) list.Add(def->GetName());
}

// Appends in the order the names are given and does not clear the list, so callers pass an empty
// one.
void TDataSet::GetFieldList(std::vector<TField*>& list, std::string_view fieldNames) const {
    for (const std::string& name : SplitFieldNames(fieldNames)) list.push_back(FieldByName(name));
}

// One name yields the plain value; any other number yields an array variant in the order of the
// names.
TVariant TDataSet::GetFieldValues(std::string_view fieldNames) const {
    std::vector<TField*> fields;
    GetFieldList(fields, fieldNames);
    if (fields.size() == 1) return fields[0]->GetAsVariant();
    std::vector<TVariant> values;
    for (TField* field : fields) values.push_back(field->GetAsVariant());
    return TVariant(std::move(values));
}

void TDataSet::SetFieldValues(std::string_view fieldNames, const TVariant& values) {
    std::vector<TField*> fields;
    GetFieldList(fields, fieldNames);
    // Names and values are both resolved before the first assignment, so a failure in either
    // leaves the fields unchanged.
    std::vector<TVariant> items = KeyValueList(values, fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) fields[i]->SetAsVariant(items[i]);
}

}  // namespace vx
