#pragma once

// The SQLite datasets: TSQLiteTable (a table or view by name) and
// TSQLiteQuery (an SQL SELECT with parameters), both lazy: they read only
// the records the data links' windows need, a page at a time.
//
// A table is paged by keyset: its order (IndexFieldNames) followed by the
// primary key or the rowid is a total order, a bookmark encodes a record's
// values of those columns, and the next page is "the rows after this key".
// Opening reads one page, whatever the table's size; RecordCount counts
// once when asked and is then kept up to date by the dataset's own inserts
// and deletes. Record numbers (IsSequenced) are off by default; with
// Sequenced on they are computed incrementally.
//
// A query is paged by position (its rows in the order the SQL gives them).
// A query that selects from one table including its key writes back to
// that table; any other query is read-only.
//
// Names (table, columns, IndexFieldNames, MasterFields, filter fields) are
// checked against the catalogue and quoted; every value is bound.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/keyset_dataset.h"
#include "platform/db/sqlite_connection.h"
#include "platform/db/sqlite_keyset.h"

struct sqlite3_value;

namespace vx {

// What a worker thread needs to count a dataset's rows on a connection of
// its own: the file, the statement (count(*) under the dataset's
// conditions) and its values, and the versions of the dataset's
// connection when the request was made (for TSQLiteDataSet::SetKnownRecordCount).
struct TSQLiteCountRequest {
    std::string DatabaseName;
    std::string SQL;
    std::vector<TSQLiteValue> Binds;  // bound to ?1..
    TSQLiteVersions Versions;
};

// What the SQLite datasets share: the connection, paging, reading and
// writing records.
class TSQLiteDataSet : public TKeysetDataSet {
public:
    explicit TSQLiteDataSet(TComponent* owner);
    ~TSQLiteDataSet() override;

    TSQLiteConnection* GetConnection() const { return static_cast<TSQLiteConnection*>(DatabaseConnection()); }
    void SetConnection(TSQLiteConnection* value) { SetDatabaseConnection(value); }

    bool GetCanModify() const override;
    // Why records cannot be written ("" when they can): the ReadOnly
    // setting, a read-only database, or a source whose rows cannot be told
    // apart safely.
    std::string GetReadOnlyReason() const;

    // In one statement, unless the engine tests the records itself (a
    // filter on calculated or lookup fields, or OnFilterRecord) or a field
    // is not a stored number.
    bool GetScaledSums(const std::vector<TField*>& fields, std::int64_t scale, TScaledSums& result) override;

    // The count of the open dataset's rows as another connection would
    // make it (see TSQLiteRowCounter). Raises EDatabaseError when the
    // dataset is closed, its database is in memory (no other connection
    // can see it) or the engine tests the records itself (a filter on
    // calculated or lookup fields, or OnFilterRecord).
    TSQLiteCountRequest CountRequest();
    // Takes a count made elsewhere for the request whose versions were
    // asOf, as if the dataset had counted itself: RecordCount returns it
    // and, with Sequenced on, record numbers follow from it. Refused
    // (false, nothing changes) when the database changed since asOf (a
    // commit of any connection, or this connection's own writes) or the
    // dataset is not open.
    bool SetKnownRecordCount(std::int64_t count, const TSQLiteVersions& asOf);

protected:

    // How fields map to the statement's columns and to a table.
    struct TColumnMap {
        std::string Column;       // the table's column ("" for an expression)
        bool Writable = false;
    };

    // --- what the two kinds of dataset provide
    // Prepares the source (the select list, FROM and the fixed conditions),
    // filling FieldDefs when fillDefs.
    virtual void PrepareSource(bool fillDefs) = 0;
    // Whether reading FFrom's table without an index (NOT INDEXED) gives the
    // rows in the dataset's order: a rowid table ordered by its rowid.
    virtual bool ScansInKeyOrder() const { return false; }
    // The FROM clause another connection counts the rows from (FFrom,
    // unless that reads what only this connection sees).
    virtual std::string CountSource() const { return FFrom; }
    // The conditions of that count (FWhere, unless the source applies
    // them already).
    virtual const TSQLiteBuilder& CountConditions() const { return FWhere; }

    // --- the cursor interface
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

    // --- helpers for the two kinds
    TSQLiteConnection& Connection() const;
    // Fills FieldDefs from a prepared statement's columns, with the
    // catalogue's column of each where it has one (nullptr otherwise).
    void DefsFromStatement(TSQLiteStatement& stmt, const std::vector<const TSQLiteColumnInfo*>& columns);
    // Adds the definition of one column: its type from the declared type,
    // else from a sample value's storage class.
    void AddFieldDef(const std::string& name, const std::string& declared, TSQLiteValueType sample,
                     const TSQLiteColumnInfo* info);

    // The source, set by PrepareSource.
    std::string FFieldColumns;        // the fields' columns
    std::string FSelectList;          // the fields' columns, then the key's
    std::string FFrom;                // "FROM ..." (a table, or the query as a subquery)
    TSQLiteBuilder FFixedWhere;       // conditions of the source itself (may be empty)
    TSQLiteKeyset FKeyset;            // keyset mode: order columns, then identity
    std::vector<int> FKeyColumns;     // keyset mode: the select list's column of each key column
    std::vector<TColumnMap> FColumns; // per field definition
    std::string FWriteTable;          // the table written to; "" = read-only source
    std::vector<std::string> FIdentityNames;  // key columns in the written table
    std::vector<int> FIdentityFields;         // their field definitions (-1 = not a field)
    bool FRowidIdentity = false;      // identity ends with the rowid (no key that is never NULL)
    bool FIntegerRowid = false;       // identity is the rowid alone (or the column that stands for it)
    std::string FReadOnlyReason;      // why the source cannot be written ("" when it can)
    std::vector<TVariant> FQueryParams;  // position mode: bound to the source's parameters
    bool FRevalidating = false;       // PrepareSource runs again after the schema changed

    // The source and its conditions are ready (opened, filter or master
    // range changed, schema changed): a table may sort into a key list.
    virtual void SourceReady() {}

    // The key list (TSQLiteTable's OrderMode): the TEMP table, the name
    // its position has in the source, the columns it holds per row.
    std::string FKeyList;                 // "" when none
    std::string FListPosition;            // the position's column in FFrom
    std::vector<std::string> FListColumns;  // the TEMP table's identity columns
    std::vector<std::string> FListSources;  // the table's columns they hold
    bool FListDense = false;              // positions are 1..count, with no gaps
    bool FListIndexed = false;            // the identity columns have an index
    int FListLookups = 0;                 // rows found by identity since the sort
    std::int64_t FListNext = 1;           // the position the next inserted row takes
    std::int64_t ListPosition(const TSQLiteKey& key) const { return key.at(0).Int; }
    // Reads the row at position pos of the key list.
    bool FetchAtPosition(std::int64_t pos, TRow& row);

    void BuildWhere();
    // Compares the database's versions with those the cached rows were
    // read under (cheap while a statement has a row); a change of the data
    // forgets the count and returns true, one of the schema raises
    // TSchemaChanged. Takes the versions as the cache's when it had none.
    bool NoteVersions();
    // A request the cache alone would answer asks first: the cached rows
    // and count go when the database changed since they were read.
    void CheckCacheCurrent() override;
    // The schema changed: the source is prepared again (raising a clear
    // error when the table or a field's column went), the cache forgotten.
    void Revalidate();
    // Runs a request of the engine, again after revalidating when the
    // schema changed under it.
    void RunCurrent(void (*request)(void*), void* context) override;
    void InvalidateCache() override;
    TSQLiteStatement& Statement(const std::string& sql);
    // Reads the statement's current row into row, reusing its storage.
    void ReadRow(TSQLiteStatement& stmt, std::int64_t position, TRow& row) const;
    // Reads a field's value; returns the storage class SQLite held it in.
    static int ReadValue(sqlite3_value* cell, TFieldType type, TFieldValue& value);
    // A field's value as the database stores it.
    TSQLiteValue StoredValue(int def, const TFieldValue& value) const;
    TSQLiteKey IdentityFromValues(const TRecordBuffer& record) const;
    int CompareKeys(const TSQLiteKey& a, const TSQLiteKey& b) const override { return FKeyset.Compare(a, b); }
    int FetchPage(const TSQLiteKey* key, bool forward, bool inclusive, int limit) override;
    bool FetchByIdentity(const TSQLiteKey& identity, TRow& row, bool withWhere) override;
    std::int64_t CountRows(const TSQLiteKey* before) const override;
    bool KeyAtRecNo(int recNo, TBookmark& bookmark) override;
    // A table read in the order of its rowid alone, without conditions,
    // whose rowids run without a gap from first: record numbers follow
    // from the rowids, so a jump to a number counts nothing. The count is
    // the kept one; first and last are read from the rowid's own index.
    bool DenseRowids(std::int64_t& first, std::int64_t& last) const;
    std::size_t KeySize() const override { return FKeyset.Size(); }
    bool HasConditions() const override { return !FWhere.Empty(); }
    void IdentityCondition(TSQLiteBuilder& sql, const TSQLiteKey& identity) const;
    // Reads the row that condition selects (with the dataset's conditions
    // too when withWhere); false when there is none.
    bool FetchWhere(const TSQLiteBuilder& condition, TRow& row, bool withWhere);
    // Appends the condition that selects the written table's row of
    // identity (values of FIdentityNames; NULL matched by IS).
    void IdentityWhere(TSQLiteBuilder& sql, const TSQLiteKey& identity) const;
    // The identity of the row with this rowid now; empty when it is gone.
    TSQLiteKey IdentityOfRowid(std::int64_t rowid);
    // Whether the written table holds the row of identity.
    bool WrittenRowExists(const TSQLiteKey& identity);
    std::int64_t CountWhere(const TSQLiteBuilder* extra) const;
    // Runs sql, whose columns are the key's, and gives the first row's
    // bookmark; false when it returns no row.
    bool FirstKey(const TSQLiteBuilder& sql, TBookmark& bookmark);
    void WriteRecord(TRecordBuffer& record, const TRecordBuffer* original);
    bool FetchByKey(const TSQLiteKey& key, TRow& row, bool withWhere) override;

    TSQLiteBuilder FWhere;            // the fixed conditions, the master range, the filter

    mutable std::vector<int> FStorage;     // the storage classes of the row being read
    TSQLiteVersions FStamp;           // the versions the cached rows and count were read under
    std::int64_t FSourceSchema = -1;  // the schema version the source was prepared for
    bool FWriting = false;            // inside a post or delete: our own changes

};

// How a table follows an order (IndexFieldNames) that is not the key's.
enum TSQLiteOrderMode : std::uint8_t {
    omKeyset,   // every page is "the rows after this key" in the order: at once with an index, a sort per page without
    omKeyList,  // sort once into a key list, page through it by position
    omAuto      // the key list where no index serves the order, else keyset
};

// Called while the table sorts into a key list, every SortProgressInterval
// steps of SQLite's engine; steps counts them from the sort's start.
// Setting abort ends the sort with EAbort, leaving the dataset as it was.
using TSQLiteSortProgressEvent = TEvent<void(TObject* sender, std::int64_t steps, bool& abort)>;

// A table or view by name, in the order of IndexFieldNames, editable by its
// primary key or rowid.
//
// With a key list (OrderMode), opening or changing IndexFieldNames or the
// filter sorts the rows that pass the dataset's conditions once, into a
// TEMP table of the connection holding each row's position and identity
// (its rowid, or the primary key of a WITHOUT ROWID table). Pages are then
// ranges of positions joined back to the table, so a page costs the same
// wherever it is. The key list knows its count and positions: RecordCount
// needs no scan, RecNo and jumps by record number are cheap. Bookmarks,
// Locate, edits and deletes work as in keyset mode, by the row's identity:
//   - a deleted row leaves the list;
//   - an edited row keeps its position until the next sort, even when it
//     changed the sorted column or no longer passes the filter;
//   - an inserted row is added at the end of the list;
//   - rows other connections delete drop out of the pages and the count
//     at the next sort or Refresh; rows they insert show at the next sort.
// The TEMP table is dropped when the dataset closes or sorts again. Views
// and tables whose rows cannot be told apart are paged by position and
// sort in SQL as before.
class TSQLiteTable : public TSQLiteDataSet {
public:
    explicit TSQLiteTable(TComponent* owner = nullptr);
    ~TSQLiteTable() override;

    // Checked against the catalogue when the dataset opens: EDatabaseError
    // "Table 'X' not found".
    const std::string& GetTableName() const { return FTableName; }
    void SetTableName(const std::string& value);

    // The order: column names separated by ';', each optionally followed by
    // " DESC" (or " ASC"); the key is appended so the order is total. An
    // unknown column raises EDatabaseError and keeps the old order.
    const std::string& GetIndexFieldNames() const { return FIndexFieldNames; }
    void SetIndexFieldNames(const std::string& value);

    // Default omKeyset. Changing it on an open table re-reads it in the new
    // way (sorting when that needs a key list).
    TSQLiteOrderMode GetOrderMode() const { return FOrderMode; }
    void SetOrderMode(TSQLiteOrderMode value);
    // The open table pages through a key list now.
    bool GetUsesKeyList() const { return !FKeyList.empty(); }
    // Steps of SQLite's engine between two OnSortProgress calls (default
    // 20000; at least 100).
    int GetSortProgressInterval() const { return FSortProgressInterval; }
    void SetSortProgressInterval(int value);
    // The handler may process messages (painting reads the table in its
    // old order meanwhile); it must not change the table.
    TSQLiteSortProgressEvent OnSortProgress;

protected:
    void PrepareSource(bool fillDefs) override;
    bool ScansInKeyOrder() const override;
    std::string CountSource() const override;
    const TSQLiteBuilder& CountConditions() const override { return FKeyList.empty() ? FWhere : FListWhere; }
    void InternalClose() override;
    void InternalRefresh() override;
    void InternalFilterChanged() override;
    void SourceReady() override;
    bool FetchByIdentity(const TSQLiteKey& identity, TRow& row, bool withWhere) override;
    std::int64_t CountRows(const TSQLiteKey* before) const override;
    bool KeyAtRecNo(int recNo, TBookmark& bookmark) override;

private:
    // Whether the order keyset for indexFieldNames is to be sorted into a
    // key list.
    bool WantsKeyList(const TSQLiteKeyset& keyset, const std::string& indexFieldNames);
    // Sorts the rows under conditions into a new key list and pages
    // through it; on any failure (an abort included) the table stays as it
    // was and nothing new is left behind. Returns the rows sorted.
    std::int64_t SortIntoKeyList(const TSQLiteKeyset& keyset, const TSQLiteBuilder& conditions);
    // Back to paging the table itself in the plain order; the key list is
    // dropped.
    void LeaveKeyList();
    void DropTempTable(const std::string& name) noexcept;
    // The table follows keyset (the order for indexFieldNames) now: sorted
    // into a key list or paged in SQL, as OrderMode asks.
    void ApplyOrder(const TSQLiteKeyset& keyset, const std::string& indexFieldNames);
    // Runs sql, which gives one integer (of the key list); false when it
    // gives no row.
    bool ListNumber(const TSQLiteBuilder& sql, std::int64_t& value) const;
    // Raises EDatabaseError inside a sort (from OnSortProgress).
    void CheckNotSorting() const;
    void SetKeyColumns();
    void BuildKeyset(const TSQLiteTableInfo& info, const std::string& indexFieldNames, TSQLiteKeyset& keyset);

    std::string FTableName;
    std::string FIndexFieldNames;
    std::vector<std::string> FRowidNames;  // the names that reach the rowid ("" entries: none)
    TSQLiteOrderMode FOrderMode = omKeyset;
    int FSortProgressInterval = 20000;
    std::string FTableFrom;                // "FROM" the table itself
    TSQLiteKeyset FPlainKeyset;            // the order with the identity, as SQL sorts it
    TSQLiteBuilder FListWhere;             // the conditions the key list was sorted under
    bool FSorting = false;                 // inside a sort into a key list
    int FListSerial = 0;                   // tells this table's TEMP tables apart
    bool FListFlip = false;                // the next key list takes the other of two names
};

// One parameter of a query: named (":name", "@name", "$name") or
// positional ("?", "?NNN").
struct TSQLiteParam {
    std::string Name;  // without its prefix; "" for a positional parameter
    TVariant Value;
};

// An SQL SELECT with named and positional parameters. Writes back to its
// table when it selects from one table and includes its primary key (or
// rowid); otherwise read-only.
class TSQLiteQuery : public TSQLiteDataSet {
public:
    explicit TSQLiteQuery(TComponent* owner = nullptr);
    ~TSQLiteQuery() override;

    const std::string& GetSQL() const { return FSQL; }
    // Closes the query and forgets the parameters' values.
    void SetSQL(const std::string& value);

    // The value of a named parameter (created on first use).
    TVariant& ParamByName(std::string_view name);
    // The value of the positional parameter index (1-based: ?1 or the
    // index-th "?").
    TVariant& Param(int index);
    void ClearParams();
    int GetParamCount() const { return static_cast<int>(FParams.size()); }
    const std::vector<TSQLiteParam>& GetParams() const { return FParams; }

    // Runs a statement that returns no rows (INSERT, UPDATE, ...) with the
    // parameters; returns the rows it changed.
    std::int64_t ExecSQL();

protected:
    void PrepareSource(bool fillDefs) override;

private:
    std::string CleanSQL() const;
    void BindParams(TSQLiteStatement& stmt, std::vector<TVariant>* values) const;

    std::string FSQL;
    std::vector<TSQLiteParam> FParams;
};

}  // namespace vx
