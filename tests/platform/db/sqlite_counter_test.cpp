// Counting a table's rows in a worker thread on a connection of its own,
// handing the answer back to the thread that asked, cancelling; and the
// dataset taking a count it did not make.

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/db/sqlite_counter.h"
#include "tests/support/temp_files.h"

namespace vx {
namespace {

using test::TTempDatabaseFile;

// Calls posted from any thread, run when the test thread drains them (as
// a message loop would).
class TInbox {
public:
    TSQLiteRowCounter::TPoster Poster() {
        return [this](std::function<void()> call) {
            std::lock_guard<std::mutex> lock(FLock);
            FCalls.push_back(std::move(call));
        };
    }
    // Runs what arrived until done() or a few seconds passed.
    template <class TDone>
    bool DrainUntil(TDone done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    void Drain() {
        std::deque<std::function<void()>> calls;
        {
            std::lock_guard<std::mutex> lock(FLock);
            calls.swap(FCalls);
        }
        for (auto& call : calls) call();
    }
    std::size_t Pending() {
        std::lock_guard<std::mutex> lock(FLock);
        return FCalls.size();
    }

private:
    std::mutex FLock;
    std::deque<std::function<void()>> FCalls;
};

class SQLiteCounterTest : public testing::Test {
protected:
    void SetUp() override {
        Connection.SetDatabaseName(File.Path());
        Connection.Open();
        Connection.ExecSQL("CREATE TABLE \"the \"\"rows\"\"\"(id INTEGER PRIMARY KEY, \"näme\" TEXT, qty INTEGER)");
        Connection.ExecSQL("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 1000) "
                           "INSERT INTO \"the \"\"rows\"\"\"(\"näme\", qty) SELECT 'n' || (x % 7), x % 10 FROM c");
        Table.SetConnection(&Connection);
        Table.SetTableName("the \"rows\"");
        Table.SetSequenced(true);
    }
    TTempDatabaseFile File;
    TSQLiteConnection Connection;
    TSQLiteTable Table;
    TInbox Inbox;
};

TEST_F(SQLiteCounterTest, CountsUnderTheFilterOnAWorkerAndTheTableTakesTheCount) {
    Table.SetFilter("qty < 3 and näme = 'N1'");
    Table.SetFilterOptions(TFilterOptions() + foCaseInsensitive);
    Table.SetFiltered(true);
    Table.SetPageSize(8);  // the filtered rows span pages
    Table.Open();
    const std::int64_t want =
        Connection.QueryValue("SELECT count(*) FROM \"the \"\"rows\"\"\" WHERE qty < 3 AND \"näme\" = 'n1'").AsInt64();
    ASSERT_GT(want, 0);

    const TSQLiteCountRequest request = Table.CountRequest();
    const std::thread::id asking = std::this_thread::get_id();
    TSQLiteRowCounter counter(Inbox.Poster());
    TSQLiteCountResult result;
    bool delivered = false, onAskingThread = false;
    counter.Start(request, [&](const TSQLiteCountResult& r) {
        result = r;
        delivered = true;
        onAskingThread = std::this_thread::get_id() == asking;
    });
    EXPECT_TRUE(counter.Running());
    ASSERT_TRUE(Inbox.DrainUntil([&] { return delivered; }));
    EXPECT_TRUE(onAskingThread);
    EXPECT_FALSE(counter.Running());
    ASSERT_TRUE(result.Succeeded()) << result.Error;
    EXPECT_EQ(result.Count, want);

    // Taken as the table's own: no count of its own afterwards.
    ASSERT_TRUE(Table.SetKnownRecordCount(result.Count, request.Versions));
    const std::int64_t reads = Table.GetReadStatements();
    EXPECT_EQ(Table.GetRecordCount(), want);
    Table.Last();
    EXPECT_EQ(Table.GetRecNo(), want);
    EXPECT_EQ(Table.GetReadStatements() - reads, 1);  // the last page only
}

TEST_F(SQLiteCounterTest, ACountMadeBeforeAChangeIsRefused) {
    Table.Open();
    const TSQLiteCountRequest request = Table.CountRequest();
    // Another connection commits: the count may miss its rows.
    {
        TSQLiteConnection other;
        other.SetDatabaseName(File.Path());
        other.Open();
        other.ExecSQL("DELETE FROM \"the \"\"rows\"\"\" WHERE id <= 10");
    }
    EXPECT_FALSE(Table.SetKnownRecordCount(1000, request.Versions));
    EXPECT_EQ(Table.GetRecordCount(), 990);
    // This connection's own write as well.
    const TSQLiteCountRequest again = Table.CountRequest();
    Connection.ExecSQL("DELETE FROM \"the \"\"rows\"\"\" WHERE id = 11");
    EXPECT_FALSE(Table.SetKnownRecordCount(990, again.Versions));
    EXPECT_EQ(Table.GetRecordCount(), 989);
    // Nor for a closed table.
    const TSQLiteCountRequest last = Table.CountRequest();
    Table.Close();
    EXPECT_FALSE(Table.SetKnownRecordCount(989, last.Versions));
}

TEST_F(SQLiteCounterTest, CancelInterruptsTheCountAndNothingIsDelivered) {
    Table.Open();
    TSQLiteCountRequest request = Table.CountRequest();
    // A count that would run for minutes.
    request.SQL = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 4000000000) "
                  "SELECT count(*) FROM c";
    request.Binds.clear();
    bool delivered = false;
    {
        TSQLiteRowCounter counter(Inbox.Poster());
        counter.Start(request, [&](const TSQLiteCountResult&) { delivered = true; });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const auto start = std::chrono::steady_clock::now();
        counter.Cancel();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_FALSE(counter.Running());
        // A second count after the cancel is delivered; the first never.
        counter.Start(Table.CountRequest(), [&](const TSQLiteCountResult& r) { delivered = r.Count == 1000; });
        ASSERT_TRUE(Inbox.DrainUntil([&] { return delivered; }));
        // Started again and destroyed at once: it waits for its thread.
        counter.Start(request, [&](const TSQLiteCountResult&) { delivered = false; });
    }
    Inbox.Drain();
    EXPECT_TRUE(delivered);
}

TEST_F(SQLiteCounterTest, ErrorsComeBackAsResultsAndBadRequestsRaise) {
    Table.Open();
    TSQLiteCountRequest request = Table.CountRequest();
    request.SQL = "SELECT count(*) FROM no_such_table";
    TSQLiteRowCounter counter(Inbox.Poster());
    TSQLiteCountResult result;
    bool delivered = false;
    counter.Start(request, [&](const TSQLiteCountResult& r) {
        result = r;
        delivered = true;
    });
    ASSERT_TRUE(Inbox.DrainUntil([&] { return delivered; }));
    EXPECT_FALSE(result.Succeeded());
    EXPECT_NE(result.Error.find("no_such_table"), std::string::npos) << result.Error;

    // A database in memory has no file another connection could open.
    TSQLiteConnection memory;
    memory.SetDatabaseName(":memory:");
    memory.Open();
    memory.ExecSQL("CREATE TABLE m(a)");
    TSQLiteTable inMemory;
    inMemory.SetConnection(&memory);
    inMemory.SetTableName("m");
    inMemory.Open();
    EXPECT_THROW(inMemory.CountRequest(), EDatabaseError);
    Table.Close();
    EXPECT_THROW(Table.CountRequest(), EDatabaseError);
}

}  // namespace
}  // namespace vx
