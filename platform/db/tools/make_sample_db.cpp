// vx_make_sample_db [PATH]: writes the sample database (customers, products,
// orders) to PATH, by default vxgrid-sample.db in the current folder.

#include <chrono>
#include <cstdio>
#include <string>

#include "platform/db/sqlite_sample.h"
#include "platform/rtl/exceptions.h"

int main(int argc, char** argv) {
    // Both a surplus argument and a help request print the usage, but they differ in exit code: 2
    // for the former, 0 for the latter. argv[1] is read only once argc == 2 holds.
    if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help"))) {
        std::fprintf(stderr, "usage: %s [PATH]\n", argv[0]);
        return argc > 2 ? 2 : 0;
    }
    std::string path = argc == 2 ? argv[1] : vx::SampleDatabaseFileName;
    auto start = std::chrono::steady_clock::now();
    try {
        vx::CreateSampleDatabase(path);
    } catch (const vx::Exception& e) {
        std::fprintf(stderr, "%s\n", e.Message().c_str());
        return 1;
    }
    // The cast to long long matches %lld, since the type of count() differs between standard
    // libraries.
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::printf("%s written in %lld ms\n", path.c_str(), static_cast<long long>(ms.count()));
    return 0;
}
