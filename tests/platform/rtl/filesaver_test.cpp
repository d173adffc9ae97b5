/*
 * Checks that saving a file either replaces it whole or leaves the old contents untouched. The new
 * text goes to a temporary file first and takes the place of the target only on commit, so the
 * tests look at what remains afterwards: contents, permission bits, symbolic links and stray files
 * in the folder. Results are errno values, with 0 for success. The last test runs the same
 * guarantees through the string list, which turns failures into exceptions.
 */
#include "platform/rtl/filesaver.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "tests/support/file_limits.h"
#include "tests/support/temp_files.h"

namespace vx {
namespace {

using test::FileSizeLimit;

namespace fs = std::filesystem;

class FileSaverTest : public testing::Test {
protected:
    // FFolder must stay declared before FDir, since members are initialised in declaration order
    // and FDir binds to what FFolder returns.
    test::TTempFolder FFolder{"vx_filesaver"};
    const fs::path& FDir = FFolder.Dir();
    std::string Path(const std::string& name) const { return FFolder.Path(name); }
    static std::string Contents(const std::string& path) { return test::FileContents(path); }
    // The stream is closed before chmod runs. The mode is set explicitly because the umask would
    // trim it on creation, and an existing file would keep its old one.
    static void Write(const std::string& path, const std::string& text, mode_t mode = 0644) {
        { std::ofstream(path, std::ios::binary) << text; }
        ::chmod(path.c_str(), mode);
    }
    static mode_t Mode(const std::string& path) {
        struct stat info {};
        ::stat(path.c_str(), &info);
        // Drops the file type bits and keeps the permission bits, including setuid, setgid and
        // sticky.
        return info.st_mode & 07777;
    }
    std::vector<std::string> Files() const { return FFolder.Files(); }
};

TEST_F(FileSaverTest, LeavesAUsersTemporaryNamedFileAlone) {
    const std::string path = Path("data.csv");
    Write(path, "old");
    // This is the most obvious name for a temporary file, so a save that used it would destroy the
    // user's data.
    Write(path + ".tmp", "the user's own file");
    ASSERT_EQ(SaveFileSafely(path, "new"), 0);
    EXPECT_EQ(Contents(path), "new");
    EXPECT_EQ(Contents(path + ".tmp"), "the user's own file");
    EXPECT_EQ(Files(), (std::vector<std::string>{"data.csv", "data.csv.tmp"}));
}

TEST_F(FileSaverTest, SavesAFileWhoseNameIsAsLongAsANameCanBe) {
    // Common file systems allow names of at most 255 bytes, so a temporary name made by adding a
    // suffix to this one could not be created.
    const std::string path = Path(std::string(255, 'n'));
    Write(path, "old");
    ASSERT_EQ(SaveFileSafely(path, "new"), 0);
    EXPECT_EQ(Contents(path), "new");
    EXPECT_EQ(Files().size(), 1u);
}

TEST_F(FileSaverTest, KeepsTheReplacedFilesPermissions) {
    // A freshly created replacement would not have these modes by itself, so the save has to carry
    // them over.
    for (mode_t mode : {0600, 0640, 0755}) {
        const std::string path = Path("keep.txt");
        Write(path, "old", mode);
        ASSERT_EQ(SaveFileSafely(path, "new"), 0);
        EXPECT_EQ(Mode(path), mode);
        EXPECT_EQ(Contents(path), "new");
    }
}

TEST_F(FileSaverTest, GivesANewFileTheModeTheUmaskAllows) {
    for (mode_t mask : {022, 077}) {
        // The umask belongs to the whole process, so it is put back before any assertion can leave
        // the test. Mask 022 must give 0644 and mask 077 must give 0600.
        const mode_t old = ::umask(mask);
        const std::string path = Path("new" + std::to_string(mask) + ".txt");
        const int error = SaveFileSafely(path, "x");
        ::umask(old);
        ASSERT_EQ(error, 0);
        EXPECT_EQ(Mode(path), 0666 & ~mask);
    }
}

TEST_F(FileSaverTest, SavesThroughLinksToTheFileTheyName) {
    fs::create_directory(FDir / "real");
    Write(Path("real/target.ini"), "old", 0600);
    fs::create_symlink("real/target.ini", FDir / "relative.ini");  // relative to the link's folder
    fs::create_symlink(FDir / "relative.ini", FDir / "chain.ini");  // a link to a link
    for (const char* name : {"relative.ini", "chain.ini"}) {
        const std::string content = std::string("through ") + name;
        ASSERT_EQ(SaveFileSafely(Path(name), content), 0) << name;
        // Renaming a new file onto the link's own path would turn the link into a plain file and
        // leave the target stale.
        EXPECT_TRUE(fs::is_symlink(FDir / name)) << name;
        EXPECT_EQ(Contents(Path("real/target.ini")), content);
        EXPECT_EQ(Mode(Path("real/target.ini")), 0600u);
    }
    EXPECT_EQ(Files(), (std::vector<std::string>{"chain.ini", "real", "relative.ini"}));
    // One entry means that no temporary file stayed in the target's folder either.
    EXPECT_EQ(std::distance(fs::directory_iterator(FDir / "real"), fs::directory_iterator()), 1);

    // A link to a file not yet there: the save creates the file it names.
    fs::create_symlink("real/later.ini", FDir / "dangling.ini");
    ASSERT_EQ(SaveFileSafely(Path("dangling.ini"), "created"), 0);
    EXPECT_TRUE(fs::is_symlink(FDir / "dangling.ini"));
    EXPECT_EQ(Contents(Path("real/later.ini")), "created");

    // A link that names itself must end in an error, not in endless following.
    fs::create_symlink("loop.ini", FDir / "loop.ini");
    EXPECT_EQ(SaveFileSafely(Path("loop.ini"), "x"), ELOOP);
}

TEST_F(FileSaverTest, AFailingWriteKeepsTheOldFileAndLeavesNoTemporary) {
    const std::string path = Path("big.dat");
    Write(path, "old contents");
    int error = 0;
    {
        // Writing 4096 bytes runs into the 16-byte limit partway. The inner scope lifts the limit
        // before the results are checked.
        FileSizeLimit limit(16);
        error = SaveFileSafely(path, std::string(4096, 'x'));
    }
    EXPECT_EQ(error, EFBIG);
    EXPECT_EQ(Contents(path), "old contents");
    EXPECT_EQ(Files(), (std::vector<std::string>{"big.dat"}));
}

TEST_F(FileSaverTest, AnUnfinishedSaveKeepsTheOldFile) {
    const std::string path = Path("half.dat");
    Write(path, "old");
    {
        // Leaving the scope without a commit must remove the temporary file, which the checks
        // below confirm.
        TFileSaver saver;
        ASSERT_EQ(saver.Open(path), 0);
        EXPECT_TRUE(fs::exists(saver.TemporaryName()));
        ASSERT_EQ(saver.Write("half of the new"), 0);
    }  // never committed
    EXPECT_EQ(Contents(path), "old");
    EXPECT_EQ(Files(), (std::vector<std::string>{"half.dat"}));
}

TEST_F(FileSaverTest, RefusesAMissingFolderAndAFolderAsTheFile) {
    EXPECT_EQ(SaveFileSafely(Path("no/such/file.txt"), "x"), ENOENT);
    fs::create_directory(FDir / "folder");
    EXPECT_EQ(SaveFileSafely(Path("folder"), "x"), EISDIR);
    EXPECT_TRUE(fs::is_directory(FDir / "folder"));
    EXPECT_EQ(Files(), (std::vector<std::string>{"folder"}));
}

TEST_F(FileSaverTest, AStringListSavesSafely) {
    const std::string path = Path("list.txt");
    Write(path, "old", 0600);
    Write(path + ".tmp", "mine");
    fs::create_symlink("list.txt", FDir / "link.txt");
    TStringList list;
    list.SetText("new");
    list.SaveToFile(Path("link.txt"));
    EXPECT_TRUE(fs::is_symlink(FDir / "link.txt"));
    // The list ends its line with a newline, which makes four bytes, so the limit of 2 below is
    // enough to make the save fail.
    EXPECT_EQ(Contents(path), "new\n");
    EXPECT_EQ(Mode(path), 0600u);
    EXPECT_EQ(Contents(path + ".tmp"), "mine");
    {
        FileSizeLimit limit(2);
        EXPECT_THROW(list.SaveToFile(path), EInOutError);
    }
    EXPECT_EQ(Contents(path), "new\n");
    EXPECT_EQ(Files(), (std::vector<std::string>{"link.txt", "list.txt", "list.txt.tmp"}));
}

}  // namespace
}  // namespace vx
