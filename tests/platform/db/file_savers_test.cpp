// The files the data layer writes (CSV, the sample database) replace a
// user's file without harming it or what lies beside it.

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/db/sqlite_connection.h"
#include "platform/db/sqlite_sample.h"
#include "tests/platform/db/db_test_support.h"
#include "tests/support/file_limits.h"
#include "tests/support/temp_files.h"

namespace vx::test {
namespace {

namespace fs = std::filesystem;

// Runs the same checks over two ways of saving, a CSV export and a sample database. Each case
// pairs a function that writes a path with one that reads it back, so the tests need not know the
// format. The fixture puts an old file in the way first, and the tests then look at the content,
// permissions, link and neighbouring files that a save leaves behind.
struct SaverCase {
    const char* Name;
    std::function<void(const std::string&)> Save;
    // True when path holds what Save writes.
    std::function<bool(const std::string&)> Saved;
};

// GoogleTest finds this overload by the type's namespace and prints the case's name instead of the
// raw bytes of the struct.
void PrintTo(const SaverCase& c, std::ostream* os) { *os << c.Name; }

void SaveCSV(const std::string& path) {
    auto data = MakeDataSet({{"ID", ftInteger}, {"Name", ftString, 10}}, {{1, "one"}, {2, "two"}});
    data->SaveToCSVFile(path);
}

bool HoldsCSV(const std::string& path) {
    TMemDataSet copy;
    copy.GetFieldDefs().Add("ID", ftInteger);
    copy.GetFieldDefs().Add("Name", ftString, 10);
    copy.LoadFromCSVFile(path);
    return copy.GetRecordCount() == 2;
}

// The last number is the count of orders, which HoldsSample expects to be 5.
void SaveSample(const std::string& path) { CreateSampleDatabase(path, {3, 2, 5}); }

bool HoldsSample(const std::string& path) {
    TSQLiteConnection c(nullptr);
    c.SetDatabaseName(path);
    c.Open();
    return c.QueryValue("SELECT count(*) FROM orders").AsInteger() == 5;
}

class FileSavers : public testing::TestWithParam<SaverCase> {
protected:
    test::TTempFolder FFolder{"vx_db_savers"};
    // Refers into FFolder, which must stay declared above it, since members are initialised in
    // order of declaration.
    const fs::path& FDir = FFolder.Dir();

    // Mode 0600 is narrower than what a new file usually gets, so a save that loses the
    // permissions shows up.
    void SetUp() override {
        FPath = FFolder.Path("file");
        { std::ofstream(FPath) << "old"; }
        ::chmod(FPath.c_str(), 0600);
    }
    static std::string Contents(const std::string& path) { return test::FileContents(path); }
    std::vector<std::string> Files() const { return FFolder.Files(); }
    std::string FPath;
};

TEST_P(FileSavers, KeepAUsersTemporaryNamedFileThePermissionsAndTheLink) {
    { std::ofstream(FPath + ".tmp") << "mine"; }
    fs::create_symlink("file", FDir / "link");
    // Saving through the link must replace its target and leave the link in place.
    GetParam().Save((FDir / "link").string());
    EXPECT_TRUE(fs::is_symlink(FDir / "link"));
    EXPECT_TRUE(GetParam().Saved(FPath));
    EXPECT_EQ(fs::status(FPath).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Contents(FPath + ".tmp"), "mine");
    EXPECT_EQ(Files(), (std::vector<std::string>{"file", "file.tmp", "link"}));
}

TEST_P(FileSavers, AFailingWriteKeepsTheOldFileAndLeavesNoTemporary) {
    {
        // The limit object lives only inside this block, so the checks below run after it is gone.
        FileSizeLimit full(16);
        EXPECT_THROW(GetParam().Save(FPath), EDatabaseError);
    }
    EXPECT_EQ(Contents(FPath), "old");
    EXPECT_EQ(Files(), (std::vector<std::string>{"file"}));
}

INSTANTIATE_TEST_SUITE_P(Savers, FileSavers,
                         testing::Values(SaverCase{"CSV", SaveCSV, HoldsCSV},
                                         SaverCase{"SampleDatabase", SaveSample, HoldsSample}),
                         [](const testing::TestParamInfo<SaverCase>& info) { return info.param.Name; });

}  // namespace
}  // namespace vx::test
