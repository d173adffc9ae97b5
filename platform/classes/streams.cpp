/*
 * Moves bytes between callers and either a string in memory or a POSIX file descriptor, behind the
 * common TStream interface. Read and Write may transfer less than asked; ReadBuffer and
 * WriteBuffer turn that into exceptions, and the copying and loading code relies on them. A file
 * opened with fmCreate writes through its TFileSaver and reaches its final name in Commit, which
 * the destructor calls unless an exception is passing. In a TFileStream, an FHandle of -1 means
 * closed, and the reading, writing, seeking and sizing methods check it first.
 */
#include "platform/classes/streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>

#include "platform/classes/component.h"
#include "platform/classes/filer.h"

namespace vx {

namespace {

std::string Reason(int error) { return std::strerror(error); }

// Writes all of data to fd; 0 or the errno value.
int WriteAll(int fd, const char* data, std::int64_t size) {
    while (size > 0) {
        // The cap keeps each request within what ssize_t can report; the loop then takes care of
        // larger sizes as well as of writes that accept only part of the chunk.
        const auto chunk = static_cast<std::size_t>(std::min<std::int64_t>(size, INT_MAX));
        const ssize_t n = ::write(fd, data, chunk);
        if (n < 0) {
            // A signal interrupted the call before anything was written, so the same chunk is
            // tried again.
            if (errno == EINTR) continue;
            return errno;
        }
        data += n;
        size -= n;
    }
    return 0;
}

}  // namespace

// --- TStream

void TStream::ReadBuffer(void* buffer, std::int64_t count) {
    // The count is tested first, so a negative one never reaches Read. On a short read the bytes
    // that did arrive have already been consumed and the position has moved.
    if (count < 0 || Read(buffer, count) != count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, std::int64_t count) {
    if (count < 0 || Write(buffer, count) != count) throw EWriteError("Stream write error");
}

void TStream::SetSize(std::int64_t) { throw EStreamError(ClassName() + " cannot change its size"); }

std::int64_t TStream::CopyFrom(TStream& source, std::int64_t count) {
    // Zero means the whole source, so the source is rewound here; any other count starts at the
    // source's current position. An empty source leaves count at 0 and the loop does not run.
    if (count == 0) {
        source.SetPosition(0);
        count = source.GetSize();
    }
    char buffer[65536];
    std::int64_t copied = 0;
    while (copied < count) {
        // Copying 150000 bytes takes chunks of 65536, 65536 and 18928. If a later chunk fails, the
        // earlier ones are already in this stream.
        const std::int64_t chunk = std::min<std::int64_t>(count - copied, sizeof buffer);
        source.ReadBuffer(buffer, chunk);
        WriteBuffer(buffer, chunk);
        copied += chunk;
    }
    return copied;
}

void TStream::WriteComponent(TComponent* instance) { WriteDescendent(instance, nullptr); }

void TStream::WriteDescendent(TComponent* instance, TComponent* ancestor) {
    TWriter writer(*this);
    writer.WriteDescendent(instance, ancestor);
}

TComponent* TStream::ReadComponent(TComponent* instance) {
    TReader reader(*this);
    return reader.ReadRootComponent(instance);
}

// --- TMemoryStream

TMemoryStream::TMemoryStream(std::string_view data) : FData(data) {}

std::int64_t TMemoryStream::Read(void* buffer, std::int64_t count) {
    const std::int64_t size = GetSize();
    // Seek may leave the position beyond the end, which reads as end of data and not as an error.
    // With 10 bytes and the position at 8, a request for 5 returns 2.
    if (count <= 0 || FPosition >= size) return 0;
    const std::int64_t n = std::min(count, size - FPosition);
    std::memcpy(buffer, FData.data() + FPosition, static_cast<std::size_t>(n));
    FPosition += n;
    return n;
}

std::int64_t TMemoryStream::Write(const void* buffer, std::int64_t count) {
    if (count <= 0) return 0;
    const std::int64_t end = FPosition + count;
    // Growing also fills any gap left by a seek past the end: with 10 bytes and the position at
    // 15, writing 2 resizes to 17 and bytes 10 to 14 become zero.
    if (end > GetSize()) FData.resize(static_cast<std::size_t>(end));
    std::memcpy(FData.data() + FPosition, buffer, static_cast<std::size_t>(count));
    FPosition = end;
    return count;
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin) {
    std::int64_t base = origin == soBeginning ? 0 : origin == soCurrent ? FPosition : GetSize();
    // Offsets from soEnd are normally negative: size 10 and offset -4 give 6. A target past the
    // end is accepted and changes nothing in FData until something is written there.
    const std::int64_t target = base + offset;
    if (target < 0) throw EStreamError("Stream seek before the beginning");
    FPosition = target;
    return FPosition;
}

void TMemoryStream::SetSize(std::int64_t value) {
    if (value < 0) throw EStreamError("Stream size cannot be negative");
    FData.resize(static_cast<std::size_t>(value));
    if (FPosition > value) FPosition = value;
}

void TMemoryStream::Clear() {
    FData.clear();
    FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& stream) {
    stream.SetPosition(0);
    const std::int64_t size = stream.GetSize();
    std::string data(static_cast<std::size_t>(size), '\0');
    stream.ReadBuffer(data.data(), size);
    // The contents are replaced only after the whole source has been read, so a ReadBuffer that
    // throws leaves the old data and position in place.
    FData = std::move(data);
    FPosition = 0;
}

void TMemoryStream::LoadFromFile(const std::string& fileName) {
    TFileStream file(fileName, fmOpenRead);
    LoadFromStream(file);
}

void TMemoryStream::SaveToStream(TStream& stream) const { stream.WriteBuffer(FData); }

void TMemoryStream::SaveToFile(const std::string& fileName) const { SaveFileAtomically(fileName, FData); }

// --- TFileStream

TFileStream::TFileStream(const std::string& fileName, std::uint16_t mode)
    : FFileName(fileName), FUncaughtAtOpen(std::uncaught_exceptions()) {
    // Must be compared whole and before the masking below: 0xFFFF & 0x0003 is 3, which would fall
    // to the default case and open the file read-only.
    if (mode == fmCreate) {
        FSaver = std::make_unique<TFileSaver>();
        if (const int error = FSaver->Open(fileName))
            throw EFCreateError("Cannot create file \"" + fileName + "\". " + Reason(error));
        FHandle = FSaver->Handle();
        return;
    }
    int flags = O_RDONLY;
    // The mask drops the share bits, so fmOpenReadWrite or-ed with fmShareExclusive (0x0012) still
    // selects O_RDWR.
    switch (mode & 0x0003) {
        case fmOpenWrite: flags = O_WRONLY; break;
        case fmOpenReadWrite: flags = O_RDWR; break;
        default: break;
    }
    FHandle = ::open(fileName.c_str(), flags | O_CLOEXEC);
    if (FHandle < 0) throw EFOpenError("Cannot open file \"" + fileName + "\". " + Reason(errno));
    struct stat info {};
    // Opening a directory read-only succeeds on POSIX systems, so it is refused here. The handle
    // is closed by hand because the destructor does not run for a constructor that throws.
    if (::fstat(FHandle, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(FHandle);
        FHandle = -1;
        throw EFOpenError("Cannot open file \"" + fileName + "\". " + Reason(EISDIR));
    }
}

TFileStream::~TFileStream() {
    if (FHandle < 0) return;
    // Compares with the count at opening instead of testing for any exception: a stream opened by
    // cleanup code while one exception is already passing starts at 1, and is still committed if
    // it ends normally at 1.
    if (FSaver && std::uncaught_exceptions() > FUncaughtAtOpen) {
        // Destroyed by a failing save: keep the old file.
        Discard();
        return;
    }
    try {
        Commit();
    } catch (...) {
        // A destructor cannot report; Commit() lets callers see it.
    }
}

void TFileStream::Discard() noexcept {
    // With a saver the handle came from it, so only the saver is told to give up; a plain handle
    // is closed directly.
    if (FSaver) FSaver->Discard();
    else if (FHandle >= 0) ::close(FHandle);
    FHandle = -1;
}

void TFileStream::Commit() {
    if (FHandle < 0) return;
    const int handle = FHandle;
    // Marked closed before the outcome is known, so that after a failure neither a second Commit
    // nor the destructor tries to finish the same handle again.
    FHandle = -1;
    const int error = FSaver ? FSaver->Commit() : (::close(handle) == 0 ? 0 : errno);
    if (error != 0) throw EWriteError("Cannot write file \"" + FFileName + "\". " + Reason(error));
}

void TFileStream::CheckOpen() const {
    if (FHandle < 0) throw EStreamError("File \"" + FFileName + "\" is closed");
}

std::int64_t TFileStream::Read(void* buffer, std::int64_t count) {
    CheckOpen();
    std::int64_t total = 0;
    auto* out = static_cast<char*>(buffer);
    // Repeats until count is reached or read reports the end with 0, so a result below count means
    // end of file and not a read cut short.
    while (total < count) {
        const auto chunk = static_cast<std::size_t>(std::min<std::int64_t>(count - total, INT_MAX));
        const ssize_t n = ::read(FHandle, out + total, chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw EReadError("Cannot read file \"" + FFileName + "\". " + Reason(errno));
        }
        if (n == 0) break;
        total += n;
    }
    return total;
}

std::int64_t TFileStream::Write(const void* buffer, std::int64_t count) {
    CheckOpen();
    if (count <= 0) return 0;
    const char* bytes = static_cast<const char*>(buffer);
    const int error = FSaver ? FSaver->Write(bytes, static_cast<std::size_t>(count)) : WriteAll(FHandle, bytes, count);
    if (error != 0) throw EWriteError("Cannot write file \"" + FFileName + "\". " + Reason(error));
    return count;
}

std::int64_t TFileStream::Seek(std::int64_t offset, TSeekOrigin origin) {
    CheckOpen();
    const int whence = origin == soBeginning ? SEEK_SET : origin == soCurrent ? SEEK_CUR : SEEK_END;
    const off_t result = ::lseek(FHandle, offset, whence);
    if (result < 0) throw EStreamError("Cannot seek in file \"" + FFileName + "\". " + Reason(errno));
    return result;
}

std::int64_t TFileStream::GetPosition() const {
    CheckOpen();
    return ::lseek(FHandle, 0, SEEK_CUR);
}

std::int64_t TFileStream::GetSize() const {
    CheckOpen();
    struct stat info {};
    if (::fstat(FHandle, &info) != 0) return 0;
    return info.st_size;
}

void TFileStream::SetSize(std::int64_t value) {
    CheckOpen();
    if (value < 0 || ::ftruncate(FHandle, value) != 0)
        throw EStreamError("Cannot change the size of file \"" + FFileName + "\". " + Reason(errno));
    // ftruncate leaves the file position alone, so it is pulled back to the new end, as
    // TMemoryStream does.
    if (GetPosition() > value) Seek(value, soBeginning);
}

void SaveFileAtomically(const std::string& fileName, std::string_view data) {
    TFileStream file(fileName, fmCreate);
    file.WriteBuffer(data);
    // Called explicitly because the destructor swallows errors. If WriteBuffer throws instead, the
    // unwinding destroys the stream and the save is discarded.
    file.Commit();
}

}  // namespace vx
