#pragma once
// Files of fixed-size records, and the input/output error that every failed file
// operation raises. A file opened with Rewrite is written beside its final name and
// put in place by Close, so a failed write never destroys the file that was there.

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

class TRecordFile {
public:
    explicit TRecordFile(std::size_t recordSize);
    ~TRecordFile();
    TRecordFile(const TRecordFile&) = delete;
    TRecordFile& operator=(const TRecordFile&) = delete;

    // Opens an existing file for reading. Anything but a regular file (a directory, a
    // named pipe, a device) is refused with "File access denied".
    void Reset(const std::string& path);
    // Starts a new file, under a short name of its own in the same directory, that
    // replaces path when Close succeeds.
    void Rewrite(const std::string& path);
    // True when the read position has reached the end of the file.
    bool Eof();
    void Read(void* record);
    void Write(const void* record);
    // Ends the file; a rewritten file is flushed to disk and put in place.
    void Close();

private:
    void Discard();

    std::size_t RecordSize;
    int Fd = -1;
    bool Writing = false;
    long long Position = 0;
    std::string FinalPath;
    std::string TempPath;
};

} // namespace platform
