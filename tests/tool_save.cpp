// quorvel-kb's saves and loads under real faults: the backup that a save cut short left
// refuses every command, named, until it is put back; a pipe that nobody reads; and the
// link rule for a pipe that another user's link leads to.

#include "support/cases.h"
#include "support/filetest.h"
#include "support/save_test.h"
#include "support/tool_run.h"
#include "kb/kbfile.h"
#include "kb/kbtext.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

const std::string LanDat = std::string(QUORVEL_EXAMPLES) + "/lan.dat";

TEST(ToolUnfinishedSave, EveryCommandRefusesTheFileUntilTheBackupIsPutBack)
{
    THooks hooks;
    TTempDir dir;
    const std::string base = dir / "base.dat";
    const std::string old = ReadBytes(LanDat);
    WriteBytes(base, old);
    // A second hard link matters to a save: a rename over base.dat would part the two names. The
    // save below is killed at a step of writing in place.
    ASSERT_EQ(::link(base.c_str(), (dir / "other.dat").c_str()), 0);
    ASSERT_TRUE(SaveKilledAt(base, Records('n', 3), TSaveStep::InPlaceSynced));
    const std::string backup = files::UnfinishedBackup(base);
    ASSERT_NE(backup, "");
    // The text is valid, so the build in the list below can only be refused for its output file.
    WriteBytes(dir / "base.txt", kb::FormatBaseText({}));
    const std::string refusal = "quorvel-kb: " + base + ": A save of the file did not finish; the old file is kept in "
        + backup + "; 'quorvel-kb restore " + base + "' puts it back, or remove the backup to keep the file as it is\n";
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{{"dump", base},
             {"dump", "--json", base}, {"check", base}, {"consult", base}, {"graph", base},
             {"build", dir / "base.txt", "-o", base}}) {
        SCOPED_TRACE(args.front());
        const TRun run = Kb(args);
        EXPECT_EQ(run.Status, 1);
        // Whatever precedes the first "quorvel-kb: " is dropped; from there to the end the text
        // must match exactly.
        EXPECT_EQ(run.Err.substr(run.Err.find("quorvel-kb: ")), refusal);
    }
    // Read after all the refused commands and before the restore, to show below that the file
    // really differed from the old base.
    const std::string cut = ReadBytes(base);

    const TRun restored = Kb({"restore", base});
    EXPECT_EQ(restored.Status, 0);
    EXPECT_EQ(restored.Err, "quorvel-kb: " + base + ": the old base is back from " + backup + "\n");
    EXPECT_NE(cut, old);
    EXPECT_EQ(ReadBytes(base), old);
    EXPECT_EQ(Kb({"check", base}).Status, 0);
    // The backup is gone from the folder after the restore, which is why the second restore below
    // finds nothing to put back.
    EXPECT_EQ(EntriesOf(dir.Path), (std::vector<std::string>{"base.dat", "base.txt", "other.dat"}));

    const TRun again = Kb({"restore", base});
    EXPECT_EQ(again.Status, 1);
    EXPECT_EQ(again.Err,
        "quorvel-kb: " + base + ": no save of this file was left unfinished; there is no backup to put back\n");
}

// Opening a pipe for writing normally blocks until a reader comes, and Kb waits without a time
// limit, so a tool that blocked here would hang the test.
TEST(ToolStreams, APipeThatNobodyReadsIsReportedAtOnce)
{
    TTempDir dir;
    const std::string fifo = dir / "out.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const TRun run = Kb({"build", std::string(QUORVEL_EXAMPLES) + "/lan.txt", "-o", fifo});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, "quorvel-kb: " + fifo + ": No program reads the pipe\n");
}

// Another user's link in a world-writable sticky folder is not followed to her pipe,
// whatever fs.protected_symlinks says, and her pipe there is not written either.
TEST(ToolStreams, HerLinkAndHerPipeInAStickyFolderAreRefused)
{
    const TSecondAccount her;
    if (!her.Made())
        GTEST_SKIP() << her.Reason;
    TTempDir dir;
    const std::string shared = dir / "shared";
    std::filesystem::create_directory(shared);
    const std::string fifo = shared + "/her.fifo";
    // The umask can cut mkfifo's mode, so chmod sets it again: the pipe's own permission bits let
    // everyone write, and a refusal cannot come from them.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    ::chmod(fifo.c_str(), 0666);
    ASSERT_EQ(::chown(fifo.c_str(), her.Uid, her.Gid), 0);
    std::filesystem::create_symlink(fifo, shared + "/base.dat");
    // lchown changes the owner of the link itself; chown would follow it to the pipe.
    ASSERT_EQ(::lchown((shared + "/base.dat").c_str(), her.Uid, her.Gid), 0);
    ::chmod(shared.c_str(), 01777);
    // O_NONBLOCK lets the read end open before there is a writer. With a reader present, the
    // refusal cannot be the one for a pipe that nobody reads.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    for (const std::string& target : {shared + "/base.dat", fifo}) {
        const TRun run = Kb({"build", std::string(QUORVEL_EXAMPLES) + "/lan.txt", "-o", target});
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Err, "quorvel-kb: " + target + ": File access denied\n");
    }
    char got[96];
    // With no writer left and nothing written, read returns 0; bytes in the pipe would give a
    // positive count, and a writer still open would give -1.
    EXPECT_EQ(::read(reader, got, sizeof got), 0) << "her pipe received the base";
    ::close(reader);
}

} // namespace
