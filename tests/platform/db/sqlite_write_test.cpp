// TSQLiteTable writes under hostile conditions: commits that another
// connection's lock refuses, keys that can hold NULL, values SQLite cannot
// store, and read-only database files.

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/db/sqlite_dataset.h"
#include "tests/platform/db/sqlite_test_support.h"

namespace vx {
namespace {

using test::TTempDatabaseFile;

// Checks that a write through TSQLiteTable or TSQLiteQuery is either stored completely or refused
// with nothing changed. Connection does the writing. Other opens a second connection to the same
// file, which plays another program that locks, changes or deletes rows. Committed reads through a
// fresh connection, so it cannot see a change that is still inside an open transaction. After a
// refused write the tests also check that the dataset keeps its state and typed values, so that
// the user can correct or retry.
class SQLiteWriteTest : public testing::Test {
protected:
    void SetUp() override {
        Connection.SetDatabaseName(File.Path());
        Connection.Open();
    }

    // The table keeps using the fixture's Connection, so it must be destroyed before the fixture
    // is.
    std::unique_ptr<TSQLiteTable> OpenTable(const std::string& name, const std::string& order = "") {
        auto table = std::make_unique<TSQLiteTable>(nullptr);
        table->SetConnection(&Connection);
        table->SetTableName(name);
        table->SetIndexFieldNames(order);
        table->Open();
        return table;
    }

    // A connection of its own to the same file, as another program has.
    std::unique_ptr<TSQLiteConnection> Other(int busyTimeout = 0) {
        // With the default timeout of 0 this connection does not wait for a lock; a statement that
        // meets one fails at once.
        auto other = std::make_unique<TSQLiteConnection>(nullptr);
        other->SetDatabaseName(File.Path());
        other->SetBusyTimeout(busyTimeout);
        other->Open();
        return other;
    }

    // The value as a fresh connection sees it: what was committed.
    TVariant Committed(const std::string& sql) { return Other()->QueryValue(sql); }

    TTempDatabaseFile File;
    TSQLiteConnection Connection{nullptr};
};

// --- commits refused by another connection's read lock

enum TWriteKind { wkEdit, wkInsert, wkDelete };

struct TLockCase {
    const char* journal;
    TWriteKind kind;
};

std::string LockCaseName(const testing::TestParamInfo<TLockCase>& info) {
    // Indexed by TWriteKind, so the order must match the enum. The case {"WAL", wkInsert} is named
    // WALInsert.
    const char* kinds[] = {"Edit", "Insert", "Delete"};
    return std::string(info.param.journal) + kinds[info.param.kind];
}

// Runs each test once per TLockCase. Begin and Finish split a write in two, so that a test can
// arrange locks in between and can call Finish again to retry.
class SQLiteBusyCommit : public SQLiteWriteTest, public testing::WithParamInterface<TLockCase> {
protected:
    void SetUp() override {
        SQLiteWriteTest::SetUp();
        Connection.ExecSQL(std::string("PRAGMA journal_mode = ") + GetParam().journal);
        Connection.ExecSQL(
            "CREATE TABLE items(id INTEGER PRIMARY KEY, name TEXT, qty INTEGER);"
            "INSERT INTO items VALUES (1, 'a', 1), (2, 'b', 2), (3, 'c', 3);");
    }

    // Starts the write on the table's first record; Post or Delete finishes it.
    void Begin(TSQLiteTable& t) {
        t.First();
        switch (GetParam().kind) {
        case wkEdit:
            t.Edit();
            t.FieldByName("qty")->SetAsInteger(42);
            break;
        case wkInsert:
            t.Append();
            t.FieldByName("id")->SetAsInteger(4);
            t.FieldByName("name")->SetAsString("new");
            t.FieldByName("qty")->SetAsInteger(42);
            break;
        // A delete has no edit phase, so everything happens in Finish.
        case wkDelete: break;
        }
    }
    // After a refused Post the dataset is still editing, so a second call posts the same values
    // again.
    void Finish(TSQLiteTable& t) {
        if (GetParam().kind == wkDelete) t.Delete();
        else t.Post();
    }
    // What the committed table says about the write.
    bool WriteCommitted() {
        switch (GetParam().kind) {
        case wkEdit: return Committed("SELECT qty FROM items WHERE id = 1").AsInteger() == 42;
        case wkInsert: return Committed("SELECT count(*) FROM items WHERE id = 4").AsInteger() == 1;
        case wkDelete: return Committed("SELECT count(*) FROM items WHERE id = 1").AsInteger() == 0;
        }
        // The switch handles every kind; this return only gives the function a value on all paths.
        return false;
    }
};

TEST_P(SQLiteBusyCommit, AWriteEitherCommitsOrFailsWithNothingLeftOpen) {
    auto t = OpenTable("items");
    // Short, because the blocked commit has to wait this long in vain.
    Connection.SetBusyTimeout(50);
    auto reader = Other();
    // A plain BEGIN takes no lock yet. The first SELECT after it does, and the lock stays until
    // Commit.
    reader->ExecSQL("BEGIN");
    ASSERT_EQ(reader->QueryValue("SELECT count(*) FROM items").AsInteger(), 3);  // holds its read lock

    Begin(*t);
    // Taken before the write is finished: dsEdit, dsInsert or, for a delete, dsBrowse. A failed
    // write must leave the dataset in this same state.
    const TDataSetState state = t->GetState();
    const bool wal = std::string(GetParam().journal) == "WAL";
    if (wal) {
        // A reader does not stop a commit in WAL mode: the write goes
        // through at once, and the reader keeps its snapshot.
        Finish(*t);
        EXPECT_EQ(t->GetState(), dsBrowse);
        EXPECT_FALSE(Connection.InTransaction());
        EXPECT_TRUE(WriteCommitted());
        // The reader still counts 3 rows, even when a row has just been added or deleted, because
        // its transaction began earlier.
        EXPECT_EQ(reader->QueryValue("SELECT count(*) FROM items").AsInteger(), 3);
        reader->Commit();
        return;
    }

    // Rollback journal: the commit needs the reader gone; it waits the busy
    // timeout, then fails with everything undone.
    try {
        Finish(*t);
        FAIL() << "a commit the reader blocks must fail";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(e.Message().find("database is locked"), std::string::npos) << e.Message();
    }
    // A transaction left open here would keep its lock and block every other writer.
    EXPECT_FALSE(Connection.InTransaction());
    EXPECT_EQ(t->GetState(), state);
    // The typed value 42 is still in the edit buffer, or the record to delete is still the current
    // one.
    if (GetParam().kind != wkDelete) EXPECT_EQ(t->FieldByName("qty")->GetAsInteger(), 42);
    else EXPECT_EQ(t->FieldByName("id")->GetAsInteger(), 1);
    // Ends the read so that neither the writer below nor the retry is blocked by it.
    reader->Commit();
    EXPECT_FALSE(WriteCommitted());
    // Nothing keeps other connections out.
    auto writer = Other();
    // This connection does not wait, so a lock left over from the failed commit would make the
    // update throw. It changes row 3, which the write under test does not touch.
    writer->ExecSQL("UPDATE items SET name = 'other' WHERE id = 3");

    // The retry commits.
    Finish(*t);
    EXPECT_EQ(t->GetState(), dsBrowse);
    EXPECT_FALSE(Connection.InTransaction());
    EXPECT_TRUE(WriteCommitted());
}

TEST_P(SQLiteBusyCommit, ACommitWaitsForAReaderThatFinishesWithinTheBusyTimeout) {
    auto t = OpenTable("items");
    // Far longer than the 200 milliseconds for which the reader holds its lock, so a slow machine
    // does not turn the wait into a failure.
    Connection.SetBusyTimeout(20000);
    std::mutex mutex;
    std::condition_variable ready;
    bool reading = false;
    std::thread reader([&] {
        // The connection is opened, used and closed within this thread.
        auto other = Other();
        other->ExecSQL("BEGIN");
        other->QueryValue("SELECT count(*) FROM items");
        {
            std::lock_guard lock(mutex);
            reading = true;
        }
        ready.notify_one();
        // Keeps the read transaction open while the main thread starts its commit.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        other->Commit();
    });
    {
        std::unique_lock lock(mutex);
        // The predicate covers both a notification sent before this wait begins and a wakeup
        // without one.
        ready.wait(lock, [&] { return reading; });
    }
    Begin(*t);
    // An exception must not leave the test here: destroying a thread that has not been joined ends
    // the whole process.
    EXPECT_NO_THROW(Finish(*t));
    reader.join();
    EXPECT_EQ(t->GetState(), dsBrowse);
    EXPECT_FALSE(Connection.InTransaction());
    EXPECT_TRUE(WriteCommitted());
}

// Both journal modes with all three kinds of write, six cases in all.
INSTANTIATE_TEST_SUITE_P(JournalModes, SQLiteBusyCommit,
                         testing::Values(TLockCase{"DELETE", wkEdit}, TLockCase{"DELETE", wkInsert},
                                         TLockCase{"DELETE", wkDelete}, TLockCase{"WAL", wkEdit},
                                         TLockCase{"WAL", wkInsert}, TLockCase{"WAL", wkDelete}),
                         LockCaseName);

TEST_F(SQLiteWriteTest, WritesInsideTheApplicationsTransactionStayInIt) {
    Connection.ExecSQL("CREATE TABLE items(id INTEGER PRIMARY KEY, qty INTEGER CHECK (qty >= 0));"
                       "INSERT INTO items VALUES (1, 1), (2, 2);");
    auto t = OpenTable("items");
    Connection.StartTransaction();
    t->Edit();
    // The CHECK constraint demands qty >= 0, so the database itself refuses this value.
    t->FieldByName("qty")->SetAsInteger(-1);
    EXPECT_THROW(t->Post(), EDatabaseError);
    // The refused write is undone, the application's transaction stays.
    EXPECT_TRUE(Connection.InTransaction());
    // The refused Post left the record in edit state, so a new value can be set without calling
    // Edit again.
    t->FieldByName("qty")->SetAsInteger(5);
    t->Post();
    EXPECT_TRUE(Connection.InTransaction());
    // Another connection still reads the old value 1, which shows that Post did not commit on its
    // own.
    EXPECT_EQ(Committed("SELECT qty FROM items WHERE id = 1").AsInteger(), 1);
    Connection.Commit();
    EXPECT_EQ(Committed("SELECT qty FROM items WHERE id = 1").AsInteger(), 5);
}

// --- keys that can hold NULL

// The labels of the table's rows in dataset order.
std::vector<std::string> Labels(TDataSet& ds) {
    std::vector<std::string> labels;
    for (ds.First(); !ds.GetEOF(); ds.Next()) labels.push_back(ds.FieldByName("label")->GetAsString());
    return labels;
}

// The rows x and y both have a NULL code, so the key alone cannot tell which one a write means.
// Each write below must touch exactly one of them and leave the other as it was.
TEST_F(SQLiteWriteTest, RowsWhoseKeyIsNullAreWrittenOneAtATime) {
    // A TEXT PRIMARY KEY of a rowid table accepts several NULLs.
    Connection.ExecSQL(
        "CREATE TABLE tags(code TEXT PRIMARY KEY, label TEXT);"
        "INSERT INTO tags VALUES (NULL, 'x'), ('b', 'w'), (NULL, 'y'), ('a', 'z');");
    auto t = OpenTable("tags");
    // Every row once, in key order (NULLs first), both ways.
    EXPECT_EQ(Labels(*t), (std::vector<std::string>{"x", "y", "z", "w"}));
    std::vector<std::string> backward;
    for (t->Last(); !t->GetBOF(); t->Prior()) backward.insert(backward.begin(), t->FieldByName("label")->GetAsString());
    EXPECT_EQ(backward, (std::vector<std::string>{"x", "y", "z", "w"}));

    ASSERT_TRUE(t->Locate("label", TVariant("x"), {}));
    t->Edit();
    t->FieldByName("label")->SetAsString("x2");
    t->Post();
    // The inner ORDER BY fixes the order in which the labels are joined. A write aimed at every
    // row with a NULL code would have changed y as well.
    EXPECT_EQ(Connection.QueryValue("SELECT group_concat(label, ',') FROM (SELECT label FROM tags ORDER BY label)")
                  .AsString(),
              "w,x2,y,z");
    ASSERT_TRUE(t->Locate("label", TVariant("y"), {}));
    t->Delete();
    EXPECT_EQ(Connection.QueryValue("SELECT group_concat(label, ',') FROM (SELECT label FROM tags ORDER BY label)")
                  .AsString(),
              "w,x2,z");
    // A new row with a NULL key is found again by its rowid.
    t->Append();
    t->FieldByName("label")->SetAsString("v");
    t->Post();
    EXPECT_EQ(t->FieldByName("label")->GetAsString(), "v");
    EXPECT_TRUE(t->FieldByName("code")->IsNull());
    // Edits the new record straight after the insert, while another row with a NULL code exists.
    t->Edit();
    t->FieldByName("label")->SetAsString("v2");
    t->Post();
    EXPECT_EQ(Connection.QueryValue("SELECT count(*) FROM tags WHERE code IS NULL").AsInteger(), 2);
    // Rows with equal keys follow their rowids, so the later v2 comes after x2.
    EXPECT_EQ(Labels(*t), (std::vector<std::string>{"x2", "v2", "z", "w"}));
}

TEST_F(SQLiteWriteTest, ARowWhoseRowidMovedIsNotMistakenForAnother) {
    // VACUUM may renumber the rowids of a table without an INTEGER PRIMARY
    // KEY: the key's values guard the rowid.
    Connection.ExecSQL(
        "CREATE TABLE tags(code TEXT PRIMARY KEY, label TEXT);"
        "INSERT INTO tags VALUES ('a', 'first'), ('b', 'second');");
    auto t = OpenTable("tags");
    ASSERT_EQ(t->FieldByName("code")->GetAsString(), "a");
    auto other = Other();
    // Row 'b' takes over rowid 1, which the open table still remembers for 'a'. A write that went
    // by the rowid alone would put the label on the wrong record.
    other->ExecSQL("DELETE FROM tags WHERE code = 'a'; UPDATE tags SET rowid = 1 WHERE code = 'b'");
    t->Edit();
    t->FieldByName("label")->SetAsString("mine");
    EXPECT_THROW(t->Post(), EDatabaseError);
    EXPECT_EQ(Connection.QueryValue("SELECT label FROM tags WHERE code = 'b'").AsString(), "second");
    // The failed Post left the edit open, so it is dropped explicitly.
    t->Cancel();
}

TEST_F(SQLiteWriteTest, ATableWhoseRowsCannotBeToldApartIsReadOnlyAndSaysWhy) {
    // Every name of the rowid is a column, and the key can hold NULL.
    Connection.ExecSQL(
        "CREATE TABLE odd(rowid TEXT, _rowid_ TEXT, oid TEXT PRIMARY KEY, label TEXT);"
        "INSERT INTO odd VALUES ('1', '1', NULL, 'x'), ('2', '2', NULL, 'y');");
    auto t = OpenTable("odd");
    EXPECT_FALSE(t->GetCanModify());
    // The reason has to mention NULL, so that it explains what is wrong with the key.
    EXPECT_NE(t->GetReadOnlyReason().find("NULL"), std::string::npos) << t->GetReadOnlyReason();
    EXPECT_THROW(t->Edit(), EDatabaseError);
    // Only writing is ruled out; the table can still be browsed.
    EXPECT_EQ(Labels(*t), (std::vector<std::string>{"x", "y"}));

    // This key can hold NULL too, but no column hides the rowid, so the rows can still be told
    // apart.
    Connection.ExecSQL("CREATE TABLE fine(code TEXT PRIMARY KEY, label TEXT)");
    auto f = OpenTable("fine");
    EXPECT_TRUE(f->GetCanModify());
    EXPECT_EQ(f->GetReadOnlyReason(), "");
}

TEST_F(SQLiteWriteTest, AQueryWritesBackOnlyByAKeyThatCannotBeNull) {
    Connection.ExecSQL(
        "CREATE TABLE loose(code TEXT PRIMARY KEY, label TEXT);"
        "INSERT INTO loose VALUES (NULL, 'x'), (NULL, 'y');"
        "CREATE TABLE strict(code TEXT NOT NULL PRIMARY KEY, label TEXT);"
        "INSERT INTO strict VALUES ('a', 'x'), ('b', 'y');");
    TSQLiteQuery q(nullptr);
    q.SetConnection(&Connection);
    // A query reads just the columns it selects and no rowid, so a key that can be NULL does not
    // identify its rows. The same select on strict, whose key is NOT NULL, can be written.
    q.SetSQL("SELECT code, label FROM loose");
    q.Open();
    EXPECT_FALSE(q.GetCanModify());
    EXPECT_NE(q.GetReadOnlyReason().find("NULL"), std::string::npos) << q.GetReadOnlyReason();
    q.Close();
    q.SetSQL("SELECT code, label FROM strict");
    q.Open();
    ASSERT_TRUE(q.GetCanModify());
    q.Next();
    q.Edit();
    q.FieldByName("label")->SetAsString("y2");
    q.Post();
    EXPECT_EQ(Connection.QueryValue("SELECT group_concat(label, ',') FROM (SELECT label FROM strict ORDER BY code)")
                  .AsString(),
              "x,y2");
}

// A write the database accepted without changing the record (a trigger
// ignoring it) or that found no record is never reported as done.
struct TIgnoredCase {
    // Becomes part of the test name, so it has to be a valid identifier and unique.
    const char* name;
    const char* trigger;  // "" = none; the record was deleted by another user instead
    TWriteKind kind;
    bool succeeds;
};

// Adds nothing to the fixture but the parameter; each case creates its own table and trigger.
class SQLiteIgnoredWrite : public SQLiteWriteTest, public testing::WithParamInterface<TIgnoredCase> {};

TEST_P(SQLiteIgnoredWrite, OnlyAWriteThatChangedOneRowSucceeds) {
    const TIgnoredCase& c = GetParam();
    Connection.ExecSQL(
        "CREATE TABLE items(id INTEGER PRIMARY KEY, name TEXT);"
        "INSERT INTO items VALUES (1, 'a'), (2, 'b');");
    if (*c.trigger) Connection.ExecSQL(c.trigger);
    auto t = OpenTable("items");
    // Deleted after the table was opened, so the dataset still shows a record that the database no
    // longer has.
    if (!*c.trigger) Other()->ExecSQL("DELETE FROM items WHERE id = 1");
    // Counted after the other user's delete, so this is 1 in those cases and 2 in the trigger
    // cases.
    const std::int64_t before = Connection.QueryValue("SELECT count(*) FROM items").AsInt64();
    // Runs the whole write, from starting the edit to posting it, so that one EXPECT_THROW can
    // cover every kind.
    auto write = [&] {
        switch (c.kind) {
        case wkEdit:
            t->Edit();
            t->FieldByName("name")->SetAsString("changed");
            t->Post();
            break;
        case wkInsert:
            t->Append();
            t->FieldByName("name")->SetAsString("new");
            t->Post();
            break;
        case wkDelete: t->Delete(); break;
        }
    };
    if (c.succeeds) {
        write();
        EXPECT_EQ(t->GetState(), dsBrowse);
        return;
    }
    EXPECT_THROW(write(), EDatabaseError);
    EXPECT_FALSE(Connection.InTransaction());
    EXPECT_EQ(Connection.QueryValue("SELECT count(*) FROM items").AsInt64(), before);
    // A delete that was refused leaves the dataset browsing, still on record 1.
    if (c.kind == wkDelete) {
        EXPECT_EQ(t->GetState(), dsBrowse);
        EXPECT_EQ(t->FieldByName("id")->GetAsInteger(), 1);
    } else {
        // An edit or insert stays open with the text the user typed.
        EXPECT_NE(t->GetState(), dsBrowse);
        EXPECT_EQ(t->FieldByName("name")->GetAsString(), c.kind == wkEdit ? "changed" : "new");
    }
}

// RAISE(IGNORE) in a BEFORE trigger skips the row without any error. The statement succeeds with
// no row changed, so only the number of changed rows shows that nothing was written.
INSTANTIATE_TEST_SUITE_P(
    Cases, SQLiteIgnoredWrite,
    testing::Values(
        TIgnoredCase{"IgnoredUpdate",
                     "CREATE TRIGGER keep BEFORE UPDATE ON items BEGIN SELECT RAISE(IGNORE); END", wkEdit, false},
        TIgnoredCase{"IgnoredInsert",
                     "CREATE TRIGGER keep BEFORE INSERT ON items BEGIN SELECT RAISE(IGNORE); END", wkInsert, false},
        TIgnoredCase{"IgnoredDelete",
                     "CREATE TRIGGER keep BEFORE DELETE ON items BEGIN SELECT RAISE(IGNORE); END", wkDelete, false},
        TIgnoredCase{"UpdateOfADeletedRecord", "", wkEdit, false},
        // Deleting a record another user deleted already: it is gone as
        // asked.
        TIgnoredCase{"DeleteOfADeletedRecord", "", wkDelete, true}),
    [](const testing::TestParamInfo<TIgnoredCase>& info) { return std::string(info.param.name); });

// --- values SQLite cannot store

TEST_F(SQLiteWriteTest, ANaNIsRefusedAndTheEditKept) {
    Connection.ExecSQL("CREATE TABLE m(id INTEGER PRIMARY KEY, v REAL); INSERT INTO m VALUES (1, 2.5)");
    auto t = OpenTable("m");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Both ways of reaching Post are tried, on an existing record and on a new one.
    for (TDataSetState state : {dsEdit, dsInsert}) {
        SCOPED_TRACE(state);
        if (state == dsEdit) t->Edit();
        else t->Append();
        t->FieldByName("v")->SetAsFloat(nan);
        try {
            t->Post();
            FAIL() << "a NaN must be refused";
        } catch (const EDatabaseError& e) {
            // The message has to name the column, so the user can tell which value to correct.
            EXPECT_NE(e.Message().find("'v'"), std::string::npos) << e.Message();
            EXPECT_NE(e.Message().find("NaN"), std::string::npos) << e.Message();
        }
        EXPECT_EQ(t->GetState(), state);
        EXPECT_FALSE(t->FieldByName("v")->IsNull());
        // A NaN is not equal to itself, so a plain comparison of the two values could not pass.
        EXPECT_TRUE(std::isnan(t->FieldByName("v")->GetAsFloat()));
        EXPECT_FALSE(Connection.InTransaction());
        // Back to browsing, so that the next round can start its own edit.
        t->Cancel();
    }
    // This single value shows both that row 1 was not changed and that no row was added.
    EXPECT_EQ(Connection.QueryValue("SELECT group_concat(v) FROM m").AsString(), "2.5");
    // Bound as a parameter, it is refused too rather than stored as NULL.
    EXPECT_THROW(Connection.ExecSQL("INSERT INTO m(v) VALUES (?1)", {TVariant(nan)}), EDatabaseError);
    EXPECT_EQ(Connection.QueryValue("SELECT count(*) FROM m").AsInteger(), 1);
}

TEST_F(SQLiteWriteTest, InfinitiesAndHugeValuesRoundTrip) {
    const double inf = std::numeric_limits<double>::infinity();
    // 5e-324 is the smallest positive double and would become 0 if any precision were lost on the
    // way.
    const std::vector<double> values{inf, -inf, 1e300, -1e300, 5e-324};
    Connection.ExecSQL("CREATE TABLE m(id INTEGER PRIMARY KEY, v REAL, note TEXT)");
    {
        auto t = OpenTable("m");
        for (double v : values) {
            t->Append();
            t->FieldByName("v")->SetAsFloat(v);
            t->Post();
            // The posted record is current again and its value is exactly equal, with no
            // tolerance.
            EXPECT_EQ(t->FieldByName("v")->GetAsFloat(), v);
        }
    }
    // A file written elsewhere: 1e999 is SQLite's infinity.
    Connection.ExecSQL("INSERT INTO m(v) VALUES (1e999)");
    TSQLiteStatement stored = Connection.Prepare("SELECT v, typeof(v) FROM m ORDER BY id");
    std::vector<double> read;
    while (stored.Step()) {
        // The storage class is checked as well, so a value kept as text would be noticed.
        EXPECT_EQ(stored.ColumnText(1), "real");
        read.push_back(stored.ColumnDouble(0));
    }
    std::vector<double> expected = values;
    expected.push_back(inf);
    EXPECT_EQ(read, expected);

    // Ordered by the value (the values are in the bookmarks): browsed,
    // edited and deleted.
    auto t = OpenTable("m", "v");
    std::vector<double> ordered;
    for (t->First(); !t->GetEOF(); t->Next()) ordered.push_back(t->FieldByName("v")->GetAsFloat());
    // Infinity occurs twice, in rows 1 and 6. The tie is settled by id, so the last record is row
    // 6.
    EXPECT_EQ(ordered, (std::vector<double>{-inf, -1e300, 5e-324, 1e300, inf, inf}));
    t->Last();
    t->Edit();
    t->FieldByName("note")->SetAsString("infinite");
    t->Post();
    EXPECT_EQ(Connection.QueryValue("SELECT note FROM m WHERE id = 6").AsString(), "infinite");
    t->Delete();
    t->First();
    // Row 6 is already gone. This removes the first record, negative infinity, and leaves 4 of the
    // 6 rows.
    t->Delete();
    EXPECT_EQ(Connection.QueryValue("SELECT count(*) FROM m").AsInteger(), 4);
    EXPECT_EQ(Connection.QueryValue("SELECT count(*) FROM m WHERE v = -1e999 OR id = 6").AsInteger(), 0);
}

// --- read-only databases

TEST_F(SQLiteWriteTest, AFileTheProcessCannotWriteCannotBeModified) {
    Connection.ExecSQL("CREATE TABLE t(id INTEGER PRIMARY KEY, v TEXT); INSERT INTO t VALUES (1, 'a')");
    // Closed before the permissions change, so the check below has to open the file anew.
    Connection.Close();
    ASSERT_EQ(chmod(File.Path().c_str(), 0444), 0);
    const std::string path = File.Path();
    // Returns true only if everything holds: the connection was not set to read-only, the database
    // reports that it is, the table gives that as its reason, its row can still be read, and Edit
    // throws. It opens its own connection and holds a copy of the path, so it can run in a child
    // process too.
    auto refusesWrites = [path] {
        TSQLiteConnection c(nullptr);
        c.SetDatabaseName(path);
        c.Open();  // SQLite opens the file for reading only
        TSQLiteTable t(nullptr);
        t.SetConnection(&c);
        t.SetTableName("t");
        t.Open();
        bool refused = !c.GetReadOnly() && c.IsDatabaseReadOnly() && !t.GetCanModify() &&
                       t.GetReadOnlyReason().find("read-only") != std::string::npos &&
                       t.FieldByName("v")->GetAsString() == "a";
        try {
            t.Edit();
            // Reached only if Edit was allowed.
            refused = false;
        } catch (const EDatabaseError&) {
        }
        return refused;
    };
    // The permission bits stop an ordinary user, so the check can run directly in this process.
    if (geteuid() != 0) {
        EXPECT_TRUE(refusesWrites());
        return;
    }
    // Root may write any file: a child process that gives up root looks.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child gives up its group before its user, because it may no longer change groups once it
    // has stopped being root. Exit code 2 means that this failed, 1 that a write was possible and
    // 0 that all was refused. Only 0 passes.
    EXPECT_EXIT(
        {
            if (setgid(65534) != 0 || setuid(65534) != 0) std::_Exit(2);
            std::_Exit(refusesWrites() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace vx
