// The sample database generator.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/db/sqlite_connection.h"
#include "platform/db/sqlite_sample.h"
#include "tests/support/temp_files.h"

namespace vx {
namespace {

using test::TTempDatabaseFile;

// Everything the rows hold, in a stable text form.
std::string Dump(TSQLiteConnection& c, const std::string& sql) {
    // The text is stable only if sql fixes the row order, so callers pass an ORDER BY or a
    // single-row aggregate.
    TSQLiteStatement s = c.Prepare(sql);
    std::ostringstream out;
    while (s.Step()) {
        for (int i = 0; i < s.ColumnCount(); ++i) out << s.ColumnText(i) << '|';
        out << '\n';
    }
    return out.str();
}

// All tests of the suite share one generated file, created once before the first of them, and each
// test opens its own connection to it. They must only read, since a change would be seen by the
// tests that follow.
class SampleDatabaseTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        File = new TTempDatabaseFile("vx-sample");
        CreateSampleDatabase(File->Path());
    }
    static void TearDownTestSuite() {
        delete File;
        File = nullptr;
    }
    void SetUp() override {
        Connection.SetDatabaseName(File->Path());
        Connection.Open();
    }
    // For queries that give one integer; QueryValue fetches the value and AsInteger narrows it to
    // int.
    int Count(const std::string& sql) { return Connection.QueryValue(sql).AsInteger(); }

    static TTempDatabaseFile* File;
    TSQLiteConnection Connection{nullptr};
};

TTempDatabaseFile* SampleDatabaseTest::File = nullptr;

TEST_F(SampleDatabaseTest, HoldsTheTablesAndRowCountsABrowserShows) {
    EXPECT_EQ(Connection.Tables(),
              (std::vector<std::string>{"categories", "customers", "order_statuses", "orders", "products"}));
    EXPECT_EQ(Count("SELECT count(*) FROM customers"), 1000);
    EXPECT_EQ(Count("SELECT count(*) FROM products"), 200);
    EXPECT_EQ(Count("SELECT count(*) FROM orders"), 100000);
    EXPECT_EQ(Count("SELECT count(*) FROM categories"), 8);
    // Dump ends each value with a bar and each row with a newline.
    EXPECT_EQ(Dump(Connection, "SELECT id, name FROM order_statuses ORDER BY id"),
              "0|New|\n1|Shipped|\n2|Delivered|\n3|Cancelled|\n");
}

TEST_F(SampleDatabaseTest, ValuesAreInTheirRangesAndKeysPointAtRows) {
    EXPECT_EQ(Count("SELECT count(*) FROM orders WHERE status NOT BETWEEN 0 AND 3"), 0);
    // Together with the range check above, four distinct values mean that each status from 0 to 3
    // occurs.
    EXPECT_EQ(Count("SELECT count(DISTINCT status) FROM orders"), 4);
    EXPECT_EQ(Count("SELECT count(DISTINCT paid) FROM orders"), 2);
    EXPECT_EQ(Count("SELECT count(*) FROM orders WHERE customer_id NOT IN (SELECT id FROM customers)"), 0);
    EXPECT_EQ(Count("SELECT count(*) FROM orders WHERE product_id NOT IN (SELECT id FROM products)"), 0);
    EXPECT_EQ(Count("SELECT count(*) FROM products WHERE category_id NOT IN (SELECT id FROM categories)"), 0);
    EXPECT_EQ(Count("SELECT count(*) FROM orders WHERE quantity < 1 OR amount <= 0"), 0);
    // Amounts and limits carry cents, never fractions of a cent.
    EXPECT_GT(Count("SELECT count(*) FROM orders WHERE amount * 100 % 100 <> 0"), 0);
    // Binary doubles rarely hold cents exactly: 0.29 * 100 gives 28.999999999999996. The tolerance
    // absorbs that but still catches a real fraction of a cent.
    EXPECT_EQ(Count("SELECT count(*) FROM orders WHERE abs(amount * 100 - round(amount * 100)) > 1e-6"), 0);
    // The % operator of SQLite works on integers, so 12.5 becomes 1250 % 100 = 50 and counts as a
    // limit with cents.
    EXPECT_GT(Count("SELECT count(*) FROM customers WHERE credit_limit * 100 % 100 <> 0"), 0);
    // GLOB must match the whole text, so a time of day after the date would be counted too.
    EXPECT_EQ(Count("SELECT count(*) FROM orders WHERE order_date NOT GLOB '202[1-3]-[01][0-9]-[0-3][0-9]'"), 0);
    EXPECT_GT(Count("SELECT count(DISTINCT country) FROM customers"), 10);
    EXPECT_GE(Count("SELECT count(*) FROM pragma_index_list('orders')"), 4);
    EXPECT_EQ(Connection.QueryValue("PRAGMA integrity_check").AsString(), "ok");
    EXPECT_EQ(Count("SELECT count(*) FROM pragma_foreign_key_check"), 0);
}

TEST_F(SampleDatabaseTest, TheSameRowsEveryTime) {
    TTempDatabaseFile again("vx-sample-again");
    CreateSampleDatabase(again.Path());
    TSQLiteConnection other(nullptr);
    other.SetDatabaseName(again.Path());
    other.Open();
    // Customers and products are compared in full. Orders are sampled at every 997th id, and the
    // sums cover the rest of that table.
    for (const char* sql : {"SELECT * FROM customers ORDER BY id", "SELECT * FROM products ORDER BY id",
                            "SELECT * FROM orders WHERE id % 997 = 0 ORDER BY id",
                            "SELECT sum(amount), sum(quantity), sum(paid), sum(status) FROM orders"})
        EXPECT_EQ(Dump(Connection, sql), Dump(other, sql)) << sql;
}

TEST(SampleDatabase, ReplacesAnOldFileAndRefusesNonFilePaths) {
    TTempDatabaseFile file("vx-sample-small");
    {
        // The inner scope closes the stream, so the text is on disk before the generator runs.
        std::ofstream old(file.Path());
        old << "not a database";
    }
    // The third number is the count of orders, checked below.
    CreateSampleDatabase(file.Path(), {10, 5, 50});
    TSQLiteConnection c(nullptr);
    c.SetDatabaseName(file.Path());
    c.Open();
    EXPECT_EQ(c.QueryValue("SELECT count(*) FROM orders").AsInteger(), 50);
    EXPECT_FALSE(std::filesystem::exists(file.Path() + ".tmp"));
    EXPECT_THROW(CreateSampleDatabase(":memory:"), EDatabaseError);
    EXPECT_THROW(CreateSampleDatabase(""), EDatabaseError);
}

TEST(SampleDatabase, AFailureLeavesNoFileBehind) {
    // Two levels of folder are absent, so the database file cannot be created there.
    std::string path = (std::filesystem::temp_directory_path() / "vx-no-such-folder" / "x" / "s.db").string();
    EXPECT_THROW(CreateSampleDatabase(path), EDatabaseError);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

}  // namespace
}  // namespace vx
