/*
 * Holds the loops that finish reads and writes the kernel cut short, and the locks through which
 * savers and loads notice each other. ReadAllAt and WriteAllAt do the work for the raising
 * versions and for CopyData. TLockFile rests on LockRange and ConflictingLock: Acquire creates the
 * file and locks one byte, MarkInPlace locks another, and InPlaceNow asks about that second byte
 * through a descriptor of its own. Release removes the name while the locks still stand.
 */
#include "descriptors.h"

#include "ioerror.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace files {

void CloseFd(int& fd) noexcept
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Each pass goes on after the bytes already taken: of 10 bytes at offset 100, if the first call
// takes 4, the next writes 6 at 104.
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
        // A write that takes nothing sets no errno; giving it one ends the loop and lets the
        // caller report a full disk.
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        done += std::size_t(n);
    }
    return true;
}

// The end of the data is no failure: the result is true and got is smaller than size. After a
// failure got still tells how much was read.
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

bool CopyData(int from, int to, off_t& copied)
{
    char buffer[65536];
    copied = 0;
    for (;;) {
        std::size_t got = 0;
        // Explicit offsets leave the positions of both descriptors alone. ReadAllAt fills the
        // buffer unless the data ends, so a short block is the last one; a file of exactly 65536
        // bytes takes a second pass that reads 0.
        if (!ReadAllAt(from, buffer, sizeof buffer, copied, got) || !WriteAllAt(to, buffer, got, copied))
            return false;
        copied += off_t(got);
        if (got < sizeof buffer)
            return true;
    }
}

void SyncFolder(int dirFd)
{
    // fsync does not work on an O_PATH descriptor, so the folder is opened again for reading.
    const int fd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

TDeadline DeadlineIn(int ms)
{
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
}

namespace {

struct flock LockOf(short type, TRange range)
{
    // l_pid must stay zero: the F_OFD commands reject anything else with EINVAL, which NoLocksHere
    // would take for a system without locks.
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = range.Start;
    lock.l_len = range.Length;
    return lock;
}

// A file system that keeps no locks, or a kernel without open-file-description locks.
bool NoLocksHere(int error)
{
    return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL;
}

} // namespace

// The lock is tried before the clock is read, so a deadline of now means one try without waiting.
// The lock belongs to the open file description, so two separate opens conflict even within one
// process.
bool LockRange(int fd, short type, TRange range, TDeadline deadline)
{
    struct flock lock = LockOf(type, range);
    for (;;) {
        if (::fcntl(fd, F_OFD_SETLK, &lock) == 0)
            return true;
        const int error = errno;
        if (error == EINTR)
            continue;
        if (NoLocksHere(error))
            return true;
        if (error != EAGAIN && error != EACCES)
            Throw(error);
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

short ConflictingLock(int fd, short type, TRange range)
{
    // The kernel overwrites l_type with the kind of the lock in the way, or with F_UNLCK. A failed
    // query counts as no lock.
    struct flock lock = LockOf(type, range);
    if (::fcntl(fd, F_OFD_GETLK, &lock) != 0)
        return F_UNLCK;
    return lock.l_type;
}

namespace {

// Two separate bytes let a saver add or test one mark without touching the other. A lock may lie
// past the end of the data, so the lock file can stay empty.
constexpr TRange HeldByte{0, 1};
constexpr TRange InPlaceByte{1, 1};

bool SameFile(int fd, int dirFd, const std::string& name)
{
    struct stat mine {};
    struct stat now {};
    return ::fstat(fd, &mine) == 0 && ::fstatat(dirFd, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0
        && mine.st_dev == now.st_dev && mine.st_ino == now.st_ino;
}

} // namespace

std::string TLockFile::NameFor(const std::string& name)
{
    // Cut so that any valid name leaves room for the dot and the ending.
    return "." + name.substr(0, 200) + ".lock";
}

bool TLockFile::Acquire(int dirFd, const std::string& name, TDeadline deadline)
{
    Release();
    // A duplicate of its own lets Release find the folder even after the caller has closed dirFd.
    DirFd = ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
    if (DirFd < 0)
        ThrowErrno();
    Name = NameFor(name);
    for (;;) {
        // O_EXCL decides between savers: one creates the name, the others get EEXIST and go on to
        // look at its holder.
        const int fd = ::openat(DirFd, Name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            // Readable by every saver of the folder, whatever the umask, so that each can
            // tell whether its maker still runs.
            ::fchmod(fd, 0644);
            Fd = fd;
            // Before the lock is taken another saver may see the new file unlocked and remove it
            // as stale. The name is therefore compared after locking, and a lost file means
            // another round.
            if (LockRange(fd, F_WRLCK, HeldByte, std::chrono::steady_clock::now()) && SameFile(fd, DirFd, Name))
                return true;
            CloseFd(Fd);
            continue;
        }
        const int error = errno;
        if (error != EEXIST) {
            CloseFd(DirFd);
            // A folder that takes no new file (or has no room for one).
            if (Refuses(error) || error == ENOSPC || error == EDQUOT) {
                // Closing the folder may have changed errno, which the caller reads.
                errno = error;
                return false;
            }
            Throw(error);
        }
        // O_NONBLOCK keeps a named pipe of this name from blocking the open.
        const int held = ::openat(DirFd, Name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (held < 0 && errno == ENOENT)
            continue;
        if (held >= 0) {
            struct stat st {};
            // A lock file whose maker no longer holds it was left by a killed save: it
            // goes, unless it has been replaced since it was looked at.
            // In a sticky folder only its maker may remove it; it is then waited for.
            const bool stale = ::fstat(held, &st) == 0 && S_ISREG(st.st_mode)
                && ConflictingLock(held, F_RDLCK, HeldByte) == F_UNLCK;
            const bool removed = stale
                && (!SameFile(held, DirFd, Name) || ::unlinkat(DirFd, Name.c_str(), 0) == 0 || errno == ENOENT);
            ::close(held);
            if (removed)
                continue;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            CloseFd(DirFd);
            throw EInOutError(TIoCause::Locked, EAGAIN);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void TLockFile::MarkInPlace()
{
    if (Fd >= 0)
        LockRange(Fd, F_WRLCK, InPlaceByte, std::chrono::steady_clock::now());
}

void TLockFile::Release() noexcept
{
    // The name goes before the lock does, and only while it still means this very file, so that a
    // successor's lock file is left standing.
    if (Fd >= 0 && SameFile(Fd, DirFd, Name))
        ::unlinkat(DirFd, Name.c_str(), 0);
    CloseFd(Fd);
    CloseFd(DirFd);
}

bool TLockFile::InPlaceNow(int dirFd, const std::string& name)
{
    const int fd = ::openat(dirFd, NameFor(name).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    const bool marked = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)
        && ConflictingLock(fd, F_RDLCK, InPlaceByte) != F_UNLCK;
    ::close(fd);
    return marked;
}

} // namespace files
