// The PostgreSQL connection against a private server: sessions, bound
// parameters, transactions, errors and the catalogue.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/classes/typinfo.h"
#include "platform/db/pg_connection.h"
#include "platform/db/sqlite_statement.h"
#include "platform/rtl/finally.h"
#include "tests/platform/db/pg_test_support.h"

namespace vx {
namespace {

// Each test gets its own database and one open session on it. Member order matters: Database is
// declared first, so it exists before Connection and is destroyed after it. The session is
// therefore gone before the destructor of Database drops the database.
class PGConnectionTest : public testing::Test {
protected:
    void SetUp() override {
        // The macro may expand to GTEST_SKIP, which returns from SetUp and keeps the test body
        // from running. It has to come first, because ConnectionString() dereferences a server
        // pointer that is null when no server can run.
        VX_REQUIRE_PG(Database);
        Connection.SetConnectionString(Database.ConnectionString());
        Connection.Open();
    }
    test::TPGTestDatabase Database;
    TPGConnection Connection{nullptr};
};

TEST_F(PGConnectionTest, BoundValuesKeepTheirTypesAndNeverBecomeSQL) {
    Connection.ExecSQL("CREATE TABLE t(a int8, b float8, c text, d text, e boolean, f date, g numeric(12,4))");
    EXPECT_EQ(Connection.ExecSQL("INSERT INTO t VALUES ($1, $2, $3, $4, $5, $6, $7)",
                                 {TVariant(42), TVariant(2.5), TVariant("'); DROP TABLE t; --"), TVariant::Null(),
                                  TVariant(true), TVariant::FromDateTime(EncodeDate(2024, 2, 29)),
                                  TVariant::FromCurrencyRaw(-123456789)}),
              1);
    EXPECT_EQ(Connection.QueryValue("SELECT a FROM t").AsInt64(), 42);
    EXPECT_DOUBLE_EQ(Connection.QueryValue("SELECT b FROM t").AsFloat(), 2.5);
    EXPECT_EQ(Connection.QueryValue("SELECT c FROM t").AsString(), "'); DROP TABLE t; --");
    EXPECT_TRUE(Connection.QueryValue("SELECT d FROM t").IsNull());
    EXPECT_TRUE(Connection.QueryValue("SELECT e FROM t").AsBoolean());
    EXPECT_EQ(Connection.QueryValue("SELECT f::text FROM t").AsString(), "2024-02-29");
    // A raw currency value is an integer with four implied decimals, so -123456789 is -12345.6789,
    // which numeric(12,4) holds exactly. The cast to text compares what the server stored,
    // whatever way the connection converts numerics.
    EXPECT_EQ(Connection.QueryValue("SELECT g::text FROM t").AsString(), "-12345.6789");
    // A query without rows gives Null, just as a NULL column does above, so a caller cannot tell
    // the two apart from this value.
    EXPECT_TRUE(Connection.QueryValue("SELECT a FROM t WHERE false").IsNull());
    // Spliced into the statement, this text would make the condition true for the one row and
    // count 1. Bound, it is only compared with c, which gives 0.
    EXPECT_EQ(Connection.QueryValue("SELECT count(*) FROM t WHERE c = $1", {TVariant("x' OR '1'='1")}).AsInt64(), 0);
}

TEST_F(PGConnectionTest, ErrorsCarryTheServersMessageAndSQLState) {
    Connection.ExecSQL("CREATE TABLE u(id int PRIMARY KEY, qty int CHECK (qty >= 0))");
    Connection.ExecSQL("INSERT INTO u VALUES (1, 1)");
    struct Case {
        const char* sql;
        const char* state;
        const char* message;
    };
    // The first two cases rely on the row (1, 1) above: one repeats its key, the other uses a free
    // key so that only qty can be refused. States are compared exactly, messages only by a
    // fragment.
    for (const Case& c : {Case{"INSERT INTO u VALUES (1, 2)", "23505", "duplicate key"},
                          Case{"INSERT INTO u VALUES (2, -1)", "23514", "check constraint"},
                          Case{"SELECT nope FROM u", "42703", "nope"}, Case{"SELEC 1", "42601", "syntax"}}) {
        SCOPED_TRACE(c.sql);
        try {
            Connection.ExecSQL(c.sql);
            FAIL() << "must raise";
        } catch (const EPGError& e) {
            EXPECT_EQ(e.SQLState(), c.state);
            EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
        }
    }
    // The session is still usable after each error.
    EXPECT_EQ(Connection.QueryValue("SELECT count(*) FROM u").AsInt64(), 1);
}

TEST_F(PGConnectionTest, ErrorsNeverShowThePassword) {
    TPGConnection c(nullptr);
    // The server names the database it cannot find: here the password.
    c.SetConnectionString("host=" + Database.Server().Folder() +
                          " port=5432 user=postgres dbname=hunter2secret password=hunter2secret");
    try {
        c.Open();
        FAIL() << "the database does not exist";
    } catch (const EPGError& e) {
        EXPECT_EQ(e.Message().find("hunter2secret"), std::string::npos) << e.Message();
        // Absence alone would also hold for an empty message. The mask shows that the server's
        // text arrived and had the word replaced.
        EXPECT_NE(e.Message().find("***"), std::string::npos) << e.Message();
    }
    EXPECT_FALSE(c.GetConnected());
}

TEST_F(PGConnectionTest, WhatTheConnectionStringLeavesOutComesFromTheEnvironment) {
    struct TEnv {
        const char* Name;
        std::string Value;
    };
    const TEnv settings[] = {{"PGHOST", Database.Server().Folder()}, {"PGUSER", "postgres"},
                             {"PGDATABASE", Database.Name()}};
    for (const TEnv& e : settings) ::setenv(e.Name, e.Value.c_str(), 1);
    // The environment belongs to the whole process, so the variables must go even when the test
    // leaves early, or later connections would pick them up. The lambda refers to settings, which
    // must therefore be declared before it.
    TFinally restore([&] {
        for (const TEnv& e : settings) ::unsetenv(e.Name);
    });
    Connection.ExecSQL("CREATE TABLE marker(v int)");
    TPGConnection c(nullptr);
    c.Open();  // an empty connection string
    // The table exists only in this test's database, so finding it proves that PGDATABASE was
    // used.
    EXPECT_TRUE(c.TableExists("marker"));
    // A URI names the database itself.
    TPGConnection uri(nullptr);
    // The URI has no host or user, so these still come from the environment, while its path takes
    // precedence over PGDATABASE.
    uri.SetConnectionString("postgresql:///postgres");
    uri.Open();
    EXPECT_EQ(uri.QueryValue("SELECT current_database()").AsString(), "postgres");
}

TEST_F(PGConnectionTest, TransactionsCommitRollBackAndRefuseNesting) {
    Connection.ExecSQL("CREATE TABLE t(v int)");
    Connection.StartTransaction();
    EXPECT_TRUE(Connection.InTransaction());
    // The refused call must leave the first transaction open, since the insert and rollback below
    // still belong to it.
    EXPECT_THROW(Connection.StartTransaction(), EDatabaseError);
    Connection.ExecSQL("INSERT INTO t VALUES (1)");
    Connection.Rollback();
    EXPECT_EQ(Connection.QueryValue("SELECT count(*) FROM t").AsInt64(), 0);
    Connection.StartTransaction();
    Connection.ExecSQL("INSERT INTO t VALUES (2)");
    Connection.Commit();
    EXPECT_EQ(Connection.QueryValue("SELECT count(*) FROM t").AsInt64(), 1);
    EXPECT_THROW(Connection.Commit(), EDatabaseError);
    EXPECT_THROW(Connection.Rollback(), EDatabaseError);
    // A transaction that failed is not reported as committed.
    Connection.StartTransaction();
    Connection.ExecSQL("INSERT INTO t VALUES (3)");
    EXPECT_THROW(Connection.ExecSQL("INSERT INTO t VALUES ('x')"), EPGError);
    // PostgreSQL answers COMMIT in a failed transaction with a rollback and no error, so the
    // connection has to notice this and raise by itself.
    EXPECT_THROW(Connection.Commit(), EPGError);
    EXPECT_FALSE(Connection.InTransaction());
    // Only the row 2 committed earlier remains; the 3 went with the failed transaction.
    EXPECT_EQ(Connection.QueryValue("SELECT count(*) FROM t").AsInt64(), 1);
}

TEST_F(PGConnectionTest, StatementTimeoutAndReadOnlyAreEnforcedByTheServer) {
    // The limit is in milliseconds: 50 is far below the five seconds of sleep.
    Connection.SetStatementTimeout(50);
    try {
        Connection.ExecSQL("SELECT pg_sleep(5)");
        FAIL() << "the statement must be cancelled";
    } catch (const EPGError& e) {
        EXPECT_EQ(e.SQLState(), "57014");
    }
    // Zero lifts the limit, so the statements below are not timed.
    Connection.SetStatementTimeout(0);
    Connection.ExecSQL("CREATE TABLE t(v int)");
    Connection.SetReadOnly(true);
    try {
        Connection.ExecSQL("INSERT INTO t VALUES (1)");
        FAIL() << "a read-only session must refuse writes";
    } catch (const EPGError& e) {
        EXPECT_EQ(e.SQLState(), "25006");
    }
    Connection.SetReadOnly(false);
    EXPECT_EQ(Connection.ExecSQL("INSERT INTO t VALUES (1)"), 1);
    // Settings made before connecting hold for the session.
    TPGConnection other(nullptr);
    other.SetConnectionString(Database.ConnectionString());
    other.SetReadOnly(true);
    other.Open();
    EXPECT_THROW(other.ExecSQL("INSERT INTO t VALUES (2)"), EPGError);
}

TEST_F(PGConnectionTest, TheCatalogueDescribesTablesViewsKeysAndColumns) {
    // Several statements fit in one call because no parameters are bound; PostgreSQL accepts just
    // one statement when there are some.
    Connection.ExecSQL(
        "CREATE SCHEMA other;"
        "CREATE TABLE other.hidden(k int PRIMARY KEY);"
        "CREATE TABLE items(id int GENERATED ALWAYS AS IDENTITY PRIMARY KEY, code varchar(12) NOT NULL UNIQUE,"
        " price numeric(10,2), ratio numeric, serialno serial, twice int GENERATED ALWAYS AS (id * 2) STORED,"
        " note text COLLATE \"C\", tags text[]);"
        "CREATE TABLE pairs(a int NOT NULL, b text NOT NULL, c int, UNIQUE (a, b));"
        "CREATE VIEW cheap AS SELECT id, code FROM items WHERE price < 10;");
    // Views are listed along with tables, in name order, and names outside public carry their
    // schema. Asking for one schema, as below, gives bare names.
    EXPECT_EQ(Connection.Tables(), (std::vector<std::string>{"cheap", "items", "other.hidden", "pairs"}));
    EXPECT_EQ(Connection.Tables("other"), (std::vector<std::string>{"hidden"}));
    auto schemas = Connection.Schemas();
    EXPECT_TRUE(std::find(schemas.begin(), schemas.end(), "other") != schemas.end());
    EXPECT_TRUE(std::find(schemas.begin(), schemas.end(), "public") != schemas.end());

    TPGTableInfo items = Connection.TableInfo("items");
    EXPECT_EQ(items.Schema, "public");
    EXPECT_FALSE(items.IsView());
    ASSERT_EQ(items.Columns.size(), 8u);
    const TPGColumnInfo& id = items.ColumnByName("id");
    EXPECT_TRUE(id.Identity);
    EXPECT_TRUE(id.NotNull);
    EXPECT_EQ(id.TypeOid, pgInt4);
    EXPECT_EQ(items.ColumnByName("code").Length, 12);
    EXPECT_EQ(items.ColumnByName("code").TypeOid, pgVarchar);
    EXPECT_EQ(items.ColumnByName("price").Precision, 10);
    EXPECT_EQ(items.ColumnByName("price").Scale, 2);
    // A numeric declared without a precision reports -1, which sets it apart from a declared one.
    EXPECT_EQ(items.ColumnByName("ratio").Precision, -1);
    EXPECT_TRUE(items.ColumnByName("serialno").Serial);
    EXPECT_TRUE(items.ColumnByName("twice").Generated);
    EXPECT_EQ(items.ColumnByName("note").Collation, "C");
    EXPECT_EQ(items.ColumnByName("tags").TypeCategory, 'A');
    ASSERT_EQ(items.PrimaryKey.size(), 1u);
    // Keys hold zero-based positions in Columns, not names; id is the first column.
    EXPECT_EQ(items.PrimaryKey[0], 0);
    // The primary key counts as a unique key too: id and code make two.
    EXPECT_EQ(items.UniqueKeys.size(), 2u);

    // No primary key: the unique key over NOT NULL columns names a row.
    TPGTableInfo pairs = Connection.TableInfo("pairs");
    EXPECT_TRUE(pairs.PrimaryKey.empty());
    EXPECT_EQ(pairs.RowKey(), (std::vector<int>{0, 1}));

    EXPECT_TRUE(Connection.TableInfo("cheap").IsView());
    EXPECT_EQ(Connection.TableInfo("other.hidden").Schema, "other");
    EXPECT_THROW(Connection.TableInfo("nope"), EDatabaseError);
    // The whole text is looked up as one name and not found. The check of pairs below shows that
    // the DROP did not run.
    EXPECT_THROW(Connection.TableInfo("items; DROP TABLE pairs"), EDatabaseError);
    EXPECT_TRUE(Connection.TableExists("pairs"));
}

TEST_F(PGConnectionTest, ALostSessionFailsClearlyAndTheNextStatementReconnects) {
    Connection.ExecSQL("CREATE TABLE t(v int)");
    // A second session is needed because the query spares the one that runs it. The filter on
    // datname leaves sessions on the server's other databases alone.
    TPGConnection admin(nullptr);
    admin.SetConnectionString(Database.ConnectionString());
    admin.Open();
    // The server ends this session, as a restart would.
    admin.QueryValue("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = $1 AND pid <> "
                     "pg_backend_pid()",
                     {TVariant(Database.Name())});
    try {
        Connection.ExecSQL("INSERT INTO t VALUES (1)");
        FAIL() << "the lost session must be reported";
    } catch (const EPGError& e) {
        EXPECT_NE(e.Message().find("connection"), std::string::npos) << e.Message();
    }
    EXPECT_EQ(Connection.ExecSQL("INSERT INTO t VALUES (2)"), 1);
    EXPECT_EQ(Connection.GetReconnects(), 1);
    // A sum of 2 shows that the failed insert was not repeated after the reconnect; a replay would
    // give 3.
    EXPECT_EQ(Connection.QueryValue("SELECT sum(v) FROM t").AsInt64(), 2);
}

// A connection as a form reader sees it.
class TLoadingConnection : public TPGConnection {
public:
    using TComponent::Loading;
    using TPGConnection::Loaded;
};

TEST_F(PGConnectionTest, ConnectedWaitsForTheFormToFinishLoading) {
    TLoadingConnection c;
    c.SetConnectionString(Database.ConnectionString());
    c.Loading();
    // While loading, the request is only remembered, and Loaded() opens the session. This way a
    // form reader may set the properties in any order.
    c.SetConnected(true);
    EXPECT_FALSE(c.GetConnected());
    c.Loaded();
    EXPECT_TRUE(c.GetConnected());
    for (const char* name : {"ConnectionString", "Connected", "ReadOnly", "StatementTimeout"})
        EXPECT_NE(GetPropInfo(&c, name), nullptr) << name;
}

}  // namespace
}  // namespace vx
