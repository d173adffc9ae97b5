// Fields: text in and out, formats, validation, lookup and calculated
// fields, field lists.

#include <gtest/gtest.h>

#include "platform/classes/filer.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/sysutils.h"
#include "tests/support/datasets.h"

namespace vx::test {
namespace {

// Checks how dataset fields store, convert, format, validate and look up values, and how field
// lists resolve names. Tests on this fixture start on an appended, still unposted record with one
// column per type, so they can write at once, and a Cancel leaves the dataset empty. Later tests
// build their own datasets, because fields that are created by hand must be attached before the
// dataset opens. Values go in through the setters and come back as display text, edit text or
// variants. Error tests also check that the earlier value survived.
class Fields : public testing::Test {
protected:
    void SetUp() override {
        FData = std::make_unique<TMemDataSet>();
        auto& defs = FData->GetFieldDefs();
        defs.Add("Name", ftString, 8);
        defs.Add("Small", ftSmallint);
        defs.Add("Count", ftInteger);
        defs.Add("Qty", ftWord);
        defs.Add("Big", ftLargeint);
        defs.Add("Price", ftFloat);
        defs.Add("Cost", ftCurrency);
        defs.Add("Exact", ftBCD);
        defs.Add("Flag", ftBoolean);
        defs.Add("Day", ftDate);
        defs.Add("At", ftTime);
        defs.Add("Stamp", ftDateTime);
        defs.Add("Notes", ftMemo);
        defs.Add("Data", ftBlob);
        FData->CreateDataSet();
        FData->Append();
    }
    // Looks the name up on each call, so it still finds the right field after a test reorders the
    // list. An unknown name raises instead of returning null.
    TField* F(const char* name) { return FData->FieldByName(name); }

    std::unique_ptr<TMemDataSet> FData;
};

TEST_F(Fields, DefaultFieldsHaveTheClassOfTheirType) {
    EXPECT_TRUE(FData->GetDefaultFields());
    EXPECT_NE(dynamic_cast<TStringField*>(F("Name")), nullptr);
    EXPECT_NE(dynamic_cast<TSmallintField*>(F("Small")), nullptr);
    EXPECT_NE(dynamic_cast<TWordField*>(F("Qty")), nullptr);
    EXPECT_NE(dynamic_cast<TLargeintField*>(F("Big")), nullptr);
    EXPECT_NE(dynamic_cast<TCurrencyField*>(F("Cost")), nullptr);
    EXPECT_NE(dynamic_cast<TBCDField*>(F("Exact")), nullptr);
    EXPECT_NE(dynamic_cast<TDateField*>(F("Day")), nullptr);
    EXPECT_NE(dynamic_cast<TTimeField*>(F("At")), nullptr);
    EXPECT_NE(dynamic_cast<TMemoField*>(F("Notes")), nullptr);
    EXPECT_EQ(F("Day")->GetDataType(), ftDate);
    EXPECT_EQ(F("Name")->GetSize(), 8);
    // Field numbers start at 1 and follow the order of the definitions: Name is 1, Small 2, Count
    // 3, Qty 4, Big 5, so Price is 6.
    EXPECT_EQ(F("Price")->GetFieldNo(), 6);
    EXPECT_TRUE(F("Notes")->IsBlob());
    EXPECT_FALSE(F("Name")->IsBlob());
}

// Numbers align right, text and booleans left. The default widths fit the longest text of the
// type: "-32768" takes 6 characters, "-2147483648" takes 11 and "False" takes 5. A string takes
// its declared size, and a width set by hand replaces the default.
TEST_F(Fields, AlignmentAndWidthFollowTheType) {
    EXPECT_EQ(F("Name")->GetAlignment(), taLeftJustify);
    EXPECT_EQ(F("Count")->GetAlignment(), taRightJustify);
    EXPECT_EQ(F("Price")->GetAlignment(), taRightJustify);
    EXPECT_EQ(F("Flag")->GetAlignment(), taLeftJustify);
    EXPECT_EQ(F("Name")->GetDisplayWidth(), 8);
    EXPECT_EQ(F("Small")->GetDisplayWidth(), 6);
    EXPECT_EQ(F("Count")->GetDisplayWidth(), 11);
    EXPECT_EQ(F("Flag")->GetDisplayWidth(), 5);
    EXPECT_EQ(F("Day")->GetDisplayWidth(), 10);
    F("Day")->SetDisplayWidth(3);
    EXPECT_EQ(F("Day")->GetDisplayWidth(), 3);
}

// Input goes in through SetText. Display and Edit are the two texts expected back, which differ
// where display adds decoration that could not be typed back in.
struct TextCase {
    const char* Field;
    const char* Input;
    const char* Display;
    const char* Edit;
};

class FieldText : public Fields, public testing::WithParamInterface<TextCase> {};

// Each case gets a fresh fixture, so the field is null before its text is set. The messages name
// the field and input, since many cases share these two checks.
TEST_P(FieldText, ConvertsTextBothWays) {
    const auto& c = GetParam();
    F(c.Field)->SetText(c.Input);
    EXPECT_EQ(F(c.Field)->GetDisplayText(), c.Display) << c.Field << " " << c.Input;
    EXPECT_EQ(F(c.Field)->GetEditText(), c.Edit) << c.Field << " " << c.Input;
}

// Blanks around a number are dropped (" 42 " gives 42), and 9000000000 needs more than 32 bits.
// Cost -2 displays as "($2.00)" but edits as "-2.00". A date typed as 2024-03-07 comes back in the
// month/day/year form. Memo and blob columns display a placeholder, while their edit text keeps
// the content. Empty text for Count reads back as empty, not as 0.
INSTANTIATE_TEST_SUITE_P(
    Types, FieldText,
    testing::Values(TextCase{"Name", "Smith", "Smith", "Smith"}, TextCase{"Small", "-123", "-123", "-123"},
                    TextCase{"Count", " 42 ", "42", "42"}, TextCase{"Big", "9000000000", "9000000000", "9000000000"},
                    TextCase{"Price", "1234.5", "1234.5", "1234.5"}, TextCase{"Price", "0.1", "0.1", "0.1"},
                    TextCase{"Cost", "1234.5", "$1,234.50", "1234.50"}, TextCase{"Cost", "-2", "($2.00)", "-2.00"},
                    TextCase{"Flag", "t", "True", "True"}, TextCase{"Flag", "FALSE", "False", "False"},
                    TextCase{"Day", "3/7/2024", "3/7/2024", "3/7/2024"}, TextCase{"Day", "2024-03-07", "3/7/2024", "3/7/2024"},
                    TextCase{"At", "13:05:09", "1:05:09 PM", "1:05:09 PM"},
                    TextCase{"Stamp", "3/7/2024 13:05", "3/7/2024 1:05:00 PM", "3/7/2024 1:05:00 PM"},
                    TextCase{"Notes", "Line 1\nLine 2", "(MEMO)", "Line 1\nLine 2"},
                    TextCase{"Data", "\x01\x02", "(BLOB)", "\x01\x02"}, TextCase{"Count", "", "", ""}));

struct BadText {
    const char* Field;
    const char* Input;
};

class FieldBadText : public Fields, public testing::WithParamInterface<BadText> {};

// The record is blank, so the value to be kept is null. The dataset must not count as modified
// either, which means the text has to be converted before anything is written to the record.
TEST_P(FieldBadText, RaisesConvertErrorAndKeepsTheValue) {
    const auto& c = GetParam();
    TField* field = F(c.Field);
    EXPECT_THROW(field->SetText(c.Input), EConvertError) << c.Field << " " << c.Input;
    EXPECT_TRUE(field->IsNull());
    EXPECT_FALSE(FData->GetModified());
}

// Some inputs are malformed and others are numbers out of range: 40000 exceeds the smallint limit
// of 32767, -1 lies below a word's 0, and 99999999999 does not fit in 32 bits. The comma in "1,5"
// is refused, not taken as a decimal or thousands separator.
INSTANTIATE_TEST_SUITE_P(Types, FieldBadText,
                         testing::Values(BadText{"Count", "12a"}, BadText{"Count", "1.5"}, BadText{"Small", "40000"},
                                         BadText{"Qty", "-1"}, BadText{"Count", "99999999999"}, BadText{"Price", "1,5"},
                                         BadText{"Flag", "perhaps"}, BadText{"Day", "31/31/2024"},
                                         BadText{"At", "25:99"}, BadText{"Stamp", "yesterday"}));

TEST_F(Fields, ConversionErrorsNameTheFieldAndText) {
    try {
        F("Count")->SetText("abc");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'abc' is not a valid integer value for field 'Count'");
    }
    try {
        F("Name")->GetAsInteger();
    } catch (const EConvertError&) {
    }
    // A date has no boolean reading, so this raises even though Day is still null.
    EXPECT_THROW(F("Day")->GetAsBoolean(), EDatabaseError);
    F("Small")->SetAsInteger(7);
    // Out of range for a smallint given as a number raises ERangeError, where the same mistake
    // given as text raises EConvertError. The 7 written before must survive.
    EXPECT_THROW(F("Small")->SetAsInteger(70000), ERangeError);
    EXPECT_EQ(F("Small")->GetAsInteger(), 7);
}

// Display and edit formats are independent: "#,##0.00" turns 1234.5678 into "1,234.57" for
// display, while the edit text keeps all its digits until an edit format is set.
TEST_F(Fields, NumericFormats) {
    auto* price = static_cast<TFloatField*>(F("Price"));
    price->SetAsFloat(1234.5678);
    price->SetDisplayFormat("#,##0.00");
    EXPECT_EQ(price->GetDisplayText(), "1,234.57");
    EXPECT_EQ(price->GetEditText(), "1234.5678");
    price->SetEditFormat("0.0");
    EXPECT_EQ(price->GetEditText(), "1234.6");
    // With the display format emptied, the precision takes effect. It counts significant digits,
    // not decimals: 5 digits of 1234.5678 give 1234.6.
    price->SetDisplayFormat("");
    price->SetPrecision(5);
    EXPECT_EQ(price->GetDisplayText(), "1234.6");

    auto* count = static_cast<TIntegerField*>(F("Count"));
    count->SetAsInteger(1234567);
    EXPECT_EQ(count->GetDisplayText(), "1234567");
    count->SetDisplayFormat("#,##0");
    EXPECT_EQ(count->GetDisplayText(), "1,234,567");
    EXPECT_EQ(count->GetEditText(), "1234567");

    auto* cost = static_cast<TFloatField*>(F("Cost"));
    cost->SetAsFloat(3);
    EXPECT_TRUE(cost->GetCurrency());
    EXPECT_EQ(cost->GetDisplayText(), "$3.00");
    // The currency flag alone supplies the dollar sign and the two decimals here. Without it, 3
    // displays like a plain float.
    cost->SetCurrency(false);
    EXPECT_EQ(cost->GetDisplayText(), "3");
}

// The text for true comes before the semicolon, the one for false after it. Input matches in
// either case and may be shortened, so "n" means No. The display width follows the longer word,
// "Yes", hence 3.
TEST_F(Fields, BooleanDisplayValues) {
    auto* flag = static_cast<TBooleanField*>(F("Flag"));
    flag->SetDisplayValues("Yes;No");
    flag->SetText("n");
    EXPECT_FALSE(flag->GetAsBoolean());
    EXPECT_EQ(flag->GetDisplayText(), "No");
    flag->SetText("YES");
    EXPECT_EQ(flag->GetAsString(), "Yes");
    EXPECT_EQ(flag->GetDisplayWidth(), 3);
}

// Characters are judged one at a time, without regard to the text around them. The float field
// takes 'E' for exponents and refuses ',', in line with SetText refusing "1,5".
TEST_F(Fields, ValidCharactersByType) {
    EXPECT_TRUE(F("Count")->IsValidChar(U'7'));
    EXPECT_TRUE(F("Count")->IsValidChar(U'-'));
    EXPECT_FALSE(F("Count")->IsValidChar(U'.'));
    EXPECT_FALSE(F("Count")->IsValidChar(U'a'));
    EXPECT_TRUE(F("Price")->IsValidChar(U'.'));
    EXPECT_TRUE(F("Price")->IsValidChar(U'E'));
    EXPECT_FALSE(F("Price")->IsValidChar(U','));
    EXPECT_TRUE(F("Name")->IsValidChar(U'ä'));
    EXPECT_TRUE(F("Day")->IsValidChar(U'/'));
}

TEST_F(Fields, EmptyDatasetFieldsReadNull) {
    // Dropping the appended record leaves no record at all. Fields must still be readable then,
    // giving null, 0 or empty text instead of raising.
    FData->Cancel();
    EXPECT_TRUE(FData->IsEmpty());
    EXPECT_TRUE(F("Count")->IsNull());
    EXPECT_EQ(F("Count")->GetAsInteger(), 0);
    EXPECT_EQ(F("Name")->GetDisplayText(), "");
    EXPECT_TRUE(F("Price")->GetAsVariant().IsNull());
    // A memo without content shows the placeholder in lower case; one with content shows "(MEMO)".
    EXPECT_EQ(F("Notes")->GetDisplayText(), "(memo)");
}

TEST_F(Fields, VariantsKeepTheirKind) {
    F("Count")->SetAsVariant(5);
    // A string variant is converted to the field's own type, so Price reads back as the number
    // 2.5.
    F("Price")->SetAsVariant("2.5");
    F("Day")->SetAsVariant(TVariant::FromDateTime(EncodeDate(2024, 2, 29)));
    EXPECT_EQ(F("Count")->GetAsVariant().VarType(), varInteger);
    // Big was never written, and its variant must say null, not carry a zero of the field's type.
    EXPECT_EQ(F("Big")->GetAsVariant().VarType(), varNull);
    EXPECT_EQ(F("Price")->GetAsFloat(), 2.5);
    EXPECT_EQ(F("Day")->GetAsVariant().VarType(), varDate);
    EXPECT_EQ(F("Day")->GetAsString(), "2/29/2024");
    F("Count")->SetAsVariant(TVariant::Null());
    EXPECT_TRUE(F("Count")->IsNull());
}

// A database may hold any number in a money column: a value beyond what a
// currency variant holds reads as a float, and a filter on it still works.
TEST_F(Fields, CurrencyValuesBeyondTheCurrencyRangeReadAsFloats) {
    F("Cost")->SetAsFloat(3.5);
    EXPECT_EQ(F("Cost")->GetAsVariant().VarType(), varCurrency);
    // A 64-bit count of ten-thousandths ends near 9.22e14, so 9.3e14 lies just beyond it and
    // -1e300 far below. Exact, the BCD column, must return the same numbers unchanged.
    for (double value : {1e15, 9.3e14, -1e300}) {
        SCOPED_TRACE(value);
        F("Cost")->SetAsFloat(value);
        F("Exact")->SetAsFloat(value);
        EXPECT_EQ(F("Cost")->GetAsVariant().VarType(), varDouble);
        EXPECT_EQ(F("Cost")->GetAsVariant().AsFloat(), value);
        EXPECT_EQ(F("Exact")->GetAsVariant().AsFloat(), value);
    }
    // The three writes above went to the same record, so only the last one, -1e300, is posted.
    // With the two records added next, the table holds -1e300, 2.0 and 1e15.
    FData->Post();
    for (double value : {2.0, 1e15}) {
        FData->Append();
        F("Cost")->SetAsFloat(value);
        FData->Post();
    }
    // Sets the filter, then walks the dataset from the first record and returns the Cost values
    // that remain, in record order. A later call replaces the earlier filter.
    const auto costs = [&](const char* filter) {
        FData->SetFilter(filter);
        FData->SetFiltered(true);
        std::vector<double> seen;
        for (FData->First(); !FData->GetEOF(); FData->Next()) seen.push_back(F("Cost")->GetAsFloat());
        return seen;
    };
    EXPECT_EQ(costs("Cost > 1"), (std::vector<double>{2.0, 1e15}));
    EXPECT_EQ(costs("Cost < 1"), (std::vector<double>{-1e300}));
}

TEST_F(Fields, OnValidateSeesTheNewValueAndCanRefuseIt) {
    std::string seen;
    // During validation the field already reads as the new value, so the handler asks the field
    // itself. Raising here abandons the write, and the field goes back to "good".
    F("Name")->OnValidate = [&](TField* field) {
        seen = field->GetAsString();
        if (seen == "bad") DatabaseError("Not that name");
    };
    F("Name")->SetAsString("good");
    EXPECT_EQ(seen, "good");
    EXPECT_THROW(F("Name")->SetAsString("bad"), EDatabaseError);
    EXPECT_EQ(F("Name")->GetAsString(), "good");
}

TEST_F(Fields, TextEventsReplaceTheConversions) {
    // GetAsString returns the stored number without passing through this event again, which is why
    // the handler may call it and why "#42" has a single mark.
    F("Count")->OnGetText = [](TField* field, std::string& text, bool display) {
        text = (display ? "#" : "") + field->GetAsString();
    };
    // The handler takes over the whole conversion and has to store the value itself. Typed text
    // "21" is stored as 42, and reading does not halve it again.
    F("Count")->OnSetText = [](TField* field, const std::string& text) { field->SetAsInteger(StrToInt(text) * 2); };
    F("Count")->SetEditText("21");
    EXPECT_EQ(F("Count")->GetAsInteger(), 42);
    EXPECT_EQ(F("Count")->GetDisplayText(), "#42");
    EXPECT_EQ(F("Count")->GetEditText(), "42");
}

TEST_F(Fields, OnChangeAndRecordChangedFollowAWrite) {
    int changes = 0;
    F("Name")->OnChange = [&](TField*) { ++changes; };
    F("Name")->SetAsString("x");
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(FData->GetModified());
}

TEST_F(Fields, ReadOnlyFieldsCannotBeWritten) {
    F("Name")->SetReadOnly(true);
    EXPECT_FALSE(F("Name")->CanModify());
    try {
        F("Name")->SetAsString("x");
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "Field 'Name' cannot be modified");
    }
}

TEST_F(Fields, SettingIndexMovesTheFieldAndChangesTheLayout) {
    FData->Cancel();
    TDataSource source;
    source.SetDataSet(FData.get());
    TRecordingLink link(&source);
    // Empties the log of whatever attaching the link recorded, so the comparisons below see only
    // the events of the step before them. Each TakeLog does the same for the next step.
    link.TakeLog();
    // Price moves from position 5 to 0 and the fields that were before it shift up by one, so Name
    // lands at 1.
    F("Price")->SetIndex(0);
    EXPECT_EQ(FData->GetField(0)->GetFieldName(), "Price");
    EXPECT_EQ(FData->GetField(1)->GetFieldName(), "Name");
    EXPECT_EQ(F("Price")->GetIndex(), 0);
    EXPECT_EQ(link.TakeLog(), (std::vector<std::string>{"Layout"}));
    F("Price")->SetDisplayLabel("Unit price");
    EXPECT_EQ(F("Price")->GetDisplayName(), "Unit price");
    EXPECT_EQ(link.TakeLog(), (std::vector<std::string>{"Layout"}));
    // An alignment change is reported as "Changed", unlike a new position or label, which is
    // reported as "Layout".
    F("Price")->SetAlignment(taCenter);
    EXPECT_EQ(link.TakeLog(), (std::vector<std::string>{"Changed"}));
}

TEST_F(Fields, FieldNamesAndLists) {
    try {
        FData->FieldByName("Nope");
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "Field 'Nope' not found");
    }
    // FindField answers an unknown name with null, where FieldByName raises. Both ignore case.
    EXPECT_EQ(FData->FindField("nope"), nullptr);
    EXPECT_EQ(FData->FindField("name"), F("Name"));
    std::vector<TField*> list;
    // Names are separated by semicolons, and the blank after one is skipped. The list keeps the
    // order of the text, not that of the dataset.
    FData->GetFieldList(list, "Price; Name");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1], F("Name"));
    EXPECT_THROW(FData->GetFieldList(list, "Price;Nope"), EDatabaseError);

    FData->Cancel();
    // The names must still be available from a closed dataset: 14, one for each column defined in
    // SetUp.
    FData->Close();
    TStringList names;
    FData->GetFieldNames(names);
    EXPECT_EQ(names.GetCount(), 14);
    EXPECT_EQ(names[0], "Name");
}

// Short lists are searched name by name, long ones through an index: both
// must find, refuse and follow changes alike.
class NameLookup : public testing::TestWithParam<int> {};

TEST_P(NameLookup, DefinitionsRefuseDuplicatesIgnoringCaseAndFollowDeletesAndRenames) {
    const int count = GetParam();
    TFieldDefs defs(nullptr);
    for (int i = 0; i < count; ++i) defs.Add("Col" + std::to_string(i), ftInteger);
    // A name outside ASCII, so that ignoring case is tested beyond A to Z: "äRGER" must count as a
    // duplicate and "ÄRGER" must be found.
    defs.Add("Ärger", ftString);
    try {
        defs.Add("COL1", ftInteger);
        FAIL() << "a duplicate was added";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "Duplicate field name 'COL1'");
    }
    EXPECT_THROW(defs.Add("äRGER", ftString), EDatabaseError);
    EXPECT_EQ(defs.GetCount(), count + 1);
    EXPECT_EQ(defs.IndexOf("col" + std::to_string(count - 1)), count - 1);
    EXPECT_EQ(defs.IndexOf("ÄRGER"), count);
    // "Col" begins many of the names but equals none, so a prefix must not match.
    EXPECT_EQ(defs.FindDef("Col"), nullptr);

    // Deleting moves later definitions down, and lookups must follow. With a count of 3, the list
    // Col0, Col1, Col2, Ärger becomes Col1, Col2, Ärger, so Ärger goes from 3 to 2 and the new
    // Col0 lands at 3.
    defs.Delete(0);
    EXPECT_EQ(defs.IndexOf("Col0"), -1);
    EXPECT_EQ(defs.IndexOf("Col1"), 0);
    EXPECT_EQ(defs.IndexOf("ärger"), count - 1);
    defs.Add("Col0", ftInteger);  // free again
    EXPECT_EQ(defs.IndexOf("col0"), count);

    // The rename goes through the definition, not the list, yet the list must notice. The old name
    // stops matching and can be added again, while the new one is now refused as a duplicate.
    defs[0]->SetName("Renamed");
    EXPECT_EQ(defs.IndexOf("Col1"), -1);
    EXPECT_EQ(defs.IndexOf("RENAMED"), 0);
    EXPECT_THROW(defs.Add("renamed", ftInteger), EDatabaseError);
    defs.Add("Col1", ftInteger);

    // Clearing must forget the names as well as the definitions, or adding "Renamed" again would
    // be refused.
    defs.Clear();
    EXPECT_EQ(defs.IndexOf("Renamed"), -1);
    defs.Add("Renamed", ftInteger);
    EXPECT_EQ(defs.IndexOf("renamed"), 0);
}

TEST_P(NameLookup, FieldsAreFoundByNameAfterMovesAndRenames) {
    const int count = GetParam();
    TMemDataSet data;
    for (int i = 0; i < count; ++i) data.GetFieldDefs().Add("Col" + std::to_string(i), ftInteger);
    for (int i = 0; i < count; ++i) {
        auto* field = new TIntegerField(&data);
        field->SetFieldName("Col" + std::to_string(i));
        field->SetDataSet(&data);
    }
    EXPECT_EQ(data.FindField("COL" + std::to_string(count - 1)), data.GetFields()[count - 1]);
    TField* first = data.FieldByName("col0");
    first->SetFieldName("Col1");  // two fields of one name: the first in order wins
    EXPECT_EQ(data.FindField("col1"), first);
    // The renamed field goes to the end, so the original Col1, now at index 0, comes first and
    // wins the lookup. The order of the fields decides, not the order of the renames.
    first->SetIndex(count - 1);
    EXPECT_EQ(data.FindField("col1"), data.GetFields()[0]);
    EXPECT_EQ(data.FindField("Col0"), nullptr);
    // Deleting a field takes it out of the dataset's list. The other field named Col1 is then
    // found again, and Col2 moves to index 0.
    delete data.GetFields()[0];
    EXPECT_EQ(data.FindField("col1"), first);
    EXPECT_EQ(data.FindField("col2"), data.GetFields()[0]);
}

INSTANTIATE_TEST_SUITE_P(Sizes, NameLookup, testing::Values(3, 200));

TEST(PersistentFields, BindByNameAndStayAfterClose) {
    TMemDataSet data;
    data.GetFieldDefs().Add("ID", ftInteger);
    data.GetFieldDefs().Add("Name", ftString, 10);
    auto* name = new TStringField(&data);
    name->SetFieldName("Name");
    name->SetDataSet(&data);
    data.CreateDataSet();
    // One field attached before opening is enough to stop the dataset from making default ones.
    // The ID column therefore exists in the definitions but has no field.
    EXPECT_FALSE(data.GetDefaultFields());
    EXPECT_EQ(data.GetFieldCount(), 1);
    EXPECT_EQ(data.FindField("ID"), nullptr);
    data.Append();
    name->SetAsString("Kept");
    data.Post();
    data.Close();
    // Unlike a default field, this object outlives Close, so the pointer stays valid and binds
    // again by name on the next Open.
    EXPECT_EQ(data.GetFieldCount(), 1);
    data.Open();
    EXPECT_EQ(name->GetAsString(), "Kept");
}

TEST(PersistentFields, AFieldWithoutDefinitionOrOfAnotherTypeRaises) {
    TMemDataSet data;
    data.GetFieldDefs().Add("ID", ftInteger);
    auto* wrong = new TStringField(&data);
    wrong->SetFieldName("ID");
    wrong->SetDataSet(&data);
    try {
        data.Open();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "Type mismatch for field 'ID', expecting: String actual: Integer");
    }
    // A failed Open must leave the dataset closed, which lets the test rename the field and try
    // again. The second attempt fails because no definition is called "Missing".
    EXPECT_FALSE(data.GetActive());
    wrong->SetFieldName("Missing");
    EXPECT_THROW(data.Open(), EDatabaseError);
    EXPECT_FALSE(data.GetActive());
}

TEST(CalculatedFields, AreComputedForEveryRecord) {
    TMemDataSet data;
    data.GetFieldDefs().Add("Qty", ftInteger);
    data.GetFieldDefs().Add("Price", ftFloat);
    // Total is created by hand, so no default fields will appear. Qty and Price need their own
    // field objects or the handler could not find them.
    for (const char* name : {"Qty", "Price"}) {
        TField* f = data.GetFieldDefs().Find(name)->CreateField(&data, nullptr);
        f->SetDataSet(&data);
    }
    auto* total = new TFloatField(&data);
    total->SetFieldName("Total");
    total->SetFieldKind(fkCalculated);
    total->SetDataSet(&data);
    int calculations = 0;
    data.OnCalcFields = [&](TDataSet* d) {
        ++calculations;
        // Writing Total is allowed while the event runs; the same call from outside raises, as
        // checked further down.
        d->FieldByName("Total")->SetAsFloat(d->FieldByName("Qty")->GetAsInteger() * d->FieldByName("Price")->GetAsFloat());
    };
    data.CreateDataSet();
    data.Append();
    data.FieldByName("Qty")->SetAsInteger(3);
    data.FieldByName("Price")->SetAsFloat(2.5);
    EXPECT_DOUBLE_EQ(total->GetAsFloat(), 7.5);  // recalculated as the values change
    data.Post();
    data.Append();
    data.FieldByName("Qty")->SetAsInteger(1);
    data.FieldByName("Price")->SetAsFloat(1);
    data.Post();
    data.First();
    // Back on the first record, the value must be 3 * 2.5 again, not the 1 computed for the second
    // record.
    EXPECT_DOUBLE_EQ(total->GetAsFloat(), 7.5);
    EXPECT_FALSE(total->CanModify());
    EXPECT_THROW(total->SetAsFloat(1), EDatabaseError);
    EXPECT_GT(calculations, 0);
    // Filters and Locate see calculated values.
    EXPECT_TRUE(data.Locate("Total", 1.0, {}));
    // Only the first record passes, with 7.5; the second has a total of 1.
    data.SetFilter("Total > 5");
    data.SetFiltered(true);
    EXPECT_EQ(data.GetRecordCount(), 1);
}

// Orders 10 and 11 point to customers 2 (Jones) and 3 (Smith). Customers 1 and 3 share the name
// Smith, so going from a name back to a key is ambiguous, which the text test depends on.
class LookupFields : public testing::Test {
protected:
    void SetUp() override {
        FCustomers = MakeDataSet({{"ID", ftInteger}, {"Name", ftString, 20}},
                                 {{1, "Smith"}, {2, "Jones"}, {3, "Smith"}});
        FOrders.GetFieldDefs().Add("OrderID", ftInteger);
        FOrders.GetFieldDefs().Add("CustID", ftInteger);
        for (const char* name : {"OrderID", "CustID"})
            FOrders.GetFieldDefs().Find(name)->CreateField(&FOrders, &FOrders);
        FCustomerName = new TStringField(&FOrders);
        FCustomerName->SetFieldName("Customer");
        FCustomerName->SetFieldKind(fkLookup);
        // CustID in the orders is matched against ID in the customers, and Name of the matching
        // customer becomes the field's value.
        FCustomerName->SetKeyFields("CustID");
        FCustomerName->SetLookupDataSet(FCustomers.get());
        FCustomerName->SetLookupKeyFields("ID");
        FCustomerName->SetLookupResultField("Name");
        FCustomerName->SetDataSet(&FOrders);
        FOrders.CreateDataSet();
        for (auto [order, customer] : {std::pair{10, 2}, std::pair{11, 3}}) {
            FOrders.Append();
            FOrders.FieldByName("OrderID")->SetAsInteger(order);
            FOrders.FieldByName("CustID")->SetAsInteger(customer);
            FOrders.Post();
        }
        FOrders.First();
    }

    std::unique_ptr<TMemDataSet> FCustomers;
    TMemDataSet FOrders;
    TStringField* FCustomerName = nullptr;
};

TEST_F(LookupFields, ShowTheLookedUpValueWithoutMovingTheLookupDataset) {
    // Parks the customers on ID 3 while the first order needs ID 2. The lookup has to read another
    // record without moving this cursor, which the check on ID confirms.
    FCustomers->Last();
    EXPECT_EQ(FCustomerName->GetDisplayText(), "Jones");
    EXPECT_EQ(FCustomerName->GetFieldKind(), fkLookup);
    FOrders.Next();
    EXPECT_EQ(FCustomerName->GetAsString(), "Smith");
    EXPECT_EQ(FCustomers->FieldByName("ID")->GetAsInteger(), 3);
    // A lookup field can be modified, unlike a calculated one, because setting its text writes the
    // key behind it.
    EXPECT_TRUE(FCustomerName->CanModify());
}

// The value follows the key before anything is posted: key 1 gives Smith, and a cleared key gives
// null instead of the last name found.
TEST_F(LookupFields, FollowTheKeyWhileEditing) {
    FOrders.Edit();
    FOrders.FieldByName("CustID")->SetAsInteger(1);
    EXPECT_EQ(FCustomerName->GetAsString(), "Smith");
    FOrders.FieldByName("CustID")->Clear();
    EXPECT_TRUE(FCustomerName->IsNull());
}

TEST_F(LookupFields, SettingTheTextSetsTheKey) {
    FOrders.Edit();
    // Customers 1 and 3 both match, and the first one found, 1, becomes the key.
    FCustomerName->SetEditText("Smith");
    EXPECT_EQ(FOrders.FieldByName("CustID")->GetAsInteger(), 1);
    // The same text again keeps the key chosen for it (two customers share it).
    FOrders.FieldByName("CustID")->SetAsInteger(3);
    FCustomerName->SetEditText("Smith");
    EXPECT_EQ(FOrders.FieldByName("CustID")->GetAsInteger(), 3);
    // A name no customer has is refused and the key stays 3. Empty text is not an unknown name: it
    // clears the key.
    EXPECT_THROW(FCustomerName->SetEditText("Nobody"), EConvertError);
    EXPECT_EQ(FOrders.FieldByName("CustID")->GetAsInteger(), 3);
    FCustomerName->SetEditText("");
    EXPECT_TRUE(FOrders.FieldByName("CustID")->IsNull());
}

TEST_F(LookupFields, ADestroyedLookupDatasetLeavesANullValue) {
    // The orders outlive the customers here. The field must drop its pointer when the lookup
    // dataset is destroyed, or the Refresh below would follow a dangling one.
    FCustomers.reset();
    EXPECT_EQ(FCustomerName->GetLookupDataSet(), nullptr);
    FOrders.Refresh();
    EXPECT_TRUE(FCustomerName->IsNull());
}

}  // namespace
}  // namespace vx::test

namespace vx::test {
namespace {

// Writes a form with a dataset and a hand-made field as text and reads it into an empty component.
// The copy must restore the component names, the display format and the link between field and
// dataset.
TEST(PersistentFields, StreamAsChildrenOfTheirDataSet) {
    TComponent form(nullptr);
    form.SetName("Form1");
    auto* data = new TMemDataSet(&form);
    data->SetName("Orders");
    data->GetFieldDefs().Add("Amount", ftFloat);
    auto* amount = new TFloatField(&form);
    amount->SetName("OrdersAmount");
    amount->SetFieldName("Amount");
    amount->SetDisplayFormat("#,##0.00");
    amount->SetDataSet(data);
    std::string text = ComponentToText(&form);
    EXPECT_NE(text.find("object OrdersAmount: TFloatField"), std::string::npos) << text;

    TComponent copy(nullptr);
    ReadComponentText(text, &copy);
    // Both objects are looked up on the new root, since both were owned by the form, even though
    // the field belongs to the dataset.
    auto* orders = dynamic_cast<TMemDataSet*>(copy.FindComponent("Orders"));
    auto* field = dynamic_cast<TFloatField*>(copy.FindComponent("OrdersAmount"));
    ASSERT_NE(orders, nullptr);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetDataSet(), orders);
    EXPECT_EQ(field->GetDisplayFormat(), "#,##0.00");
    EXPECT_EQ(orders->FindField("Amount"), field);
}

}  // namespace
}  // namespace vx::test
