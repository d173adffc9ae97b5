// The SQLite connection, its statements, quoting and catalogue.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/db/sqlite_connection.h"
#include "tests/support/temp_files.h"

namespace vx {
namespace {

using test::TTempDatabaseFile;

// Runs the connection against real SQLite: mostly on a temporary file that the fixture opens
// before each test, and otherwise on connections a test builds itself. SQL text goes in through
// ExecSQL, QueryValue or Prepare, and what comes back is compared with what SQLite stored, so
// quoting, binding and error mapping are checked through their effects. Several tests provoke a
// failure first and then read the database again, to show that the failed call left nothing
// behind. Each fixture test starts without tables and creates the ones it needs.
class SQLiteConnectionTest : public testing::Test {
protected:
    void SetUp() override {
        Connection.SetDatabaseName(File.Path());
        Connection.Open();
    }
    // Declared before the connection, so it is destroyed after it: the connection is gone before
    // the file object it took its path from.
    TTempDatabaseFile File;
    TSQLiteConnection Connection{nullptr};
};

TEST(SQLiteQuote, DoublesEmbeddedQuotesAndRejectsEmptyOrNulNames) {
    EXPECT_EQ(QuoteIdentifier("name"), "\"name\"");
    // An embedded quote is doubled and the whole wrapped in quotes, so the three characters a"b
    // become the six characters "a""b".
    EXPECT_EQ(QuoteIdentifier("a\"b"), "\"a\"\"b\"");
    EXPECT_EQ(QuoteIdentifier("x\"; DROP TABLE t; --"), "\"x\"\"; DROP TABLE t; --\"");
    EXPECT_THROW(QuoteIdentifier(""), EDatabaseError);
    // The length of 3 keeps the NUL inside the string. Built from the bare literal, the string
    // would stop at the NUL and hold just "a", a valid name.
    EXPECT_THROW(QuoteIdentifier(std::string("a\0b", 3)), EDatabaseError);
}

TEST_F(SQLiteConnectionTest, AQuotedHostileNameIsOneIdentifier) {
    // Every name below is a valid table name once quoted; none may run the
    // statement it holds.
    const char* names[] = {"x\"; DROP TABLE keep; --", "a'b", "[t]", "select", "semi;colon",
                           "with space", "ünïcödé"};
    // The first name in the list carries a DROP of this table, so finding it at the end shows that
    // the text stayed a name.
    Connection.ExecSQL("CREATE TABLE keep(v)");
    for (const char* name : names) {
        Connection.ExecSQL("CREATE TABLE " + QuoteIdentifier(name) + "(" + QuoteIdentifier(name) + " TEXT)");
        Connection.ExecSQL("INSERT INTO " + QuoteIdentifier(name) + " VALUES (?1)", {TVariant(name)});
        EXPECT_EQ(Connection.QueryValue("SELECT " + QuoteIdentifier(name) + " FROM " + QuoteIdentifier(name)).AsString(),
                  name);
        EXPECT_EQ(Connection.CheckTableName(name), name);
    }
    EXPECT_TRUE(Connection.TableExists("keep"));
    // Seven names plus "keep" make eight tables; a name that was split or altered into another's
    // would change the count.
    EXPECT_EQ(Connection.Tables().size(), std::size(names) + 1);
}

TEST_F(SQLiteConnectionTest, BoundValuesKeepTheirTypesAndNeverBecomeSQL) {
    // The columns have no declared type, so SQLite converts nothing on insert and typeof reports
    // the type the binding chose.
    Connection.ExecSQL("CREATE TABLE t(a, b, c, d, e, f)");
    Connection.ExecSQL("INSERT INTO t VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                       {TVariant(42), TVariant(2.5), TVariant("'); DROP TABLE t; --"), TVariant::Null(),
                        TVariant(true), TVariant::FromDateTime(EncodeDate(2024, 2, 29))});
    TSQLiteStatement s = Connection.Prepare("SELECT typeof(a), typeof(b), c, typeof(d), e, f FROM t");
    ASSERT_TRUE(s.Step());
    EXPECT_EQ(s.ColumnText(0), "integer");
    EXPECT_EQ(s.ColumnText(1), "real");
    EXPECT_EQ(s.ColumnText(2), "'); DROP TABLE t; --");
    EXPECT_EQ(s.ColumnText(3), "null");
    // SQLite has no boolean storage type; true arrives as the integer 1.
    EXPECT_EQ(s.ColumnInt64(4), 1);
    // A date without a time part is bound as ISO text with the date alone, which also sorts
    // correctly as text.
    EXPECT_EQ(s.ColumnText(5), "2024-02-29");
    EXPECT_FALSE(s.Step());
}

TEST_F(SQLiteConnectionTest, NamedParametersAreFoundWithOrWithoutTheirPrefix) {
    TSQLiteStatement s = Connection.Prepare("SELECT :first + @second");
    // SQLite numbers named parameters from 1 in order of appearance, so :first is 1 and @second is
    // 2. That leaves 0 free to mean that no such parameter exists.
    EXPECT_EQ(s.ParamCount(), 2);
    EXPECT_EQ(s.ParamIndex("first"), 1);
    EXPECT_EQ(s.ParamIndex("@second"), 2);
    EXPECT_EQ(s.ParamIndex("third"), 0);
    s.Bind(1, TVariant(2));
    s.Bind(2, TVariant(3));
    ASSERT_TRUE(s.Step());
    EXPECT_EQ(s.ColumnInt64(0), 5);
}

TEST_F(SQLiteConnectionTest, AStatementWithParametersMustBeASingleStatement) {
    Connection.ExecSQL("CREATE TABLE t(v)");
    EXPECT_THROW(Connection.ExecSQL("INSERT INTO t VALUES (?1); DROP TABLE t", {TVariant(1)}),
                 EDatabaseError);
    // The refusal has to come before anything runs: the table is still there, and the count of 0
    // below shows that the leading INSERT was not executed either.
    EXPECT_TRUE(Connection.TableExists("t"));
    EXPECT_EQ(Connection.QueryValue("SELECT count(*) FROM t").AsInteger(), 0);
    // Several statements without parameters run in turn.
    EXPECT_EQ(Connection.ExecSQL("INSERT INTO t VALUES (1); INSERT INTO t VALUES (2), (3);"), 2);
    // One row plus two gives 3, so both statements ran, while the call above returned 2: the rows
    // of the last statement, not the sum.
    EXPECT_EQ(Connection.QueryValue("SELECT count(*) FROM t").AsInteger(), 3);
}

TEST_F(SQLiteConnectionTest, ErrorsCarrySQLitesMessageAndCode) {
    Connection.ExecSQL("CREATE TABLE t(id INTEGER PRIMARY KEY, v TEXT NOT NULL)");
    try {
        Connection.ExecSQL("INSERT INTO t(v) VALUES (?1)", {TVariant::Null()});
        // Without this the test would pass silently when nothing is thrown.
        FAIL() << "a NOT NULL violation must raise";
    } catch (const ESQLiteError& e) {
        // This is the primary result code; the extended code for a NOT NULL violation is a
        // different number.
        EXPECT_EQ(e.ResultCode(), SQLITE_CONSTRAINT);
        EXPECT_NE(e.Message().find("NOT NULL constraint failed: t.v"), std::string::npos) << e.Message();
    }
    EXPECT_THROW(Connection.ExecSQL("SELEKT 1"), EDatabaseError);
}

TEST_F(SQLiteConnectionTest, TransactionsCommitAndRollBack) {
    Connection.ExecSQL("CREATE TABLE t(v)");
    Connection.StartTransaction();
    EXPECT_TRUE(Connection.InTransaction());
    // A nested start raises but leaves the open transaction alone: the insert below still belongs
    // to it and is rolled back.
    EXPECT_THROW(Connection.StartTransaction(), EDatabaseError);
    Connection.ExecSQL("INSERT INTO t VALUES (1)");
    Connection.Rollback();
    EXPECT_FALSE(Connection.InTransaction());
    EXPECT_EQ(Connection.QueryValue("SELECT count(*) FROM t").AsInteger(), 0);
    Connection.StartTransaction();
    Connection.ExecSQL("INSERT INTO t VALUES (1)");
    Connection.Commit();
    EXPECT_EQ(Connection.QueryValue("SELECT count(*) FROM t").AsInteger(), 1);
    // The commit above ended the transaction, so a second Commit and a Rollback both have nothing
    // to end and raise.
    EXPECT_THROW(Connection.Commit(), EDatabaseError);
    EXPECT_THROW(Connection.Rollback(), EDatabaseError);
}

TEST_F(SQLiteConnectionTest, ALockedDatabaseFailsAfterTheBusyTimeout) {
    Connection.ExecSQL("CREATE TABLE t(v)");
    TSQLiteConnection other(nullptr);
    other.SetDatabaseName(File.Path());
    // A short wait keeps the test quick, since the insert below has to sit it out before it fails.
    other.SetBusyTimeout(50);
    other.Open();
    // A plain BEGIN would take no lock until the first read or write; EXCLUSIVE locks out the
    // other writer at once.
    Connection.ExecSQL("BEGIN EXCLUSIVE");
    try {
        other.ExecSQL("INSERT INTO t VALUES (1)");
        FAIL() << "writing into a locked database must raise";
    } catch (const ESQLiteError& e) {
        EXPECT_EQ(e.ResultCode(), SQLITE_BUSY);
        EXPECT_NE(e.Message().find("locked"), std::string::npos) << e.Message();
    }
    // Rollback raises when no transaction is open, so it must recognise this one although it was
    // begun by raw SQL. It frees the lock, and the same insert then succeeds.
    Connection.Rollback();
    other.ExecSQL("INSERT INTO t VALUES (1)");
    EXPECT_EQ(Connection.QueryValue("SELECT count(*) FROM t").AsInteger(), 1);
}

TEST_F(SQLiteConnectionTest, ReadOnlyConnectionsRefuseWrites) {
    Connection.ExecSQL("CREATE TABLE t(v)");
    // Switched while open: the connection must still be usable for reading afterwards. The table
    // is created first because writes are refused from here on.
    Connection.SetReadOnly(true);
    EXPECT_TRUE(Connection.GetConnected());
    EXPECT_THROW(Connection.ExecSQL("INSERT INTO t VALUES (1)"), EDatabaseError);
    EXPECT_EQ(Connection.QueryValue("SELECT count(*) FROM t").AsInteger(), 0);
}

TEST(SQLiteConnection, OpeningFailuresNameTheFile) {
    TTempDatabaseFile file;
    TSQLiteConnection connection(nullptr);
    EXPECT_THROW(connection.Open(), EDatabaseError);  // no name
    connection.SetDatabaseName(file.Path());
    connection.SetCreateIfMissing(false);
    try {
        connection.Open();
        FAIL() << "a missing file must not be created";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(e.Message().find(file.Path()), std::string::npos);
    }
    // The failed open must not leave an empty file behind.
    EXPECT_FALSE(std::filesystem::exists(file.Path()));
    {
        std::ofstream junk(file.Path(), std::ios::binary);
        // These bytes lack SQLite's file header. SQLite itself reads a file lazily, so Open has to
        // touch the content to notice. The inner scope closes the stream, which flushes the bytes
        // before the next Open.
        junk << std::string(4096, 'x');
    }
    connection.SetCreateIfMissing(true);
    EXPECT_THROW(connection.Open(), EDatabaseError);  // not a database
    EXPECT_FALSE(connection.GetConnected());
}

TEST(SQLiteConnection, ANameThatLooksLikeAURIIsAFileName) {
    // Read as a URI, mode=memory would keep the database in memory and no file would appear. The
    // process id keeps parallel runs apart.
    const std::string name = "file:vx-uri-test-" + std::to_string(::getpid()) + ".db?mode=memory&vfs=unix-none";
    {
        TSQLiteConnection connection(nullptr);
        connection.SetDatabaseName(name);
        connection.Open();
        connection.ExecSQL("CREATE TABLE t(v)");
    }
    EXPECT_TRUE(std::filesystem::exists(name));
    std::filesystem::remove(name);
}

TEST(SQLiteConnection, MemoryDatabasesAndEvents) {
    TSQLiteConnection connection(nullptr);
    std::vector<std::string> calls;
    connection.BeforeConnect = [&](TObject*) { calls.push_back("before connect"); };
    connection.AfterConnect = [&](TObject*) { calls.push_back("after connect"); };
    connection.BeforeDisconnect = [&](TObject*) { calls.push_back("before disconnect"); };
    connection.AfterDisconnect = [&](TObject*) { calls.push_back("after disconnect"); };
    connection.SetDatabaseName(":memory:");
    connection.SetConnected(true);
    EXPECT_EQ(connection.QueryValue("SELECT 6 * 7").AsInteger(), 42);
    connection.SetConnected(false);
    // A closed connection raises instead of reopening itself; the event list below would otherwise
    // hold further connect calls.
    EXPECT_THROW(connection.QueryValue("SELECT 1"), EDatabaseError);
    EXPECT_EQ(calls, (std::vector<std::string>{"before connect", "after connect", "before disconnect",
                                               "after disconnect"}));
}

TEST_F(SQLiteConnectionTest, TheCatalogueDescribesColumnsKeysAndRowids) {
    Connection.ExecSQL(
        "CREATE TABLE people(id INTEGER PRIMARY KEY, name VARCHAR(40) NOT NULL, born DATE DEFAULT '2000-01-01',"
        " full TEXT GENERATED ALWAYS AS (name || '!') VIRTUAL);"
        "CREATE TABLE pairs(a TEXT, b INT, c REAL, PRIMARY KEY (b, a)) WITHOUT ROWID;"
        "CREATE TABLE shadow(rowid TEXT, v);"
        "CREATE TABLE plain(v);"
        "CREATE VIEW adults AS SELECT id, name FROM people;");
    // Views are listed with the tables, and the order is by name, not by creation.
    EXPECT_EQ(Connection.Tables(), (std::vector<std::string>{"adults", "pairs", "people", "plain", "shadow"}));

    // The lookup ignores case, and Name returns the stored spelling.
    TSQLiteTableInfo people = Connection.TableInfo("PEOPLE");
    EXPECT_EQ(people.Name, "people");
    ASSERT_EQ(people.Columns.size(), 4u);
    EXPECT_TRUE(people.Columns[0].RowidAlias);
    EXPECT_EQ(people.Columns[0].PrimaryKey, 1);
    EXPECT_EQ(people.Columns[1].DeclaredType, "VARCHAR(40)");
    EXPECT_TRUE(people.Columns[1].NotNull);
    EXPECT_TRUE(people.Columns[2].HasDefault);
    // The default is kept as SQL text, with its quotes, not as an evaluated value.
    EXPECT_EQ(people.Columns[2].DefaultValue, "'2000-01-01'");
    EXPECT_TRUE(people.Columns[3].Generated);
    EXPECT_EQ(people.RowidName, "rowid");
    EXPECT_EQ(people.PrimaryKey, (std::vector<int>{0}));

    TSQLiteTableInfo pairs = Connection.TableInfo("pairs");
    EXPECT_TRUE(pairs.WithoutRowid);
    EXPECT_FALSE(pairs.HasRowid());
    // The entries are column positions from 0 in key order: a is 0 and b is 1, so the key (b, a)
    // gives 1, 0.
    EXPECT_EQ(pairs.PrimaryKey, (std::vector<int>{1, 0}));  // b, then a

    // A real column named rowid hides SQLite's own, so the row identity has to be reached through
    // another of its aliases.
    EXPECT_EQ(Connection.TableInfo("shadow").RowidName, "_rowid_");
    EXPECT_TRUE(Connection.TableInfo("plain").PrimaryKey.empty());
    EXPECT_TRUE(Connection.TableInfo("adults").IsView);
    EXPECT_FALSE(Connection.TableInfo("adults").HasRowid());

    EXPECT_EQ(people.FindColumn("NAME"), 1);
    // FindColumn reports an unknown column as -1, where ColumnByName raises.
    EXPECT_EQ(people.FindColumn("nope"), -1);
    EXPECT_THROW(people.ColumnByName("nope"), EDatabaseError);
}

TEST_F(SQLiteConnectionTest, UnknownTablesRaiseAClearError) {
    for (const char* name : {"missing", "people; DROP TABLE x", "' OR 1=1 --", "sqlite_schema\" WHERE 1"}) {
        try {
            Connection.TableInfo(name);
            FAIL() << name;
        } catch (const EDatabaseError& e) {
            // The name appears in the message exactly as given, quotes and semicolons included, so
            // it was looked up as one name.
            EXPECT_EQ(e.Message(), std::string("Table '") + name + "' not found");
        }
    }
}

}  // namespace
}  // namespace vx
