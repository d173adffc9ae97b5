/*
 * Opens an SQLite file, hands out statements on it and describes its tables, with one handle at
 * the centre: a null handle means closed, and everything that needs the database goes through
 * Handle, which raises then. Two caches hang on that handle, prepared statements by SQL text and
 * table descriptions by name; both are bounded and both are emptied before the handle is closed.
 * Table descriptions are valid for one schema version, which is read again on each lookup. Writes
 * that must be whole pass through WriteAtomically, which adapts to a transaction already open.
 */
#include "platform/db/sqlite_connection.h"

#include <sqlite3.h>

#include <algorithm>

#include "platform/classes/typinfo.h"
#include "platform/db/sqlite_filter.h"
#include "platform/rtl/finally.h"
#include "platform/rtl/sysutils.h"

namespace vx {

int TSQLiteTableInfo::FindColumn(std::string_view name) const {
    for (std::size_t i = 0; i < Columns.size(); ++i)
        if (SameText(Columns[i].Name, name)) return static_cast<int>(i);
    return -1;
}

const TSQLiteColumnInfo& TSQLiteTableInfo::ColumnByName(std::string_view name) const {
    int i = FindColumn(name);
    if (i < 0)
        throw EDatabaseError("Column '" + std::string(name) + "' not found in table '" + Name + "'");
    return Columns[static_cast<std::size_t>(i)];
}

// The order of the tests matters: SQLite enforces NOT NULL on the key of a WITHOUT ROWID table
// even when it is not declared, so only rowid tables need the look at each column. A key (a, b)
// with just a declared NOT NULL gives false.
bool TSQLiteTableInfo::KeyNeverNull() const {
    if (PrimaryKey.empty() || IsView) return false;
    if (WithoutRowid) return true;
    return std::all_of(PrimaryKey.begin(), PrimaryKey.end(), [this](int k) {
        const TSQLiteColumnInfo& c = Columns[static_cast<std::size_t>(k)];
        return c.NotNull || c.RowidAlias;
    });
}

std::vector<std::string> TSQLiteTableInfo::RowIdentity() const {
    std::vector<std::string> names;
    // A key "code" that may be NULL gives {"code", "rowid"}, the same key declared NOT NULL gives
    // {"code"}, and a rowid table without a key gives {"rowid"}.
    if (IsView || (!KeyNeverNull() && !HasRowid())) return names;
    for (int k : PrimaryKey) names.push_back(Columns[static_cast<std::size_t>(k)].Name);
    if (!KeyNeverNull()) names.push_back(RowidName);
    return names;
}

TSQLiteConnection::TSQLiteConnection(TComponent* owner) : TDatabaseConnection(owner) {}

TSQLiteConnection::~TSQLiteConnection() {
    // Datasets still registered keep a pointer to us: detach them first.
    NotifyDestroyed();
    // Statements are finalized before the handle is closed, because sqlite3_close_v2 keeps a
    // connection alive until its last statement is gone. Unlike Close, the destructor fires no
    // disconnect events.
    FStatements.clear();
    FSchemaVersion.Finalize();
    FDataVersion.Finalize();
    if (FDb) sqlite3_close_v2(FDb);
    FDb = nullptr;
}

void TSQLiteConnection::SetDatabaseName(const std::string& value) {
    if (value == FDatabaseName) return;
    // The connection stays closed under the new name until someone opens it, whereas SetReadOnly
    // reopens.
    if (GetConnected()) Close();
    FDatabaseName = value;
}

void TSQLiteConnection::SetConnected(bool value) {
    // While a stream is being read the wish to connect is only remembered, since other properties
    // may still change; Loaded acts on it.
    if (GetComponentState().Contains(csLoading)) {
        FStreamedConnected = value;
        return;
    }
    if (value) Open();
    else Close();
}

void TSQLiteConnection::Loaded() {
    TComponent::Loaded();
    if (FStreamedConnected) Open();
}

void TSQLiteConnection::Open() {
    if (FDb) return;
    if (FDatabaseName.empty()) throw EDatabaseError("No database name is set for the connection.");
    BeforeConnect(this);
    // NOMUTEX means SQLite does not serialize calls on this handle, so two threads must not use
    // the connection at the same time.
    int flags = SQLITE_OPEN_NOMUTEX;
    if (FReadOnly) flags |= SQLITE_OPEN_READONLY;
    else flags |= SQLITE_OPEN_READWRITE | (FCreateIfMissing ? SQLITE_OPEN_CREATE : 0);
    // A name that begins with "file:" would be read as a URI (with options
    // such as another VFS or no locking): it is a file of that name here.
    std::string path = FDatabaseName.starts_with("file:") ? "./" + FDatabaseName : FDatabaseName;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually returns a handle even when opening fails, and it carries the detailed
        // message; the text is copied before the handle is closed. Without a handle only the
        // generic text for the code is available.
        std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        throw EDatabaseError("Cannot open database '" + FDatabaseName + "': " + message);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, FBusyTimeout);
    // A file that is no database fails here, not in the first query. The
    // page cache is bounded (8 MB): browsing a table of any size stays light.
    rc = sqlite3_exec(db, "PRAGMA foreign_keys = ON; PRAGMA cache_size = -8192; "
                          "SELECT count(*) FROM sqlite_schema",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        std::string message = sqlite3_errmsg(db);
        sqlite3_close_v2(db);
        throw EDatabaseError("Cannot open database '" + FDatabaseName + "': " + message);
    }
    // Functions belong to one SQLite handle, so they are registered again on each open.
    RegisterSQLiteFilterFunctions(db);
    RegisterSQLiteSumFunctions(db);
    // The handle is published only after every step that can fail, so an exception above leaves
    // the connection closed. It must be set before AfterConnect so that a handler can run
    // statements.
    FDb = db;
    AfterConnect(this);
}

void TSQLiteConnection::Close() {
    if (!FDb) return;
    // Handlers and datasets are told while the handle still works, so they can finish or release
    // their statements first.
    BeforeDisconnect(this);
    NotifyClosing();
    FStatements.clear();
    FSchemaVersion.Finalize();
    FDataVersion.Finalize();
    FCatalogue.clear();
    // The version is reset along with the entries because the next file opened may happen to have
    // the same schema version number as this one.
    FCatalogueVersion = -1;
    sqlite3_close_v2(FDb);
    FDb = nullptr;
    AfterDisconnect(this);
}

void TSQLiteConnection::ReopenIfConnected() {
    if (!FDb) return;
    // This fires all four connect and disconnect events. An open transaction is not carried over,
    // and a ":memory:" database starts empty again.
    Close();
    Open();
}

void TSQLiteConnection::SetReadOnly(bool value) {
    if (value == FReadOnly) return;
    FReadOnly = value;
    ReopenIfConnected();
}

bool TSQLiteConnection::IsDatabaseReadOnly() const {
    if (FReadOnly) return true;
    // SQLite answers 1 for read-only, 0 for writable and -1 for an unknown database name, hence
    // the comparison with 1.
    return FDb && sqlite3_db_readonly(FDb, "main") == 1;
}

void TSQLiteConnection::SetBusyTimeout(int milliseconds) {
    // Negative values count as 0, which makes a locked statement fail at once. While closed the
    // value is just stored, and Open applies it.
    FBusyTimeout = std::max(0, milliseconds);
    if (FDb) sqlite3_busy_timeout(FDb, FBusyTimeout);
}

void TSQLiteConnection::CheckConnected() const {
    if (!FDb) throw EDatabaseError("The database connection is not open.");
}

sqlite3* TSQLiteConnection::Handle() const {
    CheckConnected();
    return FDb;
}

// SQLite itself is asked instead of keeping a flag, so a BEGIN or SAVEPOINT run through ExecSQL
// counts, as does a transaction that SQLite ended after an error.
bool TSQLiteConnection::InTransaction() const { return FDb && sqlite3_get_autocommit(FDb) == 0; }

void TSQLiteConnection::StartTransaction() {
    CheckConnected();
    if (InTransaction()) throw EDatabaseError("A transaction is already active.");
    // A plain BEGIN takes no lock yet; a conflict with another connection shows up at the first
    // statement that reads or writes.
    ExecSQL("BEGIN");
}

void TSQLiteConnection::Commit() {
    CheckConnected();
    if (!InTransaction()) throw EDatabaseError("No transaction is active.");
    ExecSQL("COMMIT");
}

void TSQLiteConnection::Rollback() {
    CheckConnected();
    if (!InTransaction()) throw EDatabaseError("No transaction is active.");
    ExecSQL("ROLLBACK");
}

// Calls may nest: an inner call finds the transaction open and takes a savepoint. Reusing the name
// vx_write is fine, as SQLite resolves it to the innermost one. The write function must not end
// the transaction or savepoint itself.
void TSQLiteConnection::WriteAtomically(const std::function<void()>& write) {
    sqlite3* db = Handle();
    // A transaction of our own takes the write lock at once (waiting the
    // busy timeout for another writer); a commit refused later leaves it
    // open, so a failure always ends it with ROLLBACK, never with a
    // RELEASE that could fail the same way and keep the changes pending.
    const bool own = !InTransaction();
    ExecSQL(own ? "BEGIN IMMEDIATE" : "SAVEPOINT vx_write");
    auto undo = [&](const std::exception_ptr& failure) {
        // ROLLBACK TO undoes the changes but leaves the savepoint on the stack, so RELEASE has to
        // follow. Every path through this lambda throws, which is why the code after a catch never
        // goes on to commit.
        const char* sql = own ? "ROLLBACK" : "ROLLBACK TO vx_write; RELEASE vx_write";
        // An error that ended the transaction (a full disk, ...) leaves
        // nothing to undo.
        if (sqlite3_get_autocommit(db)) std::rethrow_exception(failure);
        char* error = nullptr;
        int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
        std::string message = error ? error : "";
        sqlite3_free(error);
        if (rc == SQLITE_OK) std::rethrow_exception(failure);
        // Rethrowing is the way to get at the text of a stored exception; one that is not a
        // std::exception leaves it empty, and only the undo failure is reported.
        std::string original;
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            original = e.what();
        } catch (...) {
        }
        throw ESQLiteError(original + (original.empty() ? "" : " ") + "The change could not be undone: " + message,
                           rc & 0xFF, sqlite3_extended_errcode(db));
    };
    try {
        write();
    } catch (...) {
        undo(std::current_exception());
    }
    // The commit can fail by itself, for instance on a deferred foreign key still violated, and
    // the transaction is then still open and needs the same undo.
    try {
        ExecSQL(own ? "COMMIT" : "RELEASE vx_write");
    } catch (...) {
        undo(std::current_exception());
    }
}

TSQLiteStatement TSQLiteConnection::Prepare(std::string_view sql) {
    return TSQLiteStatement(Handle(), sql);
}

TSQLiteStatement& TSQLiteConnection::CachedStatement(const std::string& sql) {
    auto it = FStatements.find(sql);
    if (it != FStatements.end()) {
        // Resetting keeps the bound values, so they are cleared separately; a parameter the caller
        // leaves unbound is then NULL and not a leftover.
        it->second->Reset();
        it->second->ClearBindings();
        return *it->second;
    }
    // Conditions differ with the NULLs in a key: keep the set bounded.
    if (FStatements.size() >= 128) FStatements.clear();
    // Asking for a new text when 128 are held drops them all, so a reference from an earlier call
    // must not be kept across this one. Preparing before the insertion means bad SQL leaves no
    // empty entry behind.
    auto stmt = std::make_unique<TSQLiteStatement>(Handle(), sql);
    return *FStatements.emplace(sql, std::move(stmt)).first->second;
}

std::int64_t TSQLiteConnection::GetFullScanSteps() const {
    std::int64_t steps = 0;
    // The final 0 reads the counter without resetting it. Statements dropped from the cache take
    // their counts along, so the sum can fall.
    for (const auto& [sql, stmt] : FStatements)
        steps += sqlite3_stmt_status(stmt->Handle(), SQLITE_STMTSTATUS_FULLSCAN_STEP, 0);
    return steps;
}

TSQLiteVersions TSQLiteConnection::Versions() {
    sqlite3* db = Handle();
    if (!FSchemaVersion.Prepared()) FSchemaVersion.Prepare(db, "PRAGMA main.schema_version");
    if (!FDataVersion.Prepared()) FDataVersion.Prepare(db, "PRAGMA main.data_version");
    // Resetting also happens when a step throws; a statement left on its row would hold the read
    // transaction open.
    TFinally reset([&] {
        FDataVersion.Reset();
        FSchemaVersion.Reset();
    });
    // The schema version's statement opens a read transaction when none is
    // open and holds it while the data version is read.
    TSQLiteVersions v;
    if (FSchemaVersion.Step()) v.Schema = FSchemaVersion.ColumnInt64(0);
    if (FDataVersion.Step()) v.Data = FDataVersion.ColumnInt64(0);
    // The data version does not move for commits made on this same connection, so the running
    // count of changed rows covers those.
    v.Changes = sqlite3_total_changes64(db);
    return v;
}

std::int64_t TSQLiteConnection::ExecSQL(std::string_view sql, const std::vector<TVariant>& params) {
    sqlite3* db = Handle();
    if (!params.empty()) {
        TSQLiteStatement stmt(db, sql);
        stmt.BindAll(params);
        stmt.Execute();
        // SQLite updates this count only for INSERT, UPDATE and DELETE; after another kind of
        // statement it still holds the earlier figure.
        return sqlite3_changes64(db);
    }
    // Several statements: run each in turn.
    const char* p = sql.data();
    const char* end = sql.data() + sql.size();
    std::int64_t changes = 0;
    while (p < end) {
        sqlite3_stmt* raw = nullptr;
        const char* tail = nullptr;
        // The length is passed because a string_view need not end in a NUL. For "DELETE FROM a;
        // DELETE FROM b" the first round compiles the first statement and tail points behind its
        // semicolon, where the next round begins. If a later statement fails, the earlier ones
        // stand unless a transaction surrounds them.
        int rc = sqlite3_prepare_v2(db, p, static_cast<int>(end - p), &raw, &tail);
        if (rc != SQLITE_OK) RaiseSQLiteError(db, rc);
        if (!raw) break;  // only blanks and comments were left
        // Rows are discarded, but stepping goes on to the end so that the statement completes.
        do {
            rc = sqlite3_step(raw);
        } while (rc == SQLITE_ROW);
        if (rc != SQLITE_DONE) {
            // Message and code are copied before finalizing, as later SQLite calls may overwrite
            // them. Extended codes are on, so the low byte gives the primary code: 517 & 0xFF is
            // 5, SQLITE_BUSY.
            std::string message = sqlite3_errmsg(db);
            int extended = sqlite3_extended_errcode(db);
            sqlite3_finalize(raw);
            throw ESQLiteError(std::move(message), rc & 0xFF, extended);
        }
        sqlite3_finalize(raw);
        changes = sqlite3_changes64(db);
        p = tail;
    }
    return changes;
}

TVariant TSQLiteConnection::QueryValue(std::string_view sql, const std::vector<TVariant>& params) {
    TSQLiteStatement stmt(Handle(), sql);
    stmt.BindAll(params);
    if (!stmt.Step() || stmt.ColumnCount() == 0) return TVariant::Null();
    return stmt.ColumnVariant(0);
}

std::int64_t TSQLiteConnection::LastInsertRowId() const {
    return sqlite3_last_insert_rowid(Handle());
}

std::int64_t TSQLiteConnection::ChangesCount() const { return sqlite3_changes64(Handle()); }

std::vector<std::string> TSQLiteConnection::Tables() {
    // In LIKE an underscore matches any character; without the escape a user table called
    // "sqlites" would be hidden too.
    TSQLiteStatement stmt(Handle(),
                          "SELECT name FROM sqlite_schema WHERE type IN ('table', 'view') "
                          "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name COLLATE NOCASE");
    std::vector<std::string> names;
    while (stmt.Step()) names.push_back(stmt.ColumnText(0));
    return names;
}

static bool FindSchemaEntry(sqlite3* db, std::string_view table, std::string& name,
                            std::string& type) {
    // The name is bound as a value, so quotes in it do no harm. Asking for "ORDERS" yields the
    // stored spelling, such as "Orders"; the outputs stay untouched when nothing matches.
    TSQLiteStatement stmt(db,
                          "SELECT name, type FROM sqlite_schema WHERE type IN ('table', 'view') "
                          "AND name = ?1 COLLATE NOCASE");
    stmt.BindText(1, table);
    if (!stmt.Step()) return false;
    name = stmt.ColumnText(0);
    type = stmt.ColumnText(1);
    return true;
}

bool TSQLiteConnection::TableExists(std::string_view table) {
    std::string name, type;
    return FindSchemaEntry(Handle(), table, name, type);
}

std::string TSQLiteConnection::CheckTableName(std::string_view table) {
    std::string name, type;
    if (!FindSchemaEntry(Handle(), table, name, type))
        throw EDatabaseError("Table '" + std::string(table) + "' not found");
    return name;
}

TSQLiteTableInfo TSQLiteConnection::TableInfo(std::string_view table) {
    sqlite3* db = Handle();
    TSQLiteStatement& version = CachedStatement("PRAGMA schema_version");
    std::int64_t schema = version.Step() ? version.ColumnInt64(0) : -1;
    // The reset ends the read that the version query began, so the kept statement holds no lock.
    version.Reset();
    // Any schema change drops every entry, not just that of the altered table.
    if (schema != FCatalogueVersion) {
        FCatalogue.clear();
        FCatalogueVersion = schema;
    }
    std::string key = UpperCase(table);
    auto cached = FCatalogue.find(key);
    if (cached != FCatalogue.end()) return cached->second;

    TSQLiteTableInfo info;
    std::string type;
    if (!FindSchemaEntry(db, table, info.Name, type))
        throw EDatabaseError("Table '" + std::string(table) + "' not found");
    info.IsView = type == "view";

    // Unlike table_info, table_xinfo also lists hidden and generated columns. Ordering by cid
    // keeps the declared order that the indexes in PrimaryKey refer to.
    TSQLiteStatement columns(db,
                             "SELECT name, type, \"notnull\", dflt_value, pk, hidden "
                             "FROM pragma_table_xinfo(?1) ORDER BY cid");
    columns.BindText(1, info.Name);
    while (columns.Step()) {
        TSQLiteColumnInfo c;
        c.Name = columns.ColumnText(0);
        c.DeclaredType = columns.ColumnText(1);
        c.NotNull = columns.ColumnInt64(2) != 0;
        // A missing default is a NULL here, while an explicit DEFAULT NULL arrives as the text
        // "NULL" and so counts as a default.
        c.HasDefault = !columns.ColumnIsNull(3);
        c.DefaultValue = columns.ColumnText(3);
        c.PrimaryKey = static_cast<int>(columns.ColumnInt64(4));
        // SQLite reports 1 for a hidden column of a virtual table, 2 for a virtual generated
        // column and 3 for a stored one.
        int hidden = static_cast<int>(columns.ColumnInt64(5));
        c.Hidden = hidden == 1;
        c.Generated = hidden == 2 || hidden == 3;
        info.Columns.push_back(std::move(c));
    }
    // Key order can differ from column order. For columns a, b with PRIMARY KEY (b, a), position 1
    // finds index 1, position 2 finds index 0 and position 3 finds nothing, giving {1, 0}.
    for (int position = 1;; ++position) {
        auto it = std::find_if(info.Columns.begin(), info.Columns.end(),
                               [&](const TSQLiteColumnInfo& c) { return c.PrimaryKey == position; });
        if (it == info.Columns.end()) break;
        info.PrimaryKey.push_back(static_cast<int>(it - info.Columns.begin()));
    }

    if (!info.IsView) {
        // The first rowid name no column shadows; a WITHOUT ROWID table
        // refuses it.
        for (const char* candidate : {"rowid", "_rowid_", "oid"}) {
            // A user column of this name would be read instead of the rowid, so the name proves
            // nothing. The first free name settles the matter, as all three mean the same rowid;
            // the probe is compiled but never run.
            if (info.FindColumn(candidate) >= 0) continue;
            sqlite3_stmt* probe = nullptr;
            std::string sql = std::string("SELECT ") + candidate + " FROM " + QuoteIdentifier(info.Name);
            int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &probe, nullptr);
            sqlite3_finalize(probe);
            if (rc == SQLITE_OK) info.RowidName = candidate;
            else info.WithoutRowid = true;
            break;
        }
        // SQLite makes a key the rowid only when it is a single column whose type is exactly
        // INTEGER, in any case; an INT key is an ordinary column and may hold NULL.
        if (info.HasRowid() && info.PrimaryKey.size() == 1) {
            TSQLiteColumnInfo& pk = info.Columns[static_cast<std::size_t>(info.PrimaryKey[0])];
            pk.RowidAlias = SameText(pk.DeclaredType, "INTEGER");
        }
    }
    for (TSQLiteColumnInfo& c : info.Columns) {
        const char* collation = nullptr;
        // The lookup fails for views, whose columns then get BINARY like the hidden ones. The
        // returned name belongs to SQLite and is copied.
        if (!c.Hidden && sqlite3_table_column_metadata(db, "main", info.Name.c_str(), c.Name.c_str(), nullptr,
                                                       &collation, nullptr, nullptr, nullptr) == SQLITE_OK &&
            collation)
            c.Collation = collation;
        else c.Collation = "BINARY";
    }
    // The result is returned by value, so emptying the cache cannot affect descriptions that
    // callers hold.
    if (FCatalogue.size() >= 256) FCatalogue.clear();
    FCatalogue.emplace(key, info);
    return info;
}

std::vector<TSQLiteColumnInfo> TSQLiteConnection::Columns(std::string_view table) {
    return TableInfo(table).Columns;
}

}  // namespace vx

// ---------------------------------------------------------------------------
// Published properties

namespace vx {

// The defaults given here match the initial values of the members in the class; change both
// together.
VX_PUBLISHED(TSQLiteConnection, TComponent) {
    Property("BusyTimeout", &TSQLiteConnection::GetBusyTimeout, &TSQLiteConnection::SetBusyTimeout).Default(5000);
    Property("CreateIfMissing", &TSQLiteConnection::GetCreateIfMissing, &TSQLiteConnection::SetCreateIfMissing)
        .Default(true);
    Property("DatabaseName", &TSQLiteConnection::GetDatabaseName, &TSQLiteConnection::SetDatabaseName);
    Property("ReadOnly", &TSQLiteConnection::GetReadOnly, &TSQLiteConnection::SetReadOnly).Default(false);
    // Last, so that a stream sets everything else before connecting.
    Property("Connected", &TSQLiteConnection::GetConnected, &TSQLiteConnection::SetConnected).Default(false);
    Event("AfterConnect", &TSQLiteConnection::AfterConnect);
    Event("AfterDisconnect", &TSQLiteConnection::AfterDisconnect);
    Event("BeforeConnect", &TSQLiteConnection::BeforeConnect);
    Event("BeforeDisconnect", &TSQLiteConnection::BeforeDisconnect);
}

}  // namespace vx
