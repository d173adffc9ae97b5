#include "platform/rtl/filesaver.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <random>

namespace vx {

namespace {

// Links followed before giving up, as the kernel does.
constexpr int MaxLinks = 40;

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The file a save of fileName replaces: every symbolic link on the last
// component followed. A link to nothing yields the path it names, so the
// save creates that file and the link starts to work.
int ResolveTarget(const std::string& fileName, std::string& target) {
    target = fileName;
    for (int hops = 0;; ++hops) {
        struct stat info {};
        if (::lstat(target.c_str(), &info) != 0) return errno == ENOENT ? 0 : errno;
        if (!S_ISLNK(info.st_mode)) return S_ISDIR(info.st_mode) ? EISDIR : 0;
        if (hops == MaxLinks) return ELOOP;
        char buffer[PATH_MAX];
        const ssize_t n = ::readlink(target.c_str(), buffer, sizeof buffer);
        if (n < 0) return errno;
        if (static_cast<std::size_t>(n) == sizeof buffer) return ENAMETOOLONG;
        std::string next(buffer, static_cast<std::size_t>(n));
        if (next.empty()) return ENOENT;
        if (next.front() != '/') next = FolderOf(target) + "/" + next;
        target = std::move(next);
    }
}

std::string RandomSuffix() {
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::atomic<unsigned> counter{0};
    thread_local std::mt19937_64 random(std::random_device{}() ^
                                        static_cast<std::uint64_t>(::getpid()) << 32 ^
                                        static_cast<std::uint64_t>(
                                            std::chrono::steady_clock::now().time_since_epoch().count()));
    std::uint64_t bits = random() ^ counter.fetch_add(1);
    std::string out(8, 'x');
    for (char& c : out) {
        c = Letters[bits % (sizeof Letters - 1)];
        bits /= sizeof Letters - 1;
    }
    return out;
}

int CloseKeepingError(int& fd) {
    if (fd < 0) return 0;
    const int rc = ::close(fd);
    fd = -1;
    return rc == 0 || errno == EINTR ? 0 : errno;
}

}  // namespace

int TFileSaver::Open(const std::string& fileName) {
    Discard();
    if (fileName.empty()) return ENOENT;
    if (const int error = ResolveTarget(fileName, FTarget)) return error;
    struct stat old {};
    const bool replacing = ::stat(FTarget.c_str(), &old) == 0;
    // The temporary name is the target's plus a suffix, shortened where
    // needed so that it stays a valid name however long the target's is.
    const std::size_t slash = FTarget.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::string stem = FTarget;
    const std::size_t room = NAME_MAX - 13;  // ".tmp-" and 8 random characters
    if (stem.size() - nameStart > room) stem.resize(nameStart + room);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = stem + ".tmp-" + RandomSuffix();
        // 0666 lets the umask decide a new file's bits, as any new file.
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return errno;
        }
        FHandle = fd;
        FTempName = std::move(name);
        if (replacing && ::fchmod(FHandle, old.st_mode & 07777) != 0) {
            const int error = errno;
            Discard();
            return error;
        }
        return 0;
    }
    return EEXIST;
}

int TFileSaver::Write(const void* data, std::size_t size) {
    if (FHandle < 0) return EBADF;
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(FHandle, bytes, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

int TFileSaver::Commit() {
    if (FHandle < 0) return EBADF;
    int error = ::fsync(FHandle) == 0 ? 0 : errno;
    const int closeError = CloseKeepingError(FHandle);
    if (error == 0) error = closeError;
    if (error == 0 && ::rename(FTempName.c_str(), FTarget.c_str()) != 0) error = errno;
    if (error != 0) {
        Discard();
        return error;
    }
    FTempName.clear();
    // The rename itself reaches the disk with the folder.
    const int folder = ::open(FolderOf(FTarget).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return 0;
}

void TFileSaver::Discard() noexcept {
    if (FHandle >= 0) ::close(FHandle);
    FHandle = -1;
    if (!FTempName.empty()) ::unlink(FTempName.c_str());
    FTempName.clear();
}

int SaveFileSafely(const std::string& fileName, std::string_view data) {
    TFileSaver saver;
    if (const int error = saver.Open(fileName)) return error;
    if (const int error = saver.Write(data)) return error;
    return saver.Commit();
}

}  // namespace vx
