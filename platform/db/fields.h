#pragma once

// Field definitions and fields: the typed view of a dataset's columns.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/classes/component.h"
#include "platform/db/dbtypes.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/variant.h"

namespace vx {

class TDataSet;
class TField;
class TFieldDefs;
class TStrings;

// ---------------------------------------------------------------------------
// Field definitions: what the storage holds, independent of TField objects.

class TFieldDef {
public:
    TFieldDef(TFieldDefs* owner, std::string name, TFieldType dataType, int size, bool required);

    const std::string& GetName() const { return FName; }
    void SetName(const std::string& value);
    TFieldType GetDataType() const { return FDataType; }
    void SetDataType(TFieldType value) { FDataType = value; }
    // Characters of a string field (0 for other types).
    int GetSize() const { return FSize; }
    void SetSize(int value) { FSize = value; }
    bool GetRequired() const { return FRequired; }
    void SetRequired(bool value) { FRequired = value; }
    // The storage does not let the column be written (computed columns).
    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value) { FReadOnly = value; }
    // Significant digits of BCD columns; 0 = the type's default.
    int GetPrecision() const { return FPrecision; }
    void SetPrecision(int value) { FPrecision = value; }

    // 1-based position among the definitions.
    int GetFieldNo() const;
    TFieldDefs* GetCollection() const { return FOwner; }

    // A field object of the class for the data type, bound to dataSet,
    // owned by owner.
    TField* CreateField(TComponent* owner, TDataSet* dataSet) const;

private:
    TFieldDefs* FOwner;
    std::string FName;
    TFieldType FDataType;
    int FSize;
    bool FRequired;
    bool FReadOnly = false;
    int FPrecision = 0;
};

class TFieldDefs {
public:
    explicit TFieldDefs(TDataSet* dataSet);
    ~TFieldDefs();
    TFieldDefs(const TFieldDefs&) = delete;
    TFieldDefs& operator=(const TFieldDefs&) = delete;

    // Appends a definition. An empty or duplicate name (case-insensitive)
    // raises EDatabaseError.
    TFieldDef* Add(const std::string& name, TFieldType dataType, int size = 0, bool required = false);
    void Clear();
    void Delete(int index);
    int GetCount() const { return static_cast<int>(FItems.size()); }
    TFieldDef* GetItem(int index) const;  // EListError for a bad index
    TFieldDef* operator[](int index) const { return GetItem(index); }
    // Case-insensitive; -1 / nullptr when absent.
    int IndexOf(std::string_view name) const;
    TFieldDef* FindDef(std::string_view name) const;
    // As FindDef, raising EDatabaseError "Field 'X' not found".
    TFieldDef* Find(std::string_view name) const;
    // Reads the definitions from the dataset's storage (also while closed).
    void Update();
    void Assign(const TFieldDefs& source);
    TDataSet* GetDataSet() const { return FDataSet; }

    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    friend class TFieldDef;

    TDataSet* FDataSet;
    std::vector<std::unique_ptr<TFieldDef>> FItems;
    // Folded name -> index of the first definition of that name, so that
    // adding and finding a definition costs the same however many there
    // are. Rebuilt on the next lookup after a delete or rename.
    mutable std::unordered_map<std::string, int> FIndex;
    mutable bool FIndexValid = true;
};

// ---------------------------------------------------------------------------
// Fields

using TFieldNotifyEvent = TEvent<void(TField* sender)>;
// text is the result; displayText tells display text from edit text.
using TFieldGetTextEvent = TEvent<void(TField* sender, std::string& text, bool displayText)>;
using TFieldSetTextEvent = TEvent<void(TField* sender, const std::string& text)>;

// A column of a dataset, read and written on the dataset's current record
// (or the record a data link switched to through its ActiveRecord).
//
// Reading a value while the dataset has no current record gives null.
// Writing needs dsEdit or dsInsert (dsCalcFields for calculated fields) and
// a field that can be modified; a value is converted first (a text the
// field cannot take raises EConvertError), then OnValidate sees the new
// value (raising keeps the old one), then the value is stored, the dataset
// is marked modified, the links get RecordChanged(field) and OnChange runs.
//
// A field is a component: a persistent field is created by the
// application (owner: its form) and attached with SetDataSet before the
// dataset opens; default fields are created by the dataset from its field
// definitions when it opens without persistent fields and freed when it
// closes.
class TField : public TComponent {
public:
    explicit TField(TComponent* owner);
    ~TField() override;

    // --- binding
    TDataSet* GetDataSet() const { return FDataSet; }
    // Moves the field to dataSet's Fields (at the end). Raises
    // EDatabaseError while either dataset is open.
    void SetDataSet(TDataSet* dataSet);
    const std::string& GetFieldName() const { return FFieldName; }
    void SetFieldName(const std::string& value);
    TFieldType GetDataType() const { return FDataType; }
    TFieldKind GetFieldKind() const { return FFieldKind; }
    void SetFieldKind(TFieldKind value);
    bool GetCalculated() const { return FFieldKind == fkCalculated; }
    bool GetLookup() const { return FFieldKind == fkLookup; }
    // 1-based position of the field's definition; 0 for calculated and
    // lookup fields.
    int GetFieldNo() const { return FFieldNo; }
    // Position in the dataset's Fields. Setting it moves the field there
    // (clamped) and tells the links that the layout changed.
    int GetIndex() const;
    void SetIndex(int value);
    // Characters of a string field (the editor's limit); 0 = no limit.
    std::uint16_t GetSize() const { return FSize; }
    virtual void SetSize(std::uint16_t value);

    // --- presentation
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    // DisplayLabel is the caption given by the application; DisplayName is
    // it, or the field name when none is given.
    std::string GetDisplayLabel() const { return GetDisplayName(); }
    void SetDisplayLabel(const std::string& value);
    bool IsDisplayLabelStored() const { return !FDisplayLabel.empty(); }
    std::string GetDisplayName() const { return FDisplayLabel.empty() ? FFieldName : FDisplayLabel; }
    // Width in characters; by default from the type (and Size for strings).
    int GetDisplayWidth() const { return FDisplayWidth > 0 ? FDisplayWidth : GetDefaultWidth(); }
    void SetDisplayWidth(int value);
    bool IsDisplayWidthStored() const { return FDisplayWidth > 0; }
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool value);
    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value);
    // Post refuses a record whose required field is null.
    bool GetRequired() const { return FRequired; }
    void SetRequired(bool value) { FRequired = value; }
    // The edit mask an editor applies ("mask;save-literals;blank").
    const std::string& GetEditMask() const { return FEditMask; }
    void SetEditMask(const std::string& value);

    // --- values
    // While a record is only browsed, the accessors below read its value
    // straight from the storage's column when the column holds it as they
    // return it (see InPlaceReads); otherwise they convert through the
    // type's ReadAs functions. A null field reads as empty, 0 or 0.0.
    bool IsNull() const;
    // Sets the field to null.
    void Clear();
    std::string GetAsString() const {
        std::uint64_t row;
        if (InPlaceRead(irString, row)) return std::string(FColumn.IsNull(row) ? std::string_view() : FColumn.Str(row));
        return ReadAsString();
    }
    virtual void SetAsString(const std::string& value);
    std::int32_t GetAsInteger() const {
        std::uint64_t row;
        if (InPlaceRead(irInteger, row)) return FColumn.IsNull(row) ? 0 : static_cast<std::int32_t>(FColumn.Int(row));
        return ReadAsInteger();
    }
    virtual void SetAsInteger(std::int32_t value);
    std::int64_t GetAsLargeInt() const {
        std::uint64_t row;
        if (InPlaceRead(irLargeInt, row)) return FColumn.IsNull(row) ? 0 : FColumn.Int(row);
        return ReadAsLargeInt();
    }
    virtual void SetAsLargeInt(std::int64_t value);
    double GetAsFloat() const {
        std::uint64_t row;
        if (InPlaceRead(irFloat, row)) return FColumn.IsNull(row) ? 0.0 : FColumn.Float(row);
        return ReadAsFloat();
    }
    virtual void SetAsFloat(double value);
    virtual double GetAsCurrency() const { return GetAsFloat(); }
    virtual void SetAsCurrency(double value) { SetAsFloat(value); }
    virtual bool GetAsBoolean() const;
    virtual void SetAsBoolean(bool value);
    TDateTime GetAsDateTime() const {
        std::uint64_t row;
        if (InPlaceRead(irDateTime, row)) return FColumn.IsNull(row) ? 0.0 : FColumn.Float(row);
        return ReadAsDateTime();
    }
    virtual void SetAsDateTime(TDateTime value);
    // Null for a null field; otherwise the value in its natural kind.
    virtual TVariant GetAsVariant() const;
    // Null or unassigned clears the field; other kinds are converted.
    virtual void SetAsVariant(const TVariant& value);
    TVariant GetValue() const { return GetAsVariant(); }
    void SetValue(const TVariant& value) { SetAsVariant(value); }
    // The value before the pending edit (the current value in browse
    // state; null while inserting).
    TVariant GetOldValue() const;

    // --- text
    // The text shown for the value: OnGetText when assigned, else the
    // type's display format.
    std::string GetDisplayText() const;
    // The text an editor starts with: OnGetText (displayText false) when
    // assigned, else the type's edit format.
    std::string GetEditText() const;
    // Stores an edited text: OnSetText when assigned, else SetText.
    void SetEditText(const std::string& value);
    // The edit text without OnGetText/OnSetText indirection of the value.
    std::string GetText() const { return GetEditText(); }
    // Converts text to the field's type and stores it; an empty text
    // clears non-string fields. EConvertError for a text the field cannot
    // take; the value is then unchanged.
    virtual void SetText(const std::string& value);

    // Whether an editor should accept the typed character.
    virtual bool IsValidChar(char32_t ch) const;
    virtual bool IsBlob() const { return false; }
    // The field can be written now: not read-only, its dataset can be
    // modified, and for a lookup field its key fields can be.
    bool CanModify() const;
    // Asks the dataset's links to focus a control showing this field.
    void FocusControl();

    // --- lookup definition (FieldKind fkLookup)
    // This dataset's key fields (';'-separated), the dataset they are
    // looked up in, its key fields and the field whose value is shown.
    const std::string& GetKeyFields() const { return FKeyFields; }
    void SetKeyFields(const std::string& value);
    TDataSet* GetLookupDataSet() const { return FLookupDataSet; }
    void SetLookupDataSet(TDataSet* value);
    const std::string& GetLookupKeyFields() const { return FLookupKeyFields; }
    void SetLookupKeyFields(const std::string& value);
    const std::string& GetLookupResultField() const { return FLookupResultField; }
    void SetLookupResultField(const std::string& value);
    // Keep looked-up values per key instead of searching each time;
    // RefreshLookupList forgets them.
    bool GetLookupCache() const { return FLookupCache; }
    void SetLookupCache(bool value);
    void RefreshLookupList();

    // --- events
    TFieldNotifyEvent OnChange;
    TFieldNotifyEvent OnValidate;
    TFieldGetTextEvent OnGetText;
    TFieldSetTextEvent OnSetText;

    void Notification(TComponent* component, TOperation operation) override;
    // Form streams write a persistent field as a child of its dataset and
    // attach it to that dataset when they read it.
    bool HasParent() const override { return true; }
    TComponent* GetParentComponent() const override;
    void SetParentComponent(TComponent* parent) override;

protected:
    // The text of the value; displayText tells display from edit text.
    // The base gives AsString.
    virtual std::string FormatText(bool displayText) const;
    // The width used when DisplayWidth is not set.
    virtual int GetDefaultWidth() const { return 10; }
    // Puts value into the current record with the checks, validation and
    // notices described with the class.
    void StoreValue(const TFieldValue& value);
    // The type's reads, for the accessors of the same names (AsString and
    // so on) when the value is not read in place. The base raises
    // "Cannot access field 'X' as type Y"; AsLargeInt defaults to AsInteger.
    virtual std::string ReadAsString() const;
    virtual std::int32_t ReadAsInteger() const;
    virtual std::int64_t ReadAsLargeInt() const;
    virtual double ReadAsFloat() const;
    virtual TDateTime ReadAsDateTime() const;
    // The accessors that read a column of columnClass (see TColumnView) as
    // it is: the irX flags. The base: none.
    enum : std::uint8_t { irString = 1, irInteger = 2, irLargeInt = 4, irFloat = 8, irDateTime = 16 };
    virtual std::uint8_t InPlaceReads(std::uint8_t /*columnClass*/) const { return 0; }
    // The value slot of the record being read; nullptr when there is none.
    const TFieldValue* ReadSlot() const;
    // The column the field reads in place while the record is only
    // browsed (its buffer not filled), with its row; else nullptr.
    const TColumnView* InPlaceColumn(std::uint64_t& row) const {
        if (FColumn.Class == TColumnView::None || FValidating) return nullptr;
        row = FInPlaceRecord->Row;
        return row != TInPlaceRecord::NoRow ? &FColumn : nullptr;
    }
    // True, with the row, when the accessor flagged read reads the column.
    // (No read is flagged while OnValidate runs.)
    bool InPlaceRead(std::uint8_t read, std::uint64_t& row) const {
        if (!(FInPlaceReads & read)) return false;
        row = FInPlaceRecord->Row;
        return row != TInPlaceRecord::NoRow;
    }
    // "Cannot access field 'X' as type Y".
    [[noreturn]] void AccessError(const char* typeName) const;
    // "'text' is not a valid <what> value for field 'X'".
    [[noreturn]] void ConvertError(const std::string& text, const char* what) const;
    void SetDataType(TFieldType value) { FDataType = value; }
    // A display property changed: the links repaint (or relayout).
    void PropertyChanged(bool layoutAffected);

private:
    friend class TDataSet;
    friend class TFields;
    friend class TFieldDef;
    TVariant LookupValue(const std::vector<TVariant>& keys) const;
    void CheckInactive() const;

    TDataSet* FDataSet = nullptr;
    std::string FFieldName;
    TFieldType FDataType = ftUnknown;
    TFieldKind FFieldKind = fkData;
    int FFieldNo = 0;
    int FSlot = -1;  // index in TRecordBuffer::Values
    std::uint16_t FSize = 0;
    TAlignment FAlignment = taLeftJustify;
    std::string FDisplayLabel;
    int FDisplayWidth = 0;
    bool FVisible = true;
    bool FReadOnly = false;
    bool FRequired = false;
    std::string FEditMask;
    std::string FKeyFields;
    TDataSet* FLookupDataSet = nullptr;
    std::string FLookupKeyFields;
    std::string FLookupResultField;
    bool FLookupCache = false;
    mutable std::vector<std::pair<TVariant, TVariant>> FLookupCacheItems;
    const TFieldValue* FValidating = nullptr;  // the value OnValidate sees
    // Set by the dataset from its column views (TDataSet::LoadViews): the
    // field's column, the accessors that read it (InPlaceReads) and the
    // dataset's record read in place. Class None and no reads while the
    // field has no column.
    void SetColumn(const TColumnView& column, const TInPlaceRecord* record) {
        FColumn = column;
        FInPlaceRecord = record;
        UpdateInPlaceReads();
    }
    void UpdateInPlaceReads() {
        FInPlaceReads = FColumn.Class == TColumnView::None || FValidating ? 0 : InPlaceReads(FColumn.Class);
    }
    void ClearColumn() { SetColumn(TColumnView(), nullptr); }
    TColumnView FColumn;
    std::uint8_t FInPlaceReads = 0;
    const TInPlaceRecord* FInPlaceRecord = nullptr;
};

class TStringField : public TField {
public:
    explicit TStringField(TComponent* owner);
    void SetAsString(const std::string& value) override;
    void SetAsInteger(std::int32_t value) override;
    void SetAsLargeInt(std::int64_t value) override;
    void SetAsFloat(double value) override;
    bool GetAsBoolean() const override;
    void SetAsBoolean(bool value) override;
    void SetAsDateTime(TDateTime value) override;
    TVariant GetAsVariant() const override;
    void SetText(const std::string& value) override;

protected:
    std::uint8_t InPlaceReads(std::uint8_t columnClass) const override { return columnClass == 3 ? irString : 0; }
    std::string ReadAsString() const override;
    std::int32_t ReadAsInteger() const override;
    std::int64_t ReadAsLargeInt() const override;
    double ReadAsFloat() const override;
    TDateTime ReadAsDateTime() const override;
    int GetDefaultWidth() const override { return GetSize() > 0 ? GetSize() : 20; }
};

// Integer and float fields: right-aligned, formatted through FormatFloat.
class TNumericField : public TField {
public:
    explicit TNumericField(TComponent* owner);
    // Format of the display text; empty = plain digits (integers) or the
    // general format with Precision (floats).
    const std::string& GetDisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const std::string& value);
    // Format of the edit text; empty = the display rules without grouping.
    const std::string& GetEditFormat() const { return FEditFormat; }
    void SetEditFormat(const std::string& value);
    void SetText(const std::string& value) override;

private:
    std::string FDisplayFormat;
    std::string FEditFormat;
};

// 32-bit integers; a MinValue/MaxValue pair other than 0, 0 narrows the
// range the field accepts.
class TIntegerField : public TNumericField {
public:
    explicit TIntegerField(TComponent* owner);
    std::int32_t GetMinValue() const { return FMinValue; }
    void SetMinValue(std::int32_t value) { FMinValue = value; }
    std::int32_t GetMaxValue() const { return FMaxValue; }
    void SetMaxValue(std::int32_t value) { FMaxValue = value; }

    void SetAsString(const std::string& value) override;
    void SetAsInteger(std::int32_t value) override;
    void SetAsLargeInt(std::int64_t value) override;
    void SetAsFloat(double value) override;
    bool GetAsBoolean() const override;
    void SetAsBoolean(bool value) override;
    TVariant GetAsVariant() const override;
    bool IsValidChar(char32_t ch) const override;

protected:
    std::uint8_t InPlaceReads(std::uint8_t columnClass) const override {
        return columnClass <= 1 ? irInteger | irLargeInt : 0;
    }
    std::string ReadAsString() const override;
    std::int32_t ReadAsInteger() const override;
    std::int64_t ReadAsLargeInt() const override;
    double ReadAsFloat() const override;
    TIntegerField(TComponent* owner, TFieldType type, std::int64_t low, std::int64_t high);
    std::string FormatText(bool displayText) const override;
    int GetDefaultWidth() const override { return 11; }
    // Raises ERangeError outside the field's range.
    void CheckRange(std::int64_t value) const;
    std::int64_t FLow, FHigh;  // the type's range

private:
    std::int32_t FMinValue = 0;
    std::int32_t FMaxValue = 0;
};

class TSmallintField : public TIntegerField {
public:
    explicit TSmallintField(TComponent* owner);
protected:
    int GetDefaultWidth() const override { return 6; }
};

class TWordField : public TIntegerField {
public:
    explicit TWordField(TComponent* owner);
protected:
    int GetDefaultWidth() const override { return 6; }
};

// Numbered by the storage when a record is inserted without a value.
class TAutoIncField : public TIntegerField {
public:
    explicit TAutoIncField(TComponent* owner);
};

class TLargeintField : public TIntegerField {
public:
    explicit TLargeintField(TComponent* owner);
    void SetAsInteger(std::int32_t value) override { SetAsLargeInt(value); }
    void SetAsLargeInt(std::int64_t value) override;
protected:
    // AsInteger checks the range.
    std::uint8_t InPlaceReads(std::uint8_t columnClass) const override { return columnClass <= 1 ? irLargeInt : 0; }
    std::int32_t ReadAsInteger() const override;
    int GetDefaultWidth() const override { return 15; }
};

// Double values. Display text: DisplayFormat through FormatFloat, else
// the currency format when Currency is set, else the general format with
// Precision significant digits. Edit text: EditFormat, else the general
// (or, with Currency, fixed) format.
class TFloatField : public TNumericField {
public:
    explicit TFloatField(TComponent* owner);
    bool GetCurrency() const { return FCurrency; }
    void SetCurrency(bool value);
    // Significant digits, 2..15; default 15.
    int GetPrecision() const { return FPrecision; }
    void SetPrecision(int value);
    double GetMinValue() const { return FMinValue; }
    void SetMinValue(double value) { FMinValue = value; }
    double GetMaxValue() const { return FMaxValue; }
    void SetMaxValue(double value) { FMaxValue = value; }

    void SetAsString(const std::string& value) override;
    void SetAsInteger(std::int32_t value) override;
    void SetAsLargeInt(std::int64_t value) override;
    void SetAsFloat(double value) override;
    TVariant GetAsVariant() const override;
    bool IsValidChar(char32_t ch) const override;

protected:
    std::uint8_t InPlaceReads(std::uint8_t columnClass) const override { return columnClass == 2 ? irFloat : 0; }
    std::string ReadAsString() const override;
    std::int32_t ReadAsInteger() const override;
    std::int64_t ReadAsLargeInt() const override;
    double ReadAsFloat() const override;
    TFloatField(TComponent* owner, TFieldType type);
    std::string FormatText(bool displayText) const override;

private:
    bool FCurrency = false;
    int FPrecision = 15;
    double FMinValue = 0;
    double FMaxValue = 0;
};

// A float field whose Currency flag is set by default.
class TCurrencyField : public TFloatField {
public:
    explicit TCurrencyField(TComponent* owner);
    TVariant GetAsVariant() const override;
};

// Fixed-point decimal values (held as doubles, rounded to four decimals).
class TBCDField : public TFloatField {
public:
    explicit TBCDField(TComponent* owner);
    void SetAsFloat(double value) override;
    TVariant GetAsVariant() const override;
};

// DisplayValues "True;False" names the two values for text in and out.
class TBooleanField : public TField {
public:
    explicit TBooleanField(TComponent* owner);
    const std::string& GetDisplayValues() const { return FDisplayValues; }
    void SetDisplayValues(const std::string& value);

    void SetAsString(const std::string& value) override;
    bool GetAsBoolean() const override;
    void SetAsBoolean(bool value) override;
    void SetAsInteger(std::int32_t value) override;
    TVariant GetAsVariant() const override;

protected:
    std::string ReadAsString() const override;
    std::int32_t ReadAsInteger() const override;
    int GetDefaultWidth() const override;

private:
    std::string FDisplayValues = "True;False";
    std::string FTrueText = "True", FFalseText = "False";
};

// Dates and times as TDateTime. DisplayFormat through FormatDateTime;
// empty = the format settings' short date (dates), long time (times) or
// both (date-times). Text is read back with the format settings.
class TDateTimeField : public TField {
public:
    explicit TDateTimeField(TComponent* owner);
    const std::string& GetDisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const std::string& value);

    void SetAsString(const std::string& value) override;
    void SetAsDateTime(TDateTime value) override;
    void SetAsFloat(double value) override;
    TVariant GetAsVariant() const override;

protected:
    std::uint8_t InPlaceReads(std::uint8_t columnClass) const override {
        return columnClass == 2 ? irFloat | irDateTime : 0;
    }
    std::string ReadAsString() const override;
    TDateTime ReadAsDateTime() const override;
    double ReadAsFloat() const override;
    TDateTimeField(TComponent* owner, TFieldType type);
    std::string FormatText(bool displayText) const override;
    int GetDefaultWidth() const override { return 18; }

private:
    std::string FDisplayFormat;
};

class TDateField : public TDateTimeField {
public:
    explicit TDateField(TComponent* owner);
protected:
    int GetDefaultWidth() const override { return 10; }
};

class TTimeField : public TDateTimeField {
public:
    explicit TTimeField(TComponent* owner);
protected:
    int GetDefaultWidth() const override { return 10; }
};

// Binary data. Display text "(BLOB)" ("(blob)" when null).
class TBlobField : public TField {
public:
    explicit TBlobField(TComponent* owner);
    bool IsBlob() const override { return true; }
    void SetAsString(const std::string& value) override;
    TVariant GetAsVariant() const override;
    void SetText(const std::string& value) override { SetAsString(value); }

protected:
    std::string ReadAsString() const override;
    TBlobField(TComponent* owner, TFieldType type);
    std::string FormatText(bool displayText) const override;
    // "BLOB", "MEMO", "GRAPHIC": the display text's word.
    virtual const char* BlobKindName() const { return "BLOB"; }
};

// Text of any length. Display text "(MEMO)" ("(memo)" when null); AsString
// is the whole text.
class TMemoField : public TBlobField {
public:
    explicit TMemoField(TComponent* owner);
protected:
    TMemoField(TComponent* owner, TFieldType type);
    const char* BlobKindName() const override { return "MEMO"; }
};

class TFmtMemoField : public TMemoField {
public:
    explicit TFmtMemoField(TComponent* owner);
};

class TGraphicField : public TBlobField {
public:
    explicit TGraphicField(TComponent* owner);
protected:
    const char* BlobKindName() const override { return "GRAPHIC"; }
};

// A new field object of the class for type (TIntegerField for ftInteger,
// ...), owned by owner. EDatabaseError for ftUnknown.
TField* CreateFieldOfType(TFieldType type, TComponent* owner);

// ---------------------------------------------------------------------------
// The fields of a dataset in their order (TField::Index). Not owning.

class TFields {
public:
    explicit TFields(TDataSet* dataSet) : FDataSet(dataSet) {}
    TFields(const TFields&) = delete;
    TFields& operator=(const TFields&) = delete;

    int GetCount() const { return static_cast<int>(FList.size()); }
    // EListError "List index out of bounds (i)" for a bad index.
    TField* GetField(int index) const;
    TField* operator[](int index) const { return GetField(index); }
    // Case-insensitive name; nullptr when absent.
    TField* FindField(std::string_view name) const;
    // As FindField, raising EDatabaseError "Field 'X' not found".
    TField* FieldByName(std::string_view name) const;
    // The field with that definition number, or nullptr.
    TField* FieldByNumber(int fieldNo) const;
    int IndexOf(const TField* field) const;
    TDataSet* GetDataSet() const { return FDataSet; }

    auto begin() const { return FList.begin(); }
    auto end() const { return FList.end(); }

private:
    friend class TDataSet;
    friend class TField;
    friend class TFieldDef;
    void Add(TField* field);
    void Remove(TField* field);
    void Move(int curIndex, int newIndex);
    void Clear() {
        FList.clear();
        FIndex.clear();
    }
    // A field of the list was renamed.
    void NameChanged() { FIndexValid = false; }

    TDataSet* FDataSet;
    std::vector<TField*> FList;
    // Folded name -> the first field of that name, for lists long enough to
    // need it; rebuilt on the next lookup after a removal, move or rename.
    mutable std::unordered_map<std::string, TField*> FIndex;
    mutable bool FIndexValid = true;
};

}  // namespace vx
