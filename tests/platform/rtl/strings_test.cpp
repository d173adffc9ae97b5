/*
 * Covers the string list as a container and as a text format. It checks lookup, sorting and
 * duplicates, objects that move with their strings, change events, name=value lines, delimited
 * text and file storage. Several behaviours depend on settings made beforehand: sorting, case
 * sensitivity and the duplicate rule decide what Add does, and the delimiter options decide how
 * text is split and quoted. Errors are checked both for their type and for leaving the list as it
 * was.
 */
#include "platform/rtl/strings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/rtl/exceptions.h"

namespace vx {
namespace {

std::vector<std::string> Items(const TStrings& list) { return list.ToVector(); }

// Counts OnChanging/OnChange calls.
struct ChangeCounter {
    int changing = 0;
    int changed = 0;
    // The handlers capture this, so the counter must stay where it was built: a copy would not
    // receive the counts.
    explicit ChangeCounter(TStringList& list) {
        list.OnChanging = [this](TObject*) { ++changing; };
        list.OnChange = [this](TObject*) { ++changed; };
    }
};

class TTag : public TObject {
public:
    explicit TTag(int id) : Id(id) {}
    int Id;
};

TEST(StringList, IndexOfIgnoresCaseUnlessCaseSensitive) {
    TStringList list;
    list.AddStrings(std::vector<std::string>{"Alpha", "beta", "Ёлка"});
    EXPECT_EQ(list.IndexOf("ALPHA"), 0);
    EXPECT_EQ(list.IndexOf("BETA"), 1);
    // Case must be folded for Cyrillic in UTF-8 too, not only for ASCII letters.
    EXPECT_EQ(list.IndexOf("ёЛКА"), 2);
    EXPECT_EQ(list.IndexOf("gamma"), -1);
    list.SetCaseSensitive(true);
    EXPECT_EQ(list.IndexOf("ALPHA"), -1);
    EXPECT_EQ(list.IndexOf("Alpha"), 0);
}

TEST(StringList, SortedListKeepsOrderAndAppliesDuplicates) {
    TStringList list;
    // From here on Add chooses the position itself and returns it; for a dropped duplicate it
    // returns the index of the entry already there.
    list.SetSorted(true);
    for (const char* s : {"pear", "Apple", "fig", "apple", "Banana"}) list.Add(s);
    // dupIgnore: "apple" matched "Apple" (case-insensitive) and was dropped.
    EXPECT_EQ(Items(list), (std::vector<std::string>{"Apple", "Banana", "fig", "pear"}));
    EXPECT_EQ(list.Add("APPLE"), 0);
    int index = -1;
    EXPECT_TRUE(list.Find("FIG", index));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(list.Find("grape", index));
    EXPECT_EQ(index, 3);  // where it would go

    list.SetDuplicates(dupAccept);
    // The new entry goes in front of its equal: "fig" was at index 2, and the added one takes that
    // index.
    EXPECT_EQ(list.Add("fig"), 2);
    EXPECT_EQ(list.GetCount(), 5);

    list.SetDuplicates(dupError);
    try {
        list.Add("PEAR");
        FAIL();
    } catch (const EStringListError& e) {
        EXPECT_NE(e.Message().find("does not allow duplicates"), std::string::npos);
    }
    // A sorted list refuses every change that names a position, since it could break the order
    // that Find relies on.
    EXPECT_THROW(list.Insert(0, "x"), EStringListError);
    EXPECT_THROW(list.Put(0, "x"), EStringListError);
    EXPECT_THROW(list.Exchange(0, 1), EStringListError);
}

TEST(StringList, CaseSensitiveSortedListSortsAlphabeticallyThenByCase) {
    TStringList list;
    list.SetCaseSensitive(true);
    list.SetSorted(true);
    for (const char* s : {"b", "B", "a", "A"}) list.Add(s);
    // Letters are compared alphabetically first, and case only breaks ties, with capitals ahead.
    // Plain byte order would give A, B, a, b.
    EXPECT_EQ(Items(list), (std::vector<std::string>{"A", "a", "B", "b"}));
    EXPECT_EQ(list.IndexOf("a"), 1);
}

TEST(StringList, ObjectsTravelWithTheirStrings) {
    TTag t1(1), t2(2), t3(3);
    TStringList list;
    list.AddObject("c", &t3);
    list.AddObject("a", &t1);
    list.AddObject("b", &t2);
    list.Move(0, 2);  // a b c
    EXPECT_EQ(Items(list), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(list.GetObject(0), &t1);
    EXPECT_EQ(list.GetObject(2), &t3);
    list.Exchange(0, 2);
    EXPECT_EQ(list.GetObject(0), &t3);
    list.Sort();
    EXPECT_EQ(list.GetObject(0), &t1);
    EXPECT_EQ(list.GetObject(1), &t2);
    EXPECT_EQ(list.GetObject(2), &t3);
    // Subtracting the first id from the second sorts by descending id.
    list.CustomSort([](TStringList& l, int i, int j) {
        return static_cast<TTag*>(l.GetObject(j))->Id - static_cast<TTag*>(l.GetObject(i))->Id;
    });
    EXPECT_EQ(Items(list), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(list.IndexOfObject(&t2), 1);
    list.Delete(0);
    // The list now holds b and a, so the copy made below must have t1 at index 1.
    EXPECT_EQ(list.GetObject(0), &t2);

    TStringList copy;
    copy.Assign(list);
    EXPECT_TRUE(copy.Equals(list));
    EXPECT_EQ(copy.GetObject(1), &t1);
}

TEST(StringList, OwnsObjectsWhenAsked) {
    int alive = 0;
    struct TCounted : TObject {
        int& n;
        explicit TCounted(int& c) : n(c) { ++n; }
        ~TCounted() override { --n; }
    };
    {
        // Passing true makes the list the owner: Delete frees one object at once, and the
        // destructor frees the other two.
        TStringList list(true);
        list.AddObject("a", new TCounted(alive));
        list.AddObject("b", new TCounted(alive));
        list.AddObject("c", new TCounted(alive));
        list.Delete(0);
        EXPECT_EQ(alive, 2);
    }
    EXPECT_EQ(alive, 0);
}

TEST(StringList, EveryChangeFiresOnceAndUpdatesBatchAtTheOutermostEnd) {
    TStringList list;
    ChangeCounter count(list);
    list.Add("a");
    list.Insert(0, "b");
    list.Put(0, "c");
    list.Exchange(0, 1);
    list.Move(0, 1);
    list.Delete(0);
    list.Clear();
    // Each of the seven calls above fires both events once, even Move and Exchange, which touch
    // several entries.
    EXPECT_EQ(count.changed, 7);
    EXPECT_EQ(count.changing, 7);
    list.Clear();  // nothing to clear: nothing changes
    EXPECT_EQ(count.changed, 7);

    // Updates nest. Only the EndUpdate that matches the first BeginUpdate reports, so two
    // additions and a new text count as one change, and OnChanging also fires once for the whole
    // bracket.
    list.BeginUpdate();
    list.BeginUpdate();
    list.Add("x");
    list.Add("y");
    list.EndUpdate();
    EXPECT_EQ(count.changed, 7);  // inner end: still held
    list.SetText("1\n2\n3");
    list.EndUpdate();
    EXPECT_EQ(count.changed, 8);
    EXPECT_EQ(count.changing, 8);
    EXPECT_EQ(list.GetUpdateCount(), 0);

    list.SetCommaText("a,b");  // one bracket, one change
    list.Sort();
    EXPECT_EQ(count.changed, 10);
}

TEST(StringList, BadIndexesRaiseNamingTheIndex) {
    TStringList list;
    list.Add("a");
    try {
        list.Get(5);
        FAIL();
    } catch (const EStringListError& e) {
        EXPECT_EQ(e.Message(), "List index out of bounds (5)");
    }
    EXPECT_THROW(list.Delete(-1), EListError);
    EXPECT_THROW(list.Insert(3, "x"), EListError);
    EXPECT_THROW(list.GetObject(1), EListError);
    EXPECT_THROW(list.Move(0, 1), EListError);
}

TEST(StringList, NamesAndValues) {
    TStringList list;
    // A line without an equals sign has no name, so "plain" cannot be found by name. "Empty=" does
    // have one, with an empty value.
    list.SetText("Width=120\nname=Grid\nplain\nEmpty=");
    EXPECT_EQ(list.GetName(0), "Width");
    EXPECT_EQ(list.GetName(2), "");
    EXPECT_EQ(list.GetValue("NAME"), "Grid");
    EXPECT_EQ(list.GetValue("missing"), "");
    EXPECT_EQ(list.GetValueFromIndex(0), "120");
    EXPECT_EQ(list.IndexOfName("empty"), 3);
    EXPECT_EQ(list.IndexOfName("plain"), -1);
    list.SetValue("Width", "80");
    list.SetValue("Height", "20");
    // Setting an empty value removes the line, while an unknown name such as Height is appended.
    // The "Empty=" line stays because nothing was set on it.
    list.SetValue("name", "");
    EXPECT_EQ(Items(list), (std::vector<std::string>{"Width=80", "plain", "Empty=", "Height=20"}));
}

TEST(StringList, TextForms) {
    TStringList list;
    // CR LF, a lone CR and a lone LF each end one line. The final line end adds no empty entry,
    // and GetText writes every line with LF.
    list.SetText("a\r\nb\rc\n\nd\n");
    EXPECT_EQ(Items(list), (std::vector<std::string>{"a", "b", "c", "", "d"}));
    EXPECT_EQ(list.GetText(), "a\nb\nc\n\nd\n");

    // The blank after the first comma is skipped, a doubled quote inside quotes stands for one
    // quote, and the trailing comma adds an empty last item.
    list.SetCommaText(R"(one, "two words","say ""hi""",,last,)");
    EXPECT_EQ(Items(list), (std::vector<std::string>{"one", "two words", "say \"hi\"", "", "last", ""}));
    EXPECT_EQ(list.GetCommaText(), R"(one,"two words","say ""hi""",,last,)");
    list.SetCommaText("a b");  // blanks separate without StrictDelimiter
    EXPECT_EQ(Items(list), (std::vector<std::string>{"a", "b"}));
    list.Clear();
    list.Add("");
    // A single empty string is written as a pair of quotes, so it can be told apart from an empty
    // list.
    EXPECT_EQ(list.GetCommaText(), "\"\"");

    list.SetDelimiter(';');
    list.SetQuoteChar('\'');
    // In strict mode only the delimiter separates, so "a b" stays one item. On writing, "c;d"
    // needs quotes because it contains the delimiter.
    list.SetStrictDelimiter(true);
    list.SetDelimitedText("a b;'c;d';e");
    EXPECT_EQ(Items(list), (std::vector<std::string>{"a b", "c;d", "e"}));
    EXPECT_EQ(list.GetDelimitedText(), "a b;'c;d';e");

    std::vector<std::string> seen;
    for (const std::string& s : list) seen.push_back(s);
    EXPECT_EQ(seen, Items(list));
}

class StringListFile : public testing::Test {
protected:
    void SetUp() override {
        // The test name is part of the folder, so the tests of this fixture do not share files
        // within a run.
        FDir = std::filesystem::temp_directory_path() /
               ("vx_strings_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(FDir);
    }
    void TearDown() override { std::filesystem::remove_all(FDir); }
    std::filesystem::path FDir;
};

TEST_F(StringListFile, SavesAndLoadsUtf8ReplacingTheOldFileWhole) {
    const std::string path = (FDir / "list.txt").string();
    TStringList list;
    list.SetText("Корень\nsecond");
    list.SaveToFile(path);
    list.SetText("replaced");
    list.SaveToFile(path);
    TStringList loaded;
    loaded.LoadFromFile(path);
    EXPECT_EQ(Items(loaded), (std::vector<std::string>{"replaced"}));
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(FDir), std::filesystem::directory_iterator()), 1);

    {
        std::ofstream bom(path, std::ios::binary);
        // The UTF-8 byte order mark must be dropped on loading, or it would become part of the
        // first line. A hex escape takes in every hex digit after it, so the text that follows
        // must not begin with one; this Cyrillic letter is none.
        bom << "\xEF\xBB\xBFКорень\r\nx";
    }
    loaded.LoadFromFile(path);
    EXPECT_EQ(Items(loaded), (std::vector<std::string>{"Корень", "x"}));
}

TEST_F(StringListFile, FailuresNameTheFileAndKeepTheOldContents) {
    TStringList list;
    try {
        list.LoadFromFile((FDir / "missing.txt").string());
        FAIL();
    } catch (const EInOutError& e) {
        EXPECT_NE(e.Message().find("missing.txt"), std::string::npos);
    }
    list.Add("kept");
    // A failed load must leave the existing entry in place, so the contents may be replaced only
    // after the file has been read.
    EXPECT_THROW(list.LoadFromFile(FDir.string()), EInOutError);  // a directory is not a text file
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_THROW(list.SaveToFile((FDir / "no" / "such" / "dir.txt").string()), EInOutError);
    EXPECT_EQ(list.GetCount(), 1);
}

}  // namespace
}  // namespace vx
