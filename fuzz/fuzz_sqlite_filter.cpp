// Filter expressions on arbitrary text, translated into SQL against a small
// table in an in-memory SQLite database (integer, 64-bit integer, text,
// real, date, Boolean, date-time and currency columns, NULLs in each, every
// value stored as the dataset itself writes it), and compared with the
// engine's own evaluation of the same expression on a view of the same rows
// (which the engine filters row by row). Both refuse the expression or
// neither does; a refused filter leaves the table unfiltered; both accept
// the same records, in the same order forwards and backwards, and the count
// agrees (or is unknown). Odd-sized inputs run case-insensitive; sizes 2 and
// 3 modulo 4 turn partial compares off.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/sqlite_connection.h"
#include "platform/db/sqlite_dataset.h"

namespace {

using namespace vx;

[[noreturn]] void Fail(const char* what, const std::string& detail = {}) {
    std::fprintf(stderr, "fuzz_sqlite_filter: %s%s%s\n", what, detail.empty() ? "" : ": ", detail.c_str());
    std::abort();
}

struct TDatabase {
    TDatabase() {
        Connection.SetDatabaseName(":memory:");
        Connection.Open();
        Connection.ExecSQL(
            "CREATE TABLE items(id INTEGER PRIMARY KEY, name TEXT, qty INTEGER, price REAL, day DATE, "
            "flag BOOLEAN, stamp DATETIME, amount MONEY, big BIGINT)");
        Connection.ExecSQL(
            "INSERT INTO items VALUES "
            "(1, 'Smith', 1, 10.5, '2024-01-10', 1, '2024-01-10 12:30:00', 3.25, 1),"
            "(2, 'smith & sons', -2, 200, '2024-02-29', 0, '2024-02-29 00:00:00', -1, NULL),"
            "(3, 'O''Brien', NULL, 0.125, '1899-12-30', NULL, NULL, 0, -1),"
            "(4, NULL, 2147483647, -1e300, NULL, 1, '1999-12-31 23:59:59', NULL, 9007199254740993),"
            "(5, 'a,b', 0, NULL, '9999-12-31', 0, '2000-01-01 00:00:00', 1e15, 0),"
            "(6, '', -2147483648, 1e-300, '2024-01-10', 1, NULL, 0.01, 9223372036854775807),"
            "(7, '\xc3\x84rger_100%', 7, -0.0, '2000-02-01', NULL, '2024-01-10 00:00:01', 99.99, "
            "-9223372036854775808),"
            "(8, '10', 10, 10, '2024-01-05', 1, '2024-01-10 08:00:00.250', 10, 10)");
        // Rows of a view have no key to fetch them by: the engine tests
        // each of them itself, with no SQL condition before it.
        Connection.ExecSQL("CREATE VIEW items_view AS SELECT * FROM items");
        Sql = Open("items");
        Engine = Open("items_view");
        // The key (an auto-increment in the table) is only read.
        for (int i = 1; i < Sql->GetFieldCount(); ++i)
            if (Sql->GetField(i)->GetDataType() != Engine->GetField(i)->GetDataType())
                Fail("the view's fields differ from the table's", Sql->GetField(i)->GetFieldName());
    }

    std::unique_ptr<TSQLiteTable> Open(const char* name) {
        auto table = std::make_unique<TSQLiteTable>(nullptr);
        table->SetConnection(&Connection);
        table->SetTableName(name);
        table->SetPageSize(3);
        table->Open();
        return table;
    }

    TSQLiteConnection Connection{nullptr};
    std::unique_ptr<TSQLiteTable> Sql, Engine;
};

TDatabase& Database() {
    static TDatabase* database = new TDatabase();
    return *database;
}

std::vector<std::int64_t> Forward(TDataSet& ds) {
    std::vector<std::int64_t> ids;
    for (ds.First(); !ds.GetEOF(); ds.Next()) ids.push_back(ds.FieldByName("id")->GetAsLargeInt());
    return ids;
}

std::vector<std::int64_t> Backward(TDataSet& ds) {
    std::vector<std::int64_t> ids;
    for (ds.Last(); !ds.GetBOF(); ds.Prior()) ids.insert(ids.begin(), ds.FieldByName("id")->GetAsLargeInt());
    return ids;
}

std::string Ids(const std::vector<std::int64_t>& ids) {
    std::string text;
    for (std::int64_t id : ids) text += std::to_string(id) + " ";
    return text;
}

// The ids the table shows with text as its filter; nothing when the
// filter was refused (the table is then unfiltered).
std::optional<std::vector<std::int64_t>> Apply(TSQLiteTable& table, const std::string& text,
                                               TFilterOptions options, std::string& error) {
    table.SetFiltered(false);
    table.SetFilterOptions(options);
    try {
        table.SetFilter(text);
        table.SetFiltered(true);
        return Forward(table);
    } catch (const EDatabaseError& e) {
        error = e.Message();
        table.SetFiltered(false);
        return std::nullopt;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TDatabase& db = Database();
    const std::string text(reinterpret_cast<const char*>(data), size);
    TFilterOptions options;
    if (size % 2 == 1) options += foCaseInsensitive;
    if (size % 4 >= 2) options += foNoPartialCompare;

    std::string sqlError, engineError;
    const auto sql = Apply(*db.Sql, text, options, sqlError);
    const auto engine = Apply(*db.Engine, text, options, engineError);
    if (sql.has_value() != engine.has_value())
        Fail(sql ? "the engine refused a filter SQL accepted" : "SQL refused a filter the engine accepted",
             sql ? engineError : sqlError);
    if (!sql) {
        if (db.Sql->GetFiltered() || db.Engine->GetFiltered()) Fail("a refused filter stayed on");
        if (Forward(*db.Sql).size() != 8) Fail("a refused filter hid records");
        return 0;
    }
    if (*sql != *engine) Fail("SQL and the engine accepted different records", Ids(*sql) + "/ " + Ids(*engine));
    if (Backward(*db.Sql) != *sql) Fail("the filtered records differ backwards", Ids(Backward(*db.Sql)));
    // A table the engine filters does not know its count without a scan (-1).
    const int count = db.Sql->GetRecordCount();
    if (count != -1 && count != static_cast<int>(sql->size()))
        Fail("the filtered count disagrees", std::to_string(db.Sql->GetRecordCount()));
    db.Sql->SetFiltered(false);
    db.Engine->SetFiltered(false);
    return 0;
}
