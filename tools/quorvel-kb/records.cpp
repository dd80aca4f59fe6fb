#include "records.h"

#include "platform/typedfile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kbtool {

namespace {

// Whether path, or a link on the way to its file, lies in /dev or /proc: a stream such
// as /dev/stdout that is to be written as it is, whatever it stands for now.
bool IsSpecialPath(std::string path)
{
    for (int hop = 0; hop < 40; ++hop) {
        if (path.rfind("/dev/", 0) == 0 || path.rfind("/proc/", 0) == 0)
            return true;
        char target[PATH_MAX];
        const ssize_t length = ::readlink(path.c_str(), target, sizeof target - 1);
        if (length < 0)
            return false;
        const std::string link(target, std::size_t(length));
        if (!link.empty() && link[0] == '/') {
            path = link;
        } else {
            const auto slash = path.find_last_of('/');
            path = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + link;
        }
    }
    return false;
}

void WriteAll(int fd, const std::vector<kb::TKbRecord>& records)
{
    for (const kb::TKbRecord& record : records) {
        const kb::TKbBytes bytes = kb::EncodeRecord(record);
        platform::WriteAll(fd, bytes.data(), bytes.size());
    }
}

} // namespace

TRecordRead ReadRecords(const std::string& path)
{
    TRecordRead read;
    platform::TRecordFile file(kb::KbRecordSize);
    file.Reset(path);
    try {
        while (!file.Eof()) {
            if (read.Records.size() == MaxRecordsRead) {
                read.TooLong = true;
                break;
            }
            kb::TKbBytes bytes;
            file.Read(bytes.data());
            read.Records.push_back(kb::DecodeRecord(bytes));
        }
        file.Close();
    } catch (const platform::EInOutError& error) {
        read.Error = error.what();
    }
    return read;
}

std::string TooLongText()
{
    return "the file goes on past " + std::to_string(MaxRecordsRead)
        + " records, far more than any knowledge base holds; it is not read further";
}

void WriteRecords(const std::string& path, const std::vector<kb::TKbRecord>& records)
{
    if (path == "-") {
        std::fflush(stdout);
        WriteAll(STDOUT_FILENO, records);
        return;
    }
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (exists && (!S_ISREG(st.st_mode) || IsSpecialPath(path))) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd < 0)
            throw platform::EInOutError::FromErrno(errno);
        try {
            WriteAll(fd, records);
        } catch (...) {
            ::close(fd);
            throw;
        }
        if (::close(fd) != 0 && errno != EINTR)
            throw platform::EInOutError::FromErrno(errno);
        return;
    }
    platform::TRecordFile file(kb::KbRecordSize);
    file.Rewrite(path);
    for (const kb::TKbRecord& record : records) {
        const kb::TKbBytes bytes = kb::EncodeRecord(record);
        file.Write(bytes.data());
    }
    file.Close();
}

std::string ReadText(const std::string& path, std::size_t maxBytes, bool& tooLong)
{
    tooLong = false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw platform::EInOutError::FromErrno(errno);
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            throw platform::EInOutError::FromErrno(error);
        }
        if (got == 0)
            break;
        if (text.size() + std::size_t(got) > maxBytes) {
            tooLong = true;
            break;
        }
        text.append(buffer, std::size_t(got));
    }
    ::close(fd);
    return text;
}

} // namespace kbtool
