#pragma once

// Types shared by the dataset engine, its fields, data links and the
// concrete datasets.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/classes/typinfo.h"
#include "platform/rtl/events.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/object.h"
#include "platform/rtl/sets.h"

namespace vx {

// Every error of the data access layer: a whole sentence naming the field,
// dataset or value concerned ("Field 'Amount' not found").
VX_DECLARE_EXCEPTION(EDatabaseError, Exception);

// Raises EDatabaseError with message.
[[noreturn]] void DatabaseError(const std::string& message);

// Horizontal alignment of a field's text.
enum TAlignment : std::uint8_t { taLeftJustify, taRightJustify, taCenter };
VX_ENUM(TAlignment, taLeftJustify, taRightJustify, taCenter)

using TNotifyEvent = TEvent<void(TObject* sender)>;

// The states of a dataset, in this ordinal order (callers test "dsInsert
// and later").
enum TDataSetState : std::uint8_t {
    dsInactive,    // closed
    dsBrowse,      // open, no pending change
    dsEdit,        // the current record is being changed
    dsInsert,      // a new record is being entered
    dsSetKey,      // key values are being set
    dsCalcFields,  // calculated fields of a record are being computed
    dsFilter,      // a record is being tested by the filter
    dsNewValue,
    dsOldValue,    // fields read the values the record had before the edit
    dsCurValue,
    dsOpening,     // the dataset is being opened
};

// What a dataset tells its data sources and links.
enum TDataEvent : std::uint8_t {
    deFieldChange,      // a field of the current record changed (info: the field)
    deRecordChange,     // the current record changed as a whole (info: nullptr)
    deDataSetChange,    // the window of records was rebuilt
    deDataSetScroll,    // the current record moved
    deLayoutChange,     // the field layout changed (order, visibility, width)
    deUpdateRecord,     // links are asked for their data before a post
    deUpdateState,      // the dataset's state changed
    deCheckBrowseMode,  // a pending edit is about to be posted or cancelled
    dePropertyChange,
    deFieldListChange,  // fields were created or destroyed
    deFocusControl,     // a field asks for the focus (info: TField**)
    deActiveChange,     // the dataset opened or closed
};

enum TFieldType : std::uint8_t {
    ftUnknown,
    ftString,
    ftSmallint,
    ftInteger,
    ftWord,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftBCD,
    ftDate,
    ftTime,
    ftDateTime,
    ftAutoInc,
    ftBlob,
    ftMemo,
    ftGraphic,
    ftFmtMemo,
    ftLargeint,
};

// The name of a field type as written in messages and CSV headers
// ("String", "Integer", ...).
const char* FieldTypeName(TFieldType type);

// True for the types whose values are numbers: the integer types, float,
// currency and BCD (not boolean, dates or times).
constexpr bool IsNumericFieldType(TFieldType type) {
    switch (type) {
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftAutoInc:
        case ftLargeint:
        case ftFloat:
        case ftCurrency:
        case ftBCD: return true;
        default: return false;
    }
}

enum TFieldKind : std::uint8_t { fkData, fkCalculated, fkLookup, fkInternalCalc };
VX_ENUM(TFieldKind, fkData, fkCalculated, fkLookup, fkInternalCalc)

enum TLocateOption : std::uint8_t { loCaseInsensitive, loPartialKey };
using TLocateOptions = TSet<TLocateOption>;

// foCaseInsensitive: string comparisons of the filter ignore case.
// foNoPartialCompare: a trailing '*' in a string literal compared with '='
// is an ordinary character instead of a prefix wildcard.
enum TFilterOption : std::uint8_t { foCaseInsensitive, foNoPartialCompare };
VX_ENUM(TFilterOption, foCaseInsensitive, foNoPartialCompare)
using TFilterOptions = TSet<TFilterOption>;

// Opaque identity of a record, compared with TDataSet::CompareBookmarks.
// Empty for a record that has none (one being inserted). A bookmark stays
// valid as long as its record exists.
using TBookmark = std::string;

// One value of a record buffer. Which member holds it follows the field's
// data type:
//   Int    ftSmallint, ftInteger, ftWord, ftAutoInc, ftLargeint, ftBoolean (0/1)
//   Float  ftFloat, ftCurrency, ftBCD, and ftDate, ftTime, ftDateTime
//          as TDateTime (days since 1899-12-30)
//   Str    ftString (UTF-8), ftMemo, ftFmtMemo, ftBlob, ftGraphic (bytes)
// Null says the database null; the other members are then meaningless.
struct TFieldValue {
    bool Null = true;
    union {
        std::int64_t Int = 0;
        double Float;
    };
    std::string Str;

    void Clear() { Null = true; Int = 0; Str.clear(); }
    void SetInt(std::int64_t value) { Null = false; Int = value; }
    void SetFloat(double value) { Null = false; Float = value; }
    void SetStr(std::string_view value) { Null = false; Str.assign(value.data(), value.size()); }
};

// A column of a dataset's storage that fields read in place (see
// TRecordBuffer's Pending). Class says the layout: 0 int32, 1 int64,
// 2 double (Data), 3 text (Data + Offset[row], Length[row] bytes); None
// stands for no column. Nulls has one bit per row, or is nullptr when the
// column holds no null.
struct TColumnView {
    static constexpr std::uint8_t None = 0xFF;
    std::uint8_t Class = None;
    const void* Data = nullptr;
    const std::uint32_t* Offset = nullptr;
    const std::uint32_t* Length = nullptr;
    const std::uint64_t* Nulls = nullptr;

    bool IsNull(std::uint64_t row) const { return Nulls && ((Nulls[row >> 6] >> (row & 63)) & 1) != 0; }
    std::int64_t Int(std::uint64_t row) const {
        return Class == 0 ? static_cast<const std::int32_t*>(Data)[row] : static_cast<const std::int64_t*>(Data)[row];
    }
    double Float(std::uint64_t row) const { return static_cast<const double*>(Data)[row]; }
    std::string_view Str(std::uint64_t row) const {
        return std::string_view(static_cast<const char*>(Data) + Offset[row], Length[row]);
    }
};

// The record that a dataset's fields read in place from its columns: its
// Row of the storage while the current record is only browsed and its
// buffer is not filled, else NoRow.
struct TInPlaceRecord {
    static constexpr std::uint64_t NoRow = ~std::uint64_t(0);
    std::uint64_t Row = NoRow;

    bool Active() const { return Row != NoRow; }
};

// One record as the engine holds it in its window of records.
//
// Values has one entry per field definition (in TFieldDefs order, entry i
// for FieldDefs[i]), followed by one entry per calculated or lookup field.
// A concrete dataset fills the first FieldDefs.Count() entries and the
// bookmark; the engine computes the rest.
//
// A dataset that can read its records' values in place may leave Values
// unfilled when the engine asks for a window record it may only browse
// (TDataSet::DeferringValues): it sets Pending, and fills the values in
// InternalFillValues when the engine needs them. A dataset that always fills
// Values never sets Pending.
struct TRecordBuffer {
    TBookmark Bookmark;
    std::vector<TFieldValue> Values;
    bool Pending = false;     // Values not filled yet
    std::uint64_t Position = 0;  // while Pending: the record's row in the columns
};

}  // namespace vx
