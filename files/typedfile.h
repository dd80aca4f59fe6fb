#pragma once
// Files of fixed-size records, and the input/output error that every failed file
// operation raises.
//
// A save (Rewrite, Write..., Close) never destroys what was on disk and cannot be turned
// against its user:
// - Links are followed as the kernel's fs.protected_symlinks rule follows them, whatever
//   the sysctl says: a link in a world-writable sticky folder is followed only when it
//   belongs to the saver or to the folder's owner; otherwise "File access denied".
// - The records go to a new file that nobody else can open (O_TMPFILE where the file system
//   has it, else a random name made with O_EXCL and mode 0600). Close gives it the old
//   file's owner, group, extended attributes (POSIX ACLs included) and mode, flushes it and
//   renames it over the old file.
// - Where a new file cannot stand in for the old one (other hard links, an owner, group,
//   mode or attribute that it cannot be given, a folder that takes no new files, a bind
//   mount or another device), the old file is rewritten in place: it is first copied, as a
//   stream, to a backup beside it (or, when the folder takes no new files, under
//   $XDG_STATE_HOME/quorvel/, else under $TMPDIR), which is flushed; then the records are
//   written over the file, flushed, the file cut to length, flushed again, and only then
//   the backup removed. A failure puts the old bytes back from the backup; when even that
//   fails, the backup stays and the error's text names it.
// - The file is locked with open-file-description locks: shared while it is read (Reset to
//   Close), exclusive while it is saved. A lock held elsewhere is waited for briefly, then
//   the operation fails with "File locked".
// - A file-size limit gives "Disk full" rather than a killed program: SIGXFSZ is ignored
//   from Rewrite to the end of the save, and its disposition restored after.

#include <cstddef>
#include <stdexcept>
#include <string>

namespace files {

enum class TIoCause {
    FileNotFound,     // system error 2
    InvalidFilename,  // 3
    TooManyOpenFiles, // 4
    AccessDenied,     // 5
    ReadBeyondEnd,    // a record read only in part
    DiskFull,         // a record written only in part, or no room left
    Locked,           // another program held the file's lock for longer than a save waits
    Other,            // any other system error, reported with its code
};

// The cause that a Linux error number stands for.
TIoCause CauseOfErrno(int errorNumber);

// The message for a cause, e.g. "File access denied" or "I/O error 22".
std::string IoErrorText(TIoCause cause, int errorNumber);

class EInOutError : public std::runtime_error {
public:
    // When backupPath is given, the text goes on after the cause's message with
    // "; the old file is kept in <backupPath>".
    EInOutError(TIoCause cause, int errorNumber, std::string backupPath = {});
    // From the errno of a failed system call.
    static EInOutError FromErrno(int errorNumber);

    TIoCause Cause;
    int ErrorCode;
    // Where the old file's bytes are kept when a failed rewrite in place could not put
    // them back; empty otherwise.
    std::string BackupPath;
};

bool FileExists(const std::string& path);

// True when saving to path would replace what the name stands for: a file, a link
// (also one that leads nowhere or in a loop) or anything else that is not a folder.
bool NameTaken(const std::string& path);

// True when the name itself is a symbolic link.
bool IsLink(const std::string& path);

// The file that a save to path really writes, as an absolute path without links: path
// itself with its links followed as a save follows them, or the missing name that a
// dangling link points to. Raises what the save would raise on the way (a link that the
// sticky-folder rule refuses: "File access denied"; a loop: "Invalid filename"; a missing
// folder: "File not found").
std::string SaveTarget(const std::string& path);

// Writes all size bytes of data to fd, again after an interruption; raises the error of a
// failed write, and "Disk full" when nothing more is taken.
void WriteAll(int fd, const void* data, std::size_t size);

// Reads into data from fd until it holds size bytes or fd's data ends, again after an
// interruption; returns how many it holds. Raises the error of a failed read.
std::size_t ReadAll(int fd, void* data, std::size_t size);

// The steps of a save, for tests that stop or kill a saver at one of them.
enum class TSaveStep {
    Locked,         // the old file is locked (or there is none)
    TempMade,       // the new file exists, empty, with mode 0600 (or no name at all)
    RecordWritten,  // one record more is written (to the new file, or over the old one)
    TempReady,      // the new file has the old one's owner, attributes and mode
    TempSynced,     // the new file is on disk
    TempLinked,     // an O_TMPFILE file has got its temporary name
    Renamed,        // the new file has taken the name
    BackupMade,     // in place: the backup holds the whole old file, flushed
    InPlaceSynced,  // in place: the new records are on disk
    Truncated,      // in place: the old tail is cut off
    TruncateSynced, // in place: the cut is on disk
    BackupRemoved,  // in place: the backup is gone
};

// Test hooks: plain globals, never set by the programs themselves.
namespace savetest {
// Called at each step of every save when set.
extern void (*OnStep)(TSaveStep step);
// How long a lock held elsewhere is waited for, in milliseconds (2000).
extern int LockWaitMs;
// Makes the new file under a random name even where O_TMPFILE works.
extern bool NoTmpFile;
} // namespace savetest

class TRecordFile {
public:
    explicit TRecordFile(std::size_t recordSize);
    ~TRecordFile();
    TRecordFile(const TRecordFile&) = delete;
    TRecordFile& operator=(const TRecordFile&) = delete;

    // Opens an existing file for reading, under a shared lock. Anything but a regular
    // file (a directory, a named pipe, a device) is refused with "File access denied".
    void Reset(const std::string& path);
    // Starts the records that replace the file path names when Close succeeds. A link
    // is written through as SaveTarget tells: its target gets the records, and a dangling
    // link's target is made where the link points. A loop of links is "Invalid filename";
    // a name that stands for anything but a regular file is "File access denied".
    void Rewrite(const std::string& path);
    // True when the read position has reached the end of the file's data (found by
    // reading, never from the size the file reports).
    bool Eof();
    void Read(void* record);
    void Write(const void* record);
    // Ends the file; a rewritten file is flushed to disk and put in place.
    void Close();

private:
    void Discard() noexcept;
    void StartRewrite();
    bool MakeTemp(bool exists);
    bool GiveTheOldMetadata();
    int LinkTemp();
    void CloseReplacing();
    [[noreturn]] void FailReplacing(int errorNumber);
    void StartInPlace();
    void MakeBackup();
    bool TryBackupIn(int dirFd, const std::string& dirPath, bool beside, int& error);
    void InPlaceFromTemp();
    void CloseInPlace();
    [[noreturn]] void FailInPlace(const EInOutError& cause);
    bool RestoreOld() noexcept;
    void RemoveBackup() noexcept;

    std::size_t RecordSize;
    // Reading: the file. In place: the old file, locked, that the records go over.
    int Fd = -1;
    bool Writing = false;
    long long Position = 0;
    // Reading: the bytes that Eof has read ahead of the next record.
    std::string Ahead;

    // The folder that holds the final name (an O_PATH descriptor), the name in it, and
    // the whole path for messages.
    int DirFd = -1;
    std::string Name;
    std::string FinalPath;
    // The old file, locked, while a new one is written; -1 when there was none.
    int OldFd = -1;
    bool OldReadable = false;
    unsigned OldUid = 0;
    unsigned OldGid = 0;
    unsigned OldMode = 0;
    // The new file, and its name in DirFd ("" while an O_TMPFILE file has none).
    int TempFd = -1;
    std::string TempName;
    // In place: whether the old bytes have been written over, and the backup.
    bool InPlace = false;
    bool Touched = false;
    int BackupFd = -1;
    int BackupDirFd = -1;
    std::string BackupName;
    std::string BackupPath;
    // SIGXFSZ is ignored for this save.
    bool Quiet = false;
};

} // namespace files
