// A save that cannot be turned against its user, under real faults: links in sticky
// folders followed as the kernel's fs.protected_symlinks rule follows them, extended
// attributes and ACLs kept, a new file that nobody else can open while it is written,
// SIGXFSZ, a bind-mounted file, a kill at every step, two saves at once, the lock, and
// a file that reports a size of 0 but has data. Faults that need root are skipped with
// the reason for an ordinary user.

#include "support/cases.h"
#include "support/filetest.h"
#include "support/save_test.h"
#include "files/typedfile.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <thread>

namespace {

namespace fs = std::filesystem;
using files::EInOutError;
using files::TRecordFile;
using files::TSaveStep;

// ---------------------------------------------------------------------------------------
// Links in sticky folders

enum class TOwner { Saver, Other };

struct TStickyCase {
    const char* Name;
    mode_t FolderMode;
    TOwner FolderOwner;
    TOwner LinkOwner;
    bool LinkIsAFolder; // the link stands on the way (sticky/sub/base.dat) rather than last
    bool Followed;
};

class StickyLinkTest : public testing::TestWithParam<TStickyCase> {};

TEST_P(StickyLinkTest, IsFollowedOnlyAsTheKernelRuleAllows)
{
    const TStickyCase& c = GetParam();
    const bool needsRoot = c.FolderOwner == TOwner::Other || c.LinkOwner == TOwner::Other;
    if (needsRoot && ::geteuid() != 0)
        GTEST_SKIP() << "giving a link or a folder another user's owner needs root";
    TTempDir dir;
    const std::string folder = dir / "shared";
    fs::create_directory(folder);
    const uid_t other = ::geteuid() == 0 ? Nobody : ::geteuid();
    // The saver's own file, private, that the link leads to.
    const std::string secret = dir / "secret.dat";
    WriteBytes(secret, "secret");
    ::chmod(secret.c_str(), 0600);
    fs::create_directory(dir / "real");
    const std::string linkPath = folder + (c.LinkIsAFolder ? "/sub" : "/base.dat");
    fs::create_symlink(c.LinkIsAFolder ? dir / "real" : secret, linkPath);
    const std::string chosen = c.LinkIsAFolder ? folder + "/sub/base.dat" : linkPath;
    const std::string written = c.LinkIsAFolder ? dir / "real/base.dat" : secret;
    if (c.LinkIsAFolder) {
        WriteBytes(written, "secret");
        ::chmod(written.c_str(), 0600);
    }
    if (c.LinkOwner == TOwner::Other) {
        ASSERT_EQ(::lchown(linkPath.c_str(), other, other), 0);
    }
    if (c.FolderOwner == TOwner::Other) {
        ASSERT_EQ(::chown(folder.c_str(), other, other), 0);
    }
    ASSERT_EQ(::chmod(folder.c_str(), c.FolderMode), 0);

    const std::string saved = Records('n', 2);
    if (c.Followed) {
        EXPECT_EQ(TargetOf(chosen), fs::canonical(written).string());
        EXPECT_EQ(Save(chosen, saved), "");
        EXPECT_EQ(ReadBytes(written), saved);
    } else {
        std::string refused;
        try {
            TargetOf(chosen);
        } catch (const EInOutError& error) {
            refused = error.what();
        }
        EXPECT_EQ(refused, "File access denied");
        EXPECT_EQ(Save(chosen, saved), "File access denied");
        EXPECT_EQ(ReadBytes(written), "secret");
        EXPECT_EQ(StatOf(written).st_mode & 07777, 0600u);
    }
    EXPECT_TRUE(fs::is_symlink(linkPath));
    EXPECT_EQ(EntriesOf(folder), std::vector<std::string>{c.LinkIsAFolder ? "sub" : "base.dat"});
}

INSTANTIATE_TEST_SUITE_P(Links, StickyLinkTest,
    testing::Values(
        TStickyCase{"OtherUsersLinkInAStickyFolder", 01777, TOwner::Saver, TOwner::Other, false, false},
        TStickyCase{"OtherUsersFolderLinkOnTheWayInAStickyFolder", 01777, TOwner::Saver, TOwner::Other, true, false},
        TStickyCase{"OwnLinkInAStickyFolder", 01777, TOwner::Saver, TOwner::Saver, false, true},
        TStickyCase{"FolderOwnersLinkInAStickyFolder", 01777, TOwner::Other, TOwner::Other, false, true},
        TStickyCase{"OtherUsersLinkInAFolderWithoutTheStickyBit", 0777, TOwner::Saver, TOwner::Other, false, true},
        TStickyCase{"OtherUsersLinkInAStickyFolderOthersCannotWrite", 01755, TOwner::Saver, TOwner::Other, false,
            true}),
    testcases::NameOfCase);

TEST(Chase, NamesTheRealFileWithoutLinks)
{
    TTempDir dir;
    const std::string real = fs::canonical(dir.Path).string();
    fs::create_directory(dir / "bases");
    WriteBytes(dir / "bases/lan.dat", "old");
    fs::create_symlink("bases/lan.dat", dir / "relative.dat");
    fs::create_symlink(dir / "relative.dat", dir / "absolute.dat");
    fs::create_symlink("bases", dir / "folder");
    fs::create_symlink("made.dat", dir / "dangling.dat");
    EXPECT_EQ(TargetOf(dir / "relative.dat"), real + "/bases/lan.dat");
    EXPECT_EQ(TargetOf(dir / "absolute.dat"), real + "/bases/lan.dat");
    EXPECT_EQ(TargetOf(dir / "folder/../folder/./lan.dat"), real + "/bases/lan.dat");
    EXPECT_EQ(TargetOf(dir / "dangling.dat"), real + "/made.dat");
    EXPECT_EQ(TargetOf(dir / "bases/lan.dat"), real + "/bases/lan.dat");
    // The query before a save names a link's end, and only a link's.
    EXPECT_EQ(files::QuerySave(dir / "relative.dat").LinkEnd, real + "/bases/lan.dat");
    EXPECT_EQ(files::QuerySave(dir / "dangling.dat").LinkEnd, real + "/made.dat");
    EXPECT_TRUE(files::QuerySave(dir / "dangling.dat").Taken);
    EXPECT_EQ(files::QuerySave(dir / "bases/lan.dat").LinkEnd, "");
    EXPECT_TRUE(files::QuerySave(dir / "bases/lan.dat").Taken);
    EXPECT_FALSE(files::QuerySave(dir / "folder").Taken);
    EXPECT_FALSE(files::QuerySave(dir / "missing.dat").Taken);
}

// ---------------------------------------------------------------------------------------
// Extended attributes and ACLs

TEST(SaveAttributes, AnAclSurvivesTheSaveAndNobodyGainsOrLosesAccess)
{
    if (!HasCommand("setfacl"))
        GTEST_SKIP() << "setfacl (Debian's acl) is not installed";
    TTempDir dir;
    const std::string base = dir / "base.dat";
    WriteBytes(base, Records('o', 1));
    ::chmod(base.c_str(), 0600);
    if (std::system(("setfacl -m u:nobody:r--,g::---,m::rw- " + base).c_str()) != 0)
        GTEST_SKIP() << "the file system here takes no ACL";
    const auto acl = Attribute(base, "system.posix_acl_access");
    ASSERT_TRUE(acl.has_value());
    const struct stat before = StatOf(base);

    EXPECT_EQ(Save(base, Records('n', 3)), "");
    EXPECT_EQ(ReadBytes(base), Records('n', 3));
    const struct stat after = StatOf(base);
    EXPECT_NE(after.st_ino, before.st_ino) << "the new file was to be renamed over the old one";
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(Attribute(base, "system.posix_acl_access"), acl);
    EXPECT_EQ(EntriesOf(dir.Path), std::vector<std::string>{"base.dat"});
}

TEST(SaveAttributes, TheFoldersDefaultAclIsNotGainedByAFileThatHadNone)
{
    if (!HasCommand("setfacl"))
        GTEST_SKIP() << "setfacl (Debian's acl) is not installed";
    TTempDir dir;
    const std::string folder = dir / "shared";
    fs::create_directory(folder);
    if (std::system(("setfacl -d -m u:nobody:rwx " + folder).c_str()) != 0)
        GTEST_SKIP() << "the file system here takes no ACL";
    const std::string base = folder + "/base.dat";
    WriteBytes(base, Records('o', 1));
    ASSERT_EQ(std::system(("setfacl -b " + base).c_str()), 0);
    ::chmod(base.c_str(), 0640);
    ASSERT_FALSE(Attribute(base, "system.posix_acl_access").has_value());

    EXPECT_EQ(Save(base, Records('n', 2)), "");
    EXPECT_EQ(ReadBytes(base), Records('n', 2));
    EXPECT_FALSE(Attribute(base, "system.posix_acl_access").has_value());
    EXPECT_EQ(StatOf(base).st_mode & 07777, 0640u);
}

TEST(SaveAttributes, UserAttributesSurviveTheSave)
{
    TTempDir dir;
    const std::string base = dir / "base.dat";
    WriteBytes(base, Records('o', 1));
    if (::lsetxattr(base.c_str(), "user.quorvel.origin", "lan", 3, 0) != 0)
        GTEST_SKIP() << "the file system here takes no user attributes: " << std::strerror(errno);
    EXPECT_EQ(Save(base, Records('n', 2)), "");
    EXPECT_EQ(Attribute(base, "user.quorvel.origin"), std::optional<std::string>("lan"));
}

// An attribute that the saver cannot set on a new file (security.* needs CAP_SYS_ADMIN):
// the file is rewritten in place and keeps it.
TEST(SaveAttributes, AnAttributeThatCannotBeCopiedKeepsTheFileInPlace)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "setting a security.* attribute needs root";
    TTempDir dir;
    const std::string base = dir / "base.dat";
    WriteBytes(base, Records('o', 1));
    if (::lsetxattr(base.c_str(), "security.quorvel", "kept", 4, 0) != 0)
        GTEST_SKIP() << "the file system here takes no security attributes: " << std::strerror(errno);
    ASSERT_EQ(::chown(base.c_str(), Nobody, Nobody), 0);
    const struct stat before = StatOf(base);
    const int status = RunInChild(
        [&] {
            return SaveGaveInChild(Save(base, Records('n', 2)), "");
        },
        true);
    EXPECT_CHILD_PASSED(status);
    EXPECT_EQ(ReadBytes(base), Records('n', 2));
    EXPECT_EQ(StatOf(base).st_ino, before.st_ino);
    EXPECT_EQ(Attribute(base, "security.quorvel"), std::optional<std::string>("kept"));
    EXPECT_EQ(EntriesOf(dir.Path), std::vector<std::string>{"base.dat"});
}

// ---------------------------------------------------------------------------------------
// The new file while the save is held

struct TTempCase {
    const char* Name;
    bool NamedTemp; // the fallback for a file system without O_TMPFILE
    bool OldFile;
};

class TempFileTest : public testing::TestWithParam<TTempCase> {};

TEST_P(TempFileTest, NobodyElseCanOpenItBeforeClose)
{
    const TTempCase& c = GetParam();
    THooks hooks;
    files::savetest::NoTmpFile = c.NamedTemp;
    TTempDir dir;
    const std::string base = dir / "base.dat";
    if (c.OldFile) {
        WriteBytes(base, Records('o', 1));
        // Readable by all once saved, so that only the new file's own mode protects it.
        ::chmod(base.c_str(), 0644);
    }
    const std::vector<std::string> before = EntriesOf(dir.Path);
    int held = 0;
    hooks.OnStep([&](TSaveStep step) {
        if (step != TSaveStep::TempMade && step != TSaveStep::RecordWritten)
            return;
        ++held;
        // The lock file stands while the save runs.
        std::vector<std::string> added;
        for (const std::string& name : EntriesOf(dir.Path))
            if (std::find(before.begin(), before.end(), name) == before.end() && name != ".base.dat.lock")
                added.push_back(name);
        if (!c.NamedTemp) {
            EXPECT_EQ(added, std::vector<std::string>{}) << "an O_TMPFILE file has no name until Close";
            return;
        }
        ASSERT_EQ(added.size(), 1u);
        const std::string temp = dir / added[0];
        const struct stat st = StatOf(temp);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        EXPECT_EQ(st.st_uid, ::geteuid());
        if (::geteuid() == 0 && step == TSaveStep::TempMade) {
            // Another account tries to open it.
            const int status = RunInChild(
                [&] {
                    const int fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
                    return fd < 0 && errno == EACCES ? 0 : 1;
                },
                true);
            EXPECT_EQ(status, 0) << "another user opened the new file";
        }
    });
    EXPECT_EQ(Save(base, Records('n', 3)), "");
    EXPECT_EQ(held, 4);
    EXPECT_EQ(ReadBytes(base), Records('n', 3));
    EXPECT_EQ(EntriesOf(dir.Path), std::vector<std::string>{"base.dat"});
    const mode_t mask = ::umask(022);
    ::umask(mask);
    EXPECT_EQ(StatOf(base).st_mode & 07777, c.OldFile ? 0644u : 0666u & ~mask);
}

INSTANTIATE_TEST_SUITE_P(Saves, TempFileTest,
    testing::Values(TTempCase{"TmpFileReplacingAFile", false, true}, TTempCase{"TmpFileForANewFile", false, false},
        TTempCase{"NamedFileReplacingAFile", true, true}, TTempCase{"NamedFileForANewFile", true, false}),
    testcases::NameOfCase);

// Names that another user made in advance (the old predictable ones) block no save.
TEST(TempFile, NamesMadeInAdvanceBlockNothing)
{
    THooks hooks;
    files::savetest::NoTmpFile = true;
    TTempDir dir;
    const std::string base = dir / "base.dat";
    WriteBytes(base, Records('o', 1));
    std::vector<std::string> names{"base.dat"};
    for (int k = 0; k < 100; ++k) {
        const std::string name = ".quorvel-" + std::to_string(::getpid()) + "-" + std::to_string(k) + ".tmp";
        WriteBytes(dir / name, "");
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(Save(base, Records('n', 1)), "");
    EXPECT_EQ(ReadBytes(base), Records('n', 1));
    EXPECT_EQ(EntriesOf(dir.Path), names);
}

// ---------------------------------------------------------------------------------------
// A file-size limit with SIGXFSZ left as it is by default

class FileSizeLimitTest : public testing::TestWithParam<TWayCase> {};

TEST_P(FileSizeLimitTest, GivesDiskFullAndKeepsTheOldBytes)
{
    THooks hooks;
    TTempDir dir;
    const std::string base = dir / "base.dat";
    const std::vector<std::string> names = LayOut(dir.Path.string(), GetParam().Way, Records('o', 2));
    const int status = RunInChild(
        [&] {
            const rlimit limit{1000, 1000};
            if (std::signal(SIGXFSZ, SIG_DFL) == SIG_ERR || ::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                return 2;
            const std::string got = Save(base, Records('n', 50));
            if (got != "Disk full") {
                std::fprintf(stderr, "the save gave \"%s\"\n", got.c_str());
                return 1;
            }
            struct sigaction now {};
            ::sigaction(SIGXFSZ, nullptr, &now);
            if (now.sa_handler != SIG_DFL) {
                std::fprintf(stderr, "SIGXFSZ was left ignored\n");
                return 3;
            }
            return 0;
        },
        false);
    EXPECT_EQ(status, 0) << "-1: the saver died, e.g. of SIGXFSZ";
    EXPECT_EQ(ReadBytes(base), Records('o', 2));
    EXPECT_EQ(EntriesOf(dir.Path), names);
}

INSTANTIATE_TEST_SUITE_P(Saves, FileSizeLimitTest, testing::ValuesIn(Ways), testcases::NameOfCase);

// When even the old bytes cannot be put back, the backup stays and the message names it.
TEST(InPlace, AFailureThatCannotPutTheOldBytesBackNamesTheBackup)
{
    THooks hooks;
    TTempDir dir;
    const std::string base = dir / "base.dat";
    LayOut(dir.Path.string(), TWay::InPlace, Records('o', 10));
    const int status = RunInChild(
        [&] {
            // Once the backup is made, the file may no longer grow past 500 bytes: neither
            // the new records nor the old ones fit.
            hooks.OnStep([](TSaveStep step) {
                if (step == TSaveStep::BackupMade) {
                    const rlimit limit{500, 500};
                    ::setrlimit(RLIMIT_FSIZE, &limit);
                }
            });
            const std::string got = Save(base, Records('n', 10));
            const std::string start = "Disk full; the old file is kept in ";
            if (got.rfind(start, 0) != 0) {
                std::fprintf(stderr, "the save gave \"%s\"\n", got.c_str());
                return 1;
            }
            const std::string backup = got.substr(start.size());
            if (ReadBytes(backup) != Records('o', 10)) {
                std::fprintf(stderr, "%s does not hold the old file\n", backup.c_str());
                return 1;
            }
            return EndsWith(backup, ".backup") && backup.rfind(fs::canonical(dir.Path).string() + "/.base.dat.", 0) == 0
                ? 0
                : 4;
        },
        false);
    EXPECT_EQ(status, 0);
    const std::vector<std::string> left = EntriesOf(dir.Path);
    ASSERT_EQ(left.size(), 3u);
    EXPECT_TRUE(EndsWith(left[0], ".backup")) << left[0];
}

// A rewrite in place whose backup cannot be made (the file system is full) fails with
// the file untouched and nothing beside it.
TEST(InPlace, NoRoomForTheBackupLeavesTheFileUntouched)
{
    THooks hooks;
    TTempDir dir;
    const std::string base = dir / "base.dat";
    const std::vector<std::string> names = LayOut(dir.Path.string(), TWay::InPlace, Records('o', 3));
    const int status = RunInChild(
        [&] {
            // The backup's other folders are the test's own, not the user's.
            ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
            // Room for the file but not for its copy.
            const rlimit limit{200, 200};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            return Save(base, Records('n', 1)) == "Disk full" ? 0 : 1;
        },
        false);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadBytes(base), Records('o', 3));
    EXPECT_EQ(EntriesOf(dir.Path), names);
}

// ---------------------------------------------------------------------------------------
// A bind-mounted file cannot take a new file's name: it is rewritten in place.

TEST(BindMount, TheFileIsRewrittenInPlace)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a bind mount needs root";
    THooks hooks;
    TTempDir dir;
    const std::string volume = dir / "volume.dat";
    const std::string base = dir / "base.dat";
    WriteBytes(volume, Records('o', 2));
    WriteBytes(base, "");
    if (::mount(volume.c_str(), base.c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "no bind mount can be made here: " << std::strerror(errno);
    const std::string got = Save(base, Records('n', 3));
    const std::string seen = ReadBytes(base);
    ::umount2(base.c_str(), MNT_DETACH);
    EXPECT_EQ(got, "");
    EXPECT_EQ(seen, Records('n', 3));
    EXPECT_EQ(ReadBytes(volume), Records('n', 3));
    EXPECT_EQ(EntriesOf(dir.Path), (std::vector<std::string>{"base.dat", "volume.dat"}));
}

// ---------------------------------------------------------------------------------------
// A kill at every step: the file, or its backup, always holds a whole base.

struct TKillCase {
    const char* Name;
    TWay Way;
    int OldRecords;
    int NewRecords;
    bool ReadOnlyFolder; // in place as an ordinary user, the backup in the state folder
};

class KillTest : public testing::TestWithParam<TKillCase> {};

// Set in the child: the step call at which it kills itself (0: never), and the calls so far.
int KillAtCall = 0;
int StepCalls = 0;

void KillAtItsStep(TSaveStep)
{
    if (++StepCalls == KillAtCall)
        ::kill(::getpid(), SIGKILL);
}

TEST_P(KillTest, LeavesTheFileOrItsBackupWhole)
{
    const TKillCase& c = GetParam();
    THooks hooks;
    TTempDir dir;
    const std::string folder = dir / "f";
    const std::string state = dir / "state";
    fs::create_directory(folder);
    fs::create_directory(state);
    // Where the saver makes its state folder's backups.
    const std::string stateFolder = state + "/quorvel";
    const std::string base = folder + "/base.dat";
    const std::string oldBytes = Records('o', c.OldRecords);
    const std::string newBytes = Records('n', c.NewRecords);
    const bool unprivileged = c.ReadOnlyFolder;
    // Only a folder that nobody else may write is trusted with a backup.
    ::chmod(dir.Path.c_str(), 0755);
    if (unprivileged && ::geteuid() == 0) {
        ASSERT_EQ(::chown(state.c_str(), Nobody, Nobody), 0);
    }
    ::chmod(state.c_str(), 0700);

    std::vector<std::string> names;
    const auto lay = [&] {
        ::chmod(folder.c_str(), 0777);
        for (const std::string& name : EntriesOf(folder))
            if (name != "base.dat" && name != "other.dat")
                fs::remove(folder + "/" + name);
        for (const std::string& name : EntriesOf(stateFolder))
            fs::remove(stateFolder + "/" + name);
        names = LayOut(folder, c.Way, oldBytes);
        ::chmod(base.c_str(), 0666);
        if (c.ReadOnlyFolder)
            ::chmod(folder.c_str(), 0555);
    };
    // The child saves with the hook; its exit status is the number of steps it went through.
    const auto run = [&](int killAt) {
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (unprivileged && ::geteuid() == 0
                && (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0))
                ::_exit(CannotDropRoot);
            if (c.ReadOnlyFolder && ::access(folder.c_str(), W_OK) == 0)
                ::_exit(PermissionsIgnored);
            ::setenv("XDG_STATE_HOME", state.c_str(), 1);
            KillAtCall = killAt;
            StepCalls = 0;
            files::savetest::OnStep = KillAtItsStep;
            const std::string got = Save(base, newBytes);
            if (got != "") {
                std::fprintf(stderr, "the save gave \"%s\"\n", got.c_str());
                ::_exit(250);
            }
            ::_exit(std::min(StepCalls, 200));
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return status;
    };

    lay();
    const int counted = run(0);
    ASSERT_TRUE(WIFEXITED(counted));
    if (WEXITSTATUS(counted) == CannotDropRoot)
        GTEST_SKIP() << "running as root and unable to become an unprivileged user";
    if (WEXITSTATUS(counted) == PermissionsIgnored)
        GTEST_SKIP() << "permission bits do not apply here";
    const int steps = WEXITSTATUS(counted);
    ASSERT_GT(steps, c.NewRecords);
    ASSERT_LT(steps, 200);
    EXPECT_EQ(ReadBytes(base), newBytes);

    int neither = 0;
    for (int k = 1; k <= steps; ++k) {
        lay();
        const int status = run(k);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "step " << k;
        const std::string held = ReadBytes(base);
        std::vector<std::string> backups;
        for (const std::string& where : {folder, stateFolder})
            for (const std::string& name : EntriesOf(where))
                if (EndsWith(name, ".backup"))
                    backups.push_back(ReadBytes(where + "/" + name));
        const bool whole = held == oldBytes || held == newBytes;
        if (!whole)
            ++neither;
        EXPECT_TRUE(whole || std::find(backups.begin(), backups.end(), oldBytes) != backups.end())
            << "killed at step " << k << " of " << steps << ": the file holds " << held.size()
            << " bytes that are neither base, and no backup holds the old one";
        // The dead saver's lock went with it.
        EXPECT_EQ(Load(base), held) << "step " << k;
        if (c.Way == TWay::InPlace) {
            EXPECT_EQ(ReadBytes(folder + "/other.dat"), held);
        }
        if (c.Way == TWay::TmpFile) {
            for (const std::string& name : EntriesOf(folder))
                EXPECT_TRUE(name == "base.dat" || EndsWith(name, ".tmp") || name == ".base.dat.lock") << name;
        }
    }
    if (c.Way == TWay::InPlace) {
        EXPECT_GT(neither, 0) << "no kill fell between the first record written in place and the cut";
    }
}

INSTANTIATE_TEST_SUITE_P(Saves, KillTest,
    testing::Values(TKillCase{"InPlaceShorterBase", TWay::InPlace, 6, 3, false},
        TKillCase{"InPlaceLongerBase", TWay::InPlace, 3, 6, false},
        TKillCase{"InPlaceInAReadOnlyFolder", TWay::InPlace, 6, 3, true},
        TKillCase{"TmpFile", TWay::TmpFile, 6, 3, false}, TKillCase{"NamedTemp", TWay::NamedTemp, 6, 3, false}),
    testcases::NameOfCase);

// ---------------------------------------------------------------------------------------
// Two saves at once, and a reader beside them

class TwoSavesTest : public testing::TestWithParam<TWayCase> {};

TEST_P(TwoSavesTest, TheFileIsAlwaysOneOfTheBases)
{
    THooks hooks;
    TTempDir dir;
    const std::string base = dir / "base.dat";
    const std::string oldBytes = Records('o', 5);
    const std::string bases[] = {Records('a', 3), Records('b', 7)};
    const std::vector<std::string> names = LayOut(dir.Path.string(), GetParam().Way, oldBytes);
    constexpr int Saves = 60;
    std::fflush(nullptr);
    pid_t savers[2];
    for (int s = 0; s < 2; ++s) {
        savers[s] = ::fork();
        if (savers[s] == 0) {
            int locked = 0;
            for (int k = 0; k < Saves; ++k) {
                const std::string got = Save(base, bases[s]);
                if (got == "File locked") {
                    ++locked;
                } else if (got != "") {
                    std::fprintf(stderr, "saver %d: \"%s\"\n", s, got.c_str());
                    ::_exit(1);
                }
                // A little apart, so that the two savers take turns in every order.
                ::usleep(useconds_t(::getpid() * 7919 + k * 104729) % 400);
            }
            if (locked > 0)
                std::fprintf(stderr, "saver %d: %d of %d saves found the file locked\n", s, locked, Saves);
            ::_exit(locked == Saves ? 2 : 0);
        }
    }
    int reads = 0;
    int running = 2;
    int statuses[2] = {-1, -1};
    while (running > 0) {
        const std::string seen = Load(base);
        // A load that meets a save in place for longer than it waits says so.
        if (seen != "!File being saved") {
            ++reads;
            EXPECT_TRUE(seen == oldBytes || seen == bases[0] || seen == bases[1])
                << "a load read " << seen.size() << " bytes that are no base: "
                << seen.substr(0, std::min<std::size_t>(seen.size(), 40));
        }
        for (int s = 0; s < 2; ++s) {
            int status = 0;
            if (statuses[s] == -1 && ::waitpid(savers[s], &status, WNOHANG) == savers[s]) {
                statuses[s] = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                --running;
            }
        }
        ::usleep(300);
    }
    EXPECT_EQ(statuses[0], 0);
    EXPECT_EQ(statuses[1], 0);
    EXPECT_GT(reads, 0);
    const std::string last = ReadBytes(base);
    EXPECT_TRUE(last == bases[0] || last == bases[1]);
    EXPECT_EQ(EntriesOf(dir.Path), names);
}

INSTANTIATE_TEST_SUITE_P(Saves, TwoSavesTest, testing::ValuesIn(Ways), testcases::NameOfCase);

// ---------------------------------------------------------------------------------------
// Locks: savers keep each other out, and a reader keeps nobody out

// Another open of the file holds an open-file-description lock of the given kind: a
// shared one on a descriptor open only for reading, as anybody who may read it can take.
class THeldLock {
public:
    THeldLock(const std::string& path, short type)
    {
        Fd = ::open(path.c_str(), (type == F_RDLCK ? O_RDONLY : O_RDWR) | O_CLOEXEC);
        struct flock lock {};
        lock.l_type = type;
        lock.l_whence = SEEK_SET;
        Held = Fd >= 0 && ::fcntl(Fd, F_OFD_SETLK, &lock) == 0;
    }
    ~THeldLock() { Release(); }
    THeldLock(const THeldLock&) = delete;
    THeldLock& operator=(const THeldLock&) = delete;
    void Release()
    {
        if (Fd >= 0)
            ::close(Fd);
        Fd = -1;
    }
    int Fd = -1;
    bool Held = false;
};

// The lock file of base.dat in folder, held as a live save holds it.
class TLiveSaver {
public:
    TLiveSaver(const std::string& folder, bool inPlace)
    {
        const int dir = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        Held = dir >= 0 && Lock.Acquire(dir, "base.dat", files::DeadlineIn(0));
        if (inPlace)
            Lock.MarkInPlace();
        if (dir >= 0)
            ::close(dir);
    }
    files::TLockFile Lock;
    bool Held = false;
};

enum class THolder { Reader, Saver, InPlaceSaver, DeadSaver };

struct TLockCase {
    const char* Name;
    THolder Holder;
    TWay Way;
    bool Saving;          // a save meets it, else a load
    const char* Expected; // the error, "" for none
};

class LockTest : public testing::TestWithParam<TLockCase> {};

TEST_P(LockTest, OnlyASaveKeepsAnotherOut)
{
    const TLockCase& c = GetParam();
    THooks hooks;
    // Nothing is waited for: what keeps the operation out fails it at once.
    files::savetest::LockWaitMs = 0;
    files::savetest::ReaderWaitMs = 0;
    TTempDir dir;
    const std::string base = dir / "base.dat";
    std::vector<std::string> names = LayOut(dir.Path.string(), c.Way, Records('o', 2));
    std::optional<THeldLock> lock;
    std::optional<TLiveSaver> saver;
    switch (c.Holder) {
    case THolder::Reader:
        lock.emplace(base, F_RDLCK);
        ASSERT_TRUE(lock->Held);
        break;
    case THolder::InPlaceSaver:
        lock.emplace(base, F_WRLCK);
        ASSERT_TRUE(lock->Held);
        [[fallthrough]];
    case THolder::Saver:
        saver.emplace(dir.Path.string(), c.Holder == THolder::InPlaceSaver);
        ASSERT_TRUE(saver->Held);
        names.push_back(".base.dat.lock");
        break;
    case THolder::DeadSaver:
        // A lock file that nobody holds, as a killed saver leaves it.
        WriteBytes(dir / ".base.dat.lock", "");
        if (!c.Saving)
            names.push_back(".base.dat.lock");
        break;
    }
    std::sort(names.begin(), names.end());
    const std::string expected = c.Expected;
    if (c.Saving) {
        EXPECT_EQ(Save(base, Records('n', 1)), expected);
        EXPECT_EQ(ReadBytes(base), expected.empty() ? Records('n', 1) : Records('o', 2));
    } else {
        EXPECT_EQ(Load(base), expected.empty() ? Records('o', 2) : "!" + expected);
    }
    EXPECT_EQ(EntriesOf(dir.Path), names);
}

INSTANTIATE_TEST_SUITE_P(Files, LockTest,
    testing::Values(TLockCase{"AReaderKeepsNoSaveOut", THolder::Reader, TWay::TmpFile, true, ""},
        TLockCase{"AReaderKeepsNoSaveInPlaceOut", THolder::Reader, TWay::InPlace, true, ""},
        TLockCase{"AReaderKeepsNoNamedSaveOut", THolder::Reader, TWay::NamedTemp, true, ""},
        TLockCase{"ASaverKeepsASaveOut", THolder::Saver, TWay::TmpFile, true, "File locked"},
        TLockCase{"ASaverKeepsASaveInPlaceOut", THolder::Saver, TWay::InPlace, true, "File locked"},
        TLockCase{"AKilledSaverKeepsNoSaveOut", THolder::DeadSaver, TWay::TmpFile, true, ""},
        TLockCase{"AKilledSaverKeepsNoSaveInPlaceOut", THolder::DeadSaver, TWay::InPlace, true, ""},
        TLockCase{"ASaveInPlaceKeepsALoadOut", THolder::InPlaceSaver, TWay::InPlace, false, "File being saved"},
        TLockCase{"ASaveByRenameKeepsNoLoadOut", THolder::Saver, TWay::TmpFile, false, ""},
        TLockCase{"AKilledSaverKeepsNoLoadOut", THolder::DeadSaver, TWay::InPlace, false, ""},
        TLockCase{"AReaderKeepsNoLoadOut", THolder::Reader, TWay::TmpFile, false, ""}),
    testcases::NameOfCase);

// Another account that may only read the base holds a shared lock on it for as long as
// it likes: the owner's saves go ahead, by rename and in place alike.
TEST(Lock, AnotherAccountsReadLockStopsNoSave)
{
    THooks hooks;
    TTempDir dir;
    const TSecondAccount account;
    for (const TWay way : {TWay::TmpFile, TWay::InPlace}) {
        SCOPED_TRACE(way == TWay::TmpFile ? "by rename" : "in place");
        const std::string base = dir / "base.dat";
        LayOut(dir.Path.string(), way, Records('o', 2));
        ::chmod(base.c_str(), 0644);
        int locked[2];
        int release[2];
        ASSERT_EQ(::pipe(locked), 0);
        ASSERT_EQ(::pipe(release), 0);
        std::fflush(nullptr);
        const pid_t reader = ::fork();
        if (reader == 0) {
            ::close(locked[0]);
            ::close(release[1]);
            if (account.Made() && (::setgroups(0, nullptr) != 0 || ::setgid(account.Gid) != 0 || ::setuid(account.Uid) != 0))
                ::_exit(CannotDropRoot);
            const THeldLock held(base, F_RDLCK);
            const char ready = held.Held ? 'y' : 'n';
            ::write(locked[1], &ready, 1);
            char end = 0;
            ::read(release[0], &end, 1);
            ::_exit(0);
        }
        ::close(locked[1]);
        ::close(release[0]);
        char ready = 0;
        ASSERT_EQ(::read(locked[0], &ready, 1), 1);
        EXPECT_EQ(ready, 'y') << "the reader could not take its lock";
        EXPECT_EQ(Save(base, Records('n', 3)), "");
        EXPECT_EQ(ReadBytes(base), Records('n', 3));
        ::close(release[1]);
        ::close(locked[0]);
        int status = 0;
        ::waitpid(reader, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        if (way == TWay::InPlace) {
            fs::remove(dir / "other.dat");
        }
    }
    EXPECT_EQ(EntriesOf(dir.Path), std::vector<std::string>{"base.dat"});
}

// In a folder that takes no new file, the file's own lock is all that keeps savers
// apart: a reader's lock held past the wait refuses the save and leaves the file.
TEST(Lock, AReadLockInAFolderThatTakesNoFileRefusesTheSave)
{
    THooks hooks;
    files::savetest::ReaderWaitMs = 0;
    TTempDir dir;
    const std::string folder = dir / "f";
    fs::create_directory(folder);
    const std::string base = folder + "/base.dat";
    WriteBytes(base, Records('o', 2));
    ::chmod(base.c_str(), 0666);
    ::chmod(folder.c_str(), 0555);
    const THeldLock held(base, F_RDLCK);
    ASSERT_TRUE(held.Held);
    const int status = RunInChild(
        [&] {
            if (::access(folder.c_str(), W_OK) == 0)
                return PermissionsIgnored;
            ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
            return SaveGaveInChild(Save(base, Records('n', 1)), "File locked");
        },
        true);
    EXPECT_CHILD_PASSED(status);
    EXPECT_EQ(ReadBytes(base), Records('o', 2));
}

// A load while a save writes over the file says so, and reads no mix, whether the save
// holds the file's lock or a reader's lock kept it from taking it.
TEST(Lock, ALoadDuringASaveInPlaceSaysSo)
{
    for (const bool reader : {false, true}) {
        SCOPED_TRACE(reader ? "a reader holds the file" : "nobody else holds the file");
        THooks hooks;
        files::savetest::LockWaitMs = 0;
        files::savetest::ReaderWaitMs = 0;
        TTempDir dir;
        const std::string base = dir / "base.dat";
        LayOut(dir.Path.string(), TWay::InPlace, Records('o', 4));
        std::optional<THeldLock> held;
        if (reader)
            held.emplace(base, F_RDLCK);
        std::vector<std::string> seen;
        hooks.OnStep([&](TSaveStep step) {
            if (step == TSaveStep::RecordWritten)
                seen.push_back(Load(base));
        });
        EXPECT_EQ(Save(base, Records('n', 2)), "");
        EXPECT_EQ(seen, (std::vector<std::string>{"!File being saved", "!File being saved"}));
        EXPECT_EQ(Load(base), Records('n', 2));
    }
}

TEST(Lock, ASaveWaitsForALockThatIsSoonGivenUp)
{
    THooks hooks;
    TTempDir dir;
    const std::string base = dir / "base.dat";
    LayOut(dir.Path.string(), TWay::InPlace, Records('o', 2));
    THeldLock held(base, F_WRLCK);
    ASSERT_TRUE(held.Held);
    std::atomic<bool> waiting{false};
    std::thread release([&] {
        while (!waiting)
            std::this_thread::yield();
        // Well within the two seconds that a save waits.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        held.Release();
    });
    waiting = true;
    EXPECT_EQ(Save(base, Records('n', 1)), "");
    release.join();
    EXPECT_EQ(ReadBytes(base), Records('n', 1));
}

// ---------------------------------------------------------------------------------------
// Reading until the end of the data

TEST(Load, AFileThatReportsNoSizeIsReadToTheEndOfItsData)
{
    struct stat st {};
    ASSERT_EQ(::stat("/proc/self/status", &st), 0);
    ASSERT_EQ(st.st_size, 0) << "a file that reports a size of 0 was wanted";
    TRecordFile file(RecordSize);
    file.Reset("/proc/self/status");
    std::string bytes;
    std::array<char, RecordSize> record{};
    std::string error;
    try {
        while (!file.Eof()) {
            file.Read(record.data());
            bytes.append(record.data(), RecordSize);
        }
    } catch (const EInOutError& e) {
        error = e.what();
    }
    // /proc/self/status is some hundred bytes long and seldom a multiple of 96.
    EXPECT_GE(bytes.size(), 5 * RecordSize);
    EXPECT_EQ(bytes.rfind("Name:", 0), 0u);
    EXPECT_TRUE(error.empty() || error == "Read beyond end of file") << error;
}

} // namespace
