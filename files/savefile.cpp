#include "savefile.h"

#include "attributes.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace files {

namespace savetest {
void (*OnStep)(TSaveStep step) = nullptr;
int LockWaitMs = 2000;
int ReaderWaitMs = 1000;
bool NoTmpFile = false;
} // namespace savetest

namespace {

void Step(TSaveStep step)
{
    if (savetest::OnStep)
        savetest::OnStep(step);
}

// SIGXFSZ ignored while any save runs, so that a write past the file-size limit fails
// with EFBIG instead of killing the program; the disposition it had is put back when the
// last save ends. Ignored dispositions are inherited across exec, so it is not left
// ignored for the programs that the window or the tool start.
std::mutex SigXfszLock;
int SigXfszSaves = 0;
struct sigaction SigXfszSaved {};

void IgnoreSigXfsz()
{
    const std::lock_guard<std::mutex> guard(SigXfszLock);
    if (SigXfszSaves++ > 0)
        return;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, &SigXfszSaved);
}

void RestoreSigXfsz()
{
    const std::lock_guard<std::mutex> guard(SigXfszLock);
    if (--SigXfszSaves == 0)
        ::sigaction(SIGXFSZ, &SigXfszSaved, nullptr);
}

// Whether an O_TMPFILE file can later be given a name: through /proc, or by root.
bool TmpFilesCanBeLinked()
{
    return ::access("/proc/self/fd", F_OK) == 0 || ::geteuid() == 0;
}

// Locks fd exclusively against loads and other savers: true once it holds the lock;
// false when only loads still hold theirs after savetest::ReaderWaitMs; "File locked"
// when a save elsewhere still holds one after savetest::LockWaitMs.
bool LockAgainstLoads(int fd)
{
    const TDeadline readers = DeadlineIn(savetest::ReaderWaitMs);
    const TDeadline savers = DeadlineIn(savetest::LockWaitMs);
    for (;;) {
        if (LockRange(fd, F_WRLCK, WholeFile, std::chrono::steady_clock::now()))
            return true;
        const short held = ConflictingLock(fd, F_WRLCK, WholeFile);
        const auto now = std::chrono::steady_clock::now();
        if (held == F_WRLCK && now >= savers)
            throw EInOutError(TIoCause::Locked, EAGAIN);
        if (held == F_RDLCK && now >= readers)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace

void TSaveFile::Abandon() noexcept
{
    if (InPlace) {
        if (RestoreOld())
            Backup.Remove();
        else
            Backup.Keep();
    }
    Backup.Keep();
    CloseFd(TempFd);
    if (!TempName.empty() && DirFd >= 0)
        ::unlinkat(DirFd, TempName.c_str(), 0);
    TempName.clear();
    CloseFd(OldFd);
    CloseFd(StreamFd);
    for (TStaleBackup& stale : Stale)
        CloseFd(stale.DirFd);
    Stale.clear();
    Lock.Release();
    CloseFd(DirFd);
    if (SigXfszIgnored)
        RestoreSigXfsz();
    SigXfszIgnored = false;
    Started = false;
    InPlace = false;
    OldBytesOverwritten = false;
    Written = 0;
}

void TSaveFile::Begin(const std::string& path, TSaveOptions options)
{
    Abandon();
    TTarget target = Chase(path);
    DirFd = target.Dir;
    Name = std::move(target.Name);
    TargetPath = std::move(target.Path);
    Started = true;
    IgnoreSigXfsz();
    SigXfszIgnored = true;
    try {
        struct stat st {};
        if (::fstatat(DirFd, Name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISDIR(st.st_mode))
                Throw(EISDIR);
            if (PlantedFile(DirFd, st))
                Throw(EACCES);
            if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)) {
                OpenStream(st, options);
                return;
            }
            // A link here has appeared since the name was followed.
            if (!S_ISREG(st.st_mode))
                Throw(EACCES);
        } else if (errno != ENOENT) {
            ThrowErrno();
        }
        const bool lockFile = Lock.Acquire(DirFd, Name, DeadlineIn(savetest::LockWaitMs));
        const int refused = lockFile ? 0 : errno;
        bool exists = false;
        OpenOld(st, exists);
        if (!lockFile) {
            // The folder takes no new file: only the old file, rewritten in place under
            // its own lock, can take the bytes.
            if (!exists)
                Throw(refused);
            if (!LockAgainstLoads(OldFd))
                throw EInOutError(TIoCause::Locked, EAGAIN);
        }
        Step(TSaveStep::Locked);
        if (exists) {
            Stale = FindStaleBackups(DirFd, Name, TargetPath, Old);
            // A new file would leave the other names with the old bytes; and only root can
            // give a new file the owner of another user's file.
            const uid_t me = ::geteuid();
            if (!lockFile || Old.st_nlink > 1 || (me != 0 && Old.st_uid != me)) {
                StartInPlace();
                return;
            }
        }
        if (!MakeTemp(exists))
            StartInPlace();
    } catch (...) {
        Abandon();
        throw;
    }
}

// A named pipe or a character device, opened for writing as a stream.
void TSaveFile::OpenStream(const struct stat& st, TSaveOptions options)
{
    if (!options.Streams)
        Throw(EACCES);
    // Without O_NONBLOCK, opening a pipe that nobody reads waits for ever.
    const int fd = ::openat(DirFd, Name.c_str(), O_WRONLY | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENXIO && S_ISFIFO(st.st_mode))
            throw EInOutError(TIoCause::NoReader, ENXIO);
        ThrowErrno();
    }
    StreamFd = fd;
    struct stat now {};
    if (::fstat(fd, &now) != 0)
        ThrowErrno();
    if ((!S_ISFIFO(now.st_mode) && !S_ISCHR(now.st_mode)) || PlantedFile(DirFd, now))
        Throw(EACCES);
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        ThrowErrno();
}

// The old file, open for writing (and for reading where it may be), when there is one.
void TSaveFile::OpenOld(struct stat& st, bool& exists)
{
    exists = false;
    // A file that may not be written is not replaced by a new one either; one that its
    // saver may write but not read can still be replaced.
    bool readable = true;
    int fd = ::openat(DirFd, Name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == EACCES) {
        readable = false;
        fd = ::openat(DirFd, Name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    }
    if (fd < 0) {
        if (errno == ENOENT)
            return;
        // A link, a pipe or a device that has taken the name since it was looked at.
        if (errno == ELOOP || errno == ENXIO)
            Throw(EACCES);
        ThrowErrno();
    }
    OldFd = fd;
    if (::fstat(OldFd, &st) != 0)
        ThrowErrno();
    if (!S_ISREG(st.st_mode) || PlantedFile(DirFd, st))
        Throw(EACCES);
    Old = st;
    OldReadable = readable;
    exists = true;
}

// The new file, in the final name's folder so that a rename can put it in place; false
// when that folder takes no new file but the old one can still be written in place.
bool TSaveFile::MakeTemp(bool exists)
{
    if (!savetest::NoTmpFile && TmpFilesCanBeLinked()) {
        // Without a name nobody can open it. A file that replaces another gets mode 0600
        // until Commit gives it the old one's; a new file gets what any new file gets here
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
    // Commit, so that nobody else can open it meanwhile. It is short, so that any valid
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
bool TSaveFile::GiveTheOldMetadata()
{
    struct stat made {};
    if (::fstat(TempFd, &made) != 0)
        return false;
    if ((made.st_uid != Old.st_uid || made.st_gid != Old.st_gid) && ::fchown(TempFd, Old.st_uid, Old.st_gid) != 0)
        return false;
    if (!CopyAttributes(OldFd, TempFd))
        return false;
    const mode_t mode = Old.st_mode & 07777;
    if (::fchmod(TempFd, mode) != 0 || ::fstat(TempFd, &made) != 0)
        return false;
    return made.st_uid == Old.st_uid && made.st_gid == Old.st_gid && (made.st_mode & 07777) == mode;
}

// Gives an O_TMPFILE file a random name in the folder; 0 or the error.
int TSaveFile::LinkTemp()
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

void TSaveFile::FailReplacing(int errorNumber)
{
    Abandon();
    Throw(errorNumber);
}

void TSaveFile::Write(const void* data, std::size_t size)
{
    if (!Started)
        Throw(EBADF);
    if (StreamFd >= 0) {
        WriteAll(StreamFd, data, size);
    } else if (InPlace) {
        // The backup holds the old bytes, so the new ones go straight over the file.
        OldBytesOverwritten = true;
        if (!WriteAllAt(OldFd, static_cast<const char*>(data), size, Written))
            FailInPlace(EInOutError::FromErrno(errno));
    } else if (TempFd >= 0) {
        WriteAll(TempFd, data, size);
    } else {
        Throw(EBADF);
    }
    Written += off_t(size);
    Step(TSaveStep::RecordWritten);
}

void TSaveFile::Commit()
{
    if (!Started)
        Throw(EBADF);
    if (StreamFd >= 0) {
        const int fd = StreamFd;
        StreamFd = -1;
        const bool closed = ::close(fd) == 0 || errno == EINTR;
        const int error = errno;
        Abandon();
        if (!closed)
            Throw(error);
        return;
    }
    if (InPlace) {
        CommitInPlace();
        return;
    }
    if (TempFd < 0) {
        Abandon();
        return;
    }
    CommitReplacing();
}

// The new file, complete, put in place of the old one; where it cannot be, its bytes go
// over the old file in place.
void TSaveFile::CommitReplacing()
{
    const bool exists = OldFd >= 0;
    if (exists ? !GiveTheOldMetadata() : !TempName.empty() && !GiveNewFileMode(DirFd, TempFd)) {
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
    Finished();
    Abandon();
}

// Copies the old file to a backup and starts writing over it; raises, with the old file
// untouched, when no backup can be made.
void TSaveFile::StartInPlace()
{
    if (!OldReadable)
        Throw(EACCES);
    if (Lock.Held()) {
        // Loads that see the mark wait; a load that holds its lock is waited for briefly,
        // and one that holds it longer does not keep the save back, which has its backup.
        Lock.MarkInPlace();
        LockAgainstLoads(OldFd);
    }
    Backup.Make(OldFd, Old, DirFd, TargetPath);
    InPlace = true;
    OldBytesOverwritten = false;
    Written = 0;
    Step(TSaveStep::BackupMade);
}

// The new file is complete but cannot take the name: its data goes over the old file.
void TSaveFile::InPlaceFromTemp()
{
    try {
        StartInPlace();
    } catch (...) {
        Abandon();
        throw;
    }
    OldBytesOverwritten = true;
    off_t copied = 0;
    if (!CopyData(TempFd, OldFd, copied))
        FailInPlace(EInOutError::FromErrno(errno));
    Written = copied;
    CloseFd(TempFd);
    if (!TempName.empty())
        ::unlinkat(DirFd, TempName.c_str(), 0);
    TempName.clear();
    CommitInPlace();
}

// The new bytes over the old file on disk, its old tail cut off and that on disk too;
// only then the backup goes.
void TSaveFile::CommitInPlace()
{
    if (::fsync(OldFd) != 0)
        FailInPlace(EInOutError::FromErrno(errno));
    Step(TSaveStep::InPlaceSynced);
    if (::ftruncate(OldFd, Written) != 0)
        FailInPlace(EInOutError::FromErrno(errno));
    Step(TSaveStep::Truncated);
    if (::fsync(OldFd) != 0)
        FailInPlace(EInOutError::FromErrno(errno));
    Step(TSaveStep::TruncateSynced);
    OldBytesOverwritten = false;
    InPlace = false;
    Backup.Remove();
    Step(TSaveStep::BackupRemoved);
    Finished();
    // The file's lock goes before the lock file, so that the next saver finds it free.
    const int fd = OldFd;
    OldFd = -1;
    const bool closed = ::close(fd) == 0 || errno == EINTR;
    const int error = errno;
    Abandon();
    if (!closed)
        Throw(error);
}

// A write in place failed: the old bytes go back from the backup, which then goes; when
// they cannot be put back, the backup stays and the error names it.
void TSaveFile::FailInPlace(const EInOutError& cause)
{
    std::string kept;
    if (RestoreOld()) {
        Backup.Remove();
    } else {
        kept = Backup.Path;
        Backup.Keep();
    }
    InPlace = false;
    Abandon();
    throw EInOutError(cause.Cause, cause.ErrorCode, kept);
}

// The old bytes from the backup over the file, the file cut to their length and flushed.
bool TSaveFile::RestoreOld() noexcept
{
    if (!OldBytesOverwritten)
        return true;
    if (Backup.Fd < 0 || OldFd < 0)
        return false;
    off_t copied = 0;
    if (!CopyData(Backup.Fd, OldFd, copied) || ::ftruncate(OldFd, copied) != 0 || ::fsync(OldFd) != 0)
        return false;
    OldBytesOverwritten = false;
    return true;
}

// The save has put its bytes in place: the backups of earlier saves that did not finish
// have had their day.
void TSaveFile::Finished() noexcept
{
    for (TStaleBackup& stale : Stale) {
        ::unlinkat(stale.DirFd, stale.Name.c_str(), 0);
        CloseFd(stale.DirFd);
    }
    Stale.clear();
}

namespace {

// The stale backups of the file that a save to path writes; none when it cannot be
// followed or is no regular file.
std::vector<TStaleBackup> StaleBackupsOf(const std::string& path)
{
    try {
        TTarget target = Chase(path);
        struct stat st {};
        std::vector<TStaleBackup> stale;
        if (::fstatat(target.Dir, target.Name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            stale = FindStaleBackups(target.Dir, target.Name, target.Path, st);
        ::close(target.Dir);
        return stale;
    } catch (const EInOutError&) {
        return {};
    }
}

void CloseAll(std::vector<TStaleBackup>& stale)
{
    for (TStaleBackup& backup : stale)
        CloseFd(backup.DirFd);
}

} // namespace

std::string UnfinishedBackup(const std::string& path)
{
    std::vector<TStaleBackup> stale = StaleBackupsOf(path);
    CloseAll(stale);
    return stale.empty() ? std::string() : stale.front().Path;
}

void RestoreBackup(const std::string& path)
{
    std::vector<TStaleBackup> stale = StaleBackupsOf(path);
    if (stale.empty()) {
        CloseAll(stale);
        Throw(ENOENT);
    }
    // The oldest backup holds a whole base: a later one may have copied what an earlier
    // cut-short save left.
    const int fd = ::openat(stale.front().DirFd, stale.front().Name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    const int error = errno;
    CloseAll(stale);
    if (fd < 0)
        Throw(error);
    try {
        TSaveFile save;
        save.Begin(path);
        char buffer[65536];
        for (;;) {
            const std::size_t got = ReadAll(fd, buffer, sizeof buffer);
            save.Write(buffer, got);
            if (got < sizeof buffer)
                break;
        }
        save.Commit();
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
}

} // namespace files
