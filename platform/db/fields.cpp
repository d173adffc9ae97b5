/*
 * Gives typed access to the columns of a dataset's current record through field definitions, field
 * classes and the dataset's field list. Typed setters check and convert their argument and end in
 * TField::StoreValue, which checks the state, runs OnValidate, writes the record buffer and tells
 * the dataset before OnChange. The typed getters read the slot that ReadSlot returns and treat a
 * missing slot like a null one. Name, kind, size and dataset change only while the dataset is
 * closed, whereas display properties may change while it is open and are then announced as data
 * events. Both lists find names by scanning while short and through a lazily built index once
 * longer.
 */
#include "platform/db/fields.h"

#include <algorithm>
#include <iterator>
#include <cmath>
#include <limits>

#include "platform/db/dataset.h"
#include "platform/rtl/finally.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/sysutils.h"

namespace vx {

namespace {

// Lists up to this long are searched name by name; longer ones keep an
// index by folded name.
constexpr std::size_t IndexedFrom = 16;

// The key of a name in a name index: two names have the same key exactly
// when AnsiSameText finds them equal (each character folded to upper, then
// to lower case).
std::string NameKey(std::string_view name) {
    // ASCII names need one cheap pass. Other names are folded up and then down, because folding
    // down alone would keep apart two small letters that share one capital.
    const bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return ascii ? LowerCase(name) : AnsiLowerCase(AnsiUpperCase(name));
}

}  // namespace

// ---------------------------------------------------------------------------
// Field definitions

TFieldDef::TFieldDef(TFieldDefs* owner, std::string name, TFieldType dataType, int size, bool required)
    : FOwner(owner), FName(std::move(name)), FDataType(dataType), FSize(size), FRequired(required) {}

// The owner's index is keyed by name, so it is marked stale here and rebuilt by the next IndexOf
// on a long list.
void TFieldDef::SetName(const std::string& value) {
    FName = value;
    if (FOwner) FOwner->FIndexValid = false;
}

// The 1-based position, found by walking the owner's list; 0 for a definition without an owner. It
// is not stored, so it shifts with the list: the third definition returns 3, and 2 after
// Delete(0).
int TFieldDef::GetFieldNo() const {
    if (!FOwner) return 0;
    int index = 0;
    for (const auto& def : *FOwner) {
        ++index;
        if (def.get() == this) return index;
    }
    return 0;
}

// Members are written directly and not through the setters, so neither the closed-dataset checks
// nor the change notices run. The name has to be set before the field joins the dataset, because
// the field list may index it at once.
TField* TFieldDef::CreateField(TComponent* owner, TDataSet* dataSet) const {
    TField* field = CreateFieldOfType(FDataType, owner);
    field->FFieldName = FName;
    // Only string fields take the definition's size, held to the 16 bits a field keeps: 70000
    // becomes 65535 and -1 becomes 0.
    if (FDataType == ftString) field->FSize = static_cast<std::uint16_t>(std::clamp(FSize, 0, 65535));
    field->FRequired = FRequired;
    field->FReadOnly = FReadOnly;
    if (dataSet) {
        field->FDataSet = dataSet;
        dataSet->GetFields().Add(field);
    }
    return field;
}

TFieldDefs::TFieldDefs(TDataSet* dataSet) : FDataSet(dataSet) {}

TFieldDefs::~TFieldDefs() = default;

// The checks run before anything is stored, so a refused definition leaves the list as it was. A
// string given no size gets 20, the same as a newly created TStringField.
TFieldDef* TFieldDefs::Add(const std::string& name, TFieldType dataType, int size, bool required) {
    if (Trim(name).empty()) DatabaseError("Field name missing");
    if (IndexOf(name) >= 0) DatabaseError("Duplicate field name '" + name + "'");
    if (dataType == ftUnknown) DatabaseError("Field '" + name + "' is of an unknown type");
    if (dataType == ftString && size == 0) size = 20;
    FItems.push_back(std::make_unique<TFieldDef>(this, name, dataType, size, required));
    // An index that is already built is extended instead of being dropped. One that is still empty
    // is left for IndexOf to build: a single entry put into it would make it look complete and
    // hide the earlier definitions.
    if (FIndexValid && !FIndex.empty()) FIndex.emplace(NameKey(name), GetCount() - 1);
    return FItems.back().get();
}

// The list owns the definitions, so pointers obtained from Add, Find or GetItem are dead after
// this. An empty index marked valid is no contradiction, since IndexOf takes an empty one as not
// built.
void TFieldDefs::Clear() {
    FItems.clear();
    FIndex.clear();
    FIndexValid = true;
}

void TFieldDefs::Delete(int index) {
    // Called for its bounds check, which raises EListError before the erase can touch a position
    // that does not exist.
    GetItem(index);
    FItems.erase(FItems.begin() + index);
    // The definitions behind the deleted one moved down by one, so the positions in the index no
    // longer fit.
    FIndexValid = false;
}

TFieldDef* TFieldDefs::GetItem(int index) const {
    if (index < 0 || index >= GetCount())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return FItems[index].get();
}

// Returns the position, or -1 when there is no such name. Below 16 definitions the names are
// compared one by one; from 16 on the index answers, with NameKey making both ways agree on which
// names are equal.
int TFieldDefs::IndexOf(std::string_view name) const {
    if (FItems.size() < IndexedFrom) {
        for (int i = 0; i < GetCount(); ++i)
            if (AnsiSameText(FItems[i]->GetName(), name)) return i;
        return -1;
    }
    // Empty has to be tested besides the flag, because Clear leaves the index empty but valid and
    // Add extends only an index that has entries.
    if (!FIndexValid || FIndex.empty()) {
        FIndex.clear();
        FIndex.reserve(FItems.size());
        for (int i = 0; i < GetCount(); ++i) FIndex.emplace(NameKey(FItems[i]->GetName()), i);
        FIndexValid = true;
    }
    const auto it = FIndex.find(NameKey(name));
    return it == FIndex.end() ? -1 : it->second;
}

TFieldDef* TFieldDefs::FindDef(std::string_view name) const {
    int index = IndexOf(name);
    return index >= 0 ? FItems[index].get() : nullptr;
}

TFieldDef* TFieldDefs::Find(std::string_view name) const {
    TFieldDef* def = FindDef(name);
    if (!def) DatabaseError("Field '" + std::string(name) + "' not found");
    return def;
}

// Replaces the definitions with those the dataset reports through InternalInitFieldDefs, so
// pointers to the earlier ones die. While the dataset is open nothing happens, as its record
// buffers are laid out by the present definitions.
void TFieldDefs::Update() {
    if (!FDataSet || FDataSet->GetActive()) return;
    Clear();
    FDataSet->InternalInitFieldDefs();
}

// The self check must come first, or Clear would empty the source before it is copied. ReadOnly
// and Precision are not parameters of Add and are therefore set on the copy afterwards.
void TFieldDefs::Assign(const TFieldDefs& source) {
    if (&source == this) return;
    Clear();
    for (const auto& def : source) {
        TFieldDef* copy = Add(def->GetName(), def->GetDataType(), def->GetSize(), def->GetRequired());
        copy->SetReadOnly(def->GetReadOnly());
        copy->SetPrecision(def->GetPrecision());
    }
}

// ---------------------------------------------------------------------------
// TField

namespace {

// A currency or BCD field's value as a variant: a currency one, or a float
// one for a value the currency type cannot hold (a database may store any
// number in such a column), so reading the field never raises.
TVariant CurrencyVariant(double value) {
    try {
        return TVariant::FromCurrency(value);
    } catch (const EVariantError&) {
        return TVariant(value);
    }
}

// The value does not record which union member is in use, so the field's type has to match the one
// it was stored under. Integer types up to 32 bits give a 32-bit variant and only ftLargeint a
// 64-bit one; the default branch takes the text and blob types, whose bytes are in Str.
TVariant SlotToVariant(const TFieldValue& value, TFieldType type) {
    if (value.Null) return TVariant::Null();
    switch (type) {
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftAutoInc: return TVariant(static_cast<std::int32_t>(value.Int));
        case ftLargeint: return TVariant(value.Int);
        case ftBoolean: return TVariant(value.Int != 0);
        case ftFloat: return TVariant(value.Float);
        case ftCurrency:
        case ftBCD: return CurrencyVariant(value.Float);
        case ftDate:
        case ftTime:
        case ftDateTime: return TVariant::FromDateTime(value.Float);
        default: return TVariant(value.Str);
    }
}

// A default TFieldValue is already null. This and the three helpers below build the values that
// the setters hand to StoreValue.
TFieldValue NullValue() { return TFieldValue{}; }

TFieldValue IntValue(std::int64_t v) {
    TFieldValue value;
    value.SetInt(v);
    return value;
}

TFieldValue FloatValue(double v) {
    TFieldValue value;
    value.SetFloat(v);
    return value;
}

TFieldValue StrValue(const std::string& v) {
    TFieldValue value;
    value.SetStr(v);
    return value;
}

}  // namespace

TField::TField(TComponent* owner) : TComponent(owner, TIgnoresInserts{}) {}

// The dataset's list holds plain pointers, so the field has to leave it before its memory goes.
TField::~TField() {
    if (FDataSet) FDataSet->GetFields().Remove(this);
    FDataSet = nullptr;
}

// Guards the changes that would pull the name, kind or size of a field from under an open dataset.
// A field without a dataset passes.
void TField::CheckInactive() const {
    if (FDataSet && FDataSet->GetActive()) DatabaseError("Cannot perform this operation on an open dataset");
}

// Both the old and the new dataset must be closed and the name must be free in the new one. All
// checks come before the first change, so a refused move leaves the field where it was. An empty
// name is exempt from the duplicate test, so several fields not yet named can sit in one dataset.
void TField::SetDataSet(TDataSet* dataSet) {
    if (dataSet == FDataSet) return;
    CheckInactive();
    if (dataSet && dataSet->GetActive()) DatabaseError("Cannot perform this operation on an open dataset");
    if (dataSet && dataSet->FindField(FFieldName) && !FFieldName.empty())
        DatabaseError("Duplicate field name '" + FFieldName + "'");
    if (FDataSet) FDataSet->GetFields().Remove(this);
    FDataSet = dataSet;
    // The slot and the column refer to the old dataset's records and would be wrong for the new
    // one's.
    FSlot = -1;
    ClearColumn();
    if (FDataSet) FDataSet->GetFields().Add(this);
}

// The dataset's field list may have the old name in its index, so it is told once the new name is
// in place.
void TField::SetFieldName(const std::string& value) {
    CheckInactive();
    FFieldName = value;
    if (FDataSet) FDataSet->GetFields().NameChanged();
}

void TField::SetFieldKind(TFieldKind value) {
    CheckInactive();
    FFieldKind = value;
}

int TField::GetIndex() const { return FDataSet ? FDataSet->GetFields().IndexOf(this) : -1; }

// The position is clamped: among 5 fields, 9 means 4 and -3 means 0. An open dataset is allowed
// here, unlike for the name or size, because a move changes only the order of the list and not the
// field's slot in the record; the dataset then announces the new layout.
void TField::SetIndex(int value) {
    if (!FDataSet) return;
    TFields& fields = FDataSet->GetFields();
    int current = fields.IndexOf(this);
    value = std::clamp(value, 0, fields.GetCount() - 1);
    if (value == current) return;
    fields.Move(current, value);
    if (FDataSet->GetActive()) FDataSet->DataEvent(deLayoutChange, 0);
}

void TField::SetSize(std::uint16_t value) {
    CheckInactive();
    FSize = value;
}

// Common last step of the display setters. Changes that affect the arrangement of columns (label,
// width, visibility) go out as deLayoutChange, the others as deDataSetChange, and a closed dataset
// announces nothing. The setters compare with the old value first, so setting the same value again
// sends no event.
void TField::PropertyChanged(bool layoutAffected) {
    if (FDataSet && FDataSet->GetActive()) FDataSet->DataEvent(layoutAffected ? deLayoutChange : deDataSetChange, 0);
}

void TField::SetAlignment(TAlignment value) {
    if (value == FAlignment) return;
    FAlignment = value;
    PropertyChanged(false);
}

void TField::SetDisplayLabel(const std::string& value) {
    // A label equal to the field name is stored as empty. The comparison uses this reduced form,
    // so giving the field name as label to a field without one changes nothing and sends no event.
    std::string label = value == FFieldName ? std::string() : value;
    if (label == FDisplayLabel) return;
    FDisplayLabel = label;
    PropertyChanged(true);
}

void TField::SetDisplayWidth(int value) {
    if (value == FDisplayWidth) return;
    FDisplayWidth = value;
    PropertyChanged(true);
}

void TField::SetVisible(bool value) {
    if (value == FVisible) return;
    FVisible = value;
    PropertyChanged(true);
}

void TField::SetReadOnly(bool value) {
    if (value == FReadOnly) return;
    FReadOnly = value;
    PropertyChanged(false);
}

void TField::SetEditMask(const std::string& value) {
    if (value == FEditMask) return;
    FEditMask = value;
    PropertyChanged(false);
}

// While the record is read in place, only the column's null bit is consulted, so this test does
// not need the buffer's values. Otherwise the slot decides, and having no slot counts as null.
bool TField::IsNull() const {
    std::uint64_t row;
    if (const TColumnView* column = InPlaceColumn(row)) return column->IsNull(row);
    const TFieldValue* slot = ReadSlot();
    return !slot || slot->Null;
}

// Clearing is an ordinary assignment of null: a data field refuses it outside edit and insert
// state, and OnValidate and OnChange run for it too.
void TField::Clear() { StoreValue(NullValue()); }

// The way by which the typed setters reach the record buffer. For a data field the order is: state
// and read-only checks, OnValidate, the write, the dataset's notice, OnChange. An exception from
// OnValidate therefore keeps the old value, while one from OnChange comes when the new value is
// already stored.
void TField::StoreValue(const TFieldValue& value) {
    if (!FDataSet) DatabaseError("Field '" + GetDisplayName() + "' has no dataset");
    TDataSet& dataSet = *FDataSet;
    if (FFieldKind != fkData) {
        // While the dataset computes calculated fields, calculated and lookup fields are written
        // straight into the buffer, without validation, read-only check or change notice. Without
        // an active buffer the value is dropped.
        if (dataSet.FState == dsCalcFields) {
            if (TRecordBuffer* buffer = dataSet.ActiveBuffer()) buffer->Values[FSlot] = value;
            return;
        }
        if (FFieldKind != fkLookup) DatabaseError("Field '" + GetDisplayName() + "' cannot be modified");
        // A lookup field is written through its key fields.
        TVariant wanted = SlotToVariant(value, FDataType);
        std::vector<TField*> keys;
        dataSet.GetFieldList(keys, FKeyFields);
        if (keys.empty()) DatabaseError("Field '" + GetDisplayName() + "' cannot be modified");
        // Null and the empty string both mean that nothing is chosen, so the keys are cleared and
        // no search is made.
        if (wanted.IsClear() || (wanted.VarType() == varString && wanted.AsString().empty())) {
            for (TField* key : keys) key->Clear();
            return;
        }
        // Writing the value already shown must leave the keys alone. If two lookup records share
        // the same result, the search below could return the key of the other one and silently
        // change the record.
        if (VarSameValue(GetAsVariant(), wanted)) return;
        // The lookup runs in reverse here: it searches the result field for the wanted value and
        // returns the key fields. If the result field holds city names and the key field their
        // numbers, writing 'Paris' finds the number of Paris, which then goes into this dataset's
        // key fields.
        TVariant found = FLookupDataSet ? FLookupDataSet->Lookup(FLookupResultField, wanted, FLookupKeyFields)
                                        : TVariant::Null();
        // Reached with no match as well as with no lookup dataset; it raises before any key field
        // has been touched.
        if (found.IsClear()) ConvertError(VarToStr(wanted), "lookup");
        dataSet.SetFieldValues(FKeyFields, found);
        return;
    }
    if (dataSet.FState != dsEdit && dataSet.FState != dsInsert) DatabaseError("Dataset not in edit or insert mode");
    if (FReadOnly) DatabaseError("Field '" + GetDisplayName() + "' cannot be modified");
    TRecordBuffer* buffer = dataSet.ActiveBuffer();
    if (!buffer) DatabaseError("Dataset not in edit or insert mode");
    if (OnValidate) {
        // The handler reads the value it validates, never the column.
        FValidating = &value;
        UpdateInPlaceReads();
        // Whether the field reads in place depends on FValidating, so the reads are updated after
        // each change of it. The TFinally resets both even when the handler raises, or the field
        // would go on pointing at a value that no longer exists.
        TFinally done([this] {
            FValidating = nullptr;
            UpdateInPlaceReads();
        });
        OnValidate(this);
    }
    buffer->Values[FSlot] = value;
    dataSet.RecordFieldChanged(this);
    OnChange(this);
}

void TField::AccessError(const char* typeName) const {
    DatabaseError("Cannot access field '" + GetDisplayName() + "' as type " + typeName);
}

void TField::ConvertError(const std::string& text, const char* what) const {
    throw EConvertError("'" + text + "' is not a valid " + what + " value for field '" + GetDisplayName() + "'");
}

// The base accessors refuse, and a field class overrides those its type can serve. The 64-bit pair
// is the exception: it goes through the 32-bit accessors, so a class that offers only integers has
// 64-bit access as well.
std::string TField::ReadAsString() const { AccessError("String"); }
void TField::SetAsString(const std::string&) { AccessError("String"); }
std::int32_t TField::ReadAsInteger() const { AccessError("Integer"); }
void TField::SetAsInteger(std::int32_t) { AccessError("Integer"); }
std::int64_t TField::ReadAsLargeInt() const { return GetAsInteger(); }
void TField::SetAsLargeInt(std::int64_t value) {
    // The range is tested before narrowing, so 3000000000 raises ERangeError instead of wrapping
    // to a negative number.
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        throw ERangeError(std::to_string(value) + " is not a valid value for field '" + GetDisplayName() + "'");
    SetAsInteger(static_cast<std::int32_t>(value));
}
double TField::ReadAsFloat() const { AccessError("Float"); }
void TField::SetAsFloat(double) { AccessError("Float"); }
bool TField::GetAsBoolean() const { AccessError("Boolean"); }
void TField::SetAsBoolean(bool) { AccessError("Boolean"); }
TDateTime TField::ReadAsDateTime() const { AccessError("DateTime"); }
void TField::SetAsDateTime(TDateTime) { AccessError("DateTime"); }

TVariant TField::GetAsVariant() const {
    const TFieldValue* slot = ReadSlot();
    return slot ? SlotToVariant(*slot, FDataType) : TVariant::Null();
}

// The variant's own type picks the setter, and the field class then converts or refuses: an
// integer variant given to a string field is stored as its digits. Empty and null both clear the
// field.
void TField::SetAsVariant(const TVariant& value) {
    switch (value.VarType()) {
        case varEmpty:
        case varNull: Clear(); break;
        case varBoolean: SetAsBoolean(value.AsBoolean()); break;
        case varInteger: SetAsInteger(value.AsInteger()); break;
        case varInt64: SetAsLargeInt(value.AsInt64()); break;
        case varDouble:
        case varCurrency: SetAsFloat(value.AsFloat()); break;
        case varDate: SetAsDateTime(value.AsDateTime()); break;
        case varString: SetAsString(value.AsString()); break;
        case varArray: AccessError("Array");
    }
}

// During an edit the old value comes from FOriginal, the record as the dataset kept it. A record
// being inserted has no old value and gives null; in other states the old value is the present
// one. The slot test keeps a field without a slot from indexing with -1.
TVariant TField::GetOldValue() const {
    if (!FDataSet) return TVariant::Null();
    if (FDataSet->FState == dsInsert) return TVariant::Null();
    if (FDataSet->FState == dsEdit && FDataSet->FOriginal && FSlot >= 0)
        return SlotToVariant(FDataSet->FOriginal->Values[FSlot], FDataType);
    return GetAsVariant();
}

std::string TField::FormatText(bool /*displayText*/) const { return IsNull() ? std::string() : GetAsString(); }

// An OnGetText handler replaces the built-in text altogether. Its last argument is true here and
// false in GetEditText, so one handler can serve both. The const_cast is needed because the event
// takes a non-const sender.
std::string TField::GetDisplayText() const {
    if (OnGetText) {
        std::string text;
        OnGetText(const_cast<TField*>(this), text, true);
        return text;
    }
    return FormatText(true);
}

std::string TField::GetEditText() const {
    if (OnGetText) {
        std::string text;
        OnGetText(const_cast<TField*>(this), text, false);
        return text;
    }
    return FormatText(false);
}

// With an OnSetText handler assigned, nothing is stored unless the handler stores it, since
// SetText is then skipped.
void TField::SetEditText(const std::string& value) {
    if (OnSetText) OnSetText(this, value);
    else SetText(value);
}

void TField::SetText(const std::string& value) { SetAsString(value); }

bool TField::IsValidChar(char32_t /*ch*/) const { return true; }

// Tells whether the field is open to changes at all, not whether the dataset is in edit state,
// which StoreValue checks. A lookup field is written through its key fields, so it depends on each
// of them being modifiable, and without key fields there is nothing to write to.
bool TField::CanModify() const {
    if (FReadOnly || !FDataSet || !FDataSet->GetCanModify()) return false;
    if (FFieldKind == fkCalculated || FFieldKind == fkInternalCalc) return false;
    if (FFieldKind == fkLookup) {
        if (Trim(FKeyFields).empty()) return false;
        std::vector<TField*> keys;
        FDataSet->GetFieldList(keys, FKeyFields);
        for (TField* key : keys)
            if (!key->CanModify()) return false;
    }
    return true;
}

// The event carries the address of a local pointer, which a link sets to nullptr to take the
// request. That pointer lives only during this call, so a link must not keep the address.
void TField::FocusControl() {
    if (!FDataSet || !FDataSet->GetActive()) return;
    TField* field = this;
    FDataSet->DataEvent(deFocusControl, reinterpret_cast<std::intptr_t>(&field));
}

// Cached results were found with the former settings, so this setter and the other lookup setters
// below drop them.
void TField::SetKeyFields(const std::string& value) {
    FKeyFields = value;
    RefreshLookupList();
}

// Asks the new dataset for its free notification and gives up the old one's, so that Notification
// can reset the pointer if the lookup dataset is destroyed before this field.
void TField::SetLookupDataSet(TDataSet* value) {
    if (value == FLookupDataSet) return;
    if (FLookupDataSet) FLookupDataSet->RemoveFreeNotification(this);
    FLookupDataSet = value;
    if (FLookupDataSet) FLookupDataSet->FreeNotification(this);
    RefreshLookupList();
}

void TField::SetLookupKeyFields(const std::string& value) {
    FLookupKeyFields = value;
    RefreshLookupList();
}

void TField::SetLookupResultField(const std::string& value) {
    FLookupResultField = value;
    RefreshLookupList();
}

void TField::SetLookupCache(bool value) {
    FLookupCache = value;
    RefreshLookupList();
}

// Only empties the cache; LookupValue fills it again key by key as values are asked for.
void TField::RefreshLookupList() { FLookupCacheItems.clear(); }

void TField::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == FLookupDataSet) {
        FLookupDataSet = nullptr;
        FLookupCacheItems.clear();
    }
}

TComponent* TField::GetParentComponent() const { return FDataSet; }

// A parent that is not a dataset is ignored. A dataset goes through SetDataSet and thus through
// its checks for open datasets and duplicate names.
void TField::SetParentComponent(TComponent* parent) {
    if (auto* dataSet = dynamic_cast<TDataSet*>(parent)) SetDataSet(dataSet);
}

// Finds the result for the key values of one record. A closed or unset lookup dataset gives null,
// and so does a null in any key part, without a search. A single key is passed on as a plain value
// and several as an array: {7} becomes 7, while {7, 2} stays a list of two.
TVariant TField::LookupValue(const std::vector<TVariant>& keys) const {
    if (!FLookupDataSet || !FLookupDataSet->GetActive()) return TVariant::Null();
    for (const TVariant& key : keys)
        if (key.IsClear()) return TVariant::Null();
    TVariant key = keys.size() == 1 ? keys[0] : TVariant(std::vector<TVariant>(keys));
    if (FLookupCache) {
        // The cache is a list scanned from the start, so a lookup costs up to one comparison per
        // key seen so far. A null result is kept too, which spares repeated searches for a key
        // without a match. Entries do not expire when the lookup data changes; RefreshLookupList
        // drops them.
        for (const auto& [cachedKey, value] : FLookupCacheItems)
            if (VarSameValue(cachedKey, key)) return value;
    }
    TVariant result = FLookupDataSet->Lookup(FLookupKeyFields, key, FLookupResultField);
    if (FLookupCache) FLookupCacheItems.emplace_back(key, result);
    return result;
}

// ---------------------------------------------------------------------------
// TStringField

TStringField::TStringField(TComponent* owner) : TField(owner) {
    SetDataType(ftString);
    SetSize(20);
}

std::string TStringField::ReadAsString() const {
    const TFieldValue* slot = ReadSlot();
    return slot && !slot->Null ? slot->Str : std::string();
}

void TStringField::SetAsString(const std::string& value) { StoreValue(StrValue(value)); }

void TStringField::SetText(const std::string& value) { SetAsString(value); }

// Blank text counts as 0, so a null string field reads as 0 here and in the 64-bit, float and date
// readers, and as false in the boolean one. Text is trimmed first, so ' 42 ' gives 42; anything
// else that does not parse raises EConvertError.
std::int32_t TStringField::ReadAsInteger() const {
    std::string text = Trim(GetAsString());
    if (text.empty()) return 0;
    std::int32_t value = 0;
    if (!TryStrToInt(text, value)) ConvertError(text, "integer");
    return value;
}

void TStringField::SetAsInteger(std::int32_t value) { SetAsString(IntToStr(value)); }

std::int64_t TStringField::ReadAsLargeInt() const {
    std::string text = Trim(GetAsString());
    if (text.empty()) return 0;
    std::int64_t value = 0;
    if (!TryStrToInt64(text, value)) ConvertError(text, "integer");
    return value;
}

void TStringField::SetAsLargeInt(std::int64_t value) { SetAsString(IntToStr(value)); }

double TStringField::ReadAsFloat() const {
    std::string text = Trim(GetAsString());
    if (text.empty()) return 0;
    double value = 0;
    if (!TryStrToFloat(text, value)) ConvertError(text, "floating point");
    return value;
}

void TStringField::SetAsFloat(double value) { SetAsString(FloatToStr(value)); }

bool TStringField::GetAsBoolean() const {
    std::string text = Trim(GetAsString());
    if (text.empty()) return false;
    bool value = false;
    if (!TryStrToBool(text, value)) ConvertError(text, "boolean");
    return value;
}

void TStringField::SetAsBoolean(bool value) { SetAsString(BoolToStr(value)); }

// ISO text is tried first, so a value stored in that form reads the same whatever the format
// settings are. TDateTimeField::SetAsString tries the two in the opposite order.
TDateTime TStringField::ReadAsDateTime() const {
    std::string text = Trim(GetAsString());
    if (text.empty()) return 0;
    TDateTime value = 0;
    if (!TryISOToDateTime(text, value) && !TryStrToDateTime(text, value)) ConvertError(text, "date and time");
    return value;
}

void TStringField::SetAsDateTime(TDateTime value) { SetAsString(DateTimeToStr(value)); }

TVariant TStringField::GetAsVariant() const {
    const TFieldValue* slot = ReadSlot();
    if (!slot || slot->Null) return TVariant::Null();
    return TVariant(slot->Str);
}

// ---------------------------------------------------------------------------
// Numeric fields

TNumericField::TNumericField(TComponent* owner) : TField(owner) { SetAlignment(taRightJustify); }

void TNumericField::SetDisplayFormat(const std::string& value) {
    if (value == FDisplayFormat) return;
    FDisplayFormat = value;
    PropertyChanged(false);
}

void TNumericField::SetEditFormat(const std::string& value) {
    if (value == FEditFormat) return;
    FEditFormat = value;
    PropertyChanged(false);
}

void TNumericField::SetText(const std::string& value) { SetAsString(value); }

TIntegerField::TIntegerField(TComponent* owner)
    : TIntegerField(owner, ftInteger, std::numeric_limits<std::int32_t>::min(),
                    std::numeric_limits<std::int32_t>::max()) {}

// The derived classes fix the limits of their storage type here; MinValue and MaxValue can only
// narrow them later.
TIntegerField::TIntegerField(TComponent* owner, TFieldType type, std::int64_t low, std::int64_t high)
    : TNumericField(owner), FLow(low), FHigh(high) {
    SetDataType(type);
}

// MinValue and MaxValue both at 0 mean no limit beyond the type's own. As soon as one of them
// differs from 0 both apply, and the allowed range is the overlap with the type's range: a
// smallint field with 0 and 100000 accepts 0 to 32767.
void TIntegerField::CheckRange(std::int64_t value) const {
    std::int64_t low = FLow, high = FHigh;
    if (FMinValue != 0 || FMaxValue != 0) {
        low = std::max<std::int64_t>(low, FMinValue);
        high = std::min<std::int64_t>(high, FMaxValue);
    }
    if (value < low || value > high)
        throw ERangeError(std::to_string(value) + " is not a valid value for field '" + GetDisplayName() +
                          "'. The allowed range is " + std::to_string(low) + " to " + std::to_string(high));
}

std::string TIntegerField::ReadAsString() const {
    const TFieldValue* slot = ReadSlot();
    return slot && !slot->Null ? IntToStr(slot->Int) : std::string();
}

// Blank text clears the field. Other text is parsed as 64 bits even for narrower types, so that
// 70000 typed into a word field gets the message with the allowed range and not the one about an
// invalid integer.
void TIntegerField::SetAsString(const std::string& value) {
    std::string text = Trim(value);
    if (text.empty()) {
        Clear();
        return;
    }
    std::int64_t number = 0;
    if (!TryStrToInt64(text, number)) ConvertError(value, "integer");
    // Bad text is reported as EConvertError whatever the reason, so the range error is raised
    // again under that type with its message kept. SetAsLargeInt lets ERangeError through.
    try {
        CheckRange(number);
    } catch (const ERangeError& e) {
        throw EConvertError(e.Message());
    }
    StoreValue(IntValue(number));
}

std::int32_t TIntegerField::ReadAsInteger() const {
    const TFieldValue* slot = ReadSlot();
    return slot && !slot->Null ? static_cast<std::int32_t>(slot->Int) : 0;
}

// Widened to 64 bits because the range check sits in SetAsLargeInt; integer, float and boolean
// assignments thus share one check.
void TIntegerField::SetAsInteger(std::int32_t value) { SetAsLargeInt(value); }

std::int64_t TIntegerField::ReadAsLargeInt() const {
    const TFieldValue* slot = ReadSlot();
    return slot && !slot->Null ? slot->Int : 0;
}

void TIntegerField::SetAsLargeInt(std::int64_t value) {
    CheckRange(value);
    StoreValue(IntValue(value));
}

double TIntegerField::ReadAsFloat() const { return static_cast<double>(GetAsLargeInt()); }

void TIntegerField::SetAsFloat(double value) {
    // NaN and the infinities must be stopped before Round, since no integer stands for them.
    // Finite values are rounded first and range-checked afterwards: 70000.4 on a word field
    // becomes 70000 and is then refused.
    if (!std::isfinite(value)) throw ERangeError("The value is not a valid number for field '" + GetDisplayName() + "'");
    SetAsLargeInt(Round(value));
}

bool TIntegerField::GetAsBoolean() const { return GetAsLargeInt() != 0; }

void TIntegerField::SetAsBoolean(bool value) { SetAsLargeInt(value ? 1 : 0); }

TVariant TIntegerField::GetAsVariant() const {
    const TFieldValue* slot = ReadSlot();
    if (!slot || slot->Null) return TVariant::Null();
    if (GetDataType() == ftLargeint) return TVariant(slot->Int);
    return TVariant(static_cast<std::int32_t>(slot->Int));
}

// Judges a single typed character and not the whole text: each character of '1-2' passes here, and
// the text is refused only when SetAsString parses it.
bool TIntegerField::IsValidChar(char32_t ch) const { return (ch >= U'0' && ch <= U'9') || ch == U'+' || ch == U'-'; }

std::string TIntegerField::FormatText(bool displayText) const {
    const TFieldValue* slot = ReadSlot();
    if (!slot || slot->Null) return std::string();
    const std::string& format = displayText ? GetDisplayFormat() : GetEditFormat();
    // Without a format the digits come straight from the integer, which keeps large 64-bit values
    // exact; only a format requires the detour through a double.
    if (format.empty()) return IntToStr(slot->Int);
    return FormatFloat(format, static_cast<double>(slot->Int));
}

TSmallintField::TSmallintField(TComponent* owner) : TIntegerField(owner, ftSmallint, -32768, 32767) {}

TWordField::TWordField(TComponent* owner) : TIntegerField(owner, ftWord, 0, 65535) {}

TAutoIncField::TAutoIncField(TComponent* owner)
    : TIntegerField(owner, ftAutoInc, std::numeric_limits<std::int32_t>::min(),
                    std::numeric_limits<std::int32_t>::max()) {}

TLargeintField::TLargeintField(TComponent* owner)
    : TIntegerField(owner, ftLargeint, std::numeric_limits<std::int64_t>::min(),
                    std::numeric_limits<std::int64_t>::max()) {}

// The inherited version simply casts, which would cut off the upper 32 bits of a 64-bit value.
// Here 3000000000 raises ERangeError instead, and null still reads as 0.
std::int32_t TLargeintField::ReadAsInteger() const {
    std::int64_t value = GetAsLargeInt();
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        throw ERangeError(std::to_string(value) + " does not fit a 32-bit integer (field '" + GetDisplayName() + "')");
    return static_cast<std::int32_t>(value);
}


void TLargeintField::SetAsLargeInt(std::int64_t value) { TIntegerField::SetAsLargeInt(value); }

// ---------------------------------------------------------------------------
// Float fields

TFloatField::TFloatField(TComponent* owner) : TFloatField(owner, ftFloat) {}

TFloatField::TFloatField(TComponent* owner, TFieldType type) : TNumericField(owner) { SetDataType(type); }

void TFloatField::SetCurrency(bool value) {
    if (value == FCurrency) return;
    FCurrency = value;
    PropertyChanged(false);
}

void TFloatField::SetPrecision(int value) {
    // 15 is the number of decimal digits a double is sure to hold. The comparison comes after
    // clamping, so setting 20 on a field already at 15 sends no event.
    value = std::clamp(value, 2, 15);
    if (value == FPrecision) return;
    FPrecision = value;
    PropertyChanged(false);
}

std::string TFloatField::ReadAsString() const {
    const TFieldValue* slot = ReadSlot();
    return slot && !slot->Null ? FloatToStr(slot->Float) : std::string();
}

void TFloatField::SetAsString(const std::string& value) {
    std::string text = Trim(value);
    if (text.empty()) {
        Clear();
        return;
    }
    double number = 0;
    if (!TryStrToFloat(text, number)) ConvertError(value, "floating point");
    // SetAsFloat tests the same limits, but with ERangeError; testing here first makes bad text
    // raise EConvertError. Both limits at 0 mean that there are none.
    if ((FMinValue != 0 || FMaxValue != 0) && (number < FMinValue || number > FMaxValue))
        throw EConvertError(text + " is not a valid value for field '" + GetDisplayName() + "'. The allowed range is " +
                            FloatToStr(FMinValue) + " to " + FloatToStr(FMaxValue));
    SetAsFloat(number);
}

std::int32_t TFloatField::ReadAsInteger() const {
    double value = GetAsFloat();
    // Written as a negated test because every comparison with NaN is false: NaN fails the inner
    // condition and is refused along with the values that are too large or too small.
    if (!(value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max()))
        throw ERangeError(FloatToStr(value) + " does not fit a 32-bit integer (field '" + GetDisplayName() + "')");
    return static_cast<std::int32_t>(Round(value));
}

void TFloatField::SetAsInteger(std::int32_t value) { SetAsFloat(value); }

std::int64_t TFloatField::ReadAsLargeInt() const { return Round(GetAsFloat()); }

void TFloatField::SetAsLargeInt(std::int64_t value) { SetAsFloat(static_cast<double>(value)); }

double TFloatField::ReadAsFloat() const {
    const TFieldValue* slot = ReadSlot();
    return slot && !slot->Null ? slot->Float : 0.0;
}

// Text, integer and variant assignments arrive here as well, and through the override in
// TBCDField, so its rounding applies to them too. The limits themselves are allowed values.
void TFloatField::SetAsFloat(double value) {
    if ((FMinValue != 0 || FMaxValue != 0) && (value < FMinValue || value > FMaxValue))
        throw ERangeError(FloatToStr(value) + " is not a valid value for field '" + GetDisplayName() +
                          "'. The allowed range is " + FloatToStr(FMinValue) + " to " + FloatToStr(FMaxValue));
    StoreValue(FloatValue(value));
}

TVariant TFloatField::GetAsVariant() const {
    const TFieldValue* slot = ReadSlot();
    if (!slot || slot->Null) return TVariant::Null();
    return TVariant(slot->Float);
}

bool TFloatField::IsValidChar(char32_t ch) const {
    // The decimal separator passes through unsigned char so that a value of 0x80 or above is not
    // sign-extended into a huge character code.
    return (ch >= U'0' && ch <= U'9') || ch == U'+' || ch == U'-' || ch == U'E' || ch == U'e' ||
           ch == static_cast<char32_t>(static_cast<unsigned char>(FormatSettings.DecimalSeparator));
}

// A format string wins over Currency. With Currency alone, the display text has the currency form,
// while the edit text is in plain fixed form, so the user does not edit around a currency symbol.
// With neither, the number is written in general form with FPrecision digits.
std::string TFloatField::FormatText(bool displayText) const {
    const TFieldValue* slot = ReadSlot();
    if (!slot || slot->Null) return std::string();
    const std::string& format = displayText ? GetDisplayFormat() : GetEditFormat();
    if (!format.empty()) return FormatFloat(format, slot->Float);
    if (FCurrency)
        return FloatToStrF(slot->Float, displayText ? ffCurrency : ffFixed, FPrecision, FormatSettings.CurrencyDecimals);
    return FloatToStrF(slot->Float, ffGeneral, FPrecision, 0);
}

TCurrencyField::TCurrencyField(TComponent* owner) : TFloatField(owner, ftCurrency) { SetCurrency(true); }

TVariant TCurrencyField::GetAsVariant() const {
    const TFieldValue* slot = ReadSlot();
    if (!slot || slot->Null) return TVariant::Null();
    return CurrencyVariant(slot->Float);
}

TBCDField::TBCDField(TComponent* owner) : TFloatField(owner, ftBCD) {}

// Rounds to four decimals before the limits are checked: 1.23456 is scaled to 12345.6, rounded to
// 12346 and stored as 1.2346. Halves go away from zero.
void TBCDField::SetAsFloat(double value) { TFloatField::SetAsFloat(std::round(value * 10000.0) / 10000.0); }

TVariant TBCDField::GetAsVariant() const {
    const TFieldValue* slot = ReadSlot();
    if (!slot || slot->Null) return TVariant::Null();
    return CurrencyVariant(slot->Float);
}

// ---------------------------------------------------------------------------
// TBooleanField

TBooleanField::TBooleanField(TComponent* owner) : TField(owner) { SetDataType(ftBoolean); }

// The text before the first semicolon stands for true and the rest for false: 'Yes;No' gives Yes
// and No, and 'X' gives X for true and an empty text for false. A lone ';' is refused, since both
// would be empty, and the refusal comes before any member has changed.
void TBooleanField::SetDisplayValues(const std::string& value) {
    std::size_t separator = value.find(';');
    std::string trueText = separator == std::string::npos ? value : value.substr(0, separator);
    std::string falseText = separator == std::string::npos ? std::string() : value.substr(separator + 1);
    if (trueText.empty() && falseText.empty()) DatabaseError("'" + value + "' is not a valid boolean display value");
    FDisplayValues = value;
    FTrueText = trueText;
    FFalseText = falseText;
    PropertyChanged(false);
}

std::string TBooleanField::ReadAsString() const {
    const TFieldValue* slot = ReadSlot();
    if (!slot || slot->Null) return std::string();
    return slot->Int != 0 ? FTrueText : FFalseText;
}

void TBooleanField::SetAsString(const std::string& value) {
    std::string text = Trim(value);
    if (text.empty()) {
        Clear();
        return;
    }
    // Accepts a leading part of a display word in either case: with 'Yes;No', 'y' means true and
    // 'n' false. An empty word matches nothing. The false word is tried first below, so it wins
    // when the text fits both words.
    auto prefixOf = [&](const std::string& word) {
        return !word.empty() && text.size() <= word.size() && AnsiSameText(word.substr(0, text.size()), text);
    };
    if (prefixOf(FFalseText)) SetAsBoolean(false);
    else if (prefixOf(FTrueText)) SetAsBoolean(true);
    else {
        // Text that starts neither display word may still be one that TryStrToBool knows, so the
        // general parse is the last resort before the error.
        bool parsed = false;
        if (!TryStrToBool(text, parsed)) ConvertError(value, "boolean");
        SetAsBoolean(parsed);
    }
}

bool TBooleanField::GetAsBoolean() const {
    const TFieldValue* slot = ReadSlot();
    return slot && !slot->Null && slot->Int != 0;
}

void TBooleanField::SetAsBoolean(bool value) { StoreValue(IntValue(value ? 1 : 0)); }

std::int32_t TBooleanField::ReadAsInteger() const { return GetAsBoolean() ? 1 : 0; }

void TBooleanField::SetAsInteger(std::int32_t value) { SetAsBoolean(value != 0); }

TVariant TBooleanField::GetAsVariant() const {
    const TFieldValue* slot = ReadSlot();
    if (!slot || slot->Null) return TVariant::Null();
    return TVariant(slot->Int != 0);
}

// Counts characters and not bytes, so words with accented letters in UTF-8 do not make the column
// wider than needed. The longer of the two words decides.
int TBooleanField::GetDefaultWidth() const {
    return static_cast<int>(std::max(Utf8Length(FTrueText), Utf8Length(FFalseText)));
}

// ---------------------------------------------------------------------------
// Date and time fields

TDateTimeField::TDateTimeField(TComponent* owner) : TDateTimeField(owner, ftDateTime) {}

TDateTimeField::TDateTimeField(TComponent* owner, TFieldType type) : TField(owner) { SetDataType(type); }

void TDateTimeField::SetDisplayFormat(const std::string& value) {
    if (value == FDisplayFormat) return;
    FDisplayFormat = value;
    PropertyChanged(false);
}

// DisplayFormat shapes the display text only. Edit text, which is also what ReadAsString returns,
// follows the format settings by type, so a DisplayFormat that leaves out part of the value does
// not affect what is edited.
std::string TDateTimeField::FormatText(bool displayText) const {
    const TFieldValue* slot = ReadSlot();
    if (!slot || slot->Null) return std::string();
    if (displayText && !FDisplayFormat.empty()) return FormatDateTime(FDisplayFormat, slot->Float);
    switch (GetDataType()) {
        case ftDate: return FormatDateTime(FormatSettings.ShortDateFormat, slot->Float);
        case ftTime: return FormatDateTime(FormatSettings.LongTimeFormat, slot->Float);
        default: return DateTimeToStr(slot->Float);
    }
}

std::string TDateTimeField::ReadAsString() const { return FormatText(false); }

void TDateTimeField::SetAsString(const std::string& value) {
    std::string text = Trim(value);
    if (text.empty()) {
        Clear();
        return;
    }
    TDateTime parsed = 0;
    bool ok = false;
    const char* what = "date and time";
    // The format of the settings comes first, as that is how FormatText writes edit text, and ISO
    // is the fallback. Either parser may yield more than the type holds; SetAsDateTime cuts that
    // off.
    switch (GetDataType()) {
        case ftDate:
            what = "date";
            ok = TryStrToDate(text, parsed) || TryISOToDateTime(text, parsed);
            break;
        case ftTime:
            what = "time";
            ok = TryStrToTime(text, parsed) || TryISOToDateTime(text, parsed);
            break;
        default: ok = TryStrToDateTime(text, parsed) || TryISOToDateTime(text, parsed); break;
    }
    if (!ok) ConvertError(value, what);
    SetAsDateTime(parsed);
}

TDateTime TDateTimeField::ReadAsDateTime() const {
    const TFieldValue* slot = ReadSlot();
    return slot && !slot->Null ? slot->Float : 0.0;
}

// The value is days plus a fraction of a day, so a date field keeps the whole days and a time
// field the fraction: 45000.75 is stored as 45000 or as 0.75. Text and float assignments end here
// too and are cut the same way.
void TDateTimeField::SetAsDateTime(TDateTime value) {
    if (GetDataType() == ftDate) value = DateOf(value);
    else if (GetDataType() == ftTime) value = TimeOf(value);
    StoreValue(FloatValue(value));
}

double TDateTimeField::ReadAsFloat() const { return GetAsDateTime(); }

void TDateTimeField::SetAsFloat(double value) { SetAsDateTime(value); }

TVariant TDateTimeField::GetAsVariant() const {
    const TFieldValue* slot = ReadSlot();
    if (!slot || slot->Null) return TVariant::Null();
    return TVariant::FromDateTime(slot->Float);
}

TDateField::TDateField(TComponent* owner) : TDateTimeField(owner, ftDate) {}

TTimeField::TTimeField(TComponent* owner) : TDateTimeField(owner, ftTime) {}

// ---------------------------------------------------------------------------
// Blob and memo fields

TBlobField::TBlobField(TComponent* owner) : TBlobField(owner, ftBlob) {}

TBlobField::TBlobField(TComponent* owner, TFieldType type) : TField(owner) { SetDataType(type); }

std::string TBlobField::ReadAsString() const {
    const TFieldValue* slot = ReadSlot();
    return slot && !slot->Null ? slot->Str : std::string();
}

// The string carries its own length, so zero bytes inside binary data are stored like any others.
void TBlobField::SetAsString(const std::string& value) { StoreValue(StrValue(value)); }

TVariant TBlobField::GetAsVariant() const {
    const TFieldValue* slot = ReadSlot();
    if (!slot || slot->Null) return TVariant::Null();
    return TVariant(slot->Str);
}

// Edit text is the content itself, while display text is a placeholder whose case tells whether
// there is content: for a kind named Memo, '(Memo)' stands for some and '(memo)' for a null or
// empty value.
std::string TBlobField::FormatText(bool displayText) const {
    if (!displayText) return GetAsString();
    const TFieldValue* slot = ReadSlot();
    bool empty = !slot || slot->Null || slot->Str.empty();
    std::string word = BlobKindName();
    return "(" + (empty ? LowerCase(word) : word) + ")";
}

TMemoField::TMemoField(TComponent* owner) : TMemoField(owner, ftMemo) {}

TMemoField::TMemoField(TComponent* owner, TFieldType type) : TBlobField(owner, type) {}

TFmtMemoField::TFmtMemoField(TComponent* owner) : TMemoField(owner, ftFmtMemo) {}

TGraphicField::TGraphicField(TComponent* owner) : TBlobField(owner, ftGraphic) {}

// A new field type needs its case here. ftUnknown leaves the switch on purpose and meets the error
// below, which does not return, so the function never ends without a field.
TField* CreateFieldOfType(TFieldType type, TComponent* owner) {
    switch (type) {
        case ftString: return new TStringField(owner);
        case ftSmallint: return new TSmallintField(owner);
        case ftInteger: return new TIntegerField(owner);
        case ftWord: return new TWordField(owner);
        case ftAutoInc: return new TAutoIncField(owner);
        case ftLargeint: return new TLargeintField(owner);
        case ftBoolean: return new TBooleanField(owner);
        case ftFloat: return new TFloatField(owner);
        case ftCurrency: return new TCurrencyField(owner);
        case ftBCD: return new TBCDField(owner);
        case ftDate: return new TDateField(owner);
        case ftTime: return new TTimeField(owner);
        case ftDateTime: return new TDateTimeField(owner);
        case ftBlob: return new TBlobField(owner);
        case ftMemo: return new TMemoField(owner);
        case ftFmtMemo: return new TFmtMemoField(owner);
        case ftGraphic: return new TGraphicField(owner);
        case ftUnknown: break;
    }
    DatabaseError(std::string("Cannot create a field of type ") + FieldTypeName(type));
}

// ---------------------------------------------------------------------------
// TFields

TField* TFields::GetField(int index) const {
    if (index < 0 || index >= GetCount()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return FList[index];
}

// Returns nullptr for an unknown name, where FieldByName raises. The scan and the index share the
// 16-entry threshold with TFieldDefs::IndexOf.
TField* TFields::FindField(std::string_view name) const {
    if (FList.size() < IndexedFrom) {
        for (TField* field : FList)
            if (AnsiSameText(field->GetFieldName(), name)) return field;
        return nullptr;
    }
    // The index holds pointers to the fields, so one that outlived a removal could hand out a
    // destroyed field; this is why Remove marks it stale.
    if (!FIndexValid || FIndex.empty()) {
        FIndex.clear();
        FIndex.reserve(FList.size());
        for (TField* field : FList) FIndex.emplace(NameKey(field->GetFieldName()), field);
        FIndexValid = true;
    }
    const auto it = FIndex.find(NameKey(name));
    return it == FIndex.end() ? nullptr : it->second;
}

TField* TFields::FieldByName(std::string_view name) const {
    TField* field = FindField(name);
    if (!field) DatabaseError("Field '" + std::string(name) + "' not found");
    return field;
}

TField* TFields::FieldByNumber(int fieldNo) const {
    for (TField* field : FList)
        if (field->GetFieldNo() == fieldNo) return field;
    return nullptr;
}

int TFields::IndexOf(const TField* field) const {
    auto it = std::find(FList.begin(), FList.end(), field);
    return it == FList.end() ? -1 : static_cast<int>(it - FList.begin());
}

// The list neither owns the field nor checks its name; SetDataSet makes the duplicate check before
// it calls this. An index not yet built is left to FindField, as a lone entry would make it look
// complete.
void TFields::Add(TField* field) {
    FList.push_back(field);
    if (FIndexValid && !FIndex.empty()) FIndex.emplace(NameKey(field->GetFieldName()), field);
}

void TFields::Remove(TField* field) {
    // A field is listed once; fields go newest first as a rule.
    const auto it = std::find(FList.rbegin(), FList.rend(), field);
    if (it == FList.rend()) return;
    // The base of a reverse iterator lies one past its element, hence the step: for the last
    // field, it.base() is the end of the list and next(it).base() the field itself.
    FList.erase(std::next(it).base());
    FIndexValid = false;
}

// newIndex is the position after the move, counted once the field has been taken out: moving 0 to
// 2 in A B C D leaves B C D and then gives B C A D. Both indexes must be valid, which SetIndex
// ensures by clamping for its own call.
void TFields::Move(int curIndex, int newIndex) {
    TField* field = FList[curIndex];
    FList.erase(FList.begin() + curIndex);
    FList.insert(FList.begin() + newIndex, field);
    FIndexValid = false;
}

// ---------------------------------------------------------------------------
// Published properties

VX_PUBLISHED(TField, TComponent) {
    Property("Alignment", &TField::GetAlignment, &TField::SetAlignment).Default(taLeftJustify);
    // What counts as an unchanged label or width depends on the field itself, so a predicate
    // decides whether the value is stored, and not a fixed default.
    Property("DisplayLabel", &TField::GetDisplayLabel, &TField::SetDisplayLabel).Stored(&TField::IsDisplayLabelStored);
    Property("DisplayWidth", &TField::GetDisplayWidth, &TField::SetDisplayWidth).Stored(&TField::IsDisplayWidthStored);
    Property("EditMask", &TField::GetEditMask, &TField::SetEditMask);
    Property("FieldKind", &TField::GetFieldKind, &TField::SetFieldKind).Default(fkData);
    Property("FieldName", &TField::GetFieldName, &TField::SetFieldName);
    Property("KeyFields", &TField::GetKeyFields, &TField::SetKeyFields);
    Property("LookupCache", &TField::GetLookupCache, &TField::SetLookupCache).Default(false);
    Property("LookupDataSet", &TField::GetLookupDataSet, &TField::SetLookupDataSet);
    Property("LookupKeyFields", &TField::GetLookupKeyFields, &TField::SetLookupKeyFields);
    Property("LookupResultField", &TField::GetLookupResultField, &TField::SetLookupResultField);
    Property("ReadOnly", &TField::GetReadOnly, &TField::SetReadOnly).Default(false);
    Property("Required", &TField::GetRequired, &TField::SetRequired).Default(false);
    Property("Visible", &TField::GetVisible, &TField::SetVisible).Default(true);
    Event("OnChange", &TField::OnChange);
    Event("OnGetText", &TField::OnGetText);
    Event("OnSetText", &TField::OnSetText);
    Event("OnValidate", &TField::OnValidate);
}

VX_PUBLISHED(TStringField, TField) {
    // Has to stay equal to the size that the constructor sets, or a field left at its default
    // would not come back with the same size.
    Property("Size", &TStringField::GetSize, &TStringField::SetSize).Default(20);
}

VX_PUBLISHED(TNumericField, TField) {
    Property("DisplayFormat", &TNumericField::GetDisplayFormat, &TNumericField::SetDisplayFormat);
    Property("EditFormat", &TNumericField::GetEditFormat, &TNumericField::SetEditFormat);
}

VX_PUBLISHED(TIntegerField, TNumericField) {
    // 0 in both limits is the state without limits in CheckRange, so the defaults leave just the
    // range of the type.
    Property("MaxValue", &TIntegerField::GetMaxValue, &TIntegerField::SetMaxValue).Default(0);
    Property("MinValue", &TIntegerField::GetMinValue, &TIntegerField::SetMinValue).Default(0);
}

VX_PUBLISHED(TSmallintField, TIntegerField) {}
VX_PUBLISHED(TWordField, TIntegerField) {}
VX_PUBLISHED(TAutoIncField, TIntegerField) {}
VX_PUBLISHED(TLargeintField, TIntegerField) {}

VX_PUBLISHED(TFloatField, TNumericField) {
    Property("Currency", &TFloatField::GetCurrency, &TFloatField::SetCurrency).Default(false);
    Property("MaxValue", &TFloatField::GetMaxValue, &TFloatField::SetMaxValue);
    Property("MinValue", &TFloatField::GetMinValue, &TFloatField::SetMinValue);
    // 15 is also the upper bound to which SetPrecision clamps.
    Property("Precision", &TFloatField::GetPrecision, &TFloatField::SetPrecision).Default(15);
}

VX_PUBLISHED(TCurrencyField, TFloatField) {}
VX_PUBLISHED(TBCDField, TFloatField) {}

VX_PUBLISHED(TBooleanField, TField) {
    Property("DisplayValues", &TBooleanField::GetDisplayValues, &TBooleanField::SetDisplayValues);
}

VX_PUBLISHED(TDateTimeField, TField) {
    Property("DisplayFormat", &TDateTimeField::GetDisplayFormat, &TDateTimeField::SetDisplayFormat);
}

VX_PUBLISHED(TDateField, TDateTimeField) {}
VX_PUBLISHED(TTimeField, TDateTimeField) {}
VX_PUBLISHED(TBlobField, TField) {}
VX_PUBLISHED(TMemoField, TBlobField) {}
VX_PUBLISHED(TFmtMemoField, TMemoField) {}
VX_PUBLISHED(TGraphicField, TBlobField) {}

}  // namespace vx
