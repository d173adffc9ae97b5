// Filters: the expression language, its errors, OnFilterRecord.

#include <gtest/gtest.h>

#include "tests/support/datasets.h"

namespace vx::test {
namespace {

// The gaps are deliberate: ID 3 has no Amount, ID 4 has neither Customer nor Day, and ID 5 has no
// Paid. The expected lists below depend on them, so filling a gap or adding a row changes many
// cases. An empty unquoted cell loads as null, which is what the null comparisons test.
std::unique_ptr<TMemDataSet> Orders() {
    auto data = std::make_unique<TMemDataSet>();
    data->GetFieldDefs().Add("ID", ftInteger);
    data->GetFieldDefs().Add("Customer", ftString, 20);
    data->GetFieldDefs().Add("Amount", ftFloat);
    data->GetFieldDefs().Add("Day", ftDate);
    data->GetFieldDefs().Add("Paid", ftBoolean);
    data->GetFieldDefs().Add("Order No", ftInteger);
    data->LoadFromCSVText(
        "ID,Customer,Amount,Day,Paid,Order No\n"
        "1,Smith,10.5,2024-01-10,True,100\n"
        "2,smith & sons,200,2024-02-01,False,101\n"
        "3,Jones,,2024-02-15,True,102\n"
        "4,,75.25,,False,103\n"
        "5,O'Brien,1000,2023-12-31,,104\n");
    return data;
}

// Walks from the first record to EOF and leaves the cursor there, so a test that cares about the
// current record must check it before this call. The IDs come back in view order.
std::vector<int> Visible(TDataSet& data) {
    std::vector<int> ids;
    data.First();
    while (!data.GetEOF()) {
        ids.push_back(data.FieldByName("ID")->GetAsInteger());
        data.Next();
    }
    return ids;
}

struct FilterCase {
    const char* Expression;
    std::vector<int> Expected;
};

class FilterExpressions : public testing::TestWithParam<FilterCase> {};

// The expression is set while filtering is still off; turning it on then applies it to the open
// dataset in one step.
TEST_P(FilterExpressions, SelectTheMatchingRecords) {
    auto data = Orders();
    data->SetFilter(GetParam().Expression);
    data->SetFiltered(true);
    EXPECT_EQ(Visible(*data), GetParam().Expected) << GetParam().Expression;
}

// Comparisons are case-sensitive by default: `like '%s%'` finds "smith & sons" and "Jones" but not
// "Smith", whose only S is a capital. A trailing asterisk after `=` makes a prefix match, so
// `'Sm*'` gives ID 1. Null rows drop out of a condition and out of its negation too: `Paid` gives
// 1 and 3, `not Paid` gives 2 and 4, and ID 5 is in neither. `Amount < 75.25` leaves out ID 4
// because its amount is equal, and ID 3 because it has none.
INSTANTIATE_TEST_SUITE_P(
    Language, FilterExpressions,
    testing::Values(FilterCase{"ID = 3", {3}}, FilterCase{"ID <> 3", {1, 2, 4, 5}},
                    FilterCase{"Amount > 50", {2, 4, 5}}, FilterCase{"Amount >= 200", {2, 5}},
                    FilterCase{"Amount < 75.25", {1}}, FilterCase{"Amount <= 75.25", {1, 4}},
                    FilterCase{"Amount > -1 and ID < 3", {1, 2}}, FilterCase{"ID = 1 or ID = 5", {1, 5}},
                    FilterCase{"not (ID = 1 or ID = 5)", {2, 3, 4}},
                    FilterCase{"(ID < 3 or ID > 4) and Paid = true", {1}},
                    FilterCase{"Customer = 'Smith'", {1}}, FilterCase{"Customer = 'O''Brien'", {5}},
                    FilterCase{"Customer = 'Sm*'", {1}}, FilterCase{"Customer like 'sm%'", {2}},
                    FilterCase{"Customer like '%s%'", {2, 3}}, FilterCase{"Customer not like '%s%'", {1, 5}},
                    FilterCase{"Customer like 'J_nes'", {3}}, FilterCase{"Customer like 'J?n*'", {3}},
                    FilterCase{"Customer is null", {4}}, FilterCase{"Customer is not null", {1, 2, 3, 5}},
                    FilterCase{"Amount = null", {3}}, FilterCase{"Amount <> null", {1, 2, 4, 5}},
                    FilterCase{"Day >= '2024-02-01'", {2, 3}}, FilterCase{"Day < '2024-01-01'", {5}},
                    FilterCase{"Paid", {1, 3}}, FilterCase{"not Paid", {2, 4}},
                    FilterCase{"[Order No] = 102", {3}}, FilterCase{"id = 2 OR customer = 'Jones'", {2, 3}},
                    // A comparison with a null value is neither true nor false.
                    FilterCase{"not (Amount > 100)", {1, 4}}, FilterCase{"Amount > 100 or Amount <= 100", {1, 2, 4, 5}},
                    FilterCase{"  ", {1, 2, 3, 4, 5}}));

// The filter stays on throughout, so each new expression takes effect at once. Ignoring case
// brings "smith & sons" into the `like` result, while plain equality still needs the whole text
// and finds just "Smith".
TEST(Filter, CaseInsensitiveOption) {
    auto data = Orders();
    data->SetFilterOptions({foCaseInsensitive});
    data->SetFilter("Customer = 'SMITH'");
    data->SetFiltered(true);
    EXPECT_EQ(Visible(*data), (std::vector<int>{1}));
    data->SetFilter("Customer like 'SMITH%'");
    EXPECT_EQ(Visible(*data), (std::vector<int>{1, 2}));
    // With partial comparison off, the asterisk is an ordinary character, and no customer is
    // literally called "Sm*".
    data->SetFilterOptions({foCaseInsensitive, foNoPartialCompare});
    data->SetFilter("Customer = 'Sm*'");
    EXPECT_TRUE(Visible(*data).empty());
}

struct BadFilter {
    const char* Expression;
    const char* Message;
};

class InvalidFilters : public testing::TestWithParam<BadFilter> {};

// A working filter is active before the bad text is tried. SetFilter has to parse the new text
// before it replaces anything, or the old text and its two visible records would be lost with the
// error.
TEST_P(InvalidFilters, RaiseAClearErrorAndChangeNothing) {
    auto data = Orders();
    data->SetFilter("ID < 3");
    data->SetFiltered(true);
    try {
        data->SetFilter(GetParam().Expression);
        FAIL() << GetParam().Expression;
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), GetParam().Message);
    }
    EXPECT_EQ(data->GetFilter(), "ID < 3");
    EXPECT_EQ(Visible(*data), (std::vector<int>{1, 2}));
}

// Positions count from 1 and may lie just past the end: `ID = ` has five characters, so its
// missing operand is reported at 6. Unclosed strings and brackets are reported where they open, as
// with the quote at 6 in `ID = 'abc`, whereas a missing ')' is reported where it was expected, at
// 8 after the seven characters of `(ID = 1`.
INSTANTIATE_TEST_SUITE_P(
    Syntax, InvalidFilters,
    testing::Values(BadFilter{"ID = ", "Invalid filter expression: operand expected at position 6"},
                    BadFilter{"ID = 'abc", "Invalid filter expression: unterminated string at position 6"},
                    BadFilter{"(ID = 1", "Invalid filter expression: missing ')' at position 8"},
                    BadFilter{"ID = 1 ID = 2", "Invalid filter expression: unexpected 'ID' at position 8"},
                    BadFilter{"ID == 1", "Invalid filter expression: operand expected before '=' at position 5"},
                    BadFilter{"[Order No = 1", "Invalid filter expression: missing ']' at position 1"},
                    BadFilter{"ID is 1", "Invalid filter expression: 'null' expected at position 7"},
                    BadFilter{"ID # 2", "Invalid filter expression: unexpected '#' at position 4"},
                    BadFilter{"12", "Invalid filter expression: comparison expected at position 3"}));

std::string Repeat(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

// Deep text is refused with a clear error instead of exhausting the stack in
// the parser or in the walks over the tree; long but reasonable chains pass.
TEST(Filter, NestingBeyondTheLimitIsRefusedAndTheFilterStaysAsItWas) {
    // The first two texts nest in the syntax itself. The third has no brackets at all, yet a long
    // chain of `or` also counts as depth, so a limit on brackets alone would let it through.
    const std::string tooDeep[] = {
        Repeat("(", 10000) + "ID=1" + Repeat(")", 10000),
        Repeat("not ", 10000) + "ID=1",
        "ID=1" + Repeat(" or ID=1", 12000),
    };
    for (const auto& text : tooDeep) {
        auto data = Orders();
        data->SetFilter("ID < 3");
        data->SetFiltered(true);
        try {
            data->SetFilter(text);
            FAIL() << "accepted " << text.size() << " characters";
        } catch (const EDatabaseError& e) {
            // Looks for the fixed part of the message and leaves open whatever follows it, such as
            // a position.
            EXPECT_NE(e.Message().find("Invalid filter expression: the expression is nested too deeply"),
                      std::string::npos)
                << e.Message();
        }
        EXPECT_EQ(data->GetFilter(), "ID < 3");
        EXPECT_EQ(Visible(*data), (std::vector<int>{1, 2}));
    }

    auto data = Orders();
    // This makes MaxFilterDepth - 1 comparisons in one chain, close under the limit, and it must
    // still work. The result follows record order, 4 before 5, although the expression names 5
    // first.
    data->SetFilter("ID=5" + Repeat(" or ID=4", MaxFilterDepth - 2));
    data->SetFiltered(true);
    EXPECT_EQ(Visible(*data), (std::vector<int>{4, 5}));
}

// Field names are looked up when filtering is switched on, not when the text is set. The failed
// switch must leave the flag off and all five records in view.
TEST(Filter, AnUnknownFieldRaisesAndLeavesTheFilterOff) {
    auto data = Orders();
    data->SetFilter("Missing = 1");  // the syntax is fine
    try {
        data->SetFiltered(true);
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "Field 'Missing' not found");
    }
    EXPECT_FALSE(data->GetFiltered());
    EXPECT_EQ(Visible(*data).size(), 5u);
}

// The literal is checked against the field's type at the same moment as the field names, so
// SetFilter accepts this text and SetFiltered raises.
TEST(Filter, ADateLiteralThatIsNoDateRaises) {
    auto data = Orders();
    data->SetFilter("Day = 'soon'");
    EXPECT_THROW(data->SetFiltered(true), EDatabaseError);
    EXPECT_FALSE(data->GetFiltered());
}

// A record must pass both tests. The handler alone admits 1, 3 and 5; the expression alone would
// admit 2 and 5; together they leave 5. The record count follows the filtered view.
TEST(Filter, OnFilterRecordCombinesWithTheExpression) {
    auto data = Orders();
    data->OnFilterRecord = [](TDataSet* d, bool& accept) { accept = d->FieldByName("ID")->GetAsInteger() % 2 == 1; };
    data->SetFiltered(true);
    EXPECT_EQ(Visible(*data), (std::vector<int>{1, 3, 5}));
    data->SetFilter("Amount > 100");
    EXPECT_EQ(Visible(*data), (std::vector<int>{5}));
    EXPECT_EQ(data->GetRecordCount(), 1);
}

TEST(Filter, ChangingItRebuildsTheWindowAndScrolls) {
    auto data = Orders();
    TDataSource source;
    source.SetDataSet(data.get());
    TRecordingLink link(&source, 3);
    // Discards what attaching the link recorded, so the later checks see just the effects of the
    // filter.
    link.TakeLog();
    int scrolls = 0;
    data->AfterScroll = [&](TDataSet*) { ++scrolls; };
    data->SetFilter("Paid = false");
    EXPECT_TRUE(link.TakeLog().empty());  // not filtered yet
    data->SetFiltered(true);
    EXPECT_EQ(link.TakeLog(), (std::vector<std::string>{"Changed"}));
    // One change of the filter gives one notification and one scroll, not one for each record
    // tested or skipped.
    EXPECT_EQ(scrolls, 1);
    EXPECT_EQ(link.WindowIDs(), (std::vector<int>{2, 4}));
    data->SetFilter("Paid = false");  // the same text again: nothing happens
    EXPECT_EQ(scrolls, 1);
}

// The view starts as 2, 4, 5. Lowering the amount of ID 2 to 1 takes it out on Post, and the
// cursor moves to the record that followed it, ID 4.
TEST(Filter, APostedRecordThatNoLongerMatchesLeavesTheView) {
    auto data = Orders();
    data->SetFilter("Amount > 50");
    data->SetFiltered(true);
    EXPECT_EQ(data->FieldByName("ID")->GetAsInteger(), 2);
    data->Edit();
    data->FieldByName("Amount")->SetAsFloat(1);
    data->Post();
    EXPECT_EQ(data->FieldByName("ID")->GetAsInteger(), 4);
    EXPECT_EQ(Visible(*data), (std::vector<int>{4, 5}));
}

// Parsing needs no dataset, so names that belong to no field are accepted here and a bracketed
// name comes back without its brackets.
TEST(Filter, ParsedTreeNamesItsFields) {
    auto tree = ParseFilterExpression("(A = 1 or [B C] like 'x%') and not D is null");
    ASSERT_TRUE(tree);
    EXPECT_EQ(FilterFieldNames(*tree), (std::vector<std::string>{"A", "B C", "D"}));
    EXPECT_EQ(tree->Kind, fnAnd);
    // `not` binds more loosely than `is null`, so the tree negates the null test. The single
    // operand of a unary node hangs on Left.
    EXPECT_EQ(tree->Right->Kind, fnNot);
    EXPECT_EQ(tree->Right->Left->Kind, fnIsNull);
}

}  // namespace
}  // namespace vx::test
