/*
 * Runs SQL on a PostgreSQL server over one libpq connection and reads table descriptions from the
 * system catalogue. Variants become text parameters, Execute sends them, and the result object
 * that comes back owns libpq's memory until it is destroyed. Run, Execute and ExecSQL pass failed
 * results to RaiseResult, which throws and, when the session is gone, marks it lost so that the
 * next Execute or ExecSQL reconnects first. Prepared statement names and table descriptions are
 * cached on the connection. The transaction methods are built on ExecSQL and take their state from
 * libpq, so a BEGIN sent as plain SQL counts too.
 */
#include "platform/db/pg_connection.h"

#include <libpq-fe.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/classes/typinfo.h"
#include "platform/db/sqlite_statement.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/finally.h"
#include "platform/rtl/sysutils.h"

namespace vx {

// ---------------------------------------------------------------------------
// Parameters and results

namespace {

// The shortest digits that read back as the same double, with '.' whatever the locale: 0.1 gives
// "0.1". The special values need the words PostgreSQL accepts. A double's shortest form takes at
// most 24 characters, so the buffer is large enough.
std::string DoubleText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, ec == std::errc() ? end : buffer);
}

// The raw value counts ten-thousandths: -12345 splits into 1 and 2345 and gives "-1.2345". Working
// on integers keeps the amount exact, which a detour through double would not.
std::string CurrencyText(std::int64_t raw) {
    bool negative = raw < 0;
    // Negating as unsigned also works for the smallest int64, whose magnitude does not fit in a
    // signed one.
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(raw) : static_cast<std::uint64_t>(raw);
    std::string digits = std::to_string(magnitude / 10000);
    std::string fraction = std::to_string(magnitude % 10000);
    // Leading zeros of the fraction must be restored: raw 10005 leaves 5, padded to "0005" for
    // "1.0005"; without this it would read 1.5.
    fraction.insert(0, 4 - fraction.size(), '0');
    return (negative ? "-" : "") + digits + "." + fraction;
}

}  // namespace

// Empty and null variants both become the default parameter, which stands for SQL NULL; every
// other value travels as text. An array has no single text form here and raises.
TPGParam TPGParam::FromVariant(const TVariant& value) {
    switch (value.VarType()) {
    case varEmpty:
    case varNull: return TPGParam();
    case varBoolean: return Text(value.AsBoolean() ? "true" : "false");
    case varInteger:
    case varInt64: return Text(std::to_string(value.AsInt64()));
    case varDouble: return Text(DoubleText(value.AsFloat()));
    case varCurrency: return Text(CurrencyText(value.AsCurrencyRaw()));
    case varDate: {
        TDateTime d = value.AsDateTime();
        // A value with no time part is sent as a plain date. The server reads that as midnight
        // where it expects a timestamp, so both column types accept it.
        return Text(TimeOf(d) == 0 ? DateToISO(d) : DateTimeToISO(d));
    }
    case varString: return Text(value.AsString());
    case varArray: throw EDatabaseError("An array cannot be used as one value.");
    }
    return TPGParam();
}

// The result held so far is freed before the other one is taken over. Without the self check,
// moving an object onto itself would free its result.
TPGResult& TPGResult::operator=(TPGResult&& other) noexcept {
    if (this != &other) {
        if (FResult) PQclear(FResult);
        FResult = other.FResult;
        other.FResult = nullptr;
    }
    return *this;
}

TPGResult::~TPGResult() {
    if (FResult) PQclear(FResult);
}

// An empty object counts as zero rows and columns. The accessors below pass FResult straight on,
// so callers loop within these bounds.
int TPGResult::Rows() const { return FResult ? PQntuples(FResult) : 0; }
int TPGResult::Columns() const { return FResult ? PQnfields(FResult) : 0; }
bool TPGResult::IsNull(int row, int column) const { return PQgetisnull(FResult, row, column) != 0; }

// The view points into libpq's memory and is valid only while this result lives. A NULL field also
// gives an empty view, so IsNull is needed to tell it from an empty string.
std::string_view TPGResult::Value(int row, int column) const {
    return std::string_view(PQgetvalue(FResult, row, column),
                            static_cast<std::size_t>(PQgetlength(FResult, row, column)));
}

std::string TPGResult::ColumnName(int column) const {
    const char* name = PQfname(FResult, column);
    return name ? name : "";
}

unsigned TPGResult::ColumnType(int column) const { return PQftype(FResult, column); }
int TPGResult::ColumnModifier(int column) const { return PQfmod(FResult, column); }
unsigned TPGResult::ColumnTable(int column) const { return PQftable(FResult, column); }
int TPGResult::ColumnTableColumn(int column) const { return PQftablecol(FResult, column); }

// libpq reports the count as text, empty for commands without one such as BEGIN, which then gives
// 0. For a SELECT it is the number of rows returned.
std::int64_t TPGResult::Affected() const {
    const char* n = FResult ? PQcmdTuples(FResult) : "";
    std::int64_t value = 0;
    if (n && *n) std::from_chars(n, n + std::char_traits<char>::length(n), value);
    return value;
}

// No row, no column and a NULL field all give Null, so a caller cannot tell them apart. Integer
// types widen to int64, numeric is read as a double, and types not listed come back as their text.
TVariant TPGResult::FirstValue() const {
    if (Rows() == 0 || Columns() == 0 || IsNull(0, 0)) return TVariant::Null();
    std::string_view text = Value(0, 0);
    switch (ColumnType(0)) {
    case pgInt2:
    case pgInt4:
    case pgInt8:
    case pgOid: {
        std::int64_t v = 0;
        std::from_chars(text.data(), text.data() + text.size(), v);
        return TVariant(v);
    }
    case pgFloat4:
    case pgFloat8:
    case pgNumeric: {
        double d = 0;
        std::from_chars(text.data(), text.data() + text.size(), d);
        return TVariant(d);
    }
    case pgBool: return TVariant(text == "t");
    default: return TVariant(std::string(text));
    }
}

// ---------------------------------------------------------------------------
// The catalogue entries

std::string TPGTableInfo::QualifiedName() const { return QuoteIdentifier(Schema) + "." + QuoteIdentifier(Name); }

// Returns the position in Columns, not the server's column number, or -1. With columns "Id" and
// "ID", asking for "ID" finds the second, while "id" matches neither exactly and falls through to
// the first.
int TPGTableInfo::FindColumn(std::string_view name) const {
    // An exact match first: PostgreSQL names are case-sensitive, and two
    // columns may differ only in case.
    for (std::size_t i = 0; i < Columns.size(); ++i)
        if (Columns[i].Name == name) return static_cast<int>(i);
    for (std::size_t i = 0; i < Columns.size(); ++i)
        if (SameText(Columns[i].Name, name)) return static_cast<int>(i);
    return -1;
}

// For callers that require the column. The reference points into Columns and lasts only as long as
// that vector is unchanged.
const TPGColumnInfo& TPGTableInfo::ColumnByName(std::string_view name) const {
    int i = FindColumn(name);
    if (i < 0) throw EDatabaseError("Column '" + std::string(name) + "' not found in table '" + Name + "'");
    return Columns[static_cast<std::size_t>(i)];
}

// Gives the columns, as positions in Columns, that identify one row: the primary key, else the
// first unique key made of NOT NULL columns. A unique key with nullable columns is passed over
// because PostgreSQL by default lets several rows hold NULL there. Empty means no such key exists.
std::vector<int> TPGTableInfo::RowKey() const {
    if (!PrimaryKey.empty()) return PrimaryKey;
    for (const std::vector<int>& key : UniqueKeys) {
        bool notNull = std::all_of(key.begin(), key.end(),
                                   [&](int c) { return Columns[static_cast<std::size_t>(c)].NotNull; });
        // all_of is true for an empty range, so the emptiness test is what rejects a key without
        // columns.
        if (notNull && !key.empty()) return key;
    }
    return {};
}

// ---------------------------------------------------------------------------
// TPGConnection

TPGConnection::TPGConnection(TComponent* owner) : TDatabaseConnection(owner) {}

// Dependants are told before the handle is freed. This does not go through Close, so the
// disconnect events do not fire during destruction.
TPGConnection::~TPGConnection() {
    NotifyDestroyed();
    if (FConn) PQfinish(FConn);
    FConn = nullptr;
}

// A different string closes an open connection and is used at the next Open; setting the same
// string again leaves the session alone.
void TPGConnection::SetConnectionString(const std::string& value) {
    if (value == FConnectionString) return;
    if (GetConnected()) Close();
    FConnectionString = value;
}

// While a form is being streamed the wish is only recorded, since other properties may still be
// unset; Loaded acts on it afterwards.
void TPGConnection::SetConnected(bool value) {
    if (GetComponentState().Contains(csLoading)) {
        FStreamedConnected = value;
        return;
    }
    if (value) Open();
    else Close();
}

void TPGConnection::Loaded() {
    TComponent::Loaded();
    if (FStreamedConnected) Open();
}

// Makes a libpq message fit to show: passwords from the connection string and from PGPASSWORD
// become "***", and trailing line breaks go. Every message that leaves this class from libpq
// passes through here.
std::string TPGConnection::Scrub(std::string message) const {
    std::vector<std::string> secrets;
    char* error = nullptr;
    // libpq's own parser is used because the string may be in key=value or URI form. It returns
    // null for a string it cannot parse and may then allocate an error text, which is freed below.
    if (PQconninfoOption* options = PQconninfoParse(FConnectionString.c_str(), &error)) {
        for (PQconninfoOption* o = options; o->keyword; ++o)
            if (o->val && *o->val && std::string_view(o->keyword) == "password") secrets.emplace_back(o->val);
        PQconninfoFree(options);
    }
    if (error) PQfreemem(error);
    if (const char* env = std::getenv("PGPASSWORD"); env && *env) secrets.emplace_back(env);
    for (const std::string& secret : secrets) {
        // The search resumes after the three stars just written. Starting again at the same place
        // would never end for a password of "*". Empty passwords were left out above because an
        // empty string matches everywhere.
        for (std::size_t at = message.find(secret); at != std::string::npos; at = message.find(secret, at + 3))
            message.replace(at, secret.size(), "***");
    }
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    return message;
}

// Does nothing when already open. FConn keeps the new handle only if both the connection and the
// session setup succeed, so after an exception the object is closed again and AfterConnect has not
// fired.
void TPGConnection::Open() {
    if (FConn) return;
    BeforeConnect(this);
    // An empty string is valid: everything then comes from the PG*
    // environment variables and libpq's defaults.
    pg_conn* conn = PQconnectdb(FConnectionString.c_str());
    if (!conn) throw EPGError("Cannot connect to the database server: out of memory.", "53200");
    if (PQstatus(conn) != CONNECTION_OK) {
        // The text must be copied before PQfinish, which frees the buffer it lives in.
        std::string message = Scrub(PQerrorMessage(conn));
        PQfinish(conn);
        throw EPGError("Cannot connect to the database server: " + message, "08001");
    }
    // Set before SetupSession, which sends its statements through FConn.
    FConn = conn;
    FLost = false;
    try {
        SetupSession();
    } catch (...) {
        PQfinish(FConn);
        FConn = nullptr;
        throw;
    }
    AfterConnect(this);
}

// Called by Open and by Reconnect, since settings live in the server session and a new session
// starts with the server's defaults. FStatementTimeout and FReadOnly are therefore stored while
// closed and sent from here.
void TPGConnection::SetupSession() {
    // The text forms the datasets read: ISO dates, floats that read back
    // exactly, UTF-8.
    PQsetClientEncoding(FConn, "UTF8");
    Run("SET DateStyle TO ISO, MDY; SET IntervalStyle TO postgres; SET extra_float_digits TO 3; "
        "SET statement_timeout TO " + std::to_string(FStatementTimeout) +
        "; SET default_transaction_read_only TO " + (FReadOnly ? "on" : "off"));
    // Remembered for CollationIsBytewise: columns with the default collation sort by the
    // database's own locale.
    TPGResult collation(PQexec(FConn, "SELECT datcollate FROM pg_database WHERE datname = current_database()"));
    FDefaultCollation = collation.Rows() ? std::string(collation.Value(0, 0)) : "";
    // Prepared statements belong to a session, so names kept from an earlier one would be unknown
    // to this one.
    FPrepared.clear();
}

// The event and the dependants come first, while the handle still works, so they can finish their
// use of it. AfterDisconnect runs when FConn is already null. Closing twice does nothing.
void TPGConnection::Close() {
    if (!FConn) return;
    BeforeDisconnect(this);
    NotifyClosing();
    FPrepared.clear();
    FCatalogue.clear();
    PQfinish(FConn);
    FConn = nullptr;
    AfterDisconnect(this);
}

// The server setting affects only transactions that start later, so a change during one would not
// apply to it and is refused. The field is assigned last: if the server rejects the SET, the old
// value stays.
void TPGConnection::SetReadOnly(bool value) {
    if (value == FReadOnly) return;
    if (FConn && InTransaction()) throw EDatabaseError("ReadOnly cannot change while a transaction is active.");
    if (FConn) Run(std::string("SET default_transaction_read_only TO ") + (value ? "on" : "off"));
    FReadOnly = value;
}

// Negative values become 0, which turns the server's timeout off. When closed, the value waits for
// SetupSession.
void TPGConnection::SetStatementTimeout(int milliseconds) {
    FStatementTimeout = std::max(0, milliseconds);
    if (FConn) Run("SET statement_timeout TO " + std::to_string(FStatementTimeout));
}

void TPGConnection::CheckConnected() const {
    if (!FConn) throw EDatabaseError("The database connection is not open.");
}

pg_conn* TPGConnection::Handle() const {
    CheckConnected();
    return FConn;
}

// Needs a non-null FConn. PQreset reuses the same pg_conn with its original parameters, so
// pointers obtained from Handle stay valid, but the server session is new: its transaction,
// temporary tables and prepared statements are gone.
void TPGConnection::Reconnect() {
    PQreset(FConn);
    if (PQstatus(FConn) != CONNECTION_OK)
        throw EPGError("The connection to the database server was lost and cannot be re-established: " +
                           Scrub(PQerrorMessage(FConn)),
                       "08006");
    ++FReconnects;
    FLost = false;
    SetupSession();
}

// Always throws and takes ownership of raw, which may be null when libpq could not produce a
// result. Callers must not clear raw themselves, and the code after a call to this runs only on
// success.
void TPGConnection::RaiseResult(pg_result* raw) {
    TPGResult result(raw);
    std::string state;
    std::string message;
    if (raw) {
        if (const char* s = PQresultErrorField(raw, PG_DIAG_SQLSTATE)) state = s;
        message = PQresultErrorMessage(raw);
    }
    // Without a result, or with one that carries no text, only the connection knows what went
    // wrong.
    if (message.empty()) message = PQerrorMessage(FConn);
    message = Scrub(message);
    for (const char* prefix : {"ERROR:  ", "FATAL:  "})
        if (message.starts_with(prefix)) message.erase(0, std::char_traits<char>::length(prefix));
    // The session is gone when libpq says so, when the failure came from
    // libpq rather than the server (no SQLSTATE: the server closed the
    // socket), or when the server says it is shutting the session down.
    const bool lost = PQstatus(FConn) != CONNECTION_OK || state.empty() || state.starts_with("08") ||
                      state == "57P01" || state == "57P02" || state == "57P03";
    // Only records the loss. Reconnecting here would hide from the caller that the statement
    // failed; the next statement does it instead. FLost is needed because libpq may still report
    // the connection as good, for instance after state 57P01.
    if (lost) {
        FPrepared.clear();
        FLost = true;
        throw EPGError("The connection to the database server was lost: " + message,
                       state.empty() ? "08006" : state);
    }
    throw EPGError(message, state);
}

// For the class's own session commands. It does not check for a lost session, which lets
// SetupSession use it from inside Reconnect without starting another reconnect.
void TPGConnection::Run(const std::string& sql) {
    pg_result* raw = PQexec(FConn, sql.c_str());
    ExecStatusType status = raw ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) RaiseResult(raw);
    PQclear(raw);
}

// Sends one statement with its parameters and returns the result, raising on failure. With prepare
// set, the statement is prepared on first use and run by name afterwards. The cache key is the SQL
// plus the parameter types, since the server fixes those types when it prepares: the same text
// with other types needs its own entry.
TPGResult TPGConnection::Execute(const std::string& sql, const std::vector<TPGParam>& params, bool prepare) {
    CheckConnected();
    if (FLost || PQstatus(FConn) != CONNECTION_OK) Reconnect();
    const int n = static_cast<int>(params.size());
    std::vector<const char*> values(params.size());
    std::vector<int> lengths(params.size()), formats(params.size());
    std::vector<unsigned> types(params.size());
    std::string key = sql;
    for (std::size_t i = 0; i < params.size(); ++i) {
        // The pointers lead into params, which must stay alive until the call returns. libpq uses
        // the lengths for binary values only; text ends at its terminating zero.
        values[i] = params[i].Null ? nullptr : params[i].Value.c_str();
        lengths[i] = static_cast<int>(params[i].Value.size());
        formats[i] = params[i].Binary ? 1 : 0;
        types[i] = params[i].Type;
        // The zero byte keeps SQL and types apart. Without it "LIMIT 1" with type 23 and "LIMIT
        // 12" with type 3 would share a key.
        key += '\0';
        key += std::to_string(types[i]);
    }
    pg_result* raw;
    if (prepare) {
        auto it = FPrepared.find(key);
        if (it == FPrepared.end()) {
            // Statements differ with the NULLs in a key: keep the set bounded.
            if (FPrepared.size() >= 256) {
                // Server and map must be emptied together, or the map would hold names the server
                // no longer knows. The counter runs on, so a name is not used twice.
                Run("DEALLOCATE ALL");
                FPrepared.clear();
            }
            std::string name = "vx_" + std::to_string(++FPreparedCounter);
            pg_result* made = PQprepare(FConn, name.c_str(), sql.c_str(), n, types.data());
            if (!made || PQresultStatus(made) != PGRES_COMMAND_OK) RaiseResult(made);
            PQclear(made);
            // Stored only after the server accepted the statement, so a failed prepare leaves no
            // entry behind.
            it = FPrepared.emplace(key, name).first;
        }
        // The final 0 asks for results in text form, which FirstValue and the catalogue readers
        // parse.
        raw = PQexecPrepared(FConn, it->second.c_str(), n, values.data(), lengths.data(), formats.data(), 0);
    } else {
        raw = PQexecParams(FConn, sql.c_str(), n, types.data(), values.data(), lengths.data(), formats.data(), 0);
    }
    ExecStatusType status = raw ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) RaiseResult(raw);
    return TPGResult(raw);
}

// Without parameters the text goes through PQexec, which accepts several statements separated by
// semicolons and reports the last one's result. With parameters the protocol allows a single
// statement.
std::int64_t TPGConnection::ExecSQL(std::string_view sql, const std::vector<TVariant>& params) {
    CheckConnected();
    if (params.empty()) {
        if (FLost || PQstatus(FConn) != CONNECTION_OK) Reconnect();
        pg_result* raw = PQexec(FConn, std::string(sql).c_str());
        ExecStatusType status = raw ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) RaiseResult(raw);
        TPGResult result(raw);
        return result.Affected();
    }
    std::vector<TPGParam> values;
    for (const TVariant& v : params) values.push_back(TPGParam::FromVariant(v));
    return Execute(std::string(sql), values, false).Affected();
}

// Runs the query unprepared and returns the first column of its first row, or Null when there is
// none.
TVariant TPGConnection::QueryValue(std::string_view sql, const std::vector<TVariant>& params) {
    std::vector<TPGParam> values;
    for (const TVariant& v : params) values.push_back(TPGParam::FromVariant(v));
    return Execute(std::string(sql), values, false).FirstValue();
}

bool TPGConnection::InTransaction() const {
    // A lost session took its transaction with it.
    if (!FConn || FLost) return false;
    PGTransactionStatusType s = PQtransactionStatus(FConn);
    // A failed transaction still counts as active, because it stays open until a rollback ends it;
    // Rollback and the savepoint code rely on that.
    return s == PQTRANS_INTRANS || s == PQTRANS_INERROR || s == PQTRANS_ACTIVE;
}

void TPGConnection::StartTransaction() {
    CheckConnected();
    if (InTransaction()) throw EDatabaseError("A transaction is already active.");
    ExecSQL("BEGIN");
}

void TPGConnection::Commit() {
    CheckConnected();
    if (!InTransaction()) throw EDatabaseError("No transaction is active.");
    // A transaction that failed is rolled back by COMMIT: say so.
    bool failed = PQtransactionStatus(FConn) == PQTRANS_INERROR;
    // For a failed transaction the server answers COMMIT with a rollback and no error, so the
    // state had to be read beforehand; afterwards the session is idle either way.
    ExecSQL("COMMIT");
    if (failed) throw EPGError("The transaction failed and was rolled back.", "25P02");
}

// Runs write so that all of it takes effect or none. Outside a transaction it opens and commits
// its own; inside one it uses a savepoint, and a failure leaves the caller's earlier work intact.
// Calls may nest: PostgreSQL lets savepoints share a name and picks the newest.
void TPGConnection::WriteAtomically(const std::function<void()>& write) {
    CheckConnected();
    const bool own = !InTransaction();
    ExecSQL(own ? "BEGIN" : "SAVEPOINT vx_write");
    auto undo = [&] {
        // A lost session, or a commit the server refused, took the
        // transaction with it: nothing is left to undo.
        if (!InTransaction()) return;
        try {
            if (own) {
                ExecSQL("ROLLBACK");
            } else {
                // The order matters: in a failed transaction the server accepts ROLLBACK TO but
                // refuses RELEASE. Rolling back keeps the savepoint, so it is released separately.
                ExecSQL("ROLLBACK TO SAVEPOINT vx_write");
                ExecSQL("RELEASE SAVEPOINT vx_write");
            }
        } catch (...) {
            // The write's own failure is the one to report.
        }
    };
    try {
        write();
        // Commit rather than a bare COMMIT: if write swallowed a server error, the transaction is
        // already doomed and Commit turns that into an exception.
        if (own) Commit();
        else ExecSQL("RELEASE SAVEPOINT vx_write");
    } catch (...) {
        undo();
        throw;
    }
}

// Inside a transaction, one failed statement makes the server refuse all that follow; the
// savepoint confines the failure so that the caller can carry on. Outside one, write runs directly
// and its statements are not grouped, unlike in WriteAtomically.
void TPGConnection::WriteInSavepoint(const std::function<void()>& write) {
    if (!InTransaction()) return write();
    ExecSQL("SAVEPOINT vx_statement");
    try {
        write();
        ExecSQL("RELEASE SAVEPOINT vx_statement");
    } catch (...) {
        try {
            ExecSQL("ROLLBACK TO SAVEPOINT vx_statement");
            ExecSQL("RELEASE SAVEPOINT vx_statement");
        } catch (...) {
            // The write's own failure is the one to report.
        }
        throw;
    }
}

// Also accepted for a failed transaction. After a lost session it raises, since the transaction
// ended with it.
void TPGConnection::Rollback() {
    CheckConnected();
    if (!InTransaction()) throw EDatabaseError("No transaction is active.");
    ExecSQL("ROLLBACK");
}

// --- the catalogue

std::vector<std::string> TPGConnection::Schemas() {
    // The backslash makes the underscore literal: "pg_toast" is left out, while a schema called
    // "pgdata" is kept.
    TPGResult r = Execute(
        "SELECT nspname FROM pg_namespace WHERE nspname NOT LIKE 'pg\\_%' AND nspname <> 'information_schema' "
        "ORDER BY nspname COLLATE \"C\"");
    std::vector<std::string> names;
    for (int i = 0; i < r.Rows(); ++i) names.emplace_back(r.Value(i, 0));
    return names;
}

// Lists tables, partitioned tables, views, materialized views and foreign tables. An empty schema
// is sent as NULL, which switches the filter off; then tables outside the search path come back as
// schema.name, the form FindTable splits.
std::vector<std::string> TPGConnection::Tables(std::string_view schema) {
    TPGResult r = Execute(
        "SELECT n.nspname, c.relname, pg_table_is_visible(c.oid) FROM pg_class c "
        "JOIN pg_namespace n ON n.oid = c.relnamespace "
        "WHERE c.relkind IN ('r', 'p', 'v', 'm', 'f') AND n.nspname NOT LIKE 'pg\\_%' "
        "AND n.nspname <> 'information_schema' AND ($1::text IS NULL OR n.nspname = $1::text) "
        "ORDER BY c.relname COLLATE \"C\", n.nspname COLLATE \"C\"",
        {schema.empty() ? TPGParam() : TPGParam::Text(schema, pgText)});
    std::vector<std::string> names;
    for (int i = 0; i < r.Rows(); ++i) {
        bool visible = r.Value(i, 2) == "t";
        if (!schema.empty() || visible) names.emplace_back(r.Value(i, 1));
        else names.push_back(std::string(r.Value(i, 0)) + "." + std::string(r.Value(i, 1)));
    }
    // The query sorts by bare table name, but the prefix changes the order: table "a" in schema
    // "b" came before "aa", yet "b.a" belongs after it.
    std::sort(names.begin(), names.end());
    return names;
}

// For "sales.orders" the query gets the whole name, "sales" and "orders". Without a dot the last
// two are NULL, so that branch cannot match. The descending sort puts a table on the search path
// first. oid is written only when a table is found.
bool TPGConnection::FindTable(std::string_view table, unsigned& oid) {
    // A name the search path reaches (which may itself hold a dot), else
    // schema.name split at the first dot.
    TPGResult r = Execute(
        "SELECT c.oid FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
        "WHERE c.relkind IN ('r', 'p', 'v', 'm', 'f') AND ((c.relname = $1::text AND pg_table_is_visible(c.oid)) "
        "OR (n.nspname = $2::text AND c.relname = $3::text)) "
        "ORDER BY (c.relname = $1::text AND pg_table_is_visible(c.oid)) DESC LIMIT 1",
        {TPGParam::Text(table, pgText),
         table.find('.') == std::string_view::npos ? TPGParam() : TPGParam::Text(table.substr(0, table.find('.')), pgText),
         table.find('.') == std::string_view::npos ? TPGParam() : TPGParam::Text(table.substr(table.find('.') + 1), pgText)});
    if (r.Rows() == 0) return false;
    std::string_view text = r.Value(0, 0);
    std::from_chars(text.data(), text.data() + text.size(), oid);
    return true;
}

bool TPGConnection::TableExists(std::string_view table) {
    unsigned oid = 0;
    return FindTable(table, oid);
}

// Returns a copy, which stays valid when the cache is emptied. The second check covers a table
// dropped between the two lookups.
TPGTableInfo TPGConnection::TableInfo(std::string_view table) {
    unsigned oid = 0;
    if (table.empty() || !FindTable(table, oid)) throw EDatabaseError("Table '" + std::string(table) + "' not found");
    const TPGTableInfo* info = TableByOid(oid);
    if (!info) throw EDatabaseError("Table '" + std::string(table) + "' not found");
    return *info;
}

std::vector<TPGColumnInfo> TPGConnection::Columns(std::string_view table) { return TableInfo(table).Columns; }

// Null when no such table exists, and that answer is not cached. The pointer leads into the cache,
// which Close empties, as does a lookup of an uncached table once 256 are held; use it before the
// next lookup. Changes on the server do not show in a cached entry.
const TPGTableInfo* TPGConnection::TableByOid(unsigned oid) {
    auto cached = FCatalogue.find(oid);
    if (cached != FCatalogue.end()) return &cached->second;
    TPGTableInfo info = LoadTableInfo(oid);
    if (info.Oid == 0) return nullptr;
    if (FCatalogue.size() >= 256) FCatalogue.clear();
    return &FCatalogue.emplace(oid, std::move(info)).first->second;
}

// Reads the relation, its columns and its unique keys in that order, as the keys are stored as
// positions in Columns. Oid stays 0 when the relation does not exist.
TPGTableInfo TPGConnection::LoadTableInfo(unsigned oid) {
    TPGTableInfo info;
    TPGParam id = TPGParam::Text(std::to_string(oid), pgOid);
    TPGResult rel = Execute("SELECT n.nspname, c.relname, c.relkind FROM pg_class c "
                            "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE c.oid = $1",
                            {id});
    if (rel.Rows() == 0) return info;
    info.Oid = oid;
    info.Schema = rel.Value(0, 0);
    info.Name = rel.Value(0, 1);
    info.Kind = rel.Value(0, 2).empty() ? 'r' : rel.Value(0, 2)[0];

    // A domain column is described by its base type, with the domain's own modifier and NOT NULL
    // taken into account. The loop below reads the fields by position, so the select list and the
    // loop must change together.
    TPGResult cols = Execute(
        "SELECT a.attname, a.attnum, CASE WHEN t.typtype = 'd' THEN t.typbasetype ELSE a.atttypid END, "
        "format_type(a.atttypid, a.atttypmod), bt.typcategory, "
        "CASE WHEN t.typtype = 'd' THEN t.typtypmod ELSE a.atttypmod END, "
        "a.attnotnull OR (t.typtype = 'd' AND t.typnotnull), a.atthasdef, pg_get_expr(d.adbin, d.adrelid), "
        "a.attidentity <> '', a.attgenerated <> '', co.collname "
        "FROM pg_attribute a JOIN pg_type t ON t.oid = a.atttypid "
        "JOIN pg_type bt ON bt.oid = CASE WHEN t.typtype = 'd' THEN t.typbasetype ELSE a.atttypid END "
        "LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum "
        "LEFT JOIN pg_collation co ON co.oid = a.attcollation "
        "WHERE a.attrelid = $1 AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum",
        {id});
    for (int i = 0; i < cols.Rows(); ++i) {
        TPGColumnInfo c;
        c.Name = cols.Value(i, 0);
        std::string_view v = cols.Value(i, 1);
        std::from_chars(v.data(), v.data() + v.size(), c.Number);
        v = cols.Value(i, 2);
        std::from_chars(v.data(), v.data() + v.size(), c.TypeOid);
        c.TypeName = cols.Value(i, 3);
        c.TypeCategory = cols.Value(i, 4).empty() ? 'U' : cols.Value(i, 4)[0];
        int modifier = -1;
        v = cols.Value(i, 5);
        std::from_chars(v.data(), v.data() + v.size(), modifier);
        // PostgreSQL stores the declared length plus 4: varchar(20) has modifier 24. Without a
        // declared length the modifier is -1 and Length keeps its initial value.
        if ((c.TypeOid == pgVarchar || c.TypeOid == pgBpchar) && modifier >= 4) c.Length = modifier - 4;
        if (c.TypeOid == pgNumeric && modifier >= 4) {
            // Precision sits in the upper 16 bits and scale in the lower, again plus 4:
            // numeric(10,2) has modifier 655366, and 655362 splits into 10 and 2.
            c.Precision = ((modifier - 4) >> 16) & 0xFFFF;
            c.Scale = (modifier - 4) & 0xFFFF;
        }
        c.NotNull = cols.Value(i, 6) == "t";
        c.HasDefault = cols.Value(i, 7) == "t";
        c.DefaultValue = cols.Value(i, 8);
        c.Identity = cols.Value(i, 9) == "t";
        c.Generated = cols.Value(i, 10) == "t";
        c.Serial = c.DefaultValue.starts_with("nextval(");
        if (c.Generated) c.HasDefault = true;
        // An identity column has no entry among the defaults, so the server's flag is false
        // although the server supplies the value.
        if (c.Identity) c.HasDefault = true;
        if (!cols.IsNull(i, 11)) c.Collation = cols.Value(i, 11);
        info.Columns.push_back(std::move(c));
    }

    // Partial and expression indexes are left out because they do not make plain columns unique
    // over the whole table. The primary key sorts first.
    TPGResult keys = Execute("SELECT i.indisprimary, array_to_string(i.indkey, ' ') FROM pg_index i "
                             "WHERE i.indrelid = $1 AND i.indisunique AND i.indisvalid AND i.indpred IS NULL "
                             "AND i.indexprs IS NULL ORDER BY i.indisprimary DESC, i.indexrelid",
                             {id});
    for (int r = 0; r < keys.Rows(); ++r) {
        std::vector<int> key;
        bool ok = true;
        std::string_view numbers = keys.Value(r, 1);
        while (!numbers.empty()) {
            std::size_t blank = numbers.find(' ');
            std::string_view part = numbers.substr(0, blank);
            numbers = blank == std::string_view::npos ? std::string_view() : numbers.substr(blank + 1);
            if (part.empty()) continue;
            int number = 0;
            std::from_chars(part.data(), part.data() + part.size(), number);
            // Column numbers keep gaps where columns were dropped, so they cannot serve as
            // positions. With columns numbered 1, 3 and 4, the key "3 4" becomes positions 1 and
            // 2.
            auto it = std::find_if(info.Columns.begin(), info.Columns.end(),
                                   [&](const TPGColumnInfo& c) { return c.Number == number; });
            if (it == info.Columns.end()) ok = false;
            else key.push_back(static_cast<int>(it - info.Columns.begin()));
        }
        if (!ok || key.empty()) continue;
        // Copied, not moved: the primary key is listed among UniqueKeys as well.
        if (keys.Value(r, 0) == "t") info.PrimaryKey = key;
        info.UniqueKeys.push_back(std::move(key));
    }
    return info;
}

// Tells whether text in this collation sorts by its bytes. An empty name or "default" means the
// database's locale, read in SetupSession. Both spellings of the C UTF-8 locale are accepted, in
// any letter case.
bool TPGConnection::CollationIsBytewise(const std::string& collation) const {
    std::string name = collation.empty() || collation == "default" ? FDefaultCollation : collation;
    return name == "C" || name == "POSIX" || name == "ucs_basic" || SameText(name, "C.UTF-8") ||
           SameText(name, "C.utf8");
}

}  // namespace vx

// ---------------------------------------------------------------------------
// Published properties

namespace vx {

VX_PUBLISHED(TPGConnection, TComponent) {
    Property("ConnectionString", &TPGConnection::GetConnectionString, &TPGConnection::SetConnectionString);
    Property("ReadOnly", &TPGConnection::GetReadOnly, &TPGConnection::SetReadOnly).Default(false);
    Property("StatementTimeout", &TPGConnection::GetStatementTimeout, &TPGConnection::SetStatementTimeout)
        .Default(0);
    // Last, so that a stream sets everything else before connecting.
    Property("Connected", &TPGConnection::GetConnected, &TPGConnection::SetConnected).Default(false);
    Event("AfterConnect", &TPGConnection::AfterConnect);
    Event("AfterDisconnect", &TPGConnection::AfterDisconnect);
    Event("BeforeConnect", &TPGConnection::BeforeConnect);
    Event("BeforeDisconnect", &TPGConnection::BeforeDisconnect);
}

}  // namespace vx

namespace vx {

// The text marks each parameter with a zero byte, and the nth mark belongs to the nth bind. Text
// and binds must therefore be appended together and in the same order.
void TPGBuilder::Append(const TPGBuilder& other) {
    FSQL += other.FSQL;
    FBinds.insert(FBinds.end(), other.FBinds.begin(), other.FBinds.end());
}

// Numbers are given out only here, so pieces can be joined without renumbering. With first = 3,
// two marks become $3 and $4, leaving $1 and $2 to text placed before.
std::string TPGBuilder::SQL(int first) const {
    std::string out;
    out.reserve(FSQL.size() + FBinds.size() * 3);
    for (char c : FSQL) {
        if (c == '\0') out += "$" + std::to_string(first++);
        else out += c;
    }
    return out;
}

}  // namespace vx
