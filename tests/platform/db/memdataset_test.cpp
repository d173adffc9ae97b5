// The memory dataset: order, record numbers, CSV.

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "tests/support/datasets.h"

namespace vx::test {
namespace {

// The values are chosen for ties: 2 and 3 share a salary of 100, 1 and 5 share 300, "b" and "B"
// differ just in case, and ID 4 has no department. Each of these decides an expected order below.
std::unique_ptr<TMemDataSet> Staff() {
    return MakeDataSet({{"ID", ftInteger}, {"Dept", ftString, 10}, {"Salary", ftFloat}},
                       {{1, "b", 300.0}, {2, "a", 100.0}, {3, "B", 100.0}, {4, TVariant::Null(), 200.0}, {5, "a", 300.0}});
}

// Scans the view and then returns to the record that was current, so callers can go on checking
// the position. An empty bookmark means there was no record to return to.
std::vector<int> IDs(TDataSet& data) {
    std::vector<int> ids;
    TBookmark here = data.GetBookmark();
    data.First();
    while (!data.GetEOF()) {
        ids.push_back(data.FieldByName("ID")->GetAsInteger());
        data.Next();
    }
    if (!here.empty()) data.GotoBookmark(here);
    return ids;
}

struct SortCase {
    const char* Index;
    std::vector<int> Order;
};

class Sorting : public testing::TestWithParam<SortCase> {};

TEST_P(Sorting, OrdersByTheIndexFields) {
    auto data = Staff();
    data->SetIndexFieldNames(GetParam().Index);
    EXPECT_EQ(IDs(*data), GetParam().Order) << GetParam().Index;
}

// Ties keep the stored order in descending sorts too: `Salary DESC` gives 1, 5, 4, 2, 3, which is
// not the ascending result reversed. Field names match in any case and blanks after the semicolon
// are ignored. In `Salary ASC;Dept` the second field settles the ties, so 5 with "a" comes before
// 1 with "b".
INSTANTIATE_TEST_SUITE_P(Cases, Sorting,
                         testing::Values(SortCase{"", {1, 2, 3, 4, 5}}, SortCase{"Salary", {2, 3, 4, 1, 5}},
                                         SortCase{"Salary DESC", {1, 5, 4, 2, 3}},
                                         SortCase{"Dept", {4, 2, 5, 1, 3}},  // nulls first, case ignored, stable
                                         SortCase{"Dept;Salary DESC", {4, 5, 2, 1, 3}},
                                         SortCase{"salary desc; id desc", {5, 1, 4, 3, 2}},
                                         SortCase{"Salary ASC;Dept", {2, 3, 4, 5, 1}}));

// The cursor belongs to the record, not to the position. ID 3 moves from third to last place,
// since the new order is 1, 5, 4, 2, 3.
TEST(MemDataSet, SortingKeepsTheCurrentRecord) {
    auto data = Staff();
    data->MoveBy(2);  // ID 3
    data->SetIndexFieldNames("Salary DESC");
    EXPECT_EQ(data->FieldByName("ID")->GetAsInteger(), 3);
    EXPECT_EQ(data->GetRecNo(), 5);
}

// One good name before the bad one shows that the whole list is checked before any part of it is
// applied.
TEST(MemDataSet, AnUnknownIndexFieldRaisesAndKeepsTheOrder) {
    auto data = Staff();
    data->SetIndexFieldNames("Salary");
    EXPECT_THROW(data->SetIndexFieldNames("Salary;Bonus"), EDatabaseError);
    EXPECT_EQ(data->GetIndexFieldNames(), "Salary");
    EXPECT_EQ(IDs(*data), (std::vector<int>{2, 3, 4, 1, 5}));
}

TEST(MemDataSet, PostedRecordsMoveToTheirPlaceInTheOrder) {
    auto data = Staff();
    data->SetIndexFieldNames("Salary;ID");
    data->Append();
    data->FieldByName("ID")->SetAsInteger(6);
    data->FieldByName("Salary")->SetAsFloat(150);
    data->Post();
    // Salary 150 falls after the two 100s and before the 200, so the appended record lands in
    // third place and stays current.
    EXPECT_EQ(data->GetRecNo(), 3);
    EXPECT_EQ(IDs(*data), (std::vector<int>{2, 3, 6, 4, 1, 5}));
    data->First();
    data->Edit();
    // Raising ID 2 to 1000 sends it from first to last of six, and the cursor goes with it.
    data->FieldByName("Salary")->SetAsFloat(1000);
    data->Post();
    EXPECT_EQ(data->FieldByName("ID")->GetAsInteger(), 2);
    EXPECT_EQ(data->GetRecNo(), 6);
}

TEST(MemDataSet, RecordNumbers) {
    auto data = Staff();
    EXPECT_TRUE(data->IsSequenced());
    EXPECT_EQ(data->GetRecordCount(), 5);
    EXPECT_EQ(data->GetRecNo(), 1);
    data->SetRecNo(4);
    EXPECT_EQ(data->FieldByName("ID")->GetAsInteger(), 4);
    // A number past the end goes to the last record instead of raising.
    data->SetRecNo(99);
    EXPECT_EQ(data->GetRecNo(), 5);
    data->Insert();
    // A record being inserted has no number until it is posted.
    EXPECT_EQ(data->GetRecNo(), -1);
    data->Cancel();
}

// Without record numbers both the number and the count read -1, but moving still works. IsEmpty
// must therefore not rely on the count, as -1 says nothing about whether there are records.
TEST(MemDataSet, CanActLikeADatasetWithoutRecordNumbers) {
    auto data = Staff();
    data->SetSequenced(false);
    EXPECT_FALSE(data->IsSequenced());
    EXPECT_EQ(data->GetRecNo(), -1);
    EXPECT_EQ(data->GetRecordCount(), -1);
    EXPECT_EQ(data->MoveBy(3), 3);
    EXPECT_EQ(data->FieldByName("ID")->GetAsInteger(), 4);
    EXPECT_FALSE(data->IsEmpty());
}

TEST(MemDataSet, AutoIncrementFieldsNumberNewRecords) {
    TMemDataSet data;
    data.GetFieldDefs().Add("ID", ftAutoInc);
    data.GetFieldDefs().Add("Name", ftString, 10);
    data.CreateDataSet();
    for (const char* name : {"a", "b"}) {
        data.Append();
        data.FieldByName("Name")->SetAsString(name);
        data.Post();
    }
    EXPECT_EQ(data.FieldByName("ID")->GetAsInteger(), 2);
    // A number entered by hand is kept and moves the counter on: after 10 the next automatic value
    // is 11, not 3.
    data.Append();
    data.FieldByName("ID")->SetAsInteger(10);
    data.Post();
    data.Append();
    data.Post();
    EXPECT_EQ(data.FieldByName("ID")->GetAsInteger(), 11);
}

// The dataset stays open, so new records can be added right away.
TEST(MemDataSet, EmptyDataSetRemovesEveryRecord) {
    auto data = Staff();
    data->EmptyDataSet();
    EXPECT_TRUE(data->IsEmpty());
    EXPECT_EQ(data->GetRecordCount(), 0);
    EXPECT_TRUE(data->GetActive());
}

// One field for each type that the CSV code converts, opened without records. The order of the
// definitions is also the order of the columns when saving.
std::unique_ptr<TMemDataSet> Typed() {
    auto data = std::make_unique<TMemDataSet>();
    auto& defs = data->GetFieldDefs();
    defs.Add("ID", ftInteger);
    defs.Add("Text", ftString, 40);
    defs.Add("Amount", ftFloat);
    defs.Add("Day", ftDate);
    defs.Add("Stamp", ftDateTime);
    defs.Add("Flag", ftBoolean);
    defs.Add("Notes", ftMemo);
    defs.Add("Data", ftBlob);
    data->CreateDataSet();
    return data;
}

TEST(CSV, RoundTripsEveryTypeNullsAndQuoting) {
    auto data = Typed();
    data->Append();
    data->FieldByName("ID")->SetAsInteger(1);
    data->FieldByName("Text")->SetAsString("Hello, \"world\"");
    data->FieldByName("Amount")->SetAsFloat(0.1);
    data->FieldByName("Day")->SetAsDateTime(EncodeDate(2024, 2, 29));
    data->FieldByName("Stamp")->SetAsDateTime(EncodeDateTime(2024, 2, 29, 13, 5, 9, 250));
    data->FieldByName("Flag")->SetAsBoolean(true);
    data->FieldByName("Notes")->SetAsString("two\r\nlines");
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end.
    data->FieldByName("Data")->SetAsString(std::string("\0\xff\x01", 3));
    data->Post();
    data->Append();
    data->FieldByName("ID")->SetAsInteger(2);
    // An empty text is not null. The expected line shows the difference: the empty text is saved
    // as a pair of quotes, the nulls after it as nothing between the commas.
    data->FieldByName("Text")->SetAsString("");
    data->Post();

    std::string csv = data->SaveToCSVText();
    // Quotes inside a text are doubled, and a field with a comma, quote or line break is quoted.
    // The three blob bytes 00 FF 01 become the Base64 text AP8B. Lines end in CR LF, as does the
    // break inside the quoted note.
    EXPECT_EQ(csv,
              "ID,Text,Amount,Day,Stamp,Flag,Notes,Data\r\n"
              "1,\"Hello, \"\"world\"\"\",0.1,2024-02-29,2024-02-29 13:05:09.250,True,\"two\r\nlines\",AP8B\r\n"
              "2,\"\",,,,,,\r\n");

    auto copy = Typed();
    copy->LoadFromCSVText(csv);
    // Saving the reloaded copy must give the same bytes, so nothing is lost or normalised on the
    // way in.
    EXPECT_EQ(copy->SaveToCSVText(), csv);
    copy->First();
    EXPECT_EQ(copy->FieldByName("Text")->GetAsString(), "Hello, \"world\"");
    // Compared exactly, not within a tolerance: the short text 0.1 has to read back as the same
    // double.
    EXPECT_EQ(copy->FieldByName("Amount")->GetAsFloat(), 0.1);
    EXPECT_EQ(copy->FieldByName("Data")->GetAsString(), std::string("\0\xff\x01", 3));
    copy->Next();
    EXPECT_FALSE(copy->FieldByName("Text")->IsNull());
    EXPECT_TRUE(copy->FieldByName("Amount")->IsNull());
}

// The header is in lower case and in another order than the definitions. Definitions without a
// column give null fields, and lines ending in a bare LF load as well.
TEST(CSV, ColumnsMatchDefinitionsByNameInAnyOrder) {
    auto data = Typed();
    data->LoadFromCSVText("flag,id\nfalse,7\n");
    EXPECT_EQ(data->FieldByName("ID")->GetAsInteger(), 7);
    EXPECT_FALSE(data->FieldByName("Flag")->GetAsBoolean());
    EXPECT_TRUE(data->FieldByName("Text")->IsNull());
}

TEST(CSV, WithoutDefinitionsEveryColumnIsText) {
    TMemDataSet data;
    // The mark in front is not part of the first column's name, and the blank line between the two
    // rows makes no record.
    data.LoadFromCSVText("\xEF\xBB\xBFName,City\nSmith,Berlin\n\nJones,\"Rome\"\n");
    EXPECT_EQ(data.GetFieldCount(), 2);
    EXPECT_EQ(data.FieldByName("City")->GetDataType(), ftString);
    EXPECT_EQ(data.GetRecordCount(), 2);
    data.Last();
    EXPECT_EQ(data.FieldByName("City")->GetAsString(), "Rome");
}

// A text starting with a byte order mark (here the first column name after
// the file's own mark, and a name that is only a mark) keeps it through a
// save and a reload, and the records stay where they were.
TEST(CSV, TextsBeginningWithAByteOrderMarkSurviveASaveAndReload) {
    // The first literal is split before "A" because a hex escape takes every hex digit that
    // follows, and A would be read as one of them. The second text starts with an empty line, so
    // the mark after it can't be taken for the file's own.
    for (std::string text : {std::string("\xEF\xBB\xBF\xEF\xBB\xBF" "A\nx\n"), std::string("\n\xEF\xBB\xBF\nx\ny\n")}) {
        TMemDataSet first;
        first.LoadFromCSVText(text);
        const std::string saved = first.SaveToCSVText();
        TMemDataSet second;
        second.LoadFromCSVText(saved);
        ASSERT_EQ(second.GetFieldCount(), first.GetFieldCount());
        EXPECT_EQ(second.GetFields()[0]->GetFieldName(), first.GetFields()[0]->GetFieldName());
        // If the mark that is the whole column name were lost, its line would look blank on
        // reload, and the first record would be taken as the header. One record would then be
        // missing.
        EXPECT_EQ(second.GetRecordCount(), first.GetRecordCount());
        EXPECT_EQ(second.SaveToCSVText(), saved);
    }
}

struct BadCSV {
    const char* Text;
    const char* Message;
};

class CSVErrors : public testing::TestWithParam<BadCSV> {};

// Two records are loaded beforehand. Some of the bad texts have a good line before the faulty one,
// so loading has to check everything before it replaces the records.
TEST_P(CSVErrors, RaiseAndLoadNothing) {
    auto data = Typed();
    data->LoadFromCSVText("ID\n1\n2\n");
    try {
        data->LoadFromCSVText(GetParam().Text);
        FAIL() << GetParam().Text;
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), GetParam().Message);
    }
    EXPECT_EQ(IDs(*data), (std::vector<int>{1, 2}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CSVErrors,
    testing::Values(BadCSV{"", "The CSV text has no header row"},
                    BadCSV{"ID,Nope\n1,2\n", "CSV column 'Nope' matches no field"},
                    BadCSV{"ID,ID\n1,2\n", "CSV column 'ID' appears twice"},
                    BadCSV{"ID,Amount\n1,2\n3\n", "CSV line 3 has 1 fields; the header has 2"},
                    BadCSV{"ID,Amount\n1,2\nx,3\n", "CSV line 3, field 'ID': 'x' is not a valid integer"},
                    BadCSV{"ID,Day\n1,31.12.2024\n", "CSV line 2, field 'Day': '31.12.2024' is not a valid date (yyyy-mm-dd)"},
                    BadCSV{"ID,Text\n1,\"open\n", "CSV line 2: a quoted field is not closed"},
                    BadCSV{"ID,Text\n1,a\"b\n", "CSV line 2: a quote inside an unquoted field"}));

// Builds a header and one row in which each value is its column's number. A given last name
// replaces the final header name: three columns with "X" give Column0,Column1,X over 0,1,2.
std::string WideCSV(int columns, const std::string& last = "") {
    std::string header, row;
    for (int i = 0; i < columns; ++i) {
        header += (i ? "," : "") + (i == columns - 1 && !last.empty() ? last : "Column" + std::to_string(i));
        row += (i ? "," : "") + std::to_string(i);
    }
    return header + "\n" + row + "\n";
}

TEST(CSV, AHeaderOfTwentyThousandColumnsLoadsEveryColumn) {
    constexpr int Columns = 20000;
    TMemDataSet data;
    data.LoadFromCSVText(WideCSV(Columns));
    ASSERT_EQ(data.GetFields().GetCount(), Columns);
    EXPECT_EQ(data.GetRecordCount(), 1);
    // Looks names up in lower case, although the header has a capital, at both ends and in the
    // middle. The value equals the column number, so a shifted column is noticed.
    for (int i : {0, 1, 9999, Columns - 1})
        EXPECT_EQ(data.FieldByName("column" + std::to_string(i))->GetAsString(), std::to_string(i));
    EXPECT_EQ(data.GetFields()[Columns - 1]->GetFieldName(), "Column19999");

}

TEST(CSV, AWideHeaderIsMatchedToDefinitionsByNameInAnyCase) {
    constexpr int Columns = 2000;
    TMemDataSet typed;
    // Defined in reverse, so matching by position would be caught: COLUMN1234 is definition 765
    // counting from 0 and would then read 765 instead of 1234.
    for (int i = Columns - 1; i >= 0; --i) typed.GetFieldDefs().Add("COLUMN" + std::to_string(i), ftInteger);
    typed.LoadFromCSVText(WideCSV(Columns));
    ASSERT_EQ(typed.GetFields().GetCount(), Columns);
    // The fields keep the order and spelling of the definitions, whatever the header says.
    EXPECT_EQ(typed.GetFields()[0]->GetFieldName(), "COLUMN1999");
    EXPECT_EQ(typed.FieldByName("Column1234")->GetAsInteger(), 1234);
}

// The repeated name differs from Column17 in case, which still makes it a duplicate. Without
// definitions the refusal must leave none behind, although nearly 5000 good names came before it.
// With definitions the same fault is reported as a CSV error instead.
TEST(CSV, AWideHeaderNamingAColumnTwiceIsRefused) {
    TMemDataSet data;
    try {
        data.LoadFromCSVText(WideCSV(5000, "COLUMN17"));
        FAIL() << "a header with a duplicate loaded";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "Duplicate field name 'COLUMN17'");
    }
    EXPECT_FALSE(data.GetActive());
    EXPECT_EQ(data.GetFieldDefs().GetCount(), 0);

    TMemDataSet typed;
    for (int i = 0; i < 5000; ++i) typed.GetFieldDefs().Add("Column" + std::to_string(i), ftInteger);
    try {
        typed.LoadFromCSVText(WideCSV(5000, "column17"));
        FAIL() << "a header with a duplicate loaded";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "CSV column 'column17' appears twice");
    }
}

TEST(CSV, FilesAreReplacedOnlyWhenWrittenCompletely) {
    // The process number keeps test runs at the same time from writing to the same file.
    auto path = (std::filesystem::temp_directory_path() / ("vx-memdataset-" + std::to_string(::getpid()) + ".csv")).string();
    auto data = Staff();
    data->SaveToCSVFile(path);
    TMemDataSet copy;
    // Copies the definitions so that the columns load with their types; without them each column
    // would be text.
    copy.GetFieldDefs().Assign(data->GetFieldDefs());
    copy.LoadFromCSVFile(path);
    EXPECT_EQ(IDs(copy), (std::vector<int>{1, 2, 3, 4, 5}));
    // No partial file may remain under the temporary name once saving has succeeded.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    // A folder that doesn't exist is reported as a database error both when saving and when
    // loading.
    EXPECT_THROW(data->SaveToCSVFile("/nonexistent-folder/x.csv"), EDatabaseError);
    EXPECT_THROW(copy.LoadFromCSVFile("/nonexistent-folder/x.csv"), EDatabaseError);
    std::filesystem::remove(path);
}

// The folder exists, so the message has to name the real reason. The dataset stays closed after
// the failure.
TEST(CSV, AFolderIsRefusedAsAFolder) {
    const std::string folder = std::filesystem::temp_directory_path().string();
    TMemDataSet data;
    try {
        data.LoadFromCSVFile(folder);
        FAIL() << "a folder loaded";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "Cannot load CSV from '" + folder + "': it is a folder, not a file");
    }
    EXPECT_FALSE(data.GetActive());
}

// Records whose texts change length from one record to the next (empty,
// short, 8 to 16 bytes, longer) and whose values are sometimes null, so the
// record buffers the engine reuses while scanning must take every value
// afresh.
std::unique_ptr<TMemDataSet> Varied(int count) {
    auto data = std::make_unique<TMemDataSet>();
    data->GetFieldDefs().Add("ID", ftInteger);
    data->GetFieldDefs().Add("Name", ftString, 40);
    data->GetFieldDefs().Add("Amount", ftFloat);
    data->GetFieldDefs().Add("Big", ftLargeint);
    data->CreateDataSet();
    // The three null patterns run with periods 7, 5 and 3, so neighbouring records differ in which
    // fields are null; at 105 all three are. The name length is i * 5 % 23, which gives 0 at
    // record 23: an empty text that is not null.
    for (int i = 1; i <= count; ++i) {
        data->Append();
        data->FieldByName("ID")->SetAsInteger(i);
        if (i % 7 != 0) data->FieldByName("Name")->SetAsString(std::string(static_cast<std::size_t>(i * 5 % 23), char('a' + i % 26)));
        if (i % 5 != 0) data->FieldByName("Amount")->SetAsFloat(i * 0.5);
        // The shift makes every value larger than 32 bits can hold, so a read through a narrower
        // integer would show.
        if (i % 3 != 0) data->FieldByName("Big")->SetAsLargeInt(std::int64_t{i} << 33);
        data->Post();
    }
    return data;
}

// Repeats the formulas of Varied without a dataset, so both must be changed together. Record 1
// gives "1|bbbbb|0.500000|8589934592".
std::string VariedRecord(int i) {
    std::string name = i % 7 != 0 ? std::string(static_cast<std::size_t>(i * 5 % 23), char('a' + i % 26)) : "<null>";
    std::string amount = i % 5 != 0 ? std::to_string(i * 0.5) : "<null>";
    std::string big = i % 3 != 0 ? std::to_string(std::int64_t{i} << 33) : "<null>";
    return std::to_string(i) + "|" + name + "|" + amount + "|" + big;
}

std::string ReadRecord(TDataSet& data) {
    // The value is an argument and so is read before the null test. The typed getters therefore
    // run on null fields too, and their result is replaced by the marker.
    auto text = [&](const char* name, std::string value) {
        return data.FieldByName(name)->IsNull() ? std::string("<null>") : value;
    };
    return std::to_string(data.FieldByName("ID")->GetAsInteger()) + "|" +
           text("Name", data.FieldByName("Name")->GetAsString()) + "|" +
           text("Amount", std::to_string(data.FieldByName("Amount")->GetAsFloat())) + "|" +
           text("Big", std::to_string(data.FieldByName("Big")->GetAsLargeInt()));
}

TEST(MemDataSet, ScansReadEveryValueOfEveryRecordInBothDirections) {
    constexpr int Count = 300;  // several read batches
    auto data = Varied(Count);
    TDataSource source;
    source.SetDataSet(data.get());
    TRecordingLink link(&source, 3);
    // The same scan runs with controls disabled and enabled, and both must give the same records
    // and the same window.
    for (bool disabled : {true, false}) {
        SCOPED_TRACE(disabled ? "controls disabled" : "controls enabled");
        if (disabled) data->DisableControls();
        data->First();
        for (int i = 1; i <= Count; ++i) {
            ASSERT_FALSE(data->GetEOF()) << i;
            ASSERT_EQ(ReadRecord(*data), VariedRecord(i));
            // The cursor first walks down the three rows of the window, which stays at 1 to 3.
            // From record 3 on it is on the bottom row, so the window ends at i.
            if (i >= 3) {
                ASSERT_EQ(link.WindowIDs(), (std::vector<int>{i - 2, i - 1, i}));
            }
            data->Next();
        }
        EXPECT_TRUE(data->GetEOF());
        // The Next that reaches EOF finds no further record and leaves the last one current. The
        // backward scan checks the same at the start.
        EXPECT_EQ(data->FieldByName("ID")->GetAsInteger(), Count);
        data->Last();
        for (int i = Count; i >= 1; --i) {
            ASSERT_FALSE(data->GetBOF()) << i;
            ASSERT_EQ(ReadRecord(*data), VariedRecord(i));
            data->Prior();
        }
        EXPECT_TRUE(data->GetBOF());
        if (disabled) data->EnableControls();
    }
}

// The view runs against the stored order: its first record is the one stored last. A scan that
// fetched records by stored position would return 1 where 150 is expected.
TEST(MemDataSet, ScansInTheIndexOrderReadTheRightRecords) {
    auto data = Varied(150);
    data->SetIndexFieldNames("ID DESC");
    data->DisableControls();
    data->First();
    for (int i = 150; i >= 1; --i) {
        ASSERT_EQ(ReadRecord(*data), VariedRecord(i));
        data->Next();
    }
    EXPECT_TRUE(data->GetEOF());
    data->EnableControls();
}

TEST(MemDataSet, ScansSeeValuesThatBecomeNullAndNullsThatGetValues) {
    auto data = MakeNumbered(100);  // no nulls at first
    // Scans with controls disabled and enables them again before returning, so each call stands
    // alone. It leaves the cursor at the end, which is why the steps below go to their record by
    // number.
    auto names = [&] {
        std::vector<std::string> result;
        data->DisableControls();
        data->First();
        while (!data->GetEOF()) {
            TField* name = data->FieldByName("Name");
            result.push_back(name->IsNull() ? "<null>" : name->GetAsString());
            data->Next();
        }
        data->EnableControls();
        return result;
    };
    std::vector<std::string> expected;
    for (int i = 1; i <= 100; ++i) expected.push_back("Name " + std::to_string(i));
    EXPECT_EQ(names(), expected);

    data->SetRecNo(70);
    data->Edit();
    // The column had no null until now. A scan that assumed this from its first pass would show
    // the old name, or an empty one, for record 70.
    data->FieldByName("Name")->Clear();
    data->Post();
    // Record numbers count from 1 and the vector from 0, so record 70 is entry 69.
    expected[69] = "<null>";
    EXPECT_EQ(names(), expected);

    data->SetRecNo(70);
    data->Edit();
    // The reverse case: a null turned back into a value must not go on reading as null.
    data->FieldByName("Name")->SetAsString("back");
    data->Post();
    expected[69] = "back";
    EXPECT_EQ(names(), expected);

    data->SetRecNo(10);
    data->Delete();
    // After the deletion each later record moves up by one, including the one edited above.
    expected.erase(expected.begin() + 9);
    EXPECT_EQ(names(), expected);
}

TEST(MemDataSet, LinksThatComeAndGoDuringAScanFollowIt) {
    auto data = MakeNumbered(50);
    TDataSource source;
    source.SetDataSet(data.get());
    auto first = std::make_unique<TRecordingLink>(&source, 3);
    data->DisableControls();
    for (int i = 0; i < 5; ++i) data->Next();  // ID 6
    EXPECT_EQ(first->WindowIDs(), (std::vector<int>{4, 5, 6}));

    // Joins while the cursor stands on ID 6. Three steps later it must hold its own two rows, 8
    // and 9, beside the three of the first link.
    TRecordingLink second(&source, 2);
    for (int i = 0; i < 3; ++i) data->Next();  // ID 9
    EXPECT_EQ(first->WindowIDs(), (std::vector<int>{7, 8, 9}));
    EXPECT_EQ(second.WindowIDs(), (std::vector<int>{8, 9}));

    first.reset();  // a destroyed link is no longer stepped
    data->Next();   // ID 10
    EXPECT_EQ(second.WindowIDs(), (std::vector<int>{9, 10}));
    // A second source on the same dataset: its link must be stepped as well, though it hangs on
    // another source. It joins at ID 10 and after four steps holds 11 to 14.
    TDataSource other;
    other.SetDataSet(data.get());
    TRecordingLink third(&other, 4);
    for (int i = 0; i < 4; ++i) data->Next();  // ID 14
    EXPECT_EQ(second.WindowIDs(), (std::vector<int>{13, 14}));
    EXPECT_EQ(third.WindowIDs(), (std::vector<int>{11, 12, 13, 14}));
    // Detaches the third link by taking the dataset from its source, while the link itself lives
    // on. The second link must keep following.
    other.SetDataSet(nullptr);
    data->Next();
    EXPECT_EQ(second.WindowIDs(), (std::vector<int>{14, 15}));
    data->EnableControls();
}

}  // namespace
}  // namespace vx::test
