// TSQLiteTable's key list: the rows sorted once into a TEMP table of
// positions and identities, paged by position (see sqlite_dataset.h).

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <exception>

#include "platform/db/sqlite_catalogue.h"
#include "platform/db/sqlite_dataset.h"
#include "platform/rtl/finally.h"
#include "platform/rtl/sysutils.h"

namespace vx {

namespace {

// Process-wide source of the number in a key list's name. The first one handed out is 1, so an
// FListSerial of 0 means the table has not sorted yet.
std::atomic<int> GListSerial{0};

// What the progress handler shares with the sort.
struct TSortProgressState {
    TSQLiteTable* Table;
    TSQLiteSortProgressEvent* Event;
    // Virtual machine instructions between two calls of the handler; Calls times this is the
    // progress figure the event receives.
    std::int64_t Interval;
    std::int64_t Calls = 0;
    bool Aborted = false;
    std::exception_ptr Error;  // raised by the handler; SQLite's frames must not see it
};

// SQLite calls this from inside the running INSERT. A nonzero result interrupts the statement, and
// SortIntoKeyList then raises the stored exception or EAbort in place of SQLite's own error.
int SortProgress(void* context) {
    auto& state = *static_cast<TSortProgressState*>(context);
    ++state.Calls;
    try {
        bool abort = false;
        (*state.Event)(state.Table, state.Calls * state.Interval, abort);
        if (abort) state.Aborted = true;
    } catch (...) {
        state.Error = std::current_exception();
    }
    return state.Aborted || state.Error ? 1 : 0;
}

}  // namespace

void TSQLiteTable::SetOrderMode(TSQLiteOrderMode value) {
    if (value == FOrderMode) return;
    // With no open keyset there is nothing to reorder, so the mode is only stored and takes effect
    // at the next opening.
    if (!GetActive() || !FKeysetMode) {
        FOrderMode = value;
        return;
    }
    CheckNotSorting();
    CheckBrowseMode();
    const TSQLiteOrderMode old = FOrderMode;
    FOrderMode = value;
    try {
        // With a key list in use FKeyset starts with the position column, so the plain order has
        // to come from FPlainKeyset. Both branches yield a temporary copy, which lets ApplyOrder
        // overwrite either member while it still reads its argument.
        ApplyOrder(FKeyList.empty() ? TSQLiteKeyset(FKeyset) : FPlainKeyset, FIndexFieldNames);
    } catch (...) {
        // A failed or cancelled sort must not leave the property naming a mode that was never
        // applied.
        FOrderMode = old;
        throw;
    }
}

// An interval below 1 would switch SQLite's progress handler off, and a very small one would slow
// the sort; 50 becomes 100.
void TSQLiteTable::SetSortProgressInterval(int value) { FSortProgressInterval = std::max(100, value); }

std::string TSQLiteTable::CountSource() const { return FTableFrom.empty() ? FFrom : FTableFrom; }

// OnSortProgress runs the application's code in the middle of a sort, and that code could try to
// change the order or the filter of this very table.
void TSQLiteTable::CheckNotSorting() const {
    if (FSorting) throw EDatabaseError("The table cannot change while it sorts its rows.");
}

bool TSQLiteTable::WantsKeyList(const TSQLiteKeyset& keyset, const std::string& indexFieldNames) {
    if (!FKeysetMode || FTableFrom.empty() || Trim(indexFieldNames).empty()) return false;
    if (FOrderMode == omKeyList) return true;
    // In automatic mode a list is made only if SQLite would have to sort for this order. The probe
    // leaves the filter conditions out, so they do not influence the choice.
    if (FOrderMode != omAuto) return false;
    return SQLiteStatementSorts(Connection(), "SELECT 1 " + FTableFrom + " ORDER BY " + keyset.OrderBy(false) +
                                                  " LIMIT 1");
}

// Used by cleanup and closing code, hence noexcept; an empty name or a closed connection is simply
// skipped.
void TSQLiteTable::DropTempTable(const std::string& name) noexcept {
    TSQLiteConnection* connection = GetConnection();
    if (name.empty() || !connection || !connection->GetConnected()) return;
    try {
        connection->ExecSQL("DROP TABLE IF EXISTS temp." + QuoteIdentifier(name));
    } catch (...) {
        // Left to the connection: TEMP tables go when it closes.
    }
}

// Builds the new list beside the one in use and switches the members over only once it is
// complete, so an exception before that point leaves the table on its old source and order.
// Returns the number of rows sorted.
std::int64_t TSQLiteTable::SortIntoKeyList(const TSQLiteKeyset& order, const TSQLiteBuilder& where) {
    // Copies: the caller may pass the table's own keyset and conditions.
    const TSQLiteKeyset keyset = order;
    const TSQLiteBuilder conditions = where;
    TSQLiteConnection& connection = Connection();
    const TSQLiteTableInfo info = connection.TableInfo(FTableName);
    // The two suffixes alternate so that the old list survives while the new one fills: a table
    // with serial 3 uses vx_keys_3_a, then vx_keys_3_b, then _a again.
    if (FListSerial == 0) FListSerial = ++GListSerial;
    const std::string name = "vx_keys_" + std::to_string(FListSerial) + (FListFlip ? "_b" : "_a");
    const std::string table = "temp." + QuoteIdentifier(name);

    // The identity kept per row: the rowid where there is one, else the
    // primary key of the WITHOUT ROWID table.
    std::vector<std::string> sources, columns;
    if (info.HasRowid()) {
        sources.push_back(info.RowidName);
        columns.push_back("rid");
    } else {
        sources = FIdentityNames;
        for (std::size_t i = 0; i < sources.size(); ++i) columns.push_back("k" + std::to_string(i));
    }
    if (sources.empty()) throw EDatabaseError("The rows of table '" + info.Name + "' cannot be told apart.");

    FSorting = true;
    TFinally sorted([&] { FSorting = false; });
    // A table of this name may be left from an earlier drop that failed, and CREATE would then
    // fail too.
    DropTempTable(name);
    std::string create = "CREATE TEMP TABLE " + QuoteIdentifier(name) + "(pos INTEGER PRIMARY KEY";
    for (const std::string& c : columns) create += ", " + c;
    connection.ExecSQL(create + ")");
    bool kept = false;
    TFinally cleanup([&] {
        if (!kept) DropTempTable(name);
    });

    TSQLiteBuilder fill;
    // pos is left out of the column list, so SQLite numbers the rows itself in the order they
    // arrive: names c, a, b sorted ascending get a = 1, b = 2, c = 3.
    fill << "INSERT INTO " << table << "(";
    for (std::size_t i = 0; i < columns.size(); ++i) fill << (i ? ", " : "") << columns[i];
    fill << ") SELECT ";
    for (std::size_t i = 0; i < sources.size(); ++i) fill << (i ? ", " : "") << QuoteIdentifier(sources[i]);
    fill << " " << FTableFrom;
    if (!conditions.Empty()) {
        fill << " WHERE ";
        // Appending brings the bound values along with the text, so BindTo below still matches
        // each value to its placeholder.
        fill.Append(conditions);
    }
    fill << " ORDER BY " << keyset.OrderBy(false);

    sqlite3* db = connection.Handle();
    TSortProgressState progress{this, &OnSortProgress, FSortProgressInterval, 0, false, nullptr};
    const bool reporting = OnSortProgress.Assigned();
    if (reporting) sqlite3_progress_handler(db, FSortProgressInterval, SortProgress, &progress);
    // Declared after progress and so destroyed before it: SQLite must not keep a pointer to a
    // local that is gone.
    TFinally quiet([&] {
        if (reporting) sqlite3_progress_handler(db, 0, nullptr, nullptr);
    });
    std::int64_t rows = 0;
    try {
        TSQLiteStatement stmt(db, fill.SQL());
        fill.BindTo(stmt);
        stmt.Execute();
        // The count belongs to the latest INSERT, UPDATE or DELETE on the connection, so it is
        // read before anything else runs.
        rows = sqlite3_changes64(db);
    } catch (...) {
        // SQLite only reports an interruption. The event's own exception comes first, then a
        // cancel, and only then a genuine database error.
        if (progress.Error) std::rethrow_exception(progress.Error);
        if (progress.Aborted) throw EAbort("The sort was cancelled.");
        throw;
    }
    // A stop the handler recorded counts even if the statement ran to its end without raising.
    if (progress.Error) std::rethrow_exception(progress.Error);
    if (progress.Aborted) throw EAbort("The sort was cancelled.");

    // The position's name in the source: one no column of the table has.
    std::string position = "vx_position";
    while (info.FindColumn(position) >= 0 || SameText(position, info.RowidName)) position += "_";
    std::string join;
    // Gives t."rowid" = k.rid for a rowid table, or t."a" = k.k0 AND t."b" = k.k1 for a two-column
    // primary key.
    for (std::size_t i = 0; i < sources.size(); ++i)
        join += (i ? " AND t." : "t.") + QuoteIdentifier(sources[i]) + " = k." + columns[i];
    // The subselect gives the position and the table's columns plain names, which conditions and
    // ORDER BY can use without an alias.
    std::string from = "FROM (SELECT k.pos AS " + QuoteIdentifier(position) + ", t.*";
    // t.* does not include the hidden rowid, yet the identity columns may need it.
    if (info.HasRowid()) from += ", t." + QuoteIdentifier(info.RowidName) + " AS " + QuoteIdentifier(info.RowidName);
    // The inner join drops list entries whose row has since been deleted. "main." keeps a TEMP
    // table of the same name from being picked instead.
    from += " FROM " + table + " AS k JOIN main." + QuoteIdentifier(info.Name) + " AS t ON " + join + ")";

    // Switch over: nothing below can fail.
    kept = true;
    const std::string old = FKeyList;
    FKeyList = name;
    FListFlip = !FListFlip;
    FListPosition = position;
    FListColumns = columns;
    FListSources = sources;
    // Positions now run from 1 to rows without gaps, so a position equals its record number until
    // InternalRefresh removes entries.
    FListDense = true;
    FListIndexed = false;
    FListLookups = 0;
    FListNext = rows + 1;
    // The sort has already applied the conditions. FWhere is emptied so they are not tested again,
    // and FListWhere keeps them for the next sort or for LeaveKeyList.
    FListWhere = conditions;
    FWhere = TSQLiteBuilder();
    FPlainKeyset = keyset;
    FKeyset.Clear();
    // The position alone now decides the order; the identity columns follow it. An order of name,
    // rowid with one identity column becomes vx_position, rowid.
    FKeyset.Add(TSQLiteOrderColumn{position, false, true, scBinary});
    for (std::size_t i = keyset.Size() - FIdentityColumns; i < keyset.Size(); ++i) FKeyset.Add(keyset.Columns()[i]);
    FFrom = from;
    SetKeyColumns();
    ++FGeneration;
    // Dropped last, when no member names it any more.
    if (!old.empty()) DropTempTable(old);
    return rows;
}

// Puts back the source, order and conditions from before the sort. It reads no rows; that is left
// to the caller.
void TSQLiteTable::LeaveKeyList() {
    if (FKeyList.empty()) return;
    DropTempTable(FKeyList);
    FKeyList.clear();
    FFrom = FTableFrom;
    FKeyset = FPlainKeyset;
    SetKeyColumns();
    FWhere = FListWhere;
    FListWhere = TSQLiteBuilder();
    ++FGeneration;
}

void TSQLiteTable::ApplyOrder(const TSQLiteKeyset& keyset, const std::string& indexFieldNames) {
    if (WantsKeyList(keyset, indexFieldNames)) {
        // With a list in use FWhere is empty and the real conditions are in FListWhere.
        const TSQLiteBuilder conditions = FKeyList.empty() ? FWhere : FListWhere;
        const std::int64_t rows = SortIntoKeyList(keyset, conditions);
        // Set after the sort, so a cancelled one leaves the old field names beside the old order.
        FIndexFieldNames = indexFieldNames;
        InvalidateCache();
        FRecordCount = rows;
        Resync(true);
        return;
    }
    LeaveKeyList();
    FIndexFieldNames = indexFieldNames;
    FKeyset = keyset;
    FPlainKeyset = keyset;
    SetKeyColumns();
    OrderChanged();
}

void TSQLiteTable::SourceReady() {
    // The conditions in FWhere are the new ones; a key list sorted under
    // others goes.
    if (!FKeyList.empty()) {
        // LeaveKeyList overwrites FWhere with the old list's conditions, so the new ones are saved
        // around the call.
        const TSQLiteBuilder conditions = FWhere;
        LeaveKeyList();
        FWhere = conditions;
    }
    if (!WantsKeyList(FKeyset, FIndexFieldNames)) return;
    const std::int64_t rows = SortIntoKeyList(FKeyset, FWhere);
    InvalidateCache();
    FRecordCount = rows;
}

void TSQLiteTable::InternalClose() {
    if (!FKeyList.empty()) {
        // Dropped before the inherited close, while the connection can still run the statement.
        DropTempTable(FKeyList);
        FKeyList.clear();
        FFrom = FTableFrom;
        FKeyset = FPlainKeyset;
        FListWhere = TSQLiteBuilder();
    }
    TSQLiteDataSet::InternalClose();
}

void TSQLiteTable::InternalRefresh() {
    TSQLiteDataSet::InternalRefresh();
    if (FKeyList.empty()) return;
    // Rows another connection deleted leave the list; new ones wait for
    // the next sort.
    TSQLiteConnection& connection = Connection();
    std::string sql = "DELETE FROM temp." + QuoteIdentifier(FKeyList) + " AS k WHERE NOT EXISTS (SELECT 1 FROM main." +
                      QuoteIdentifier(FTableName) + " AS t WHERE ";
    for (std::size_t i = 0; i < FListSources.size(); ++i)
        sql += (i ? " AND t." : "t.") + QuoteIdentifier(FListSources[i]) + " = k." + FListColumns[i];
    const std::int64_t gone = connection.ExecSQL(sql + ")");
    // Removing position 3 of 5 leaves 1, 2, 4, 5: record 3 is now at position 4, and numbers must
    // be counted from here on.
    if (gone > 0) FListDense = false;
    FRecordCount = CountRows(nullptr);
}

void TSQLiteTable::InternalFilterChanged() {
    CheckNotSorting();
    TSQLiteDataSet::InternalFilterChanged();
}

bool TSQLiteTable::FetchByIdentity(const TSQLiteKey& identity, TRow& row, bool withWhere) {
    if (FKeyList.empty()) return TSQLiteDataSet::FetchByIdentity(identity, row, withWhere);
    TSQLiteConnection& connection = Connection();
    const std::string table = "temp." + QuoteIdentifier(FKeyList);
    // A second search by identity since the sort: worth an index.
    if (!FListIndexed && ++FListLookups > 1) {
        std::string columns;
        for (const std::string& c : FListColumns) columns += (columns.empty() ? "" : ", ") + c;
        connection.ExecSQL("CREATE INDEX IF NOT EXISTS temp." + QuoteIdentifier(FKeyList + "_identity") + " ON " +
                           QuoteIdentifier(FKeyList) + "(" + columns + ")");
        FListIndexed = true;
    }
    TSQLiteBuilder sql;
    sql << "SELECT pos FROM " << table << " WHERE ";
    // The identity may be a primary key while the list holds rowids, so a subquery translates it.
    // If no such row exists the subquery is NULL, the comparison matches nothing and the search
    // returns false.
    if (FListColumns.size() == 1 && FListColumns[0] == "rid") {
        // The rowid of the row with this identity.
        sql << "rid = (SELECT " << QuoteIdentifier(FListSources[0]) << " FROM main." << QuoteIdentifier(FWriteTable)
            << " WHERE ";
        IdentityWhere(sql, identity);
        sql << ")";
    } else {
        for (std::size_t i = 0; i < FListColumns.size(); ++i) {
            sql << (i ? " AND " : "") << FListColumns[i] << " = ";
            sql.Param(identity.at(i));
        }
    }
    std::int64_t pos = 0;
    return ListNumber(sql, pos) && FetchAtPosition(pos, row);
}

// Returns the first column of the first row; without a row it returns false and leaves value
// alone. The reset runs even when Step raises, so the statement does not stay open.
bool TSQLiteTable::ListNumber(const TSQLiteBuilder& sql, std::int64_t& value) const {
    TSQLiteStatement& stmt = const_cast<TSQLiteTable*>(this)->Statement(sql.SQL());
    sql.BindTo(stmt);
    ++FReadStatements;
    TFinally reset([&] { stmt.Reset(); });
    if (!stmt.Step()) return false;
    value = stmt.ColumnInt64(0);
    return true;
}

std::int64_t TSQLiteTable::CountRows(const TSQLiteKey* before) const {
    if (FKeyList.empty()) return TSQLiteDataSet::CountRows(before);
    // Positions without gaps are the record numbers themselves.
    if (before && FListDense) return ListPosition(*before) - 1;
    TSQLiteBuilder sql;
    sql << "SELECT count(*) FROM temp." << QuoteIdentifier(FKeyList);
    if (before) {
        // With gaps the entries before the position are counted: among 1, 2, 4, 5, position 4 has
        // two before it.
        sql << " WHERE pos < ";
        sql.Param(TSQLiteValue::FromInt(ListPosition(*before)));
    }
    std::int64_t count = 0;
    return ListNumber(sql, count) ? count : 0;
}

bool TSQLiteTable::KeyAtRecNo(int recNo, TBookmark& bookmark) {
    if (FKeyList.empty()) return TSQLiteDataSet::KeyAtRecNo(recNo, bookmark);
    std::int64_t pos = recNo;
    if (!FListDense) {
        TSQLiteBuilder sql;
        // Record numbers start at 1 and offsets at 0: record 3 among positions 1, 2, 4, 5 skips
        // two entries and finds 4.
        sql << "SELECT pos FROM temp." << QuoteIdentifier(FKeyList) << " ORDER BY pos LIMIT 1 OFFSET ";
        sql.Param(TSQLiteValue::FromInt(recNo - 1));
        if (!ListNumber(sql, pos)) return false;
    }
    TRow row;
    if (!FetchAtPosition(pos, row)) return false;
    bookmark = row.Bookmark;
    return true;
}

}  // namespace vx
