#pragma once

// TPGConnection: one session with a PostgreSQL server (or any engine that
// speaks its protocol) as a component, over libpq: a connection string or
// URI (and the standard PG* environment variables), transactions, a
// statement timeout, the catalogue and statements with bound parameters.
// The PostgreSQL datasets (platform/db/pg_dataset.h) run their statements
// through it.
//
// Values never become SQL text: every value is sent as a parameter ($1,
// $2, ...), every name is checked against the catalogue and quoted.
//
// A session that the server drops (a restart, a network failure) fails the
// statement that was running with EPGError; the next statement reconnects
// once. A transaction that was open is gone then, and nothing of it is
// reported as committed.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/classes/component.h"
#include "platform/db/db_connection.h"
#include "platform/db/dbtypes.h"
#include "platform/rtl/events.h"
#include "platform/rtl/variant.h"

struct pg_conn;
struct pg_result;

namespace vx {

// A PostgreSQL error: the server's message (or libpq's, for a failure of
// the session) and its SQLSTATE ("23505" for a unique violation, "57014" for
// a cancelled statement, "08006" for a lost connection). Neither ever holds
// the password.
class EPGError : public EDatabaseError {
public:
    EPGError(std::string message, std::string sqlState)
        : EDatabaseError(std::move(message)), FSQLState(std::move(sqlState)) {}
    const std::string& SQLState() const { return FSQLState; }

private:
    std::string FSQLState;
};

// Some type OIDs of the built-in types.
enum TPGTypeOid : unsigned {
    pgBool = 16, pgBytea = 17, pgChar = 18, pgName = 19, pgInt8 = 20, pgInt2 = 21, pgInt4 = 23,
    pgText = 25, pgOid = 26, pgJson = 114, pgFloat4 = 700, pgFloat8 = 701, pgMoney = 790,
    pgBpchar = 1042, pgVarchar = 1043, pgDate = 1082, pgTime = 1083, pgTimestamp = 1114,
    pgTimestampTz = 1184, pgNumeric = 1700, pgUuid = 2950, pgJsonb = 3802,
};

// One parameter value, in PostgreSQL's text form (Binary: raw bytes, for
// bytea). Type 0 lets the server infer the type from the statement.
struct TPGParam {
    bool Null = true;
    bool Binary = false;
    unsigned Type = 0;
    std::string Value;

    static TPGParam Text(std::string_view text, unsigned type = 0) {
        TPGParam p;
        p.Null = false;
        p.Value.assign(text);
        p.Type = type;
        return p;
    }
    static TPGParam Bytes(std::string_view bytes) {
        TPGParam p = Text(bytes, pgBytea);
        p.Binary = true;
        return p;
    }
    static TPGParam Int(std::int64_t value) { return Text(std::to_string(value), pgInt8); }
    // A variant in the text form its type takes: Boolean "true"/"false",
    // numbers in full precision, currency exactly, dates as ISO text (date
    // only when it has no time of day), strings as they are; null and
    // unassigned as NULL.
    static TPGParam FromVariant(const TVariant& value);
    friend bool operator==(const TPGParam&, const TPGParam&) = default;
};

// SQL text and the values bound to its parameters, in order. Parameters are
// numbered when the text is finished, so that pieces can be joined.
class TPGBuilder {
public:
    TPGBuilder& operator<<(std::string_view text) {
        FSQL += text;
        return *this;
    }
    void Param(TPGParam value) {
        FSQL += '\0';
        FBinds.push_back(std::move(value));
    }
    void Append(const TPGBuilder& other);
    bool Empty() const { return FSQL.empty(); }
    const std::vector<TPGParam>& Binds() const { return FBinds; }
    // The text with its parameters numbered $first, $first + 1, ...
    std::string SQL(int first = 1) const;

private:
    std::string FSQL;
    std::vector<TPGParam> FBinds;
};

// A statement's result, owned.
class TPGResult {
public:
    TPGResult() = default;
    explicit TPGResult(pg_result* result) : FResult(result) {}
    TPGResult(TPGResult&& other) noexcept : FResult(other.FResult) { other.FResult = nullptr; }
    TPGResult& operator=(TPGResult&& other) noexcept;
    TPGResult(const TPGResult&) = delete;
    TPGResult& operator=(const TPGResult&) = delete;
    ~TPGResult();

    pg_result* Handle() const { return FResult; }
    int Rows() const;
    int Columns() const;
    bool IsNull(int row, int column) const;
    std::string_view Value(int row, int column) const;
    std::string ColumnName(int column) const;
    unsigned ColumnType(int column) const;
    int ColumnModifier(int column) const;
    // The table a column comes from and its number there (0 when the
    // column is an expression).
    unsigned ColumnTable(int column) const;
    int ColumnTableColumn(int column) const;
    // Rows an INSERT, UPDATE or DELETE changed (0 for other statements).
    std::int64_t Affected() const;
    // The first column of the first row; Null when there is none.
    TVariant FirstValue() const;

private:
    pg_result* FResult = nullptr;
};

// What the connection tells the datasets that use it.
using IPGConnectionClient = IConnectionClient;

// One column of a table or view as the catalogue describes it.
struct TPGColumnInfo {
    std::string Name;
    int Number = 0;               // attnum
    unsigned TypeOid = 0;         // the base type of a domain
    std::string TypeName;         // as the server formats it ("character varying(40)")
    char TypeCategory = 'U';      // the server's category: 'N' numeric, 'S' string, 'A' array, ...
    int Length = 0;               // varchar(n) / char(n): n; else 0
    int Precision = -1;           // numeric(p, s): p and s; -1 when not given
    int Scale = -1;
    bool NotNull = false;
    bool HasDefault = false;
    std::string DefaultValue;     // the default's SQL text
    bool Identity = false;        // GENERATED ... AS IDENTITY
    bool Serial = false;          // a default drawn from a sequence
    bool Generated = false;       // GENERATED ALWAYS AS (...) STORED: never written
    std::string Collation;        // "" for types without collation
};

// A table or view as the catalogue describes it.
struct TPGTableInfo {
    unsigned Oid = 0;
    std::string Schema;
    std::string Name;
    char Kind = 'r';              // 'r' table, 'p' partitioned, 'v' view, 'm' materialized, 'f' foreign
    std::vector<TPGColumnInfo> Columns;
    std::vector<int> PrimaryKey;  // indexes into Columns, in key order
    // Every unique index without expressions or a predicate (the primary
    // key's included), as indexes into Columns.
    std::vector<std::vector<int>> UniqueKeys;

    // "schema"."name", quoted.
    std::string QualifiedName() const;
    bool IsView() const { return Kind == 'v' || Kind == 'm'; }
    // Rows can be written (a table, not a view or materialized view).
    bool Writable() const { return Kind == 'r' || Kind == 'p' || Kind == 'f'; }
    int FindColumn(std::string_view name) const;
    const TPGColumnInfo& ColumnByName(std::string_view name) const;
    // The key that names a row: the primary key, else the first unique key
    // whose columns are all NOT NULL; empty when there is none.
    std::vector<int> RowKey() const;
};

using TPGNotifyEvent = TEvent<void(TObject* sender)>;

class TPGConnection : public TDatabaseConnection {
public:
    explicit TPGConnection(TComponent* owner = nullptr);
    ~TPGConnection() override;

    // "host=... dbname=..." or "postgresql://...", as libpq reads it; what
    // it leaves out comes from the PG* environment variables. Changing it
    // closes the connection.
    const std::string& GetConnectionString() const { return FConnectionString; }
    void SetConnectionString(const std::string& value);

    bool GetConnected() const override { return FConn != nullptr; }
    void SetConnected(bool value);
    void Open() override;
    // Closes the datasets that use the connection, then the session.
    void Close();

    // Every transaction of the session is read-only (the server refuses
    // writes) and the datasets refuse edits.
    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value);

    // The longest a statement may run before the server cancels it
    // (SQLSTATE 57014); milliseconds, 0 = no limit (the default).
    int GetStatementTimeout() const { return FStatementTimeout; }
    void SetStatementTimeout(int milliseconds);

    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const;
    // Runs write as one change that either happens whole or not at all: in
    // a transaction of its own when none is open (committed at the end),
    // else in a savepoint of the application's transaction. On any failure,
    // the commit's included, the change is undone, nothing it began is left
    // open and the error is raised.
    void WriteAtomically(const std::function<void()>& write);
    // Runs a single write statement's work so that its failure cannot end
    // the application's transaction: inside one, in a savepoint that a
    // failure rolls back; outside, as it is (the statement is its own
    // transaction).
    void WriteInSavepoint(const std::function<void()>& write);

    // Runs one statement with params bound to $1..; returns the rows it
    // changed. Without params the text may hold several statements.
    std::int64_t ExecSQL(std::string_view sql, const std::vector<TVariant>& params = {});
    // The first column of the first row (Null when none).
    TVariant QueryValue(std::string_view sql, const std::vector<TVariant>& params = {});
    // Runs one statement; the result stays the caller's. A prepared
    // statement is kept per text (and parameter types) and reused.
    TPGResult Execute(const std::string& sql, const std::vector<TPGParam>& params = {}, bool prepare = true);

    // --- the catalogue
    // The schemas, sorted, the server's own left out.
    std::vector<std::string> Schemas();
    // The tables and views of a schema, sorted; of every schema the search
    // path reaches when schema is empty. Names outside the search path are
    // given as "schema.name".
    std::vector<std::string> Tables(std::string_view schema = {});
    // The whole catalogue entry of a table or view: a name the search path
    // reaches, else "schema.name". Raises EDatabaseError "Table 'X' not
    // found". Entries are kept until the connection closes or
    // RefreshCatalogue is called.
    TPGTableInfo TableInfo(std::string_view table);
    std::vector<TPGColumnInfo> Columns(std::string_view table);
    bool TableExists(std::string_view table);
    // The catalogue entry of the table with this oid (nullptr when none).
    const TPGTableInfo* TableByOid(unsigned oid);
    void RefreshCatalogue() { FCatalogue.clear(); }
    // True when text under collation (a column's; "" for the database
    // default) sorts by bytes, so that the client can compare it itself.
    bool CollationIsBytewise(const std::string& collation) const;

    // The session; raises EDatabaseError when not connected.
    pg_conn* Handle() const;
    // Times the session was re-established after the server dropped it.
    int GetReconnects() const { return FReconnects; }

    TPGNotifyEvent BeforeConnect, AfterConnect, BeforeDisconnect, AfterDisconnect;


protected:
    void Loaded() override;

private:
    void CheckConnected() const;
    void SetupSession();
    // Re-establishes a session the server dropped; raises when it cannot.
    void Reconnect();
    [[noreturn]] void RaiseResult(pg_result* result);
    // message with every secret of the connection string masked.
    std::string Scrub(std::string message) const;
    void Run(const std::string& sql);
    TPGTableInfo LoadTableInfo(unsigned oid);
    bool FindTable(std::string_view table, unsigned& oid);

    std::string FConnectionString;
    pg_conn* FConn = nullptr;
    bool FReadOnly = false;
    bool FStreamedConnected = false;
    int FStatementTimeout = 0;
    int FReconnects = 0;
    bool FLost = false;                                // the session failed: reconnect before the next statement
    std::string FDefaultCollation;
    std::map<std::string, std::string> FPrepared;     // statement key -> prepared name
    int FPreparedCounter = 0;
    std::map<unsigned, TPGTableInfo> FCatalogue;       // by oid
};

}  // namespace vx
