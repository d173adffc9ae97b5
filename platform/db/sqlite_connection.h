#pragma once

// TSQLiteConnection: one SQLite database file (or ":memory:") as a
// component, with transactions, a busy timeout, the catalogue (tables and
// their columns) and statements with bound parameters. The SQLite datasets
// (platform/db/sqlite_dataset.h) run their statements through it.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/classes/component.h"
#include "platform/db/db_connection.h"
#include "platform/db/sqlite_statement.h"
#include "platform/rtl/events.h"
#include "platform/rtl/variant.h"

struct sqlite3;

namespace vx {

// What the connection tells the datasets that use it.
using ISQLiteConnectionClient = IConnectionClient;

// One column of a table or view as the catalogue describes it.
struct TSQLiteColumnInfo {
    std::string Name;            // as declared
    std::string DeclaredType;    // as declared ("VARCHAR(40)", "" when none)
    bool NotNull = false;
    bool HasDefault = false;
    std::string DefaultValue;    // the default's SQL text
    int PrimaryKey = 0;          // 1-based position in the primary key; 0 = not in it
    bool Generated = false;      // a generated (computed) column
    bool Hidden = false;         // a hidden column of a virtual table
    bool RowidAlias = false;     // the INTEGER PRIMARY KEY that is the rowid
    std::string Collation;       // "BINARY", "NOCASE", "RTRIM" or the application's own
};

// A table or view as the catalogue describes it.
struct TSQLiteTableInfo {
    std::string Name;            // as stored in the schema
    bool IsView = false;
    bool WithoutRowid = false;
    std::vector<TSQLiteColumnInfo> Columns;
    std::vector<int> PrimaryKey; // indexes into Columns, in key order
    // The name that reaches the rowid ("rowid", else "_rowid_", else "oid":
    // the first that no column shadows); "" when rows have no rowid (views,
    // WITHOUT ROWID tables, or all three names taken by columns).
    std::string RowidName;

    // The column's index by name, ignoring ASCII case; -1 when absent.
    int FindColumn(std::string_view name) const;
    // The column by name; raises EDatabaseError "Column 'X' not found in
    // table 'T'" when absent.
    const TSQLiteColumnInfo& ColumnByName(std::string_view name) const;
    // Rows of a table can be addressed by the rowid (tables that are not
    // WITHOUT ROWID and not views).
    bool HasRowid() const { return !RowidName.empty(); }
    // The primary key can hold no NULL: the rowid itself, the key of a
    // WITHOUT ROWID table, or columns all declared NOT NULL. (Any other key
    // of a rowid table accepts NULLs, and several of them.)
    bool KeyNeverNull() const;
    // The columns that tell the rows apart, in order: the primary key when
    // it can hold no NULL, else the key's columns followed by the rowid
    // (unique and never NULL; the key's values guard against a rowid that
    // VACUUM gave to another row); none when neither exists.
    std::vector<std::string> RowIdentity() const;
};

// What tells a reader that the database changed: SQLite's data version
// (moves with every commit of another connection), the schema version, and
// the rows this connection changed in all.
struct TSQLiteVersions {
    std::int64_t Data = -1;
    std::int64_t Schema = -1;
    std::int64_t Changes = -1;
    bool Known() const { return Data >= 0; }
    friend bool operator==(const TSQLiteVersions&, const TSQLiteVersions&) = default;
};

using TSQLiteNotifyEvent = TEvent<void(TObject* sender)>;

class TSQLiteConnection : public TDatabaseConnection {
public:
    explicit TSQLiteConnection(TComponent* owner = nullptr);
    ~TSQLiteConnection() override;

    // A file path, or ":memory:"; never a URI (a name beginning "file:" is
    // a file of that name). Changing it closes the connection.
    const std::string& GetDatabaseName() const { return FDatabaseName; }
    void SetDatabaseName(const std::string& value);

    bool GetConnected() const override { return FDb != nullptr; }
    void SetConnected(bool value);
    void Open() override;
    // Closes the datasets that use the connection, then the database.
    void Close();

    // Opens the file read-only; set before connecting (a connected
    // connection is reopened).
    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value);
    // True when the open database cannot be written: opened ReadOnly, or a
    // file SQLite could open for reading only (one without write permission
    // for this process, or on a read-only medium).
    bool IsDatabaseReadOnly() const;

    // How long a statement waits for another connection's lock before it
    // fails with "database is locked"; milliseconds, default 5000.
    int GetBusyTimeout() const { return FBusyTimeout; }
    void SetBusyTimeout(int milliseconds);

    // Creates the file when it does not exist (default true); without it,
    // opening a missing file raises.
    bool GetCreateIfMissing() const { return FCreateIfMissing; }
    void SetCreateIfMissing(bool value) { FCreateIfMissing = value; }

    // Explicit transactions. StartTransaction inside a transaction raises;
    // Commit and Rollback without one raise.
    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const;
    // Runs write as one change that either happens whole or not at all: in
    // a transaction of its own when none is open (committed at the end; a
    // commit that another connection's lock holds up waits BusyTimeout and
    // then fails), else in a savepoint of the application's transaction.
    // On any failure, the commit's included, the change is undone, nothing
    // it began is left open and the error is raised.
    void WriteAtomically(const std::function<void()>& write);

    // The user's tables and views, sorted by name (SQLite's own tables left
    // out).
    std::vector<std::string> Tables();
    // The columns of a table or view; raises EDatabaseError "Table 'X' not
    // found" when there is none by that name.
    std::vector<TSQLiteColumnInfo> Columns(std::string_view table);
    // The whole catalogue entry of a table or view. Entries are kept until
    // the schema changes (by this or any other connection).
    TSQLiteTableInfo TableInfo(std::string_view table);
    // The stored name of the table or view (matching ignores ASCII case,
    // as SQLite does); raises EDatabaseError when there is none.
    std::string CheckTableName(std::string_view table);
    bool TableExists(std::string_view table);

    // Runs sql (one or more statements when params is empty; exactly one
    // when it has parameters) with params bound to ?1.., and returns the
    // number of rows the last statement changed.
    std::int64_t ExecSQL(std::string_view sql, const std::vector<TVariant>& params = {});
    // The value of the first column of the first row (Null when none).
    TVariant QueryValue(std::string_view sql, const std::vector<TVariant>& params = {});
    std::int64_t LastInsertRowId() const;
    std::int64_t ChangesCount() const;

    // Prepares one statement on the open connection.
    TSQLiteStatement Prepare(std::string_view sql);
    // A prepared statement kept for reuse, reset and with no values bound.
    // The caller runs it to its end or resets it before it returns (so two
    // users never interleave); the connection finalizes it when it closes.
    TSQLiteStatement& CachedStatement(const std::string& sql);
    // Rows the kept statements stepped through in full table scans, since
    // they were prepared (for tests and tuning: paging and Locate must use
    // an index, never scan).
    std::int64_t GetFullScanSteps() const;

    // The database's versions now. Cheap while a statement of this
    // connection has a row (they are read in its transaction); otherwise
    // they cost one short read transaction.
    TSQLiteVersions Versions();

    // The open database handle; raises EDatabaseError when not connected.
    sqlite3* Handle() const;

    TSQLiteNotifyEvent BeforeConnect, AfterConnect, BeforeDisconnect, AfterDisconnect;


protected:
    void Loaded() override;

private:
    void CheckConnected() const;
    void ReopenIfConnected();

    std::string FDatabaseName;
    sqlite3* FDb = nullptr;
    bool FReadOnly = false;
    bool FCreateIfMissing = true;
    bool FStreamedConnected = false;
    int FBusyTimeout = 5000;
    std::map<std::string, std::unique_ptr<TSQLiteStatement>> FStatements;
    // Kept apart from FStatements: Versions runs while their statements do.
    TSQLiteStatement FSchemaVersion, FDataVersion;
    std::map<std::string, TSQLiteTableInfo> FCatalogue;  // by upper-case name
    std::int64_t FCatalogueVersion = -1;                 // the schema version it holds
};

}  // namespace vx
