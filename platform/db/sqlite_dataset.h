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

#include "platform/db/dataset.h"
#include "platform/db/sqlite_connection.h"
#include "platform/db/sqlite_keyset.h"

struct sqlite3_value;

namespace vx {

// What the SQLite datasets share: the connection, paging, reading and
// writing records.
class TSQLiteDataSet : public TDataSet, private ISQLiteConnectionClient {
public:
    explicit TSQLiteDataSet(TComponent* owner);
    ~TSQLiteDataSet() override;

    TSQLiteConnection* GetConnection() const { return FConnection; }
    void SetConnection(TSQLiteConnection* value);

    // Records cannot be written through the dataset.
    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value);
    bool GetCanModify() const override;
    // Why records cannot be written ("" when they can): the ReadOnly
    // setting, a read-only database, or a source whose rows cannot be told
    // apart safely.
    std::string GetReadOnlyReason() const;

    // With Sequenced on, records have numbers (RecNo) and the dataset
    // reports IsSequenced; numbers follow moves incrementally and cost a
    // count only after a jump. Off by default.
    bool GetSequenced() const { return FSequenced; }
    void SetSequenced(bool value);

    bool IsSequenced() const override;
    // Counted on first use (a query of the database), then kept up to date
    // by the dataset's own inserts and deletes; -1 while the engine tests
    // the records itself (a filter on calculated or lookup fields, or
    // OnFilterRecord), where only a scan could tell.
    int GetRecordCount() const override;
    // In one statement, unless the engine tests the records itself (see
    // GetRecordCount) or a field is not a stored number.
    bool GetScaledSums(const std::vector<TField*>& fields, std::int64_t scale, TScaledSums& result) override;

    // Rows read per page (default 64; 1 to 1024).
    int GetPageSize() const { return FPageSize; }
    void SetPageSize(int value);

    // Statements that read rows since the dataset was opened (for tests
    // and tuning: opening and browsing must stay cheap).
    std::int64_t GetReadStatements() const { return FReadStatements; }
    std::int64_t GetRowsRead() const { return FRowsRead; }

    void Notification(TComponent* component, TOperation operation) override;

protected:
    void ConnectionClosing() override { Close(); }
    void ConnectionDestroyed() override;

    // Most rows the page cache holds; older ones are dropped as it grows.
    static constexpr std::size_t MaxCachedRows = 2048;

    // One read record as the page cache keeps it.
    struct TRow {
        TSQLiteKey Key;
        TBookmark Bookmark;
        std::vector<TFieldValue> Values;
        std::int64_t RecNo = 0;  // 0 = not known
        bool Taken = false;      // Values went to the engine; read again before use
    };

    // Consecutive rows in dataset order, in a ring of fixed capacity. A
    // row dropped at one end gives its storage (strings, vectors) to the
    // next row read, so paging allocates nothing once the ring is full.
    class TRowRing {
    public:
        explicit TRowRing(std::size_t capacity) : FSlots(capacity) {}
        std::size_t size() const { return FCount; }
        bool empty() const { return FCount == 0; }
        TRow& operator[](std::size_t i) const { return *FSlots[Slot(i)]; }
        TRow& front() const { return *FSlots[FHead]; }
        TRow& back() const { return *FSlots[Slot(FCount - 1)]; }
        // Forgets the rows; their storage stays for reuse.
        void clear() {
            FHead = 0;
            FCount = 0;
        }
        // Puts row after the back (before the front); row gets the storage
        // of a spare slot or, when the ring is full, of the row dropped at
        // the other end (it may be null). True when a row was dropped.
        bool PushBack(std::unique_ptr<TRow>& row);
        bool PushFront(std::unique_ptr<TRow>& row);

    private:
        std::size_t Slot(std::size_t i) const {
            std::size_t s = FHead + i;
            return s >= FSlots.size() ? s - FSlots.size() : s;
        }
        std::vector<std::unique_ptr<TRow>> FSlots;
        std::size_t FHead = 0;
        std::size_t FCount = 0;
    };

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

    // --- the cursor interface
    void InternalInitFieldDefs() override;
    void InternalOpen() override;
    void InternalClose() override;
    int InternalGetRecords(const TBookmark& origin, TGetDirection direction, int count,
                           TRecordBuffer* const* buffers) override;
    bool InternalGetRecord(const TBookmark& bookmark, TRecordBuffer& buffer) override;
    int InternalCompareBookmarks(const TBookmark& a, const TBookmark& b) const override;
    int InternalSkip(const TBookmark& origin, int distance, TBookmark& target) override;
    // A new record under a master starts with the master's values.
    void InternalInitRecord(TRecordBuffer& record) override;
    void InternalPost(TRecordBuffer& record, const TRecordBuffer* original) override;
    void InternalDelete(const TRecordBuffer& record) override;
    void InternalRefresh() override;
    void InternalRunAsUnitOfWork(const std::function<void()>& work) override;
    int InternalGetRecNo(const TRecordBuffer& record) const override;
    int InternalGetRecordCount() const override;
    bool InternalGetBookmarkAt(int recNo, TBookmark& bookmark) override;
    bool InternalAppliesFilter() const override { return FAppliesFilter; }
    void InternalFilterChanged() override;
    bool InternalLocate(const std::vector<TField*>& fields, const std::vector<TVariant>& values,
                        TLocateOptions options, TBookmark& found) override;

    // --- helpers for the two kinds
    TSQLiteConnection& Connection() const;
    void CheckConnection() const;
    // Fills FieldDefs from a prepared statement's columns, with the
    // catalogue's column of each where it has one (nullptr otherwise).
    void DefsFromStatement(TSQLiteStatement& stmt, const std::vector<const TSQLiteColumnInfo*>& columns);
    // Adds the definition of one column: its type from the declared type,
    // else from a sample value's storage class.
    void AddFieldDef(const std::string& name, const std::string& declared, TSQLiteValueType sample,
                     const TSQLiteColumnInfo* info);
    // Forgets every cached row and count.
    void InvalidateCache();
    // The order changed: new bookmarks, the window re-read around the
    // current record.
    void OrderChanged();

    // The source, set by PrepareSource.
    bool FKeysetMode = true;          // keyset paging (else by position)
    std::string FFieldColumns;        // the fields' columns
    std::string FSelectList;          // the fields' columns, then the key's
    std::string FFrom;                // "FROM ..." (a table, or the query as a subquery)
    TSQLiteBuilder FFixedWhere;       // conditions of the source itself (may be empty)
    TSQLiteKeyset FKeyset;            // keyset mode: order columns, then identity
    std::size_t FIdentityColumns = 0; // the last columns of FKeyset that identify a row
    std::vector<int> FKeyColumns;     // keyset mode: the select list's column of each key column
    std::vector<TColumnMap> FColumns; // per field definition
    std::vector<TFieldType> FDefTypes;  // the field definitions' types, while open
    std::string FWriteTable;          // the table written to; "" = read-only source
    std::vector<std::string> FIdentityNames;  // key columns in the written table
    std::vector<int> FIdentityFields;         // their field definitions (-1 = not a field)
    bool FRowidIdentity = false;      // identity ends with the rowid (no key that is never NULL)
    std::string FReadOnlyReason;      // why the source cannot be written ("" when it can)
    std::vector<TVariant> FQueryParams;  // position mode: bound to the source's parameters
    bool FRevalidating = false;       // PrepareSource runs again after the schema changed

private:
    void BuildWhere();
    // Compares the database's versions with those the cached rows were
    // read under (cheap while a statement has a row); a change of the data
    // forgets the count and returns true, one of the schema raises
    // TSchemaChanged. Takes the versions as the cache's when it had none.
    bool NoteVersions();
    // A request the cache alone would answer asks first: the cached rows
    // and count go when the database changed since they were read.
    void CheckCacheCurrent();
    // The schema changed: the source is prepared again (raising a clear
    // error when the table or a field's column went), the cache forgotten.
    void Revalidate();
    // Runs a request of the engine, again after revalidating when the
    // schema changed under it.
    template <class TRequest>
    auto Current(TRequest&& request);
    TSQLiteStatement& Statement(const std::string& sql);
    // Reads the statement's current row into row, reusing its storage.
    void ReadRow(TSQLiteStatement& stmt, std::int64_t position, TRow& row) const;
    // Reads a field's value; returns the storage class SQLite held it in.
    static int ReadValue(sqlite3_value* cell, TFieldType type, TFieldValue& value);
    // A field's value as the database stores it.
    TSQLiteValue StoredValue(int def, const TFieldValue& value) const;
    TSQLiteKey IdentityFromValues(const TRecordBuffer& record) const;
    TBookmark MakeBookmark(const TSQLiteKey& key) const;
    // The key a bookmark encodes, in the current order (a bookmark of an
    // earlier order is re-keyed through its identity); false when it names
    // no record.
    bool KeyOf(const TBookmark& bookmark, TSQLiteKey& key);
    // Reads up to limit rows after (or before) key into FPage, nearest
    // first; returns how many.
    int FetchPage(const TSQLiteKey* key, bool forward, bool inclusive, int limit);
    bool FetchByIdentity(const TSQLiteKey& identity, TRow& row, bool withWhere);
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
    TSQLiteKey IdentityOf(const TSQLiteKey& key) const;
    void IdentityCondition(TSQLiteBuilder& sql, const TSQLiteKey& identity) const;
    int FindCached(const TBookmark& origin) const;
    // Moves the first count rows of FPage into the cache, after its back
    // (forward) or before its front, dropping rows at the other end.
    void StoreRows(int count, bool forward, bool fromEdge, bool reachedEnd);
    // InternalGetRecords once the cache is known current.
    int ServeRecords(const TBookmark& origin, TGetDirection direction, int count, TRecordBuffer* const* buffers);
    // Reads the cached row at and the rows beyond it again in place of the
    // cache; returns the index the serving continues from.
    int Reread(std::size_t at, bool forward, int limit);
    std::int64_t CountWhere(const TSQLiteBuilder* extra) const;
    // Runs sql, whose columns are the key's, and gives the first row's
    // bookmark; false when it returns no row.
    bool FirstKey(const TSQLiteBuilder& sql, TBookmark& bookmark);
    void Fill(const TRow& row, TRecordBuffer& buffer) const;
    void WriteRecord(TRecordBuffer& record, const TRecordBuffer* original);

    TSQLiteConnection* FConnection = nullptr;
    bool FReadOnly = false;
    bool FSequenced = false;
    int FPageSize = 64;
    std::uint8_t FGeneration = 0;     // changes with the order: old bookmarks are re-keyed

    TSQLiteBuilder FWhere;            // the fixed conditions, the master range, the filter
    bool FAppliesFilter = true;

    TRowRing FCache{MaxCachedRows};   // consecutive rows in dataset order
    std::vector<std::unique_ptr<TRow>> FPage;  // the page being read; its rows are reused
    mutable std::vector<int> FStorage;     // the storage classes of the row being read
    bool FCacheAtStart = false;       // FCache.front() is the first row
    bool FCacheAtEnd = false;         // FCache.back() is the last row
    mutable int FCacheHint = -1;      // index of the last row served
    mutable std::int64_t FRecordCount = -1;
    TSQLiteVersions FStamp;           // the versions the cached rows and count were read under
    std::int64_t FSourceSchema = -1;  // the schema version the source was prepared for
    bool FPageStale = false;          // the last FetchPage found the database changed
    bool FWriting = false;            // inside a post or delete: our own changes

    int FRun = 0;                     // pages read in a row in one direction
    bool FRunForward = true;
    mutable std::int64_t FReadStatements = 0;
    std::int64_t FRowsRead = 0;
};

// A table or view by name, in the order of IndexFieldNames, editable by its
// primary key or rowid.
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

protected:
    void PrepareSource(bool fillDefs) override;
    bool ScansInKeyOrder() const override;

private:
    void SetKeyColumns();
    void BuildKeyset(const TSQLiteTableInfo& info, const std::string& indexFieldNames, TSQLiteKeyset& keyset);

    std::string FTableName;
    std::string FIndexFieldNames;
    std::vector<std::string> FRowidNames;  // the names that reach the rowid ("" entries: none)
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
