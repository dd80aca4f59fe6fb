#include "records.h"
#include "messages.h"

#include "files/typedfile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kbtool {

namespace {

void WriteAll(int fd, const std::vector<kb::TKbRecord>& records)
{
    for (const kb::TKbRecord& record : records) {
        const kb::TKbBytes bytes = kb::EncodeRecord(record);
        files::WriteAll(fd, bytes.data(), bytes.size());
    }
}

} // namespace

kb::TBaseRead ReadRecords(const std::string& path)
{
    return kb::ReadBaseRecords(path, MaxRecordsRead);
}

std::string TooLongText()
{
    return Say("the file goes on past {1} records, far more than any knowledge base holds; it is not read further",
        {std::to_string(MaxRecordsRead)});
}

void WriteRecords(const std::string& path, const std::vector<kb::TKbRecord>& records)
{
    if (path == "-") {
        std::fflush(stdout);
        WriteAll(STDOUT_FILENO, records);
        return;
    }
    // What the name stands for now decides, not how its path reads: the standard output
    // (also as /dev/stdout or /proc/self/fd/1), a pipe or a terminal is written as a
    // stream; a regular file, wherever it lies, is replaced as the window saves.
    struct stat st {};
    struct stat out {};
    if (::stat(path.c_str(), &st) == 0) {
        if (::fstat(STDOUT_FILENO, &out) == 0 && out.st_dev == st.st_dev && out.st_ino == st.st_ino) {
            std::fflush(stdout);
            WriteAll(STDOUT_FILENO, records);
            return;
        }
        if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)) {
            const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
            if (fd < 0)
                throw files::EInOutError::FromErrno(errno);
            // Still a stream once open; a name swapped in the meantime is saved below.
            if (::fstat(fd, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode))) {
                try {
                    WriteAll(fd, records);
                } catch (...) {
                    ::close(fd);
                    throw;
                }
                if (::close(fd) != 0 && errno != EINTR)
                    throw files::EInOutError::FromErrno(errno);
                return;
            }
            ::close(fd);
        }
    }
    kb::WriteBaseRecords(path, records);
}

std::string ReadText(const std::string& path, std::size_t maxBytes, bool& tooLong)
{
    tooLong = false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw files::EInOutError::FromErrno(errno);
    std::string text;
    char buffer[65536];
    try {
        for (;;) {
            const std::size_t got = files::ReadAll(fd, buffer, sizeof buffer);
            if (text.size() + got > maxBytes) {
                tooLong = true;
                break;
            }
            text.append(buffer, got);
            if (got < sizeof buffer)
                break;
        }
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
    return text;
}

} // namespace kbtool
