#pragma once
// The backup of a file that a save rewrites in place: where it may go, how it is made,
// and how the backup of a save that did not finish is found again.
//
// A backup's name records the file it belongs to: its device and inode and a hash of its
// absolute path, between the file's name and a random part ("lan.dat.<device>-<inode>-
// <hash>.<random>.backup", beside the file with a leading dot). While its save runs, the
// saver holds an exclusive lock on one byte far past its end, so that a live save's
// backup is never taken for a stale one.

#include <string>
#include <sys/stat.h>
#include <vector>

namespace files {

// Hex digits that nobody can guess, for names that must not be taken in advance.
std::string RandomHex(std::size_t digits);

// The folders for backups that the file's own folder cannot take, in the order they are
// tried: the user's state folder ($XDG_STATE_HOME/quorvel, by default
// ~/.local/state/quorvel), then $TMPDIR or /tmp.
std::vector<std::string> BackupFolders();

// Opens folder (an O_PATH descriptor), making it and its missing parents with mode 0700
// when make says so, only when every folder from / down to it belongs to root or to the
// saver, none of them may be written by anybody else (a sticky folder of root's, such as
// /tmp, aside) and none is reached through a link; -1 otherwise.
int OpenTrustedFolder(const std::string& folder, bool make);

// One backup, open.
struct TBackup {
    int Fd = -1;
    int DirFd = -1;
    std::string Name;
    std::string Path;

    // Makes the backup of the file old (open for reading, with the status st and the
    // absolute path target), beside it in targetDir when that folder takes it, else in
    // the first of BackupFolders that does: a new file nobody else can open, the old
    // data copied into it and flushed, then given the old file's group and mode as far
    // as the saver may set them. Raises, with nothing left behind, when none takes it.
    void Make(int old, const struct stat& st, int targetDir, const std::string& targetPath);
    // Removes the backup and closes it.
    void Remove() noexcept;
    // Closes it and leaves it where it is.
    void Keep() noexcept;
};

// A backup left by a save of the file st (absolute path target, in the folder dirFd)
// that did not finish: its saver no longer runs, and it holds other bytes than the file.
struct TStaleBackup {
    std::string Path;
    int DirFd = -1;
    std::string Name;
};

// The stale backups of the file, the oldest first; a backup that holds the file's own
// bytes goes without a word. The caller closes their DirFd.
std::vector<TStaleBackup> FindStaleBackups(int dirFd, const std::string& name, const std::string& target,
    const struct stat& st);

} // namespace files
