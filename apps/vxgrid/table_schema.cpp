/*
 * Gathers what the window needs to know about a table beyond its rows: key columns, columns shown
 * through another table, columns with a fixed list of values, and a rough row count.
 * ReadTableSchema fills it from the database's catalogue, and the two finders search the result by
 * column name, ignoring case.
 */
#include "apps/vxgrid/table_schema.h"

#include "platform/db/sqlite_catalogue.h"
#include "platform/db/sqlite_statement.h"
#include "platform/rtl/sysutils.h"

namespace vx::vxgrid {

// The pointer leads into Lookups, so it holds only while the schema lives and that list is
// unchanged.
const TLookupColumn* TTableSchema::FindLookup(const std::string& column) const {
    for (const TLookupColumn& lookup : Lookups)
        if (SameText(lookup.Column, column)) return &lookup;
    return nullptr;
}

const TPickListColumn* TTableSchema::FindPickList(const std::string& column) const {
    for (const TPickListColumn& list : PickLists)
        if (SameText(list.Column, column)) return &list;
    return nullptr;
}

TTableSchema ReadTableSchema(TSQLiteConnection& connection, const std::string& table) {
    const TSQLiteTableInfo info = connection.TableInfo(table);
    TTableSchema schema;
    schema.Table = info.Name;
    schema.IsView = info.IsView;
    // PrimaryKey holds positions in Columns; its order is kept.
    for (int index : info.PrimaryKey) schema.KeyColumns.push_back(info.Columns[static_cast<std::size_t>(index)].Name);
    if (!info.IsView) {
        // A reference by one column to one key column is shown through the
        // referenced table's first text column; a table without one keeps
        // showing the key.
        for (const TSQLiteForeignKey& key : SQLiteForeignKeys(connection, info.Name)) {
            if (key.Columns.size() != 1 || key.ReferencedColumns.size() != 1) continue;
            std::string text;
            try {
                text = SQLiteFirstTextColumn(connection, key.ReferencedTable);
            } catch (const EDatabaseError&) {
                continue;  // a reference to a table that is not there
            }
            // The first usable reference of a column wins; later ones on the same column are
            // passed over.
            if (text.empty() || schema.FindLookup(key.Columns[0])) continue;
            schema.Lookups.push_back({key.Columns[0], key.ReferencedTable, key.ReferencedColumns[0], text});
        }
        for (const TSQLiteCheckList& check : SQLiteCheckLists(connection, info.Name)) {
            TPickListColumn list{check.Column, {}};
            for (const TVariant& value : check.Values) list.Values.push_back(value.AsString());
            if (!list.Values.empty()) schema.PickLists.push_back(std::move(list));
        }
    }
    if (info.HasRowid()) {
        // The highest rowid stands in for a count, which would have to walk the table. Gaps make
        // it too high: rowids 1, 2 and 900 give 900. An empty table yields null, hence 0.
        const TVariant top =
            connection.QueryValue("SELECT max(" + info.RowidName + ") FROM " + QuoteIdentifier(info.Name));
        if (!top.IsNull()) schema.RowsEstimate = top.AsInt64();
        else schema.RowsEstimate = 0;
    }
    return schema;
}

}  // namespace vx::vxgrid
