// quorvel-kb test: a cases file run on a small base, each kind of expectation met and
// missed with the report it gives, the lines it refuses with theirs, and --json.

#include "support/cases.h"
#include "support/filetest.h"
#include "support/odd_base.h"
#include "support/tool_run.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <string>
#include <vector>

using oddbase::Record;

namespace {

// Линия is an assembly of one cable and two plugs; Сеть is two adapters on a line.
const std::vector<kb::TKbRecord> Base{Record(1, "Кабель"), Record(2, "Разъём"), Record(3, "Адаптер"),
    Record(4, "Линия", {1, 2, 2}, 0), Record(5, "Сеть", {3, 3, 4}, 1)};

// The fixture holds a directory with base.dat in it. A test hands its cases to Test, which writes
// them beside the base and runs the tool on the pair, and Where then gives the location that the
// tool should print.
class CasesTest : public testing::Test {
protected:
    // gtest makes a new fixture for each test and calls this before its body, so a test may
    // overwrite base.dat, as the one on escaped names does, without changing what the others read.
    void SetUp() override { WriteBytes(Dir / "base.dat", oddbase::Bytes(Base)); }

    // Rewrites base.tests at each call, so a test may call it several times and each run reads its
    // own cases. The arguments in more come after the two paths, which is where --json ends up.
    TRun Test(const std::string& cases, const std::vector<std::string>& more = {})
    {
        WriteBytes(Dir / "base.tests", cases);
        std::vector<std::string> args{"test", Dir / "base.dat", Dir / "base.tests"};
        args.insert(args.end(), more.begin(), more.end());
        return Kb(args);
    }

    // The prefix of a report on one line of the cases file, counted from 1. The slash binds
    // tighter than the plus, so the path is joined first and the colon and number are added to the
    // finished string.
    std::string Where(int line) const { return Dir / "base.tests" + ":" + std::to_string(line); }

    TTempDir Dir;
};

// Сеть expands into two adapters and, through Линия, one cable and two plugs. Forward chaining
// finds it from one of each, while the needed list counts all five. The lists are written in
// different orders, and once with "*2" unspaced, so neither order nor that blank may matter. An
// expectation of missing or superfluous without names means an empty list. In the last case the
// refused second goal leaves the first in force: the needed list is still that of Сеть.
TEST_F(CasesTest, EveryKindOfExpectationPasses)
{
    const TRun run = Test("# the base's answers\n"
                          "case \"components to network\"\n"
                          "component \"Адаптер\"\n"
                          "component \"Кабель\"   # one cable\n"
                          "component \"Разъём\"\n"
                          "expect network \"Сеть\"\n"
                          "\n"
                          "case \"network to components\"\n"
                          "goal \"Сеть\"\n"
                          "expect needed \"Разъём\" * 2 \"Адаптер\" *2 \"Кабель\"\n"
                          "\n"
                          "case \"an assembly chosen in place of its parts, one adapter short\"\n"
                          "component \"Линия\"\n"
                          "component \"Адаптер\"\n"
                          "goal \"Сеть\"\n"
                          "expect missing \"Адаптер\"\n"
                          "expect superfluous\n"
                          "\n"
                          "case \"a hypothesis that holds\"\n"
                          "component \"Адаптер\" * 2\n"
                          "component \"Линия\"\n"
                          "goal \"Сеть\"\n"
                          "expect missing\n"
                          "expect superfluous\n"
                          "expect confirmed\n"
                          "\n"
                          "case \"a choice that assembles nothing, and a second goal\"\n"
                          "component \"Кабель\"\n"
                          "expect message \"Невозможно собрать сеть из указанных компонентов\"\n"
                          "case \"a second goal refused\"\n"
                          "goal \"Сеть\"\n"
                          "goal \"Линия\"\n"
                          "expect message \"Возможен выбор только одной цели!\"\n"
                          "expect needed \"Адаптер\" * 2 \"Кабель\" \"Разъём\" * 2\n");
    // A run that passes leaves standard output empty and puts its summary on standard error, so
    // whatever Out holds is a failure report, printed here if the status is wrong.
    EXPECT_EQ(run.Status, 0) << run.Out;
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "quorvel-kb: " + (Dir / "base.tests") + ": 6 cases, all passed\n");
}

// A case that fails, and the paragraph that says so after the case's line.
struct TFailCase {
    // A label that the test body does not read. The labels keep to letters, which suits gtest: it
    // takes only letters, digits and underscores in the name of a parameterised test, and no name
    // twice in a suite.
    const char* Shows;
    std::string Cases;
    std::string Report; // {LINE} stands for the file and the failing line
    int Line;
};

// CasesTest already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second testing::Test base.
class FailTest : public CasesTest, public testing::WithParamInterface<TFailCase> {};

// Each parameter is a single case with a single failing line, so the report is one paragraph and
// the summary reads "1 of 1 case", in the singular.
TEST_P(FailTest, IsReportedWithItsLineWhatWasExpectedAndWhatCameOut)
{
    const TFailCase& c = GetParam();
    const TRun run = Test("case \"the case\"\n" + c.Cases);
    EXPECT_EQ(run.Status, 1);
    std::string report = c.Report;
    // The 6 is the length of "{LINE}", and just the first one is replaced. A report without it
    // would make find return npos and replace throw std::out_of_range, so each Report has to start
    // from the placeholder.
    report.replace(report.find("{LINE}"), 6, Where(c.Line));
    EXPECT_EQ(run.Out, report);
    EXPECT_EQ(run.Err, "quorvel-kb: " + (Dir / "base.tests") + ": 1 of 1 case failed\n");
}

// Lists are compared with their repeats, not by length alone. In ListThatDiffersBothWays two
// adapters, two cables and a line are expected, and the answer is two adapters, a cable and two
// plugs: 5 against 5, yet one cable and the line are not in the answer and both plugs were not
// expected. A component or goal that cannot be chosen fails at its own line and the case stops
// there, whereas too many components, 31 against 30, only adds the window's message to the failed
// expectation.
INSTANTIATE_TEST_SUITE_P(QuorvelKb, FailTest,
    testing::Values(
        TFailCase{"NoNetworkWithTheWindowsMessageAndWhyNot",
            "component \"Адаптер\"\ncomponent \"Кабель\"\nexpect network \"Линия\"\n",
            "{LINE}: case \"the case\": expect network\n"
            "  expected: \"Линия\"\n"
            "  the window says «Невозможно собрать сеть из указанных компонентов»\n"
            "  why not: «Сеть» (5): the first constituent missing is «Линия» (4), and within it «Разъём» (2); «Линия» "
            "(4) takes «Разъём» (2)\n",
            4},
        TFailCase{"AnotherNetwork",
            "component \"Адаптер\"\ncomponent \"Кабель\"\ncomponent \"Разъём\"\nexpect network \"Линия\"\n",
            "{LINE}: case \"the case\": expect network\n"
            "  expected: \"Линия\"\n"
            "  got:      \"Сеть\"\n",
            5},
        TFailCase{"NeededOnceWhereTheNetworkUsesItTwice",
            "goal \"Сеть\"\nexpect needed \"Адаптер\" \"Кабель\" \"Разъём\" * 2\n",
            "{LINE}: case \"the case\": expect needed\n"
            "  expected 4, the answer has 5\n"
            "  not expected:      \"Адаптер\"\n",
            3},
        TFailCase{"MissingWhereNothingWasExpected",
            "component \"Линия\"\ngoal \"Сеть\"\nexpect missing\n",
            "{LINE}: case \"the case\": expect missing\n"
            "  expected 0, the answer has 2\n"
            "  not expected:      \"Адаптер\" * 2\n",
            4},
        TFailCase{"SuperfluousThatTheNetworkUsesFewerTimes",
            "component \"Адаптер\" * 3\ncomponent \"Линия\"\ngoal \"Сеть\"\nexpect superfluous\n",
            "{LINE}: case \"the case\": expect superfluous\n"
            "  expected 0, the answer has 1\n"
            "  not expected:      \"Адаптер\"\n",
            5},
        TFailCase{"NoConfirmation",
            "component \"Адаптер\"\ncomponent \"Линия\"\ngoal \"Сеть\"\nexpect confirmed\n",
            "{LINE}: case \"the case\": expect confirmed\n"
            "  expected: \"Гипотеза подтверждена\"\n"
            "  missing: \"Адаптер\"\n",
            5},
        TFailCase{"ListThatDiffersBothWays",
            "goal \"Сеть\"\nexpect needed \"Адаптер\" * 2 \"Кабель\" * 2 \"Линия\"\n",
            "{LINE}: case \"the case\": expect needed\n"
            "  expected 5, the answer has 5\n"
            "  not in the answer: \"Кабель\" \"Линия\"\n"
            "  not expected:      \"Разъём\" * 2\n",
            3},
        TFailCase{"AnotherMessage",
            "expect message \"Невозможно собрать сеть из указанных компонентов\"\n",
            "{LINE}: case \"the case\": expect message\n"
            "  expected: \"Невозможно собрать сеть из указанных компонентов\"\n"
            "  got:      \"Условия не заданы\"\n",
            2},
        TFailCase{"AComponentTheBaseDoesNotHave",
            "component \"Адаптер\"\ncomponent \"Телефон\"\nexpect network \"Сеть\"\n",
            "{LINE}: case \"the case\": component \"Телефон\"\n"
            "  no fact is named «Телефон»; the case is not run\n",
            3},
        TFailCase{"AComponentMisspelledWithTheNearestName",
            "component \"адаптр\"\nexpect network \"Сеть\"\n",
            "{LINE}: case \"the case\": component \"адаптр\"\n"
            "  no fact is named «адаптр» (the nearest: «Адаптер»); the case is not run\n",
            2},
        TFailCase{"MoreComponentsThanTheWindowTakes",
            "component \"Кабель\" * 31\nexpect network \"Сеть\"\n",
            "{LINE}: case \"the case\": expect network\n"
            "  expected: \"Сеть\"\n"
            "  the window says «Возможен выбор не более 30 компонентов!»\n"
            "  the window says «Невозможно собрать сеть из указанных компонентов»\n"
            "  why not: «Сеть» (5): the first constituent missing is the component «Адаптер» (3)\n",
            3},
        TFailCase{"AGoalThatIsAComponent",
            "goal \"Кабель\"\nexpect needed\n",
            "{LINE}: case \"the case\": goal \"Кабель\"\n"
            "  «Кабель» is a component: the window offers only derived facts as the goal; the case is not run\n",
            2}),
    testcases::NameOfCase);

TEST_F(CasesTest, EveryFailureIsAParagraphOfItsOwn)
{
    const TRun run = Test("case \"passes\"\ngoal \"Сеть\"\nexpect needed \"Адаптер\" * 2 \"Кабель\" \"Разъём\" * 2\n"
                          "case \"fails twice\"\ncomponent \"Линия\"\ngoal \"Сеть\"\n"
                          "expect superfluous \"Линия\"\nexpect confirmed\n");
    EXPECT_EQ(run.Status, 1);
    // The blank line stands between the paragraphs, with none after the last. Линия is not
    // superfluous because Сеть uses it, and with it chosen what remains missing is the two
    // adapters.
    EXPECT_EQ(run.Out,
        Where(7) + ": case \"fails twice\": expect superfluous\n"
                   "  expected 1, the answer has 0\n"
                   "  not in the answer: \"Линия\"\n"
                   "\n"
            + Where(8) + ": case \"fails twice\": expect confirmed\n"
                         "  expected: \"Гипотеза подтверждена\"\n"
                         "  missing: \"Адаптер\" * 2\n");
    EXPECT_EQ(run.Err, "quorvel-kb: " + (Dir / "base.tests") + ": 1 of 2 cases failed\n");
}

// A cases file that is not well-formed: exit 2, its line and why, nothing run.
struct TMalformedCase {
    const char* Shows;
    // The whole file, unlike in TFailCase: nothing is put in front, so Line counts from the first
    // line of this text.
    std::string Cases;
    int Line; // 0: the file as a whole
    // What follows the location, without the newline that the test adds.
    std::string Says;
};

class MalformedTest : public CasesTest, public testing::WithParamInterface<TMalformedCase> {};

// Out must be empty even where a complete case stands before the bad line, as in
// CaseThatExpectsNothing: the file has to be read to its end before a case reports anything.
TEST_P(MalformedTest, IsRefusedWithItsLine)
{
    const TMalformedCase& c = GetParam();
    const TRun run = Test(c.Cases);
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Out, "");
    // A fault of the file as a whole has no line, so its location is the bare path without a colon
    // and number.
    const std::string where = c.Line == 0 ? Dir / "base.tests" : Where(c.Line);
    EXPECT_EQ(run.Err, "quorvel-kb: " + where + ": " + c.Says + "\n");
}

INSTANTIATE_TEST_SUITE_P(QuorvelKb, MalformedTest,
    testing::Values(
        TMalformedCase{"NoCase", "# nothing yet\n", 0, "the file holds no case"},
        TMalformedCase{"ChoiceBeforeTheFirstCase", "component \"Кабель\"\ncase \"c\"\nexpect confirmed\n", 1,
            "\"component\" before the first \"case\""},
        TMalformedCase{"UnknownStatement", "case \"c\"\nexpect confirmed\nchoose \"Кабель\"\n", 3,
            "expected \"case\", \"component\", \"goal\" or \"expect\", found \"choose\""},
        TMalformedCase{"UnknownExpectation", "case \"c\"\nexpect nothing\n", 2,
            "expected \"network\", \"needed\", \"missing\", \"superfluous\", \"confirmed\" or \"message\" after "
            "\"expect\", found \"nothing\""},
        TMalformedCase{"NetworkWithoutAName", "case \"c\"\nexpect network\n", 2,
            "expected a name in double quotes after \"expect network\", found the end of the line"},
        TMalformedCase{"CaseThatExpectsNothing",
            "case \"c\"\nexpect confirmed\n\ncase \"d\"\ncomponent \"Кабель\"\ncase \"e\"\nexpect confirmed\n", 4,
            "the case expects nothing: give it an \"expect\" line"},
        TMalformedCase{"LastCaseExpectsNothing", "case \"c\"\ngoal \"Сеть\"\n", 1,
            "the case expects nothing: give it an \"expect\" line"},
        TMalformedCase{"NoCountAfterTheStar", "case \"c\"\ncomponent \"Кабель\" * x\nexpect confirmed\n", 2,
            "expected how many times after \"*\", a whole number from 1 to 1000, found \"x\""},
        TMalformedCase{"TwoNetworks", "case \"c\"\nexpect network \"Сеть\"\nexpect network \"Линия\"\n", 3,
            "a second \"expect network\" in the case of line 1: forward chaining names one network"},
        TMalformedCase{"NameLongerThanAnyName", "case \"c\"\nexpect missing \"" + std::string(41, 'a') + "\"\n", 2,
            "the name has 41 characters; at most 40 fit"},
        TMalformedCase{"NameWithoutItsClosingQuote", "case \"c\"\nexpect missing \"Кабель\n", 2,
            "the name has no closing quote"},
        TMalformedCase{"SomethingAfterTheStatement", "case \"c\"\nexpect confirmed \"yes\"\n", 2,
            "unexpected a name in quotes after \"expect confirmed\""},
        TMalformedCase{"NotUtf8", "case \"c\"\nexpect missing \"\xC0\xC1\"\n", 2, "the line is not valid UTF-8"}),
    testcases::NameOfCase);

// Names are read as the text form writes them: a name with a quote and a control
// character is found by its escapes, and reported in them.
TEST_F(CasesTest, NamesAreWrittenAsTheTextFormWritesThem)
{
    // Replaces the base from SetUp. The quotes and the tab are real characters in the records;
    // just the cases file and the report hold them as escapes.
    WriteBytes(Dir / "base.dat",
        oddbase::Bytes({Record(1, "Кабель \"УТП\""), Record(2, "Разъём\tRJ-45"), Record(3, "Сеть", {1, 2, 2}, 1)}));
    // The doubled backslash puts the four characters \x09 into the cases file, for the tool to
    // turn into the tab. The rule has the plug twice and the expectation once, so one plug is left
    // over and its name must come back escaped in the report.
    const TRun run = Test("case \"escapes\"\ngoal \"Сеть\"\nexpect needed \"Кабель \\\"УТП\\\"\" \"Разъём\\x09RJ-45\"\n");
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, Where(3) + ": case \"escapes\": expect needed\n"
                                  "  expected 2, the answer has 3\n"
                                  "  not expected:      \"Разъём\\x09RJ-45\"\n");
}

// Test is not called here, so base.tests does not exist either. In the first run both files are
// absent and the error names just the base, which means that the base is read first.
TEST_F(CasesTest, FilesThatCannotBeReadAreRefused)
{
    const TRun noBase = Kb({"test", Dir / "none.dat", Dir / "base.tests"});
    EXPECT_EQ(noBase.Status, 2);
    EXPECT_EQ(noBase.Err, "quorvel-kb: " + (Dir / "none.dat") + ": File not found\n");
    const TRun noCases = Kb({"test", Dir / "base.dat", Dir / "none.tests"});
    EXPECT_EQ(noCases.Status, 2);
    EXPECT_EQ(noCases.Err, "quorvel-kb: " + (Dir / "none.tests") + ": File not found\n");
}

// Text that does not parse gives an empty object, so a comparison with a filled one fails instead
// of crashing. The newline count is checked without stopping the test.
QJsonObject Json(const TRun& run)
{
    EXPECT_EQ(std::count(run.Out.begin(), run.Out.end(), '\n'), 1) << "one object on one line";
    return QJsonDocument::fromJson(QByteArray::fromStdString(run.Out)).object();
}

// Lets an expected answer be written as JSON text: objects are compared by keys and values, so the
// layout and the order of keys in the literal do not matter.
QJsonObject ParseObject(const char* json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

TEST_F(CasesTest, JsonCarriesEveryCaseAndEveryFailure)
{
    const TRun run = Test("case \"passes\"\ngoal \"Сеть\"\nexpect needed \"Адаптер\" * 2 \"Кабель\" \"Разъём\" * 2\n"
                          "case \"fails\"\ncomponent \"Линия\"\ncomponent \"Телефон\"\nexpect confirmed\n"
                          "case \"fails too\"\ncomponent \"Линия\"\ngoal \"Сеть\"\nexpect missing \"Адаптер\"\n",
        {"--json"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(Json(run), ParseObject(R"j({"cases": [
        {"title": "passes", "line": 1, "passed": true, "failures": []},
        {"title": "fails", "line": 4, "passed": false, "failures": [{"line": 6, "statement": "component",
            "expected": ["Телефон"], "got": [], "note": "no fact is named «Телефон»; the case is not run", "said": []}]},
        {"title": "fails too", "line": 8, "passed": false, "failures": [{"line": 11, "statement": "expect missing",
            "expected": ["Адаптер"], "got": ["Адаптер", "Адаптер"], "note": null, "said": []}]}],
        "failed": 2, "error": null})j"));

    const TRun malformed = Test("case \"c\"\nexpect nothing\n", {"--json"});
    EXPECT_EQ(malformed.Status, 2);
    // Built in code and not as a literal because the path of the temporary directory is known only
    // at run time.
    QJsonObject error{{"file", QString::fromStdString(Dir / "base.tests")}, {"line", 2},
        {"message", "expected \"network\", \"needed\", \"missing\", \"superfluous\", \"confirmed\" or \"message\" "
                    "after \"expect\", found \"nothing\""}};
    // The extra parentheses are needed: the preprocessor does not group by braces and would take
    // the commas inside them as separators of the macro's arguments.
    EXPECT_EQ(Json(malformed), (QJsonObject{{"cases", QJsonArray()}, {"failed", 0}, {"error", error}}));
}

} // namespace
