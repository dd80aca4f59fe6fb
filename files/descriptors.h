#pragma once
// Descriptor loops and locks: whole reads, writes and copies again after an
// interruption, folder flushes, open-file-description locks waited for up to a deadline,
// and the lock file that keeps two savers of one file apart.

#include <chrono>
#include <cstddef>
#include <string>
#include <sys/types.h>

namespace files {

using TDeadline = std::chrono::steady_clock::time_point;

// Closes fd when it is open and sets it to -1.
void CloseFd(int& fd) noexcept;

// Writes all size bytes of data to fd, again after an interruption; raises the error of a
// failed write, and "Disk full" when nothing more is taken.
void WriteAll(int fd, const void* data, std::size_t size);

// Reads into data from fd until it holds size bytes or fd's data ends, again after an
// interruption; returns how many it holds. Raises the error of a failed read.
std::size_t ReadAll(int fd, void* data, std::size_t size);

// As WriteAll and ReadAll, at offset at (or, when at is -1, at fd's position); false with
// errno set instead of raising.
bool WriteAllAt(int fd, const char* data, std::size_t size, off_t at);
bool ReadAllAt(int fd, char* data, std::size_t size, off_t at, std::size_t& got);

// Copies all the data of from, read from its start until the end (never by its reported
// size), over the start of to; copied tells how much. False with errno set.
bool CopyData(int from, int to, off_t& copied);

// Flushes a folder's entries (dirFd may be an O_PATH descriptor); a failure here
// endangers no file.
void SyncFolder(int dirFd);

// Now plus ms milliseconds.
TDeadline DeadlineIn(int ms);

// The bytes of a lock: the whole file, or one byte of it.
struct TRange {
    off_t Start = 0;
    off_t Length = 0; // 0: to the end of any file
};
inline constexpr TRange WholeFile{};

// Takes an open-file-description lock (F_RDLCK shared, F_WRLCK exclusive) on range of
// fd, trying again every millisecond until deadline; false when a lock held elsewhere
// still stands then. A file system without locks counts as locked by nobody.
bool LockRange(int fd, short type, TRange range, TDeadline deadline);

// The kind of lock (F_RDLCK or F_WRLCK) that keeps a lock of the given type on range of
// fd from being taken now, or F_UNLCK when nothing does.
short ConflictingLock(int fd, short type, TRange range);

// The lock file of one file: ".<name>.lock" beside it, made with O_EXCL, so that only
// those who may write the folder can make it and a reader can never stand in a save's
// way. Its maker holds an exclusive lock on its first byte while it stands, so that a
// lock file whose saver was killed is known and taken over; and one on its second byte
// while the file is rewritten in place, so that a load can tell that a save is under way.
class TLockFile {
public:
    TLockFile() = default;
    ~TLockFile() { Release(); }
    TLockFile(const TLockFile&) = delete;
    TLockFile& operator=(const TLockFile&) = delete;

    // Makes the lock file of name in the folder dirFd, waiting until deadline for a save
    // that holds it; true once it is held. False with errno set when the folder takes no
    // new file (or has no room for one); raises "File locked" when a live save still
    // holds it at the deadline.
    bool Acquire(int dirFd, const std::string& name, TDeadline deadline);
    // Marks the file as being rewritten in place.
    void MarkInPlace();
    // Removes the lock file and lets it go.
    void Release() noexcept;
    bool Held() const { return Fd >= 0; }

    // Whether a save that holds the lock file of name in dirFd rewrites it in place now.
    static bool InPlaceNow(int dirFd, const std::string& name);
    // The name of the lock file of name.
    static std::string NameFor(const std::string& name);

private:
    int DirFd = -1;
    int Fd = -1;
    std::string Name;
};

} // namespace files
