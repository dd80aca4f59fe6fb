// The record file against a real file system: every error text from a real failure,
// and a rewrite that never destroys the file that was there.
#include "support/cases.h"
#include "support/filetest.h"
#include "files/typedfile.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using files::EInOutError;
using files::TRecordFile;

namespace {

constexpr std::size_t RecordSize = 96;

class RecordFileTest : public testing::Test {
protected:
    std::string Path(const char* name) const { return Temp / name; }

    TTempDir Temp;
    const fs::path Dir = Temp.Path;
};

// The text of the error that body raises, or "" when it raised none.
std::string ErrorOf(const std::function<void()>& body)
{
    try {
        body();
    } catch (const EInOutError& e) {
        return e.what();
    }
    return "";
}

// Runs body in a child process (for limits and lowered rights that must not touch the
// test itself); true when the child's error text was the expected one.
bool ChildRaises(const std::string& expected, const std::function<void()>& prepare,
    const std::function<void()>& body)
{
    const auto child = [&] {
        prepare();
        const std::string got = ErrorOf(body);
        if (got != expected)
            std::fprintf(stderr, "expected \"%s\", got \"%s\"\n", expected.c_str(), got.c_str());
        return got == expected ? 0 : 1;
    };
    return RunInChild(child, false) == 0;
}

// In a child running as root, give up the rights that would let it ignore permissions;
// an ordinary user meets them as it is.
void DropRoot()
{
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
        ::_exit(2);
}

const std::array<char, RecordSize> Record{'Q'};

TEST_F(RecordFileTest, ErrorTextsFromRealFailures)
{
    TRecordFile file(RecordSize);
    EXPECT_EQ(ErrorOf([&] { file.Reset(Path("missing.dat")); }), "File not found");

    WriteBytes(Path("plain"), "x");
    EXPECT_EQ(ErrorOf([&] { file.Reset(Path("plain") + "/inner.dat"); }), "Invalid filename");
    EXPECT_EQ(ErrorOf([&] { file.Rewrite(Path("plain") + "/inner.dat"); }), "Invalid filename");

    EXPECT_EQ(ErrorOf([&] { file.Reset(Dir.string()); }), "File access denied");

    WriteBytes(Path("short.dat"), std::string(RecordSize + 4, 'a'));
    std::array<char, RecordSize> buffer{};
    file.Reset(Path("short.dat"));
    file.Read(buffer.data());
    EXPECT_FALSE(file.Eof());
    EXPECT_EQ(ErrorOf([&] { file.Read(buffer.data()); }), "Read beyond end of file");
    file.Close();

    // Reading the start of a process's own memory fails with EIO.
    file.Reset("/proc/self/mem");
    EXPECT_EQ(ErrorOf([&] { file.Read(buffer.data()); }), "I/O error 5");
    file.Close();
}

TEST_F(RecordFileTest, ErrorTextsUnderLimitsAndLoweredRights)
{
    EXPECT_TRUE(ChildRaises("Too many open files",
        [] {
            const rlimit few{3, 3};
            ::setrlimit(RLIMIT_NOFILE, &few);
        },
        [this] {
            TRecordFile file(RecordSize);
            file.Reset(Path("missing-too"));
        }));

    WriteBytes(Path("locked.dat"), std::string(RecordSize, 'a'));
    ::chmod(Path("locked.dat").c_str(), 0);
    // Read-only for its owner too, so that the refusal holds for root with its rights
    // dropped and for an ordinary user who owns the folder alike.
    ::chmod(Dir.c_str(), 0555);
    EXPECT_TRUE(ChildRaises("File access denied", DropRoot, [this] {
        TRecordFile file(RecordSize);
        file.Reset(Path("locked.dat"));
    }));
    EXPECT_TRUE(ChildRaises("File access denied", DropRoot, [this] {
        TRecordFile file(RecordSize);
        file.Rewrite(Path("new.dat"));
    }));
}

TEST_F(RecordFileTest, DiskFullPartWayLeavesTheOldFileAndNoLeftovers)
{
    const std::string target = Path("base.dat");
    const std::string old(2 * RecordSize, 'o');
    WriteBytes(target, old);
    EXPECT_TRUE(ChildRaises("Disk full",
        [] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit small{150, 150};
            ::setrlimit(RLIMIT_FSIZE, &small);
        },
        [&] {
            TRecordFile file(RecordSize);
            file.Rewrite(target);
            for (int i = 0; i < 3; ++i)
                file.Write(Record.data());
            file.Close();
        }));
    EXPECT_EQ(ReadBytes(target), old);
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);
}

TEST_F(RecordFileTest, RewriteReplacesOnCloseAndKeepsPermissions)
{
    const std::string target = Path("base.dat");
    WriteBytes(target, "old");
    ::chmod(target.c_str(), 0640);
    {
        TRecordFile file(RecordSize);
        file.Rewrite(target);
        file.Write(Record.data());
        EXPECT_EQ(ReadBytes(target), "old");
        file.Close();
    }
    EXPECT_EQ(ReadBytes(target), std::string(Record.data(), RecordSize));
    struct stat st {};
    ::stat(target.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    {
        TRecordFile file(RecordSize);
        file.Rewrite(target);
        file.Write(Record.data());
        // Abandoned without Close: the file that was there stays.
    }
    EXPECT_EQ(ReadBytes(target).size(), RecordSize);
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);
}

TEST_F(RecordFileTest, RewriteOverADirectoryFailsAndLeavesIt)
{
    fs::create_directory(Dir / "base.dat");
    EXPECT_EQ(ErrorOf([&] {
        TRecordFile file(RecordSize);
        file.Rewrite(Path("base.dat"));
        file.Write(Record.data());
        file.Close();
    }),
        "File access denied");
    EXPECT_TRUE(fs::is_directory(Dir / "base.dat"));
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);
}

// Something to open that is not a regular file.
struct TNotAFileCase {
    const char* Name;
    std::string (*Make)(const fs::path& dir);
    bool HeldByAWriter; // a pipe that another end holds open for writing
};

class NotAFileTest : public RecordFileTest, public testing::WithParamInterface<TNotAFileCase> {};

TEST_P(NotAFileTest, IsRefusedAtOnce)
{
    const std::string path = GetParam().Make(Dir);
    const int writer = GetParam().HeldByAWriter ? ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC) : -1;
    ASSERT_EQ(writer >= 0, GetParam().HeldByAWriter);
    // In a child with an alarm, so that an open that blocks fails the test instead of
    // stopping the run.
    EXPECT_TRUE(ChildRaises("File access denied", [] { ::alarm(60); },
        [&] {
            TRecordFile file(RecordSize);
            file.Reset(path);
        }));
    if (writer >= 0)
        ::close(writer);
}

std::string NamedPipe(const fs::path& dir)
{
    const std::string path = (dir / "pipe.dat").string();
    EXPECT_EQ(::mkfifo(path.c_str(), 0644), 0);
    return path;
}

std::string Device(const fs::path&)
{
    return "/dev/null";
}

const TNotAFileCase NotAFileCases[] = {
    {"NamedPipeWithoutAWriter", NamedPipe, false},
    {"NamedPipeWithAWriter", NamedPipe, true},
    {"Device", Device, false},
};

INSTANTIATE_TEST_SUITE_P(Files, NotAFileTest, testing::ValuesIn(NotAFileCases),
    testcases::NameOfCase);

TEST_F(RecordFileTest, RewriteTakesTheLongestNameTheDirectoryAllows)
{
    const long longest = ::pathconf(Dir.c_str(), _PC_NAME_MAX);
    ASSERT_GT(longest, 8);
    const std::string name = std::string(static_cast<std::size_t>(longest) - 4, 'n') + ".dat";
    const std::string target = (Dir / name).string();
    {
        TRecordFile file(RecordSize);
        file.Rewrite(target);
        file.Write(Record.data());
        file.Close();
    }
    EXPECT_EQ(ReadBytes(target), std::string(Record.data(), RecordSize));
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);
}

TEST_F(RecordFileTest, EofFollowsTheReadPosition)
{
    WriteBytes(Path("two.dat"), std::string(2 * RecordSize, 'b'));
    TRecordFile file(RecordSize);
    file.Reset(Path("two.dat"));
    std::array<char, RecordSize> buffer{};
    int records = 0;
    while (!file.Eof()) {
        file.Read(buffer.data());
        ++records;
    }
    EXPECT_EQ(records, 2);
    file.Close();
    WriteBytes(Path("empty.dat"), "");
    file.Reset(Path("empty.dat"));
    EXPECT_TRUE(file.Eof());
}

} // namespace

namespace {

// More records than one read ahead takes, each of its own bytes, then half a record: every
// whole record comes back in order and the half one is refused.
TEST_F(RecordFileTest, ReadsPastOneReadAheadInOrderAndRefusesAHalfRecord)
{
    constexpr int Records = 400;
    std::string bytes;
    for (int k = 0; k < Records; ++k)
        bytes += std::string(RecordSize, char('a' + k % 26)).replace(0, 4, std::to_string(1000 + k));
    bytes += std::string(RecordSize / 2, 'z');
    WriteBytes(Path("long.dat"), bytes);
    TRecordFile file(RecordSize);
    file.Reset(Path("long.dat"));
    std::array<char, RecordSize> buffer{};
    for (int k = 0; k < Records; ++k) {
        ASSERT_FALSE(file.Eof()) << k;
        file.Read(buffer.data());
        ASSERT_EQ(std::string(buffer.data(), RecordSize), bytes.substr(std::size_t(k) * RecordSize, RecordSize)) << k;
    }
    ASSERT_FALSE(file.Eof());
    try {
        file.Read(buffer.data());
        ADD_FAILURE() << "a half record was read";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.Cause, files::TIoCause::ReadBeyondEnd);
    }
    EXPECT_TRUE(file.Eof());
}

} // namespace
