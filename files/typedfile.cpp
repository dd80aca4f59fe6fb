#include "typedfile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace files {

bool FileExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

namespace {

// Whether a save is rewriting the file fd, opened as path, in place now; a path that a
// save would not follow has no save of its own.
class TInPlaceProbe {
public:
    TInPlaceProbe(const std::string& path, int fd)
    {
        try {
            TTarget target = Chase(path);
            struct stat opened {};
            struct stat named {};
            if (::fstat(fd, &opened) == 0
                && ::fstatat(target.Dir, target.Name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0
                && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) {
                Dir = target.Dir;
                Name = target.Name;
            } else {
                ::close(target.Dir);
            }
        } catch (const EInOutError&) {
        }
    }
    ~TInPlaceProbe() { CloseFd(Dir); }
    TInPlaceProbe(const TInPlaceProbe&) = delete;
    TInPlaceProbe& operator=(const TInPlaceProbe&) = delete;

    bool SaveUnderWay() const { return Dir >= 0 && TLockFile::InPlaceNow(Dir, Name); }

private:
    int Dir = -1;
    std::string Name;
};

// Holds a shared lock on fd once no save rewrites it in place: a save whose folder takes
// no lock file holds the file's own lock, any other marks its lock file.
void WaitForSaves(const std::string& path, int fd)
{
    const TDeadline deadline = DeadlineIn(savetest::LockWaitMs);
    const TInPlaceProbe probe(path, fd);
    for (;;) {
        if (!LockRange(fd, F_RDLCK, WholeFile, deadline))
            throw EInOutError(TIoCause::Saving, EAGAIN);
        if (!probe.SaveUnderWay())
            return;
        // Let the save have the file meanwhile.
        LockRange(fd, F_UNLCK, WholeFile, deadline);
        if (std::chrono::steady_clock::now() >= deadline)
            throw EInOutError(TIoCause::Saving, EAGAIN);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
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

void TRecordFile::Discard() noexcept
{
    Save.Abandon();
    Saving = false;
    CloseFd(ReadFd);
    AheadSize = 0;
    AheadAt = 0;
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
        // O_NONBLOCK is the only status flag the open set, so clearing it clears them all.
        if (::fcntl(fd, F_SETFL, 0) != 0)
            ThrowErrno();
        WaitForSaves(path, fd);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ReadFd = fd;
}

void TRecordFile::Rewrite(const std::string& path)
{
    Discard();
    Save.Begin(path);
    Saving = true;
}

bool TRecordFile::Eof()
{
    if (ReadFd < 0)
        Throw(EBADF);
    if (AheadAt < AheadSize)
        return false;
    // Read ahead a bounded run of whole records: a file such as /proc/self/status
    // reports a size of 0 and has data, so the end is found by reading.
    const std::size_t chunk = std::max<std::size_t>(1, ReadChunkBytes / RecordSize) * RecordSize;
    // Left unfilled: only the bytes read are ever taken from it.
    if (!ReadAhead)
        ReadAhead = std::make_unique_for_overwrite<char[]>(chunk);
    AheadAt = 0;
    std::size_t got = 0;
    const bool read = ReadAllAt(ReadFd, ReadAhead.get(), chunk, -1, got);
    const int error = errno;
    AheadSize = got;
    if (!read)
        Throw(error);
    return got == 0;
}

void TRecordFile::Read(void* record)
{
    if (ReadFd < 0)
        Throw(EBADF);
    auto* out = static_cast<char*>(record);
    const std::size_t ahead = std::min(AheadSize - AheadAt, RecordSize);
    if (ahead > 0)
        std::memcpy(out, ReadAhead.get() + AheadAt, ahead);
    AheadAt += ahead;
    // A record cut by the end of what was read ahead takes its rest from the file.
    const std::size_t got = ahead < RecordSize ? ReadAll(ReadFd, out + ahead, RecordSize - ahead) : 0;
    if (ahead + got < RecordSize)
        throw EInOutError(TIoCause::ReadBeyondEnd, 0);
}

void TRecordFile::Write(const void* record)
{
    if (!Saving)
        Throw(EBADF);
    Save.Write(record, RecordSize);
}

void TRecordFile::Close()
{
    if (Saving) {
        Saving = false;
        Save.Commit();
        return;
    }
    AheadSize = 0;
    AheadAt = 0;
    if (ReadFd < 0)
        return;
    const int fd = ReadFd;
    ReadFd = -1;
    if (::close(fd) != 0)
        ThrowErrno();
}

} // namespace files
