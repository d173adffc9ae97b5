// Datasets run a batch of changes as one unit of work where their storage
// has them: SQLite tables in one transaction, memory datasets as they come.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "platform/db/db.h"
#include "tests/support/datasets.h"
#include "tests/support/temp_files.h"

namespace vx {
namespace {

// The database is a file so that a second connection can open the same data and see only what has
// been committed. Members are destroyed in reverse order: the table goes before the connection it
// points to, and the connection before the file.
class UnitOfWork : public testing::Test {
protected:
    void SetUp() override {
        Connection.SetDatabaseName(File.Path());
        Connection.Open();
        Connection.ExecSQL("CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT)");
        Connection.ExecSQL("INSERT INTO t VALUES (1, 'a'), (2, 'b'), (3, 'c'), (4, 'd')");
        Table.SetConnection(&Connection);
        Table.SetTableName("t");
        Table.Open();
    }
    // Reads through its own connection, so deletes still pending in the fixture's transaction
    // aren't counted: after two deletes inside a unit it still returns 4.
    std::int64_t CountElsewhere() {
        TSQLiteConnection other;
        other.SetDatabaseName(File.Path());
        other.Open();
        return other.QueryValue("SELECT count(*) FROM t").AsInt64();
    }
    // A failed ASSERT_TRUE returns from this helper alone: the delete is skipped, but the calling
    // test runs on.
    void DeleteID(int id) {
        ASSERT_TRUE(Table.Locate("id", id, {}));
        Table.Delete();
    }

    test::TTempDatabaseFile File;
    TSQLiteConnection Connection;
    TSQLiteTable Table;
};

TEST_F(UnitOfWork, SQLiteKeepsTheWholeUnitInOneTransaction) {
    Table.RunAsUnitOfWork([&] {
        EXPECT_TRUE(Connection.InTransaction());
        DeleteID(2);
        DeleteID(3);
        // Not visible elsewhere until the unit ends.
        EXPECT_EQ(CountElsewhere(), 4);
    });
    EXPECT_FALSE(Connection.InTransaction());
    EXPECT_EQ(CountElsewhere(), 2);
    EXPECT_EQ(Table.GetRecordCount(), 2);
}

TEST_F(UnitOfWork, AFailingUnitIsUndoneWholeAndTheRecordsAreReadAgain) {
    EXPECT_THROW(Table.RunAsUnitOfWork([&] {
        DeleteID(2);
        DeleteID(4);
        throw std::runtime_error("stop");
    }),
                 std::runtime_error);
    EXPECT_FALSE(Connection.InTransaction());
    EXPECT_EQ(CountElsewhere(), 4);
    // The open table had already lost two records, so a count of 4 shows that it caught up with
    // the rollback.
    EXPECT_EQ(Table.GetRecordCount(), 4);
    EXPECT_TRUE(Table.Locate("id", 4, {}));
    Table.First();
    int seen = 0;
    for (; !Table.GetEOF(); Table.Next()) ++seen;
    EXPECT_EQ(seen, 4);
}

TEST_F(UnitOfWork, InsideTheApplicationsTransactionTheUnitIsASavepoint) {
    Connection.StartTransaction();
    DeleteID(1);
    EXPECT_THROW(Table.RunAsUnitOfWork([&] {
        DeleteID(2);
        throw std::runtime_error("stop");
    }),
                 std::runtime_error);
    EXPECT_TRUE(Connection.InTransaction());
    Connection.Commit();
    // Only the unit's delete of 2 is rolled back; the delete of 1 made before it is committed,
    // leaving 4 - 1 = 3.
    EXPECT_EQ(CountElsewhere(), 3);
}

TEST_F(UnitOfWork, DatasetsWithoutUnitsKeepWhatRanBeforeTheFailure) {
    auto data = test::MakeNumbered(3);
    EXPECT_THROW(data->RunAsUnitOfWork([&] {
        data->Delete();
        throw std::runtime_error("stop");
    }),
                 std::runtime_error);
    EXPECT_EQ(data->GetRecordCount(), 2);
    data->Close();
    // Even an empty unit throws on a closed dataset, so the error comes from the dataset's state
    // and not from the work.
    EXPECT_THROW(data->RunAsUnitOfWork([] {}), EDatabaseError);
}

}  // namespace
}  // namespace vx
