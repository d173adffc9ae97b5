// TSQLiteTable when the database changes under it: rows replaced by another
// connection or by another dataset of the same connection, and columns or
// tables that go. Every route of navigation must reach the rows that are
// there now.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/db/datasource.h"
#include "platform/db/sqlite_dataset.h"
#include "tests/platform/db/sqlite_test_support.h"

namespace vx {
namespace {

using test::TTempDatabaseFile;

// Each test runs with and without a linked control and follows one pattern: Browse fills the cache
// of Table, something else changes the file, and navigation is compared with Stored, which asks
// the database directly. Other is a second connection to the same file, so its changes do not pass
// through Connection or Table. Browse must come before the change, or there would be no old rows
// to serve by mistake.
class SQLiteChangesTest : public testing::TestWithParam<int> {
protected:
    void SetUp() override {
        Connection.SetDatabaseName(File.Path());
        Connection.Open();
        Other.SetDatabaseName(File.Path());
        Other.Open();
        // items(id, name): ids 1..82.
        Connection.ExecSQL(
            "CREATE TABLE items(id INTEGER PRIMARY KEY, name TEXT);"
            "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 82) "
            "INSERT INTO items SELECT x, 'old ' || x FROM c;");
        Table.SetConnection(&Connection);
        Table.SetTableName("items");
        Table.SetSequenced(true);
        Table.Open();
        // A control showing GetParam() records (0: none).
        Source.SetDataSet(&Table);
        if (GetParam() > 0) {
            Link.SetBufferCount(GetParam());
            Link.SetDataSource(&Source);
        }
    }
    // Detaches the link while Source and Table are still alive; it also runs for parameter 0,
    // where the link was never attached.
    void TearDown() override { Link.SetDataSource(nullptr); }

    std::int64_t Id() { return Table.FieldByName("id")->GetAsLargeInt(); }

    std::vector<std::int64_t> Forward() {
        std::vector<std::int64_t> ids;
        // EOF is set only when Next finds no further row, so the last record is still collected.
        for (Table.First(); !Table.GetEOF(); Table.Next()) ids.push_back(Id());
        return ids;
    }
    std::vector<std::int64_t> Backward() {
        std::vector<std::int64_t> ids;
        // Each id goes in at the front, so the result is ascending and can be compared with Stored
        // as it is.
        for (Table.Last(); !Table.GetBOF(); Table.Prior()) ids.insert(ids.begin(), Id());
        return ids;
    }
    // The ids the database holds now, in order.
    std::vector<std::int64_t> Stored() {
        TSQLiteStatement s = Connection.Prepare("SELECT id FROM items ORDER BY id");
        std::vector<std::int64_t> ids;
        while (s.Step()) ids.push_back(s.ColumnInt64(0));
        return ids;
    }
    // Browses part of the table so that rows are cached.
    void Browse() {
        Table.First();
        for (int i = 0; i < 5; ++i) Table.Next();
        // Holds only while ids 1 to 6 exist, so a test can call this again only after changes that
        // leave them in place.
        ASSERT_EQ(Id(), 6);
    }
    // Every route to the n-th record (0-based) from the first.
    void ExpectEveryRouteReaches(const std::vector<std::int64_t>& ids) {
        // Positions 1 and 2 lie inside a window of five records, 7 lies beyond it, and the last
        // one is the end of the table.
        for (std::size_t n : {std::size_t{1}, std::size_t{2}, std::size_t{7}, ids.size() - 1}) {
            // With six rows, 7 is skipped and positions 1, 2 and 5 remain.
            if (n >= ids.size()) continue;
            SCOPED_TRACE(n);
            Table.First();
            for (std::size_t i = 0; i < n; ++i) Table.Next();
            EXPECT_EQ(Id(), ids[n]) << "Next";
            Table.First();
            Table.MoveBy(static_cast<int>(n));
            EXPECT_EQ(Id(), ids[n]) << "MoveBy";
            // Record numbers start at 1, so n = 7 is record 8.
            Table.SetRecNo(static_cast<int>(n) + 1);
            EXPECT_EQ(Id(), ids[n]) << "RecNo";
            EXPECT_EQ(Table.GetRecNo(), static_cast<int>(n) + 1);
            ASSERT_TRUE(Table.Locate("id", TVariant(ids[n]), {}));
            // Stepping away and back checks that the neighbours of the located row are current
            // too, not just the row itself.
            Table.Prior();
            Table.Next();
            EXPECT_EQ(Id(), ids[n]) << "Locate";
        }
        EXPECT_EQ(Table.GetRecordCount(), static_cast<int>(ids.size()));
    }

    // Destruction runs upwards from Link to File, so each object goes before the ones it refers
    // to.
    TTempDatabaseFile File;
    TSQLiteConnection Connection{nullptr};
    TSQLiteConnection Other{nullptr};
    TSQLiteTable Table{nullptr};
    TDataSource Source{nullptr};
    TDataLink Link;
};

TEST_P(SQLiteChangesTest, RowsAnotherConnectionReplacedAreReadAgain) {
    Browse();
    // Reads the count before the change, so a remembered 82 would show up against the 31 rows
    // expected later.
    EXPECT_EQ(Table.GetRecordCount(), 82);
    // Id 50 survives but moves from record 50 to record 1, followed by 1001 to 1030.
    Other.ExecSQL(
        "DELETE FROM items WHERE id <> 50;"
        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 30) "
        "INSERT INTO items SELECT 1000 + x, 'new ' || x FROM c;");
    const std::vector<std::int64_t> now = Stored();
    ASSERT_EQ(now.size(), 31u);
    EXPECT_EQ(Forward(), now);
    EXPECT_EQ(Backward(), now);
    ExpectEveryRouteReaches(now);
}

TEST_P(SQLiteChangesTest, RowsAnotherDatasetOfTheConnectionDeletedAreReadAgain) {
    Browse();
    TSQLiteTable other(nullptr);
    other.SetConnection(&Connection);
    other.SetTableName("items");
    other.Open();
    other.SetFilter("id > 3 and id < 80");
    other.SetFiltered(true);
    // There is no Next in the loop: each Delete leaves the following record current. The filter
    // limits it to ids 4 to 79.
    for (other.First(); !other.GetEOF();) other.Delete();
    const std::vector<std::int64_t> now = Stored();
    ASSERT_EQ(now, (std::vector<std::int64_t>{1, 2, 3, 80, 81, 82}));
    EXPECT_EQ(Forward(), now);
    ExpectEveryRouteReaches(now);
}

TEST_P(SQLiteChangesTest, AColumnOrTableThatWentIsAClearError) {
    Browse();
    // A change the fields survive: a new column, rows added.
    Other.ExecSQL("ALTER TABLE items ADD COLUMN note TEXT; INSERT INTO items(id, name) VALUES (500, 'late')");
    EXPECT_EQ(Forward().back(), 500);
    // Caches rows again, so that First below meets a filled cache when the column is gone.
    Browse();
    Other.ExecSQL("ALTER TABLE items DROP COLUMN name");
    try {
        Table.First();
        FAIL() << "a field whose column went must raise";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(e.Message().find("'name'"), std::string::npos) << e.Message();
    }
    Table.Close();
    // The definitions were gathered while the name column existed, so they are dropped before the
    // table is opened again.
    Table.GetFieldDefs().Clear();
    Table.Open();
    Browse();
    Other.ExecSQL("DROP TABLE items");
    try {
        Table.Last();
        FAIL() << "a table that went must raise";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(e.Message().find("'items'"), std::string::npos) << e.Message();
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, SQLiteChangesTest, testing::Values(0, 5),
                         [](const testing::TestParamInfo<int>& info) {
                             // Gives the suffixes NoControl and WindowOf5; test names may hold
                             // only letters, digits and underscores.
                             return info.param ? "WindowOf" + std::to_string(info.param) : std::string("NoControl");
                         });

}  // namespace
}  // namespace vx
