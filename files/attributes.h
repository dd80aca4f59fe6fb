#pragma once
// Extended attributes (POSIX ACLs among them) and the mode that a new file gets.

namespace files {

// Makes to hold exactly the extended attributes that from holds: those it lacks are set,
// those that from lacks (a default ACL inherited from the folder) removed. False with
// errno set when any of them cannot be.
bool CopyAttributes(int from, int to);

// Gives fd the mode and access ACL that a file made in the folder dirFd with mode 0666
// gets: the folder's default ACL, masked by 0666, where it has one; else 0666 less the
// umask. False with errno set.
bool GiveNewFileMode(int dirFd, int fd);

} // namespace files
