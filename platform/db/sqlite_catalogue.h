#pragma once

// What a schema-driven user interface reads from an SQLite database beyond
// the tables and their columns: foreign keys (lookups), the value lists of
// CHECK (col IN (...)) constraints (pick lists), whether an order is served
// by an index (sorting at once instead of sorting a key list), and the
// column a lookup shows.
//
// Every table and column name is checked against the catalogue and quoted;
// hostile names (quotes, spaces, keywords, any Unicode) work like any other.

#include <string>
#include <string_view>
#include <vector>

#include "platform/db/sqlite_connection.h"
#include "platform/rtl/variant.h"

namespace vx {

// One foreign key of a table: its columns refer to those of another table.
struct TSQLiteForeignKey {
    std::vector<std::string> Columns;            // in the referring table, in key order
    std::string ReferencedTable;                 // as the constraint names it
    // The referenced columns, one per column; a constraint that names none
    // refers to the referenced table's primary key, whose columns are given
    // here (empty when that table does not exist or has no primary key).
    std::vector<std::string> ReferencedColumns;
    std::string OnUpdate, OnDelete;              // "NO ACTION", "CASCADE", ...
};

// The foreign keys of a table, in the order SQLite lists them; raises
// EDatabaseError "Table 'X' not found" when there is no such table.
std::vector<TSQLiteForeignKey> SQLiteForeignKeys(TSQLiteConnection& connection, std::string_view table);

// The values a CHECK (column IN (v1, v2, ...)) constraint allows a column:
// texts as strings, integers as Int64, reals as doubles, in the order
// written.
struct TSQLiteCheckList {
    std::string Column;  // as the table declares it
    std::vector<TVariant> Values;
};

// The value lists of a table's columns, in column order; columns without
// one are left out. Raises EDatabaseError "Table 'X' not found".
std::vector<TSQLiteCheckList> SQLiteCheckLists(TSQLiteConnection& connection, std::string_view table);

// The value lists of a CREATE TABLE statement as SQLite stores it, for the
// given columns (matched ignoring ASCII case). Only a constraint that is
// exactly "name IN (literal, ...)" gives a list; a column with several
// such constraints gets the values all of them allow. Anything the reader
// cannot take apart with certainty (NOT IN, a list with an expression, a
// condition joined by AND/OR, text it cannot parse) gives no list for
// that column, never a wrong one.
std::vector<TSQLiteCheckList> ParseSQLiteCheckLists(std::string_view createTable,
                                                    const std::vector<std::string>& columns);

// One column of an order.
struct TSQLiteOrderTerm {
    std::string Column;
    bool Descending = false;
};

// Whether SQLite reads the table in this order (followed by the row
// identity, as TSQLiteTable pages it) straight from the rowid, the
// primary key or an index, without sorting: an empty order always is.
// Raises EDatabaseError when the table or a column does not exist.
bool SQLiteOrderUsesIndex(TSQLiteConnection& connection, std::string_view table,
                          const std::vector<TSQLiteOrderTerm>& order);

// Whether SQLite's plan for a SELECT sorts its rows in a temporary b-tree
// (for ORDER BY, DISTINCT or GROUP BY) instead of reading them in order.
bool SQLiteStatementSorts(TSQLiteConnection& connection, std::string_view select);

// The first column of the table holding text (declared with a type SQLite
// gives text affinity: CHAR, CLOB or TEXT in its name), not counting the
// columns of the primary key; "" when there is none. Raises
// EDatabaseError "Table 'X' not found".
std::string SQLiteFirstTextColumn(TSQLiteConnection& connection, std::string_view table);

}  // namespace vx
