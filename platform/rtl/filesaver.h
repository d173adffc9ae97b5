#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vx {

// Saves a file so that a failure never damages the one it replaces.
//
// Open() creates a temporary file with a unique name beside the file to be
// replaced (exclusively: no other file is ever opened or overwritten); the
// content is written to it, and Commit() flushes it to the disk and renames
// it over the file. A symbolic link is saved through: the file it names (a
// relative link counts from the link's folder) is replaced and the link
// stays. The replaced file's permission bits are kept; a new file gets the
// bits that open() with 0666 and the umask give. A saver destroyed or
// discarded before Commit() removes its temporary file and leaves the old
// file as it was.
//
// The calls report failure as an errno value (0 on success), so that each
// saver raises the error class of its own layer; nothing here throws.
class TFileSaver {
public:
    TFileSaver() = default;
    TFileSaver(const TFileSaver&) = delete;
    TFileSaver& operator=(const TFileSaver&) = delete;
    ~TFileSaver() { Discard(); }

    // Creates the temporary file for fileName.
    [[nodiscard]] int Open(const std::string& fileName);
    // Appends size bytes to the temporary file.
    [[nodiscard]] int Write(const void* data, std::size_t size);
    [[nodiscard]] int Write(std::string_view data) { return Write(data.data(), data.size()); }
    // Syncs, closes and renames the temporary file over the target. On
    // failure the temporary file is removed.
    [[nodiscard]] int Commit();
    // Closes and removes the temporary file; the old file stays.
    void Discard() noexcept;

    bool IsOpen() const { return FHandle >= 0; }
    // The temporary file's descriptor, for writers that take one.
    int Handle() const { return FHandle; }
    // The temporary file's path, for writers that must open it by name; it
    // exists from Open() to Commit() or Discard().
    const std::string& TemporaryName() const { return FTempName; }
    // The file that Commit() replaces: fileName with its links followed.
    const std::string& TargetName() const { return FTarget; }

private:
    std::string FTarget;
    std::string FTempName;
    int FHandle = -1;
};

// Saves data as fileName through a TFileSaver; 0 or the errno value of the
// step that failed (the old file is then unchanged).
[[nodiscard]] int SaveFileSafely(const std::string& fileName, std::string_view data);

}  // namespace vx
