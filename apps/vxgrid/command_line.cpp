/*
 * Turns the argument list into a TCommandLine in one pass from left to right. Options fill their
 * fields at once, while the other arguments are collected and become database and table after the
 * loop. The first argument that makes no sense stops the pass with a reason in error; line may be
 * partly filled by then and should not be used. Help and version only set flags, on which the
 * caller acts.
 */
#include "apps/vxgrid/command_line.h"

#include <charconv>

namespace vx::vxgrid {

namespace {

// Splits at the first x and wants each number to use up its whole part: "1280x800" gives 1280 and
// 800, while "800x600x2" fails because reading the height stops at the second x. width and height
// are written only on success.
bool ParseSize(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    const char* begin = text.data();
    auto [wend, wec] = std::from_chars(begin, begin + x, w);
    auto [hend, hec] = std::from_chars(begin + x + 1, begin + text.size(), h);
    if (wec != std::errc() || hec != std::errc() || wend != begin + x || hend != begin + text.size()) return false;
    // Small enough to show the chooser, the grid and the status bar; large
    // enough for any screen there is.
    if (w < 320 || h < 200 || w > 16384 || h > 16384) return false;
    width = w;
    height = h;
    return true;
}

}  // namespace

bool ParseCommandLine(const std::vector<std::string>& args, TCommandLine& line, std::string& error) {
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the next argument whatever it looks like, so "--script --help" names a file called
        // --help. arg still refers to the option itself after i has moved on.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            line.Help = true;
        } else if (arg == "--version") {
            line.Version = true;
        } else if (arg == "--size") {
            std::string size;
            if (!value(size)) return false;
            if (!ParseSize(size, line.Width, line.Height)) {
                error = "--size takes WIDTHxHEIGHT between 320x200 and 16384x16384, not '" + size + "'";
                return false;
            }
        } else if (arg == "--screenshot") {
            if (!value(line.Screenshot)) return false;
        } else if (arg == "--script") {
            if (!value(line.Script)) return false;
        } else if (arg == "--") {
            // Everything after "--" is positional, which is how a database whose name begins with
            // a dash can be given.
            positional.insert(positional.end(), args.begin() + static_cast<long>(i) + 1, args.end());
            break;
        } else if (arg.size() > 1 && arg[0] == '-') {
            // A lone "-" does not come here; it counts as a positional argument.
            error = "unknown option " + arg;
            return false;
        } else {
            positional.push_back(arg);
        }
    }
    // Checked after the loop because options may stand before, between or after the positional
    // arguments.
    if (positional.size() > 2) {
        error = "too many arguments: give a database and at most one table";
        return false;
    }
    if (!positional.empty()) line.Database = positional[0];
    if (positional.size() > 1) line.Table = positional[1];
    return true;
}

std::string UsageText() {
    return "usage: vxgrid [OPTIONS] [DATABASE [TABLE]]\n"
           "\n"
           "Browse and edit the tables of an SQLite database. Without DATABASE\n"
           "vxgrid opens its sample database (made on first use in the user's\n"
           "data folder) on the orders table.\n"
           "\n"
           "  --size WxH           the window's size (default 1280x800)\n"
           "  --screenshot FILE    render the window once into FILE (PNG) and exit;\n"
           "                       also what happens when no display is available\n"
           "  --script FILE        run the steps in FILE (one per line), then exit\n"
           "  --version            print the version and exit\n"
           "  --help               print this text and exit\n";
}

std::string VersionText() { return "vxgrid " VXGRID_VERSION "\n"; }

}  // namespace vx::vxgrid
