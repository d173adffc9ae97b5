#pragma once

// What the lazy database datasets (SQLite, PostgreSQL) share: a cache of
// consecutive rows in dataset order, filled a page at a time from the
// database and served to the engine's record windows, with bookmarks that
// encode a row's key in the dataset's order.
//
// A concrete dataset reads the pages (FetchPage: the rows after or before a
// key, or from an end), turns a bookmark into its key (KeyOf) and compares
// keys in its order (CompareKeys); the cache decides what to read and when.
// A run of pages read in one direction is a scan: its pages grow, and the
// rows' values move into the engine's buffers instead of being copied.

#include <cstdint>
#include <functional>
#include <string>
#include <memory>
#include <vector>

#include "platform/db/dataset.h"
#include "platform/db/db_connection.h"
#include "platform/db/sqlite_keyset.h"

namespace vx {

class TKeysetDataSet : public TDataSet, private IConnectionClient {
public:
    explicit TKeysetDataSet(TComponent* owner);
    // A derived dataset closes itself in its destructor (closing needs its
    // parts); this one then leaves the connection.
    ~TKeysetDataSet() override;

    void Notification(TComponent* component, TOperation operation) override;

    // Records cannot be written through the dataset.
    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value) { FReadOnly = value; }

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

    // Rows read per page (default 64; 1 to 1024).
    int GetPageSize() const { return FPageSize; }
    void SetPageSize(int value);

    // Statements that read rows since the dataset was opened (for tests
    // and tuning: opening and browsing must stay cheap).
    std::int64_t GetReadStatements() const { return FReadStatements; }
    std::int64_t GetRowsRead() const { return FRowsRead; }

protected:
    // The connection the dataset reads through (not owned: a destroyed
    // connection is forgotten, a closed one closes the dataset first).
    TDatabaseConnection* DatabaseConnection() const { return FConnection; }
    void SetDatabaseConnection(TDatabaseConnection* value);
    // Raises EDatabaseError when there is no connection; opens a closed one.
    void CheckConnection() const;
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

    // --- what a concrete dataset provides
    // Reads up to limit rows after (or before) key into FPage, nearest
    // first (from the first or last row when key is null; inclusive also
    // takes the row whose key equals key); returns how many.
    virtual int FetchPage(const TSQLiteKey* key, bool forward, bool inclusive, int limit) = 0;
    // -1, 0 or +1: a before, equal to or after b in the dataset's order.
    virtual int CompareKeys(const TSQLiteKey& a, const TSQLiteKey& b) const = 0;
    // Reads the row whose identity (the last FIdentityColumns of its key)
    // is identity, under the dataset's conditions when withWhere; false
    // when there is none. By position, identity is the position.
    virtual bool FetchByIdentity(const TSQLiteKey& identity, TRow& row, bool withWhere) = 0;
    // Reads the row of a key in the current order; by default through its
    // identity.
    virtual bool FetchByKey(const TSQLiteKey& key, TRow& row, bool withWhere) {
        return FetchByIdentity(FKeysetMode ? IdentityOf(key) : key, row, withWhere);
    }
    // The rows the dataset's conditions accept: all of them, or those
    // before the key.
    virtual std::int64_t CountRows(const TSQLiteKey* before) const = 0;
    // Keyset mode: the bookmark of the recNo-th row; false when none.
    virtual bool KeyAtRecNo(int recNo, TBookmark& bookmark) = 0;
    // The columns of a key in the current order.
    virtual std::size_t KeySize() const = 0;
    // The database applies conditions (a filter, a master range).
    virtual bool HasConditions() const = 0;

    // One column of IndexFieldNames: its index in the table, its direction.
    struct TIndexField {
        int Column;
        bool Descending;
    };
    // Reads "a;b DESC;c ASC" (a name that is a column's whole name wins
    // over a direction word); find gives a name's column or -1. Raises
    // EDatabaseError "Field 'X' not found in table 'T'".
    static std::vector<TIndexField> ParseIndexFieldNames(const std::string& text,
                                                         const std::function<int(const std::string&)>& find,
                                                         const std::string& table);

    // Whether the cached rows are still what the database holds: a
    // dataset that can tell drops them when they are not. By default the
    // rows are taken as they are.
    virtual void CheckCacheCurrent() {}
    // Runs a read request; a dataset whose source can change under it (its
    // table altered) may prepare the source anew and run it again. By
    // default the request runs once.
    virtual void RunCurrent(void (*request)(void*), void* context) { request(context); }
    // A read request through RunCurrent, with its result.
    template <class TRequest>
    auto Current(TRequest&& request) {
        using TResult = decltype(request());
        struct TCall {
            TRequest& Request;
            TResult Result{};
        } call{request};
        RunCurrent([](void* context) {
            auto& c = *static_cast<TCall*>(context);
            c.Result = c.Request();
        }, &call);
        return call.Result;
    }

    // --- the cache
    int InternalGetRecords(const TBookmark& origin, TGetDirection direction, int count,
                           TRecordBuffer* const* buffers) override;
    // A long move asks first whether the cache is current, so that it walks
    // the rows there are now.
    int InternalSkip(const TBookmark& origin, int distance, TBookmark& target) override;
    // Forgets every cached row and count.
    virtual void InvalidateCache();
    // The order changed: new bookmarks, the window re-read around the
    // current record.
    void OrderChanged();
    // The bookmark of a key in the current order.
    TBookmark MakeBookmark(const TSQLiteKey& key) const;
    int FindCached(const TBookmark& origin) const;
    // InternalGetRecords once the cache is known current.
    int ServeRecords(const TBookmark& origin, TGetDirection direction, int count, TRecordBuffer* const* buffers);
    // Moves the first count rows of FPage into the cache, after its back
    // (forward) or before its front, dropping rows at the other end.
    void StoreRows(int count, bool forward, bool fromEdge, bool reachedEnd);
    // Reads the cached row at and the rows beyond it again in place of the
    // cache; returns the index the serving continues from.
    int Reread(std::size_t at, bool forward, int limit);
    void Fill(const TRow& row, TRecordBuffer& buffer) const;
    // The key a bookmark encodes, in the current order (a bookmark of an
    // earlier order is re-keyed through its identity); false when it names
    // no record.
    bool KeyOf(const TBookmark& bookmark, TSQLiteKey& key);
    TSQLiteKey IdentityOf(const TSQLiteKey& key) const;
    // After a post: the kept count follows (a new record may fall outside
    // the conditions, an edited one may leave them) and the cache is read
    // again.
    void CountPosted(const TRecordBuffer& record, bool inserted);
    // Rows by position (1-based): where a page from key starts and how many
    // rows it takes; false when none.
    bool PositionRange(const TSQLiteKey* key, bool forward, bool inclusive, int limit, std::int64_t& first,
                       std::int64_t& count) const;
    bool InternalGetRecord(const TBookmark& bookmark, TRecordBuffer& buffer) override;
    int InternalGetRecNo(const TRecordBuffer& record) const override;
    int InternalGetRecordCount() const override;
    bool InternalGetBookmarkAt(int recNo, TBookmark& bookmark) override;
    // A new record under a master starts with the master's values.
    void InternalInitRecord(TRecordBuffer& record) override;
    bool InternalAppliesFilter() const override { return FAppliesFilter; }

    bool FKeysetMode = true;          // keyset paging (else by position)
    bool FReadOnly = false;
    bool FSequenced = false;
    bool FAppliesFilter = true;       // the database applies the filter and the master range
    std::size_t FIdentityColumns = 0; // the last columns of a key that identify a row
    std::vector<TFieldType> FDefTypes;  // the field definitions' types, while open
    int FPageSize = 64;
    std::uint8_t FGeneration = 0;     // changes with the order: old bookmarks are re-keyed

    TRowRing FCache{MaxCachedRows};   // consecutive rows in dataset order
    std::vector<std::unique_ptr<TRow>> FPage;  // the page being read; its rows are reused
    bool FCacheAtStart = false;       // FCache.front() is the first row
    bool FCacheAtEnd = false;         // FCache.back() is the last row
    mutable int FCacheHint = -1;      // index of the last row served
    mutable std::int64_t FRecordCount = -1;
    bool FPageStale = false;          // the last FetchPage found the database changed

    int FRun = 0;                     // pages read in a row in one direction
    bool FRunForward = true;
    mutable std::int64_t FReadStatements = 0;
    std::int64_t FRowsRead = 0;

private:
    TDatabaseConnection* FConnection = nullptr;
};

}  // namespace vx
