#pragma once

// Temporary SQLite database files: a unique name under the system's
// temporary folder, removed (with its journal) afterwards.

#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace vx::test {

class TTempDatabaseFile {
public:
    explicit TTempDatabaseFile(const std::string& stem = "vx-sqlite-test") {
        static std::atomic<int> counter{0};
        FPath = (std::filesystem::temp_directory_path() /
                 (stem + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".db"))
                    .string();
        Remove();
    }
    ~TTempDatabaseFile() { Remove(); }
    TTempDatabaseFile(const TTempDatabaseFile&) = delete;
    TTempDatabaseFile& operator=(const TTempDatabaseFile&) = delete;

    const std::string& Path() const { return FPath; }

private:
    void Remove() {
        std::error_code ec;
        for (const char* suffix : {"", "-journal", "-wal", "-shm", ".tmp"})
            std::filesystem::remove(FPath + suffix, ec);
    }

    std::string FPath;
};

}  // namespace vx::test
