#pragma once

// Turns a parsed filter expression (platform/db/filterexpr.h) into an
// SQLite WHERE condition. Field names are resolved by the caller (who checks
// them against the catalogue) and quoted; every literal is bound as a
// parameter. The condition selects exactly the records the engine's own
// evaluation accepts: a comparison with NULL is unknown, also under "not",
// "like" and case-insensitive comparisons use the engine's own matching
// (through SQL functions registered on the connection).

#include <functional>
#include <string>
#include <string_view>

#include "platform/db/dbtypes.h"
#include "platform/db/filterexpr.h"
#include "platform/db/sqlite_keyset.h"

struct sqlite3;

namespace vx {

// Raised by TranslateFilter for a part of an expression that SQL cannot
// evaluate as the engine does (values of different kinds compared, "like"
// on a number or a date, a text field used as a condition), and by a
// resolver for a field the database does not hold: the caller then lets the
// engine filter the records itself.
struct TSQLiteFilterNotTranslatable {};

// What the translation needs to know of a field the filter names.
struct TSQLiteFilterColumn {
    std::string ColumnName;  // the column in the table, as the catalogue spells it
    TFieldType DataType = ftString;
};

// Returns the column for a field name, or raises EDatabaseError when the
// dataset has no such field (or the field is not a table column).
using TSQLiteFilterResolver = std::function<TSQLiteFilterColumn(std::string_view fieldName)>;

// A value as a field of type stores it: text read as a number for numeric
// fields, as a date for date fields (ISO text), "true"/"false" as 1/0 for
// Boolean fields. Raises EDatabaseError for a text that does not convert.
TSQLiteValue SQLiteValueForField(const TVariant& value, TFieldType type);

// What SQL evaluates as the engine does, for every SQL translation of a
// filter; each check raises TSQLiteFilterNotTranslatable for a part the
// engine must evaluate itself. Types are the fields' (ftUnknown for a
// literal).
// A field standing alone as a condition: a number or a Boolean.
void CheckFilterFieldCondition(TFieldType type);
// A comparison: values of one kind on both sides.
void CheckFilterComparable(const TFilterNode& left, TFieldType leftType, const TFilterNode& right,
                           TFieldType rightType);
// "like": text fields and text literals on both sides.
void CheckFilterLike(const TFilterNode& left, TFieldType leftType, const TFilterNode& right, TFieldType rightType);
// A literal beside a field of otherType, as the engine reads it; raises
// where SQL would read it otherwise.
TVariant FilterLiteralBeside(const TVariant& value, TFieldType otherType);

// Appends the condition for node to sql.
void TranslateFilter(TSQLiteBuilder& sql, const TFilterNode& node, const TSQLiteFilterResolver& resolve,
                     TFilterOptions options);

// Registers the functions and the collation the translated conditions use
// (vx_like, vx_nocase). Called by the connection when it opens.
void RegisterSQLiteFilterFunctions(sqlite3* db);
// Registers the aggregate vx_scaled_sums(scale, kinds, values...) the
// datasets' sums use (see TDataSet::GetScaledSums). Called by the connection when it
// opens.
void RegisterSQLiteSumFunctions(sqlite3* db);

}  // namespace vx
