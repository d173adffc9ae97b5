#pragma once

// The thin layer over the SQLite C interface that every SQLite class uses:
// quoting of identifiers, one prepared statement with bound values, and the
// translation of SQLite's result codes into EDatabaseError.
//
// Nothing here builds SQL out of values: values are always bound. Names
// (tables, columns) are quoted by QuoteIdentifier after the caller checked
// them against the catalogue (platform/db/sqlite_connection.h).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/dbtypes.h"
#include "platform/rtl/variant.h"

struct sqlite3;
struct sqlite3_stmt;

namespace vx {

// An SQLite error: the database's own message, the primary result code
// (SQLITE_CONSTRAINT, SQLITE_BUSY, ...) and the extended one.
class ESQLiteError : public EDatabaseError {
public:
    ESQLiteError(std::string message, int resultCode, int extendedCode)
        : EDatabaseError(std::move(message)), FResultCode(resultCode),
          FExtendedCode(extendedCode) {}
    int ResultCode() const { return FResultCode; }
    int ExtendedCode() const { return FExtendedCode; }

private:
    int FResultCode;
    int FExtendedCode;
};

// Raises ESQLiteError with the connection's message for a failed call.
[[noreturn]] void RaiseSQLiteError(sqlite3* db, int resultCode);

// "name" with embedded double quotes doubled: SQLite's quoting of an
// identifier, which makes any text one name and nothing else. Raises
// EDatabaseError for an empty name or one holding a NUL character.
std::string QuoteIdentifier(std::string_view name);

// The storage class SQLite gave a value (SQLITE_INTEGER ... SQLITE_NULL).
enum TSQLiteValueType : std::uint8_t { svtInteger = 1, svtFloat = 2, svtText = 3, svtBlob = 4, svtNull = 5 };

// One prepared statement. Parameters are 1-based as in SQLite; named
// parameters (:name, @name, $name) are found by ParamIndex. Columns are
// 0-based. A statement is reset and re-run by Reset(); the bound values stay
// until ClearBindings().
class TSQLiteStatement {
public:
    TSQLiteStatement() = default;
    TSQLiteStatement(sqlite3* db, std::string_view sql);
    TSQLiteStatement(const TSQLiteStatement&) = delete;
    TSQLiteStatement& operator=(const TSQLiteStatement&) = delete;
    TSQLiteStatement(TSQLiteStatement&& other) noexcept;
    TSQLiteStatement& operator=(TSQLiteStatement&& other) noexcept;
    ~TSQLiteStatement();

    // Prepares sql (one statement; text after it raises EDatabaseError).
    void Prepare(sqlite3* db, std::string_view sql);
    void Finalize();
    bool Prepared() const { return FStmt != nullptr; }
    sqlite3_stmt* Handle() const { return FStmt; }
    std::string SQL() const;

    int ParamCount() const;
    // 1-based index of a named parameter (with or without its prefix
    // character); 0 when the statement has none by that name.
    int ParamIndex(std::string_view name) const;
    std::string ParamName(int index) const;

    void BindNull(int index);
    void BindInt64(int index, std::int64_t value);
    void BindDouble(int index, double value);
    void BindText(int index, std::string_view value);
    void BindBlob(int index, std::string_view bytes);
    // Binds a variant by its type: null and unassigned as NULL, Boolean as
    // 0/1, integers as INTEGER, double and currency as REAL, a date as ISO
    // text (date only when it has no time of day), strings as TEXT.
    void Bind(int index, const TVariant& value);
    // Binds values to parameters 1..n.
    void BindAll(const std::vector<TVariant>& values);
    void ClearBindings();

    // Runs one step: true when a row is available. Raises ESQLiteError.
    bool Step();
    // Runs the statement to its end (for statements that return no rows).
    void Execute();
    void Reset();

    int ColumnCount() const;
    std::string ColumnName(int column) const;
    std::string ColumnDeclType(int column) const;       // "" for expressions
    std::string ColumnTableName(int column) const;      // "" for expressions
    std::string ColumnOriginName(int column) const;     // "" for expressions
    TSQLiteValueType ColumnType(int column) const;
    bool ColumnIsNull(int column) const;
    std::int64_t ColumnInt64(int column) const;
    double ColumnDouble(int column) const;
    std::string ColumnText(int column) const;
    std::string_view ColumnTextView(int column) const;  // valid until the next step
    std::string ColumnBlob(int column) const;
    // The column's value as SQLite stores it: NULL, int64, double or string
    // (TEXT and BLOB both as strings).
    TVariant ColumnVariant(int column) const;

private:
    void Check(int resultCode) const;

    sqlite3* FDb = nullptr;
    sqlite3_stmt* FStmt = nullptr;
};

}  // namespace vx
