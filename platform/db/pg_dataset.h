#pragma once

// The PostgreSQL datasets: TPGTable (a table or view by name) and TPGQuery
// (a SELECT with parameters), with the cursor interface and behaviour of
// the SQLite pair (platform/db/sqlite_dataset.h): lazy keyset windows in
// any order of IndexFieldNames (NULLs where the server puts them: after
// the values in ascending order, before them in descending), no count on
// open, optional record numbers (Sequenced), Locate in one statement,
// bookmarks that encode a row's key, filters and master ranges as WHERE
// conditions with every value bound, and write-back by the row's key.
//
// A table is paged by keyset when it has a key that names a row (the
// primary key, else a unique key over NOT NULL columns); a view, a table
// without such a key and a query are paged by position, read-only unless a
// query selects one table's columns including its whole key.
//
// Column types become fields as follows: smallint, integer and bigint as
// integers (an identity or serial integer as an auto-increment field),
// real and double precision as floats, numeric(p, s) with s <= 4 and at
// most 14 digits before the point as currency (exact to four decimals),
// any other numeric as a float; text, varchar(n) and char(n) as strings
// of that size; boolean; date, time, timestamp and timestamptz (as the
// session's time zone shows it) as dates and times; bytea as a BLOB; uuid
// and json as editable text; arrays and every other type as read-only
// text.
//
// A post is one statement (INSERT ... RETURNING gives the generated key
// and defaults), inside a savepoint when the application has a transaction
// open. An update whose row another user deleted, or whose written columns
// another user changed since it was read, fails with EPGError and changes
// nothing; so does a delete of a row that is gone. A failed read or write
// leaves the dataset in its state with the user's values; after a lost
// session the next statement reconnects once.
//
// Other sessions' changes show on demand: the rows already read (at most
// the page cache's) are shown as they were read until Refresh, which reads
// them again and keeps the current record (or the nearest one when it is
// gone), or until the dataset is reopened; pages read later come from the
// server as it is then. Unlike an SQLite file, the server tells a session
// nothing cheap about other sessions' commits, so the table does not look
// for them on its own; writes never go by stale values (see above).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/keyset_dataset.h"
#include "platform/db/pg_connection.h"

namespace vx {

// How two key values of a column compare in the client.
enum TPGCompareKind : std::uint8_t {
    pckInteger,      // held as integers
    pckFloat,        // float4/float8 text (NaN after every number)
    pckNumeric,      // numeric text, by value
    pckBytes,        // the text compares byte by byte as the server orders it
    pckTimestampTz,  // timestamptz text with its offset
    pckServer,       // only the server can tell (a collation, an enum, ...)
};

// One column of a dataset's total order.
struct TPGOrderColumn {
    std::string Name;            // as the catalogue spells it (quoted when used)
    bool Descending = false;
    bool NotNull = false;        // lets conditions skip the NULL cases
    unsigned TypeOid = 0;        // the type values are bound as
    TPGCompareKind Kind = pckBytes;
    std::string Collation;       // for pckServer text: the column's collation ("" = default)
};

class TPGDataSet : public TKeysetDataSet {
public:
    explicit TPGDataSet(TComponent* owner);
    ~TPGDataSet() override;

    TPGConnection* GetConnection() const { return static_cast<TPGConnection*>(DatabaseConnection()); }
    void SetConnection(TPGConnection* value) { SetDatabaseConnection(value); }

    bool GetCanModify() const override;

    // The count and the sums in one aggregate statement on the server, where
    // it provably gives what adding the values record by record gives:
    // integer and currency columns summed exactly (no partial sum can leave
    // the range), and double precision, real or other numeric columns
    // whose scaled values are whole or lie clearly off a half (the order
    // of the additions then cannot show). Anything else is declined and
    // the caller walks: ties of the rounding, values too large to prove,
    // NaN and infinities, other types, conditions the server does not
    // apply.
    bool GetScaledSums(const std::vector<TField*>& fields, std::int64_t scale, TScaledSums& result) override;

protected:

    // How fields map to the statement's columns and to a table.
    struct TColumnMap {
        std::string Column;       // the table's column ("" for an expression)
        bool Writable = false;
        unsigned TypeOid = 0;     // the column's (base) type
        std::string Output;       // its name in the rows FFrom gives ("" when not unique)
    };

    virtual void PrepareSource(bool fillDefs) = 0;

    void InternalInitFieldDefs() override;
    void InternalOpen() override;
    void InternalClose() override;
    int InternalCompareBookmarks(const TBookmark& a, const TBookmark& b) const override;
    void InternalPost(TRecordBuffer& record, const TRecordBuffer* original) override;
    void InternalDelete(const TRecordBuffer& record) override;
    void InternalRefresh() override;
    void InternalRunAsUnitOfWork(const std::function<void()>& work) override;
    void InternalFilterChanged() override;
    bool InternalLocate(const std::vector<TField*>& fields, const std::vector<TVariant>& values,
                        TLocateOptions options, TBookmark& found) override;

    int FetchPage(const TSQLiteKey* key, bool forward, bool inclusive, int limit) override;
    int CompareKeys(const TSQLiteKey& a, const TSQLiteKey& b) const override;
    bool FetchByIdentity(const TSQLiteKey& identity, TRow& row, bool withWhere) override;
    std::int64_t CountRows(const TSQLiteKey* before) const override;
    bool KeyAtRecNo(int recNo, TBookmark& bookmark) override;
    std::size_t KeySize() const override { return FKeyset.size(); }
    bool HasConditions() const override { return !FWhere.Empty(); }

    TPGConnection& Connection() const;
    // Adds the definition of a column of type oid (with its type modifier;
    // info when it is a table's column).
    void AddFieldDef(const std::string& name, unsigned oid, int modifier, const TPGColumnInfo* info);
    // The order column for a table's column.
    static TPGOrderColumn OrderColumn(const TPGConnection& connection, const TPGColumnInfo& column, bool descending);

    // The source, set by PrepareSource.
    std::string FSelectList;          // the fields' columns, then the key's
    std::string FFrom;                // "FROM ..."
    std::vector<TPGOrderColumn> FKeyset;  // keyset mode: order columns, then identity
    std::vector<int> FKeyColumns;     // keyset mode: the select list's column of each key column
    std::vector<TColumnMap> FColumns; // per field definition
    std::string FWriteTable;          // the table written to, quoted; "" = read-only source
    std::vector<std::string> FIdentityNames;  // key columns in the written table
    std::vector<int> FIdentityFields;         // their field definitions (-1 = not a field)
    std::vector<TPGParam> FQueryParams;       // position mode: the query's own parameters

private:
    void BuildWhere();
    TPGResult Run(const TPGBuilder& sql) const;
    void ReadRow(const TPGResult& result, int index, std::int64_t position, TRow& row) const;
    TSQLiteKey IdentityFromValues(const std::vector<TFieldValue>& values) const;
    // The key value as a parameter of its column's type.
    TPGParam KeyParam(const TSQLiteValue& value, const TPGOrderColumn& column) const;
    // The condition for rows after (or before) key in the order.
    void Condition(TPGBuilder& sql, const TSQLiteKey& key, bool forward, bool inclusive) const;
    void IdentityCondition(TPGBuilder& sql, const TSQLiteKey& identity) const;
    std::string OrderBy(bool reverse) const;
    std::string KeySelectList() const;
    std::int64_t CountWhere(const TPGBuilder* extra) const;
    bool FirstKey(const TPGBuilder& sql, TBookmark& bookmark);
    // A field's value as a parameter of its column's type.
    TPGParam StoredValue(int def, const TFieldValue& value) const;
    void WriteRecord(TRecordBuffer& record, const TRecordBuffer* original);
    int CompareValues(const TSQLiteValue& a, const TSQLiteValue& b, const TPGOrderColumn& column) const;

    TPGBuilder FWhere;                // the master range and the filter
};

// A table or view by name ("name" as the search path finds it, or
// "schema.name"), in the order of IndexFieldNames.
class TPGTable : public TPGDataSet {
public:
    explicit TPGTable(TComponent* owner = nullptr);
    ~TPGTable() override;

    const std::string& GetTableName() const { return FTableName; }
    void SetTableName(const std::string& value);

    // Column names separated by ';', each optionally followed by " DESC"
    // (or " ASC"); the row's key is appended so the order is total. An
    // unknown column raises EDatabaseError and keeps the old order.
    const std::string& GetIndexFieldNames() const { return FIndexFieldNames; }
    void SetIndexFieldNames(const std::string& value);

protected:
    void PrepareSource(bool fillDefs) override;

private:
    void BuildKeyset(const TPGTableInfo& info, const std::string& indexFieldNames,
                     std::vector<TPGOrderColumn>& keyset, std::string* orderBy) const;
    void SetKeyColumns();

    std::string FTableName;
    std::string FIndexFieldNames;
    std::string FFieldColumns;
};

// A SELECT with positional ($1, $2, ...) or named (:name) parameters; a
// name takes the lowest number the text leaves free.
// Writes back to its table when every column comes from one table and its
// key is among them; otherwise read-only.
class TPGQuery : public TPGDataSet {
public:
    explicit TPGQuery(TComponent* owner = nullptr);
    ~TPGQuery() override;

    const std::string& GetSQL() const { return FSQL; }
    void SetSQL(const std::string& value);

    TVariant& ParamByName(std::string_view name);
    // The positional parameter $index (1-based).
    TVariant& Param(int index);
    void ClearParams() { FParams.clear(); }

    // Runs a statement that returns no rows with the parameters; returns
    // the rows it changed.
    std::int64_t ExecSQL();

protected:
    void PrepareSource(bool fillDefs) override;

private:
    // The SQL with every :name turned into its $n, and the values in order.
    std::string Translate(std::vector<TPGParam>& values) const;

    std::string FSQL;
    std::vector<std::pair<std::string, TVariant>> FParams;  // "1", "2", ... or a name
};

}  // namespace vx
