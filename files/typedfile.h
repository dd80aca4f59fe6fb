#pragma once
// Files of fixed-size records: read from the start to the end of their data, and written
// through the save of savefile.h, which replaces the file only once the new records are
// whole and on disk.

#include "ioerror.h"
#include "savefile.h"

#include <cstddef>
#include <memory>
#include <string>

namespace files {

// True when path names something that is no folder (following links).
bool FileExists(const std::string& path);

class TRecordFile {
public:
    explicit TRecordFile(std::size_t recordSize);
    ~TRecordFile();
    TRecordFile(const TRecordFile&) = delete;
    TRecordFile& operator=(const TRecordFile&) = delete;

    // Opens an existing file for reading. Anything but a regular file (a directory, a
    // named pipe, a device) is refused with "File access denied". While a save rewrites
    // the file in place the load waits for it, briefly, then fails with "File being saved".
    void Reset(const std::string& path);
    // Starts the records that replace the file path names when Close succeeds, as
    // TSaveFile::Begin does.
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

    std::size_t RecordSize;
    // The most that Eof reads ahead at once, rounded down to whole records.
    static constexpr std::size_t ReadChunkBytes = 16 * 1024;
    // The file being read, the bytes that Eof has read ahead, and where the next record
    // starts in them.
    int ReadFd = -1;
    std::unique_ptr<char[]> ReadAhead;
    std::size_t AheadSize = 0;
    std::size_t AheadAt = 0;
    // The save while the file is rewritten.
    TSaveFile Save;
    bool Saving = false;
};

} // namespace files
