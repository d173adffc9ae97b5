// TSQLiteTable: fields from the catalogue, lazy keyset windows, bookmarks,
// filters, master/detail, editing and refreshing against real database
// files.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/typinfo.h"
#include "platform/db/datasource.h"
#include "platform/db/sqlite_dataset.h"
#include "tests/support/temp_files.h"

namespace vx {
namespace {

using test::TTempDatabaseFile;

class SQLiteTableTest : public testing::Test {
protected:
    void SetUp() override {
        Connection.SetDatabaseName(File.Path());
        Connection.Open();
    }

    std::unique_ptr<TSQLiteTable> OpenTable(const std::string& name, const std::string& order = "",
                                            int pageSize = 64) {
        auto table = std::make_unique<TSQLiteTable>(nullptr);
        table->SetConnection(&Connection);
        table->SetTableName(name);
        table->SetIndexFieldNames(order);
        table->SetPageSize(pageSize);
        table->Open();
        return table;
    }

    // people(id, grp, name, qty): n rows with repeated groups, repeated
    // names and some NULLs, inserted in an order unrelated to any index.
    void CreatePeople(int n) {
        Connection.ExecSQL(
            "CREATE TABLE people(id INTEGER PRIMARY KEY, grp INTEGER, name TEXT, qty INTEGER NOT NULL DEFAULT 0)");
        Connection.ExecSQL(
            "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < ?1) "
            "INSERT INTO people(id, grp, name, qty) "
            "SELECT (x * 7919) % ?1 + 1, CASE WHEN x % 11 = 0 THEN NULL ELSE x % 5 END, "
            "CASE WHEN x % 13 = 0 THEN NULL ELSE char(97 + x % 4) || char(97 + x % 3) END, x % 10 FROM c",
            {TVariant(n)});
    }

    // The ids in the order SQLite gives for orderBy (with the id last).
    std::vector<std::int64_t> SqlOrder(const std::string& table, const std::string& orderBy,
                                       const std::string& where = "1") {
        TSQLiteStatement s = Connection.Prepare("SELECT id FROM " + table + " WHERE " + where + " ORDER BY " +
                                                orderBy);
        std::vector<std::int64_t> ids;
        while (s.Step()) ids.push_back(s.ColumnInt64(0));
        return ids;
    }

    static std::vector<std::int64_t> ForwardIds(TDataSet& ds, const char* field = "id") {
        std::vector<std::int64_t> ids;
        for (ds.First(); !ds.GetEOF(); ds.Next()) ids.push_back(ds.FieldByName(field)->GetAsLargeInt());
        return ids;
    }

    static std::vector<std::int64_t> BackwardIds(TDataSet& ds) {
        std::vector<std::int64_t> ids;
        for (ds.Last(); !ds.GetBOF(); ds.Prior()) ids.insert(ids.begin(), ds.FieldByName("id")->GetAsLargeInt());
        return ids;
    }

    TTempDatabaseFile File;
    TSQLiteConnection Connection{nullptr};
};

TEST_F(SQLiteTableTest, FieldsTakeTypesSizesAndRulesFromTheCatalogue) {
    Connection.ExecSQL(
        "CREATE TABLE kinds(id INTEGER PRIMARY KEY, name VARCHAR(30) NOT NULL, note TEXT, price MONEY, qty INT,"
        " big BIGINT, small SMALLINT, ratio REAL, num NUMERIC, born DATE, seen DATETIME, at TIME, ok BOOLEAN,"
        " data BLOB, memo CLOB, loose, fixed CHAR(3) NOT NULL DEFAULT 'abc',"
        " twice INTEGER GENERATED ALWAYS AS (qty * 2) VIRTUAL)");
    Connection.ExecSQL(
        "INSERT INTO kinds(name, note, price, qty, big, small, ratio, num, born, seen, at, ok, data, memo, loose)"
        " VALUES ('Ann', 'n', 12.34, 3, 9000000000, 7, 0.5, 1.25, '2024-02-29', '2024-02-29 13:45:00',"
        " '08:30:00', 1, x'00ff', 'long text', 42)");
    auto t = OpenTable("kinds");
    struct Expect {
        const char* name;
        TFieldType type;
        int size;
        bool required;
        bool readOnly;
    };
    const Expect expected[] = {
        {"id", ftAutoInc, 0, false, false},   {"name", ftString, 30, true, false},
        {"note", ftString, 0, false, false},  {"price", ftCurrency, 0, false, false},
        {"qty", ftInteger, 0, false, false},  {"big", ftLargeint, 0, false, false},
        {"small", ftSmallint, 0, false, false}, {"ratio", ftFloat, 0, false, false},
        {"num", ftFloat, 0, false, false},    {"born", ftDate, 0, false, false},
        {"seen", ftDateTime, 0, false, false}, {"at", ftTime, 0, false, false},
        {"ok", ftBoolean, 0, false, false},   {"data", ftBlob, 0, false, false},
        {"memo", ftMemo, 0, false, false},    {"loose", ftLargeint, 0, false, false},
        {"fixed", ftString, 3, false, false}, {"twice", ftInteger, 0, false, true},
    };
    ASSERT_EQ(t->GetFieldCount(), static_cast<int>(std::size(expected)));
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.name);
        TField* f = t->FieldByName(e.name);
        EXPECT_EQ(f->GetDataType(), e.type);
        EXPECT_EQ(f->GetSize(), e.size);
        EXPECT_EQ(f->GetRequired(), e.required);
        EXPECT_EQ(f->GetReadOnly(), e.readOnly);
    }
    EXPECT_EQ(t->FieldByName("name")->GetAsString(), "Ann");
    EXPECT_DOUBLE_EQ(t->FieldByName("price")->GetAsFloat(), 12.34);
    EXPECT_EQ(t->FieldByName("big")->GetAsLargeInt(), 9000000000LL);
    EXPECT_EQ(t->FieldByName("born")->GetAsDateTime(), EncodeDate(2024, 2, 29));
    EXPECT_DOUBLE_EQ(t->FieldByName("seen")->GetAsDateTime(), EncodeDateTime(2024, 2, 29, 13, 45, 0, 0));
    EXPECT_DOUBLE_EQ(t->FieldByName("at")->GetAsDateTime(), EncodeTime(8, 30, 0, 0));
    EXPECT_TRUE(t->FieldByName("ok")->GetAsBoolean());
    EXPECT_EQ(t->FieldByName("data")->GetAsString(), std::string("\x00\xff", 2));
    EXPECT_EQ(t->FieldByName("twice")->GetAsInteger(), 6);
    EXPECT_TRUE(t->FieldByName("note")->GetAsString() == "n");
}

TEST_F(SQLiteTableTest, OpeningABigTableReadsOnePageAndCountsNothing) {
    CreatePeople(100000);
    auto t = OpenTable("people");
    EXPECT_LE(t->GetReadStatements(), 2);
    EXPECT_LE(t->GetRowsRead(), 2 * t->GetPageSize() + 2);
    EXPECT_FALSE(t->IsSequenced());
    EXPECT_EQ(t->GetRecNo(), -1);
    t->Last();
    EXPECT_EQ(t->FieldByName("id")->GetAsInteger(), 100000);
    EXPECT_LE(t->GetRowsRead(), 4 * t->GetPageSize() + 4);

    // The count is read once and then follows the dataset's own changes.
    EXPECT_EQ(t->GetRecordCount(), 100000);
    std::int64_t statements = t->GetReadStatements();
    EXPECT_EQ(t->GetRecordCount(), 100000);
    EXPECT_EQ(t->GetReadStatements(), statements);  // kept, not counted again
    t->Append();
    t->FieldByName("name")->SetAsString("new");
    t->Post();
    EXPECT_EQ(t->GetRecordCount(), 100001);
    t->Delete();
    t->Delete();
    EXPECT_EQ(t->GetRecordCount(), 99999);
    EXPECT_EQ(Connection.QueryValue("SELECT count(*) FROM people").AsInteger(), 99999);
}

struct OrderCase {
    const char* indexFieldNames;
    const char* orderBy;
};

class SQLiteTableOrder : public SQLiteTableTest, public testing::WithParamInterface<OrderCase> {};

TEST_P(SQLiteTableOrder, BrowsesEveryRowOnceInOrderBothWays) {
    CreatePeople(503);
    // A small page makes every kind of page boundary (duplicates, NULLs)
    // happen many times.
    auto t = OpenTable("people", GetParam().indexFieldNames, 7);
    std::vector<std::int64_t> want = SqlOrder("people", GetParam().orderBy);
    EXPECT_EQ(ForwardIds(*t), want);
    EXPECT_EQ(BackwardIds(*t), want);
    // Long moves and their distances.
    t->First();
    EXPECT_EQ(t->MoveBy(250), 250);
    EXPECT_EQ(t->FieldByName("id")->GetAsLargeInt(), want[250]);
    EXPECT_EQ(t->MoveBy(-100), -100);
    EXPECT_EQ(t->FieldByName("id")->GetAsLargeInt(), want[150]);
    EXPECT_EQ(t->MoveBy(1000), static_cast<int>(want.size()) - 1 - 150);
    EXPECT_TRUE(t->GetEOF());
    EXPECT_EQ(t->FieldByName("id")->GetAsLargeInt(), want.back());
}

INSTANTIATE_TEST_SUITE_P(
    Orders, SQLiteTableOrder,
    testing::Values(OrderCase{"", "id"}, OrderCase{"name", "name, id"}, OrderCase{"grp;name", "grp, name, id"},
                    OrderCase{"grp DESC;name", "grp DESC, name, id"},
                    OrderCase{"name desc; qty", "name DESC, qty, id"}, OrderCase{"qty;grp desc", "qty, grp DESC, id"}));

TEST_F(SQLiteTableTest, OrderColumnsHoldingValuesOfEveryStorageClassPageCorrectly) {
    // SQLite keeps what a column is given: integers, reals, texts, blobs
    // and NULLs side by side, sorted by its own rules (and NOCASE here).
    Connection.ExecSQL("CREATE TABLE mix(id INTEGER PRIMARY KEY, v INTEGER, t TEXT COLLATE NOCASE)");
    Connection.ExecSQL(
        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 120) "
        "INSERT INTO mix(id, v, t) SELECT x, CASE x % 6 WHEN 0 THEN x % 7 WHEN 1 THEN 'abc' || (x % 3) "
        "WHEN 2 THEN (x % 5) + 0.5 WHEN 3 THEN NULL WHEN 4 THEN x'01' ELSE '7' END, "
        "CASE x % 4 WHEN 0 THEN 'a' WHEN 1 THEN 'A' WHEN 2 THEN 'b' ELSE NULL END FROM c");
    for (const char* order : {"v", "v DESC", "t;v", "t DESC;v DESC"}) {
        SCOPED_TRACE(order);
        auto t = OpenTable("mix", order, 4);
        std::string orderBy = order;
        std::replace(orderBy.begin(), orderBy.end(), ';', ',');
        std::vector<std::int64_t> want = SqlOrder("mix", orderBy + ", id");
        EXPECT_EQ(ForwardIds(*t), want);
        EXPECT_EQ(BackwardIds(*t), want);
        std::vector<TBookmark> marks;
        for (t->First(); !t->GetEOF(); t->MoveBy(13)) marks.push_back(t->GetBookmark());
        for (std::size_t i = 1; i < marks.size(); ++i) EXPECT_EQ(t->CompareBookmarks(marks[i - 1], marks[i]), -1);
    }
}

TEST_F(SQLiteTableTest, ChangingTheOrderKeepsTheCurrentRecord) {
    CreatePeople(300);
    auto t = OpenTable("people");
    ASSERT_TRUE(t->Locate("id", TVariant(123), {}));
    t->SetIndexFieldNames("name DESC;grp");
    EXPECT_EQ(t->FieldByName("id")->GetAsInteger(), 123);
    EXPECT_EQ(ForwardIds(*t), SqlOrder("people", "name DESC, grp, id"));
    // A bad name keeps the old order.
    EXPECT_THROW(t->SetIndexFieldNames("nope"), EDatabaseError);
    EXPECT_EQ(t->GetIndexFieldNames(), "name DESC;grp");
    EXPECT_EQ(ForwardIds(*t), SqlOrder("people", "name DESC, grp, id"));
}

TEST_F(SQLiteTableTest, BookmarksReturnCompareInOrderAndAskTheDatabase) {
    CreatePeople(400);
    auto t = OpenTable("people", "name;grp", 5);
    std::vector<std::int64_t> want = SqlOrder("people", "name, grp, id");
    std::vector<TBookmark> marks;
    for (t->First(); !t->GetEOF(); t->MoveBy(37)) marks.push_back(t->GetBookmark());
    ASSERT_GT(marks.size(), 5u);
    for (std::size_t i = 0; i < marks.size(); ++i) {
        for (std::size_t j = 0; j < marks.size(); ++j)
            EXPECT_EQ(t->CompareBookmarks(marks[i], marks[j]), i < j ? -1 : (i > j ? 1 : 0));
    }
    // Every direction: jump back to each bookmark from the far end.
    for (std::size_t i = marks.size(); i-- > 0;) {
        t->Last();
        t->GotoBookmark(marks[i]);
        EXPECT_EQ(t->FieldByName("id")->GetAsLargeInt(), want[i * 37]);
        EXPECT_EQ(t->GetBookmark(), marks[i]);
    }
    // Another user deletes a record: its bookmark is no longer valid.
    TSQLiteConnection other(nullptr);
    other.SetDatabaseName(File.Path());
    other.Open();
    other.ExecSQL("DELETE FROM people WHERE id = ?1", {TVariant(want[37])});
    EXPECT_FALSE(t->BookmarkValid(marks[1]));
    EXPECT_TRUE(t->BookmarkValid(marks[2]));
    EXPECT_THROW(t->GotoBookmark(marks[1]), EDatabaseError);
    EXPECT_THROW(t->GotoBookmark("garbage"), EDatabaseError);
}

TEST_F(SQLiteTableTest, LocateQueriesTheDatabase) {
    CreatePeople(50000);
    auto t = OpenTable("people");
    std::int64_t before = t->GetRowsRead();
    std::int64_t scanned = Connection.GetFullScanSteps();
    ASSERT_TRUE(t->Locate("id", TVariant(45000), {}));
    EXPECT_EQ(t->FieldByName("id")->GetAsInteger(), 45000);
    EXPECT_LT(t->GetRowsRead() - before, 400);  // a window, not a scan
    // SQLite searched too: the window's pages start at the key.
    EXPECT_LT(Connection.GetFullScanSteps() - scanned, 400);
    t->Next();
    EXPECT_EQ(t->FieldByName("id")->GetAsInteger(), 45001);
    t->Prior();
    t->Prior();
    EXPECT_EQ(t->FieldByName("id")->GetAsInteger(), 44999);

    // The first match in dataset order; case and prefix options.
    Connection.ExecSQL("UPDATE people SET name = 'Zebra' WHERE id IN (700, 900)");
    t->Refresh();
    ASSERT_TRUE(t->Locate("name", TVariant("Zebra"), {}));
    EXPECT_EQ(t->FieldByName("id")->GetAsInteger(), 700);
    EXPECT_FALSE(t->Locate("name", TVariant("zebra"), {}));
    EXPECT_EQ(t->FieldByName("id")->GetAsInteger(), 700);  // not moved
    ASSERT_TRUE(t->Locate("name", TVariant("zeB"), TLocateOptions{loCaseInsensitive, loPartialKey}));
    EXPECT_EQ(t->FieldByName("id")->GetAsInteger(), 700);
    ASSERT_TRUE(t->Locate("name;id", VarArrayOf({TVariant("Zebra"), TVariant(900)}), {}));
    EXPECT_EQ(t->FieldByName("id")->GetAsInteger(), 900);
    // Values are bound, never SQL.
    EXPECT_FALSE(t->Locate("name", TVariant("x' OR '1'='1"), {}));
    EXPECT_THROW(t->Locate("nope", TVariant(1), {}), EDatabaseError);
}

TEST_F(SQLiteTableTest, SequencedNumbersFollowMovesAndJumps) {
    CreatePeople(1000);
    auto t = OpenTable("people", "name;grp", 16);
    std::vector<std::int64_t> want = SqlOrder("people", "name, grp, id");
    t->SetSequenced(true);
    EXPECT_TRUE(t->IsSequenced());
    t->First();
    EXPECT_EQ(t->GetRecNo(), 1);
    t->MoveBy(100);
    EXPECT_EQ(t->GetRecNo(), 101);
    t->Last();
    EXPECT_EQ(t->GetRecNo(), 1000);
    t->MoveBy(-5);
    EXPECT_EQ(t->GetRecNo(), 995);
    ASSERT_TRUE(t->Locate("id", TVariant(want[612]), {}));
    EXPECT_EQ(t->GetRecNo(), 613);
    t->Next();
    EXPECT_EQ(t->GetRecNo(), 614);
    t->SetRecNo(321);
    EXPECT_EQ(t->FieldByName("id")->GetAsLargeInt(), want[320]);
    EXPECT_EQ(t->GetRecNo(), 321);
    EXPECT_EQ(t->GetRecordCount(), 1000);
}

TEST_F(SQLiteTableTest, ATableLongerThanTheRowCacheScansAndMovesBackThroughDroppedRows) {
    // 6000 rows with a text order: a scan reads pages of up to 1024 rows into
    // a cache of 2048, which drops its oldest rows and reuses their storage
    // many times; moving back must read the dropped rows again, in order,
    // with their own values.
    CreatePeople(6000);
    auto t = OpenTable("people", "name;grp");
    std::vector<std::int64_t> want = SqlOrder("people", "name, grp, id");
    EXPECT_EQ(ForwardIds(*t), want);
    EXPECT_EQ(BackwardIds(*t), want);
    t->SetSequenced(true);
    t->Last();
    EXPECT_EQ(t->MoveBy(-4500), -4500);
    EXPECT_EQ(t->FieldByName("id")->GetAsLargeInt(), want[5999 - 4500]);
    EXPECT_EQ(t->GetRecNo(), 6000 - 4500);
    for (int i = 0; i < 3000; ++i) t->Next();
    EXPECT_EQ(t->FieldByName("id")->GetAsLargeInt(), want[5999 - 4500 + 3000]);
    EXPECT_EQ(t->GetRecNo(), 6000 - 4500 + 3000);
    // Each record's own values, not those of a row whose storage it reused.
    TSQLiteStatement s = Connection.Prepare("SELECT name, grp FROM people WHERE id = ?1");
    for (int i = 0; i < 2500; ++i) t->Prior();
    std::int64_t id = t->FieldByName("id")->GetAsLargeInt();
    EXPECT_EQ(id, want[5999 - 4500 + 500]);
    s.Bind(1, TVariant(id));
    ASSERT_TRUE(s.Step());
    EXPECT_EQ(t->FieldByName("name")->GetAsString(), s.ColumnText(0));
    EXPECT_EQ(t->FieldByName("grp")->IsNull(), s.ColumnIsNull(1));
}

TEST_F(SQLiteTableTest, FiltersBecomeBoundWhereClausesThatMatchTheEnginesOwnEvaluation) {
    CreatePeople(600);
    auto t = OpenTable("people", "", 9);
    auto engine = OpenTable("people", "", 9);
    // With an OnFilterRecord handler the engine evaluates the expression
    // itself on each record: both must agree.
    engine->OnFilterRecord = [](TDataSet*, bool& accept) { accept = true; };
    const char* filters[] = {
        "qty > 5",
        "qty >= 2 and name like 'a%'",
        "not (name = 'ab')",
        "not (grp = 2) and not (name like 'b_')",
        "grp is null or name is null",
        "name is not null and not (grp <> 3)",
        "name = 'a*'",
        "name <> 'b*'",
        "(qty = 1 or qty = '2') and grp < 3",
        "name = null",
        "name > 'ba' and name <= 'cb'",
        "name like '%c'",
        "not (name like '%c')",
        "[qty] = 9",
    };
    for (const char* filter : filters) {
        SCOPED_TRACE(filter);
        t->SetFilter(filter);
        t->SetFiltered(true);
        engine->SetFilter(filter);
        engine->SetFiltered(true);
        std::vector<std::int64_t> got = ForwardIds(*t);
        EXPECT_EQ(got, ForwardIds(*engine));
        EXPECT_FALSE(got.empty());
        EXPECT_EQ(BackwardIds(*t), got);
        EXPECT_EQ(t->GetRecordCount(), static_cast<int>(got.size()));
    }
    // The count follows the dataset's own changes under a filter.
    t->SetFilter("qty > 5");
    int count = t->GetRecordCount();
    t->Append();
    t->FieldByName("qty")->SetAsInteger(1);  // outside the filter
    t->Post();
    t->Append();
    t->FieldByName("qty")->SetAsInteger(9);
    t->Post();
    EXPECT_EQ(t->GetRecordCount(), count + 1);
    t->Edit();
    t->FieldByName("qty")->SetAsInteger(0);  // leaves the filter
    t->Post();
    EXPECT_EQ(t->GetRecordCount(), count);
    EXPECT_EQ(Connection.QueryValue("SELECT count(*) FROM people WHERE qty > 5").AsInteger(), count);
    t->SetFilterOptions(TFilterOptions{foCaseInsensitive});
    engine->SetFilterOptions(TFilterOptions{foCaseInsensitive});
    for (const char* filter : {"name = 'AB'", "name like 'B%'", "name = 'C*'"}) {
        SCOPED_TRACE(filter);
        t->SetFilter(filter);
        engine->SetFilter(filter);
        EXPECT_EQ(ForwardIds(*t), ForwardIds(*engine));
        EXPECT_FALSE(ForwardIds(*t).empty());
    }
}

// SQL orders values of different kinds by storage class (every number before
// every text); the engine reads a text as a number where it reads as one.
// Such comparisons, "like" on numbers, and texts used as
// conditions are left to the engine; comparisons of one kind stay in SQL.
TEST_F(SQLiteTableTest, FiltersMixingKindsOfValuesMatchTheEnginesOwnEvaluation) {
    Connection.ExecSQL("CREATE TABLE mixed(id INTEGER PRIMARY KEY, name TEXT, qty INTEGER, day DATE, flag BOOLEAN)");
    Connection.ExecSQL(
        "INSERT INTO mixed VALUES (1, '10', 10, '2024-01-10', 1), (2, 'abc', 2, '2024-02-29', 0), "
        "(3, '3', 30, NULL, NULL), (4, NULL, NULL, '1999-12-31', 1), (5, 'true', 0, '2000-01-01', 0)");
    auto t = OpenTable("mixed");
    auto engine = OpenTable("mixed");
    engine->OnFilterRecord = [](TDataSet*, bool& accept) { accept = true; };
    engine->SetFiltered(true);
    for (const char* filter : {"name < 5", "name > 4", "qty < name", "name = qty", "not '0' = 0", "'#' < 0",
                               "qty = 'abc'", "qty like '1%'", "not name", "name",
                               "flag = 1", "day > 45000"}) {
        SCOPED_TRACE(filter);
        t->SetFilter(filter);
        t->SetFiltered(true);
        engine->SetFilter(filter);
        EXPECT_EQ(ForwardIds(*t), ForwardIds(*engine));
        t->SetFiltered(false);
    }
    // One kind on each side: the condition is SQL's, and the count is known.
    for (const char* filter : {"qty > 5", "name = '10'", "qty = '10'", "day >= '2000-01-01'", "name like '1%'",
                               "flag", "flag = 'true'"}) {
        SCOPED_TRACE(filter);
        t->SetFilter(filter);
        t->SetFiltered(true);
        engine->SetFilter(filter);
        EXPECT_EQ(ForwardIds(*t), ForwardIds(*engine));
        EXPECT_EQ(t->GetRecordCount(), static_cast<int>(ForwardIds(*engine).size()));
        t->SetFiltered(false);
    }
}

// A literal is read as the engine reads it: a text that is not quite a
// Boolean or a number stays a text, which the engine compares its own way.
TEST_F(SQLiteTableTest, LiteralsBesideAFieldAreReadAsTheEngineReadsThem) {
    Connection.ExecSQL("CREATE TABLE lits(id INTEGER PRIMARY KEY, qty INTEGER, flag BOOLEAN)");
    Connection.ExecSQL("INSERT INTO lits VALUES (1, 10, 1), (2, 2, 0), (3, NULL, 1), (4, 0, NULL)");
    auto t = OpenTable("lits");
    struct Case {
        std::string filter;
        std::vector<std::int64_t> ids;
    };
    const Case cases[] = {
        {"flag = 'True'", {1, 3}},
        {"qty >= 1 and flag = 'True'", {1}},
        {"flag = 'True '", {}},
        {std::string("qty >= 1 and flag = 'True\0\0'", sizeof("qty >= 1 and flag = 'True\0\0'") - 1), {}},
        {"qty = ' 10 '", {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        t->SetFilter(c.filter);
        t->SetFiltered(true);
        EXPECT_EQ(ForwardIds(*t), c.ids);
        t->SetFiltered(false);
    }
}

// A date field holds no time of day and a time field no day, but a literal
// compared with them may: the engine compares the whole value, so such a
// comparison is the engine's; the others stay SQL's, with a known count. A
// date-time literal at midnight matches the date-time the dataset wrote.
TEST_F(SQLiteTableTest, DateAndTimeFieldsCompareWithTheWholeValueOfALiteral) {
    // Date-times as the dataset writes them: in full, even at midnight.
    Connection.ExecSQL("CREATE TABLE days(id INTEGER PRIMARY KEY, day DATE, tm TIME, stamp DATETIME)");
    Connection.ExecSQL(
        "INSERT INTO days VALUES (1, '1899-12-30', '00:00:00', '1899-12-30 00:00:00'), "
        "(2, '2024-01-10', '15:00:00', '2024-01-10 15:00:00'), (3, '2024-01-11', '08:30:00', '2024-01-11 00:00:00'), "
        "(4, NULL, NULL, NULL), (5, '1899-12-29', '23:59:59', '1899-12-29 12:00:00')");
    auto t = OpenTable("days");
    struct Case {
        const char* filter;
        std::vector<std::int64_t> ids;
        bool sql;
    };
    const Case cases[] = {
        {"day >= '15:00'", {2, 3}, false},
        {"day < '2024-01-10 01:00:00'", {1, 2, 5}, false},
        {"day = '2024-01-10 01:00:00'", {}, false},
        {"tm > '2024-01-10 10:00:00'", {}, false},
        {"tm < '1899-12-29 06:00'", {}, false},
        {"day = '2024-01-10'", {2}, true},
        {"day <= '2024-01-10 00:00:00'", {1, 2, 5}, true},
        {"tm < '10:00'", {1, 3}, true},
        {"tm = '1899-12-30 15:00'", {2}, true},
        {"stamp = '2024-01-11'", {3}, true},
        {"stamp >= '2024-01-11'", {3}, true},
        {"stamp < '2024-01-10 15:00:00'", {1, 5}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        t->SetFilter(c.filter);
        t->SetFiltered(true);
        EXPECT_EQ(ForwardIds(*t), c.ids);
        EXPECT_EQ(BackwardIds(*t), c.ids);
        if (c.sql) {
            EXPECT_EQ(t->GetRecordCount(), static_cast<int>(c.ids.size()));
        }
        t->SetFiltered(false);
    }
}

TEST_F(SQLiteTableTest, HostileFiltersAndNamesChangeNothing) {
    CreatePeople(50);
    Connection.ExecSQL("CREATE TABLE keep(v)");
    auto t = OpenTable("people");
    // Literals that look like SQL are values.
    for (const char* filter : {"name = 'x''); DROP TABLE keep; --'", "name = '\" OR 1=1 --'",
                               "name like ''' OR ''1''=''1'", "qty = '1 OR 1=1'"}) {
        SCOPED_TRACE(filter);
        bool raised = false;
        try {
            t->SetFilter(filter);
            t->SetFiltered(true);
        } catch (const EDatabaseError&) {
            raised = true;  // "1 OR 1=1" is no number for qty
        }
        if (!raised) {
            EXPECT_TRUE(t->IsEmpty());
        }
        t->SetFiltered(false);
    }
    EXPECT_TRUE(Connection.TableExists("keep"));
    EXPECT_EQ(Connection.QueryValue("SELECT count(*) FROM people").AsInteger(), 50);

    // Field names that are not columns raise; nothing reaches SQL.
    for (const char* filter : {"[qty) OR 1=1 --] = 1", "[name\"] = 'a'", "nope = 1"}) {
        SCOPED_TRACE(filter);
        t->SetFilter(filter);
        EXPECT_THROW(t->SetFiltered(true), EDatabaseError);
        EXPECT_FALSE(t->GetFiltered());
    }
    EXPECT_EQ(ForwardIds(*t).size(), 50u);

    // Table and order names are checked against the catalogue.
    TSQLiteTable bad(nullptr);
    bad.SetConnection(&Connection);
    for (const char* name : {"people; DROP TABLE keep", "people\" --", "keep WHERE 0"}) {
        bad.SetTableName(name);
        EXPECT_THROW(bad.Open(), EDatabaseError);
        EXPECT_FALSE(bad.GetActive());
    }
    bad.SetTableName("people");
    bad.SetIndexFieldNames("name; DROP TABLE keep");
    EXPECT_THROW(bad.Open(), EDatabaseError);
    EXPECT_THROW(t->SetIndexFieldNames("qty) --"), EDatabaseError);
    EXPECT_TRUE(Connection.TableExists("keep"));
}

TEST_F(SQLiteTableTest, TablesAndColumnsWithHostileNamesWork) {
    const std::string table = "odd \"name\"; DROP TABLE keep; --";
    const std::string column = "col'\" --";
    Connection.ExecSQL("CREATE TABLE keep(v)");
    Connection.ExecSQL("CREATE TABLE " + QuoteIdentifier(table) + "(id INTEGER PRIMARY KEY, " +
                       QuoteIdentifier(column) + " TEXT)");
    Connection.ExecSQL("INSERT INTO " + QuoteIdentifier(table) + " VALUES (1, 'b'), (2, 'a')");
    auto t = OpenTable(table, column + " DESC");
    EXPECT_EQ(t->FieldByName(column)->GetAsString(), "b");
    t->SetFilter("[" + column + "] = 'a'");
    t->SetFiltered(true);
    EXPECT_EQ(t->FieldByName("id")->GetAsInteger(), 2);
    t->Edit();
    t->FieldByName(column)->SetAsString("c");
    t->Post();
    t->SetFiltered(false);
    t->Append();
    t->FieldByName(column)->SetAsString("d");
    t->Post();
    t->Delete();
    EXPECT_EQ(ForwardIds(*t), (std::vector<std::int64_t>{2, 1}));
    EXPECT_TRUE(Connection.TableExists("keep"));
}

TEST_F(SQLiteTableTest, MasterDetailShowsTheMastersRows) {
    Connection.ExecSQL(
        "CREATE TABLE customers(id INTEGER PRIMARY KEY, name TEXT);"
        "CREATE TABLE orders(id INTEGER PRIMARY KEY, customer_id INTEGER, amount REAL);"
        "INSERT INTO customers VALUES (1, 'a'), (2, 'b'), (3, 'c');"
        "INSERT INTO orders VALUES (10, 1, 1.5), (11, 2, 2.5), (12, 1, 3.5), (13, 2, 4.5), (14, 2, 5.5);");
    auto master = OpenTable("customers");
    TDataSource source(nullptr);
    source.SetDataSet(master.get());
    TSQLiteTable detail(nullptr);
    detail.SetConnection(&Connection);
    detail.SetTableName("orders");
    detail.SetMasterSource(&source);
    detail.SetMasterFields("id");
    detail.SetDetailFields("customer_id");
    detail.Open();
    EXPECT_EQ(ForwardIds(detail), (std::vector<std::int64_t>{10, 12}));
    master->Next();
    EXPECT_EQ(ForwardIds(detail), (std::vector<std::int64_t>{11, 13, 14}));
    EXPECT_EQ(detail.GetRecordCount(), 3);
    master->Next();
    EXPECT_TRUE(detail.IsEmpty());
    // A detail inserted under the master gets its key.
    detail.Insert();
    detail.FieldByName("amount")->SetAsFloat(9);
    detail.Post();
    EXPECT_EQ(Connection.QueryValue("SELECT customer_id FROM orders WHERE amount = 9").AsInteger(), 3);
    detail.SetMasterSource(nullptr);
    detail.Close();
}

TEST_F(SQLiteTableTest, EditsWriteThroughAndInsertsGetTheirKey) {
    Connection.ExecSQL(
        "CREATE TABLE items(id INTEGER PRIMARY KEY, name TEXT NOT NULL, price MONEY DEFAULT 1.5, "
        "made DATE, UNIQUE(name))");
    auto t = OpenTable("items");
    EXPECT_TRUE(t->IsEmpty());
    t->Append();
    t->FieldByName("name")->SetAsString("first");
    t->FieldByName("made")->SetAsDateTime(EncodeDate(2023, 5, 6));
    t->Post();
    EXPECT_EQ(t->GetState(), dsBrowse);
    EXPECT_EQ(t->FieldByName("id")->GetAsInteger(), 1);           // generated key
    EXPECT_DOUBLE_EQ(t->FieldByName("price")->GetAsFloat(), 1.5);  // default
    EXPECT_EQ(Connection.QueryValue("SELECT made FROM items").AsString(), "2023-05-06");
    t->Edit();
    t->FieldByName("price")->SetAsFloat(2.25);
    t->Post();
    EXPECT_DOUBLE_EQ(Connection.QueryValue("SELECT price FROM items WHERE id = 1").AsFloat(), 2.25);
    t->Insert();
    t->FieldByName("id")->SetAsInteger(10);
    t->FieldByName("name")->SetAsString("second");
    t->Post();
    EXPECT_EQ(ForwardIds(*t), (std::vector<std::int64_t>{1, 10}));
    t->First();
    t->Delete();
    EXPECT_EQ(t->FieldByName("id")->GetAsInteger(), 10);
    EXPECT_EQ(Connection.QueryValue("SELECT count(*) FROM items").AsInteger(), 1);
    t->Edit();
    t->FieldByName("name")->SetAsString("renamed");
    t->Cancel();
    EXPECT_EQ(t->FieldByName("name")->GetAsString(), "second");
    EXPECT_EQ(Connection.QueryValue("SELECT name FROM items").AsString(), "second");

    // Writes join the application's transaction.
    Connection.StartTransaction();
    t->Edit();
    t->FieldByName("name")->SetAsString("in transaction");
    t->Post();
    EXPECT_TRUE(Connection.InTransaction());
    Connection.Rollback();
    t->Refresh();
    EXPECT_EQ(t->FieldByName("name")->GetAsString(), "second");
}

TEST_F(SQLiteTableTest, RefusedWritesKeepTheStateAndTheUsersValues) {
    Connection.ExecSQL(
        "CREATE TABLE items(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, qty INTEGER CHECK (qty >= 0));"
        "INSERT INTO items VALUES (1, 'a', 1), (2, 'b', 2);");
    auto t = OpenTable("items");
    struct Case {
        const char* name;
        int qty;
        const char* message;
    };
    for (const Case& c : {Case{"a", 5, "UNIQUE constraint failed: items.name"},
                          Case{"z", -1, "CHECK constraint failed"}}) {
        SCOPED_TRACE(c.message);
        t->Append();
        t->FieldByName("name")->SetAsString(c.name);
        t->FieldByName("qty")->SetAsInteger(c.qty);
        try {
            t->Post();
            FAIL() << "the post must be refused";
        } catch (const EDatabaseError& e) {
            EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
        }
        EXPECT_EQ(t->GetState(), dsInsert);
        EXPECT_EQ(t->FieldByName("name")->GetAsString(), c.name);
        EXPECT_EQ(t->FieldByName("qty")->GetAsInteger(), c.qty);
        t->Cancel();
    }
    t->First();
    t->Edit();
    t->FieldByName("name")->SetAsString("b");
    EXPECT_THROW(t->Post(), EDatabaseError);
    EXPECT_EQ(t->GetState(), dsEdit);
    EXPECT_EQ(t->FieldByName("name")->GetAsString(), "b");
    t->FieldByName("name")->SetAsString("c");
    t->Post();
    EXPECT_EQ(Connection.QueryValue("SELECT name FROM items WHERE id = 1").AsString(), "c");
    EXPECT_FALSE(Connection.InTransaction());

    // A database another connection has locked: the post waits the busy
    // timeout, then fails and keeps the edit.
    TSQLiteConnection other(nullptr);
    other.SetDatabaseName(File.Path());
    other.Open();
    Connection.SetBusyTimeout(30);
    other.ExecSQL("BEGIN EXCLUSIVE");
    t->Edit();
    t->FieldByName("qty")->SetAsInteger(42);
    try {
        t->Post();
        FAIL() << "a locked database must refuse the post";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(e.Message().find("locked"), std::string::npos) << e.Message();
    }
    EXPECT_EQ(t->GetState(), dsEdit);
    EXPECT_EQ(t->FieldByName("qty")->GetAsInteger(), 42);
    EXPECT_THROW(t->Delete(), EDatabaseError);
    other.Rollback();
    t->Post();
    EXPECT_EQ(Connection.QueryValue("SELECT qty FROM items WHERE id = 1").AsInteger(), 42);
    t->Delete();
    EXPECT_EQ(Connection.QueryValue("SELECT count(*) FROM items").AsInteger(), 1);
}

TEST_F(SQLiteTableTest, RefreshShowsOtherUsersChangesAndKeepsTheRecord) {
    CreatePeople(100);
    auto t = OpenTable("people");
    TSQLiteConnection other(nullptr);
    other.SetDatabaseName(File.Path());
    other.Open();
    ASSERT_TRUE(t->Locate("id", TVariant(50), {}));
    other.ExecSQL("UPDATE people SET name = 'changed' WHERE id = 50");
    other.ExecSQL("DELETE FROM people WHERE id IN (49, 51)");
    t->Refresh();
    EXPECT_EQ(t->FieldByName("id")->GetAsInteger(), 50);
    EXPECT_EQ(t->FieldByName("name")->GetAsString(), "changed");
    t->Next();
    EXPECT_EQ(t->FieldByName("id")->GetAsInteger(), 52);
    t->Prior();
    t->Prior();
    EXPECT_EQ(t->FieldByName("id")->GetAsInteger(), 48);
    // The current record itself goes: a neighbour in the window of a
    // control becomes current.
    TDataSource source(nullptr);
    source.SetDataSet(t.get());
    TDataLink link;
    link.SetBufferCount(5);
    link.SetDataSource(&source);
    t->Next();
    other.ExecSQL("DELETE FROM people WHERE id = 50");
    t->Refresh();
    std::int64_t id = t->FieldByName("id")->GetAsLargeInt();
    EXPECT_TRUE(id == 48 || id == 52) << id;
    // Updating a record another user deleted fails and keeps the edit.
    ASSERT_TRUE(t->Locate("id", TVariant(60), {}));
    other.ExecSQL("DELETE FROM people WHERE id = 60");
    t->Edit();
    t->FieldByName("name")->SetAsString("mine");
    EXPECT_THROW(t->Post(), EDatabaseError);
    EXPECT_EQ(t->GetState(), dsEdit);
    t->Cancel();
    link.SetDataSource(nullptr);
}

TEST_F(SQLiteTableTest, TablesWithoutRowidOrWithTextKeysAndViews) {
    Connection.ExecSQL(
        "CREATE TABLE codes(code TEXT PRIMARY KEY, label TEXT) WITHOUT ROWID;"
        "INSERT INTO codes VALUES ('b', 'Bee'), ('a', 'Ay'), ('c', 'Sea');"
        "CREATE TABLE plain(v TEXT);"
        "INSERT INTO plain VALUES ('x'), ('y');"
        "CREATE VIEW labels AS SELECT label FROM codes;");
    auto codes = OpenTable("codes", "label DESC");
    std::vector<std::string> labels;
    for (codes->First(); !codes->GetEOF(); codes->Next()) labels.push_back(codes->FieldByName("label")->GetAsString());
    EXPECT_EQ(labels, (std::vector<std::string>{"Sea", "Bee", "Ay"}));
    codes->Edit();
    codes->FieldByName("code")->SetAsString("z");  // the key itself changes
    codes->Post();
    EXPECT_EQ(Connection.QueryValue("SELECT label FROM codes WHERE code = 'z'").AsString(), "Ay");
    EXPECT_EQ(codes->FieldByName("code")->GetAsString(), "z");

    auto plain = OpenTable("plain");  // rowid only
    plain->Last();
    plain->Edit();
    plain->FieldByName("v")->SetAsString("yy");
    plain->Post();
    EXPECT_EQ(Connection.QueryValue("SELECT v FROM plain WHERE rowid = 2").AsString(), "yy");

    auto view = OpenTable("labels", "label");
    EXPECT_FALSE(view->GetCanModify());
    std::vector<std::string> seen;
    for (view->First(); !view->GetEOF(); view->Next()) seen.push_back(view->FieldByName("label")->GetAsString());
    EXPECT_EQ(seen, (std::vector<std::string>{"Ay", "Bee", "Sea"}));
}

TEST_F(SQLiteTableTest, ReadOnlyTablesAndConnectionsRefuseEdits) {
    CreatePeople(5);
    auto t = OpenTable("people");
    t->SetReadOnly(true);
    EXPECT_FALSE(t->GetCanModify());
    EXPECT_THROW(t->Edit(), EDatabaseError);
    t->SetReadOnly(false);
    EXPECT_TRUE(t->GetCanModify());
    t->Close();
    Connection.SetReadOnly(true);
    t->Open();
    EXPECT_FALSE(t->GetCanModify());
    EXPECT_EQ(ForwardIds(*t).size(), 5u);
}

TEST_F(SQLiteTableTest, ClosingOrDestroyingTheConnectionClosesTheTable) {
    CreatePeople(5);
    auto t = OpenTable("people");
    Connection.Close();
    EXPECT_FALSE(t->GetActive());
    t->Open();  // reconnects
    EXPECT_TRUE(Connection.GetConnected());
    {
        auto owned = std::make_unique<TSQLiteConnection>(nullptr);
        owned->SetDatabaseName(File.Path());
        t->Close();
        t->SetConnection(owned.get());
        t->Open();
    }
    EXPECT_FALSE(t->GetActive());
    EXPECT_EQ(t->GetConnection(), nullptr);
    EXPECT_THROW(t->Open(), EDatabaseError);
}

TEST(SQLiteTablePublished, SettingsAreVisibleToFormsAndTheSumList) {
    TSQLiteConnection connection(nullptr);
    TSQLiteTable table(nullptr);
    TSQLiteQuery query(nullptr);
    for (const char* name : {"Connection", "TableName", "IndexFieldNames", "MasterSource", "MasterFields",
                             "DetailFields", "Filter", "Filtered", "Active", "Sequenced", "ReadOnly"})
        EXPECT_NE(GetPropInfo(&table, name), nullptr) << name;
    EXPECT_NE(GetPropInfo(&query, "SQL"), nullptr);
    EXPECT_EQ(GetPropInfo(&query, "MasterSource"), nullptr);
    for (const char* name : {"DatabaseName", "Connected", "ReadOnly", "BusyTimeout"})
        EXPECT_NE(GetPropInfo(&connection, name), nullptr) << name;
}

}  // namespace
}  // namespace vx
