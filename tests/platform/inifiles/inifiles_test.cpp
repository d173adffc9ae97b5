/*
 * Tests the ini storage classes against real files in a temporary folder that each fixture test
 * gets for itself. A change is saved at once, so the tests compare the file's exact text while the
 * object is still alive, or open a second object to read it back. Failing saves are provoked with
 * a file size limit, to show that the old file and the pending change both survive. The later
 * tests cover TRegIniFile, which maps a registry-like key to a file below the configuration
 * folder.
 */
#include "platform/inifiles/inifiles.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/classes/streams.h"
#include "tests/support/environment.h"
#include "tests/support/file_limits.h"

namespace vx {
namespace {

using test::FileSizeLimit;

namespace fs = std::filesystem;

class IniFiles : public testing::Test {
protected:
    void SetUp() override {
        // An array and not a pointer to the literal, because mkdtemp writes the final name into
        // it.
        char pattern[] = "/tmp/vx_ini_XXXXXX";
        FDir = ::mkdtemp(pattern);
        FPath = (FDir / "settings.ini").string();
    }
    void TearDown() override { fs::remove_all(FDir); }
    // Binary, so that line ends and a byte order mark reach the file exactly as given.
    void Put(const std::string& text) const { std::ofstream(FPath, std::ios::binary) << text; }
    std::string Contents() const {
        std::ifstream in(FPath, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static std::vector<std::string> Lines(const TStrings& strings) { return strings.ToVector(); }

    fs::path FDir;
    std::string FPath;
};

TEST_F(IniFiles, ValuesRoundTripAndNamesIgnoreCase) {
    {
        TIniFile ini(FPath);
        ini.WriteString("Layout", "Grid1.NAME", "0,64,1,1");
        ini.WriteInteger("Layout", "Count", -42);
        ini.WriteBool("Options", "Sorted", true);
        ini.WriteString("Layout", "grid1.name", "1,80,0,1");  // the same entry
    }
    // The rewritten entry keeps its first spelling and its place and takes only the new value.
    EXPECT_EQ(Contents(),
              "[Layout]\n"
              "Grid1.NAME=1,80,0,1\n"
              "Count=-42\n"
              "\n"
              "[Options]\n"
              "Sorted=1\n");
    TIniFile ini(FPath);
    EXPECT_EQ(ini.ReadString("LAYOUT", "GRID1.name", ""), "1,80,0,1");
    EXPECT_EQ(ini.ReadInteger("layout", "count", 0), -42);
    EXPECT_TRUE(ini.ReadBool("Options", "Sorted", false));
    EXPECT_EQ(ini.ReadString("Layout", "Missing", "def"), "def");
    EXPECT_EQ(ini.ReadInteger("Layout", "Grid1.NAME", 7), 7);  // not a whole number
    EXPECT_TRUE(ini.ReadBool("Layout", "Missing", true));
    EXPECT_TRUE(ini.SectionExists("options"));
    EXPECT_FALSE(ini.SectionExists("Nope"));
    EXPECT_TRUE(ini.ValueExists("Layout", "COUNT"));
    EXPECT_FALSE(ini.ValueExists("Layout", "Sorted"));
}

TEST_F(IniFiles, SectionsAndValuesAreListed) {
    TIniFile ini(FPath);
    ini.WriteString("A", "x", "1");
    ini.WriteString("B", "y", "2");
    ini.WriteString("A", "z", "3");
    TStringList list;
    // Reading into a list replaces what it held, so this entry must be gone afterwards.
    list.Add("stale");
    ini.ReadSections(list);
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"A", "B"}));
    ini.ReadSection("a", list);
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"x", "z"}));
    ini.ReadSectionValues("A", list);
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"x=1", "z=3"}));
}

TEST_F(IniFiles, DeleteKeyAndEraseSection) {
    TIniFile ini(FPath);
    ini.WriteString("A", "x", "1");
    ini.WriteString("A", "y", "2");
    ini.WriteString("B", "z", "3");
    ini.DeleteKey("a", "X");
    ini.EraseSection("b");
    // Case is ignored when deleting too. The blank line that separated the two sections stays
    // behind.
    EXPECT_EQ(Contents(), "[A]\ny=2\n\n");
    EXPECT_EQ(ini.ReadString("B", "z", "gone"), "gone");
}

TEST_F(IniFiles, EverythingValidInAnUntidyFileIsRead) {
    const std::string longValue(100000, 'v');
    Put("\xEF\xBB\xBF"
        "orphan=before any section\r\n"
        "; a comment\r\n"
        "[First]\r\n"
        "  key = spaced value  \r\n"
        "this line is nonsense\r\n"
        "=no name\r\n"
        "dup=first\r\n"
        "dup=second\r\n"
        "# another comment\r\n"
        "[ Second ]\r\n"
        "long=" + longValue + "\r\n"
        "[first]\r\n"
        "later=merged\r\n"
        "[broken\r\n"
        "after=broken header");
    // Blanks around names, values and section titles are dropped, and of two equal names the first
    // counts. A repeated header, whatever its case, continues the earlier section, so "later"
    // belongs to First. The entry above the first header belongs to no section.
    TIniFile ini(FPath);
    EXPECT_EQ(ini.ReadString("First", "key", ""), "spaced value");
    EXPECT_EQ(ini.ReadString("First", "dup", ""), "first");
    EXPECT_EQ(ini.ReadString("First", "later", ""), "merged");
    EXPECT_EQ(ini.ReadString("Second", "long", ""), longValue);
    EXPECT_EQ(ini.ReadString("First", "orphan", "none"), "none");
    EXPECT_EQ(ini.ReadString("first", "after", ""), "broken header");  // "[broken" is no section line
    TStringList sections;
    ini.ReadSections(sections);
    EXPECT_EQ(Lines(sections), (std::vector<std::string>{"First", "Second"}));
}

TEST_F(IniFiles, CommentsAndUnknownLinesSurviveAChange) {
    Put("; keep me\n[A]\nodd line\nx=1\n\n[B]\ny=2\n");
    TIniFile ini(FPath);
    ini.WriteString("A", "x", "10");
    // A new entry goes after the last one of its section, before the blank line, and not to the
    // end of the file.
    ini.WriteString("A", "new", "n");
    EXPECT_EQ(Contents(), "; keep me\n[A]\nodd line\nx=10\nnew=n\n\n[B]\ny=2\n");
}

TEST_F(IniFiles, AMissingFileReadsEmptyAndIsCreatedByTheFirstChange) {
    TIniFile ini(FPath);
    EXPECT_EQ(ini.ReadString("A", "x", "d"), "d");
    EXPECT_FALSE(fs::exists(FPath));
    ini.WriteString("A", "x", "1");
    EXPECT_TRUE(fs::exists(FPath));
    // TIniFile does not create a missing folder, so the save fails.
    TIniFile missingFolder((FDir / "no" / "such.ini").string());
    EXPECT_THROW(missingFolder.WriteString("A", "x", "1"), EFCreateError);
}

TEST_F(IniFiles, WhatTheFileCannotHoldIsRefusedAndNothingIsWritten) {
    TIniFile ini(FPath);
    ini.WriteString("A", "x", "1");
    const std::string before = Contents();
    // A line break would split the value over two lines, and an "=" would end the name too early
    // when read back.
    EXPECT_THROW(ini.WriteString("A", "y", "two\nlines"), EIniFileException);
    EXPECT_THROW(ini.WriteString("A", "y=z", "v"), EIniFileException);
    EXPECT_THROW(ini.WriteString("A", "[y", "v"), EIniFileException);
    EXPECT_THROW(ini.WriteString("A]", "y", "v"), EIniFileException);
    EXPECT_THROW(ini.WriteString("", "y", "v"), EIniFileException);
    EXPECT_EQ(Contents(), before);
}

TEST_F(IniFiles, ChangesByAnotherObjectAreSeenAndKept) {
    TIniFile first(FPath), second(FPath);
    first.WriteString("A", "one", "1");
    second.WriteString("A", "two", "2");  // reads the file before changing it
    EXPECT_EQ(first.ReadString("A", "two", ""), "2");
    // This object must take in the entry "two" before it saves, or it would overwrite the other's
    // change.
    first.WriteString("A", "three", "3");
    TIniFile third(FPath);
    TStringList names;
    third.ReadSection("A", names);
    EXPECT_EQ(Lines(names), (std::vector<std::string>{"one", "two", "three"}));
}

TEST_F(IniFiles, AFailedSaveKeepsTheOldFileAndThePendingChange) {
    Put("[A]\nx=1\n");
    TIniFile ini(FPath);
    {
        // The new text is 8 bytes long, so a limit of 4 makes the save fail partway.
        FileSizeLimit full(4);
        EXPECT_THROW(ini.WriteString("A", "x", "2"), EWriteError);
        EXPECT_EQ(Contents(), "[A]\nx=1\n");
        EXPECT_EQ(ini.ReadString("A", "x", ""), "2");  // still pending, not lost
        EXPECT_THROW(ini.UpdateFile(), EWriteError);
    }
    // The one entry left in the folder is settings.ini.
    EXPECT_EQ(std::distance(fs::directory_iterator(FDir), fs::directory_iterator()), 1);  // no temporary left
    // The limit ended with the block above, so the pending change can now be saved without writing
    // the value again.
    ini.UpdateFile();
    EXPECT_EQ(Contents(), "[A]\nx=2\n");
}

TEST_F(IniFiles, ASectionsValuesAreWrittenInOneSave) {
    Put("; notes\n[Grid]\nGrid.OLD=0,64,0,1\nGrid.A=9,9,9,9\n\n[Other]\nkeep=1\n");
    TIniFile ini(FPath);
    // With true the old entries go first, so Grid.OLD disappears and the section moves to the end
    // under the spelling given here. "Grid.A" and "grid.a" are one entry: the first spelling
    // stays, the last value wins.
    ini.WriteSectionValues("grid", {{"Grid.A", "0,64,0,1"}, {"Grid.B", "1,80,2,0"}, {"grid.a", "2,70,1,1"}}, true);
    EXPECT_EQ(Contents(), "; notes\n[Other]\nkeep=1\n\n[grid]\nGrid.A=2,70,1,1\nGrid.B=1,80,2,0\n");
    // With false the values are merged into the section: "keep" is replaced and "new" is added.
    ini.WriteSectionValues("Other", {{"new", "2"}, {"keep", "3"}}, false);
    EXPECT_EQ(ini.ReadString("Other", "keep", ""), "3");
    EXPECT_EQ(ini.ReadString("Other", "new", ""), "2");
    // Replacing a section with nothing removes its header as well.
    ini.WriteSectionValues("Other", {}, true);
    EXPECT_FALSE(ini.SectionExists("Other"));
}

TEST_F(IniFiles, OneRefusedValueLeavesTheWholeSectionAsItWas) {
    Put("[Grid]\nGrid.OLD=0,64,0,1\n");
    TIniFile ini(FPath);
    // The valid Grid.A comes before the refused name, so every entry has to be checked before the
    // first one is stored.
    EXPECT_THROW(ini.WriteSectionValues("Grid", {{"Grid.A", "1"}, {"Grid.B=x", "2"}}, true), EIniFileException);
    EXPECT_THROW(ini.WriteSectionValues("Grid", {{"Grid.A", "1\n2"}}, true), EIniFileException);
    EXPECT_THROW(ini.WriteSectionValues("Gr]id", {{"Grid.A", "1"}}, true), EIniFileException);
    EXPECT_EQ(Contents(), "[Grid]\nGrid.OLD=0,64,0,1\n");
    // The object's own copy must be unchanged too, not just the file.
    EXPECT_EQ(ini.ReadString("Grid", "Grid.OLD", ""), "0,64,0,1");
    EXPECT_EQ(ini.ReadString("Grid", "Grid.A", "none"), "none");
}

TEST_F(IniFiles, AFailedSectionSaveErasesNothing) {
    const std::string before = "[Grid]\nGrid.A=0,64,0,1\nGrid.B=1,64,0,1\n";
    Put(before);
    TIniFile ini(FPath);
    {
        // Room for the erased section alone, not for what replaces it.
        FileSizeLimit full(before.size());
        // The old text is 7 + 2 × 16 = 39 bytes, the new one 7 + 3 × 17 = 58. Erasing in a save of
        // its own would fit the limit and lose the layout when the second save failed.
        EXPECT_THROW(ini.WriteSectionValues("Grid", {{"Grid.A", "0,100,0,1"}, {"Grid.B", "1,100,0,1"},
                                                     {"Grid.C", "2,100,0,1"}}, true),
                     EWriteError);
    }
    EXPECT_EQ(Contents(), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(FDir), fs::directory_iterator()), 1);
}

// A candidate entry name and whether CanHoldName should accept it.
struct NameCase {
    const char* Name;
    bool Holds;
};

// "=" and line breaks are refused anywhere in a name. ";", "#" and "[" matter only as its first
// character, where the line would read as a comment or a header. Blanks at either end would be
// trimmed on reading.
TEST(IniFileNames, OnlyNamesThatReadBackAsWrittenAreHeld) {
    const NameCase cases[] = {
        {"Grid1.AMOUNT", true}, {"Grid1.Unit price", true}, {"Grid1.a;b#c[d]", true}, {".x", true},
        {"", false},           {"Grid1.A=B", false},       {"Grid1.A\nB", false},    {"Grid1.A\rB", false},
        {"[Grid1.A", false},   {";Grid1.A", false},        {"#Grid1.A", false},       {" Grid1.A", false},
        {"Grid1.A ", false},   {"Grid1.A\t", false},
    };
    for (const NameCase& c : cases) EXPECT_EQ(TCustomIniFile::CanHoldName(c.Name), c.Holds) << c.Name;
}

TEST_F(IniFiles, ASaveKeepsThePermissionsTheLinkAndAUsersTemporaryNamedFile) {
    Put("[A]\nx=1\n");
    ::chmod(FPath.c_str(), 0600);
    { std::ofstream(FPath + ".tmp") << "mine"; }
    const fs::path link = FDir / "link.ini";
    // The target is relative, so it is resolved from the link's own folder.
    fs::create_symlink("settings.ini", link);
    TIniFile ini(link.string());
    ini.WriteString("A", "x", "2");
    // The save has to go to the link's target; replacing the file at the link's path would leave a
    // plain file there.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Contents(), "[A]\nx=2\n");
    // The saved file keeps the mode 0600 set above.
    EXPECT_EQ(fs::status(FPath).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    std::ifstream mine(FPath + ".tmp");
    std::string kept;
    std::getline(mine, kept);
    // A save must not use the file's name plus ".tmp" for its temporary file, since a user's file
    // may have that name.
    EXPECT_EQ(kept, "mine");
}

// Points XDG_CONFIG_HOME at the test's own folder, so that the keys do not touch the user's
// configuration.
class RegIniFiles : public IniFiles {
protected:
    void SetUp() override {
        IniFiles::SetUp();
        // Has to follow the base SetUp, which creates FDir.
        FConfig.emplace("XDG_CONFIG_HOME", FDir.string());
    }
    void TearDown() override {
        // The variable is restored before the folder it names is removed.
        FConfig.reset();
        IniFiles::TearDown();
    }
    // Optional, because the value is known only once SetUp has run.
    std::optional<test::ScopedEnvironment> FConfig;
};

TEST_F(RegIniFiles, AKeyIsOneFileBelowTheConfigFolder) {
    {
        TRegIniFile reg("Software\\VxLib\\Demo");
        // Each part of the key but the last is a folder; the last one names the file and gets
        // ".ini". The missing folders are created by the write below.
        EXPECT_EQ(reg.GetStoragePath(), (FDir / "Software" / "VxLib" / "Demo.ini").string());
        EXPECT_EQ(reg.GetFileName(), "Software\\VxLib\\Demo");
        reg.WriteString("TForm1DBGridVX1", "DBGridVX1.NAME", "0,64,0,1");
    }
    EXPECT_TRUE(fs::exists(FDir / "Software" / "VxLib" / "Demo.ini"));
    // Slashes and backslashes separate alike, so this is the same file.
    TRegIniFile again("Software/VxLib/Demo");
    EXPECT_EQ(again.ReadString("tform1dbgridvx1", "dbgridvx1.name", ""), "0,64,0,1");
}

TEST_F(RegIniFiles, TheTwoKindsAreToldApartByTheirClass) {
    TRegIniFile reg("Software\\VxLib\\Demo");
    TIniFile ini(FPath);
    TCustomIniFile* storages[] = {&reg, &ini};
    // Neither class derives from the other, so code holding a TCustomIniFile can tell them apart
    // with a cast.
    EXPECT_NE(dynamic_cast<TRegIniFile*>(storages[0]), nullptr);
    EXPECT_EQ(dynamic_cast<TIniFile*>(storages[0]), nullptr);
    EXPECT_EQ(dynamic_cast<TRegIniFile*>(storages[1]), nullptr);
    EXPECT_NE(dynamic_cast<TIniFile*>(storages[1]), nullptr);
}

TEST_F(RegIniFiles, KeysCannotLeaveTheStore) {
    EXPECT_THROW(TRegIniFile("Software\\..\\..\\etc\\passwd"), EIniFileException);
    EXPECT_THROW(TRegIniFile("./x"), EIniFileException);
    // Nothing but separators leaves no part to name a file with.
    EXPECT_THROW(TRegIniFile("\\\\"), EIniFileException);
    TRegIniFile slashes("\\Software\\\\Odd\\");  // empty parts are dropped
    EXPECT_EQ(slashes.GetStoragePath(), (FDir / "Software" / "Odd.ini").string());
}

TEST_F(RegIniFiles, ErasingBeforeSavingLeavesOneSetOfEntries) {
    // The first run erases a section that does not exist yet; the second must remove Grid.OLD and
    // not store Grid.KEEP twice.
    for (int run = 0; run < 2; ++run) {
        TRegIniFile reg("Software\\VxLib\\Layouts");
        reg.EraseSection("Grid");
        reg.WriteString("Grid", run == 0 ? "Grid.OLD" : "Grid.NEW", "0,64,0,1");
        reg.WriteString("Grid", "Grid.KEEP", "1,64,0,1");
    }
    TRegIniFile reg("Software\\VxLib\\Layouts");
    TStringList names;
    reg.ReadSection("Grid", names);
    EXPECT_EQ(names.ToVector(), (std::vector<std::string>{"Grid.NEW", "Grid.KEEP"}));
}

TEST(RegIniFileHome, TheDefaultFolderIsDotConfigInHome) {
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    // Copied, because changing the environment can invalidate the pointer that getenv returned.
    const std::string saved = oldConfig ? oldConfig : "";
    ::unsetenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    EXPECT_EQ(TRegIniFile::ConfigHome(), std::string(home ? home : "/tmp") + "/.config");
    ::setenv("XDG_CONFIG_HOME", "relative/is/ignored", 1);
    EXPECT_EQ(TRegIniFile::ConfigHome(), std::string(home ? home : "/tmp") + "/.config");
    // The environment belongs to the whole process, so later tests need it back as it was,
    // including the case where the variable was not set at all.
    if (oldConfig) ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace vx
