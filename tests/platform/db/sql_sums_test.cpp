// Sums in the database over every SQL backend: where a dataset answers
// GetScaledSums, the answer is exactly what the sum list's walk over the
// records gives (the same rounding at each step, in dataset order); where
// the database cannot prove that, the dataset declines and the walk runs.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/datasource.h"
#include "sumlist/db_sum_list.h"
#include "sumlist/raw_value.h"
#include "tests/platform/db/sql_backend.h"

namespace vx {
namespace {

using test::TSQLBackend;

// What the sum list's walk gives: the count and, per field, the sum or
// nothing when a step left the range.
struct TWalk {
    std::int64_t Count = 0;
    std::vector<std::optional<std::int64_t>> Sums;
};

TWalk Walk(TDataSet& ds, const std::vector<TField*>& fields) {
    TWalk walk;
    walk.Sums.assign(fields.size(), std::int64_t{0});
    for (ds.First(); !ds.GetEOF(); ds.Next()) {
        ++walk.Count;
        for (std::size_t k = 0; k < fields.size(); ++k) {
            if (!walk.Sums[k] || fields[k]->IsNull()) continue;
            try {
                walk.Sums[k] = RawAddValue(*walk.Sums[k], fields[k]->GetAsFloat());
            } catch (const ESumOverflow&) {
                walk.Sums[k].reset();
            }
        }
    }
    ds.First();
    return walk;
}

std::vector<TField*> Fields(TDataSet& ds, const std::string& names) {
    std::vector<TField*> fields;
    ds.GetFieldList(fields, names);
    return fields;
}

// sums: 240 rows of every kind of number the sum list adds, with NULLs and
// negatives. amount has at most four decimals; fine has seven, none near a
// half of the fourth; ties has halves of the fourth decimal, whose rounding
// depends on the running sum; single is REAL (a float4 in PostgreSQL);
// huge holds bigints whose partial sums leave the range though their total
// does not; name holds numbers as text; ratio is a numeric with seven
// decimals (a float field).
void CreateSums(TSQLBackend& b) {
    b.Exec("CREATE TABLE sums(id INTEGER PRIMARY KEY, grp INTEGER, qty INTEGER, big BIGINT, price " +
           b.CurrencyType() +
           ", amount DOUBLE PRECISION, fine DOUBLE PRECISION, ties DOUBLE PRECISION, single REAL, huge BIGINT, "
           "name TEXT, ratio NUMERIC(14, 7))");
    const double tieValues[] = {0.00005, 0.00015, -0.00005, -0.00025, 2.5, 123.45675, -0.00035, 0.03125};
    for (int id = 1; id <= 240; ++id) {
        auto nullEvery = [&](int n, TVariant v) { return id % n == 0 ? TVariant::Null() : v; };
        std::vector<TVariant> row = {
            TVariant(id),
            nullEvery(11, TVariant(id % 5)),
            TVariant(id % 10 - 3),
            nullEvery(7, TVariant(static_cast<std::int64_t>(id) * 1000000007LL * (id % 2 ? 1 : -1))),
            nullEvery(13, TVariant::FromCurrency((id * 3719 % 100000) / 100.0 - 300)),
            nullEvery(9, TVariant(id % 4 == 0 ? -0.3 : id * 0.1 + 0.0005)),
            nullEvery(8, TVariant(id * 0.000123 + 0.0000025 - (id % 3 == 0 ? 0.5 : 0))),
            TVariant(tieValues[id % 8] * (id % 5 + 1)),
            TVariant(id * 0.25 + 0.1),
            id <= 4 ? TVariant(static_cast<std::int64_t>(id <= 2 ? 900000000000000LL : -900000000000000LL))
                    : TVariant::Null(),
            TVariant(std::to_string(id % 17)),
            nullEvery(6, TVariant(id * 0.0123 + 0.0000251 - (id % 3 == 0 ? 1.5 : 0))),
        };
        b.Exec("INSERT INTO sums VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12)", row);
    }
}

enum TAnswer : std::uint8_t { aBoth, aSQLiteOnly, aNeither };

struct TSumCase {
    const char* Name;
    const char* Fields;
    const char* Filter = "";
    const char* Order = "";
    TAnswer Answer = aBoth;
};

class SQLSums : public test::SQLBackendTest<std::tuple<const char*, TSumCase>> {
protected:
    bool IsSQLite() const { return std::string(B->Name()) == "SQLite"; }
};

TEST_P(SQLSums, TheDatabasesAnswerIsExactlyTheWalksOrADecline) {
    const TSumCase& c = std::get<1>(GetParam());
    CreateSums(*B);
    auto table = B->OpenTable("sums", c.Order);
    if (*c.Filter) {
        table->SetFilter(c.Filter);
        table->SetFiltered(true);
    }
    std::vector<TField*> fields = Fields(*table, c.Fields);
    const TWalk walk = Walk(*table, fields);
    ASSERT_GT(walk.Count, 0);

    TDataSet::TScaledSums sums;
    const bool answered = table->GetScaledSums(fields, RawValueScale, sums);
    const bool expected = c.Answer == aBoth || (c.Answer == aSQLiteOnly && IsSQLite());
    EXPECT_EQ(answered, expected);
    if (!answered) return;
    EXPECT_EQ(sums.Count, walk.Count);
    ASSERT_EQ(sums.Sums.size(), fields.size());
    for (std::size_t k = 0; k < fields.size(); ++k) {
        SCOPED_TRACE(fields[k]->GetFieldName());
        ASSERT_TRUE(walk.Sums[k].has_value()) << "answered a sum the walk could not hold";
        EXPECT_EQ(sums.Sums[k], *walk.Sums[k]);
    }
}

const TSumCase SumCases[] = {
    {"Integers", "qty;grp;big"},
    {"Currency", "price"},
    {"FourDecimals", "amount"},
    {"SevenDecimalsAwayFromHalves", "fine"},
    {"Real", "single"},
    {"NumericSevenDecimals", "ratio"},
    {"CountOnly", ""},
    {"Filtered", "qty;price;amount;fine", "qty > 2 and grp <> 3"},
    {"FilteredToNullsOnly", "grp;amount", "grp is null"},
    {"OtherOrder", "price;amount", "", "amount DESC;qty"},
    // Halves of the fourth decimal round to even against the running sum:
    // only a database that adds in the walk's own arithmetic can answer.
    {"Ties", "ties;qty", "", "", aSQLiteOnly},
    {"TiesInAnotherOrder", "ties", "grp < 4", "qty DESC", aSQLiteOnly},
    // The total is in range, but the walk's partial sums are not.
    {"PartialSumsOutOfRange", "huge", "", "", aNeither},
    {"NumbersAsText", "name", "", "", aNeither},
};

INSTANTIATE_TEST_SUITE_P(Cases, SQLSums, testing::Combine(testing::ValuesIn(test::AllBackends), testing::ValuesIn(SumCases)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).Name;
                         });

class SQLSumsTest : public test::SQLBackendTest<> {};

INSTANTIATE_TEST_SUITE_P(Backends, SQLSumsTest, testing::ValuesIn(test::AllBackends),
                         [](const auto& info) { return std::string(info.param); });

TEST_P(SQLSumsTest, AnEmptyTableCountsNothingAndSumsZero) {
    CreateSums(*B);
    B->Exec("DELETE FROM sums");
    auto table = B->OpenTable("sums");
    TDataSet::TScaledSums sums;
    const bool answered = table->GetScaledSums(Fields(*table, "qty;price;amount"), RawValueScale, sums);
    // SQLite's aggregate gives no sums over no rows and declines; the
    // server answers.
    if (std::string(B->Name()) == "PostgreSQL") {
        EXPECT_TRUE(answered);
    }
    if (answered) {
        EXPECT_EQ(sums.Count, 0);
        EXPECT_EQ(sums.Sums, (std::vector<std::int64_t>{0, 0, 0}));
    }
    TDBSumListProducer producer(nullptr);
    TDBSum* price = producer.GetSumCollection()->Add();
    price->SetFieldName("price");
    producer.SetDataSet(table.get());
    EXPECT_EQ(price->GetSumValue(), 0);
    EXPECT_FALSE(price->IsOutOfRange());
    producer.SetDataSet(nullptr);
}

TEST_P(SQLSumsTest, TheSumListSumsADetailRangeInTheDatabaseAsItsWalkDoes) {
    CreateSums(*B);
    B->Exec("CREATE TABLE groups(id INTEGER PRIMARY KEY)");
    B->Exec("INSERT INTO groups VALUES (0), (1), (2), (3), (4)");
    auto master = B->OpenTable("groups");
    TDataSource source(nullptr);
    source.SetDataSet(master.get());
    auto detail = B->NewTable("sums");
    detail->SetMasterSource(&source);
    detail->SetMasterFields("id");
    detail->SetDetailFields("grp");
    detail->Open();
    master->Next();  // group 1

    TDBSumListProducer producer(nullptr);
    TDBSumCollection& items = *producer.GetSumCollection();
    items.BeginUpdate();
    items.Add()->SetFieldName("price");
    items.Add()->SetFieldName("fine");
    items.Add()->SetFieldName("qty");
    items.Add()->SetGroupOperation(goCount);
    items.EndUpdate();
    auto values = [&] {
        std::vector<TRawValue> v;
        for (int i = 0; i < items.GetCount(); ++i) v.push_back(items.GetItem(i)->GetSumValue());
        return v;
    };
    const std::int64_t before = detail->GetRowsRead();
    producer.SetDataSet(detail.get());
    const std::vector<TRawValue> pushed = values();
    // The database summed: the recalculation read no more than the window.
    EXPECT_LE(detail->GetRowsRead() - before, 64);

    // A handler on AfterScroll could watch the records go by: the sum list
    // walks them instead.
    int scrolls = 0;
    producer.SetActive(false);
    detail->AfterScroll = [&](TDataSet*) { ++scrolls; };
    producer.Activate(false);
    producer.RecalcAll();
    EXPECT_GT(scrolls, 10);
    EXPECT_EQ(values(), pushed);
    const int groupOne = B->Value("SELECT count(*) FROM sums WHERE grp = 1").AsInteger();
    EXPECT_EQ(pushed[3], groupOne * RawValueScale);
    EXPECT_GT(groupOne, 0);
    producer.SetDataSet(nullptr);
    detail->SetMasterSource(nullptr);
}

TEST_P(SQLSumsTest, AValueNoSumCanHoldIsDeclinedAndTheTransactionGoesOn) {
    B->Exec("CREATE TABLE wide(id INTEGER PRIMARY KEY, amount DOUBLE PRECISION)");
    B->Exec("INSERT INTO wide VALUES (1, 1.5), (2, 1e305)");
    B->StartTransaction();
    B->Exec("INSERT INTO wide VALUES (3, 2.5)");
    auto table = B->OpenTable("wide");
    TDataSet::TScaledSums sums;
    EXPECT_FALSE(table->GetScaledSums(Fields(*table, "amount"), RawValueScale, sums));
    // The refused statement took nothing of the application's transaction.
    ASSERT_TRUE(B->InTransaction());
    EXPECT_EQ(B->Value("SELECT count(*) FROM wide").AsInteger(), 3);
    B->Rollback();
    EXPECT_EQ(B->Value("SELECT count(*) FROM wide").AsInteger(), 2);
}

TEST_P(SQLSumsTest, AQuerySumsItsColumnsUnderTheNamesItGivesThem) {
    CreateSums(*B);
    auto query = B->NewQuery();
    // Aliases that swap two of the table's names, and a parameter.
    B->SetSQL(*query, "SELECT id, qty AS amount, amount AS qty, price FROM sums WHERE grp = " + B->Positional(1));
    B->Param(*query, 1) = TVariant(2);
    query->Open();
    std::vector<TField*> fields = Fields(*query, "amount;qty;price");
    const TWalk walk = Walk(*query, fields);
    ASSERT_GT(walk.Count, 0);
    TDataSet::TScaledSums sums;
    ASSERT_TRUE(query->GetScaledSums(fields, RawValueScale, sums));
    EXPECT_EQ(sums.Count, walk.Count);
    for (std::size_t k = 0; k < fields.size(); ++k) {
        SCOPED_TRACE(fields[k]->GetFieldName());
        ASSERT_TRUE(walk.Sums[k].has_value());
        EXPECT_EQ(sums.Sums[k], *walk.Sums[k]);
    }
    // A filter names the query's columns too.
    query->First();
    const TVariant first = query->FieldByName("amount")->GetAsVariant();
    int matching = 0;
    for (query->First(); !query->GetEOF(); query->Next())
        if (query->FieldByName("amount")->GetAsVariant() == first) ++matching;
    query->SetFilter("amount = " + first.AsString());
    query->SetFiltered(true);
    int shown = 0;
    for (query->First(); !query->GetEOF(); query->Next()) {
        EXPECT_EQ(query->FieldByName("amount")->GetAsVariant(), first);
        ++shown;
    }
    EXPECT_EQ(shown, matching);
}

}  // namespace
}  // namespace vx
