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

// Checks TSQLiteTable by comparing what the dataset shows with what SQL on the same connection
// says. A test creates its table with ExecSQL, opens it through OpenTable and then walks, filters,
// numbers or edits it. ForwardIds and BackwardIds collect the ids in both directions, and SqlOrder
// gives the order SQLite itself produces. Small page sizes make a walk cross many window borders,
// where a row could be lost or repeated.
class SQLiteTableTest : public testing::Test {
protected:
    void SetUp() override {
        Connection.SetDatabaseName(File.Path());
        Connection.Open();
    }

    // Sets every property before Open. An empty order leaves the choice of order to the table. The
    // returned table uses the fixture's Connection, so it must be destroyed before the fixture is;
    // a local variable in a test does that.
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
        // SQLite sorts the rows here, so the result is an independent answer to compare with. The
        // caller adds id as the last column to settle ties. The default condition 1 is true for
        // every row.
        TSQLiteStatement s = Connection.Prepare("SELECT id FROM " + table + " WHERE " + where + " ORDER BY " +
                                                orderBy);
        std::vector<std::int64_t> ids;
        while (s.Step()) ids.push_back(s.ColumnInt64(0));
        return ids;
    }

    // Moves the cursor of the dataset and leaves it at the end.
    static std::vector<std::int64_t> ForwardIds(TDataSet& ds, const char* field = "id") {
        std::vector<std::int64_t> ids;
        for (ds.First(); !ds.GetEOF(); ds.Next()) ids.push_back(ds.FieldByName(field)->GetAsLargeInt());
        return ids;
    }

    // Walks from the last record to the first but inserts each id at the front, so the result can
    // be compared directly with a forward walk.
    static std::vector<std::int64_t> BackwardIds(TDataSet& ds) {
        std::vector<std::int64_t> ids;
        for (ds.Last(); !ds.GetBOF(); ds.Prior()) ids.insert(ids.begin(), ds.FieldByName("id")->GetAsLargeInt());
        return ids;
    }

    // Members are destroyed in reverse order, so Connection goes first, while File still exists.
    TTempDatabaseFile File;
    TSQLiteConnection Connection{nullptr};
};

TEST_F(SQLiteTableTest, FieldsTakeTypesSizesAndRulesFromTheCatalogue) {
    Connection.ExecSQL(
        "CREATE TABLE kinds(id INTEGER PRIMARY KEY, name VARCHAR(30) NOT NULL, note TEXT, price MONEY, qty INT,"
        " big BIGINT, small SMALLINT, ratio REAL, num NUMERIC, born DATE, seen DATETIME, at TIME, ok BOOLEAN,"
        " data BLOB, memo CLOB, loose, fixed CHAR(3) NOT NULL DEFAULT 'abc',"
        " twice INTEGER GENERATED ALWAYS AS (qty * 2) VIRTUAL)");
    // The insert leaves out id, fixed and twice: SQLite assigns the key, takes the default 'abc'
    // and computes twice as 3 * 2 = 6.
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
    // A NOT NULL column is required only when nothing else supplies its value: name is, but fixed
    // has a default and is not. The length in brackets becomes the size, 30 for name and 3 for
    // fixed. The generated column twice is read-only. The column loose declares no type at all and
    // is expected as ftLargeint while its row holds 42.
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
    // The loop below looks fields up by name, so only this count would reveal an extra field.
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
    // The explicit length of 2 is needed because the first byte is zero and would end a C string.
    EXPECT_EQ(t->FieldByName("data")->GetAsString(), std::string("\x00\xff", 2));
    EXPECT_EQ(t->FieldByName("twice")->GetAsInteger(), 6);
    EXPECT_TRUE(t->FieldByName("note")->GetAsString() == "n");
}

TEST_F(SQLiteTableTest, OrderColumnsHoldingValuesOfEveryStorageClassPageCorrectly) {
    // SQLite keeps what a column is given: integers, reals, texts, blobs
    // and NULLs side by side, sorted by its own rules (and NOCASE here).
    Connection.ExecSQL("CREATE TABLE mix(id INTEGER PRIMARY KEY, v INTEGER, t TEXT COLLATE NOCASE)");
    // The remainder x % 6 picks the storage class: integer, text, real, NULL or blob. The text '7'
    // of the last branch becomes the integer 7 through the column's INTEGER affinity. Each branch
    // yields 20 rows, so there are long runs of equal values.
    Connection.ExecSQL(
        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 120) "
        "INSERT INTO mix(id, v, t) SELECT x, CASE x % 6 WHEN 0 THEN x % 7 WHEN 1 THEN 'abc' || (x % 3) "
        "WHEN 2 THEN (x % 5) + 0.5 WHEN 3 THEN NULL WHEN 4 THEN x'01' ELSE '7' END, "
        "CASE x % 4 WHEN 0 THEN 'a' WHEN 1 THEN 'A' WHEN 2 THEN 'b' ELSE NULL END FROM c");
    for (const char* order : {"v", "v DESC", "t;v", "t DESC;v DESC"}) {
        SCOPED_TRACE(order);
        // With 4 rows to a page, the 20 NULLs in v span several pages, and only the id can tell
        // where the next page starts.
        auto t = OpenTable("mix", order, 4);
        std::string orderBy = order;
        // The dataset separates order columns with semicolons and SQL with commas, so "t;v"
        // becomes "t,v".
        std::replace(orderBy.begin(), orderBy.end(), ';', ',');
        std::vector<std::int64_t> want = SqlOrder("mix", orderBy + ", id");
        EXPECT_EQ(ForwardIds(*t), want);
        EXPECT_EQ(BackwardIds(*t), want);
        std::vector<TBookmark> marks;
        for (t->First(); !t->GetEOF(); t->MoveBy(13)) marks.push_back(t->GetBookmark());
        // Bookmarks taken 13 records apart must compare as earlier and later in dataset order, so
        // the answer is -1 for a descending order too.
        for (std::size_t i = 1; i < marks.size(); ++i) EXPECT_EQ(t->CompareBookmarks(marks[i - 1], marks[i]), -1);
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
    // 'True' counts as the Boolean and finds rows 1 and 3, but with a trailing space or zero bytes
    // it is an ordinary text that equals no flag. The number in ' 10 ' is still read as 10 despite
    // its spaces. The case with zero bytes passes its length from sizeof, less the final
    // terminator, because a plain C string would stop at the first zero.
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
        // Switched off again so that the next filter text is set while no filter is active.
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
    // Day zero of a TDateTime is 1899-12-30, so row 1 holds the value 0 in every column. Row 5
    // lies one day before it, where values are negative, and row 4 checks that NULL matches no
    // comparison.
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
    // A time alone means that time on day zero, so '15:00' is 0.625. Row 1 with day 0 and row 5
    // with day -1 are below it, and rows 2 and 3 match. Comparing texts would go wrong here:
    // '1899-12-30' sorts after '15:00' because 8 follows 5. In the same way, day 2024-01-10 counts
    // as midnight and is less than 01:00 on that day.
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
            // The count is checked only for the filters marked sql, which SQL can evaluate by
            // itself.
            EXPECT_EQ(t->GetRecordCount(), static_cast<int>(c.ids.size()));
        }
        t->SetFiltered(false);
    }
}
TEST_F(SQLiteTableTest, TablesWithoutRowidOrWithTextKeysAndViews) {
    Connection.ExecSQL(
        "CREATE TABLE codes(code TEXT PRIMARY KEY, label TEXT) WITHOUT ROWID;"
        "INSERT INTO codes VALUES ('b', 'Bee'), ('a', 'Ay'), ('c', 'Sea');"
        "CREATE TABLE plain(v TEXT);"
        "INSERT INTO plain VALUES ('x'), ('y');"
        "CREATE VIEW labels AS SELECT label FROM codes;");
    // The table has no rowid, so its rows can be told apart only by code, while the order is by
    // another column.
    auto codes = OpenTable("codes", "label DESC");
    std::vector<std::string> labels;
    for (codes->First(); !codes->GetEOF(); codes->Next()) labels.push_back(codes->FieldByName("label")->GetAsString());
    EXPECT_EQ(labels, (std::vector<std::string>{"Sea", "Bee", "Ay"}));
    // The loop above ended on the last record, so this edits 'Ay', whose code is 'a'.
    codes->Edit();
    codes->FieldByName("code")->SetAsString("z");  // the key itself changes
    codes->Post();
    EXPECT_EQ(Connection.QueryValue("SELECT label FROM codes WHERE code = 'z'").AsString(), "Ay");
    // After the write the record has to be found by its new key, since the old one no longer
    // exists.
    EXPECT_EQ(codes->FieldByName("code")->GetAsString(), "z");

    auto plain = OpenTable("plain");  // rowid only
    plain->Last();
    plain->Edit();
    plain->FieldByName("v")->SetAsString("yy");
    plain->Post();
    // The rows were inserted as 'x' and 'y' and have rowids 1 and 2, so the last record is rowid
    // 2.
    EXPECT_EQ(Connection.QueryValue("SELECT v FROM plain WHERE rowid = 2").AsString(), "yy");

    auto view = OpenTable("labels", "label");
    // A view can be ordered and browsed like a table but not written.
    EXPECT_FALSE(view->GetCanModify());
    std::vector<std::string> seen;
    for (view->First(); !view->GetEOF(); view->Next()) seen.push_back(view->FieldByName("label")->GetAsString());
    EXPECT_EQ(seen, (std::vector<std::string>{"Ay", "Bee", "Sea"}));
}

TEST(SQLiteTablePublished, SettingsAreVisibleToFormsAndTheSumList) {
    // Only the published properties are looked up, so nothing is opened and no database file is
    // needed.
    TSQLiteConnection connection(nullptr);
    TSQLiteTable table(nullptr);
    TSQLiteQuery query(nullptr);
    for (const char* name : {"Connection", "TableName", "IndexFieldNames", "MasterSource", "MasterFields",
                             "DetailFields", "Filter", "Filtered", "Active", "Sequenced", "ReadOnly"})
        EXPECT_NE(GetPropInfo(&table, name), nullptr) << name;
    EXPECT_NE(GetPropInfo(&query, "SQL"), nullptr);
    // A query takes its conditions from its SQL, and the master link of a table must not appear on
    // it.
    EXPECT_EQ(GetPropInfo(&query, "MasterSource"), nullptr);
    for (const char* name : {"DatabaseName", "Connected", "ReadOnly", "BusyTimeout"})
        EXPECT_NE(GetPropInfo(&connection, name), nullptr) << name;
}

}  // namespace
// Record numbers of a table read by its rowid: without gaps they follow
// from the rowids; a gap, a condition or another order counts again, with
// the same answers.
TEST_F(SQLiteTableTest, RecordNumbersByRowidAgreeWithAndWithoutGaps) {
    // The ids run from 1001 to 1300, so a record number can never be confused with an id.
    // Ascending, number 250 is id 1250; descending it is 1300 - 249 = 1051. Ordered by v, 'v1'
    // comes first, which is id 1001.
    Connection.ExecSQL("CREATE TABLE n(id INTEGER PRIMARY KEY, v TEXT)");
    Connection.ExecSQL("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 300) "
                       "INSERT INTO n SELECT x + 1000, 'v' || x FROM c");
    struct Case { const char* order; const char* where; int recNo; std::int64_t id; };
    // Opens a new table for each case, so no position or count carries over from the one before.
    // An empty where means no filter.
    auto check = [&](const Case& c) {
        auto t = OpenTable("n", c.order, 16);
        t->SetSequenced(true);
        if (*c.where) {
            t->SetFilter(c.where);
            t->SetFiltered(true);
        }
        t->SetRecNo(c.recNo);
        EXPECT_EQ(t->FieldByName("id")->GetAsLargeInt(), c.id) << c.order << " " << c.where << " " << c.recNo;
        EXPECT_EQ(t->GetRecNo(), c.recNo) << c.order << " " << c.where;
        // Back near the start by moving, then far again by number.
        t->SetRecNo(2);
        EXPECT_EQ(t->GetRecNo(), 2);
        // The second jump starts from record 2 and must land on the same record as the first.
        t->SetRecNo(c.recNo);
        EXPECT_EQ(t->FieldByName("id")->GetAsLargeInt(), c.id);
    };
    for (const Case& c : {Case{"", "", 250, 1250}, Case{"id DESC", "", 250, 1051}, Case{"v", "", 1, 1001}})
        check(c);
    Connection.ExecSQL("DELETE FROM n WHERE id = 1100");
    // Without id 1100, record 250 moves on by one in both directions: to 1251 ascending and to
    // 1050 descending. The filtered case starts at 1201, beyond the gap, so its record 50 is 1250.
    for (const Case& c : {Case{"", "", 250, 1251}, Case{"id DESC", "", 250, 1050}, Case{"", "id > 1200", 50, 1250}})
        check(c);
    EXPECT_EQ(OpenTable("n")->GetRecordCount(), 299);
}

}  // namespace vx
