/*
 * Checks memory and file streams by what can be observed: bytes, sizes, positions, error types and
 * the files left on disk. The memory tests fill a stream and read it back through its one
 * position, which reads and writes share. The file tests let the output stream go out of scope
 * before they look at the file. Together they pin two ways of writing: creating a file replaces
 * the old contents only if the writing succeeds, while opening for update edits the existing
 * bytes.
 */
#include "platform/classes/streams.h"

#include <gtest/gtest.h>

#include "tests/support/temp_files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vx {
namespace {

namespace fs = std::filesystem;

class TempDir : public testing::Test {
protected:
    test::TTempFolder FFolder{"vx_streams"};
    // Refers to what FFolder hands out, so FFolder has to stay declared above it: members are
    // initialized in declaration order.
    const fs::path& FDir = FFolder.Dir();
    std::string Path(const std::string& name) const { return FFolder.Path(name); }
    static std::string Contents(const std::string& path) { return test::FileContents(path); }
    std::vector<std::string> Files() const { return FFolder.Files(); }
};

TEST(MemoryStream, ReadsWritesAndSeeks) {
    TMemoryStream s;
    s.WriteBuffer("hello world");
    EXPECT_EQ(s.GetSize(), 11);
    // Five back from the end of 11 bytes is position 6, the "w". Only five bytes remain, so the
    // read for 8 returns 5 instead of failing.
    s.Seek(-5, soEnd);
    char buf[8] = {};
    EXPECT_EQ(s.Read(buf, 8), 5);
    EXPECT_EQ(std::string(buf, 5), "world");
    s.SetPosition(0);
    s.WriteBuffer("J", 1);
    EXPECT_EQ(s.DataString(), "Jello world");
    s.SetPosition(20);  // past the end: a write fills the gap
    s.WriteBuffer("!", 1);
    EXPECT_EQ(s.GetSize(), 21);
    EXPECT_THROW(s.Seek(-1, soBeginning), EStreamError);
    // The last write left the position at 21. Shrinking to 5 pulls it back to the new end.
    s.SetSize(5);
    EXPECT_EQ(s.GetPosition(), 5);
    EXPECT_EQ(s.DataString(), "Jello");
}

TEST(MemoryStream, ReadBufferPastTheEndIsAReadError) {
    TMemoryStream s("abc");
    char buf[4];
    EXPECT_THROW(s.ReadBuffer(buf, 4), EReadError);
}

TEST(MemoryStream, CopyFromCopiesAllOrACount) {
    TMemoryStream source("0123456789");
    TMemoryStream dest;
    // A count of 0 asks for the whole source, not for nothing.
    EXPECT_EQ(dest.CopyFrom(source, 0), 10);
    EXPECT_EQ(dest.DataString(), "0123456789");
    source.SetPosition(2);
    TMemoryStream part;
    part.CopyFrom(source, 3);
    EXPECT_EQ(part.DataString(), "234");
    // The copy of "234" moved the source from 2 to 5, so five bytes are left and a count of 100
    // cannot be met.
    EXPECT_THROW(part.CopyFrom(source, 100), EReadError);
}

TEST_F(TempDir, FileStreamCreatesAndReadsBack) {
    const std::string path = Path("a.bin");
    {
        TFileStream out(path, fmCreate);
        out.WriteBuffer("data");
        EXPECT_EQ(out.GetSize(), 4);
    }
    EXPECT_EQ(Contents(path), "data");
    TFileStream in(path, fmOpenRead);
    char buf[4];
    in.ReadBuffer(buf, 4);
    EXPECT_EQ(std::string(buf, 4), "data");
    // At the end of the file Read reports 0 bytes, whereas ReadBuffer treats a shortfall as an
    // error.
    EXPECT_EQ(in.Read(buf, 4), 0);
    EXPECT_THROW(in.WriteBuffer("x", 1), EWriteError);
}

TEST_F(TempDir, OpenAndCreateErrorsNameTheFile) {
    const std::string missing = Path("missing.bin");
    try {
        TFileStream in(missing, fmOpenRead);
        FAIL();
    } catch (const EFOpenError& e) {
        EXPECT_NE(e.Message().find("Cannot open file \"" + missing + "\"."), std::string::npos) << e.Message();
    }
    const std::string bad = Path("no/such/dir.bin");
    try {
        TFileStream out(bad, fmCreate);
        FAIL();
    } catch (const EFCreateError& e) {
        EXPECT_NE(e.Message().find("Cannot create file \"" + bad + "\"."), std::string::npos) << e.Message();
    }
}

TEST_F(TempDir, AFailedSaveKeepsTheOldFile) {
    const std::string path = Path("columns.dat");
    { std::ofstream(path) << "old contents"; }
    try {
        TFileStream out(path, fmCreate);
        out.WriteBuffer("new, but half");
        // Thrown while the stream is open, so unwinding destroys it after a partial write. That
        // path must not put the partial text in place of the old file.
        throw std::runtime_error("the writer failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(Contents(path), "old contents");
    EXPECT_EQ(Files(), (std::vector<std::string>{"columns.dat"}));  // no temporary left
}

TEST_F(TempDir, ASaveReplacesTheFileAndFollowsALink) {
    const std::string target = Path("real.ini");
    const std::string link = Path("link.ini");
    { std::ofstream(target) << "old"; }
    fs::create_symlink(target, link);
    TMemoryStream data("new");
    data.SaveToFile(link);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Contents(target), "new");
    TMemoryStream loaded;
    loaded.LoadFromFile(link);
    EXPECT_EQ(loaded.DataString(), "new");
}

TEST_F(TempDir, ASaveKeepsPermissionsAndAUsersTemporaryNamedFile) {
    const std::string path = Path("secret.dat");
    { std::ofstream(path) << "old"; }
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    { std::ofstream(path + ".tmp") << "mine"; }
    {
        TFileStream out(path, fmCreate);
        out.WriteBuffer("new");
    }
    EXPECT_EQ(Contents(path), "new");
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Contents(path + ".tmp"), "mine");
    // The list is compared whole, so a leftover temporary under another name would fail here too.
    EXPECT_EQ(Files(), (std::vector<std::string>{"secret.dat", "secret.dat.tmp"}));
}

TEST_F(TempDir, ASaveThroughALinkToANewFileCreatesThatFile) {
    // The target is relative and does not exist yet. It must resolve against the link's own
    // folder, not the working directory of the test.
    fs::create_symlink("later.dat", FDir / "link.dat");
    TMemoryStream("new").SaveToFile(Path("link.dat"));
    EXPECT_TRUE(fs::is_symlink(FDir / "link.dat"));
    EXPECT_EQ(Contents(Path("later.dat")), "new");
}

TEST_F(TempDir, OpenForWritingChangesTheFileInPlace) {
    const std::string path = Path("w.bin");
    { std::ofstream(path) << "abcdef"; }
    {
        TFileStream f(path, fmOpenReadWrite);
        // From position 2, "XY" overwrites "cd" to give "abXYef", and the size of 5 then cuts off
        // the "f".
        f.Seek(2, soBeginning);
        f.WriteBuffer("XY", 2);
        f.SetSize(5);
    }
    EXPECT_EQ(Contents(path), "abXYe");
}

}  // namespace
}  // namespace vx
