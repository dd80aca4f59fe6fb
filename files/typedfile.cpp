#include "typedfile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <pwd.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace files {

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
    case TIoCause::Locked:
        return "File locked";
    case TIoCause::Other:
        break;
    }
    char text[32];
    std::snprintf(text, sizeof text, "I/O error %d", errorNumber);
    return text;
}

namespace {

std::string ErrorText(TIoCause cause, int errorNumber, const std::string& backupPath)
{
    std::string text = IoErrorText(cause, errorNumber);
    if (!backupPath.empty())
        text += "; the old file is kept in " + backupPath;
    return text;
}

} // namespace

EInOutError::EInOutError(TIoCause cause, int errorNumber, std::string backupPath)
    : std::runtime_error(ErrorText(cause, errorNumber, backupPath))
    , Cause(cause)
    , ErrorCode(errorNumber)
    , BackupPath(std::move(backupPath))
{
}

EInOutError EInOutError::FromErrno(int errorNumber)
{
    return EInOutError(CauseOfErrno(errorNumber), errorNumber);
}

namespace savetest {
void (*OnStep)(TSaveStep step) = nullptr;
int LockWaitMs = 2000;
bool NoTmpFile = false;
} // namespace savetest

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

bool IsLink(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

namespace {

[[noreturn]] void Throw(int errorNumber)
{
    throw EInOutError::FromErrno(errorNumber);
}

[[noreturn]] void ThrowErrno()
{
    Throw(errno);
}

void CloseFd(int& fd) noexcept
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

void Step(TSaveStep step)
{
    if (savetest::OnStep)
        savetest::OnStep(step);
}

// A folder that takes no new files (or this user's new files).
bool Refuses(int errorNumber)
{
    return errorNumber == EACCES || errorNumber == EPERM || errorNumber == EROFS;
}

// Hex digits that nobody can guess, for names that must not be taken in advance.
std::string RandomHex(std::size_t digits)
{
    unsigned char bytes[16] {};
    const std::size_t wanted = std::min<std::size_t>((digits + 1) / 2, sizeof bytes);
    std::size_t got = 0;
    while (got < wanted) {
        const ssize_t n = ::getrandom(bytes + got, wanted - got, GRND_NONBLOCK);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += std::size_t(n);
    }
    if (got < wanted) {
        // No randomness yet (early boot): the clock, the process and a counter, mixed.
        static std::atomic<unsigned long long> counter{0};
        unsigned long long x = static_cast<unsigned long long>(
                                   std::chrono::steady_clock::now().time_since_epoch().count())
            ^ (static_cast<unsigned long long>(::getpid()) << 32) ^ (counter++ * 0x9E3779B97F4A7C15ull);
        for (std::size_t k = got; k < wanted; ++k) {
            x += 0x9E3779B97F4A7C15ull;
            unsigned long long z = x;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            bytes[k] = static_cast<unsigned char>(z ^ (z >> 31));
        }
    }
    static constexpr char Hex[] = "0123456789abcdef";
    std::string text;
    for (std::size_t k = 0; k < wanted; ++k) {
        text += Hex[bytes[k] >> 4];
        text += Hex[bytes[k] & 15];
    }
    text.resize(digits);
    return text;
}

// Writes size bytes to fd, at offset at or, when at is -1, at fd's position, again
// after an interruption; false with errno set when it cannot (ENOSPC when nothing more
// is taken). Every write of the record file goes through here.
bool WriteAllAt(int fd, const char* data, std::size_t size, off_t at)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = at < 0 ? ::write(fd, data + done, size - done)
                                 : ::pwrite(fd, data + done, size - done, at + off_t(done));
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

// Reads into data until it holds size bytes or fd's data ends, at offset at or, when at
// is -1, at fd's position, again after an interruption; got tells how many it holds.
// False with errno set when a read fails. Every read of the record file goes through here.
bool ReadAllAt(int fd, char* data, std::size_t size, off_t at, std::size_t& got)
{
    got = 0;
    while (got < size) {
        const ssize_t n = at < 0 ? ::read(fd, data + got, size - got)
                                 : ::pread(fd, data + got, size - got, at + off_t(got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            break;
        got += std::size_t(n);
    }
    return true;
}

// Copies all the data of from, read from its start until the end (never by its reported
// size), over the start of to, piece by piece; copied tells how much. False with errno set.
bool CopyData(int from, int to, off_t& copied)
{
    char buffer[65536];
    copied = 0;
    for (;;) {
        std::size_t got = 0;
        if (!ReadAllAt(from, buffer, sizeof buffer, copied, got) || !WriteAllAt(to, buffer, got, copied))
            return false;
        copied += off_t(got);
        if (got < sizeof buffer)
            return true;
    }
}

// Flushes a folder's entries; an O_PATH descriptor is opened for reading to do so. A
// failure here endangers no file.
void SyncFolder(int dirFd)
{
    const int fd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The time by which a lock held elsewhere must have been given up.
std::chrono::steady_clock::time_point LockDeadline()
{
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(savetest::LockWaitMs);
}

// Locks all of fd's file (F_RDLCK shared, F_WRLCK exclusive) with an open-file-description
// lock, trying again every millisecond until deadline, then "File locked". A file system
// without locks is used unlocked: the lock is advisory, and only this program's readers
// and savers take it.
void LockWhole(int fd, short type, std::chrono::steady_clock::time_point deadline)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    int command = F_OFD_SETLK;
    for (;;) {
        if (::fcntl(fd, command, &lock) == 0)
            return;
        const int error = errno;
        if (error == EINTR)
            continue;
        if (error == EINVAL && command == F_OFD_SETLK) {
            // A kernel older than 3.15: the lock of the process instead.
            command = F_SETLK;
            continue;
        }
        if (error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL)
            return;
        if (error != EAGAIN && error != EACCES)
            Throw(error);
        if (std::chrono::steady_clock::now() >= deadline)
            throw EInOutError(TIoCause::Locked, EAGAIN);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// SIGXFSZ ignored while any save runs, so that a write past the file-size limit fails
// with EFBIG instead of killing the program; the disposition it had is put back when the
// last save ends. Ignored dispositions are inherited across exec, so it is not left
// ignored for the programs that the window or the tool start.
std::mutex QuietLock;
int QuietSaves = 0;
struct sigaction QuietSaved {};

void HoldQuiet()
{
    const std::lock_guard<std::mutex> guard(QuietLock);
    if (QuietSaves++ > 0)
        return;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, &QuietSaved);
}

void ReleaseQuiet()
{
    const std::lock_guard<std::mutex> guard(QuietLock);
    if (--QuietSaves == 0)
        ::sigaction(SIGXFSZ, &QuietSaved, nullptr);
}

// As many links as the kernel follows on one path before it gives up with ELOOP.
constexpr int MaxLinks = 40;

// Where a save ends up: the folder (an O_PATH descriptor), the name in it, and the path.
struct TTarget {
    int Dir = -1;
    std::string Name;
    std::string Path;
};

// Follows path as the kernel would, one name at a time through folder descriptors, with
// the rule of fs.protected_symlinks applied to every link on the way: a link in a sticky
// folder that others may write is followed only when the saver or the folder's owner owns
// it. Every folder on the way is opened without following links, so a folder that is
// swapped for a link while this runs is not followed either. The last name may be missing.
TTarget Chase(const std::string& path)
{
    if (path.empty())
        Throw(ENOENT);
    // A name that ends in a slash, "." or ".." can only be a folder.
    if (path.back() == '/')
        Throw(EISDIR);
    std::deque<std::string> rest;
    const auto split = [](const std::string& text, std::deque<std::string>& into) {
        std::deque<std::string> parts;
        std::size_t start = 0;
        while (start <= text.size()) {
            const std::size_t slash = std::min(text.find('/', start), text.size());
            if (slash > start)
                parts.push_back(text.substr(start, slash - start));
            start = slash + 1;
        }
        into.insert(into.begin(), parts.begin(), parts.end());
    };
    split(path, rest);
    if (rest.empty() || rest.back() == "." || rest.back() == "..")
        Throw(EISDIR);

    TTarget target;
    std::string at; // the absolute path of target.Dir, "" for the root
    const auto startAt = [&](bool absolute) {
        const int dir = ::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0)
            ThrowErrno();
        CloseFd(target.Dir);
        target.Dir = dir;
        at.clear();
        if (!absolute) {
            char cwd[PATH_MAX];
            at = ::getcwd(cwd, sizeof cwd) ? std::string(cwd) : std::string(".");
            if (at == "/")
                at.clear();
        }
    };
    try {
        startAt(path.front() == '/');
        const uid_t me = ::geteuid();
        int links = 0;
        while (!rest.empty()) {
            const std::string name = rest.front();
            rest.pop_front();
            if (name == ".")
                continue;
            if (name == "..") {
                const int up = ::openat(target.Dir, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
                if (up < 0)
                    ThrowErrno();
                CloseFd(target.Dir);
                target.Dir = up;
                const auto slash = at.find_last_of('/');
                at = slash == std::string::npos ? std::string() : at.substr(0, slash);
                continue;
            }
            struct stat st {};
            if (::fstatat(target.Dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
                if (errno == ENOENT && rest.empty()) {
                    target.Name = name;
                    target.Path = at + "/" + name;
                    return target;
                }
                ThrowErrno();
            }
            if (S_ISLNK(st.st_mode)) {
                if (++links > MaxLinks)
                    Throw(ELOOP);
                struct stat folder {};
                if (::fstat(target.Dir, &folder) != 0)
                    ThrowErrno();
                if ((folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH) && st.st_uid != me
                    && st.st_uid != folder.st_uid)
                    Throw(EACCES);
                char to[PATH_MAX];
                const ssize_t length = ::readlinkat(target.Dir, name.c_str(), to, sizeof to);
                if (length < 0)
                    ThrowErrno();
                if (std::size_t(length) == sizeof to)
                    Throw(ENAMETOOLONG);
                if (length == 0)
                    Throw(ENOENT);
                const std::string link(to, std::size_t(length));
                const bool last = rest.empty();
                split(link, rest);
                // A last link whose text ends in a slash or a dot stands for a folder.
                if (last
                    && (rest.empty() || link.back() == '/' || rest.back() == "." || rest.back() == ".."))
                    Throw(EISDIR);
                if (link.front() == '/')
                    startAt(true);
                continue;
            }
            if (rest.empty()) {
                target.Name = name;
                target.Path = at + "/" + name;
                return target;
            }
            if (!S_ISDIR(st.st_mode))
                Throw(ENOTDIR);
            const int down = ::openat(target.Dir, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (down < 0)
                ThrowErrno();
            CloseFd(target.Dir);
            target.Dir = down;
            at += "/" + name;
        }
        Throw(EISDIR);
    } catch (...) {
        CloseFd(target.Dir);
        throw;
    }
}

// The names of the extended attributes that fd holds; a file system without them holds
// none. False with errno set when they cannot be listed.
bool ListAttributes(int fd, std::vector<std::string>& names)
{
    names.clear();
    std::vector<char> buffer;
    for (;;) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP;
        if (size == 0)
            return true;
        buffer.resize(std::size_t(size));
        const ssize_t got = ::flistxattr(fd, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == ERANGE)
                continue;
            return false;
        }
        for (std::size_t start = 0; start < std::size_t(got);) {
            const char* name = buffer.data() + start;
            const std::size_t length = ::strnlen(name, std::size_t(got) - start);
            if (length > 0)
                names.emplace_back(name, length);
            start += length + 1;
        }
        return true;
    }
}

// One attribute's value; false with errno set (ENODATA: fd has none of that name).
bool GetAttribute(int fd, const std::string& name, std::string& value)
{
    for (;;) {
        const ssize_t size = ::fgetxattr(fd, name.c_str(), nullptr, 0);
        if (size < 0)
            return false;
        value.resize(std::size_t(size));
        const ssize_t got = size == 0 ? 0 : ::fgetxattr(fd, name.c_str(), value.data(), value.size());
        if (got < 0) {
            if (errno == ERANGE)
                continue;
            return false;
        }
        value.resize(std::size_t(got));
        return true;
    }
}

// Makes to hold exactly the extended attributes that from holds (POSIX ACLs are the
// system.posix_acl_* ones): those it lacks are set, those that from lacks (a default ACL
// inherited from the folder) removed. False when any of them cannot be.
bool CopyAttributes(int from, int to)
{
    std::vector<std::string> wanted;
    std::vector<std::string> held;
    if (!ListAttributes(from, wanted) || !ListAttributes(to, held))
        return false;
    for (const std::string& name : held)
        if (std::find(wanted.begin(), wanted.end(), name) == wanted.end() && ::fremovexattr(to, name.c_str()) != 0
            && errno != ENODATA)
            return false;
    for (const std::string& name : wanted) {
        std::string value;
        if (!GetAttribute(from, name, value)) {
            if (errno == ENODATA)
                continue;
            return false;
        }
        std::string current;
        if (GetAttribute(to, name, current) && current == value)
            continue;
        if (::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0)
            return false;
    }
    return true;
}

// The file-mode creation mask, read without changing it where /proc tells it.
mode_t CurrentUmask()
{
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status))
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found)
            return mode_t(mask);
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// Whether an O_TMPFILE file can later be given a name: through /proc, or by root.
bool TmpFilesCanBeLinked()
{
    return ::access("/proc/self/fd", F_OK) == 0 || ::geteuid() == 0;
}

// The user's folder for backups that a file's own folder cannot take, or "".
std::string StateFolder()
{
    std::string base;
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/') {
        base = state;
    } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        base = std::string(home) + "/.local/state";
    } else if (const struct passwd* user = ::getpwuid(::geteuid()); user && user->pw_dir && user->pw_dir[0] == '/') {
        base = std::string(user->pw_dir) + "/.local/state";
    } else {
        return {};
    }
    return base + "/quorvel";
}

std::string TempFolder()
{
    const char* temp = std::getenv("TMPDIR");
    return temp && temp[0] == '/' ? std::string(temp) : std::string("/tmp");
}

// Opens a folder that may hold a backup (an O_PATH descriptor), making it and its parents
// (mode 0700) when make says so: only one that this user owns and nobody else may write,
// or a sticky one (such as /tmp) where nobody else may remove what this user puts in it.
int OpenBackupFolder(const std::string& path, bool make)
{
    if (make) {
        for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
            ::mkdir(path.substr(0, slash).c_str(), 0700);
        ::mkdir(path.c_str(), 0700);
    }
    const int fd = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {};
    const bool safe = ::fstat(fd, &st) == 0
        && (st.st_uid == ::geteuid() ? (st.st_mode & 022) == 0 : (st.st_mode & S_ISVTX) != 0);
    if (!safe) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

std::string SaveTarget(const std::string& path)
{
    TTarget target = Chase(path);
    ::close(target.Dir);
    return target.Path;
}

TRecordFile::TRecordFile(std::size_t recordSize)
    : RecordSize(recordSize)
{
}

TRecordFile::~TRecordFile()
{
    Discard();
}

// Ends whatever the file was doing without a word: a save that did not reach its end
// leaves the old file as it was (in place: its bytes put back from the backup, and the
// backup kept should even that fail), and no new file behind.
void TRecordFile::Discard() noexcept
{
    if (InPlace) {
        if (!Touched || RestoreOld())
            RemoveBackup();
        CloseFd(BackupFd);
        CloseFd(BackupDirFd);
    }
    CloseFd(TempFd);
    if (!TempName.empty() && DirFd >= 0)
        ::unlinkat(DirFd, TempName.c_str(), 0);
    TempName.clear();
    CloseFd(OldFd);
    CloseFd(Fd);
    CloseFd(DirFd);
    BackupName.clear();
    BackupPath.clear();
    if (Quiet)
        ReleaseQuiet();
    Quiet = false;
    Writing = false;
    InPlace = false;
    Touched = false;
    Position = 0;
    Ahead.clear();
}

void TRecordFile::Reset(const std::string& path)
{
    Discard();
    // Without O_NONBLOCK, opening a named pipe waits for a writer for ever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        ThrowErrno();
    try {
        // Only a regular file holds records: a directory, pipe, socket or device does not.
        struct stat st {};
        if (::fstat(fd, &st) != 0)
            ThrowErrno();
        if (!S_ISREG(st.st_mode))
            Throw(EACCES);
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
            ThrowErrno();
        // A save in place holds the lock exclusively until the file is whole again.
        LockWhole(fd, F_RDLCK, LockDeadline());
    } catch (...) {
        ::close(fd);
        throw;
    }
    Fd = fd;
    Position = 0;
}

void TRecordFile::Rewrite(const std::string& path)
{
    Discard();
    TTarget target = Chase(path);
    DirFd = target.Dir;
    Name = std::move(target.Name);
    FinalPath = std::move(target.Path);
    Writing = true;
    HoldQuiet();
    Quiet = true;
    try {
        StartRewrite();
    } catch (...) {
        Discard();
        throw;
    }
}

void TRecordFile::StartRewrite()
{
    const auto deadline = LockDeadline();
    struct stat old {};
    bool exists = false;
    for (;;) {
        if (::fstatat(DirFd, Name.c_str(), &old, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                ThrowErrno();
            break;
        }
        if (S_ISDIR(old.st_mode))
            Throw(EISDIR);
        // Opening a pipe or a device for writing may block for good or reach hardware;
        // a link here has appeared since the name was followed.
        if (!S_ISREG(old.st_mode))
            Throw(EACCES);
        // Open for writing, so that the lock can be exclusive: a file that may not be
        // written is not replaced by a new one either. A file that its saver may write
        // but not read can still be replaced.
        bool readable = true;
        int fd = ::openat(DirFd, Name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 && errno == EACCES) {
            readable = false;
            fd = ::openat(DirFd, Name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        }
        if (fd < 0) {
            if (errno == ENOENT && std::chrono::steady_clock::now() < deadline)
                continue;
            ThrowErrno();
        }
        OldFd = fd;
        if (::fstat(OldFd, &old) != 0)
            ThrowErrno();
        if (!S_ISREG(old.st_mode))
            Throw(EACCES);
        LockWhole(OldFd, F_WRLCK, deadline);
        // A save that held the lock before this one may have renamed its new file over
        // the one locked here: then the name's new file is locked in turn.
        struct stat now {};
        if (::fstatat(DirFd, Name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == old.st_dev
            && now.st_ino == old.st_ino) {
            exists = true;
            OldReadable = readable;
            break;
        }
        CloseFd(OldFd);
        if (std::chrono::steady_clock::now() >= deadline)
            throw EInOutError(TIoCause::Locked, EAGAIN);
    }
    Step(TSaveStep::Locked);
    Position = 0;
    if (exists) {
        OldUid = old.st_uid;
        OldGid = old.st_gid;
        OldMode = old.st_mode & 07777;
        // A new file would leave the other names with the old bytes; and only root can
        // give a new file the owner of another user's file.
        const uid_t me = ::geteuid();
        if (old.st_nlink > 1 || (me != 0 && old.st_uid != me)) {
            StartInPlace();
            return;
        }
    }
    if (!MakeTemp(exists))
        StartInPlace();
}

// The new file, in the final name's folder so that a rename can put it in place; false
// when that folder takes no new file but the old one can still be written in place.
bool TRecordFile::MakeTemp(bool exists)
{
    if (!savetest::NoTmpFile && TmpFilesCanBeLinked()) {
        // Without a name nobody can open it. A file that replaces another gets mode 0600
        // until Close gives it the old one's; a new file gets what any new file gets here
        // (0666 less the umask, or the folder's default ACL).
        const int fd = ::openat(DirFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, exists ? 0600 : 0666);
        if (fd >= 0) {
            TempFd = fd;
            Step(TSaveStep::TempMade);
            return true;
        }
        if (Refuses(errno)) {
            if (exists)
                return false;
            ThrowErrno();
        }
        // Only a file system without O_TMPFILE goes on to a named file.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            ThrowErrno();
    }
    // A name nobody can guess, so that nobody can take it in advance; mode 0600 until
    // Close, so that nobody else can open it meanwhile. It is short, so that any valid
    // final name leaves room for it.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string name = ".quorvel-" + RandomHex(16) + ".tmp";
        const int fd = ::openat(DirFd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            TempFd = fd;
            TempName = name;
            Step(TSaveStep::TempMade);
            return true;
        }
        if (errno == EEXIST)
            continue;
        if (Refuses(errno) && exists)
            return false;
        ThrowErrno();
    }
    Throw(EEXIST);
}

// Gives the new file the old one's owner and group, then its extended attributes (after
// the owner, which clears file capabilities), then its mode (after both, as the owner
// clears the set-id bits and an ACL sets the mode's bits); then checks what it got.
bool TRecordFile::GiveTheOldMetadata()
{
    struct stat made {};
    if (::fstat(TempFd, &made) != 0)
        return false;
    if ((made.st_uid != OldUid || made.st_gid != OldGid) && ::fchown(TempFd, OldUid, OldGid) != 0)
        return false;
    if (!CopyAttributes(OldFd, TempFd))
        return false;
    if (::fchmod(TempFd, OldMode) != 0 || ::fstat(TempFd, &made) != 0)
        return false;
    return made.st_uid == OldUid && made.st_gid == OldGid && (made.st_mode & 07777) == OldMode;
}

// Gives an O_TMPFILE file a random name in the folder; 0 or the error.
int TRecordFile::LinkTemp()
{
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", TempFd);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string name = ".quorvel-" + RandomHex(16) + ".tmp";
        int done = ::linkat(AT_FDCWD, self, DirFd, name.c_str(), AT_SYMLINK_FOLLOW);
        if (done != 0 && errno == ENOENT)
            done = ::linkat(TempFd, "", DirFd, name.c_str(), AT_EMPTY_PATH);
        if (done == 0) {
            TempName = name;
            return 0;
        }
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

void TRecordFile::FailReplacing(int errorNumber)
{
    Discard();
    Throw(errorNumber);
}

bool TRecordFile::Eof()
{
    if (Fd < 0 || Writing)
        Throw(EBADF);
    if (!Ahead.empty())
        return false;
    // Read ahead: a file such as /proc/self/status reports a size of 0 and has data.
    Ahead.resize(RecordSize);
    std::size_t got = 0;
    const bool read = ReadAllAt(Fd, Ahead.data(), RecordSize, -1, got);
    const int error = errno;
    Ahead.resize(got);
    if (!read)
        Throw(error);
    return got == 0;
}

void TRecordFile::Read(void* record)
{
    if (Fd < 0 || Writing)
        Throw(EBADF);
    auto* out = static_cast<char*>(record);
    const std::size_t ahead = std::min(Ahead.size(), RecordSize);
    std::memcpy(out, Ahead.data(), ahead);
    Ahead.erase(0, ahead);
    const std::size_t got = ReadAll(Fd, out + ahead, RecordSize - ahead);
    if (ahead + got < RecordSize)
        throw EInOutError(TIoCause::ReadBeyondEnd, 0);
    Position += static_cast<long long>(RecordSize);
}

void WriteAll(int fd, const void* data, std::size_t size)
{
    if (!WriteAllAt(fd, static_cast<const char*>(data), size, -1))
        ThrowErrno();
}

std::size_t ReadAll(int fd, void* data, std::size_t size)
{
    std::size_t got = 0;
    if (!ReadAllAt(fd, static_cast<char*>(data), size, -1, got))
        ThrowErrno();
    return got;
}

void TRecordFile::Write(const void* record)
{
    if (!Writing || (InPlace ? Fd < 0 : TempFd < 0))
        Throw(EBADF);
    if (InPlace) {
        // The backup holds the old bytes, so the records go straight over the file.
        Touched = true;
        if (!WriteAllAt(Fd, static_cast<const char*>(record), RecordSize, off_t(Position)))
            FailInPlace(EInOutError::FromErrno(errno));
    } else {
        WriteAll(TempFd, record, RecordSize);
    }
    Position += static_cast<long long>(RecordSize);
    Step(TSaveStep::RecordWritten);
}

void TRecordFile::Close()
{
    if (!Writing) {
        Ahead.clear();
        if (Fd < 0)
            return;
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
    if (TempFd < 0) {
        Discard();
        return;
    }
    CloseReplacing();
}

// The new file, complete, put in place of the old one; where it cannot be, its records
// go over the old file in place.
void TRecordFile::CloseReplacing()
{
    const bool exists = OldFd >= 0;
    if (exists ? !GiveTheOldMetadata() : !TempName.empty() && ::fchmod(TempFd, 0666 & ~CurrentUmask()) != 0) {
        if (!exists)
            FailReplacing(errno);
        InPlaceFromTemp();
        return;
    }
    Step(TSaveStep::TempReady);
    if (::fsync(TempFd) != 0)
        FailReplacing(errno);
    Step(TSaveStep::TempSynced);
    if (TempName.empty()) {
        const int error = LinkTemp();
        if (error != 0) {
            if (!exists)
                FailReplacing(error);
            InPlaceFromTemp();
            return;
        }
        Step(TSaveStep::TempLinked);
    }
    if (::renameat(DirFd, TempName.c_str(), DirFd, Name.c_str()) != 0) {
        const int error = errno;
        ::unlinkat(DirFd, TempName.c_str(), 0);
        TempName.clear();
        // A bind-mounted file, or one on another device than its folder, cannot take a new
        // file's name; neither can a name in a folder that refuses it.
        if (exists && (error == EBUSY || error == EXDEV || Refuses(error))) {
            InPlaceFromTemp();
            return;
        }
        FailReplacing(error);
    }
    TempName.clear();
    Step(TSaveStep::Renamed);
    // Make the rename itself durable; a failure here no longer endangers either file.
    SyncFolder(DirFd);
    Discard();
}

// Copies the old file to a backup and starts writing over it; raises, with the old file
// untouched, when no backup can be made.
void TRecordFile::StartInPlace()
{
    if (!OldReadable)
        Throw(EACCES);
    MakeBackup();
    Fd = OldFd;
    OldFd = -1;
    InPlace = true;
    Touched = false;
    Position = 0;
    Step(TSaveStep::BackupMade);
}

// A backup of the old file beside it when its folder takes it, else in the user's state
// folder, else in the temporary folder; when none takes it, the error of the first.
void TRecordFile::MakeBackup()
{
    int error = 0;
    const int beside = ::fcntl(DirFd, F_DUPFD_CLOEXEC, 0);
    if (beside < 0)
        ThrowErrno();
    const auto slash = FinalPath.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : FinalPath.substr(0, slash);
    if (TryBackupIn(beside, folder.empty() ? "/" : folder, true, error))
        return;
    // A folder that takes no new file, or a file system without room for the copy.
    if (!Refuses(error) && error != ENOSPC && error != EDQUOT)
        Throw(error);
    const int refused = error;
    const std::string places[] = {StateFolder(), TempFolder()};
    for (std::size_t k = 0; k < std::size(places); ++k) {
        if (places[k].empty())
            continue;
        const int dir = OpenBackupFolder(places[k], k == 0);
        if (dir >= 0 && TryBackupIn(dir, places[k], false, error))
            return;
    }
    Throw(refused);
}

// One backup in dirFd, which it takes over: a new file nobody else can open, the old
// file's data copied into it and flushed. False with error set, and nothing left, when it
// cannot be made.
bool TRecordFile::TryBackupIn(int dirFd, const std::string& dirPath, bool beside, int& error)
{
    // The old name, cut so that the backup's name is a valid one, and a random part.
    const std::string stem = Name.substr(0, 200);
    int fd = -1;
    std::string name;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        name = (beside ? "." : "") + stem + "." + RandomHex(12) + ".backup";
        fd = ::openat(dirFd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        error = errno;
        ::close(dirFd);
        return false;
    }
    // Root's backup of another user's file beside it stays that user's to read.
    if (beside && ::geteuid() == 0 && ::geteuid() != OldUid)
        ::fchown(fd, OldUid, OldGid);
    off_t copied = 0;
    if (!CopyData(OldFd, fd, copied) || ::fsync(fd) != 0) {
        error = errno;
        ::close(fd);
        ::unlinkat(dirFd, name.c_str(), 0);
        ::close(dirFd);
        return false;
    }
    SyncFolder(dirFd);
    BackupFd = fd;
    BackupDirFd = dirFd;
    BackupName = name;
    BackupPath = (dirPath == "/" ? std::string() : dirPath) + "/" + name;
    return true;
}

// The new file is complete but cannot take the name: its data goes over the old file.
void TRecordFile::InPlaceFromTemp()
{
    try {
        StartInPlace();
    } catch (...) {
        Discard();
        throw;
    }
    Touched = true;
    off_t copied = 0;
    if (!CopyData(TempFd, Fd, copied))
        FailInPlace(EInOutError::FromErrno(errno));
    Position = copied;
    CloseFd(TempFd);
    if (!TempName.empty())
        ::unlinkat(DirFd, TempName.c_str(), 0);
    TempName.clear();
    CloseInPlace();
}

// The records over the old file on disk, its old tail cut off and that on disk too; only
// then the backup goes.
void TRecordFile::CloseInPlace()
{
    if (::fsync(Fd) != 0)
        FailInPlace(EInOutError::FromErrno(errno));
    Step(TSaveStep::InPlaceSynced);
    if (::ftruncate(Fd, off_t(Position)) != 0)
        FailInPlace(EInOutError::FromErrno(errno));
    Step(TSaveStep::Truncated);
    if (::fsync(Fd) != 0)
        FailInPlace(EInOutError::FromErrno(errno));
    Step(TSaveStep::TruncateSynced);
    Touched = false;
    RemoveBackup();
    const int fd = Fd;
    Fd = -1;
    Discard();
    if (::close(fd) != 0 && errno != EINTR)
        ThrowErrno();
}

// A write in place failed: the old bytes go back from the backup, which then goes; when
// they cannot be put back, the backup stays and the error names it.
void TRecordFile::FailInPlace(const EInOutError& cause)
{
    std::string kept;
    if (RestoreOld()) {
        RemoveBackup();
    } else {
        kept = BackupPath;
        CloseFd(BackupFd);
        CloseFd(BackupDirFd);
        BackupName.clear();
    }
    InPlace = false;
    Discard();
    throw EInOutError(cause.Cause, cause.ErrorCode, kept);
}

// The old bytes from the backup over the file, the file cut to their length and flushed.
bool TRecordFile::RestoreOld() noexcept
{
    if (!Touched)
        return true;
    if (BackupFd < 0 || Fd < 0)
        return false;
    off_t copied = 0;
    if (!CopyData(BackupFd, Fd, copied) || ::ftruncate(Fd, copied) != 0 || ::fsync(Fd) != 0)
        return false;
    Touched = false;
    return true;
}

void TRecordFile::RemoveBackup() noexcept
{
    if (BackupDirFd >= 0 && !BackupName.empty()) {
        ::unlinkat(BackupDirFd, BackupName.c_str(), 0);
        Step(TSaveStep::BackupRemoved);
    }
    CloseFd(BackupFd);
    CloseFd(BackupDirFd);
    BackupName.clear();
    BackupPath.clear();
}

} // namespace files
