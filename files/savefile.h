#pragma once
// The save: a stream of bytes that replaces a file only once it is whole, and cannot be
// turned against its user. Anything that writes a file goes through TSaveFile:
//
//     files::TSaveFile save;
//     save.Begin("/path/to/bom.csv");      // raises files::EInOutError
//     save.Write(text.data(), text.size()); // as often as needed
//     save.Commit();                        // on disk and in place, or raises
//
// Leaving it without Commit (an exception, Abandon) leaves the old file as it was.
//
// - Links are followed as the kernel's fs.protected_symlinks rule follows them, whatever
//   the sysctl says; a file, pipe or device that another user planted in a sticky folder
//   that others may write is refused as fs.protected_regular and fs.protected_fifos do
//   ("File access denied").
// - Savers of one file exclude each other with a lock file made beside it with O_EXCL
//   (".<name>.lock"), which only those who may write the folder can make; one left by a
//   killed saver is taken over. A reader needs no lock: a new file is renamed over the
//   old one, and a reader keeps the file it opened.
// - The bytes go to a new file that nobody else can open (O_TMPFILE, else a random name
//   with mode 0600); Commit gives it the old file's owner, group, extended attributes
//   (ACLs) and mode, or what a new file gets in that folder, flushes it and renames it
//   over the old file.
// - Where a new file cannot stand in for the old one (other hard links, an owner, group,
//   mode or attribute that it cannot be given, a folder that takes no new files, a bind
//   mount or another device), the old file is copied to a backup (see backup.h) and
//   rewritten in place under an exclusive lock on it, which waits for loads at most
//   savetest::ReaderWaitMs. A failure puts the old bytes back; when even that fails, the
//   backup stays and the error names it. In a folder that takes no new files the lock on
//   the file is all that keeps savers apart, so a lock held there past the wait gives
//   "File locked".
// - A backup left by a save that did not finish is found (UnfinishedBackup) and can be
//   put back (RestoreBackup); a save that finishes removes it.
// - A named pipe or a character device is written as a stream when the options allow
//   it; a pipe that nobody reads gives "No program reads the pipe".
// - A file-size limit gives "Disk full" rather than a killed program: SIGXFSZ is ignored
//   from Begin to the end of the save, and its disposition restored after.

#include "backup.h"
#include "chase.h"
#include "descriptors.h"
#include "ioerror.h"

#include <cstddef>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace files {

// The steps of a save, for tests that stop or kill a saver at one of them.
enum class TSaveStep {
    Locked,         // the lock file is made (or, in a folder that takes no new file, the old file locked)
    TempMade,       // the new file exists, empty, with mode 0600 (or no name at all)
    RecordWritten,  // one piece more is written (to the new file, or over the old one)
    TempReady,      // the new file has the old one's owner, attributes and mode
    TempSynced,     // the new file is on disk
    TempLinked,     // an O_TMPFILE file has got its temporary name
    Renamed,        // the new file has taken the name
    BackupMade,     // in place: the backup holds the whole old file, flushed
    InPlaceSynced,  // in place: the new bytes are on disk
    Truncated,      // in place: the old tail is cut off
    TruncateSynced, // in place: the cut is on disk
    BackupRemoved,  // in place: the backup is gone
};

// Test hooks: plain globals, never set by the programs themselves.
namespace savetest {
// Called at each step of every save when set.
extern void (*OnStep)(TSaveStep step);
// How long a lock that another save holds is waited for, in milliseconds (2000).
extern int LockWaitMs;
// How long a save in place waits for loads to let go of the file (1000).
extern int ReaderWaitMs;
// Makes the new file under a random name even where O_TMPFILE works.
extern bool NoTmpFile;
} // namespace savetest

struct TSaveOptions {
    // A named pipe or a character device is written as a stream, not refused.
    bool Streams = false;
};

class TSaveFile {
public:
    TSaveFile() = default;
    ~TSaveFile() { Abandon(); }
    TSaveFile(const TSaveFile&) = delete;
    TSaveFile& operator=(const TSaveFile&) = delete;

    // Starts the bytes that replace the file path names. A link is written through: its
    // target gets the bytes, and a dangling link's target is made where it points. A loop
    // of links is "Invalid filename"; a folder, or anything else that is no regular file
    // (unless the options take it as a stream), "File access denied".
    void Begin(const std::string& path, TSaveOptions options = {});
    // Adds size bytes.
    void Write(const void* data, std::size_t size);
    // Puts the bytes in place, on disk; raises with the old file as it was.
    void Commit();
    // Ends the save without a word, the old file as it was and nothing new behind.
    void Abandon() noexcept;

    // The absolute path, without links, of the file being saved.
    const std::string& Target() const { return TargetPath; }

private:
    void OpenStream(const struct stat& st, TSaveOptions options);
    void OpenOld(struct stat& st, bool& exists);
    bool MakeTemp(bool exists);
    bool GiveTheOldMetadata();
    int LinkTemp();
    void CommitReplacing();
    [[noreturn]] void FailReplacing(int errorNumber);
    void StartInPlace();
    void InPlaceFromTemp();
    void CommitInPlace();
    [[noreturn]] void FailInPlace(const EInOutError& cause);
    bool RestoreOld() noexcept;
    void Finished() noexcept;

    // The folder that holds the final name (an O_PATH descriptor), the name in it, and
    // the whole path for messages.
    int DirFd = -1;
    std::string Name;
    std::string TargetPath;
    TLockFile Lock;
    bool Started = false;
    // A pipe or a device written as a stream.
    int StreamFd = -1;
    // The old file (-1 when there was none), its status, and whether it may be read. In
    // place it is written over.
    int OldFd = -1;
    struct stat Old {};
    bool OldReadable = false;
    // The backups of earlier saves that did not finish, removed once this one has.
    std::vector<TStaleBackup> Stale;
    // The new file, and its name in DirFd ("" while an O_TMPFILE file has none).
    int TempFd = -1;
    std::string TempName;
    // In place: whether the old bytes are being written over, whether any have been, and
    // the backup that holds them.
    bool InPlace = false;
    bool OldBytesOverwritten = false;
    TBackup Backup;
    // Where the next bytes go.
    off_t Written = 0;
    // SIGXFSZ is ignored for this save.
    bool SigXfszIgnored = false;
};

// The backup that a save of path left when it did not finish, or "" when there is none
// (or path cannot be followed as a save follows it).
std::string UnfinishedBackup(const std::string& path);

// Puts the old file back from the backup that UnfinishedBackup names: its bytes saved
// over path as any save, then the backup removed. Raises as a save does.
void RestoreBackup(const std::string& path);

} // namespace files
