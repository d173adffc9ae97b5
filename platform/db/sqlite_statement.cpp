/*
 * Wraps one prepared SQLite statement and turns SQLite's result codes into exceptions. Prepare
 * compiles the text, the Bind methods set parameters counted from 1, Step moves from row to row,
 * and the Column methods read the current row by columns counted from 0. Reset must come between
 * stepping and binding again, and Execute does that itself. The object owns its statement but only
 * borrows the connection, which therefore has to outlive its use here.
 */
#include "platform/db/sqlite_statement.h"

#include <sqlite3.h>

#include <cmath>
#include <utility>

namespace vx {

// Call this straight after the failing call, since another call on the connection may replace its
// message. The low byte is the primary code: the extended code 2067 (a UNIQUE violation) gives 19,
// SQLITE_CONSTRAINT.
void RaiseSQLiteError(sqlite3* db, int resultCode) {
    std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(resultCode);
    int extended = db ? sqlite3_extended_errcode(db) : resultCode;
    throw ESQLiteError(std::move(message), resultCode & 0xFF, extended);
}

std::string QuoteIdentifier(std::string_view name) {
    if (name.empty()) throw EDatabaseError("A name must not be empty.");
    if (name.find('\0') != std::string_view::npos)
        throw EDatabaseError("A name must not contain a NUL character.");
    std::string quoted;
    quoted.reserve(name.size() + 2);
    quoted += '"';
    for (char c : name) {
        // A quote inside the name is doubled, so a"b becomes "a""b" and cannot end the identifier
        // early.
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

TSQLiteStatement::TSQLiteStatement(sqlite3* db, std::string_view sql) { Prepare(db, sql); }

// The source is left without a statement, so its destructor has nothing to finalize.
TSQLiteStatement::TSQLiteStatement(TSQLiteStatement&& other) noexcept
    : FDb(std::exchange(other.FDb, nullptr)), FStmt(std::exchange(other.FStmt, nullptr)) {}

TSQLiteStatement& TSQLiteStatement::operator=(TSQLiteStatement&& other) noexcept {
    // Without this test a move onto itself would finalize the very statement it should keep.
    if (this != &other) {
        Finalize();
        FDb = std::exchange(other.FDb, nullptr);
        FStmt = std::exchange(other.FStmt, nullptr);
    }
    return *this;
}

TSQLiteStatement::~TSQLiteStatement() { Finalize(); }

// The old statement goes first, and the fields are set only after every check has passed, so a
// failed Prepare leaves the object empty, not half set.
void TSQLiteStatement::Prepare(sqlite3* db, std::string_view sql) {
    Finalize();
    if (!db) throw EDatabaseError("The database is not open.");
    const char* tail = nullptr;
    sqlite3_stmt* stmt = nullptr;
    // The length is passed along, so the text need not end in a NUL. SQLITE_PREPARE_PERSISTENT
    // tells SQLite that the statement will be kept and reused.
    int rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()),
                                SQLITE_PREPARE_PERSISTENT, &stmt, &tail);
    if (rc != SQLITE_OK) RaiseSQLiteError(db, rc);
    // Only blanks and comments may follow the statement: a second statement
    // would otherwise be silently ignored.
    if (tail) {
        // tail points into sql, just past the first statement, so what remains is the distance to
        // the end of sql.
        std::string_view rest(tail, static_cast<std::size_t>(sql.data() + sql.size() - tail));
        sqlite3_stmt* next = nullptr;
        const char* nextTail = nullptr;
        if (!rest.empty()) {
            int rc2 = sqlite3_prepare_v2(db, rest.data(), static_cast<int>(rest.size()), &next,
                                         &nextTail);
            // Text that does not compile counts as a second statement too. For "SELECT 1; -- note"
            // the rest compiles to no statement and without error, so it is accepted.
            bool extra = rc2 != SQLITE_OK || next != nullptr;
            sqlite3_finalize(next);
            if (extra) {
                sqlite3_finalize(stmt);
                throw EDatabaseError("Only one SQL statement may be given here.");
            }
        }
    }
    // Blank text or a lone comment compiles without error but yields no statement.
    if (!stmt) throw EDatabaseError("The SQL text holds no statement.");
    FDb = db;
    FStmt = stmt;
}

void TSQLiteStatement::Finalize() {
    // The result is ignored because it only repeats the error of the last step, which Step has
    // already thrown.
    if (FStmt) sqlite3_finalize(FStmt);
    FStmt = nullptr;
    FDb = nullptr;
}

std::string TSQLiteStatement::SQL() const {
    const char* s = FStmt ? sqlite3_sql(FStmt) : nullptr;
    return s ? s : "";
}

void TSQLiteStatement::Check(int resultCode) const {
    if (resultCode != SQLITE_OK) RaiseSQLiteError(FDb, resultCode);
}

// This is the highest parameter number, not how many are used: a statement with only ?5 gives 5.
int TSQLiteStatement::ParamCount() const { return sqlite3_bind_parameter_count(FStmt); }

int TSQLiteStatement::ParamIndex(std::string_view name) const {
    if (name.empty()) return 0;
    if (name[0] == ':' || name[0] == '@' || name[0] == '$' || name[0] == '?') {
        return sqlite3_bind_parameter_index(FStmt, std::string(name).c_str());
    }
    // A bare name is tried with each prefix in turn, so "id" finds :id before @id or $id. The
    // result 0 means no such parameter, as real ones start at 1.
    for (char prefix : {':', '@', '$'}) {
        std::string full = prefix + std::string(name);
        if (int i = sqlite3_bind_parameter_index(FStmt, full.c_str())) return i;
    }
    return 0;
}

// A plain '?' has no name and gives an empty string.
std::string TSQLiteStatement::ParamName(int index) const {
    const char* s = sqlite3_bind_parameter_name(FStmt, index);
    return s ? s : "";
}

void TSQLiteStatement::BindNull(int index) { Check(sqlite3_bind_null(FStmt, index)); }

// SQLite refuses to bind while a statement is between its first Step and the next Reset; the
// refusal is thrown by Check.
void TSQLiteStatement::BindInt64(int index, std::int64_t value) {
    Check(sqlite3_bind_int64(FStmt, index, value));
}

void TSQLiteStatement::BindDouble(int index, double value) {
    // SQLite would store a NaN as NULL without a word.
    if (std::isnan(value))
        throw EDatabaseError("NaN (not a number) cannot be stored in the database (parameter " + std::to_string(index) +
                             ").");
    Check(sqlite3_bind_double(FStmt, index, value));
}

void TSQLiteStatement::BindText(int index, std::string_view value) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so the caller's buffer may change or
    // go away after the call.
    Check(sqlite3_bind_text64(FStmt, index, value.data(), value.size(), SQLITE_TRANSIENT,
                              SQLITE_UTF8));
}

void TSQLiteStatement::BindBlob(int index, std::string_view bytes) {
    Check(sqlite3_bind_blob64(FStmt, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT));
}

void TSQLiteStatement::Bind(int index, const TVariant& value) {
    switch (value.VarType()) {
    case varEmpty:
    case varNull: BindNull(index); break;
    case varBoolean:
    case varInteger:
    case varInt64: BindInt64(index, value.AsInt64()); break;
    case varDouble: BindDouble(index, value.AsFloat()); break;
    // The raw currency value counts ten-thousandths: 123400 is bound as 12.34.
    case varCurrency: BindDouble(index, static_cast<double>(value.AsCurrencyRaw()) / 10000.0); break;
    case varDate: {
        TDateTime d = value.AsDateTime();
        // A value at exactly midnight is stored as a date alone, so a DATE column holds text of
        // one form that sorts by day.
        BindText(index, TimeOf(d) == 0 ? DateToISO(d) : DateTimeToISO(d));
        break;
    }
    case varString: BindText(index, value.AsString()); break;
    case varArray: throw EDatabaseError("An array cannot be bound as one SQL parameter.");
    }
}

void TSQLiteStatement::BindAll(const std::vector<TVariant>& values) {
    // Fewer values than parameters are allowed; those left over keep what was bound before, or
    // NULL if nothing was.
    if (static_cast<int>(values.size()) > ParamCount())
        throw EDatabaseError("The statement takes " + std::to_string(ParamCount()) +
                             " parameters, " + std::to_string(values.size()) + " were given.");
    for (std::size_t i = 0; i < values.size(); ++i) Bind(static_cast<int>(i) + 1, values[i]);
}

void TSQLiteStatement::ClearBindings() { sqlite3_clear_bindings(FStmt); }

bool TSQLiteStatement::Step() {
    if (!FStmt) throw EDatabaseError("The statement is not prepared.");
    int rc = sqlite3_step(FStmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // The statement must be reset before it can run again; the error's
    // message is the connection's.
    std::string message = sqlite3_errmsg(FDb);
    // Message and code are read before the reset, which may change the connection's error state.
    // That is why RaiseSQLiteError is not used here.
    int extended = sqlite3_extended_errcode(FDb);
    sqlite3_reset(FStmt);
    throw ESQLiteError(std::move(message), rc & 0xFF, extended);
}

// The first Reset restarts a statement left partway through its rows; any rows it returns are
// discarded. The last one ends the run, so that new values can be bound. If Step throws, it has
// reset the statement already.
void TSQLiteStatement::Execute() {
    Reset();
    while (Step()) {
    }
    Reset();
}

void TSQLiteStatement::Reset() {
    // Bindings survive a reset; ClearBindings is what sets them back to NULL.
    if (FStmt) sqlite3_reset(FStmt);
}

int TSQLiteStatement::ColumnCount() const { return sqlite3_column_count(FStmt); }

// SQLite returns a null pointer where there is no answer, such as the declared type or table of an
// expression column, and std::string cannot be built from one.
static std::string OrEmpty(const char* s) { return s ? s : ""; }

std::string TSQLiteStatement::ColumnName(int column) const {
    return OrEmpty(sqlite3_column_name(FStmt, column));
}
std::string TSQLiteStatement::ColumnDeclType(int column) const {
    return OrEmpty(sqlite3_column_decltype(FStmt, column));
}
std::string TSQLiteStatement::ColumnTableName(int column) const {
    return OrEmpty(sqlite3_column_table_name(FStmt, column));
}
std::string TSQLiteStatement::ColumnOriginName(int column) const {
    return OrEmpty(sqlite3_column_origin_name(FStmt, column));
}

TSQLiteValueType TSQLiteStatement::ColumnType(int column) const {
    // The cast relies on TSQLiteValueType using the same numbers as SQLite's type codes.
    return static_cast<TSQLiteValueType>(sqlite3_column_type(FStmt, column));
}

bool TSQLiteStatement::ColumnIsNull(int column) const {
    return sqlite3_column_type(FStmt, column) == SQLITE_NULL;
}

std::int64_t TSQLiteStatement::ColumnInt64(int column) const {
    // SQLite converts instead of failing: NULL reads as 0 and the text '12abc' as 12. Check the
    // type first where that matters.
    return sqlite3_column_int64(FStmt, column);
}

double TSQLiteStatement::ColumnDouble(int column) const {
    return sqlite3_column_double(FStmt, column);
}

std::string_view TSQLiteStatement::ColumnTextView(int column) const {
    // The text is fetched before its length, because fetching may convert the value and change its
    // size. The view lasts until the next Step, Reset or Finalize, or until the column is read as
    // another type; ColumnText returns a lasting copy.
    const unsigned char* text = sqlite3_column_text(FStmt, column);
    int n = sqlite3_column_bytes(FStmt, column);
    if (!text) return {};
    return {reinterpret_cast<const char*>(text), static_cast<std::size_t>(n)};
}

std::string TSQLiteStatement::ColumnText(int column) const {
    return std::string(ColumnTextView(column));
}

std::string TSQLiteStatement::ColumnBlob(int column) const {
    const void* data = sqlite3_column_blob(FStmt, column);
    int n = sqlite3_column_bytes(FStmt, column);
    // SQLite gives a null pointer for an empty blob as well as for NULL, so both come back empty;
    // ColumnIsNull tells them apart.
    if (!data) return {};
    return {static_cast<const char*>(data), static_cast<std::size_t>(n)};
}

TVariant TSQLiteStatement::ColumnVariant(int column) const {
    switch (sqlite3_column_type(FStmt, column)) {
    case SQLITE_INTEGER: return TVariant(static_cast<std::int64_t>(ColumnInt64(column)));
    case SQLITE_FLOAT: return TVariant(ColumnDouble(column));
    case SQLITE_TEXT: return TVariant(ColumnText(column));
    // A blob becomes a string variant just like text, so passing it to Bind later stores it as
    // text.
    case SQLITE_BLOB: return TVariant(ColumnBlob(column));
    default: return TVariant::Null();
    }
}

}  // namespace vx
