#pragma once

// What vxgrid needs to know about a table to set the grid up: its key,
// the columns that refer to other tables (shown through the referenced
// table's first text column), the columns whose values a CHECK limits to a
// list (shown as pick lists), and the rough number of rows.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/db/sqlite_connection.h"

namespace vx::vxgrid {

struct TLookupColumn {
    std::string Column;       // the referring column
    std::string RefTable;     // the referenced table
    std::string RefKey;       // its key column
    std::string RefText;      // its first text column, shown instead of the key
};

struct TPickListColumn {
    std::string Column;
    std::vector<std::string> Values;
};

struct TTableSchema {
    std::string Table;
    bool IsView = false;
    std::vector<std::string> KeyColumns;  // the primary key, in key order (may be empty)
    std::vector<TLookupColumn> Lookups;
    std::vector<TPickListColumn> PickLists;
    // An upper bound of the rows, cheap to know (the largest rowid); -1
    // when there is none.
    std::int64_t RowsEstimate = -1;

    const TLookupColumn* FindLookup(const std::string& column) const;
    const TPickListColumn* FindPickList(const std::string& column) const;
};

// Reads the schema of a table or view from the connection's catalogue.
TTableSchema ReadTableSchema(TSQLiteConnection& connection, const std::string& table);

}  // namespace vx::vxgrid
