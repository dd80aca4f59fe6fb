// The rules of a save under real faults, beside those of core_safesave: files, pipes
// and links that another user planted in a sticky folder, a pipe that nobody reads, the
// backup of a save that did not finish found again and put back, the folders trusted
// with backups, the backup's group and mode, a new file's ACL without O_TMPFILE, and a
// path longer than the kernel takes. Faults that need a second account are skipped with
// the reason for an ordinary user.

#include "support/cases.h"
#include "support/filetest.h"
#include "support/save_test.h"
#include "files/savefile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

// A folder that nobody else may write, with a state folder of its own for the backups
// that a file's folder cannot take; $XDG_STATE_HOME is put back at the end.
class TSaveFolder {
public:
    TSaveFolder()
    {
        ::chmod(Dir.Path.c_str(), 0755);
        fs::create_directory(Dir / "state");
        ::chmod((Dir / "state").c_str(), 0700);
        if (const char* state = std::getenv("XDG_STATE_HOME"))
            Saved = state;
        ::setenv("XDG_STATE_HOME", (Dir / "state").c_str(), 1);
    }
    ~TSaveFolder()
    {
        if (Saved)
            ::setenv("XDG_STATE_HOME", Saved->c_str(), 1);
        else
            ::unsetenv("XDG_STATE_HOME");
    }
    TSaveFolder(const TSaveFolder&) = delete;
    TSaveFolder& operator=(const TSaveFolder&) = delete;

    std::string operator/(const std::string& name) const { return Dir / name; }

    TTempDir Dir;
    std::optional<std::string> Saved;
};

// The backups beside base.dat in folder.
std::vector<std::string> BackupsIn(const std::string& folder)
{
    std::vector<std::string> backups;
    for (const std::string& name : EntriesOf(folder))
        if (EndsWith(name, ".backup"))
            backups.push_back(folder + "/" + name);
    return backups;
}

// ---------------------------------------------------------------------------------------
// A save cut short is found again

// An in-place save of 25 records over 30, killed between the records and the cut: the
// file holds the new records and the old tail.
class UnfinishedSaveTest : public testing::Test {
protected:
    void SetUp() override
    {
        LayOut(Folder.Dir.Path.string(), TWay::InPlace, OldBytes);
        ASSERT_TRUE(SaveKilledAt(Base, Records('n', 25), TSaveStep::InPlaceSynced));
        ASSERT_EQ(ReadBytes(Base), Records('n', 25) + Records('o', 5));
    }

    THooks Hooks;
    TSaveFolder Folder;
    const std::string Base = Folder / "base.dat";
    const std::string OldBytes = Records('o', 30);
};

TEST_F(UnfinishedSaveTest, IsFoundAndPutBack)
{
    const std::string backup = files::UnfinishedBackup(Base);
    ASSERT_EQ(BackupsIn(Folder.Dir.Path.string()), std::vector<std::string>{backup});
    EXPECT_EQ(backup.rfind(fs::canonical(Folder.Dir.Path).string() + "/.base.dat.", 0), 0u) << backup;
    EXPECT_EQ(ReadBytes(backup), OldBytes);
    // The load itself reads the file as it is; the window and the tool ask first.
    EXPECT_EQ(Load(Base), Records('n', 25) + Records('o', 5));

    files::RestoreBackup(Base);
    EXPECT_EQ(ReadBytes(Base), OldBytes);
    EXPECT_EQ(ReadBytes(Folder / "other.dat"), OldBytes) << "put back in place, for every name";
    EXPECT_EQ(files::UnfinishedBackup(Base), "");
    EXPECT_EQ(EntriesOf(Folder.Dir.Path), (std::vector<std::string>{"base.dat", "other.dat", "state"}));
}

TEST_F(UnfinishedSaveTest, ASaveOverItRemovesTheBackupOnlyOnceItHasFinished)
{
    const std::string first = files::UnfinishedBackup(Base);
    ASSERT_NE(first, "");
    // A second save, cut short too, leaves the first backup the one offered: it holds
    // the whole old base, the second one what the first kill left.
    ASSERT_TRUE(SaveKilledAt(Base, Records('m', 2), TSaveStep::RecordWritten));
    EXPECT_EQ(files::UnfinishedBackup(Base), first);
    EXPECT_EQ(BackupsIn(Folder.Dir.Path.string()).size(), 2u);
    EXPECT_EQ(Save(Base, Records('z', 3)), "");
    EXPECT_EQ(ReadBytes(Base), Records('z', 3));
    EXPECT_EQ(files::UnfinishedBackup(Base), "");
    EXPECT_EQ(EntriesOf(Folder.Dir.Path), (std::vector<std::string>{"base.dat", "other.dat", "state"}));
}

TEST_F(UnfinishedSaveTest, IsNeverMatchedToAnotherFile)
{
    // Another file has taken the name since: the backup is not its own.
    WriteBytes(Folder / "replacement.dat", Records('r', 1));
    fs::rename(Folder / "replacement.dat", Base);
    EXPECT_EQ(files::UnfinishedBackup(Base), "");
    // Nor is it another name's, though that name holds the same file.
    EXPECT_EQ(files::UnfinishedBackup(Folder / "other.dat"), "");
    EXPECT_EQ(BackupsIn(Folder.Dir.Path.string()).size(), 1u);
}

TEST(UnfinishedSave, ALiveSavesBackupIsNeverOffered)
{
    THooks hooks;
    TSaveFolder folder;
    const std::string base = folder / "base.dat";
    LayOut(folder.Dir.Path.string(), TWay::InPlace, Records('o', 3));
    std::vector<std::string> offered;
    hooks.OnStep([&](TSaveStep step) {
        if (step == TSaveStep::BackupMade || step == TSaveStep::RecordWritten)
            offered.push_back(files::UnfinishedBackup(base));
    });
    EXPECT_EQ(Save(base, Records('n', 2)), "");
    EXPECT_EQ(offered, (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(BackupsIn(folder.Dir.Path.string()), std::vector<std::string>{});
}

// ---------------------------------------------------------------------------------------
// Files, pipes and links that another user planted in a sticky folder

enum class TKind { Regular, Fifo, LinkToHerFifo };

struct TPlantedCase {
    const char* Name;
    mode_t FolderMode;
    bool FolderIsHers; // else the saver's
    TKind Kind;
    bool Refused;
};

class PlantedTest : public testing::TestWithParam<TPlantedCase> {};

TEST_P(PlantedTest, IsWrittenOnlyAsTheKernelRulesAllow)
{
    const TPlantedCase& c = GetParam();
    const TSecondAccount planter;
    if (!planter.Made())
        GTEST_SKIP() << planter.Reason;
    TSaveFolder folder;
    const std::string shared = folder / "shared";
    fs::create_directory(shared);
    const std::string base = shared + "/base.dat";
    const std::string fifo = c.Kind == TKind::LinkToHerFifo ? folder / "her.fifo" : base;
    if (c.Kind == TKind::Regular) {
        WriteBytes(base, Records('o', 1));
    } else {
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
        ASSERT_EQ(::chown(fifo.c_str(), planter.Uid, planter.Gid), 0);
    }
    if (c.Kind == TKind::LinkToHerFifo) {
        fs::create_symlink(fifo, base);
        ASSERT_EQ(::lchown(base.c_str(), planter.Uid, planter.Gid), 0);
    } else {
        ASSERT_EQ(::chown(base.c_str(), planter.Uid, planter.Gid), 0);
    }
    ::chmod(fifo.c_str(), 0666);
    if (c.FolderIsHers) {
        ASSERT_EQ(::chown(shared.c_str(), planter.Uid, planter.Gid), 0);
    }
    ASSERT_EQ(::chmod(shared.c_str(), c.FolderMode), 0);
    // What she reads from her pipe, without blocking either side.
    const int reader = c.Kind == TKind::Regular ? -1 : ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);

    std::string error;
    try {
        files::TSaveFile save;
        files::TSaveOptions streams;
        streams.Streams = true;
        save.Begin(base, streams);
        save.Write(Records('n', 1).data(), RecordSize);
        save.Commit();
    } catch (const EInOutError& e) {
        error = e.what();
    }
    EXPECT_EQ(error, c.Refused ? "File access denied" : "");
    if (c.Kind == TKind::Regular) {
        EXPECT_EQ(ReadBytes(base), c.Refused ? Records('o', 1) : Records('n', 1));
    } else {
        char got[RecordSize * 2];
        const ssize_t n = ::read(reader, got, sizeof got);
        ::close(reader);
        // Nothing at all: a pipe that no writer ever opened reads as ended.
        EXPECT_EQ(n, c.Refused ? 0 : ssize_t(RecordSize)) << "what her pipe received";
    }
    if (c.Refused) {
        EXPECT_EQ(StatOf(base).st_uid, planter.Uid);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, PlantedTest,
    testing::Values(TPlantedCase{"HerFileInAWorldWritableStickyFolder", 01777, false, TKind::Regular, true},
        TPlantedCase{"HerFifoInAWorldWritableStickyFolder", 01777, false, TKind::Fifo, true},
        TPlantedCase{"HerLinkToHerFifoInAWorldWritableStickyFolder", 01777, false, TKind::LinkToHerFifo, true},
        TPlantedCase{"HerFileInHerOwnStickyFolder", 01777, true, TKind::Regular, false},
        TPlantedCase{"HerFifoInHerOwnStickyFolder", 01777, true, TKind::Fifo, false},
        TPlantedCase{"HerFileInAStickyFolderOnlyItsGroupMayWrite", 01775, false, TKind::Regular, false},
        TPlantedCase{"HerFileInAFolderWithoutTheStickyBit", 0777, false, TKind::Regular, false}),
    testcases::NameOfCase);

// A pipe that nobody reads gives a message at once instead of a save that waits for ever;
// one that is read gets the bytes, as does a character device.
TEST(Streams, APipeWithoutAReaderIsReportedAndOneWithAReaderWritten)
{
    TTempDir dir;
    const std::string fifo = dir / "out.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    files::TSaveOptions streams;
    streams.Streams = true;
    const auto save = [&](const std::string& path, files::TSaveOptions options) {
        try {
            files::TSaveFile file;
            file.Begin(path, options);
            file.Write(Records('n', 2).data(), 2 * RecordSize);
            file.Commit();
        } catch (const EInOutError& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    EXPECT_EQ(save(fifo, streams), "No program reads the pipe");
    EXPECT_EQ(save(fifo, {}), "File access denied") << "a pipe is no file of records";
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(save(fifo, streams), "");
    char got[RecordSize * 3];
    EXPECT_EQ(::read(reader, got, sizeof got), ssize_t(2 * RecordSize));
    ::close(reader);
    EXPECT_EQ(save("/dev/null", streams), "");
    EXPECT_EQ(EntriesOf(dir.Path), std::vector<std::string>{"out.fifo"});
}

// A lock file that another user's killed save left in a sticky folder cannot be removed
// by anybody but her: the save waits for it, then says so, rather than try for ever.
TEST(LockFile, AnotherUsersLeftInAStickyFolderIsReported)
{
    const TSecondAccount her;
    if (!her.Made())
        GTEST_SKIP() << her.Reason;
    THooks hooks;
    files::savetest::LockWaitMs = 0;
    TSaveFolder folder;
    const std::string shared = folder / "shared";
    fs::create_directory(shared);
    const std::string base = shared + "/base.dat";
    // Her folder, and the saver's file in it, which she may save too.
    WriteBytes(base, Records('o', 1));
    ASSERT_EQ(::chown(base.c_str(), Nobody, Nobody), 0);
    WriteBytes(shared + "/.base.dat.lock", "");
    for (const std::string& name : {shared, shared + "/.base.dat.lock"})
        ASSERT_EQ(::chown(name.c_str(), her.Uid, her.Gid), 0);
    ::chmod(base.c_str(), 0666);
    ::chmod(shared.c_str(), 01777);
    const int status = RunInChild(
        [&] {
            return SaveGaveInChild(Save(base, Records('n', 1)), "File locked");
        },
        true);
    EXPECT_CHILD_PASSED(status);
    EXPECT_EQ(ReadBytes(base), Records('o', 1));
}

// ---------------------------------------------------------------------------------------
// The folders trusted with backups

enum class TLayout { OwnPrivate, OthersMayWrite, ALinkOnTheWay, AnotherUsersFolderOnTheWay, MadeWhereMissing,
    NotMadeThroughALink };

struct TTrustCase {
    const char* Name;
    TLayout Layout;
    bool Trusted;
};

class TrustedFolderTest : public testing::TestWithParam<TTrustCase> {};

TEST_P(TrustedFolderTest, OnlyAChainOfTheSaversOrRootsFolders)
{
    const TTrustCase& c = GetParam();
    std::optional<TSecondAccount> other;
    if (c.Layout == TLayout::AnotherUsersFolderOnTheWay) {
        other.emplace();
        if (!other->Made())
            GTEST_SKIP() << other->Reason;
    }
    TTempDir dir;
    ::chmod(dir.Path.c_str(), 0755);
    const std::string a = dir / "a";
    const std::string elsewhere = dir / "elsewhere";
    fs::create_directory(elsewhere);
    ::chmod(elsewhere.c_str(), 0700);
    std::string folder = a + "/b";
    bool make = false;
    switch (c.Layout) {
    case TLayout::OwnPrivate:
    case TLayout::OthersMayWrite:
    case TLayout::AnotherUsersFolderOnTheWay:
        fs::create_directories(folder);
        ::chmod(a.c_str(), c.Layout == TLayout::OthersMayWrite ? 0777 : 0755);
        ::chmod(folder.c_str(), 0700);
        if (other) {
            ASSERT_EQ(::chown(a.c_str(), other->Uid, other->Gid), 0);
        }
        break;
    case TLayout::ALinkOnTheWay:
        fs::create_directory(elsewhere + "/b");
        fs::create_symlink(elsewhere, a);
        break;
    case TLayout::MadeWhereMissing:
        make = true;
        break;
    case TLayout::NotMadeThroughALink:
        fs::create_symlink(elsewhere, a);
        make = true;
        break;
    }
    const int fd = files::OpenTrustedFolder(folder, make);
    EXPECT_EQ(fd >= 0, c.Trusted);
    if (fd >= 0)
        ::close(fd);
    if (c.Layout == TLayout::MadeWhereMissing) {
        EXPECT_EQ(StatOf(folder).st_mode & 07777, 0700u);
    }
    if (c.Layout == TLayout::NotMadeThroughALink) {
        EXPECT_FALSE(fs::exists(elsewhere + "/b")) << "a folder was made where the link points";
    }
}

INSTANTIATE_TEST_SUITE_P(Backups, TrustedFolderTest,
    testing::Values(TTrustCase{"TheSaversOwnPrivateFolders", TLayout::OwnPrivate, true},
        TTrustCase{"AFolderOnTheWayThatOthersMayWrite", TLayout::OthersMayWrite, false},
        TTrustCase{"ALinkOnTheWay", TLayout::ALinkOnTheWay, false},
        TTrustCase{"AnotherUsersFolderOnTheWay", TLayout::AnotherUsersFolderOnTheWay, false},
        TTrustCase{"MissingFoldersMadePrivate", TLayout::MadeWhereMissing, true},
        TTrustCase{"NoFolderMadeThroughALink", TLayout::NotMadeThroughALink, false}),
    testcases::NameOfCase);

// ---------------------------------------------------------------------------------------
// The backup's group and mode

// Whoever may read the base may read its old bytes in the backup that a killed save in
// place left: the backup has the base's group and mode, for a member of the group who
// saves another user's base as for the owner of a base with two names.
TEST(BackupAccess, IsThatOfTheBase)
{
    for (const bool member : {false, true}) {
        SCOPED_TRACE(member ? "a member of the group saves another user's base" : "the owner saves");
        std::optional<TSecondAccount> account;
        if (member) {
            account.emplace();
            if (!account->Made()) {
                std::printf("skipped the member's save: %s\n", account->Reason.c_str());
                continue;
            }
        }
        THooks hooks;
        TSaveFolder folder;
        const std::string f = folder / "f";
        fs::create_directory(f);
        ::chmod(f.c_str(), 0777);
        const std::string base = f + "/base.dat";
        WriteBytes(base, Records('o', 4));
        const gid_t group = member ? account->Gid : ::getegid();
        if (member) {
            ASSERT_EQ(::chown(base.c_str(), Nobody, group), 0);
        } else {
            ASSERT_EQ(::link(base.c_str(), (f + "/other.dat").c_str()), 0);
        }
        ::chmod(base.c_str(), 0640 | (member ? 0020 : 0));
        const mode_t mode = StatOf(base).st_mode & 07777;
        const auto killed = [&] { return SaveKilledAt(base, Records('n', 2), TSaveStep::InPlaceSynced) ? 0 : 1; };
        EXPECT_EQ(member ? account->Run(killed) : killed(), 0);
        const std::vector<std::string> backups = BackupsIn(f);
        ASSERT_EQ(backups.size(), 1u);
        const struct stat st = StatOf(backups[0]);
        EXPECT_EQ(st.st_gid, group);
        EXPECT_EQ(st.st_mode & 07777, mode);
        EXPECT_EQ(ReadBytes(backups[0]), Records('o', 4));
    }
}

// ---------------------------------------------------------------------------------------
// A new file's ACL, with O_TMPFILE and without

class NewFileAclTest : public testing::TestWithParam<bool> {};

TEST_P(NewFileAclTest, IsWhatAnyNewFileGetsInTheFolder)
{
    if (!HasCommand("setfacl"))
        GTEST_SKIP() << "setfacl (Debian's acl) is not installed";
    THooks hooks;
    files::savetest::NoTmpFile = GetParam();
    TTempDir dir;
    const std::string folder = dir / "shared";
    fs::create_directory(folder);
    ::chmod(folder.c_str(), 0750);
    if (std::system(("setfacl -d -m u:nobody:rw-,g::r-x,o::--- " + folder).c_str()) != 0)
        GTEST_SKIP() << "the file system here takes no ACL";
    // What touch makes there.
    const int fd = ::open((folder + "/touched").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const std::string base = folder + "/base.dat";
    EXPECT_EQ(Save(base, Records('n', 1)), "");
    EXPECT_EQ(StatOf(base).st_mode, StatOf(folder + "/touched").st_mode);
    EXPECT_EQ(Attribute(base, "system.posix_acl_access"), Attribute(folder + "/touched", "system.posix_acl_access"));
    EXPECT_TRUE(Attribute(base, "system.posix_acl_access").has_value());
}

INSTANTIATE_TEST_SUITE_P(Saves, NewFileAclTest, testing::Bool(),
    [](const testing::TestParamInfo<bool>& info) { return info.param ? "NamedTemp" : "TmpFile"; });

// ---------------------------------------------------------------------------------------
// Smaller faults

// Neither the file's folder nor the state folder has room for the backup: the message
// says so, rather than the refusal of the file's folder.
TEST(BackupRoom, AFullBackupFolderIsDiskFull)
{
    THooks hooks;
    TSaveFolder folder;
    const std::string f = folder / "f";
    fs::create_directory(f);
    const std::string base = f + "/base.dat";
    WriteBytes(base, Records('o', 3));
    ::chmod(base.c_str(), 0666);
    ::chmod(f.c_str(), 0555);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown((folder / "state").c_str(), Nobody, Nobody), 0);
    }
    const int status = RunInChild(
        [&] {
            if (::access(f.c_str(), W_OK) == 0)
                return PermissionsIgnored;
            // Room for the file but not for its copy; and no folder but the state folder.
            const rlimit limit{200, 200};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ::setenv("TMPDIR", "/nonexistent", 1);
            return SaveGaveInChild(Save(base, Records('n', 1)), "Disk full");
        },
        true);
    EXPECT_CHILD_PASSED(status);
    EXPECT_EQ(ReadBytes(base), Records('o', 3));
}

// A path longer than the kernel takes is refused by the save as the load refuses it, so
// that no base is written that cannot be read back.
TEST(LongPath, IsRefusedBySaveAndLoadAlike)
{
    TTempDir dir;
    std::string path = dir.Path.string();
    int at = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    const std::string part(200, 'd');
    while (path.size() < PATH_MAX) {
        ASSERT_EQ(::mkdirat(at, part.c_str(), 0700), 0);
        const int down = ::openat(at, part.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        ::close(at);
        at = down;
        path += "/" + part;
    }
    ::close(at);
    const std::string base = path + "/base.dat";
    EXPECT_EQ(Save(base, Records('n', 1)), "Invalid filename");
    EXPECT_EQ(Load(base), "!Invalid filename");
}

} // namespace
