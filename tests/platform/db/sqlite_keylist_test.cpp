// TSQLiteTable sorting once into a key list: the order, counts and record
// numbers, bookmarks, Locate, edits, deletes and inserts against the key
// list, filters, cancelling, and the TEMP table's life; on real files, with
// hostile names and tables without a key.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/db/sqlite_dataset.h"
#include "platform/rtl/exceptions.h"
#include "tests/support/temp_files.h"

namespace vx {
namespace {

using test::TTempDatabaseFile;

// One kind of table: how it is made, its name and the name of its id and
// sorted columns (quoted as SQL needs them).
struct TTableKind {
    const char* Label;
    const char* Create;  // %T: the table's quoted name
    const char* Table;   // as stored
    const char* Id;      // the id column, as stored
    const char* Sorted;  // the unindexed column, as stored
    const char* Tie;     // what orders rows of equal values: the row identity, as SQL
};

const TTableKind Kinds[] = {
    {"IntegerKey", "CREATE TABLE %T(id INTEGER PRIMARY KEY, name TEXT, qty INTEGER)", "people", "id", "name", "id"},
    // No primary key: the rowid tells the rows apart.
    {"NoKey", "CREATE TABLE %T(id INTEGER, name TEXT, qty INTEGER)", "heap", "id", "name", "rowid"},
    {"WithoutRowid", "CREATE TABLE %T(id INTEGER NOT NULL PRIMARY KEY, name TEXT, qty INTEGER) WITHOUT ROWID",
     "wr", "id", "name", "id"},
    {"TextKey", "CREATE TABLE %T(id TEXT NOT NULL PRIMARY KEY, name TEXT, qty INTEGER)", "textkey", "id", "name", "id"},
    {"HostileNames",
     "CREATE TABLE %T(\"select\" INTEGER PRIMARY KEY, \"na\"\"me ü\" TEXT, qty INTEGER, vx_position INTEGER)",
     "my \"table\" [x]", "select", "na\"me ü", "\"select\""},
};

std::string Quote(const std::string& name) {
    std::string q = "\"";
    for (char c : name) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

class SQLiteKeyListTest : public testing::Test {
protected:
    void SetUp() override {
        Connection.SetDatabaseName(File.Path());
        Connection.Open();
    }

    // n rows whose sorted column repeats and holds NULLs, inserted in an
    // order unrelated to it.
    void Create(const TTableKind& kind, int n) {
        std::string sql = kind.Create;
        sql.replace(sql.find("%T"), 2, Quote(kind.Table));
        Connection.ExecSQL(sql);
        Connection.ExecSQL("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < ?1) "
                           "INSERT INTO " + Quote(kind.Table) + " SELECT (x * 37) % ?1 + 1, "
                           "CASE WHEN x % 7 = 0 THEN NULL ELSE char(97 + x % 5) || char(97 + x % 3) END, x % 10" +
                               std::string(std::string(kind.Table) == "my \"table\" [x]" ? ", 0" : "") + " FROM c",
                           {TVariant(n)});
    }

    std::unique_ptr<TSQLiteTable> Open(const TTableKind& kind, const std::string& order,
                                       TSQLiteOrderMode mode = omKeyList, int pageSize = 16) {
        auto table = std::make_unique<TSQLiteTable>(nullptr);
        table->SetConnection(&Connection);
        table->SetTableName(kind.Table);
        table->SetIndexFieldNames(order);
        table->SetOrderMode(mode);
        table->SetPageSize(pageSize);
        table->SetSequenced(true);
        table->Open();
        return table;
    }

    // The ids in the order SQLite gives.
    std::vector<std::string> SqlOrder(const TTableKind& kind, const std::string& orderBy,
                                      const std::string& where = "1") {
        TSQLiteStatement s = Connection.Prepare("SELECT " + Quote(kind.Id) + " FROM " + Quote(kind.Table) +
                                                " WHERE " + where + " ORDER BY " + orderBy);
        std::vector<std::string> ids;
        while (s.Step()) ids.push_back(s.ColumnText(0));
        return ids;
    }

    // The ids walking the dataset from the start, checking the record
    // numbers on the way.
    std::vector<std::string> Walk(TSQLiteTable& table, const TTableKind& kind, bool checkRecNo = true) {
        std::vector<std::string> ids;
        table.First();
        while (!table.GetEOF()) {
            ids.push_back(table.FieldByName(kind.Id)->GetAsString());
            if (checkRecNo) {
                EXPECT_EQ(table.GetRecNo(), static_cast<int>(ids.size()));
            }
            table.Next();
        }
        return ids;
    }

    // The TEMP tables of the connection.
    std::vector<std::string> TempTables() {
        TSQLiteStatement s = Connection.Prepare("SELECT name FROM sqlite_temp_schema WHERE type = 'table' ORDER BY name");
        std::vector<std::string> names;
        while (s.Step()) names.push_back(s.ColumnText(0));
        return names;
    }

    // A value of the file as another connection sees it.
    TVariant FromFile(const std::string& sql) {
        TSQLiteConnection other;
        other.SetDatabaseName(File.Path());
        other.Open();
        return other.QueryValue(sql);
    }

    TTempDatabaseFile File;
    TSQLiteConnection Connection;
};

class KeyListOrder : public SQLiteKeyListTest, public testing::WithParamInterface<TTableKind> {};

TEST_P(KeyListOrder, WalksInTheOrderSQLiteSortsWithNumbersAndCount) {
    const TTableKind& kind = GetParam();
    Create(kind, 300);
    const std::string sorted = Quote(kind.Sorted), tie = kind.Tie;
    for (bool descending : {false, true}) {
        auto table = Open(kind, std::string(kind.Sorted) + (descending ? " DESC" : ""));
        ASSERT_TRUE(table->GetUsesKeyList());
        EXPECT_EQ(table->GetRecordCount(), 300);
        EXPECT_TRUE(table->IsSequenced());
        const std::vector<std::string> want = SqlOrder(kind, sorted + (descending ? " DESC, " : ", ") + tie);
        EXPECT_EQ(Walk(*table, kind), want);
        // Backwards from the end, and a jump by record number.
        table->Last();
        EXPECT_EQ(table->GetRecNo(), 300);
        EXPECT_EQ(table->FieldByName(kind.Id)->GetAsString(), want.back());
        table->SetRecNo(123);
        EXPECT_EQ(table->FieldByName(kind.Id)->GetAsString(), want[122]);
        EXPECT_EQ(table->MoveBy(-50), -50);
        EXPECT_EQ(table->GetRecNo(), 73);
        EXPECT_EQ(table->FieldByName(kind.Id)->GetAsString(), want[72]);
        EXPECT_EQ(TempTables().size(), 1u) << testing::PrintToString(TempTables());
    }
    // Each closed table took its list with it.
    EXPECT_TRUE(TempTables().empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, KeyListOrder, testing::ValuesIn(Kinds),
                         [](const testing::TestParamInfo<TTableKind>& info) { return std::string(info.param.Label); });

TEST_P(KeyListOrder, EditsDeletesAndInsertsStayConsistentWithTheList) {
    const TTableKind& kind = GetParam();
    Create(kind, 60);
    const std::string sorted = Quote(kind.Sorted), id = Quote(kind.Id);
    auto table = Open(kind, kind.Sorted);
    std::vector<std::string> order = Walk(*table, kind);

    // An edit of the sorted column: written by key, its place kept.
    table->SetRecNo(10);
    const std::string edited = table->FieldByName(kind.Id)->GetAsString();
    table->Edit();
    table->FieldByName(kind.Sorted)->SetAsString("zzz");
    table->Post();
    EXPECT_EQ(table->GetRecNo(), 10);
    EXPECT_EQ(table->FieldByName(kind.Id)->GetAsString(), edited);
    EXPECT_EQ(FromFile("SELECT " + sorted + " FROM " + Quote(kind.Table) + " WHERE " + id + " = '" + edited + "'")
                  .AsString(),
              "zzz");
    EXPECT_EQ(Walk(*table, kind), order);

    // A delete: gone from the file and from the list.
    table->SetRecNo(20);
    const std::string deleted = table->FieldByName(kind.Id)->GetAsString();
    table->Delete();
    EXPECT_EQ(FromFile("SELECT count(*) FROM " + Quote(kind.Table) + " WHERE " + id + " = '" + deleted + "'").AsInteger(),
              0);
    order.erase(order.begin() + 19);
    EXPECT_EQ(table->GetRecordCount(), 59);
    EXPECT_EQ(Walk(*table, kind), order);

    // An insert: at the end of the list, whatever its sorted value.
    table->Append();
    table->FieldByName(kind.Id)->SetAsString("1000");
    table->FieldByName(kind.Sorted)->SetAsString("aaa");
    table->Post();
    EXPECT_EQ(table->FieldByName(kind.Id)->GetAsString(), "1000");
    EXPECT_EQ(table->GetRecordCount(), 60);
    order.push_back("1000");
    EXPECT_EQ(Walk(*table, kind), order);
    EXPECT_EQ(FromFile("SELECT " + sorted + " FROM " + Quote(kind.Table) + " WHERE " + id + " = 1000").AsString(), "aaa");

    // The next sort puts them in their places.
    table->SetIndexFieldNames(std::string(kind.Sorted) + " DESC");
    table->SetIndexFieldNames(kind.Sorted);
    EXPECT_EQ(Walk(*table, kind), SqlOrder(kind, sorted + ", " + kind.Tie));
}

TEST_F(SQLiteKeyListTest, BookmarksAndLocateWorkAcrossSorts) {
    const TTableKind& kind = Kinds[4];  // hostile names
    Create(kind, 200);
    auto table = Open(kind, "", omKeyList);
    EXPECT_FALSE(table->GetUsesKeyList());  // the key's own order needs no list
    table->SetRecNo(77);
    const std::string id = table->FieldByName(kind.Id)->GetAsString();
    const TBookmark before = table->GetBookmark();
    table->SetIndexFieldNames(kind.Sorted);
    ASSERT_TRUE(table->GetUsesKeyList());
    // The current record stays current, and the old bookmark finds it.
    EXPECT_EQ(table->FieldByName(kind.Id)->GetAsString(), id);
    table->First();
    table->GotoBookmark(before);
    EXPECT_EQ(table->FieldByName(kind.Id)->GetAsString(), id);
    const TBookmark inList = table->GetBookmark();
    const int recNo = table->GetRecNo();
    table->Last();
    EXPECT_TRUE(table->BookmarkValid(inList));
    table->GotoBookmark(inList);
    EXPECT_EQ(table->GetRecNo(), recNo);
    // Locate gives the first match in the list's order.
    const std::vector<std::string> order =
        SqlOrder(kind, Quote(kind.Sorted) + ", " + kind.Tie, Quote(kind.Sorted) + " = 'cb'");
    ASSERT_FALSE(order.empty());
    ASSERT_TRUE(table->Locate(kind.Sorted, TVariant("CB"), TLocateOptions() + loCaseInsensitive));
    EXPECT_EQ(table->FieldByName(kind.Id)->GetAsString(), order.front());
    EXPECT_FALSE(table->Locate(kind.Sorted, TVariant("nothing"), TLocateOptions()));
    // A deleted row's bookmark is no longer valid.
    table->GotoBookmark(inList);
    table->Delete();
    EXPECT_FALSE(table->BookmarkValid(inList));
}

TEST_F(SQLiteKeyListTest, TheListHoldsOnlyRowsThatPassTheFilterAndFollowsItsChanges) {
    const TTableKind& kind = Kinds[0];
    Create(kind, 200);
    auto table = Open(kind, "name DESC");
    table->SetFilter("qty < 3");
    table->SetFiltered(true);
    ASSERT_TRUE(table->GetUsesKeyList());
    EXPECT_EQ(table->GetRecordCount(), 60);
    EXPECT_EQ(Walk(*table, kind), SqlOrder(kind, "name DESC, id", "qty < 3"));
    table->SetFilter("qty >= 8");
    EXPECT_EQ(Walk(*table, kind), SqlOrder(kind, "name DESC, id", "qty >= 8"));
    // Another connection counts what the list holds.
    const TSQLiteCountRequest request = table->CountRequest();
    TSQLiteConnection other;
    other.SetDatabaseName(File.Path());
    other.Open();
    TSQLiteStatement count = other.Prepare(request.SQL);
    for (std::size_t i = 0; i < request.Binds.size(); ++i) request.Binds[i].Bind(count, static_cast<int>(i) + 1);
    ASSERT_TRUE(count.Step());
    EXPECT_EQ(count.ColumnInt64(0), table->GetRecordCount());
    EXPECT_EQ(count.ColumnInt64(0), 40);
    table->SetFiltered(false);
    EXPECT_EQ(table->GetRecordCount(), 200);
    EXPECT_EQ(TempTables().size(), 1u);
}

TEST_F(SQLiteKeyListTest, AutoModeSortsOnlyWhatNoIndexServes) {
    const TTableKind& kind = Kinds[0];
    Create(kind, 100);
    Connection.ExecSQL("CREATE INDEX by_qty ON people(qty)");
    auto table = Open(kind, "qty", omAuto);
    EXPECT_FALSE(table->GetUsesKeyList());
    table->SetIndexFieldNames("name");
    EXPECT_TRUE(table->GetUsesKeyList());
    EXPECT_EQ(Walk(*table, kind), SqlOrder(kind, "name, id"));
    table->SetIndexFieldNames("");
    EXPECT_FALSE(table->GetUsesKeyList());
    EXPECT_TRUE(TempTables().empty());
    EXPECT_EQ(Walk(*table, kind), SqlOrder(kind, "id"));
    // Switching the mode on an open table re-reads it the new way.
    table->SetIndexFieldNames("name");
    table->SetOrderMode(omKeyset);
    EXPECT_FALSE(table->GetUsesKeyList());
    EXPECT_EQ(Walk(*table, kind), SqlOrder(kind, "name, id"));
}

TEST_F(SQLiteKeyListTest, ProgressIsReportedAndCancellingLeavesTheTableAsItWas) {
    const TTableKind& kind = Kinds[0];
    Create(kind, 5000);
    auto table = Open(kind, "qty");
    table->SetSortProgressInterval(100);
    const std::vector<std::string> byQty = Walk(*table, kind);
    std::vector<std::int64_t> steps;
    bool cancel = false;
    table->OnSortProgress = [&](TObject* sender, std::int64_t done, bool& abort) {
        EXPECT_EQ(sender, table.get());
        steps.push_back(done);
        abort = cancel;
    };
    table->SetIndexFieldNames("name");
    ASSERT_GT(steps.size(), 2u);
    EXPECT_EQ(steps[1], 2 * steps[0]);
    EXPECT_EQ(Walk(*table, kind), SqlOrder(kind, "name, id"));

    cancel = true;
    table->SetRecNo(42);
    const std::string current = table->FieldByName(kind.Id)->GetAsString();
    EXPECT_THROW(table->SetIndexFieldNames("qty DESC"), EAbort);
    EXPECT_EQ(table->GetIndexFieldNames(), "name");
    EXPECT_EQ(table->FieldByName(kind.Id)->GetAsString(), current);
    EXPECT_EQ(TempTables().size(), 1u);
    EXPECT_EQ(Walk(*table, kind), SqlOrder(kind, "name, id"));

    // Cancelled while opening: closed, nothing left behind.
    table->Close();
    EXPECT_THROW(table->Open(), EAbort);
    EXPECT_FALSE(table->GetActive());
    EXPECT_TRUE(TempTables().empty());
    cancel = false;
    table->Open();
    EXPECT_EQ(Walk(*table, kind), SqlOrder(kind, "name, id"));
    (void)byQty;
}

TEST_F(SQLiteKeyListTest, RefreshDropsRowsAnotherConnectionDeleted) {
    const TTableKind& kind = Kinds[1];  // no key: rows by rowid
    Create(kind, 50);
    auto table = Open(kind, "name");
    TSQLiteConnection other;
    other.SetDatabaseName(File.Path());
    other.Open();
    other.ExecSQL("DELETE FROM heap WHERE qty = 3");
    table->Refresh();
    EXPECT_EQ(table->GetRecordCount(), 45);
    EXPECT_EQ(Walk(*table, kind), SqlOrder(kind, "name, rowid"));
}

}  // namespace
}  // namespace vx
