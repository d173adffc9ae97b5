// The SQL query datasets over every database they support: parameters,
// paging by position, write-back to one table.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/platform/db/sql_backend.h"

namespace vx {
namespace {

// Fills one database per backend with 300 customers and 900 orders, then drives a single query
// dataset through it. Each test sets SQL through the backend, binds values, opens the query and
// compares the records it walks with numbers worked out from the fill formulas. Writes made
// through the dataset are checked by separate SELECTs on the backend, so a change that stays only
// in the dataset's memory fails. Setup runs the base class first, because it creates the backend
// or skips the test.
class SQLQueryTest : public test::SQLBackendTest<> {
protected:
    void SetUp() override {
        SQLBackendTest::SetUp();
        // A skip in the base SetUp returns only from that function, so without this check the
        // statements below would run on a backend that cannot work here.
        if (IsSkipped()) return;
        B->Exec("CREATE TABLE customers(id " + B->GeneratedKey() + ", name TEXT NOT NULL, city TEXT)");
        B->Exec("CREATE TABLE orders(id INTEGER PRIMARY KEY, customer_id INTEGER, amount " + B->CurrencyType() + ")");
        // 1..n, in both dialects.
        const std::string numbers =
            "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < $1) ";
        // The recursion adds x + 1 while x is below the bound, so 300 gives exactly 1 to 300. City
        // follows x % 3: 291 is in Lyon, 1 in Graz and 2 in Cork.
        B->Exec(numbers +
                    "INSERT INTO customers SELECT x, 'name' || x, CASE x % 3 WHEN 0 THEN 'Lyon' WHEN 1 THEN 'Graz' "
                    "ELSE 'Cork' END FROM c",
                {TVariant(300)});
        // The ids above were given explicitly, not generated. The write-back test counts on the
        // next generated keys being 301 and 302.
        B->KeysInserted("customers");
        // Order x belongs to customer x % 300 + 1, so order 123 goes to customer 124, and customer
        // 1 owns orders 300, 600 and 900. Amounts x * 0.25 are all different.
        B->Exec(numbers + "INSERT INTO orders SELECT x, x % 300 + 1, x * 0.25 FROM c", {TVariant(900)});
        QueryHolder = B->NewQuery();
    }

    // Starts from First wherever the query stood, and leaves it at the end, so callers must
    // position it again before reading fields.
    std::vector<std::int64_t> Ids(const char* field = "id") {
        std::vector<std::int64_t> ids;
        for (Query().First(); !Query().GetEOF(); Query().Next())
            ids.push_back(Query().FieldByName(field)->GetAsLargeInt());
        return ids;
    }
    TKeysetDataSet& Query() { return *QueryHolder; }
    void SetSQL(const std::string& sql) { B->SetSQL(Query(), sql); }

    // Declared in the derived class, so it is destroyed before the base fixture and what that
    // owns.
    std::unique_ptr<TKeysetDataSet> QueryHolder;
};

std::string BackendName(const testing::TestParamInfo<const char*>& info) { return info.param; }

INSTANTIATE_TEST_SUITE_P(Backends, SQLQueryTest, testing::ValuesIn(test::AllBackends), BackendName);

TEST_P(SQLQueryTest, NamedAndPositionalParametersAreBound) {
    // The named parameter takes the first position, so the positional one is number 2. Multiples
    // of 3 above 290 are 291, 294, 297 and 300.
    SetSQL("SELECT id, name FROM customers WHERE city = :city AND id > " + B->Positional(2) + " ORDER BY id DESC");
    B->ParamByName(Query(), "city") = TVariant("Lyon");
    B->Param(Query(), 2) = TVariant(290);
    Query().Open();
    EXPECT_EQ(Ids(), (std::vector<std::int64_t>{300, 297, 294, 291}));
    Query().Close();
    // A value that looks like SQL is only a value.
    B->ParamByName(Query(), ":city") = TVariant("Lyon' OR '1'='1");
    Query().Open();
    EXPECT_TRUE(Query().IsEmpty());
    Query().Close();
    B->ClearParams(Query());
    EXPECT_THROW(Query().Open(), EDatabaseError);  // no value for :city
    EXPECT_FALSE(Query().GetActive());
}

TEST_P(SQLQueryTest, PagesThroughALongResultInBothDirections) {
    // No two amounts are equal, so sorting by amount alone fixes each row's position: order 900
    // comes first and order 1 last. The closing semicolon must be tolerated.
    SetSQL("SELECT o.id, o.amount, c.name FROM orders o JOIN customers c ON c.id = o.customer_id "
                 "ORDER BY o.amount DESC;");
    Query().SetPageSize(10);
    Query().Open();
    // Opening may read a few pages of 10, not the 900 rows.
    EXPECT_LE(Query().GetRowsRead(), 40);
    std::vector<std::int64_t> forward = Ids();
    ASSERT_EQ(forward.size(), 900u);
    EXPECT_EQ(forward.front(), 900);
    EXPECT_EQ(forward.back(), 1);
    std::vector<std::int64_t> backward;
    for (Query().Last(); !Query().GetBOF(); Query().Prior()) backward.insert(backward.begin(), Query().FieldByName("id")->GetAsLargeInt());
    EXPECT_EQ(backward, forward);
    Query().First();
    // Row 0 is order 900, so 500 steps down lands on order 400. Last then moves far away, so the
    // bookmark has to find its way back.
    Query().MoveBy(500);
    TBookmark mark = Query().GetBookmark();
    Query().Last();
    Query().GotoBookmark(mark);
    EXPECT_EQ(Query().FieldByName("id")->GetAsInteger(), 400);
    EXPECT_TRUE(Query().Locate("id", TVariant(123), {}));
    EXPECT_EQ(Query().FieldByName("name")->GetAsString(), "name124");
    EXPECT_EQ(Query().GetRecordCount(), 900);
    // A join cannot be written back.
    EXPECT_FALSE(Query().GetCanModify());
    EXPECT_THROW(Query().Edit(), EDatabaseError);
}

TEST_P(SQLQueryTest, AQueryOfOneTableWithItsKeyWritesBack) {
    // The computed column does not stop write-back, since the key and the table's own columns are
    // there.
    SetSQL("SELECT id, name, city, upper(name) AS shout FROM customers WHERE city = " + B->Positional(1));
    B->Param(Query(), 1) = TVariant("Cork");
    Query().Open();
    EXPECT_TRUE(Query().GetCanModify());
    EXPECT_TRUE(Query().FieldByName("name")->GetRequired());
    Query().Edit();
    Query().FieldByName("name")->SetAsString("Edited");
    Query().Post();
    // The edit went to the first record shown, which the test takes to be customer 2, the lowest
    // id in Cork.
    EXPECT_EQ(B->Value("SELECT name FROM customers WHERE id = 2").AsString(), "Edited");
    Query().Append();
    Query().FieldByName("name")->SetAsString("Added");
    Query().FieldByName("city")->SetAsString("Cork");
    Query().Post();
    EXPECT_EQ(B->Value("SELECT count(*) FROM customers WHERE name = 'Added'").AsInteger(), 1);
    // The append left the new record current, so the edited one must be found again before the
    // delete.
    ASSERT_TRUE(Query().Locate("name", TVariant("Edited"), {}));
    Query().Delete();
    EXPECT_EQ(B->Value("SELECT count(*) FROM customers WHERE id = 2").AsInteger(), 0);
    // In an ordered query a new or changed record is current at its place.
    Query().Close();
    SetSQL("SELECT id, name, city FROM customers ORDER BY name");
    Query().Open();
    Query().Append();
    // This sorts after name159 and before name16, so the posted record must land in the middle of
    // the result, not at its end.
    Query().FieldByName("name")->SetAsString("name15x");
    Query().FieldByName("city")->SetAsString("Graz");
    Query().Post();
    EXPECT_EQ(Query().FieldByName("name")->GetAsString(), "name15x");
    std::int64_t added = Query().FieldByName("id")->GetAsLargeInt();
    EXPECT_EQ(added, 302);  // the key the database gave it
    Query().Next();
    EXPECT_EQ(Query().FieldByName("name")->GetAsString(), "name16");
    Query().Edit();
    Query().FieldByName("name")->SetAsString("aaa");
    Query().Post();
    EXPECT_EQ(Query().FieldByName("name")->GetAsString(), "aaa");
    Query().Prior();
    // Byte order puts the earlier "Added" before "aaa", while a language collation may put "aaa"
    // first. Both outcomes are accepted.
    EXPECT_TRUE(Query().GetBOF() || Query().FieldByName("name")->GetAsString() < "aaa");
    // Without the key the same query is read-only.
    Query().Close();
    SetSQL("SELECT name, city FROM customers");
    Query().Open();
    EXPECT_FALSE(Query().GetCanModify());
}

TEST_P(SQLQueryTest, OnlySelectsOpenAndExecSQLRunsTheRest) {
    SetSQL("DELETE FROM orders");
    EXPECT_THROW(Query().Open(), EDatabaseError);
    EXPECT_EQ(B->Value("SELECT count(*) FROM orders").AsInteger(), 900);
    // Starting with SELECT is not enough: the second statement must make the whole text refused,
    // with no order deleted.
    SetSQL("SELECT 1; DELETE FROM orders");
    EXPECT_THROW(Query().Open(), EDatabaseError);
    EXPECT_EQ(B->Value("SELECT count(*) FROM orders").AsInteger(), 900);
    SetSQL("DELETE FROM orders WHERE customer_id = :c");
    B->ParamByName(Query(), "c") = TVariant(1);
    // ExecQuery returns the rows affected, here orders 300, 600 and 900, which leaves 897.
    EXPECT_EQ(B->ExecQuery(Query()), 3);
    SetSQL("SELECT count(*) AS n, sum(amount) AS total FROM orders");
    Query().Open();
    EXPECT_EQ(Query().FieldByName("n")->GetAsInteger(), 897);
    EXPECT_EQ(Query().FieldByName("n")->GetDataType(), ftLargeint);
    // The sum of a currency column comes back as a plain float field, not as currency.
    EXPECT_EQ(Query().FieldByName("total")->GetDataType(), ftFloat);
}

}  // namespace
}  // namespace vx
