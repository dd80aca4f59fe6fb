#pragma once
// Link chasing as the kernel does it, with its rules for sticky folders applied whatever
// the sysctls say: fs.protected_symlinks for every link on the way, and
// fs.protected_regular and fs.protected_fifos for the file at the end.

#include <string>
#include <sys/stat.h>

namespace files {

// Where a path ends up: the folder (an O_PATH descriptor, the caller's to close), the
// name in it (which may be missing), and the absolute path without links.
struct TTarget {
    int Dir = -1;
    std::string Name;
    std::string Path;
};

// Follows path one name at a time through folder descriptors opened without following
// links: a link in a sticky folder that others may write is followed only when the
// saver or the folder's owner owns it. A loop of links is "Invalid filename", a refused
// link "File access denied", a missing folder "File not found"; a name that ends in a
// slash or a dot can only be a folder ("File access denied").
TTarget Chase(const std::string& path);

// Whether the kernel's rule for files planted in sticky folders keeps the saver off the
// file st in the folder dirFd: a regular file, a named pipe or a device that neither the
// saver nor the folder's owner owns, in a sticky folder that others may write (or, when
// fs.protected_regular is 2, that its group may write).
bool PlantedFile(int dirFd, const struct stat& st);

// What a save to path would replace, for a question asked before it.
struct TSaveQuery {
    // The name stands for something a save replaces: a file, a link (also one that
    // leads nowhere or in a loop), anything but a folder.
    bool Taken = false;
    // When the name is a link that can be followed: the absolute path of the file that
    // the save really writes; empty otherwise.
    std::string LinkEnd;
};
TSaveQuery QuerySave(const std::string& path);

} // namespace files
