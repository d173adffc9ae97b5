#pragma once

// The SQL datasets' tests run over every database they support: a backend
// gives a fresh database (a temporary SQLite file, or a database on the
// test program's private PostgreSQL server), a connection to it, a second
// user's connection, and the few pieces of SQL the two dialects write
// differently. Statements use $1, $2, ... for parameters, which both read.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/db/pg_dataset.h"
#include "platform/db/sqlite_dataset.h"
#include "tests/platform/db/pg_test_support.h"
#include "tests/platform/db/sqlite_test_support.h"

namespace vx::test {

class TSQLBackend {
public:
    virtual ~TSQLBackend() = default;

    virtual const char* Name() const = 0;
    // False (with the reason) when the database cannot run here.
    virtual bool Available(std::string& reason) const = 0;

    virtual std::int64_t Exec(const std::string& sql, const std::vector<TVariant>& params = {}) = 0;
    virtual TVariant Value(const std::string& sql, const std::vector<TVariant>& params = {}) = 0;
    // The first column of every row, as integers.
    virtual std::vector<std::int64_t> Ids(const std::string& sql) = 0;
    virtual bool TableExists(const std::string& name) = 0;

    virtual void StartTransaction() = 0;
    virtual void Rollback() = 0;
    virtual bool InTransaction() = 0;
    virtual void SetConnectionReadOnly(bool value) = 0;
    virtual void CloseConnection() = 0;
    virtual bool Connected() = 0;

    // A table dataset on the connection, not yet open.
    virtual std::unique_ptr<TKeysetDataSet> NewTable(const std::string& name) = 0;
    virtual void SetIndexFieldNames(TKeysetDataSet& table, const std::string& order) = 0;
    // A dataset on a connection of its own, which goes away at the end of
    // the call: the dataset must forget it.
    virtual void OpenOnAConnectionThatGoesAway(TKeysetDataSet& table) = 0;
    virtual bool HasConnection(TKeysetDataSet& table) = 0;

    // A query dataset on the connection, and what a query takes.
    virtual std::unique_ptr<TKeysetDataSet> NewQuery() = 0;
    virtual void SetSQL(TKeysetDataSet& query, const std::string& sql) = 0;
    virtual TVariant& ParamByName(TKeysetDataSet& query, const std::string& name) = 0;
    virtual TVariant& Param(TKeysetDataSet& query, int index) = 0;
    virtual void ClearParams(TKeysetDataSet& query) = 0;
    virtual std::int64_t ExecQuery(TKeysetDataSet& query) = 0;
    // The text of the positional parameter index in a query.
    virtual std::string Positional(int index) const = 0;
    // After rows were inserted with keys of their own into a table whose
    // key the database generates: the next generated key follows them.
    virtual void KeysInserted(const std::string& table) = 0;

    // Another user of the same database.
    virtual std::unique_ptr<TSQLBackend> OtherUser() = 0;
    // This user holds a lock that keeps other users from writing row id
    // of table; Rollback releases it.
    virtual void LockRow(const std::string& table, std::int64_t id) = 0;
    // How long a statement waits for another user's lock, in milliseconds.
    virtual void SetLockWait(int milliseconds) = 0;

    // people(id, grp, name, qty): n rows with repeated groups, repeated
    // names and some NULLs, inserted in an order unrelated to any index.
    virtual void CreatePeople(int n) = 0;
    // A primary key column type that the database fills in on insert.
    virtual std::string GeneratedKey() const = 0;
    // A column type that reads as currency.
    virtual std::string CurrencyType() const = 0;
    // Words the database's message holds for a refused unique value, a
    // refused check and a write kept waiting too long by a lock.
    virtual const char* UniqueMessage() const = 0;
    virtual const char* CheckMessage() const = 0;
    virtual const char* LockMessage() const = 0;
    // Counts rows the database read by scanning whole tables (-1 when it
    // cannot tell).
    virtual std::int64_t FullScanSteps() = 0;

    std::unique_ptr<TKeysetDataSet> OpenTable(const std::string& name, const std::string& order = "",
                                              int pageSize = 64) {
        auto table = NewTable(name);
        SetIndexFieldNames(*table, order);
        table->SetPageSize(pageSize);
        table->Open();
        return table;
    }
};

// The calls that are the same for every database, over its connection,
// table and query classes.
template <class TConnection, class TTable, class TQuery>
class TBackendOf : public TSQLBackend {
public:
    std::int64_t Exec(const std::string& sql, const std::vector<TVariant>& params) override {
        return Connection.ExecSQL(sql, params);
    }
    TVariant Value(const std::string& sql, const std::vector<TVariant>& params) override {
        return Connection.QueryValue(sql, params);
    }
    bool TableExists(const std::string& name) override { return Connection.TableExists(name); }
    void StartTransaction() override { Connection.StartTransaction(); }
    void Rollback() override { Connection.Rollback(); }
    bool InTransaction() override { return Connection.InTransaction(); }
    void SetConnectionReadOnly(bool value) override { Connection.SetReadOnly(value); }
    void CloseConnection() override { Connection.Close(); }
    bool Connected() override { return Connection.GetConnected(); }
    std::unique_ptr<TKeysetDataSet> NewTable(const std::string& name) override {
        auto table = std::make_unique<TTable>(nullptr);
        table->SetConnection(&Connection);
        table->SetTableName(name);
        return table;
    }
    void SetIndexFieldNames(TKeysetDataSet& table, const std::string& order) override {
        static_cast<TTable&>(table).SetIndexFieldNames(order);
    }
    void OpenOnAConnectionThatGoesAway(TKeysetDataSet& table) override {
        auto& t = static_cast<TTable&>(table);
        TConnection owned(nullptr);
        Configure(owned);
        t.Close();
        t.SetConnection(&owned);
        t.Open();
    }
    bool HasConnection(TKeysetDataSet& table) override { return static_cast<TTable&>(table).GetConnection() != nullptr; }
    std::unique_ptr<TKeysetDataSet> NewQuery() override {
        auto query = std::make_unique<TQuery>(nullptr);
        query->SetConnection(&Connection);
        return query;
    }
    void SetSQL(TKeysetDataSet& query, const std::string& sql) override { static_cast<TQuery&>(query).SetSQL(sql); }
    TVariant& ParamByName(TKeysetDataSet& query, const std::string& name) override {
        return static_cast<TQuery&>(query).ParamByName(name);
    }
    TVariant& Param(TKeysetDataSet& query, int index) override { return static_cast<TQuery&>(query).Param(index); }
    void ClearParams(TKeysetDataSet& query) override { static_cast<TQuery&>(query).ClearParams(); }
    std::int64_t ExecQuery(TKeysetDataSet& query) override { return static_cast<TQuery&>(query).ExecSQL(); }

    TConnection Connection{nullptr};

protected:
    // Points a connection at the backend's database.
    virtual void Configure(TConnection& connection) const = 0;
};

class TSQLiteBackend : public TBackendOf<TSQLiteConnection, TSQLiteTable, TSQLiteQuery> {
public:
    TSQLiteBackend() : TSQLiteBackend(std::make_shared<TTempDatabaseFile>()) {}

    const char* Name() const override { return "SQLite"; }
    bool Available(std::string&) const override { return true; }
    std::vector<std::int64_t> Ids(const std::string& sql) override {
        TSQLiteStatement s = Connection.Prepare(sql);
        std::vector<std::int64_t> ids;
        while (s.Step()) ids.push_back(s.ColumnInt64(0));
        return ids;
    }
    std::string Positional(int index) const override { return "?" + std::to_string(index); }
    void KeysInserted(const std::string&) override {}
    std::unique_ptr<TSQLBackend> OtherUser() override {
        return std::unique_ptr<TSQLBackend>(new TSQLiteBackend(File));
    }
    void LockRow(const std::string&, std::int64_t) override { Connection.ExecSQL("BEGIN EXCLUSIVE"); }
    void SetLockWait(int milliseconds) override { Connection.SetBusyTimeout(milliseconds); }
    void CreatePeople(int n) override {
        Connection.ExecSQL(
            "CREATE TABLE people(id INTEGER PRIMARY KEY, grp INTEGER, name TEXT, qty INTEGER NOT NULL DEFAULT 0)");
        Connection.ExecSQL(
            "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < ?1) "
            "INSERT INTO people(id, grp, name, qty) "
            "SELECT (x * 7919) % ?1 + 1, CASE WHEN x % 11 = 0 THEN NULL ELSE x % 5 END, "
            "CASE WHEN x % 13 = 0 THEN NULL ELSE char(97 + x % 4) || char(97 + x % 3) END, x % 10 FROM c",
            {TVariant(n)});
    }
    std::string GeneratedKey() const override { return "INTEGER PRIMARY KEY"; }
    std::string CurrencyType() const override { return "MONEY"; }
    const char* UniqueMessage() const override { return "UNIQUE constraint failed: items.name"; }
    const char* CheckMessage() const override { return "CHECK constraint failed"; }
    const char* LockMessage() const override { return "locked"; }
    std::int64_t FullScanSteps() override { return Connection.GetFullScanSteps(); }

protected:
    void Configure(TSQLiteConnection& connection) const override { connection.SetDatabaseName(File->Path()); }

private:
    explicit TSQLiteBackend(std::shared_ptr<TTempDatabaseFile> file) : File(std::move(file)) {
        Configure(Connection);
        Connection.Open();
    }
    std::shared_ptr<TTempDatabaseFile> File;
};

class TPGBackend : public TBackendOf<TPGConnection, TPGTable, TPGQuery> {
public:
    TPGBackend() : TPGBackend(std::make_shared<TPGTestDatabase>()) {}

    const char* Name() const override { return "PostgreSQL"; }
    bool Available(std::string& reason) const override {
        reason = TPGTestServer::SkipReason();
        return Database->Available();
    }
    std::vector<std::int64_t> Ids(const std::string& sql) override {
        TPGResult r = Connection.Execute(sql, {}, false);
        std::vector<std::int64_t> ids;
        for (int i = 0; i < r.Rows(); ++i) ids.push_back(std::stoll(std::string(r.Value(i, 0))));
        return ids;
    }
    std::string Positional(int index) const override { return "$" + std::to_string(index); }
    void KeysInserted(const std::string& table) override {
        Connection.QueryValue("SELECT setval(pg_get_serial_sequence($1, 'id'), max(id)) FROM " + QuoteIdentifier(table),
                              {TVariant(table)});
    }
    std::unique_ptr<TSQLBackend> OtherUser() override { return std::unique_ptr<TSQLBackend>(new TPGBackend(Database)); }
    void LockRow(const std::string& table, std::int64_t id) override {
        Connection.StartTransaction();
        Connection.QueryValue("SELECT 1 FROM " + QuoteIdentifier(table) + " WHERE id = $1 FOR UPDATE", {TVariant(id)});
    }
    void SetLockWait(int milliseconds) override { Connection.SetStatementTimeout(milliseconds); }
    void CreatePeople(int n) override {
        Connection.ExecSQL("CREATE TABLE people(id integer PRIMARY KEY, grp integer, name text, "
                           "qty integer NOT NULL DEFAULT 0)");
        Connection.ExecSQL(
            "INSERT INTO people(id, grp, name, qty) "
            "SELECT (x::int8 * 7919) % $1 + 1, CASE WHEN x % 11 = 0 THEN NULL ELSE x % 5 END, "
            "CASE WHEN x % 13 = 0 THEN NULL ELSE chr(97 + x % 4) || chr(97 + x % 3) END, x % 10 "
            "FROM generate_series(1, $1::int) AS x",
            {TVariant(n)});
        Connection.ExecSQL("ANALYZE people");
    }
    std::string GeneratedKey() const override { return "serial PRIMARY KEY"; }
    std::string CurrencyType() const override { return "numeric(10, 2)"; }
    const char* UniqueMessage() const override { return "duplicate key value violates unique constraint"; }
    const char* CheckMessage() const override { return "violates check constraint"; }
    const char* LockMessage() const override { return "statement timeout"; }
    std::int64_t FullScanSteps() override { return -1; }

protected:
    void Configure(TPGConnection& connection) const override {
        connection.SetConnectionString(Database->ConnectionString());
    }

private:
    explicit TPGBackend(std::shared_ptr<TPGTestDatabase> database) : Database(std::move(database)) {
        if (!Database->Available()) return;
        Configure(Connection);
        Connection.Open();
    }
    std::shared_ptr<TPGTestDatabase> Database;
};

inline std::unique_ptr<TSQLBackend> MakeBackend(const std::string& name) {
    if (name == "PostgreSQL") return std::make_unique<TPGBackend>();
    return std::make_unique<TSQLiteBackend>();
}

inline const char* const AllBackends[] = {"SQLite", "PostgreSQL"};

// The backend a test parameter names: the name itself, or the first member
// of a tuple of the name and a case.
inline const char* BackendNameOf(const char* param) { return param; }
template <typename... TRest>
const char* BackendNameOf(const std::tuple<const char*, TRest...>& param) {
    return std::get<0>(param);
}

// A test over the backend its parameter names, skipped where that database
// cannot run here (a fixture that sets up more returns when IsSkipped()).
template <typename TParam = const char*>
class SQLBackendTest : public testing::TestWithParam<TParam> {
protected:
    void SetUp() override {
        B = MakeBackend(BackendNameOf(this->GetParam()));
        std::string reason;
        if (!B->Available(reason)) GTEST_SKIP() << B->Name() << " cannot run here: " << reason;
    }

    std::unique_ptr<TSQLBackend> B;
};

}  // namespace vx::test
