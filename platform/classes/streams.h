#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/filesaver.h"
#include "platform/rtl/object.h"

namespace vx {

class TComponent;

VX_DECLARE_EXCEPTION(EStreamError, Exception);
VX_DECLARE_EXCEPTION(EFileStreamError, EStreamError);
VX_DECLARE_EXCEPTION(EFCreateError, EFileStreamError);
VX_DECLARE_EXCEPTION(EFOpenError, EFileStreamError);
VX_DECLARE_EXCEPTION(EReadError, EStreamError);
VX_DECLARE_EXCEPTION(EWriteError, EStreamError);
VX_DECLARE_EXCEPTION(EClassNotFound, EReadError);

enum TSeekOrigin : std::uint8_t { soBeginning, soCurrent, soEnd };

// File modes of TFileStream: one access mode, optionally or-ed with a share
// mode (accepted for compatibility; files are not locked).
enum : std::uint16_t {
    fmOpenRead = 0x0000,
    fmOpenWrite = 0x0001,
    fmOpenReadWrite = 0x0002,
    fmShareCompat = 0x0000,
    fmShareExclusive = 0x0010,
    fmShareDenyWrite = 0x0020,
    fmShareDenyRead = 0x0030,
    fmShareDenyNone = 0x0040,
    // Create the file, or replace an existing one.
    fmCreate = 0xFFFF,
};

// A sequence of bytes with a position.
class TStream : public TObject {
public:
    TStream() = default;
    TStream(const TStream&) = delete;
    TStream& operator=(const TStream&) = delete;
    ~TStream() override = default;

    // Up to count bytes from the position; the number read (0 at the end).
    virtual std::int64_t Read(void* buffer, std::int64_t count) = 0;
    // Writes count bytes at the position; the number written.
    virtual std::int64_t Write(const void* buffer, std::int64_t count) = 0;
    // Moves the position; the new position. A position before the start
    // raises EStreamError.
    virtual std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) = 0;

    // Exactly count bytes, or EReadError "Stream read error".
    void ReadBuffer(void* buffer, std::int64_t count);
    // Exactly count bytes, or EWriteError "Stream write error".
    void WriteBuffer(const void* buffer, std::int64_t count);
    void WriteBuffer(std::string_view data) { WriteBuffer(data.data(), static_cast<std::int64_t>(data.size())); }

    virtual std::int64_t GetPosition() const = 0;
    void SetPosition(std::int64_t value) { Seek(value, soBeginning); }
    virtual std::int64_t GetSize() const = 0;
    // Truncates or extends; EStreamError where the stream cannot.
    virtual void SetSize(std::int64_t value);

    // Copies count bytes from source's position; count 0 copies all of
    // source from its beginning. Returns the number copied.
    std::int64_t CopyFrom(TStream& source, std::int64_t count);

    // Form streams (binary, "TPF0"): writes instance with its published
    // properties and children; with an ancestor, only what differs from it.
    void WriteComponent(TComponent* instance);
    void WriteDescendent(TComponent* instance, TComponent* ancestor);
    // Reads one component: into instance when given (the stream's class
    // must be instance's class or one of its ancestors), else a new one of
    // the stream's registered class. Returns the component read. Bad data
    // raises EReadError; a new component is then freed.
    TComponent* ReadComponent(TComponent* instance);
};

// A stream in memory.
class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::string_view data);

    std::int64_t Read(void* buffer, std::int64_t count) override;
    std::int64_t Write(const void* buffer, std::int64_t count) override;
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
    std::int64_t GetPosition() const override { return FPosition; }
    std::int64_t GetSize() const override { return static_cast<std::int64_t>(FData.size()); }
    void SetSize(std::int64_t value) override;

    void Clear();
    const char* GetMemory() const { return FData.data(); }
    char* GetMemory() { return FData.data(); }
    // The whole contents.
    const std::string& DataString() const { return FData; }

    // Replaces the contents by all of stream (from its beginning) / file.
    void LoadFromStream(TStream& stream);
    void LoadFromFile(const std::string& fileName);
    // Writes the whole contents. SaveToFile writes a temporary file and
    // renames it over fileName, so a failed save keeps the old file.
    void SaveToStream(TStream& stream) const;
    void SaveToFile(const std::string& fileName) const;

private:
    std::string FData;
    std::int64_t FPosition = 0;
};

// A stream over a file.
//
// fmCreate saves through a TFileSaver: a temporary file with a unique name
// beside fileName is renamed over it (through a symbolic link to the file it
// names, keeping the old file's permissions) when the stream is closed
// normally; when it is destroyed while an exception passes (a failed save),
// the temporary file is removed and an existing file keeps its old
// contents. Commit() closes early and reports a failure to finish the file.
class TFileStream : public TStream {
public:
    // Raises EFCreateError 'Cannot create file "name". reason' or
    // EFOpenError 'Cannot open file "name". reason'.
    TFileStream(const std::string& fileName, std::uint16_t mode);
    ~TFileStream() override;

    std::int64_t Read(void* buffer, std::int64_t count) override;
    std::int64_t Write(const void* buffer, std::int64_t count) override;
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
    std::int64_t GetPosition() const override;
    std::int64_t GetSize() const override;
    void SetSize(std::int64_t value) override;

    const std::string& GetFileName() const { return FFileName; }

    // Flushes and closes the file; for fmCreate, puts it in place. Raises
    // EWriteError naming the file when that fails. Further reads and writes
    // raise EStreamError.
    void Commit();

private:
    void Discard() noexcept;
    void CheckOpen() const;

    std::string FFileName;
    std::unique_ptr<TFileSaver> FSaver;  // fmCreate: the save in progress
    int FHandle = -1;
    int FUncaughtAtOpen = 0;
};

// Writes data to fileName through a temporary file and a rename, so the old
// file survives a failure. Raises EFCreateError/EWriteError naming the file.
void SaveFileAtomically(const std::string& fileName, std::string_view data);

}  // namespace vx
