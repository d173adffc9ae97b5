#pragma once

// Turns a parsed filter expression (platform/db/filterexpr.h) into a
// PostgreSQL WHERE condition that selects exactly the records the engine's
// own evaluation accepts: text compares by code point (COLLATE "C"), a
// comparison with NULL is unknown, also under "not", and "like" patterns
// (% * any run, _ ? one character) become LIKE patterns with the server's
// escape character escaped. Field names are resolved by the caller, who
// checks them against the catalogue; every literal is bound as a parameter
// of the column's type.

#include <functional>
#include <string>
#include <string_view>

#include "platform/db/dbtypes.h"
#include "platform/db/filterexpr.h"
#include "platform/db/pg_connection.h"
#include "platform/db/sqlite_filter.h"

namespace vx {

struct TPGFilterColumn {
    std::string ColumnName;  // as the catalogue spells it
    TFieldType DataType = ftString;
    unsigned TypeOid = 0;
};

using TPGFilterResolver = std::function<TPGFilterColumn(std::string_view fieldName)>;

// Raised for a part the server cannot evaluate as the engine does (values
// of different kinds compared, "like" on a number or with a pattern taken
// from a field, a text used as a condition): the engine then filters the
// records itself.
using EPGFilterNotTranslatable = TSQLiteFilterNotTranslatable;

// A value as a parameter for a column of the field type and type oid;
// raises EDatabaseError for a text that does not convert.
TPGParam PGValueForField(const TVariant& value, TFieldType type, unsigned oid);

void TranslatePGFilter(TPGBuilder& sql, const TFilterNode& node, const TPGFilterResolver& resolve,
                       TFilterOptions options);

}  // namespace vx
