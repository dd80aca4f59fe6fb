// quorvel-kb as a Unix tool: usage errors and help, one message for one cause whatever
// the command, names on one line, file names as bytes, out of memory, and files far
// longer than any base.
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

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

using kb::TKbRecord;
using oddbase::Bytes;
using oddbase::Record;
using namespace kbtest;

namespace {

struct TUsageCase {
    const char* Shows;
    std::vector<std::string> Args;
    std::string Says; // the first line on stderr, after the program's name
};

class UsageTest : public QuorvelKbTest, public testing::WithParamInterface<TUsageCase> {};

TEST_P(UsageTest, IsAUsageError)
{
    const TUsageCase& c = GetParam();
    WriteRecords(Dir / "twins.dat", {Record(1, "Кабель"), Record(2, "Кабель"), Record(3, "N", {1, 2}, 1)});
    std::vector<std::string> args;
    for (const std::string& arg : c.Args)
        args.push_back(arg == "LAN" ? LanDat : arg == "TWINS" ? Dir / "twins.dat" : arg);
    const TRun run = Kb(args);
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err.substr(0, run.Err.find('\n')), "quorvel-kb: " + c.Says);
    EXPECT_NE(run.Err.find("\nTry 'quorvel-kb "), std::string::npos) << run.Err;
}

INSTANTIATE_TEST_SUITE_P(QuorvelKb, UsageTest,
    testing::Values(
        TUsageCase{"NoCommand", {}, "missing command"},
        TUsageCase{"UnknownCommand", {"show", "LAN"}, "unknown command 'show'"},
        TUsageCase{"UnknownOption", {"dump", "--xml", "LAN"}, "Unknown option 'xml'."},
        TUsageCase{"NoFile", {"check"}, "missing FILE.dat"},
        TUsageCase{"TwoFiles", {"dump", "LAN", "LAN"}, "unexpected argument '" + std::string(LanDat) + "'"},
        TUsageCase{"BuildWithoutOutput", {"build", "x.txt"}, "missing -o FILE.dat"},
        TUsageCase{"OptionWithoutValue", {"consult", "LAN", "--goal"}, "Missing value after '--goal'."},
        TUsageCase{"ComponentNobodyHas", {"consult", "LAN", "--component", "Гиперссылка"}, "no fact is named «Гиперссылка»"},
        // Misspelt, and a part of a longer name: the nearest names of the base.
        TUsageCase{"ComponentMisspelt", {"consult", "LAN", "--component", "маршрутизатер"},
            "no fact is named «маршрутизатер» (the nearest: «Маршрутизатор»)"},
        TUsageCase{"ALetterIsNoPartOfAName", {"consult", "LAN", "--component", "x"}, "no fact is named «x»"},
        TUsageCase{"PartOfAName", {"consult", "LAN", "--component", "телефон"},
            "no fact is named «телефон» (the nearest: «Телефонный шнур RJ-11»)"},
        TUsageCase{"GoalOfTheNearestNetworks", {"consult", "LAN", "--goal", "Сеть Wi-Fi"},
            "no fact is named «Сеть Wi-Fi» (the nearest: «Беспроводная сеть Wi-Fi»)"},
        TUsageCase{"NameOfTwoIds", {"consult", "TWINS", "--component", "Кабель"},
            "«Кабель» names facts of different Ids (1, 2): choose by Id with --component-ids"},
        TUsageCase{"GoalThatIsAComponent", {"consult", "LAN", "--goal", "Сервер"},
            "«Сервер» is a component: the window offers only derived facts as the goal"},
        TUsageCase{"GoalIdThatIsAComponent", {"consult", "LAN", "--goal-id", "15"},
            "15 is not the Id of a derived fact: the window offers only those as the goal"},
        TUsageCase{"ComponentIdNobodyHas", {"consult", "LAN", "--component-ids", "1,99"}, "no fact has the Id 99"},
        TUsageCase{"GoalIdNobodyHas", {"consult", "LAN", "--goal-id", "99"}, "no fact has the Id 99"},
        TUsageCase{"GoalIdThatIsNoNumber", {"consult", "LAN", "--goal-id", "7x"}, "'7x' is not an Id"},
        TUsageCase{"NearestWithoutComponents", {"nearest", "LAN"},
            "no component chosen: choose with --component or --component-ids"},
        TUsageCase{"NearestTakesNoGoal", {"nearest", "LAN", "--component-ids", "1", "--goal-id", "31"},
            "Unknown option 'goal-id'."},
        TUsageCase{"GraphWithoutFile", {"graph", "--svg"}, "missing FILE.dat"},
        TUsageCase{"ComponentIdsThatAreNoList", {"consult", "LAN", "--component-ids", "1;2"},
            "'1;2' is not a list of Ids such as 1,5,5"}),
    testcases::NameOfCase);

TEST_F(QuorvelKbTest, HelpGoesToStandardOutput)
{
    const TRun top = Kb({"--help"});
    EXPECT_EQ(top.Status, 0);
    EXPECT_EQ(top.Out.rfind("Usage: quorvel-kb [options] COMMAND", 0), 0u) << top.Out;
    for (const char* command : {"dump", "build", "check", "consult", "nearest", "graph"}) {
        const TRun help = Kb({command, "--help"});
        EXPECT_EQ(help.Status, 0);
        EXPECT_EQ(help.Out.rfind(std::string("Usage: quorvel-kb ") + command + " [options]", 0), 0u) << help.Out;
        EXPECT_EQ(help.Err, "");
    }
}

// One cause, one message: a file that is not there reads the same for every command.
TEST_F(QuorvelKbTest, AMissingFileReadsTheSameForEveryCommand)
{
    const std::string none = Dir / "none.dat";
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{{"dump", none},
             {"dump", "--json", none}, {"check", none}, {"check", "--json", none}, {"consult", none},
             {"nearest", none, "--component-ids", "1"}, {"graph", none}, {"build", none, "-o", Dir / "x.dat"}}) {
        const TRun run = Kb(args);
        EXPECT_EQ(run.Status, 1) << args.front();
        EXPECT_EQ(run.Err, "quorvel-kb: " + none + ": File not found\n") << args.front();
    }
}

// Whether a text holds no control character but its line ends.
bool OnlyLineEnds(const std::string& text)
{
    return std::none_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && c != '\n') || byte == 0x7F;
    });
}

TEST_F(QuorvelKbTest, NamesWithControlCharactersStayOnTheirLine)
{
    WriteRecords(Dir / "base.dat",
        {Record(1, "Провод\nмедный"), Record(2, "Провод\nмедный"), Record(3, "Сеть\tместная", {1, 2}, 1)});
    const std::string base = Dir / "base.dat";

    const TRun check = Kb({"check", base});
    EXPECT_EQ(check.Out, "error: duplicate-name: a name that several facts have: the window's lists cannot tell them "
                         "apart: «Провод\\x0Aмедный»: Ids 1, 2\n");

    const TRun consult = Kb({"consult", base, "--component-ids", "1,2"});
    EXPECT_EQ(consult.Out.substr(0, consult.Out.find("\n\n")),
        "Сеть собранная из указанных компонентов:\n  Сеть\\x09местная");
    EXPECT_NE(consult.Out.find("«Провод\\x0Aмедный» (1)"), std::string::npos) << consult.Out;

    const TRun nearest = Kb({"nearest", base, "--component-ids", "1"});
    EXPECT_EQ(nearest.Out, "«Сеть\\x09местная» (3): 1 component off\n"
                           "  Не хватает компонентов:\n"
                           "    Провод\\x0Aмедный\n");

    const TRun unknown = Kb({"consult", base, "--component", "Провод\nстальной"});
    EXPECT_EQ(unknown.Err.substr(0, unknown.Err.find('\n')), "quorvel-kb: no fact is named «Провод\\x0Aстальной» (the nearest: «Провод\\x0Aмедный»)");

    for (const TRun& run : {check, consult, nearest, unknown, Kb({"dump", base}), Kb({"graph", base})}) {
        EXPECT_TRUE(OnlyLineEnds(run.Out)) << run.Out;
        EXPECT_TRUE(OnlyLineEnds(run.Err)) << run.Err;
    }
    // JSON carries the names as they are, in its own escapes.
    EXPECT_EQ(Json(Kb({"dump", "--json", base})).value("facts").toArray().at(0).toObject().value("name").toString(),
        QStringLiteral("Провод\nмедный"));
}

// Out of memory, the tool says so in its own words, writes nothing and exits 1. The limit
// is what the tool has mapped once it is reading its text, measured on a run that waits
// at a pipe, and a little more; the text then needs far more than that.
TEST_F(QuorvelKbTest, OutOfMemoryIsReportedAndNothingIsWritten)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer maps far more than any limit that would leave room for a text";
#else
    const std::string fifo = Dir / "text";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    long long mapped = 0;
    std::atomic<pid_t> tool{0};
    std::atomic<bool> ended{false};
    std::thread measure([&] {
        // The tool has the pipe open for reading once this open succeeds.
        int fd = -1;
        while ((fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0 && errno == ENXIO && !ended)
            ::poll(nullptr, 0, 1);
        if (fd < 0)
            return;
        std::ifstream status("/proc/" + std::to_string(tool.load()) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmPeak:", 0) == 0)
                mapped = std::stoll(line.substr(7)) * 1024;
        ::close(fd);
    });
    TRunOptions started;
    started.Started = [&](pid_t pid) { tool = pid; };
    const TRun waited = Kb({"build", fifo, "-o", Dir / "empty.dat"}, started);
    ended = true;
    measure.join();
    ASSERT_EQ(waited.Status, 0) << waited.Err;
    ASSERT_GT(mapped, 0);

    // 15 MiB of comments: a text the tool would read, but not in 4 MiB more than it has.
    std::string text;
    for (const std::string line(1023, '#'); text.size() < (15u << 20);)
        text += line + "\n";
    WriteBytes(Dir / "big.txt", text);
    WriteBytes(Dir / "base.dat", "old");
    TRunOptions options;
    options.AddressSpace = rlim_t(mapped) + (4u << 20);
    const TRun run = Kb({"build", Dir / "big.txt", "-o", Dir / "base.dat"}, options);
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "quorvel-kb: out of memory; nothing was written\n");
    EXPECT_EQ(ReadBytes(Dir / "base.dat"), "old");
    EXPECT_EQ(Dir.Entries(), (std::vector<std::string>{"base.dat", "big.txt", "empty.dat", "text"}));

    // The same text with no limit is read and refused only for what it holds.
    EXPECT_EQ(Kb({"build", Dir / "big.txt", "-o", Dir / "base.dat"}).Status, 0);
    EXPECT_EQ(ReadBytes(Dir / "base.dat"), "");
#endif
}

TEST_F(QuorvelKbTest, FileNamesAreBytes)
{
    const std::string name = "база-\xFF\xFE.dat"; // not UTF-8
    const TRun build = Kb({"build", LanTxt, "-o", Dir / name});
    EXPECT_EQ(build.Status, 0) << build.Err;
    EXPECT_EQ(Dir.Entries(), (std::vector<std::string>{name}));
    EXPECT_EQ(Kb({"dump", Dir / name}).Out, ReadBytes(LanTxt));

    const TRun missing = Kb({"check", Dir / ("нет-\xFF.dat")});
    EXPECT_EQ(missing.Err, "quorvel-kb: " + (Dir / ("нет-\xFF.dat")) + ": File not found\n");
}

// A file far longer than any base is refused after reading what a base can be, not
// read to its end (the files here are sparse: they take no room).
TEST_F(QuorvelKbTest, AFileLongerThanAnyBaseIsRefused)
{
    const std::string huge = Dir / "huge.dat";
    WriteBytes(huge, "");
    std::filesystem::resize_file(huge, std::uintmax_t(1) << 30);
    const std::string says = "quorvel-kb: " + huge
        + ": the file goes on past 10000 records, far more than any knowledge base holds; it is not read further\n";
    for (const std::vector<std::string>& args :
        std::vector<std::vector<std::string>>{{"dump", huge}, {"check", huge}, {"graph", huge}}) {
        const TRun run = Kb(args);
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err, says) << args.front();
    }
    const TRun consult = Kb({"consult", huge});
    EXPECT_EQ(consult.Err, "quorvel-kb: " + huge + ": База не загружена: в файле больше 50 фактов!\n");

    const std::string text = Dir / "huge.txt";
    WriteBytes(text, "");
    std::filesystem::resize_file(text, std::uintmax_t(1) << 30);
    const TRun build = Kb({"build", text, "-o", Dir / "x.dat"});
    EXPECT_EQ(build.Status, 1);
    EXPECT_EQ(build.Err, "quorvel-kb: " + text
            + ": longer than 16 MiB, far more than the text of any knowledge base; it is not read further\n");
}

} // namespace
