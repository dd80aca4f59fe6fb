// Saving over a file on a real file system under real faults: a file-size limit, a
// full file system, a folder that takes no new files, a file of another owner or with
// a second hard link. After every save the file holds either all the new bytes or
// exactly the old ones, keeps its owner, group and permissions, and nothing is left
// beside it.

#include "support/filetest.h"
#include "files/typedfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <optional>
#include <tuple>

namespace {

constexpr std::size_t RecordSize = 96;
// One record: the old file takes a single block of the file system.
const std::string OldBytes(RecordSize, 'o');
// More than one block, so that the new bytes need room that the old file does not have.
constexpr int NewRecords = 50;

std::string NewBytes()
{
    std::string bytes;
    for (int k = 0; k < NewRecords; ++k)
        bytes += std::string(RecordSize, char('A' + k % 26));
    return bytes;
}

// The error text of saving the new records to path, or "" when the save succeeded.
std::string Save(const std::string& path)
{
    try {
        files::TRecordFile file(RecordSize);
        file.Rewrite(path);
        const std::string bytes = NewBytes();
        for (int k = 0; k < NewRecords; ++k)
            file.Write(bytes.data() + std::size_t(k) * RecordSize);
        file.Close();
    } catch (const files::EInOutError& error) {
        return error.what();
    }
    return "";
}

// How the old file stands, which decides how it is replaced.
enum class TWay {
    Replace,            // a plain file in a folder that takes new files: a new file renamed over it
    KeepOwner,          // root saving another user's file: the new file takes its owner and group
    HardLink,           // a second name for the file: rewritten in place
    OtherOwner,         // a writable file whose owner the saver cannot give a new file: in place
    ReadOnlyFolder,     // a writable file in a folder that takes no new files: in place
};

enum class TFault {
    None,
    FileSizeLimit,  // the saver may write no file past 1000 bytes
    FullFileSystem, // a small tmpfs with no block left
};

struct TWayInfo {
    TWay Way;
    const char* Name;
    bool InPlace;
    bool Unprivileged; // the save runs as an ordinary user
    bool NeedsRoot;    // laying the files out does
};

const TWayInfo Ways[] = {
    {TWay::Replace, "Replace", false, false, false},
    {TWay::KeepOwner, "KeepOwner", false, false, true},
    {TWay::HardLink, "HardLink", true, false, false},
    {TWay::OtherOwner, "OtherOwner", true, true, true},
    {TWay::ReadOnlyFolder, "ReadOnlyFolder", true, true, false},
};

void PrintTo(const TWayInfo& way, std::ostream* os)
{
    *os << way.Name;
}

const char* FaultName(TFault fault)
{
    switch (fault) {
    case TFault::None:
        return "NoFault";
    case TFault::FileSizeLimit:
        return "FileSizeLimit";
    case TFault::FullFileSystem:
        return "FullFileSystem";
    }
    return "";
}

// A tmpfs of 64 KiB mounted for the test, taken away again at its end.
class TSmallFileSystem {
public:
    explicit TSmallFileSystem(const std::string& at)
        : At(at)
    {
        std::filesystem::create_directory(At);
        Mounted = ::mount("tmpfs", At.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0777") == 0;
    }
    ~TSmallFileSystem()
    {
        if (Mounted)
            ::umount2(At.c_str(), MNT_DETACH);
    }
    TSmallFileSystem(const TSmallFileSystem&) = delete;
    TSmallFileSystem& operator=(const TSmallFileSystem&) = delete;

    // Takes every block that is left.
    void Fill() const
    {
        const int fd = ::open((At + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        const std::string block(4096, 'f');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        // A last short piece, should a part of a block be left.
        while (::write(fd, "f", 1) > 0) {
        }
        ::close(fd);
    }

    std::string At;
    bool Mounted = false;
};

void PrintTo(TFault fault, std::ostream* os)
{
    *os << FaultName(fault);
}

class SaveUnderFaultTest : public testing::TestWithParam<std::tuple<TWayInfo, TFault>> {};

TEST_P(SaveUnderFaultTest, LeavesTheNewBytesOrExactlyTheOldOnes)
{
    const auto [way, fault] = GetParam();
    if (way.NeedsRoot && ::geteuid() != 0)
        GTEST_SKIP() << "laying out files of another owner needs root";
    TTempDir dir;
    std::optional<TSmallFileSystem> small;
    std::string root = dir.Path.string();
    if (fault == TFault::FullFileSystem) {
        if (::geteuid() != 0)
            GTEST_SKIP() << "mounting a small tmpfs needs root";
        small.emplace(dir / "fs");
        if (!small->Mounted)
            GTEST_SKIP() << "no tmpfs can be mounted here";
        root = small->At;
    }

    const std::string folder = way.Way == TWay::ReadOnlyFolder ? root + "/ro" : root;
    std::filesystem::create_directories(folder);
    const std::string target = folder + "/base.dat";
    WriteBytes(target, OldBytes);
    std::vector<std::string> names{"base.dat"};
    switch (way.Way) {
    case TWay::Replace:
        ::chmod(target.c_str(), 0640);
        break;
    case TWay::KeepOwner:
        ASSERT_EQ(::chown(target.c_str(), Nobody, Nobody), 0);
        ::chmod(target.c_str(), 0640);
        break;
    case TWay::HardLink:
        ASSERT_EQ(::link(target.c_str(), (folder + "/other.dat").c_str()), 0);
        names.push_back("other.dat");
        break;
    case TWay::OtherOwner:
        ASSERT_EQ(::chown(target.c_str(), 0, 0), 0);
        ::chmod(target.c_str(), 0666);
        ::chmod(folder.c_str(), 0777);
        break;
    case TWay::ReadOnlyFolder:
        ::chmod(target.c_str(), 0666);
        ::chmod(folder.c_str(), 0555);
        break;
    }
    if (small) {
        small->Fill();
        if (folder == root)
            names.push_back("filler");
    }
    std::sort(names.begin(), names.end());
    struct stat before {};
    ASSERT_EQ(::stat(target.c_str(), &before), 0);

    const std::string expected = fault == TFault::None ? "" : "Disk full";
    const int status = RunInChild(
        [&] {
            if (way.Way == TWay::ReadOnlyFolder && ::access(folder.c_str(), W_OK) == 0)
                return PermissionsIgnored;
            // A folder that takes no backup beside the file sends it to the state folder:
            // the test's own, not the user's.
            ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
            if (fault == TFault::FileSizeLimit) {
                const rlimit limit{1000, 1000};
                if (std::signal(SIGXFSZ, SIG_IGN) == SIG_ERR || ::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                    return 2;
            }
            const std::string got = Save(target);
            if (got != expected) {
                std::fprintf(stderr, "expected \"%s\", got \"%s\"\n", expected.c_str(), got.c_str());
                return 1;
            }
            return 0;
        },
        way.Unprivileged);
    EXPECT_CHILD_PASSED(status);

    EXPECT_EQ(ReadBytes(target), fault == TFault::None ? NewBytes() : OldBytes);
    if (way.Way == TWay::HardLink) {
        EXPECT_EQ(ReadBytes(folder + "/other.dat"), ReadBytes(target));
    }
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, names);
    struct stat after {};
    ASSERT_EQ(::stat(target.c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode, before.st_mode);
    if (way.InPlace || fault != TFault::None) {
        EXPECT_EQ(after.st_ino, before.st_ino);
    } else {
        EXPECT_NE(after.st_ino, before.st_ino);
    }
}

INSTANTIATE_TEST_SUITE_P(Saves, SaveUnderFaultTest,
    testing::Combine(testing::ValuesIn(Ways),
        testing::Values(TFault::None, TFault::FileSizeLimit, TFault::FullFileSystem)),
    [](const testing::TestParamInfo<std::tuple<TWayInfo, TFault>>& info) {
        return std::string(std::get<0>(info.param).Name) + FaultName(std::get<1>(info.param));
    });

// A rewrite abandoned before Close leaves the old file whichever way it was to go.
TEST(SaveAbandoned, LeavesTheOldFileAndNothingBesideIt)
{
    TTempDir dir;
    WriteBytes(dir / "base.dat", OldBytes);
    ASSERT_EQ(::link((dir / "base.dat").c_str(), (dir / "other.dat").c_str()), 0);
    WriteBytes(dir / "plain.dat", OldBytes);
    for (const char* name : {"base.dat", "plain.dat"}) {
        files::TRecordFile file(RecordSize);
        file.Rewrite(dir / name);
        file.Write(NewBytes().data());
    }
    EXPECT_EQ(ReadBytes(dir / "base.dat"), OldBytes);
    EXPECT_EQ(ReadBytes(dir / "plain.dat"), OldBytes);
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"base.dat", "other.dat", "plain.dat"}));
}

} // namespace
