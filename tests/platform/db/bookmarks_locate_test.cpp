// Bookmarks in dataset order, Locate with its options, Lookup.

#include <gtest/gtest.h>

#include "tests/support/datasets.h"

namespace vx::test {
namespace {

// IDs equal the entry order, so an expected ID is also a position. The rows hold near duplicates
// on purpose: Smith and smithers share a prefix in different case, Jones appears twice with
// different cities, and Brown has a null City.
std::unique_ptr<TMemDataSet> People() {
    return MakeDataSet({{"ID", ftInteger}, {"Name", ftString, 20}, {"City", ftString, 20}},
                       {{1, "Smith", "Berlin"},
                        {2, "smithers", "Paris"},
                        {3, "Jones", "Berlin"},
                        {4, "Brown", TVariant::Null()},
                        {5, "Jones", "Rome"}});
}

TEST(Bookmarks, CompareGivesExactlyMinusOneZeroOrOneInDatasetOrder) {
    auto data = People();
    TBookmark first = data->GetBookmark();
    data->MoveBy(3);
    TBookmark fourth = data->GetBookmark();
    EXPECT_EQ(data->CompareBookmarks(first, fourth), -1);
    EXPECT_EQ(data->CompareBookmarks(fourth, first), 1);
    EXPECT_EQ(data->CompareBookmarks(fourth, fourth), 0);
    // An empty bookmark sorts before a real one and equals another empty one, so comparing needs
    // no check for empty first.
    EXPECT_EQ(data->CompareBookmarks(TBookmark(), first), -1);
    EXPECT_EQ(data->CompareBookmarks(TBookmark(), TBookmark()), 0);
    // The order follows the index, not the order of entry.
    data->SetIndexFieldNames("ID DESC");
    // Bookmarks taken before the index change still work. With ID descending, record 1 comes after
    // record 4, so the result flips from -1 to 1.
    EXPECT_EQ(data->CompareBookmarks(first, fourth), 1);
}

TEST(Bookmarks, GotoBookmarkReturnsAndAGoneRecordIsInvalid) {
    auto data = People();
    data->MoveBy(2);
    TBookmark third = data->GetBookmark();
    data->Last();
    data->GotoBookmark(third);
    EXPECT_EQ(data->FieldByName("ID")->GetAsInteger(), 3);
    EXPECT_TRUE(data->BookmarkValid(third));
    // Deleting ID 3 makes ID 4 current. The failed GotoBookmark below must leave the cursor there.
    data->Delete();
    EXPECT_FALSE(data->BookmarkValid(third));
    EXPECT_FALSE(data->BookmarkValid(TBookmark()));
    EXPECT_THROW(data->GotoBookmark(third), EDatabaseError);
    EXPECT_EQ(data->FieldByName("ID")->GetAsInteger(), 4);
}

TEST(Bookmarks, ABookmarkOutsideTheFilterIsNotValid) {
    auto data = People();
    TBookmark smith = data->GetBookmark();
    data->SetFilter("City = 'Rome'");
    data->SetFiltered(true);
    // Validity depends on what the filter lets through now. The record still exists, so the same
    // bookmark is valid again once the filter is off.
    EXPECT_FALSE(data->BookmarkValid(smith));
    data->SetFiltered(false);
    EXPECT_TRUE(data->BookmarkValid(smith));
}

struct LocateCase {
    const char* Fields;
    // One plain value for a single field, or an array with one element per name when Fields lists
    // several.
    TVariant Values;
    TLocateOptions Options;
    int Found;  // ID, 0 when not found
};

class Locating : public testing::TestWithParam<LocateCase> {};

TEST_P(Locating, FindsTheFirstMatchingRecord) {
    const auto& c = GetParam();
    auto data = People();
    // Starting on ID 5 shows that the search does not begin at the cursor: "Jones" matches records
    // 3 and 5, and 3 is expected.
    data->Last();
    bool found = data->Locate(c.Fields, c.Values, c.Options);
    EXPECT_EQ(found, c.Found != 0);
    // Not found leaves the cursor where it was.
    EXPECT_EQ(data->FieldByName("ID")->GetAsInteger(), c.Found ? c.Found : 5);
}

// "SMITHE" skips Smith, which is shorter than the key, and stops at smithers. The text "4"
// converts to the integer 4, while 4.5 is not rounded to a neighbour. A null key finds the null
// City.
INSTANTIATE_TEST_SUITE_P(
    Cases, Locating,
    testing::Values(LocateCase{"Name", "Jones", {}, 3}, LocateCase{"Name", "jones", {}, 0},
                    LocateCase{"Name", "jones", {loCaseInsensitive}, 3}, LocateCase{"Name", "Smi", {}, 0},
                    LocateCase{"Name", "Smi", {loPartialKey}, 1},
                    LocateCase{"Name", "SMITHE", {loPartialKey, loCaseInsensitive}, 2},
                    LocateCase{"Name;City", VarArrayOf({"Jones", "Rome"}), {}, 5},
                    LocateCase{"name; city", VarArrayOf({"jones", "ROME"}), {loCaseInsensitive}, 5},
                    LocateCase{"ID", 4, {}, 4}, LocateCase{"ID", "4", {}, 4}, LocateCase{"ID", 4.5, {}, 0},
                    LocateCase{"City", TVariant::Null(), {}, 4}, LocateCase{"ID", 99, {}, 0}));

TEST(Locate, AnUnknownFieldOrAMismatchedKeyRaises) {
    auto data = People();
    try {
        data->Locate("Nope", 1, {});
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "Field 'Nope' not found");
    }
    // Two field names need an array of values, so a single string raises.
    EXPECT_THROW(data->Locate("Name;City", "Jones", {}), EDatabaseError);
}

TEST(Locate, RespectsTheFilter) {
    auto data = People();
    data->SetFilter("City <> 'Berlin'");
    data->SetFiltered(true);
    // The first Jones lives in Berlin and is filtered out, which leaves ID 5.
    EXPECT_TRUE(data->Locate("Name", "Jones", {}));
    EXPECT_EQ(data->FieldByName("ID")->GetAsInteger(), 5);
}

TEST(Lookup, ReturnsValuesWithoutMoving) {
    auto data = People();
    data->Next();
    EXPECT_EQ(data->Lookup("ID", 3, "Name").AsString(), "Jones");
    // One result field gives a plain value; several give an array in the order of the result
    // names.
    TVariant both = data->Lookup("Name;City", VarArrayOf({"Jones", "Rome"}), "ID;City");
    ASSERT_TRUE(both.IsArray());
    EXPECT_EQ(both[0].AsInteger(), 5);
    EXPECT_EQ(both[1].AsString(), "Rome");
    EXPECT_TRUE(data->Lookup("ID", 42, "Name").IsNull());
    EXPECT_EQ(data->FieldByName("ID")->GetAsInteger(), 2);
}

}  // namespace
}  // namespace vx::test
