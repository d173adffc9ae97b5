#pragma once

// The command line of vxgrid:
//
//   vxgrid [OPTIONS] [DATABASE [TABLE]]
//
// DATABASE is an SQLite file; without it the sample database is opened
// (made on first use), on its orders table. TABLE chooses the table or
// view shown first.

#include <string>
#include <vector>

namespace vx::vxgrid {

struct TCommandLine {
    std::string Database;    // "" = the sample database
    std::string Table;       // "" = the first table (orders for the sample)
    int Width = 1280;
    int Height = 800;
    std::string Screenshot;  // --screenshot FILE.png: render once and exit
    std::string Script;      // --script FILE: run the steps, then exit
    bool Help = false;
    bool Version = false;
};

// Reads argv; false with a one-line reason in error for anything it does
// not know (a missing value, a bad size, a third argument).
bool ParseCommandLine(const std::vector<std::string>& args, TCommandLine& line, std::string& error);

// The text --help prints.
std::string UsageText();
// The text --version prints.
std::string VersionText();

}  // namespace vx::vxgrid
