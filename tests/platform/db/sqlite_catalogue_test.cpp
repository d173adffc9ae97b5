// The schema a schema-driven grid reads: foreign keys, CHECK IN value
// lists, orders an index serves, the column a lookup shows; on real files
// with hostile names.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/sqlite_catalogue.h"
#include "tests/support/temp_files.h"

namespace vx {
namespace {

using test::TTempDatabaseFile;

// The fixture opens a connection on a temporary database file; each test using it creates a schema
// there with ExecSQL and compares it with what the catalogue functions report.
// ParseSQLiteCheckLists is tried on bare SQL text with no database behind it. Table names are
// passed in another letter case than declared ("CHILD", "ORDER", "NOKEY") and must still be found.
// A table that does not exist must raise EDatabaseError, so it can't be mistaken for one with
// nothing to report.
class SQLiteCatalogueTest : public testing::Test {
protected:
    void SetUp() override {
        Connection.SetDatabaseName(File.Path());
        Connection.Open();
    }
    // Declared before Connection, so it is destroyed after it: the connection goes while its file
    // still exists.
    TTempDatabaseFile File;
    TSQLiteConnection Connection;
};

// The values of a list as text, for short comparisons ("a|b|3").
std::string Joined(const std::vector<TVariant>& values) {
    std::string s;
    // Text and numbers look alike once joined, so a test that cares about the type has to check
    // VarType itself.
    for (const TVariant& v : values) s += (s.empty() ? "" : "|") + v.AsString();
    return s;
}

TEST_F(SQLiteCatalogueTest, ForeignKeysNameColumnsAndResolveAnImplicitParentKey) {
    // Three kinds of reference: one without a parent column, one over a two-column key, and one to
    // a table that was never created, which SQLite accepts in CREATE TABLE. Doubled quotes are the
    // SQL escape, so the first parent's real name is odd "parent".
    Connection.ExecSQL(
        "CREATE TABLE \"odd \"\"parent\"\"\"(\"select\" INTEGER PRIMARY KEY, \"名前\" TEXT);"
        "CREATE TABLE pair(a INTEGER, b TEXT, label TEXT, PRIMARY KEY (a, b));"
        "CREATE TABLE child(id INTEGER PRIMARY KEY, "
        "  \"p id\" INTEGER REFERENCES \"odd \"\"parent\"\"\" ON DELETE CASCADE, "
        "  x INTEGER, y TEXT, z INTEGER REFERENCES missing, FOREIGN KEY (x, y) REFERENCES pair(a, b))");
    std::vector<TSQLiteForeignKey> keys = SQLiteForeignKeys(Connection, "CHILD");
    // Must stop the test here, because byTable falls back to keys[0].
    ASSERT_EQ(keys.size(), 3u);
    // SQLite lists the last declared first; find each by its table.
    auto byTable = [&](const std::string& t) -> const TSQLiteForeignKey& {
        // Iterates by reference because the lambda returns a reference; a copy would be gone when
        // the loop ends.
        for (const auto& k : keys)
            if (k.ReferencedTable == t) return k;
        // The fatal assertions return void and can't be used in a lambda that returns a value, so
        // the failure is recorded and the test goes on.
        ADD_FAILURE() << t;
        return keys[0];
    };
    const auto& parent = byTable("odd \"parent\"");
    EXPECT_EQ(parent.Columns, std::vector<std::string>{"p id"});
    // The declaration names no parent column, so this must come from the parent's primary key.
    EXPECT_EQ(parent.ReferencedColumns, std::vector<std::string>{"select"});
    EXPECT_EQ(parent.OnDelete, "CASCADE");
    const auto& pair = byTable("pair");
    EXPECT_EQ(pair.Columns, (std::vector<std::string>{"x", "y"}));
    // The two lists pair up by position: x refers to a, y to b.
    EXPECT_EQ(pair.ReferencedColumns, (std::vector<std::string>{"a", "b"}));
    // A parent that does not exist: no columns to look up.
    EXPECT_TRUE(byTable("missing").ReferencedColumns.empty());
    EXPECT_THROW(SQLiteForeignKeys(Connection, "nope"), EDatabaseError);
}

struct CheckCase {
    const char* Sql;
    const char* Column;
    const char* Want;  // the values joined by '|'; nullptr: no list
};

class CheckListParse : public testing::TestWithParam<CheckCase> {};

TEST_P(CheckListParse, ReadsOnlyWhatIsCertain) {
    const CheckCase& c = GetParam();
    // Each case gets the same known columns, and results carry the spelling given here: a CHECK on
    // "other col" is reported as "Other Col".
    std::vector<TSQLiteCheckList> lists = ParseSQLiteCheckLists(c.Sql, {"s", "n", "Other Col", "t"});
    const TSQLiteCheckList* found = nullptr;
    for (const auto& l : lists)
        if (l.Column == c.Column) found = &l;
    // A null Want demands that the column has no entry at all, which differs from an entry with an
    // empty list.
    if (!c.Want) {
        EXPECT_EQ(found, nullptr) << c.Sql << " gave " << (found ? Joined(found->Values) : "");
    } else {
        ASSERT_NE(found, nullptr) << c.Sql;
        EXPECT_EQ(Joined(found->Values), c.Want) << c.Sql;
    }
}

// Literals are compared by value, so 0x10 reads as 16 and 1e3 as 1000. Two lists on one column are
// intersected in the order of the first: a,b,c with c,a leaves a|c. An OR branch, a function call,
// a subquery, a collation or broken syntax makes the allowed set unknown, and the column then gets
// no entry instead of a partial one.
INSTANTIATE_TEST_SUITE_P(Cases, CheckListParse, testing::Values(
    CheckCase{"CREATE TABLE t(s TEXT CHECK (s IN ('a', 'b')))", "s", "a|b"},
    CheckCase{"CREATE TABLE t(s TEXT CHECK(s in('it''s','x,y','(z)')))", "s", "it's|x,y|(z)"},
    CheckCase{"CREATE TABLE t(s TEXT, CHECK (\"s\" IN ('a')), n INT)", "s", "a"},
    CheckCase{"CREATE TABLE t(s TEXT CHECK ([s] In ('a', 'b')))", "s", "a|b"},
    CheckCase{"CREATE TABLE t(s TEXT CHECK (`s` IN ('a')))", "s", "a"},
    CheckCase{"CREATE TABLE t(\"Other Col\" TEXT CHECK (\"other col\" IN ('q')))", "Other Col", "q"},
    CheckCase{"CREATE TABLE t(n INT CHECK (n IN (1, -2, 0x10, 2.5, 1e3)))", "n", "1|-2|16|2.5|1000"},
    CheckCase{"CREATE TABLE t(s TEXT CHECK (((s) IN ('a'))))", "s", "a"},
    CheckCase{"CREATE TABLE t(s TEXT /* CHECK (s IN ('no')) */ CHECK (s IN ('yes')) -- CHECK (s IN ('x'))\n)",
              "s", "yes"},
    // Two constraints: what both allow.
    CheckCase{"CREATE TABLE t(s TEXT CHECK (s IN ('a','b','c')), CHECK (s IN ('c','a')))", "s", "a|c"},
    // The list that belongs to another column does not move to this one.
    CheckCase{"CREATE TABLE t(s TEXT CHECK (n IN (1)), n INT)", "s", nullptr},
    CheckCase{"CREATE TABLE t(s TEXT CHECK (n IN (1)), n INT)", "n", "1"},
    // Anything uncertain gives no list.
    CheckCase{"CREATE TABLE t(s TEXT CHECK (s NOT IN ('a')))", "s", nullptr},
    CheckCase{"CREATE TABLE t(s TEXT CHECK (s IN ('a') OR s IS NULL))", "s", nullptr},
    CheckCase{"CREATE TABLE t(s TEXT CHECK (s IN ('a') AND length(s) = 1))", "s", nullptr},
    CheckCase{"CREATE TABLE t(s TEXT CHECK (s IN ('a', upper('b'))))", "s", nullptr},
    CheckCase{"CREATE TABLE t(s TEXT CHECK (s IN (SELECT x FROM y)))", "s", nullptr},
    CheckCase{"CREATE TABLE t(s TEXT CHECK (s IN ('a')), CHECK (s <> 'a'))", "s", nullptr},
    CheckCase{"CREATE TABLE t(s TEXT CHECK (s COLLATE NOCASE IN ('a')))", "s", nullptr},
    CheckCase{"CREATE TABLE t(s TEXT CHECK (s IN ('a' || 'b')))", "s", nullptr},
    CheckCase{"CREATE TABLE t(s TEXT CHECK (s IN ('a)))", "s", nullptr},
    CheckCase{"CREATE TABLE t(s TEXT CHECK (s IN ('a'))", "s", nullptr},
    CheckCase{"CREATE TABLE t(s TEXT CHECK (s IN ()))", "s", nullptr},
    CheckCase{"CREATE TABLE t(s TEXT CHECK (s IN (12abc)))", "s", nullptr},
    CheckCase{"CREATE TABLE t(s TEXT CHECK (s IN ('a', 'b')), n INT CHECK (n > 0))", "n", nullptr}));

TEST_F(SQLiteCatalogueTest, CheckListsComeFromTheStoredSchemaWithHostileNames) {
    Connection.ExecSQL(
        "CREATE TABLE \"order\"(id INTEGER PRIMARY KEY, "
        "  \"sta\"\"tus\" TEXT NOT NULL CHECK (\"sta\"\"tus\" IN ('new', 'it''s done')), "
        "  \"größe\" INTEGER CHECK (\"größe\" IN (1, 2, 3)), note TEXT)");
    std::vector<TSQLiteCheckList> lists = SQLiteCheckLists(Connection, "ORDER");
    // Only the two columns with a CHECK list have entries, in declaration order; id and note have
    // none.
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0].Column, "sta\"tus");
    EXPECT_EQ(Joined(lists[0].Values), "new|it's done");
    EXPECT_EQ(lists[1].Column, "größe");
    // Joined would show the same "3" for text, so the integer type is checked directly.
    EXPECT_EQ(lists[1].Values[2].VarType(), varInt64);
    // The values are the ones the database accepts.
    Connection.ExecSQL("INSERT INTO \"order\"(\"sta\"\"tus\", \"größe\") VALUES (?1, ?2)",
                       {lists[0].Values[1], lists[1].Values[0]});
    // The other listed column is left NULL, which passes its CHECK, so the refusal comes from the
    // value 'other' alone.
    EXPECT_THROW(Connection.ExecSQL("INSERT INTO \"order\"(\"sta\"\"tus\") VALUES ('other')"), EDatabaseError);
    EXPECT_THROW(SQLiteCheckLists(Connection, "nope"), EDatabaseError);
}

struct OrderCase {
    // The flag in a term means descending: {"from", true} matches the DESC column of by_grp.
    std::vector<TSQLiteOrderTerm> Order;
    bool Indexed;
};

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class OrderIndex : public SQLiteCatalogueTest, public testing::WithParamInterface<OrderCase> {};

TEST_P(OrderIndex, TellsWhetherTheOrderSortsThroughAnIndex) {
    Connection.ExecSQL(
        "CREATE TABLE \"my table\"(id INTEGER PRIMARY KEY, \"the name\" TEXT, grp INTEGER, free TEXT, "
        "  \"from\" REAL);"
        "CREATE INDEX \"by name\" ON \"my table\"(\"the name\");"
        "CREATE INDEX by_grp ON \"my table\"(grp, \"from\" DESC);"
        "CREATE INDEX partial ON \"my table\"(free) WHERE free IS NOT NULL;"
        "INSERT INTO \"my table\"(\"the name\", grp) VALUES ('a', 1), ('b', 2);");
    EXPECT_EQ(SQLiteOrderUsesIndex(Connection, "my table", GetParam().Order), GetParam().Indexed);
}

// The results fit an order whose ties are settled by the ascending key. Index entries with equal
// "the name" follow each other by rowid, so ascending works, while a backward walk would also
// reverse the ids. The key itself has no ties and serves both directions. "from" alone fails
// because it is only the second column of by_grp.
INSTANTIATE_TEST_SUITE_P(Cases, OrderIndex, testing::Values(
    OrderCase{{}, true},
    OrderCase{{{"id", false}}, true},
    OrderCase{{{"ID", true}}, true},
    OrderCase{{{"the name", false}}, true},
    // The index orders grp's rows by "from", not by the key.
    OrderCase{{{"grp", false}}, false},
    OrderCase{{{"grp", false}, {"from", true}}, true},
    // Directions the index cannot give in one pass.
    OrderCase{{{"grp", false}, {"from", false}}, false},
    OrderCase{{{"the name", true}}, false},
    // A partial index does not hold every row.
    OrderCase{{{"free", false}}, false},
    OrderCase{{{"from", false}}, false}));

TEST_F(SQLiteCatalogueTest, OrderOfAMissingColumnOrTableRaises) {
    Connection.ExecSQL("CREATE TABLE t(a)");
    // SQLite may read an unknown name in double quotes as a string literal, so a missing column
    // does not always fail by itself in a query.
    EXPECT_THROW(SQLiteOrderUsesIndex(Connection, "t", {{"b", false}}), EDatabaseError);
    EXPECT_THROW(SQLiteOrderUsesIndex(Connection, "u", {{"a", false}}), EDatabaseError);
}

TEST_F(SQLiteCatalogueTest, FirstTextColumnSkipsTheKeyAndNonTextTypes) {
    // In codes, the first column is text but is the key, and POINT contains "INT", which gives it
    // integer affinity in SQLite. VARCHAR and CLOB count as text. The table nokey has no key to
    // skip, so its first column qualifies.
    Connection.ExecSQL(
        "CREATE TABLE codes(code TEXT PRIMARY KEY, n INTEGER, \"point\" POINT, \"описание\" VARCHAR(20), x TEXT);"
        "CREATE TABLE numbers(id INTEGER PRIMARY KEY, v REAL, w BLOB);"
        "CREATE TABLE nokey(\"a b\" CLOB, c TEXT)");
    EXPECT_EQ(SQLiteFirstTextColumn(Connection, "codes"), "описание");
    // An existing table without a text column gives an empty name, not an exception.
    EXPECT_EQ(SQLiteFirstTextColumn(Connection, "numbers"), "");
    EXPECT_EQ(SQLiteFirstTextColumn(Connection, "NOKEY"), "a b");
    EXPECT_THROW(SQLiteFirstTextColumn(Connection, "nope"), EDatabaseError);
}

}  // namespace
}  // namespace vx
