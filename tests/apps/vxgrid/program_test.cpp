// The program itself: its command line, and whole sessions through
// --script on copies of the sample database, checked afterwards with a
// connection of the test's own.

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "apps/vxgrid/command_line.h"
#include "platform/db/db.h"
#include "tests/support/temp_files.h"

namespace vx::vxgrid::test {
namespace {

// Command lines go straight through the parser in a table of cases, while everything else starts
// the built program as a child process in a temporary folder. A session is a text of steps written
// to a file and handed over with --script; the exit code and captured output tell whether the
// steps held. The fixture first fills a small database, and once the program has exited the tests
// query that file over a fresh connection, so they see what was stored and not merely what was
// shown. Settings and data folders also lie in the temporary folder, so runs within one test share
// them.
struct TParseCase {
    std::vector<std::string> Args;
    bool Ok;
    std::string Database, Table;
    int Width, Height;
};

class ParseArgs : public testing::TestWithParam<TParseCase> {};

TEST_P(ParseArgs, ReadsWhatItKnowsAndRefusesTheRest) {
    const TParseCase& c = GetParam();
    TCommandLine line;
    std::string error;
    ASSERT_EQ(ParseCommandLine(c.Args, line, error), c.Ok) << error;
    if (!c.Ok) {
        EXPECT_FALSE(error.empty());
        return;
    }
    EXPECT_EQ(line.Database, c.Database);
    EXPECT_EQ(line.Table, c.Table);
    EXPECT_EQ(line.Width, c.Width);
    EXPECT_EQ(line.Height, c.Height);
}

// An absent --size gives 1280 by 800, and "--" makes a following word with a leading dash a
// database name. Refusals cover a third positional word, a missing value, trailing text as in
// 800x600x, and 10x10, which is well formed but still not accepted. The test returns early for
// refused lines, so their empty strings and zeros are never compared.
INSTANTIATE_TEST_SUITE_P(Cases, ParseArgs, testing::Values(
    TParseCase{{}, true, "", "", 1280, 800},
    TParseCase{{"a.db"}, true, "a.db", "", 1280, 800},
    TParseCase{{"a.db", "orders", "--size", "800x600"}, true, "a.db", "orders", 800, 600},
    TParseCase{{"--", "-odd.db"}, true, "-odd.db", "", 1280, 800},
    TParseCase{{"a.db", "t", "extra"}, false, "", "", 0, 0},
    TParseCase{{"--size", "800"}, false, "", "", 0, 0},
    TParseCase{{"--size", "10x10"}, false, "", "", 0, 0},
    TParseCase{{"--size", "800x600x"}, false, "", "", 0, 0},
    TParseCase{{"--size"}, false, "", "", 0, 0},
    TParseCase{{"--screenshot"}, false, "", "", 0, 0},
    TParseCase{{"--bogus"}, false, "", "", 0, 0}));

// Runs the program headless with the settings and data folders in dir;
// returns its exit code, with what it printed in output.
int RunProgram(const vx::test::TTempFolder& dir, const std::string& args, std::string& output) {
    const std::string log = dir.Path("output.txt");
    // The shell splits args into words, so callers must put their own single quotes around paths
    // in it. The error stream is redirected after the output stream so that both land in the log.
    const std::string command = "env VX_BACKEND=headless VX_FONT_ENGINE=fixed XDG_CONFIG_HOME='" +
                                dir.Path("config") + "' XDG_DATA_HOME='" + dir.Path("data") + "' '" +
                                VXGRID_PROGRAM + "' " + args + " > '" + log + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(log);
    std::ostringstream text;
    text << in.rdbuf();
    output = text.str();
    // std::system returns a wait status, not the exit code itself, so it has to be unpacked before
    // tests can compare it with 0, 1 or 2. A shell that did not exit normally gives -1, which no
    // test expects.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

class Program : public testing::Test {
protected:
    // Of the three sizes, the last is the number of orders, which the sessions rely on in texts
    // such as "Record 1 of 300".
    void SetUp() override { CreateSampleDatabase(Db(), {50, 20, 300}); }
    std::string Db() const { return Dir.Path("copy.db"); }
    // Each call opens its own connection, so a change the program left uncommitted would not show
    // up here.
    TVariant Query(const std::string& sql) {
        TSQLiteConnection check;
        check.SetDatabaseName(Db());
        check.Open();
        return check.QueryValue(sql);
    }
    // The steps file is overwritten on each call, while the folder stays the same; a second call
    // in one test therefore starts with the settings the first one left. The table name goes into
    // the command unquoted and must be a plain word.
    int Script(const std::string& steps, std::string& output, const std::string& table = "orders") {
        WriteFile(Dir.Path("steps.txt"), steps);
        return RunProgram(Dir, "--size 1000x600 --script '" + Dir.Path("steps.txt") + "' '" + Db() + "' " + table,
                          output);
    }

    vx::test::TTempFolder Dir{"vxgrid_program"};
};

TEST_F(Program, HelpAndVersionAndABadLine) {
    std::string output;
    EXPECT_EQ(RunProgram(Dir, "--help", output), 0);
    EXPECT_NE(output.find("usage: vxgrid"), std::string::npos) << output;
    EXPECT_EQ(RunProgram(Dir, "--version", output), 0);
    // Searching backwards from position 0 can only match at the start, so this checks that the
    // output begins with the program name.
    EXPECT_EQ(output.rfind("vxgrid ", 0), 0u) << output;
    EXPECT_EQ(RunProgram(Dir, "--size huge", output), 2);
    EXPECT_NE(output.find("--size"), std::string::npos) << output;
}

TEST_F(Program, WithoutADisplayItRendersOnceAndSaysSo) {
    std::string output;
    const std::string shot = Dir.Path("shot.png");
    ASSERT_EQ(RunProgram(Dir, "--size 800x500 --screenshot '" + shot + "' '" + Db() + "'", output), 0) << output;
    std::ifstream png(shot, std::ios::binary);
    // The zeroed buffer makes a missing or short file fail the comparison instead of reading
    // undefined bytes. A PNG starts with a non-ASCII byte followed by the letters, hence the
    // offset of one.
    char magic[4] = {};
    png.read(magic, 4);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

TEST_F(Program, WithoutArgumentsTheSampleIsMadeInTheDataFolder) {
    std::string output;
    WriteFile(Dir.Path("steps.txt"), "expect-no-error\nwait\nexpect-status of 100,000\nquit\n");
    ASSERT_EQ(RunProgram(Dir, "--size 800x500 --script '" + Dir.Path("steps.txt") + "'", output), 0) << output;
    EXPECT_TRUE(std::ifstream(Dir.Path("data/vxgrid/vxgrid-sample.db")).good());
}

// The third sort on amount brings id 1 back to the front, and the bare filter step lifts the
// quantity filter, so the selection covers ids 1 to 3. An answer is given before the delete that
// asks for it: the first delete is declined, the second removes three rows. Id 4 is then current
// and takes the quantity edits; 0 breaks the table's constraint and stays in the field until 9
// replaces it. With one insert the count is 300 - 3 + 1 = 298.
TEST_F(Program, ASessionSortsFiltersPagesDeletesEditsAndInserts) {
    std::string output;
    const int code = Script(
        "wait\n"
        "expect-status Record 1 of 300\n"
        "sort amount\n"
        "expect-status Sorted by amount\n"
        "sort amount\n"
        "sort amount\n"
        "expect id 1\n"
        "filter amount >\n"
        "expect-error \n"
        "filter quantity = 3\n"
        "expect-no-error\n"
        "key PgDn PgDn Ctrl+End Ctrl+Home\n"
        "filter\n"
        "key Shift+Down Shift+Down\n"
        "expect-status 3 selected\n"
        "answer no\n"
        "delete\n"
        "answer yes\n"
        "delete\n"
        "expect-no-error\n"
        "set quantity 0\n"
        "post\n"
        "expect-error CHECK constraint failed\n"
        "expect quantity 0\n"
        "set quantity 9\n"
        "post\n"
        "expect-no-error\n"
        "insert\n"
        "set customer_id 2\n"
        "set product_id 3\n"
        "set order_date 6/7/2023\n"
        "set amount 3.25\n"
        "set quantity 5\n"
        "post\n"
        "expect-no-error\n"
        "quit\n",
        output);
    ASSERT_EQ(code, 0) << output;
    EXPECT_EQ(Query("SELECT count(*) FROM orders").AsInt64(), 298);
    EXPECT_EQ(Query("SELECT count(*) FROM orders WHERE id IN (1, 2, 3)").AsInt64(), 0);
    EXPECT_EQ(Query("SELECT quantity FROM orders WHERE id = 4").AsInt64(), 9);
    // The date typed as 6/7/2023 is read month first and stored in ISO form.
    EXPECT_EQ(Query("SELECT count(*) FROM orders WHERE order_date = '2023-06-07' AND quantity = 5").AsInt64(), 1);
}

TEST_F(Program, ASessionEditsThroughLookupsAndSortsAColumnWithoutAnIndex) {
    // The name is read before the run because the script needs it as text; setting it through the
    // lookup must store the key 9 in order 4. The highest quantity is likewise queried while the
    // script is being built, and stays valid because the session changes only the customer.
    const std::string name = Query("SELECT name FROM customers WHERE id = 9").AsString();
    std::string output;
    const int code = Script(
        "wait\n"
        "key Down Down Down\n"
        "expect-status Record 4 of 300\n"
        "set customer_id.name " + name + "\n"
        "post\n"
        "expect-no-error\n"
        "expect customer_id.name " + name + "\n"
        "set customer_id.name Nobody Of That Name\n"
        "expect-error not in customer\n"
        "cancel\n"
        "sort quantity\n"
        "wait\n"
        "expect-status Record 1 of 300\n"
        "key Ctrl+End\n"
        "expect-status Record 300 of 300\n"
        "expect quantity " + Query("SELECT max(quantity) FROM orders").AsString() + "\n"
        "quit\n",
        output);
    ASSERT_EQ(code, 0) << output;
    EXPECT_EQ(Query("SELECT customer_id FROM orders WHERE id = 4").AsInt64(), 9);
}

TEST_F(Program, TheLayoutIsThereOnTheNextStart) {
    std::string output;
    // Two sorts on one column end in descending order. The second run has no sort step, so its
    // status text can only come from what the first run saved.
    ASSERT_EQ(Script("sort quantity\nsort quantity\nquit\n", output), 0) << output;
    ASSERT_EQ(Script("expect-status Sorted by quantity, descending\nquit\n", output), 0) << output;
}

TEST_F(Program, AFailingStepFailsTheRunWithItsLine) {
    std::string output;
    EXPECT_EQ(Script("wait\nexpect id 12345\nquit\n", output), 1);
    EXPECT_NE(output.find("line 2"), std::string::npos) << output;
    EXPECT_EQ(Script("jump around\n", output), 1);
    EXPECT_NE(output.find("unknown step"), std::string::npos) << output;
}

TEST_F(Program, AFileThatIsNoDatabaseIsReported) {
    WriteFile(Dir.Path("junk.db"), "no database here");
    std::string output;
    WriteFile(Dir.Path("steps.txt"), "expect-error not a database\nquit\n");
    EXPECT_EQ(RunProgram(Dir, "--script '" + Dir.Path("steps.txt") + "' '" + Dir.Path("junk.db") + "'", output), 0)
        << output;
}

// The pixels of a PNG file, row after row; empty when it cannot be read.
std::vector<std::uint32_t> ReadPng(const std::string& path, int& width, int& height) {
    // Cairo returns an error surface rather than null on failure, so the status must be checked
    // before reading, and the surface is destroyed on both paths.
    cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
    std::vector<std::uint32_t> pixels;
    width = height = 0;
    if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
        width = cairo_image_surface_get_width(image);
        height = cairo_image_surface_get_height(image);
        const int stride = cairo_image_surface_get_stride(image);
        const unsigned char* data = cairo_image_surface_get_data(image);
        for (int y = 0; y < height; ++y) {
            // The stride is in bytes and may exceed the visible width, so each row is located by
            // stride and only width pixels are copied. This relies on four bytes a pixel.
            const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
            pixels.insert(pixels.end(), row, row + width);
        }
    }
    cairo_surface_destroy(image);
    return pixels;
}

TEST_F(Program, AScreenShotOfTheScreenShowsTheOpenDropDownOverTheWindow) {
    std::string output;
    const std::string plain = Dir.Path("plain.png"), screen = Dir.Path("screen.png");
    ASSERT_EQ(Script("click 2 1\nkey F2\nkey Alt+Down\nscreenshot " + plain + "\nscreenshot-screen " + screen +
                         "\nkey Esc Esc Esc\nquit\n",
                     output),
              0)
        << output;
    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    const std::vector<std::uint32_t> a = ReadPng(plain, w1, h1), b = ReadPng(screen, w2, h2);
    // The sizes must match before the loop, which indexes both images with w1 and h1. An
    // unreadable picture has size 0 and stops here.
    ASSERT_EQ(w1, 1000);
    ASSERT_EQ(h1, 600);
    ASSERT_EQ(w2, w1);
    ASSERT_EQ(h2, h1);
    // The same window, but for the list below the cell.
    int differ = 0, differAbove = 0;
    for (int y = 0; y < h1; ++y)
        for (int x = 0; x < w1; ++x)
            if (a[y * w1 + x] != b[y * w1 + x]) {
                ++differ;
                if (y < 60) ++differAbove;
            }
    // The list must change more than 5000 pixels, the area of a 100 by 50 block, while rows 0 to
    // 59 stay identical in both pictures.
    EXPECT_GT(differ, 100 * 50);
    EXPECT_EQ(differAbove, 0);
}

}  // namespace
}  // namespace vx::vxgrid::test
