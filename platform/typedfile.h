#pragma once
// Files of fixed-size records, and the input/output error that every failed file
// operation raises. A file opened with Rewrite is written beside its final name and
// put in place by Close, so a failed write never destroys the file that was there.
// Where a new file cannot stand in for the old one (the old file has other hard links,
// an owner or group that the new one could not be given, or a folder that takes no new
// files), Close rewrites the old file in place and puts its old bytes back on failure.

#include <cstddef>
#include <stdexcept>
#include <string>

namespace platform {

enum class TIoCause {
    FileNotFound,     // system error 2
    InvalidFilename,  // 3
    TooManyOpenFiles, // 4
    AccessDenied,     // 5
    ReadBeyondEnd,    // a record read only in part
    DiskFull,         // a record written only in part, or no room left
    Other,            // any other system error, reported with its code
};

// The cause that a Linux error number stands for.
TIoCause CauseOfErrno(int errorNumber);

// The message for a cause, e.g. "File access denied" or "I/O error 22".
std::string IoErrorText(TIoCause cause, int errorNumber);

class EInOutError : public std::runtime_error {
public:
    EInOutError(TIoCause cause, int errorNumber);
    // From the errno of a failed system call.
    static EInOutError FromErrno(int errorNumber);

    TIoCause Cause;
    int ErrorCode;
};

bool FileExists(const std::string& path);

// True when saving to path would replace what the name stands for: a file, a link
// (also one that leads nowhere or in a loop) or anything else that is not a folder.
bool NameTaken(const std::string& path);

// Writes all size bytes of data to fd, again after an interruption; raises the error of a
// failed write, and "Disk full" when nothing more is taken.
void WriteAll(int fd, const void* data, std::size_t size);

class TRecordFile {
public:
    explicit TRecordFile(std::size_t recordSize);
    ~TRecordFile();
    TRecordFile(const TRecordFile&) = delete;
    TRecordFile& operator=(const TRecordFile&) = delete;

    // Opens an existing file for reading. Anything but a regular file (a directory, a
    // named pipe, a device) is refused with "File access denied".
    void Reset(const std::string& path);
    // Starts the records that replace the file path names when Close succeeds. A link
    // is written through: its target gets the records, and a dangling link's target
    // is made where the link points. A loop of links is "Invalid filename"; a name
    // that stands for anything but a regular file is "File access denied".
    void Rewrite(const std::string& path);
    // True when the read position has reached the end of the file.
    bool Eof();
    void Read(void* record);
    void Write(const void* record);
    // Ends the file; a rewritten file is flushed to disk and put in place.
    void Close();

private:
    void Discard();
    void StartInPlace();
    void CloseInPlace();

    std::size_t RecordSize;
    int Fd = -1;
    bool Writing = false;
    long long Position = 0;
    std::string FinalPath;
    std::string TempPath;
    // In place: the records wait here for Close, which writes them over OldBytes.
    bool InPlace = false;
    std::string NewBytes;
    std::string OldBytes;
};

} // namespace platform
