#include "typedfile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

TIoCause CauseOfErrno(int errorNumber)
{
    switch (errorNumber) {
    case ENOENT:
        return TIoCause::FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return TIoCause::InvalidFilename;
    case EMFILE:
    case ENFILE:
        return TIoCause::TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
        return TIoCause::AccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return TIoCause::DiskFull;
    default:
        return TIoCause::Other;
    }
}

std::string IoErrorText(TIoCause cause, int errorNumber)
{
    switch (cause) {
    case TIoCause::FileNotFound:
        return "File not found";
    case TIoCause::InvalidFilename:
        return "Invalid filename";
    case TIoCause::TooManyOpenFiles:
        return "Too many open files";
    case TIoCause::AccessDenied:
        return "File access denied";
    case TIoCause::ReadBeyondEnd:
        return "Read beyond end of file";
    case TIoCause::DiskFull:
        return "Disk full";
    case TIoCause::Other:
        break;
    }
    char text[32];
    std::snprintf(text, sizeof text, "I/O error %d", errorNumber);
    return text;
}

EInOutError::EInOutError(TIoCause cause, int errorNumber)
    : std::runtime_error(IoErrorText(cause, errorNumber))
    , Cause(cause)
    , ErrorCode(errorNumber)
{
}

EInOutError EInOutError::FromErrno(int errorNumber)
{
    return EInOutError(CauseOfErrno(errorNumber), errorNumber);
}

bool FileExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool NameTaken(const std::string& path)
{
    struct stat st {};
    // A name that stands, even as a link that leads nowhere, unless it is a folder.
    if (::lstat(path.c_str(), &st) != 0)
        return false;
    return ::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode);
}

namespace {

[[noreturn]] void ThrowErrno()
{
    throw EInOutError::FromErrno(errno);
}

// The directory part of path with its final slash, or "" for a name in the current one.
std::string DirectoryOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The name that path finally stands for once every link on it is followed: the name
// itself when it is no link, or the missing name a dangling link points to.
std::string FollowLinks(const std::string& path)
{
    // As many links as the kernel follows before it gives up with ELOOP.
    constexpr int MaxLinks = 40;
    std::string name = path;
    for (int links = 0;; ++links) {
        struct stat st {};
        if (::lstat(name.c_str(), &st) != 0) {
            if (errno == ENOENT)
                return name;
            ThrowErrno();
        }
        if (!S_ISLNK(st.st_mode))
            return name;
        if (links == MaxLinks)
            throw EInOutError::FromErrno(ELOOP);
        char target[PATH_MAX];
        const ssize_t length = ::readlink(name.c_str(), target, sizeof target);
        if (length < 0)
            ThrowErrno();
        if (std::size_t(length) == sizeof target)
            throw EInOutError::FromErrno(ENAMETOOLONG);
        const std::string to(target, std::size_t(length));
        name = to.front() == '/' ? to : DirectoryOf(name) + to;
    }
}

// Writes all of bytes at offset 0 of fd; false with errno set when it cannot.
bool WriteAllAt(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, off_t(done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        done += std::size_t(n);
    }
    return true;
}

} // namespace

TRecordFile::TRecordFile(std::size_t recordSize)
    : RecordSize(recordSize)
{
}

TRecordFile::~TRecordFile()
{
    Discard();
}

void TRecordFile::Discard()
{
    if (Fd >= 0)
        ::close(Fd);
    Fd = -1;
    if (Writing && !TempPath.empty())
        ::unlink(TempPath.c_str());
    Writing = false;
    InPlace = false;
    TempPath.clear();
    NewBytes.clear();
    OldBytes.clear();
}

void TRecordFile::Reset(const std::string& path)
{
    Discard();
    // Without O_NONBLOCK, opening a named pipe waits for a writer for ever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        ThrowErrno();
    // Only a regular file holds records: a directory, pipe, socket or device does not.
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        throw EInOutError::FromErrno(error);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        throw EInOutError::FromErrno(EACCES);
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        ::close(fd);
        throw EInOutError::FromErrno(error);
    }
    Fd = fd;
    Position = 0;
}

void TRecordFile::Rewrite(const std::string& path)
{
    Discard();
    FinalPath = FollowLinks(path);
    struct stat old {};
    const bool exists = ::lstat(FinalPath.c_str(), &old) == 0;
    if (exists) {
        if (S_ISDIR(old.st_mode))
            throw EInOutError::FromErrno(EISDIR);
        // Opening a pipe or a device for writing may block for good or reach hardware.
        if (!S_ISREG(old.st_mode))
            throw EInOutError::FromErrno(EACCES);
        // A file that may not be written is not replaced by a new one either.
        if (::faccessat(AT_FDCWD, FinalPath.c_str(), W_OK, AT_EACCESS) != 0)
            ThrowErrno();
        // A new file would leave the other names with the old bytes.
        if (old.st_nlink > 1) {
            StartInPlace();
            return;
        }
    }
    // The new file's own name is short, so that any valid final name leaves room for it.
    static std::atomic<unsigned> serial{0};
    const std::string dir = DirectoryOf(FinalPath);
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        const std::string candidate = dir + ".quorvel-" + std::to_string(::getpid()) + "-"
            + std::to_string(serial++) + ".tmp";
        fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            TempPath = candidate;
        } else if (errno != EEXIST) {
            // A folder that takes no new files may still hold a file that can be written.
            if (exists && (errno == EACCES || errno == EPERM)) {
                StartInPlace();
                return;
            }
            ThrowErrno();
        }
    }
    if (fd < 0)
        throw EInOutError::FromErrno(EEXIST);
    Fd = fd;
    Writing = true;
    Position = 0;
    if (!exists)
        return;
    struct stat made {};
    if (::fstat(Fd, &made) != 0 || ((made.st_uid != old.st_uid || made.st_gid != old.st_gid)
                                       && ::fchown(Fd, old.st_uid, old.st_gid) != 0)) {
        // The new file cannot take the old one's owner and group: the old file stays.
        Discard();
        StartInPlace();
        return;
    }
    // After the owner, which clears the set-id bits.
    ::fchmod(Fd, old.st_mode & 07777);
}

// Opens the old file for a rewrite in place and keeps its bytes for a failed one.
void TRecordFile::StartInPlace()
{
    const int fd = ::open(FinalPath.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        ThrowErrno();
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int error = S_ISREG(st.st_mode) ? errno : EACCES;
        ::close(fd);
        throw EInOutError::FromErrno(error);
    }
    Fd = fd;
    std::string old;
    char buffer[65536];
    while (true) {
        const ssize_t n = ::pread(Fd, buffer, sizeof buffer, off_t(old.size()));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            Discard();
            throw EInOutError::FromErrno(error);
        }
        if (n == 0)
            break;
        old.append(buffer, std::size_t(n));
    }
    OldBytes = std::move(old);
    Writing = true;
    InPlace = true;
    Position = 0;
}

bool TRecordFile::Eof()
{
    if (Fd < 0 || Writing)
        throw EInOutError::FromErrno(EBADF);
    struct stat st {};
    if (::fstat(Fd, &st) != 0)
        ThrowErrno();
    return Position >= static_cast<long long>(st.st_size);
}

void TRecordFile::Read(void* record)
{
    if (Fd < 0 || Writing)
        throw EInOutError::FromErrno(EBADF);
    auto* out = static_cast<char*>(record);
    std::size_t done = 0;
    while (done < RecordSize) {
        const ssize_t n = ::read(Fd, out + done, RecordSize - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ThrowErrno();
        }
        if (n == 0)
            throw EInOutError(TIoCause::ReadBeyondEnd, 0);
        done += static_cast<std::size_t>(n);
        Position += n;
    }
}

void WriteAll(int fd, const void* data, std::size_t size)
{
    const auto* in = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, in + done, size - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ThrowErrno();
        }
        if (n == 0)
            throw EInOutError(TIoCause::DiskFull, 0);
        done += static_cast<std::size_t>(n);
    }
}

void TRecordFile::Write(const void* record)
{
    if (Fd < 0 || !Writing)
        throw EInOutError::FromErrno(EBADF);
    if (InPlace)
        NewBytes.append(static_cast<const char*>(record), RecordSize);
    else
        WriteAll(Fd, record, RecordSize);
    Position += static_cast<long long>(RecordSize);
}

void TRecordFile::Close()
{
    if (Fd < 0)
        return;
    if (!Writing) {
        const int fd = Fd;
        Fd = -1;
        if (::close(fd) != 0)
            ThrowErrno();
        return;
    }
    if (InPlace) {
        CloseInPlace();
        return;
    }
    if (::fsync(Fd) != 0) {
        const int error = errno;
        Discard();
        throw EInOutError::FromErrno(error);
    }
    const int fd = Fd;
    Fd = -1;
    if (::close(fd) != 0) {
        const int error = errno;
        Discard();
        throw EInOutError::FromErrno(error);
    }
    if (::rename(TempPath.c_str(), FinalPath.c_str()) != 0) {
        const int error = errno;
        Discard();
        throw EInOutError::FromErrno(error);
    }
    Writing = false;
    TempPath.clear();
    // Make the rename itself durable; a failure here no longer endangers either file.
    const std::string dir = DirectoryOf(FinalPath);
    const int dirFd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

// The new bytes over the old ones, flushed; on any failure the old bytes go back.
void TRecordFile::CloseInPlace()
{
    // The old tail is cut only once the new bytes are on disk, so that putting the old
    // bytes back never needs more room than the file already has.
    const bool written = WriteAllAt(Fd, NewBytes) && ::fsync(Fd) == 0
        && (NewBytes.size() >= OldBytes.size() || (::ftruncate(Fd, off_t(NewBytes.size())) == 0 && ::fsync(Fd) == 0));
    if (!written) {
        const int error = errno;
        if (WriteAllAt(Fd, OldBytes))
            ::ftruncate(Fd, off_t(OldBytes.size()));
        ::fsync(Fd);
        Discard();
        throw EInOutError::FromErrno(error);
    }
    const int fd = Fd;
    Fd = -1;
    Discard();
    if (::close(fd) != 0)
        ThrowErrno();
}

} // namespace platform
