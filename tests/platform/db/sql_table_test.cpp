// The SQL table datasets over every database they support (SQLite files
// and a private PostgreSQL server): lazy keyset windows in any order,
// bookmarks, Locate, filters, master/detail, editing, refreshing and their
// failures, with the same cases on each.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "platform/classes/typinfo.h"
#include "platform/db/datasource.h"
#include "tests/platform/db/sql_backend.h"

namespace vx {
namespace {

using test::TSQLBackend;

// Checks table datasets by comparing what they show with what the database itself returns. Each
// test builds its tables through the backend, opens a dataset, moves or edits it, and reads the
// truth back with direct SQL or through a second connection. The forward and backward walks turn a
// dataset into a list of ids, so one comparison covers order, gaps and repeats. A shared fixture
// owns the backend; two test classes add their own parameters and must create the backend, and
// skip if it cannot run, before a test body starts.
std::vector<std::int64_t> ForwardIds(TDataSet& ds, const char* field = "id") {
    std::vector<std::int64_t> ids;
    for (ds.First(); !ds.GetEOF(); ds.Next()) ids.push_back(ds.FieldByName(field)->GetAsLargeInt());
    return ids;
}

// Each id goes in at the front, so a walk from last to first yields the same list as a forward
// walk and the two can be compared directly.
std::vector<std::int64_t> BackwardIds(TDataSet& ds) {
    std::vector<std::int64_t> ids;
    for (ds.Last(); !ds.GetBOF(); ds.Prior()) ids.insert(ids.begin(), ds.FieldByName("id")->GetAsLargeInt());
    return ids;
}

// A fixture for one backend: the database, its connection, and the order
// the database itself gives.
class SQLTableFixture {
protected:
    // Only records whether the backend can run. The skip itself has to happen in SetUp, since
    // GTEST_SKIP returns just from the function that contains it. The call is qualified because
    // this member hides the free function of the same name.
    void MakeBackend(const std::string& name) {
        B = test::MakeBackend(name);
        std::string reason;
        Available = B->Available(reason);
        Reason = reason;
    }

    std::unique_ptr<TKeysetDataSet> OpenTable(const std::string& name, const std::string& order = "",
                                              int pageSize = 64) {
        return B->OpenTable(name, order, pageSize);
    }

    // The ids in the order the database gives for orderBy.
    std::vector<std::int64_t> SqlOrder(const std::string& table, const std::string& orderBy,
                                       const std::string& where = "1 = 1") {
        return B->Ids("SELECT id FROM " + table + " WHERE " + where + " ORDER BY " + orderBy);
    }

    // Owned by the fixture, so it outlives the datasets that tests hold as local variables.
    std::unique_ptr<TSQLBackend> B;
    bool Available = false;
    std::string Reason;
};

// The fixture is kept apart from the gtest base because the order tests need a different parameter
// type, a tuple, with the same helpers.
class SQLTableTest : public SQLTableFixture, public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        MakeBackend(GetParam());
        if (!Available) GTEST_SKIP() << B->Name() << " cannot run here: " << Reason;
    }
};

// The backend's name becomes the suffix of the test name, so it must hold only letters, digits or
// underscores.
std::string BackendName(const testing::TestParamInfo<const char*>& info) { return info.param; }

INSTANTIATE_TEST_SUITE_P(Backends, SQLTableTest, testing::ValuesIn(test::AllBackends), BackendName);

TEST_P(SQLTableTest, OpeningABigTableReadsOnePageAndCountsNothing) {
    B->CreatePeople(100000);
    auto t = OpenTable("people");
    EXPECT_LE(t->GetReadStatements(), 2);
    // With the page size of 64 this allows 130 rows out of 100000, so a dataset that loads the
    // table on opening fails here.
    EXPECT_LE(t->GetRowsRead(), 2 * t->GetPageSize() + 2);
    EXPECT_FALSE(t->IsSequenced());
    // Without sequencing the record number is unknown and reads as -1, because finding it would
    // mean counting rows.
    EXPECT_EQ(t->GetRecNo(), -1);
    t->Last();
    EXPECT_EQ(t->FieldByName("id")->GetAsInteger(), 100000);
    // The limit is the total since opening. Last may add about two pages, which it can do only by
    // reading from the far end, not by walking there.
    EXPECT_LE(t->GetRowsRead(), 4 * t->GetPageSize() + 4);

    // The count is read once and then follows the dataset's own changes.
    EXPECT_EQ(t->GetRecordCount(), 100000);
    std::int64_t statements = t->GetReadStatements();
    EXPECT_EQ(t->GetRecordCount(), 100000);
    EXPECT_EQ(t->GetReadStatements(), statements);  // kept, not counted again
    t->Append();
    t->FieldByName("id")->SetAsInteger(100001);
    t->FieldByName("name")->SetAsString("new");
    t->Post();
    EXPECT_EQ(t->GetRecordCount(), 100001);
    t->Delete();
    // The first delete removes the posted record 100001, which was current. The one before it,
    // 100000, then becomes current and goes too, leaving 99999.
    t->Delete();
    EXPECT_EQ(t->GetRecordCount(), 99999);
    EXPECT_EQ(B->Value("SELECT count(*) FROM people").AsInteger(), 99999);
}

// Pairs the dataset's own notation for an order with the SQL that should give the same rows. The
// SQL ends in id because the dataset breaks ties by the key; without it, equal names could come in
// any order.
struct OrderCase {
    const char* indexFieldNames;
    const char* orderBy;
};

class SQLTableOrder : public SQLTableFixture,
                      public testing::TestWithParam<std::tuple<const char*, OrderCase>> {
protected:
    void SetUp() override {
        MakeBackend(std::get<0>(GetParam()));
        if (!Available) GTEST_SKIP() << B->Name() << " cannot run here: " << Reason;
    }
};

TEST_P(SQLTableOrder, BrowsesEveryRowOnceInOrderBothWays) {
    const OrderCase& order = std::get<1>(GetParam());
    // 503 is 71 pages of 7 and 6 rows over, so the walks also meet a page that is not full.
    B->CreatePeople(503);
    // A small page makes every kind of page boundary (duplicates, NULLs)
    // happen many times; NULLs sort where the database sorts them.
    auto t = OpenTable("people", order.indexFieldNames, 7);
    std::vector<std::int64_t> want = SqlOrder("people", order.orderBy);
    EXPECT_EQ(ForwardIds(*t), want);
    EXPECT_EQ(BackwardIds(*t), want);
    // Long moves and their distances.
    t->First();
    // MoveBy returns the distance really moved, which equals the request while there are enough
    // rows.
    EXPECT_EQ(t->MoveBy(250), 250);
    EXPECT_EQ(t->FieldByName("id")->GetAsLargeInt(), want[250]);
    EXPECT_EQ(t->MoveBy(-100), -100);
    EXPECT_EQ(t->FieldByName("id")->GetAsLargeInt(), want[150]);
    // From row 150 only 352 rows remain before the last, row 502, so a request for 1000 returns
    // 352. The dataset is then at EOF with the last record still current.
    EXPECT_EQ(t->MoveBy(1000), static_cast<int>(want.size()) - 1 - 150);
    EXPECT_TRUE(t->GetEOF());
    EXPECT_EQ(t->FieldByName("id")->GetAsLargeInt(), want.back());
    // Bookmarks compare in the same order.
    std::vector<TBookmark> marks;
    // The marks fall on rows 0, 29, 58 and so on to 493. The next step would pass row 502, which
    // sets EOF and ends the loop.
    for (t->First(); !t->GetEOF(); t->MoveBy(29)) marks.push_back(t->GetBookmark());
    for (std::size_t i = 1; i < marks.size(); ++i) EXPECT_EQ(t->CompareBookmarks(marks[i - 1], marks[i]), -1);
}

// Built from the SQL text, since the field list may be empty. Characters that gtest does not allow
// become underscores: "name, id" gives name__id. Two cases with the same SQL would collide.
std::string OrderName(const testing::TestParamInfo<std::tuple<const char*, OrderCase>>& info) {
    std::string name = std::string(std::get<0>(info.param)) + "_";
    // The cast is needed because isalnum is undefined for negative char values.
    for (const char* c = std::get<1>(info.param).orderBy; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

// The cases cover the default key order, ascending and descending parts mixed in one order, a
// lower-case desc and a space after the semicolon. Each runs on each backend.
INSTANTIATE_TEST_SUITE_P(
    Orders, SQLTableOrder,
    testing::Combine(testing::ValuesIn(test::AllBackends),
                     testing::Values(OrderCase{"", "id"}, OrderCase{"name", "name, id"},
                                     OrderCase{"grp;name", "grp, name, id"},
                                     OrderCase{"grp DESC;name", "grp DESC, name, id"},
                                     OrderCase{"name desc; qty", "name DESC, qty, id"},
                                     OrderCase{"qty;grp desc", "qty, grp DESC, id"})),
    OrderName);

TEST_P(SQLTableTest, ChangingTheOrderKeepsTheCurrentRecord) {
    B->CreatePeople(300);
    auto t = OpenTable("people");
    ASSERT_TRUE(t->Locate("id", TVariant(123), {}));
    // The order changes while the table is open, so the rows have to be read anew around record
    // 123, whose position is now different.
    B->SetIndexFieldNames(*t, "name DESC;grp");
    EXPECT_EQ(t->FieldByName("id")->GetAsInteger(), 123);
    EXPECT_EQ(ForwardIds(*t), SqlOrder("people", "name DESC, grp, id"));
    // A bad name keeps the old order.
    EXPECT_THROW(B->SetIndexFieldNames(*t, "nope"), EDatabaseError);
    EXPECT_EQ(ForwardIds(*t), SqlOrder("people", "name DESC, grp, id"));
}

TEST_P(SQLTableTest, BookmarksReturnCompareInOrderAndAskTheDatabase) {
    B->CreatePeople(400);
    auto t = OpenTable("people", "name;grp", 5);
    std::vector<std::int64_t> want = SqlOrder("people", "name, grp, id");
    std::vector<TBookmark> marks;
    // 400 rows in steps of 37 give marks on rows 0, 37 and so on to 370, so mark i belongs to
    // want[i * 37]. The page size of 5 puts them far outside one another's pages.
    for (t->First(); !t->GetEOF(); t->MoveBy(37)) marks.push_back(t->GetBookmark());
    // The code below uses marks 1 and 2 by index, so the test must stop here if there are too few.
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
        // A bookmark taken after the jump equals the one used for it, so it depends on the record
        // and not on the way there.
        EXPECT_EQ(t->GetBookmark(), marks[i]);
    }
    // Another user deletes a record: its bookmark is no longer valid.
    auto other = B->OtherUser();
    other->Exec("DELETE FROM people WHERE id = $1", {TVariant(want[37])});
    // The dataset has not been refreshed, so it learns of the deletion only by asking the
    // database. Mark 2 shows that one lost record does not spoil the others.
    EXPECT_FALSE(t->BookmarkValid(marks[1]));
    EXPECT_TRUE(t->BookmarkValid(marks[2]));
    EXPECT_THROW(t->GotoBookmark(marks[1]), EDatabaseError);
    // Text that is no bookmark at all raises the same kind of error as a lost record.
    EXPECT_THROW(t->GotoBookmark("garbage"), EDatabaseError);
}

TEST_P(SQLTableTest, LocateQueriesTheDatabase) {
    B->CreatePeople(50000);
    auto t = OpenTable("people");
    std::int64_t before = t->GetRowsRead();
    // Taken before the search so that only the steps it adds are counted. A negative value means
    // the backend has no such figure and the check is left out.
    std::int64_t scanned = B->FullScanSteps();
    ASSERT_TRUE(t->Locate("id", TVariant(45000), {}));
    EXPECT_EQ(t->FieldByName("id")->GetAsInteger(), 45000);
    // A walk from the first record would read about 45000 rows to get here.
    EXPECT_LT(t->GetRowsRead() - before, 400);  // a window, not a scan
    // The database searched too: the window's pages start at the key.
    if (scanned >= 0) {
        EXPECT_LT(B->FullScanSteps() - scanned, 400);
    }
    t->Next();
    EXPECT_EQ(t->FieldByName("id")->GetAsInteger(), 45001);
    // The first Prior returns from 45001 to the found record and the second goes beyond it, so
    // rows on both sides of the key are reachable after a jump.
    t->Prior();
    t->Prior();
    EXPECT_EQ(t->FieldByName("id")->GetAsInteger(), 44999);

    // The first match in dataset order; case and prefix options.
    B->Exec("UPDATE people SET name = 'Zebra' WHERE id IN (700, 900)");
    // The update went round the dataset, which has to read its rows again before they are searched
    // and shown.
    t->Refresh();
    ASSERT_TRUE(t->Locate("name", TVariant("Zebra"), {}));
    EXPECT_EQ(t->FieldByName("id")->GetAsInteger(), 700);
    EXPECT_FALSE(t->Locate("name", TVariant("zebra"), {}));
    EXPECT_EQ(t->FieldByName("id")->GetAsInteger(), 700);  // not moved
    // "zeB" matches only with both options: it differs in case and is just the start of "Zebra".
    ASSERT_TRUE(t->Locate("name", TVariant("zeB"), TLocateOptions{loCaseInsensitive, loPartialKey}));
    EXPECT_EQ(t->FieldByName("id")->GetAsInteger(), 700);
    // With several fields the values come as an array in the same order. The id picks record 900,
    // where the name alone would stop at 700.
    ASSERT_TRUE(t->Locate("name;id", VarArrayOf({TVariant("Zebra"), TVariant(900)}), {}));
    EXPECT_EQ(t->FieldByName("id")->GetAsInteger(), 900);
    // Values are bound, never SQL.
    EXPECT_FALSE(t->Locate("name", TVariant("x' OR '1'='1"), {}));
    // An unknown field is an error, not a search that finds nothing, which would return false.
    EXPECT_THROW(t->Locate("nope", TVariant(1), {}), EDatabaseError);
}

TEST_P(SQLTableTest, SequencedNumbersFollowMovesAndJumps) {
    B->CreatePeople(1000);
    auto t = OpenTable("people", "name;grp", 16);
    std::vector<std::int64_t> want = SqlOrder("people", "name, grp, id");
    // Sequencing is switched on for an open dataset. Record numbers count from 1, so row index 612
    // is number 613.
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
    // A jump does not pass the rows between, so the number cannot come from counting steps and has
    // to be worked out for the new place.
    ASSERT_TRUE(t->Locate("id", TVariant(want[612]), {}));
    EXPECT_EQ(t->GetRecNo(), 613);
    t->Next();
    EXPECT_EQ(t->GetRecNo(), 614);
    // Works the other way: number 321 must lead to row index 320 in the dataset's order.
    t->SetRecNo(321);
    EXPECT_EQ(t->FieldByName("id")->GetAsLargeInt(), want[320]);
    EXPECT_EQ(t->GetRecNo(), 321);
    EXPECT_EQ(t->GetRecordCount(), 1000);
}

TEST_P(SQLTableTest, ATableLongerThanTheRowCacheScansAndMovesBackThroughDroppedRows) {
    // 6000 rows with a text order: a scan reads pages of up to 1024 rows into
    // a cache of 2048, which drops its oldest rows and reuses their storage
    // many times; moving back must read the dropped rows again, in order,
    // with their own values.
    B->CreatePeople(6000);
    auto t = OpenTable("people", "name;grp");
    std::vector<std::int64_t> want = SqlOrder("people", "name, grp, id");
    EXPECT_EQ(ForwardIds(*t), want);
    EXPECT_EQ(BackwardIds(*t), want);
    t->SetSequenced(true);
    t->Last();
    // From row 5999 this goes to row 1499, number 1500, well beyond the 2048 rows the cache can
    // hold.
    EXPECT_EQ(t->MoveBy(-4500), -4500);
    EXPECT_EQ(t->FieldByName("id")->GetAsLargeInt(), want[5999 - 4500]);
    EXPECT_EQ(t->GetRecNo(), 6000 - 4500);
    // 3000 single steps are more than the cache holds, so the rows the walk started from are
    // dropped on the way to row 4499.
    for (int i = 0; i < 3000; ++i) t->Next();
    EXPECT_EQ(t->FieldByName("id")->GetAsLargeInt(), want[5999 - 4500 + 3000]);
    EXPECT_EQ(t->GetRecNo(), 6000 - 4500 + 3000);
    // Each record's own values, not those of a row whose storage it reused.
    for (int i = 0; i < 2500; ++i) t->Prior();
    std::int64_t id = t->FieldByName("id")->GetAsLargeInt();
    EXPECT_EQ(id, want[5999 - 4500 + 500]);
    TVariant name = B->Value("SELECT name FROM people WHERE id = $1", {TVariant(id)});
    TVariant grp = B->Value("SELECT grp FROM people WHERE id = $1", {TVariant(id)});
    // A NULL name reads as an empty string through the field, so the expected value is mapped the
    // same way. The NULL flag itself is compared on grp below.
    EXPECT_EQ(t->FieldByName("name")->GetAsString(), name.IsNull() ? "" : name.AsString());
    EXPECT_EQ(t->FieldByName("grp")->IsNull(), grp.IsNull());
}

TEST_P(SQLTableTest, FiltersBecomeBoundWhereClausesThatMatchTheEnginesOwnEvaluation) {
    B->CreatePeople(600);
    auto t = OpenTable("people", "", 9);
    // The same table and page size as the dataset under test, so a difference in the result can
    // come only from how the filter is evaluated.
    auto engine = OpenTable("people", "", 9);
    // With an OnFilterRecord handler the engine evaluates the expression
    // itself on each record: both must agree.
    engine->OnFilterRecord = [](TDataSet*, bool& accept) { accept = true; };
    // Besides plain comparisons the list holds negations and NULL tests, where SQL's three-valued
    // logic could easily part from the engine's evaluation, and patterns with one or both kinds of
    // wildcard.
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
        // From the second round on, filtering is still active here, so replacing the text must
        // take effect on an open, filtered dataset.
        t->SetFilter(filter);
        t->SetFiltered(true);
        engine->SetFilter(filter);
        engine->SetFiltered(true);
        std::vector<std::int64_t> got = ForwardIds(*t);
        EXPECT_EQ(got, ForwardIds(*engine));
        // Two empty lists would agree too, so each filter has to select something for the
        // comparison to mean anything.
        EXPECT_FALSE(got.empty());
        EXPECT_EQ(BackwardIds(*t), got);
        EXPECT_EQ(t->GetRecordCount(), static_cast<int>(got.size()));
    }
    // The count follows the dataset's own changes under a filter.
    t->SetFilter("qty > 5");
    int count = t->GetRecordCount();
    t->Append();
    t->FieldByName("id")->SetAsInteger(10001);
    t->FieldByName("qty")->SetAsInteger(1);  // outside the filter
    t->Post();
    t->Append();
    t->FieldByName("id")->SetAsInteger(10002);
    t->FieldByName("qty")->SetAsInteger(9);
    t->Post();
    EXPECT_EQ(t->GetRecordCount(), count + 1);
    // Record 10002 is current after its post. Its change from 9 to 0 must take one off the count,
    // though no row was deleted.
    t->Edit();
    t->FieldByName("qty")->SetAsInteger(0);  // leaves the filter
    t->Post();
    EXPECT_EQ(t->GetRecordCount(), count);
    EXPECT_EQ(B->Value("SELECT count(*) FROM people WHERE qty > 5").AsInteger(), count);
    // Both datasets get the option, since it changes how the SQL is built on one side and how the
    // engine compares on the other.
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

// SQL compares values of different kinds its own way (SQLite by storage
// class, every number before every text; a typed database by casting, or
// not at all); the engine reads a text as a number where it reads as one.
// Such comparisons, "like" on numbers, and texts used as conditions are
// left to the engine; comparisons of one kind stay in SQL.
TEST_P(SQLTableTest, FiltersMixingKindsOfValuesMatchTheEnginesOwnEvaluation) {
    // The names include texts that read as numbers, a text that does not, and a NULL, so each
    // filter meets values that convert and values that cannot.
    B->Exec("CREATE TABLE mixed(id INTEGER PRIMARY KEY, name TEXT, qty INTEGER, day DATE, flag BOOLEAN)");
    B->Exec("INSERT INTO mixed VALUES (1, '10', 10, '2024-01-10', TRUE), (2, 'abc', 2, '2024-02-29', FALSE), "
            "(3, '3', 30, NULL, NULL), (4, NULL, NULL, '1999-12-31', TRUE), (5, 'true', 0, '2000-01-01', FALSE)");
    auto t = OpenTable("mixed");
    auto engine = OpenTable("mixed");
    // The handler accepts each record, so the filter text alone decides. Its presence is what
    // keeps the evaluation in the engine.
    engine->OnFilterRecord = [](TDataSet*, bool& accept) { accept = true; };
    engine->SetFiltered(true);
    // For name < 5 the two readings part on row 1: as text '10' sorts before '5', but as a number
    // 10 is larger.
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
        // The count is compared only in this loop, where the whole condition can run in SQL. The
        // expected number comes from the engine's walk.
        EXPECT_EQ(t->GetRecordCount(), static_cast<int>(ForwardIds(*engine).size()));
        t->SetFiltered(false);
    }
}

TEST_P(SQLTableTest, HostileFiltersAndNamesChangeNothing) {
    B->CreatePeople(50);
    // A witness table: if any text below were run as SQL, its DROP would remove it, which the test
    // checks by name.
    B->Exec("CREATE TABLE keep(v integer)");
    auto t = OpenTable("people");
    // Literals that look like SQL are values.
    for (const char* filter : {"name = 'x''); DROP TABLE keep; --'", "name = '\" OR 1=1 --'",
                               "name like ''' OR ''1''=''1'", "qty = '1 OR 1=1'", "name like '%\\'' OR 1=1 --'"}) {
        SCOPED_TRACE(filter);
        // Two results are acceptable, an error or an empty dataset. What must not happen is that
        // the literal turns into a condition and lets rows through.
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
    EXPECT_TRUE(B->TableExists("keep"));
    EXPECT_EQ(B->Value("SELECT count(*) FROM people").AsInteger(), 50);

    // Field names that are not columns raise; nothing reaches SQL.
    for (const char* filter : {"[qty) OR 1=1 --] = 1", "[name\"] = 'a'", "nope = 1"}) {
        SCOPED_TRACE(filter);
        t->SetFilter(filter);
        // With filtering off, setting the text raises nothing; the names are checked when the
        // filter is turned on. The failure must leave filtering off, so the table can still be
        // browsed below.
        EXPECT_THROW(t->SetFiltered(true), EDatabaseError);
        EXPECT_FALSE(t->GetFiltered());
    }
    EXPECT_EQ(ForwardIds(*t).size(), 50u);

    // Table and order names are checked against the catalogue.
    auto bad = B->NewTable("people");
    for (const char* name : {"people; DROP TABLE keep", "people\" --", "keep WHERE 0"}) {
        bad = B->NewTable(name);
        // Creating a dataset with a bad name is allowed, since the name is looked up only on
        // opening. A failed open leaves the dataset inactive.
        EXPECT_THROW(bad->Open(), EDatabaseError);
        EXPECT_FALSE(bad->GetActive());
    }
    bad = B->NewTable("people");
    // On a closed table the order is just stored and the error comes from Open. On an open one, as
    // for t below, the setter itself raises.
    B->SetIndexFieldNames(*bad, "name; DROP TABLE keep");
    EXPECT_THROW(bad->Open(), EDatabaseError);
    EXPECT_THROW(B->SetIndexFieldNames(*t, "qty) --"), EDatabaseError);
    EXPECT_TRUE(B->TableExists("keep"));
}

TEST_P(SQLTableTest, TablesAndColumnsWithHostileNamesWork) {
    const std::string table = "odd \"name\"; DROP TABLE keep; --";
    const std::string column = "col'\" --";
    B->Exec("CREATE TABLE keep(v integer)");
    // Statements written by the test must quote both names. The dataset calls below take them raw,
    // so the quoting there is the dataset's own work.
    B->Exec("CREATE TABLE " + QuoteIdentifier(table) + "(id " + B->GeneratedKey() + ", " + QuoteIdentifier(column) +
            " TEXT)");
    B->Exec("INSERT INTO " + QuoteIdentifier(table) + " (" + QuoteIdentifier(column) + ") VALUES ('b'), ('a')");
    // The column name itself holds a space, a quote and two dashes, so only the final DESC may be
    // split off as the direction. Descending order puts 'b', id 1, first.
    auto t = OpenTable(table, column + " DESC");
    EXPECT_EQ(t->FieldByName(column)->GetAsString(), "b");
    t->SetFilter("[" + column + "] = 'a'");
    t->SetFiltered(true);
    // In a filter the brackets mark where the name begins and ends. The value 'a' belongs to the
    // second inserted row.
    EXPECT_EQ(t->FieldByName("id")->GetAsInteger(), 2);
    t->Edit();
    t->FieldByName(column)->SetAsString("c");
    t->Post();
    t->SetFiltered(false);
    t->Append();
    t->FieldByName(column)->SetAsString("d");
    t->Post();
    // The appended 'd' is current after its post, so this removes it again. What remains in
    // descending order is 'c' with id 2, then 'b' with id 1.
    t->Delete();
    EXPECT_EQ(ForwardIds(*t), (std::vector<std::int64_t>{2, 1}));
    EXPECT_TRUE(B->TableExists("keep"));
}

TEST_P(SQLTableTest, MasterDetailShowsTheMastersRows) {
    B->Exec("CREATE TABLE customers(id INTEGER PRIMARY KEY, name TEXT)");
    B->Exec("CREATE TABLE orders(id " + B->GeneratedKey() + ", customer_id INTEGER, amount REAL)");
    B->Exec("INSERT INTO customers VALUES (1, 'a'), (2, 'b'), (3, 'c')");
    B->Exec("INSERT INTO orders(customer_id, amount) VALUES (1, 1.5), (2, 2.5), (1, 3.5), (2, 4.5), (2, 5.5)");
    auto master = OpenTable("customers");
    TDataSource source(nullptr);
    source.SetDataSet(master.get());
    auto detail = B->NewTable("orders");
    // The link is complete before Open, so the first read is already limited to the master's
    // current customer.
    detail->SetMasterSource(&source);
    detail->SetMasterFields("id");
    detail->SetDetailFields("customer_id");
    detail->Open();
    EXPECT_EQ(ForwardIds(*detail), (std::vector<std::int64_t>{1, 3}));
    // Only the master moves. The detail follows through the data source without being reopened,
    // from orders 1 and 3 to 2, 4 and 5.
    master->Next();
    EXPECT_EQ(ForwardIds(*detail), (std::vector<std::int64_t>{2, 4, 5}));
    EXPECT_EQ(detail->GetRecordCount(), 3);
    master->Next();
    EXPECT_TRUE(detail->IsEmpty());
    // A detail inserted under the master gets its key.
    detail->Insert();
    // Only the amount is set. The customer comes from the master's current record, 3, and the id
    // from the database: five rows exist, so it is 6.
    detail->FieldByName("amount")->SetAsFloat(9);
    detail->Post();
    EXPECT_EQ(B->Value("SELECT customer_id FROM orders WHERE amount = 9").AsInteger(), 3);
    EXPECT_EQ(ForwardIds(*detail), (std::vector<std::int64_t>{6}));
    // The detail lets go of the data source first, so closing it no longer involves the master.
    detail->SetMasterSource(nullptr);
    detail->Close();
}

TEST_P(SQLTableTest, EditsWriteThroughAndInsertsGetTheirKey) {
    B->Exec("CREATE TABLE items(id " + B->GeneratedKey() + ", name TEXT NOT NULL, price " + B->CurrencyType() +
            " DEFAULT 1.5, made DATE, UNIQUE(name))");
    auto t = OpenTable("items");
    EXPECT_TRUE(t->IsEmpty());
    t->Append();
    t->FieldByName("name")->SetAsString("first");
    t->FieldByName("made")->SetAsDateTime(EncodeDate(2023, 5, 6));
    t->Post();
    EXPECT_EQ(t->GetState(), dsBrowse);
    // Neither id nor price was set by the test. The posted record has to be read back for the
    // values the database filled in to appear in the fields.
    EXPECT_EQ(t->FieldByName("id")->GetAsInteger(), 1);           // generated key
    EXPECT_DOUBLE_EQ(t->FieldByName("price")->GetAsFloat(), 1.5);  // default
    EXPECT_EQ(t->FieldByName("price")->GetDataType(), ftCurrency);
    EXPECT_EQ(B->Value("SELECT made FROM items").AsString(), "2023-05-06");
    t->Edit();
    t->FieldByName("price")->SetAsFloat(2.25);
    t->Post();
    EXPECT_DOUBLE_EQ(B->Value("SELECT price FROM items WHERE id = 1").AsFloat(), 2.25);
    t->Insert();
    // A key given by the user is kept; the database generates one only when the field is left
    // unset.
    t->FieldByName("id")->SetAsInteger(10);
    t->FieldByName("name")->SetAsString("second");
    t->Post();
    EXPECT_EQ(ForwardIds(*t), (std::vector<std::int64_t>{1, 10}));
    t->First();
    t->Delete();
    // After a delete the following record becomes current, here id 10.
    EXPECT_EQ(t->FieldByName("id")->GetAsInteger(), 10);
    EXPECT_EQ(B->Value("SELECT count(*) FROM items").AsInteger(), 1);
    t->Edit();
    t->FieldByName("name")->SetAsString("renamed");
    t->Cancel();
    EXPECT_EQ(t->FieldByName("name")->GetAsString(), "second");
    EXPECT_EQ(B->Value("SELECT name FROM items").AsString(), "second");

    // Writes join the application's transaction.
    B->StartTransaction();
    // The post must use the open transaction and must not commit it, or the rollback below would
    // have nothing to undo.
    t->Edit();
    t->FieldByName("name")->SetAsString("in transaction");
    t->Post();
    EXPECT_TRUE(B->InTransaction());
    B->Rollback();
    // The rollback happens outside the dataset, which may still hold the posted name until it
    // reads the row again.
    t->Refresh();
    EXPECT_EQ(t->FieldByName("name")->GetAsString(), "second");
}

TEST_P(SQLTableTest, RefusedWritesKeepTheStateAndTheUsersValues) {
    B->Exec("CREATE TABLE items(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, qty INTEGER CHECK (qty >= 0))");
    B->Exec("INSERT INTO items VALUES (1, 'a', 1), (2, 'b', 2)");
    auto t = OpenTable("items");
    struct Case {
        int id;
        const char* name;
        int qty;
        const char* message;
    };
    // The first case repeats the name 'a' and breaks only the unique constraint; the second has a
    // new name and breaks only the check on qty. The expected message therefore identifies which
    // one refused the row.
    for (const Case& c : {Case{3, "a", 5, B->UniqueMessage()}, Case{4, "z", -1, B->CheckMessage()}}) {
        SCOPED_TRACE(c.message);
        t->Append();
        t->FieldByName("id")->SetAsInteger(c.id);
        t->FieldByName("name")->SetAsString(c.name);
        t->FieldByName("qty")->SetAsInteger(c.qty);
        try {
            t->Post();
            FAIL() << "the post must be refused";
        } catch (const EDatabaseError& e) {
            EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
        }
        // The record is still being inserted, with the typed values in place, so a user could
        // correct it and post again.
        EXPECT_EQ(t->GetState(), dsInsert);
        EXPECT_EQ(t->FieldByName("name")->GetAsString(), c.name);
        EXPECT_EQ(t->FieldByName("qty")->GetAsInteger(), c.qty);
        // The refused insert is still open and has to be dropped before the next case can start
        // its own.
        t->Cancel();
    }
    t->First();
    t->Edit();
    t->FieldByName("name")->SetAsString("b");
    EXPECT_THROW(t->Post(), EDatabaseError);
    EXPECT_EQ(t->GetState(), dsEdit);
    EXPECT_EQ(t->FieldByName("name")->GetAsString(), "b");
    // The correction goes into the same edit, with no second call to Edit, which shows that a
    // refused post leaves the edit usable.
    t->FieldByName("name")->SetAsString("c");
    t->Post();
    EXPECT_EQ(B->Value("SELECT name FROM items WHERE id = 1").AsString(), "c");
    // A refused write must not leave a transaction open behind it, since that could go on holding
    // locks.
    EXPECT_FALSE(B->InTransaction());

    // A row another user has locked: the post waits as long as the
    // connection allows, then fails and keeps the edit.
    auto other = B->OtherUser();
    // Set before the lock is taken, so that the refused post and delete below end after a limited
    // wait.
    B->SetLockWait(50);
    other->LockRow("items", 1);
    t->Edit();
    t->FieldByName("qty")->SetAsInteger(42);
    try {
        t->Post();
        FAIL() << "a locked row must refuse the post";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(e.Message().find(B->LockMessage()), std::string::npos) << e.Message();
    }
    EXPECT_EQ(t->GetState(), dsEdit);
    EXPECT_EQ(t->FieldByName("qty")->GetAsInteger(), 42);
    // The delete is refused by the same lock. It must not end the pending edit, because the post
    // after the rollback still writes 42.
    EXPECT_THROW(t->Delete(), EDatabaseError);
    // Ending the other user's transaction frees the row, and the same edit then goes through.
    other->Rollback();
    t->Post();
    EXPECT_EQ(B->Value("SELECT qty FROM items WHERE id = 1").AsInteger(), 42);
    t->Delete();
    EXPECT_EQ(B->Value("SELECT count(*) FROM items").AsInteger(), 1);
}

TEST_P(SQLTableTest, RefreshShowsOtherUsersChangesAndKeepsTheRecord) {
    B->CreatePeople(100);
    auto t = OpenTable("people");
    auto other = B->OtherUser();
    // Makes record 50 current with both of its neighbours about to disappear, so the refresh has
    // to keep the place by key, not by position.
    ASSERT_TRUE(t->Locate("id", TVariant(50), {}));
    other->Exec("UPDATE people SET name = 'changed' WHERE id = 50");
    other->Exec("DELETE FROM people WHERE id IN (49, 51)");
    t->Refresh();
    EXPECT_EQ(t->FieldByName("id")->GetAsInteger(), 50);
    EXPECT_EQ(t->FieldByName("name")->GetAsString(), "changed");
    t->Next();
    EXPECT_EQ(t->FieldByName("id")->GetAsInteger(), 52);
    // From 52 the first Prior returns to 50 and the second skips the deleted 49 to reach 48.
    t->Prior();
    t->Prior();
    EXPECT_EQ(t->FieldByName("id")->GetAsInteger(), 48);
    // The current record itself goes: a neighbour in the window of a
    // control becomes current.
    TDataSource source(nullptr);
    source.SetDataSet(t.get());
    TDataLink link;
    // The link stands in for a control showing five rows, which gives the dataset a window of
    // records to choose a neighbour from.
    link.SetBufferCount(5);
    link.SetDataSource(&source);
    // Moves from 48 back to 50, the record deleted next. Its remaining neighbours are 48 and 52,
    // and either is accepted.
    t->Next();
    other->Exec("DELETE FROM people WHERE id = 50");
    t->Refresh();
    std::int64_t id = t->FieldByName("id")->GetAsLargeInt();
    EXPECT_TRUE(id == 48 || id == 52) << id;
    // Updating a record another user deleted fails and keeps the edit.
    ASSERT_TRUE(t->Locate("id", TVariant(60), {}));
    other->Exec("DELETE FROM people WHERE id = 60");
    // Edit itself succeeds, as the dataset still shows the record. The loss is noticed at the
    // post, which finds no row to update and must report that.
    t->Edit();
    t->FieldByName("name")->SetAsString("mine");
    EXPECT_THROW(t->Post(), EDatabaseError);
    EXPECT_EQ(t->GetState(), dsEdit);
    EXPECT_EQ(t->FieldByName("name")->GetAsString(), "mine");
    t->Cancel();
    // The link is detached while both the data source and the table still exist.
    link.SetDataSource(nullptr);
}

TEST_P(SQLTableTest, ReadOnlyTablesAndConnectionsRefuseEdits) {
    B->CreatePeople(5);
    auto t = OpenTable("people");
    // The table's own flag can be switched while it is open and takes effect at once.
    t->SetReadOnly(true);
    EXPECT_FALSE(t->GetCanModify());
    EXPECT_THROW(t->Edit(), EDatabaseError);
    t->SetReadOnly(false);
    EXPECT_TRUE(t->GetCanModify());
    // The table is closed before the connection changes mode and takes the new restriction up when
    // it opens again. Reading must still work.
    t->Close();
    B->SetConnectionReadOnly(true);
    t->Open();
    EXPECT_FALSE(t->GetCanModify());
    EXPECT_EQ(ForwardIds(*t).size(), 5u);
}

TEST_P(SQLTableTest, ClosingOrDestroyingTheConnectionClosesTheTable) {
    B->CreatePeople(5);
    auto t = OpenTable("people");
    B->CloseConnection();
    EXPECT_FALSE(t->GetActive());
    t->Open();  // reconnects
    EXPECT_TRUE(B->Connected());
    // Here the connection object itself goes away, not just its session. The table must drop its
    // reference, so a later Open raises an error and does not use a destroyed object.
    B->OpenOnAConnectionThatGoesAway(*t);
    EXPECT_FALSE(t->GetActive());
    EXPECT_FALSE(B->HasConnection(*t));
    EXPECT_THROW(t->Open(), EDatabaseError);
}

// A unit of work is one transaction of its own, or a savepoint inside the
// application's: kept whole when it returns, undone whole when it raises,
// with the records read again.
TEST_P(SQLTableTest, AUnitOfWorkIsKeptOrUndoneWhole) {
    B->CreatePeople(6);
    auto t = OpenTable("people");
    auto other = B->OtherUser();
    // ASSERT_TRUE returns only from this lambda. A failed search therefore skips the delete and
    // marks the test as failed, but the caller goes on.
    auto remove = [&](int id) {
        ASSERT_TRUE(t->Locate("id", TVariant(id), {}));
        t->Delete();
    };
    t->RunAsUnitOfWork([&] {
        // The unit starts the transaction itself, because none was open before the call.
        EXPECT_TRUE(B->InTransaction());
        remove(2);
        remove(3);
        // Another user sees nothing of the unit before it ends.
        EXPECT_EQ(other->Value("SELECT count(*) FROM people").AsInt64(), 6);
    });
    EXPECT_FALSE(B->InTransaction());
    // The second connection sees the result only after the commit: six people less records 2 and 3
    // leaves four.
    EXPECT_EQ(other->Value("SELECT count(*) FROM people").AsInt64(), 4);
    EXPECT_EQ(t->GetRecordCount(), 4);

    // The exception has to reach the caller unchanged after the rollback, so its exact type is
    // checked.
    EXPECT_THROW(t->RunAsUnitOfWork([&] {
        remove(4);
        remove(5);
        throw std::runtime_error("stop");
    }),
                 std::runtime_error);
    EXPECT_FALSE(B->InTransaction());
    EXPECT_EQ(other->Value("SELECT count(*) FROM people").AsInt64(), 4);
    // The two deletes had lowered the dataset's count to 2, so it has to be restored along with
    // the rows.
    EXPECT_EQ(t->GetRecordCount(), 4);
    EXPECT_EQ(ForwardIds(*t), SqlOrder("people", "id"));
    EXPECT_TRUE(t->Locate("id", TVariant(5), {}));

    // Inside the application's transaction: its own change stays.
    B->StartTransaction();
    // Done before the unit starts, so it belongs to the outer transaction and must survive the
    // unit's failure.
    remove(1);
    EXPECT_THROW(t->RunAsUnitOfWork([&] {
        remove(6);
        throw std::runtime_error("stop");
    }),
                 std::runtime_error);
    // Only the unit's part is rolled back. Ending the whole transaction here would also lose the
    // removal of record 1.
    EXPECT_TRUE(B->InTransaction());
    B->Exec("COMMIT");
    // Records 1, 4, 5 and 6 were left before this step. Record 1 is gone for good, and 6 came back
    // with the undone unit.
    EXPECT_EQ(other->Ids("SELECT id FROM people ORDER BY id"), (std::vector<std::int64_t>{4, 5, 6}));
}

}  // namespace
}  // namespace vx
