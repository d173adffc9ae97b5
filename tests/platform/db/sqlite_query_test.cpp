// TSQLiteQuery: parameters, paging by position, write-back to one table.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/db/sqlite_dataset.h"
#include "tests/support/temp_files.h"

namespace vx {
namespace {

using test::TTempDatabaseFile;

// Checks TSQLiteQuery against a real database file that SetUp fills with 300 customers and 900
// orders. The rows come from simple arithmetic, so each expected id, name or count can be worked
// out by hand. The tests bind parameters, page and jump through a long join, write back through a
// select on one table, and separate Open from ExecSQL. They often read results through Connection
// instead of Query, so a write is judged by what the table holds and not by the dataset's own
// buffer.
class SQLiteQueryTest : public testing::Test {
protected:
    void SetUp() override {
        Connection.SetDatabaseName(File.Path());
        Connection.Open();
        Connection.ExecSQL(
            "CREATE TABLE customers(id INTEGER PRIMARY KEY, name TEXT NOT NULL, city TEXT);"
            "CREATE TABLE orders(id INTEGER PRIMARY KEY, customer_id INTEGER, amount MONEY);");
        // The city follows x % 3, so each city has 100 customers: multiples of 3 are in Lyon, 1,
        // 4, 7 in Graz and 2, 5, 8 in Cork.
        Connection.ExecSQL(
            "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 300) "
            "INSERT INTO customers SELECT x, 'name' || x, CASE x % 3 WHEN 0 THEN 'Lyon' WHEN 1 THEN 'Graz' "
            "ELSE 'Cork' END FROM c");
        // Order x goes to customer x % 300 + 1, which gives every customer three orders. The
        // amount grows with the id and never repeats, so sorting by amount is the same as sorting
        // by id.
        Connection.ExecSQL(
            "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 900) "
            "INSERT INTO orders SELECT x, x % 300 + 1, x * 0.25 FROM c");
        Query.SetConnection(&Connection);
    }

    // Walks the whole result and leaves the cursor at the end.
    std::vector<std::int64_t> Ids(const char* field = "id") {
        std::vector<std::int64_t> ids;
        for (Query.First(); !Query.GetEOF(); Query.Next()) ids.push_back(Query.FieldByName(field)->GetAsLargeInt());
        return ids;
    }

    TTempDatabaseFile File;
    TSQLiteConnection Connection{nullptr};
    TSQLiteQuery Query{nullptr};
};

TEST_F(SQLiteQueryTest, NamedAndPositionalParametersAreBound) {
    // SQLite numbers :city as parameter 1, so ?2 is the next one and both styles fill one list.
    Query.SetSQL("SELECT id, name FROM customers WHERE city = :city AND id > ?2 ORDER BY id DESC");
    Query.ParamByName("city") = TVariant("Lyon");
    Query.Param(2) = TVariant(290);
    Query.Open();
    EXPECT_EQ(Ids(), (std::vector<std::int64_t>{300, 297, 294, 291}));
    Query.Close();
    // A value that looks like SQL is only a value.
    Query.ParamByName(":city") = TVariant("Lyon' OR '1'='1");
    Query.Open();
    EXPECT_TRUE(Query.IsEmpty());
    Query.Close();
    Query.ClearParams();
    EXPECT_THROW(Query.Open(), EDatabaseError);  // no value for :city
    EXPECT_FALSE(Query.GetActive());
}

TEST_F(SQLiteQueryTest, PagesThroughALongResultInBothDirections) {
    Query.SetSQL("SELECT o.id, o.amount, c.name FROM orders o JOIN customers c ON c.id = o.customer_id "
                 "ORDER BY o.amount DESC;");
    Query.SetPageSize(10);
    Query.Open();
    // Opening may read a few pages of 10, but not the 900 rows.
    EXPECT_LE(Query.GetRowsRead(), 40);
    std::vector<std::int64_t> forward = Ids();
    ASSERT_EQ(forward.size(), 900u);
    EXPECT_EQ(forward.front(), 900);
    EXPECT_EQ(forward.back(), 1);
    std::vector<std::int64_t> backward;
    for (Query.Last(); !Query.GetBOF(); Query.Prior()) backward.insert(backward.begin(), Query.FieldByName("id")->GetAsLargeInt());
    EXPECT_EQ(backward, forward);
    Query.First();
    // The first record is order 900, so 500 steps further is order 400.
    Query.MoveBy(500);
    TBookmark mark = Query.GetBookmark();
    Query.Last();
    Query.GotoBookmark(mark);
    EXPECT_EQ(Query.FieldByName("id")->GetAsInteger(), 400);
    EXPECT_TRUE(Query.Locate("id", TVariant(123), {}));
    // Order 123 belongs to customer 123 % 300 + 1 = 124.
    EXPECT_EQ(Query.FieldByName("name")->GetAsString(), "name124");
    EXPECT_EQ(Query.GetRecordCount(), 900);
    // A join cannot be written back.
    EXPECT_FALSE(Query.GetCanModify());
    EXPECT_THROW(Query.Edit(), EDatabaseError);
}

TEST_F(SQLiteQueryTest, AQueryOfOneTableWithItsKeyWritesBack) {
    Query.SetSQL("SELECT id, name, city, upper(name) AS shout FROM customers WHERE city = ?1");
    Query.Param(1) = TVariant("Cork");
    Query.Open();
    EXPECT_TRUE(Query.GetCanModify());
    EXPECT_TRUE(Query.FieldByName("name")->GetRequired());
    Query.Edit();
    Query.FieldByName("name")->SetAsString("Edited");
    Query.Post();
    // Customer 2 is the first one in Cork, as 2 % 3 is 2.
    EXPECT_EQ(Connection.QueryValue("SELECT name FROM customers WHERE id = 2").AsString(), "Edited");
    Query.Append();
    Query.FieldByName("name")->SetAsString("Added");
    Query.FieldByName("city")->SetAsString("Cork");
    Query.Post();
    EXPECT_EQ(Connection.QueryValue("SELECT count(*) FROM customers WHERE name = 'Added'").AsInteger(), 1);
    ASSERT_TRUE(Query.Locate("name", TVariant("Edited"), {}));
    Query.Delete();
    EXPECT_EQ(Connection.QueryValue("SELECT count(*) FROM customers WHERE id = 2").AsInteger(), 0);
    // In an ordered query a new or changed record is current at its place.
    Query.Close();
    Query.SetSQL("SELECT id, name, city FROM customers ORDER BY name");
    Query.Open();
    Query.Append();
    // Sorts after name159, because x follows the digits, and before name16.
    Query.FieldByName("name")->SetAsString("name15x");
    Query.FieldByName("city")->SetAsString("Graz");
    Query.Post();
    EXPECT_EQ(Query.FieldByName("name")->GetAsString(), "name15x");
    std::int64_t added = Query.FieldByName("id")->GetAsLargeInt();
    EXPECT_EQ(added, 302);  // the key the database gave it
    Query.Next();
    EXPECT_EQ(Query.FieldByName("name")->GetAsString(), "name16");
    Query.Edit();
    Query.FieldByName("name")->SetAsString("aaa");
    Query.Post();
    EXPECT_EQ(Query.FieldByName("name")->GetAsString(), "aaa");
    Query.Prior();
    // The uppercase A of Added sorts before aaa, so a record may precede it.
    EXPECT_TRUE(Query.GetBOF() || Query.FieldByName("name")->GetAsString() < "aaa");
    // Without the key the same query is read-only.
    Query.Close();
    Query.SetSQL("SELECT name, city FROM customers");
    Query.Open();
    EXPECT_FALSE(Query.GetCanModify());
}

TEST_F(SQLiteQueryTest, OnlySelectsOpenAndExecSQLRunsTheRest) {
    Query.SetSQL("DELETE FROM orders");
    EXPECT_THROW(Query.Open(), EDatabaseError);
    // The refusal must come before the statement runs, so no order is gone.
    EXPECT_EQ(Connection.QueryValue("SELECT count(*) FROM orders").AsInteger(), 900);
    Query.SetSQL("SELECT 1; DELETE FROM orders");
    EXPECT_THROW(Query.Open(), EDatabaseError);
    EXPECT_EQ(Connection.QueryValue("SELECT count(*) FROM orders").AsInteger(), 900);
    Query.SetSQL("DELETE FROM orders WHERE customer_id = :c");
    Query.ParamByName("c") = TVariant(1);
    // Customer 1 has orders 300, 600 and 900, which leaves 897.
    EXPECT_EQ(Query.ExecSQL(), 3);
    Query.SetSQL("SELECT count(*) AS n, sum(amount) AS total FROM orders");
    Query.Open();
    EXPECT_EQ(Query.FieldByName("n")->GetAsInteger(), 897);
    // An expression has no declared column type, unlike a plain table column.
    EXPECT_EQ(Query.FieldByName("n")->GetDataType(), ftLargeint);
    EXPECT_EQ(Query.FieldByName("total")->GetDataType(), ftFloat);
}

}  // namespace
}  // namespace vx
