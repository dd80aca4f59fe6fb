// quorvel-kb dump and build as a user runs them: the round trips of the sample base and
// of odd files, the refusals with their line, and the writing of a base wherever its
// name leads.
#include "support/cases.h"
#include "support/filetest.h"
#include "support/odd_base.h"
#include "support/tool_kb.h"
#include "support/tool_run.h"

#include "kb/kbfile.h"
#include "kb/kbtext.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <filesystem>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <vector>

using kb::TKbRecord;
using oddbase::Bytes;
using oddbase::Record;
using namespace kbtest;

namespace {

// Together with the next test this ties the two sample files to each other: a change to one
// without the other fails in both directions.
TEST_F(QuorvelKbTest, LanTextBuildsTheCommittedLanDat)
{
    const TRun run = Kb({"build", LanTxt, "-o", Dir / "lan.dat"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(ReadBytes(Dir / "lan.dat"), ReadBytes(LanDat));
}

TEST_F(QuorvelKbTest, LanDatDumpsAsLanText)
{
    const TRun run = Kb({"dump", LanDat});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, ReadBytes(LanTxt));
}

TEST_F(QuorvelKbTest, AnOddFileComesBackByteForByte)
{
    // The expected bytes come from the test's own helper, not from the tool, so an error that dump
    // and build share cannot hide.
    const std::string bytes = Bytes(oddbase::OddBase());
    WriteBytes(Dir / "odd.dat", bytes);

    const TRun dump = Kb({"dump", Dir / "odd.dat"});
    ASSERT_EQ(dump.Status, 0) << dump.Err;
    WriteBytes(Dir / "odd.txt", dump.Out);
    const TRun build = Kb({"build", Dir / "odd.txt", "-o", Dir / "again.dat"});
    ASSERT_EQ(build.Status, 0) << build.Err;
    EXPECT_EQ(ReadBytes(Dir / "again.dat"), bytes);
    // The text must also be stable: dumping the rebuilt file gives the first dump again.
    EXPECT_EQ(Kb({"dump", Dir / "again.dat"}).Out, dump.Out);
}

TEST_F(QuorvelKbTest, AnEmptyBaseIsAnEmptyFile)
{
    // A comment line makes no record, so the result is a file of zero bytes, and dumping that
    // gives the text form of an empty list.
    WriteBytes(Dir / "empty.txt", "# nothing yet\n");
    ASSERT_EQ(Kb({"build", Dir / "empty.txt", "-o", Dir / "empty.dat"}).Status, 0);
    EXPECT_EQ(ReadBytes(Dir / "empty.dat"), "");
    EXPECT_EQ(Kb({"dump", Dir / "empty.dat"}).Out, kb::FormatBaseText({}));
}

TEST_F(QuorvelKbTest, MalformedTextIsRefusedWithItsLineAndNothingIsWritten)
{
    WriteBytes(Dir / "bad.txt", "component 1 \"A\"\n# fine so far\nnetwork 2 \"N\" 1\n");
    // The old content is a marker: a build that truncated its target before parsing the text would
    // lose it.
    WriteBytes(Dir / "kept.dat", "old");

    const TRun run = Kb({"build", Dir / "bad.txt", "-o", Dir / "kept.dat"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "quorvel-kb: " + (Dir / "bad.txt")
            + ":3: expected \"=\" and the constituents after the name, found \"1\"\n");
    EXPECT_EQ(ReadBytes(Dir / "kept.dat"), "old");

    EXPECT_EQ(Kb({"build", Dir / "bad.txt", "-o", Dir / "new.dat"}).Status, 1);
    // The listing shows that the refused build made no new.dat and left no temporary file behind
    // either.
    EXPECT_EQ(Dir.Entries(), (std::vector<std::string>{"bad.txt", "kept.dat"}));
}

TEST_F(QuorvelKbTest, BuildReportsFilesItCannotReadOrWrite)
{
    const TRun missing = Kb({"build", Dir / "none.txt", "-o", Dir / "x.dat"});
    EXPECT_EQ(missing.Status, 1);
    EXPECT_EQ(missing.Err, "quorvel-kb: " + (Dir / "none.txt") + ": File not found\n");

    WriteBytes(Dir / "ok.txt", "component 1 \"A\"\n");
    const TRun unwritable = Kb({"build", Dir / "ok.txt", "-o", Dir / "no/such/dir.dat"});
    EXPECT_EQ(unwritable.Status, 1);
    // Only the path is looked for, so the wording of the reason after it is left open.
    EXPECT_NE(unwritable.Err.find("no/such/dir.dat: "), std::string::npos) << unwritable.Err;
}

TEST_F(QuorvelKbTest, DumpThatFailsWritesNothingAndSaysWhy)
{
    const std::vector<TKbRecord> two{Record(1, "A"), Record(2, "B")};
    // Two whole records and then 50 bytes, too few for a third: the message counts the whole
    // records that came before the cut.
    WriteRecords(Dir / "cut.dat", two, std::string(50, '\0'));
    const TRun cut = Kb({"dump", Dir / "cut.dat"});
    EXPECT_EQ(cut.Status, 1);
    EXPECT_EQ(cut.Out, "");
    EXPECT_EQ(cut.Err, "quorvel-kb: " + (Dir / "cut.dat") + ": Read beyond end of file after record 2\n");

    // The record has ten constituents and its Count is raised to 11 by hand. It stands second with
    // Id 5, so the message must tell the position from the Id.
    TKbRecord eleven = Record(5, "Много", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 1);
    eleven.Count = 11;
    WriteRecords(Dir / "eleven.dat", {two[0], eleven, two[1]});
    const TRun wide = Kb({"dump", Dir / "eleven.dat"});
    EXPECT_EQ(wide.Status, 1);
    EXPECT_EQ(wide.Out, "");
    EXPECT_EQ(wide.Err,
        "quorvel-kb: " + (Dir / "eleven.dat") + ": record 2 (Id 5) has a Count of 11, which the text form cannot carry\n");

    // A base the program refuses: build would refuse its text too.
    WriteRecords(Dir / "large.dat", Components(MaxFacts + 1));
    // The file has one component more than MaxFacts, the smallest size that breaks the limit on
    // facts.
    const TRun large = Kb({"dump", Dir / "large.dat"});
    EXPECT_EQ(large.Status, 1);
    EXPECT_EQ(large.Out, "");
    EXPECT_EQ(large.Err, "quorvel-kb: " + (Dir / "large.dat")
            + ": more than the program holds (50 facts, 40 derived facts); the program refuses to load it\n");

    const TRun missing = Kb({"dump", Dir / "none.dat"});
    EXPECT_EQ(missing.Status, 1);
    EXPECT_EQ(missing.Out, "");
    EXPECT_EQ(missing.Err, "quorvel-kb: " + (Dir / "none.dat") + ": File not found\n");
}

TEST_F(QuorvelKbTest, DumpJsonShowsTheTablesAsTheLoadLeavesThem)
{
    // Each record becomes a fact, but only those with two or more constituents here become rules:
    // record 1 has none and record 3 has one, so four facts and two rules are expected.
    WriteRecords(Dir / "base.dat",
        {Record(1, "Кабель"), Record(2, "Сеть", {1, 1}, 1), Record(3, "Один", {1}, 1), Record(4, "Сборка", {1, 2}, 2)});
    const TRun run = Kb({"dump", "--json", Dir / "base.dat"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    // Both sides are compared as parsed JSON, so spacing and the order of keys do not matter.
    EXPECT_EQ(Json(run), ParseObject(R"j({"facts": [{"id": 1, "name": "Кабель"}, {"id": 2, "name": "Сеть"},
        {"id": 3, "name": "Один"}, {"id": 4, "name": "Сборка"}],
        "rules": [{"id": 2, "parts": [1, 1], "isgoal": 1}, {"id": 4, "parts": [1, 2], "isgoal": 2}],
        "error": null})j"));
}

TEST_F(QuorvelKbTest, DumpJsonCarriesTheLoadsError)
{
    // Three stray bytes follow two whole records. The load keeps what it read before the error, so
    // both facts and the rule are still in the JSON beside the error text.
    WriteRecords(Dir / "cut.dat", {Record(1, "A"), Record(2, "N", {1, 1}, 1)}, "xyz");
    const TRun cut = Kb({"dump", "--json", Dir / "cut.dat"});
    EXPECT_EQ(cut.Status, 1);
    EXPECT_EQ(Json(cut), ParseObject(R"j({"facts": [{"id": 1, "name": "A"}, {"id": 2, "name": "N"}],
        "rules": [{"id": 2, "parts": [1, 1], "isgoal": 1}], "error": "Read beyond end of file"})j"));
    // Unlike the plain dump, this message does not say after which record the reading stopped.
    EXPECT_EQ(cut.Err, "quorvel-kb: " + (Dir / "cut.dat") + ": Read beyond end of file\n");

    std::vector<TKbRecord> many;
    for (int id = 1; id <= MaxFacts + 1; ++id)
        many.push_back(Record(id, "f"));
    // Too many facts differ from a cut file: here the tables come out empty instead of holding the
    // records that fit. The output is still whole JSON, with exit status 1.
    WriteRecords(Dir / "many.dat", many);
    const TRun large = Kb({"dump", "--json", Dir / "many.dat"});
    EXPECT_EQ(large.Status, 1);
    EXPECT_EQ(Json(large),
        ParseObject(R"j({"facts": [], "rules": [], "error": "База не загружена: в файле больше 50 фактов!"})j"));

    const TRun missing = Kb({"dump", "--json", Dir / "none.dat"});
    EXPECT_EQ(missing.Status, 1);
    EXPECT_EQ(Json(missing), ParseObject(R"j({"facts": [], "rules": [], "error": "File not found"})j"));
}

// build -o saves as the window does: through a link, and to where a dangling one points.
TEST_F(QuorvelKbTest, BuildWritesThroughLinks)
{
    const std::string text = kb::FormatBaseText({Record(1, "A")});
    WriteBytes(Dir / "base.txt", text);
    WriteBytes(Dir / "real.dat", "old");
    // Both link targets are relative, so they resolve against the folder of the link and not the
    // directory the tool runs in. made.dat does not exist until the build creates it.
    std::filesystem::create_symlink("real.dat", Dir / "link.dat");
    std::filesystem::create_symlink("made.dat", Dir / "dangling.dat");
    ASSERT_EQ(Kb({"build", Dir / "base.txt", "-o", Dir / "link.dat"}).Status, 0);
    ASSERT_EQ(Kb({"build", Dir / "base.txt", "-o", Dir / "dangling.dat"}).Status, 0);
    // A save that renamed a new file over the given name would have turned the link into a regular
    // file.
    EXPECT_TRUE(std::filesystem::is_symlink(Dir / "link.dat"));
    EXPECT_TRUE(std::filesystem::is_symlink(Dir / "dangling.dat"));
    EXPECT_EQ(ReadBytes(Dir / "real.dat"), Bytes({Record(1, "A")}));
    EXPECT_EQ(ReadBytes(Dir / "made.dat"), Bytes({Record(1, "A")}));
}

TEST_F(QuorvelKbTest, OutputThatCannotBeWrittenFails)
{
    // /dev/full opens normally and fails every write with ENOSPC, so the error appears only once
    // output is written; a tool that ignored it would exit with 0.
    const TRun run = Kb({"dump", LanDat}, "/dev/full");
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, "quorvel-kb: cannot write the output: No space left on device\n");
}

TEST_F(QuorvelKbTest, BuildWritesToStandardOutputAndToStreamsAsTheyAre)
{
    const std::string lan = ReadBytes(LanDat);
    // Kb captures standard output through a pipe here, so both spellings have to write the records
    // into a stream that cannot be replaced by a new file.
    EXPECT_EQ(Kb({"build", LanTxt, "-o", "-"}).Out, lan);
    EXPECT_EQ(Kb({"build", LanTxt, "--output=/dev/stdout"}).Out, lan);

    // Standard output sent to a file: the file gets the records.
    const TRun redirected = Kb({"build", LanTxt, "-o", "/dev/stdout"}, Dir / "out.dat");
    EXPECT_EQ(redirected.Status, 0) << redirected.Err;
    EXPECT_EQ(ReadBytes(Dir / "out.dat"), lan);

    // A named pipe is written into and stays a pipe.
    const std::string fifo = Dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The pipe has its reader before the tool starts, which refuses a pipe that nobody
    // reads; the test's own writer keeps the reader from seeing the end until the tool
    // has exited.
    const int readEnd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(readEnd, 0);
    // This open does not block, because the read end above is already there.
    const int heldWriter = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(heldWriter, 0);
    // Back to blocking reads: an empty pipe would otherwise give -1 with EAGAIN, and the reader's
    // loop would end before the tool had written anything.
    ASSERT_EQ(::fcntl(readEnd, F_SETFL, O_RDONLY), 0);
    std::string received;
    // The pipe is drained while the tool runs; otherwise a base larger than the pipe's capacity
    // would block the tool, and Kb with it.
    std::thread reader([&] {
        char buffer[4096];
        ssize_t got = 0;
        // An interrupted read returns -1 and is tried again; the max below turns it into an append
        // of zero bytes.
        while ((got = ::read(readEnd, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))
            received.append(buffer, std::size_t(std::max<ssize_t>(got, 0)));
    });
    // No ASSERT may stand between the thread's start and its join: an early return would destroy a
    // joinable std::thread, which ends the whole program.
    const TRun piped = Kb({"build", LanTxt, "-o", fifo});
    ::close(heldWriter);
    // The reader sees the end only once the held writer is closed, so the close comes before the
    // join. Received is read only after the join and needs no lock.
    reader.join();
    ::close(readEnd);
    EXPECT_EQ(piped.Status, 0) << piped.Err;
    EXPECT_EQ(received, lan);
    struct stat st {};
    ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    // Nothing else may lie beside the pipe: no temporary file and no backup.
    EXPECT_EQ(Dir.Entries(), (std::vector<std::string>{"out.dat", "pipe"}));
}

// A regular file is replaced whatever its path starts with: under /dev (a tmpfs such as
// /dev/shm) and reached through /proc; building thrice leaves one base, not three.
TEST_F(QuorvelKbTest, BuildReplacesARegularFileWhereverItsPathLeads)
{
    const std::string lan = ReadBytes(LanDat);
    // The process id in the name keeps test runs at the same time from sharing a file in this
    // common folder.
    const std::string inShm = "/dev/shm/quorvel-kb-test-" + std::to_string(::getpid()) + ".dat";
    const bool shm = ::access("/dev/shm", W_OK) == 0;
    // Written is the path handed to the tool, Read the one where the bytes must arrive; they
    // differ for the /proc path and for the link.
    struct TPlace {
        const char* What;
        std::string Written, Read;
    };
    // /proc/<pid>/root leads to the root directory of this test process, so for pid 123 and a
    // folder /tmp/t the path is /proc/123/root/tmp/t/proc.dat, the same file as /tmp/t/proc.dat.
    std::vector<TPlace> places{
        {"through /proc", "/proc/" + std::to_string(::getpid()) + "/root" + (Dir / "proc.dat"), Dir / "proc.dat"},
    };
    if (shm) {
        places.push_back({"under /dev", inShm, inShm});
        std::filesystem::create_symlink(inShm, Dir / "to-shm.dat");
        places.push_back({"a link to /dev", Dir / "to-shm.dat", inShm});
    }
    for (const TPlace& place : places) {
        // The content is reset for each place, since the last two share one file and the second
        // would otherwise start with the right bytes already there.
        WriteBytes(place.Read, "old");
        for (int build = 0; build < 3; ++build) {
            const TRun run = Kb({"build", LanTxt, "-o", place.Written});
            EXPECT_EQ(run.Status, 0) << place.What << ": " << run.Err;
        }
        EXPECT_EQ(ReadBytes(place.Read), lan) << place.What;
    }
    // remove returns false for a file that is absent, so this also works when /dev/shm was not
    // used.
    std::filesystem::remove(inShm);
    // The skip comes last, so the /proc path has been checked by then and its failures still
    // count.
    if (!shm)
        GTEST_SKIP() << "/dev/shm cannot be written here; only the path through /proc was tried";
}

// The recipe for git in docs/quorvel-kb.md: with *.dat diff=quorvel and quorvel-kb dump as
// the text conversion, git diff shows a changed base as the lines of text that changed.
TEST_F(QuorvelKbTest, GitDiffShowsAChangedBaseAsText)
{
    if (std::system("git --version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "git is not installed";
    const std::string repo = Dir / "repo";
    std::filesystem::create_directory(repo);
    // The user's own git settings stay out of it.
    const std::string git = "cd '" + repo
        + "' && GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null git -c user.name=Test -c user.email=test@example.org ";
    // Runs a shell command and returns its standard output; a command that cannot be started gives
    // an empty text, which fails the searches below that must find something.
    const auto output = [](const std::string& command) {
        std::string text;
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            char buffer[4096];
            for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
                text.append(buffer, got);
            ::pclose(pipe);
        }
        return text;
    };
    WriteRecords(repo + "/lan.dat", {Record(1, "Кабель"), Record(2, "Разъём"), Record(3, "Линия", {1, 2, 2}, 0)});
    // The attribute only names the diff driver. Its command is given later with -c, so the same
    // repository can be compared with and without it.
    WriteBytes(repo + "/.gitattributes", "*.dat diff=quorvel\n");
    ASSERT_EQ(std::system((git + "init -q && " + git + "add . && " + git + "commit -q -m base").c_str()), 0);
    // Record 1 stays the same, record 2 gets a new name and record 3 one more constituent. The
    // change is not committed, so a plain git diff shows it against the first version.
    WriteRecords(repo + "/lan.dat",
        {Record(1, "Кабель"), Record(2, "Разъём RJ-45"), Record(3, "Линия", {1, 2, 2, 1}, 0)});

    EXPECT_NE(output(git + "diff --no-color").find("Binary files"), std::string::npos) << "without the recipe";
    const std::string diff
        = output(git + "-c diff.quorvel.textconv='" + std::string(QUORVEL_KB) + " dump' diff --no-color -U0");
    // With -U0 git prints no context lines. The old and new line can be neighbours only if
    // unchanged text separates records 2 and 3; otherwise git would list both removed lines before
    // both added ones.
    EXPECT_NE(diff.find("\n-component 2 \"Разъём\"\n+component 2 \"Разъём RJ-45\"\n"), std::string::npos) << diff;
    EXPECT_NE(diff.find("\n-assembly 3 \"Линия\" = 1 2 2\n+assembly 3 \"Линия\" = 1 2 2 1\n"), std::string::npos)
        << diff;
    // The leading newline and sign match only a changed line, so component 1 must be neither
    // removed nor added.
    for (const char* unchanged : {"\n-component 1", "\n+component 1"})
        EXPECT_EQ(diff.find(unchanged), std::string::npos) << "only what changed: " << diff;
}

} // namespace
