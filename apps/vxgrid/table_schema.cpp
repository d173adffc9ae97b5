#include "apps/vxgrid/table_schema.h"

#include "platform/db/sqlite_statement.h"
#include "platform/rtl/sysutils.h"

namespace vx::vxgrid {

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
    for (int index : info.PrimaryKey) schema.KeyColumns.push_back(info.Columns[static_cast<std::size_t>(index)].Name);
    if (info.HasRowid()) {
        const TVariant top =
            connection.QueryValue("SELECT max(" + info.RowidName + ") FROM " + QuoteIdentifier(info.Name));
        if (!top.IsNull()) schema.RowsEstimate = top.AsInt64();
        else schema.RowsEstimate = 0;
    }
    return schema;
}

}  // namespace vx::vxgrid
