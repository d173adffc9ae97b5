#pragma once

// Temporary files for tests: SQLite database files under a unique name in
// the system's temporary folder, removed (with their journals) afterwards,
// and whole temporary folders.

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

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

// A new folder under /tmp, removed with everything in it afterwards.
class TTempFolder {
public:
    explicit TTempFolder(const std::string& stem = "vx_test") {
        std::string pattern = "/tmp/" + stem + "_XXXXXX";
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder from " + pattern);
        FDir = pattern;
    }
    ~TTempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(FDir, ec);
    }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    const std::filesystem::path& Dir() const { return FDir; }
    std::string Path(const std::string& name) const { return (FDir / name).string(); }
    // The names of what the folder holds, sorted.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(FDir)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path FDir;
};

// A file's bytes; empty when it cannot be read.
inline std::string FileContents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace vx::test
