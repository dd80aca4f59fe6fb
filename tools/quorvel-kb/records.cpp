/*
 * Reads and writes base files, and refuses to touch one whose last save broke off. ReadRecords,
 * LoadBase and the saving branch of WriteRecords go through RefuseUnfinishedSave first, which
 * throws an error that names the backup and the restore command. Writing to standard output skips
 * that check, as no file is replaced there. ReadText stands apart: it reads plain text up to a
 * limit and makes no such check.
 */
#include "records.h"
#include "messages.h"

#include "files/savefile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kbtool {

namespace {

// A save of the file that did not finish, in the tool's words: what it left, and how to
// put it back.
class EUnfinishedSave : public files::EInOutError {
public:
    // The base class is built before Text, so its message can go into the new one. The call is
    // qualified because a plain what() would reach the override below, which reads Text before it
    // exists.
    EUnfinishedSave(const std::string& path, const std::string& backup)
        : files::EInOutError(files::TIoCause::UnfinishedSave, 0, backup)
        , Text(Say("{1}; 'quorvel-kb restore {2}' puts it back, or remove the backup to keep the file as it is",
              {files::EInOutError::what(), path}))
    {
    }
    const char* what() const noexcept override { return Text.c_str(); }

private:
    std::string Text;
};

} // namespace

void RefuseUnfinishedSave(const std::string& path)
{
    const std::string backup = files::UnfinishedBackup(path);
    if (!backup.empty())
        throw EUnfinishedSave(path, backup);
}

kb::TBaseRead ReadRecords(const std::string& path)
{
    // Checked before reading, as the old base is then in the backup and the file at path may not
    // be whole.
    RefuseUnfinishedSave(path);
    return kb::ReadBaseRecords(path, MaxRecordsRead);
}

void LoadBase(const std::string& path)
{
    RefuseUnfinishedSave(path);
    kb::LoadBaseFile(path);
}

std::string TooLongText()
{
    return Say("the file goes on past {1} records, far more than any knowledge base holds; it is not read further",
        {std::to_string(MaxRecordsRead)});
}

void WriteRecords(const std::string& path, const std::vector<kb::TKbRecord>& records)
{
    // Both ways of writing share this loop, so the bytes are the same whether they go to a stream
    // or a file.
    const auto writeTo = [&](const auto& write) {
        for (const kb::TKbRecord& record : records) {
            const kb::TKbBytes bytes = kb::EncodeRecord(record);
            write(bytes.data(), bytes.size());
        }
    };
    // The standard output (also as /dev/stdout or /proc/self/fd/1) is written as it is.
    struct stat st {};
    struct stat out {};
    // Equal device and inode numbers mean that the path and the standard output are one file,
    // whatever the name. A path that does not exist fails stat and goes on to the save.
    if (path == "-"
        || (::stat(path.c_str(), &st) == 0 && ::fstat(STDOUT_FILENO, &out) == 0 && out.st_dev == st.st_dev
            && out.st_ino == st.st_ino)) {
        // Text still in the buffer of stdio has to go out first, since WriteAll writes to the
        // descriptor directly and would overtake it.
        std::fflush(stdout);
        writeTo([](const void* data, std::size_t size) { files::WriteAll(STDOUT_FILENO, data, size); });
        return;
    }
    // Anything else through the save, whose link rule holds for a pipe or a device too.
    RefuseUnfinishedSave(path);
    files::TSaveFile save;
    files::TSaveOptions options;
    options.Streams = true;
    save.Begin(path, options);
    writeTo([&](const void* data, std::size_t size) { save.Write(data, size); });
    // Reached only when every record was written; an exception from Write leaves before it, so an
    // incomplete file is not committed.
    save.Commit();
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
            // Tested before the append, so the text never exceeds maxBytes, and a file of exactly
            // maxBytes is not too long. With a limit of 100000 and a larger file, the first 65536
            // bytes are kept, a second full block would make 131072, and the text returned with
            // tooLong set is those 65536 bytes.
            if (text.size() + got > maxBytes) {
                tooLong = true;
                break;
            }
            text.append(buffer, got);
            // A block that is not full is taken as the end; a file of exactly 65536 bytes needs
            // one more read, which gives 0.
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
