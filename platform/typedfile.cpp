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

namespace {

[[noreturn]] void ThrowErrno()
{
    throw EInOutError::FromErrno(errno);
}

// The file that a name finally stands for, so that a link is written through, not replaced.
std::string ResolveTarget(const std::string& path)
{
    char resolved[PATH_MAX];
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::realpath(path.c_str(), resolved))
        return resolved;
    return path;
}

// The directory part of path with its final slash, or "" for a name in the current one.
std::string DirectoryOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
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
    TempPath.clear();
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
    FinalPath = ResolveTarget(path);
    // A file that may not be written is not replaced by a new one either.
    if (::faccessat(AT_FDCWD, FinalPath.c_str(), F_OK, AT_EACCESS) == 0
        && ::faccessat(AT_FDCWD, FinalPath.c_str(), W_OK, AT_EACCESS) != 0)
        ThrowErrno();
    // The new file's own name is short, so that any valid final name leaves room for it.
    static std::atomic<unsigned> serial{0};
    const std::string dir = DirectoryOf(FinalPath);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = dir + ".quorvel-" + std::to_string(::getpid()) + "-"
            + std::to_string(serial++) + ".tmp";
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            Fd = fd;
            TempPath = candidate;
            Writing = true;
            Position = 0;
            struct stat old {};
            if (::stat(FinalPath.c_str(), &old) == 0 && S_ISREG(old.st_mode))
                ::fchmod(Fd, old.st_mode & 07777);
            return;
        }
        if (errno != EEXIST)
            ThrowErrno();
    }
    throw EInOutError::FromErrno(EEXIST);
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

void TRecordFile::Write(const void* record)
{
    if (Fd < 0 || !Writing)
        throw EInOutError::FromErrno(EBADF);
    const auto* in = static_cast<const char*>(record);
    std::size_t done = 0;
    while (done < RecordSize) {
        const ssize_t n = ::write(Fd, in + done, RecordSize - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ThrowErrno();
        }
        if (n == 0)
            throw EInOutError(TIoCause::DiskFull, 0);
        done += static_cast<std::size_t>(n);
        Position += n;
    }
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

} // namespace platform
