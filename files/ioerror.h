#pragma once
// The input/output error that every failed file operation raises: its cause, the text
// of each cause, and the Linux error numbers that stand for them.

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
    Locked,           // another save held the file for longer than a save or a load waits
    Saving,           // the file is being rewritten in place by a save that is still running
    NoReader,         // a named pipe that nobody reads
    UnfinishedSave,   // a save that did not finish left the old file in a backup
    Other,            // any other system error, reported with its code
};

// The cause that a Linux error number stands for.
TIoCause CauseOfErrno(int errorNumber);

// Whether an error number says that a folder takes no new files (or this user's new files).
bool Refuses(int errorNumber);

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
    // Where the old file's bytes are kept (a failed rewrite in place that could not put
    // them back, or a save that did not finish); empty otherwise.
    std::string BackupPath;
};

// Raises the error that a Linux error number stands for.
[[noreturn]] void Throw(int errorNumber);
// Raises the error of errno.
[[noreturn]] void ThrowErrno();

} // namespace files
