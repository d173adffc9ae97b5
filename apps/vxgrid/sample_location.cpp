/*
 * Works out a per-user data folder from the environment and makes the sample database there on
 * first use. Once the file exists its path is returned without a look at its contents.
 */
#include "apps/vxgrid/sample_location.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/db/sqlite_sample.h"
#include "platform/rtl/exceptions.h"

namespace vx::vxgrid {

std::string DataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/vxgrid";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/share/vxgrid";
    // With neither variable set to an absolute path, the system's temporary folder is used.
    return (std::filesystem::temp_directory_path() / "vxgrid").string();
}

std::string EnsureSampleDatabase() {
    const std::string folder = DataFolder();
    const std::string path = folder + "/" + SampleDatabaseFileName;
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) return path;
    // Sets ec afresh, so what the check above left in it cannot raise a false error.
    std::filesystem::create_directories(folder, ec);
    if (ec) throw Exception("Cannot make the folder " + folder + " for the sample database: " + ec.message() + ".");
    CreateSampleDatabase(path);
    return path;
}

}  // namespace vx::vxgrid
