// quorvel-kb check: every finding once, at its level, one line a kind; the marks beside a
// base and --allow, which tell a meant warning as a note.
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

#include <string>
#include <vector>

using kb::TKbRecord;
using oddbase::Bytes;
using oddbase::Record;
using namespace kbtest;

namespace {

// One entry of the "problems" array, cut down to what the tests compare. The operator and PrintTo
// let EXPECT_EQ compare whole vectors of findings and show them readably when they differ.
struct TFinding {
    std::string Kind;
    // Their order is part of the comparison. The fact that the finding is about comes first and
    // what it involves after it: never-derived {5, 4} is network 5, which network 4 forestalls,
    // and missing-constituent {3, 9} is rule 3 with its unknown Id 9.
    std::vector<int> Ids;
    bool operator==(const TFinding& other) const { return Kind == other.Kind && Ids == other.Ids; }
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of TFinding.
// Without it a failure would show raw bytes; with it a cycle of 2 and 3 prints as "cycle [2 3 ]".
void PrintTo(const TFinding& finding, std::ostream* os)
{
    *os << finding.Kind << " [";
    for (const int id : finding.Ids)
        *os << id << ' ';
    *os << ']';
}

// The findings of one severity, "error", "warning" or "note", that check --json gives, in order.
std::vector<TFinding> Findings(const TRun& json, const QString& severity)
{
    std::vector<TFinding> found;
    // toArray returns by value and the loop keeps that array alive, although the object it came
    // from is a temporary that is gone before the first pass.
    for (const QJsonValue& problem : Json(json).value("problems").toArray()) {
        if (problem["severity"].toString() != severity)
            continue;
        TFinding finding{problem["kind"].toString().toStdString(), {}};
        for (const QJsonValue& id : problem["ids"].toArray())
            finding.Ids.push_back(id.toInt());
        // The wording is checked elsewhere; here a finding just has to have some. The check does
        // not stop the loop, so a finding without text is still collected and compared.
        EXPECT_FALSE(problem["text"].toString().isEmpty());
        found.push_back(finding);
    }
    return found;
}

// The lines of check's text that start with prefix ("error: ", "warning: "), without it.
std::vector<std::string> FindingLines(const std::string& out, const std::string& prefix)
{
    std::vector<std::string> lines;
    // Each step goes one past the next newline. In "error: a\nnote: b\n" the lines start at 0 and
    // 9, and the next position, 17, is the size and ends the loop. Empty output gives no lines.
    for (std::size_t at = 0; at < out.size(); at = out.find('\n', at) + 1) {
        const std::string line = out.substr(at, out.find('\n', at) - at);
        // rfind with position 0 can match at the very start alone, so this is a starts-with test
        // that does not search the rest of the line.
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(line.substr(prefix.size()));
    }
    return lines;
}

// One line a kind, in the order the findings first give it.
void ExpectLinesOfKinds(const std::vector<std::string>& lines, const std::vector<TFinding>& findings)
{
    // The text form merges findings of a kind, so the kinds are gathered without repeats but in
    // order of first appearance; sorting them would lose the order that is being checked.
    std::vector<std::string> kinds;
    for (const TFinding& finding : findings)
        if (std::find(kinds.begin(), kinds.end(), finding.Kind) == kinds.end())
            kinds.push_back(finding.Kind);
    // Has to be the fatal form: it returns from this function when the sizes differ, and the loop
    // below indexes both vectors by the same k.
    ASSERT_EQ(lines.size(), kinds.size());
    // The colon and blank after the kind are part of the match, so a line of a longer kind that
    // begins with the same letters does not pass.
    for (std::size_t k = 0; k < lines.size(); ++k)
        EXPECT_EQ(lines[k].rfind(kinds[k] + ": ", 0), 0u) << lines[k];
}

// lan.dat has no errors; the multiplicities of its rules (two workstations to a network),
// kept for the hypothesis check, are marked in lan.marks, so it passes a strict check.
TEST_F(QuorvelKbTest, LanDatHasNoProblems)
{
    // With --strict a single unmarked warning would make the status 1, so 0 here depends on the
    // marks and not just on the absence of errors.
    const TRun text = Kb({"check", "--strict", LanDat});
    EXPECT_EQ(text.Status, 0);
    EXPECT_TRUE(FindingLines(text.Out, "error: ").empty()) << text.Out;
    EXPECT_TRUE(FindingLines(text.Out, "warning: ").empty()) << text.Out;
    for (const std::string& line : FindingLines(text.Out, "note: "))
        EXPECT_EQ(line.rfind("repeated-constituent: ", 0), 0u) << line;
    // The summary counts findings and not lines: the text form may tell the eight on one line of
    // their kind, while the JSON below lists each as an entry of its own.
    EXPECT_EQ(text.Err, "quorvel-kb: " + LanDat + ": no errors or warnings, 8 findings marked as meant\n");
    const TRun json = Kb({"check", "--json", LanDat});
    EXPECT_EQ(json.Status, 0);
    EXPECT_TRUE(Findings(json, "error").empty());
    EXPECT_TRUE(Findings(json, "warning").empty());
    EXPECT_EQ(Findings(json, "note").size(), 8u);
}

// The status is 1, the same as for a base with errors, while the test command answers 2 when its
// base is not found.
TEST_F(QuorvelKbTest, CheckOfAFileThatCannotBeOpened)
{
    const TRun run = Kb({"check", Dir / "none.dat"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "quorvel-kb: " + (Dir / "none.dat") + ": File not found\n");
}

struct TCheckCase {
    const char* Shows;
    std::vector<TKbRecord> Records;
    // The errors alone, in the order the tool gives them. A base here may raise warnings too,
    // which this suite does not compare and which leave the status as it is without --strict.
    std::vector<TFinding> Findings;
    std::string Tail = {}; // bytes after the records
};

// Takes the first list by value, so it can add to a temporary such as Components(2) and leaves a
// caller's own vector unchanged.
std::vector<TKbRecord> With(std::vector<TKbRecord> records, const std::vector<TKbRecord>& more)
{
    records.insert(records.end(), more.begin(), more.end());
    return records;
}

// The record is given ten constituents and its Count is raised to 11 afterwards, so the excess is
// in the stored count and there is no eleventh constituent to go with it.
TKbRecord Wide(int id)
{
    TKbRecord record = Record(id, "wide", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 1);
    record.Count = 11;
    return record;
}

// Ids run on from the two components: network k has Id 2 + k and a name of its own, so that no
// duplicates are reported. One network past MaxRules is the last one, which the suite expects as
// Id 43.
std::vector<TKbRecord> ManyNetworks(int count)
{
    std::vector<TKbRecord> records = Components(2);
    for (int k = 1; k <= count; ++k)
        records.push_back(Record(2 + k, "n" + std::to_string(k), {1, 2}, 1));
    return records;
}

class CheckTest : public QuorvelKbTest, public testing::WithParamInterface<TCheckCase> {};

// Runs the base twice, since the JSON shows the single findings and the text shows how they are
// grouped. Both forms must give the same status, 1 exactly when the base has an error.
TEST_P(CheckTest, FindsEveryProblemOnce)
{
    const TCheckCase& c = GetParam();
    WriteRecords(Dir / "base.dat", c.Records, c.Tail);

    const TRun json = Kb({"check", "--json", Dir / "base.dat"});
    EXPECT_EQ(json.Status, c.Findings.empty() ? 0 : 1);
    EXPECT_EQ(Findings(json, "error"), c.Findings);

    const TRun text = Kb({"check", Dir / "base.dat"});
    EXPECT_EQ(text.Status, json.Status);
    ExpectLinesOfKinds(FindingLines(text.Out, "error: "), c.Findings);
}

// The two limits on size are separate. In GoalThatExpandsPastNeeded four assemblies of ten make 40
// entries, past the 30 that a goal may have, yet all are one component, which can be chosen, so
// the network is not called never-derived. With 31 different components it is both. In
// NetworkReachedLaterThanAnother the choice of 1, 2 and 3 already completes network 4, so 5 is
// never the answer.
INSTANTIATE_TEST_SUITE_P(QuorvelKb, CheckTest,
    testing::Values(
        TCheckCase{"NothingWrong", With(Components(2), {Record(3, "s", {1, 2}, 0), Record(4, "n", {3, 1}, 1)}), {}},
        TCheckCase{"IdUsedTwice", {Record(1, "a"), Record(1, "b"), Record(2, "c")}, {{"duplicate-id", {1}}}},
        TCheckCase{"NameUsedTwice", {Record(1, "a"), Record(2, "b"), Record(3, "a")}, {{"duplicate-name", {1, 3}}}},
        TCheckCase{"ConstituentThatNamesNoFact", With(Components(1), {Record(3, "n", {1, 9, 9}, 1)}),
            {{"missing-constituent", {3, 9}}, {"never-derived", {3, 9}}}},
        TCheckCase{"OwnConstituent", With(Components(1), {Record(2, "s", {1, 2}, 0)}), {{"cycle", {2}}}},
        TCheckCase{"OwnConstituentThroughAnother",
            With(Components(1), {Record(2, "s", {1, 3}, 0), Record(3, "t", {2, 1}, 0)}), {{"cycle", {2, 3}}}},
        TCheckCase{"NetworkOnACycle",
            With(Components(1), {Record(2, "s", {2, 1}, 0), Record(3, "n", {2, 1}, 1)}),
            {{"cycle", {2}}, {"never-derived", {3}}}},
        TCheckCase{"SingleConstituent", With(Components(1), {Record(2, "n", {1}, 1)}), {{"too-few-parts", {2}}}},
        TCheckCase{"NoConstituentsLeft", With(Components(1), {Record(2, "n", {}, 1)}), {{"too-few-parts", {2}}}},
        TCheckCase{"NegativeCount",
            [] {
                TKbRecord record = Record(2, "n");
                // A count below zero is reported as too few parts, the same as an empty rule, and
                // brings no finding of its own.
                record.Count = -1;
                return With(Components(1), {record});
            }(),
            {{"too-few-parts", {2}}}},
        TCheckCase{"IsGoalTwo", With(Components(2), {Record(3, "s", {1, 2}, 2)}), {{"isgoal", {3}}}},
        TCheckCase{"IsGoalOnARecordLoadedSimple", With(Components(1), {Record(2, "s", {}, 7)}),
            {{"too-few-parts", {2}}, {"isgoal", {2}}}},
        TCheckCase{"NetworkReachedLaterThanAnother",
            With(Components(3), {Record(4, "first", {1, 2}, 1), Record(5, "shadowed", {1, 2, 3}, 1)}),
            {{"never-derived", {5, 4}}}},
        TCheckCase{"NetworkBuiltOnANetwork",
            With(Components(3), {Record(4, "inner", {1, 2}, 1), Record(5, "outer", {3, 4}, 1)}),
            {{"never-derived", {5, 4}}}},
        TCheckCase{"NetworkOfMoreComponentsThanCanBeChosen",
            [] {
                // 31 components are one more than can be chosen. They go through assemblies
                // because a rule holds at most ten constituents.
                std::vector<TKbRecord> records = Components(31);
                std::vector<std::int32_t> groups;
                for (int g = 0; g < 4; ++g) {
                    std::vector<std::int32_t> parts;
                    // The groups are 1 to 8, 9 to 16, 17 to 24 and 25 to 31; the min cuts the last
                    // to seven, as there is no component 32.
                    for (int id = g * 8 + 1; id <= std::min(g * 8 + 8, 31); ++id)
                        parts.push_back(id);
                    // Ids from 40 stay clear of the components' 1 to 31. The four share the name
                    // "g", which is why the expected findings begin with a duplicate-name of 40 to
                    // 43.
                    records.push_back(Record(40 + g, "g", parts, 0));
                    groups.push_back(40 + g);
                }
                records.push_back(Record(50, "n", groups, 1));
                return records;
            }(),
            {{"duplicate-name", {40, 41, 42, 43}}, {"too-many-needed", {50}}, {"never-derived", {50}}}},
        TCheckCase{"GoalThatExpandsPastNeeded",
            With(Components(1), {Record(2, "s", std::vector<std::int32_t>(10, 1), 0), Record(3, "n", {2, 2, 2, 2}, 1)}),
            {{"too-many-needed", {3}}}},
        TCheckCase{"MoreFactsThanTheStoreHolds", Components(MaxFacts + 2), {{"too-many-facts", {51, 52}}}},
        TCheckCase{"MoreRulesThanTheStoreHolds", ManyNetworks(MaxRules + 1), {{"too-many-rules", {43}}}},
        TCheckCase{"MoreConstituentsThanARuleHolds", With(Components(1), {Wide(2)}), {{"too-many-parts", {2}}}},
        TCheckCase{"RecordCutShort", Components(2), {{"read-error", {}}}, std::string(10, 'x')}),
    testcases::NameOfCase);

// The cycle is told once though it runs through two facts, starting from the one that comes first
// in the file and closing by naming it again. Comparing the whole output also shows that no other
// finding goes with it.
TEST_F(QuorvelKbTest, CheckNamesTheCycle)
{
    WriteRecords(Dir / "base.dat",
        {Record(1, "Кабель"), Record(2, "Петля", {1, 3}, 0), Record(3, "Кольцо", {2, 1}, 0)});
    const TRun run = Kb({"check", Dir / "base.dat"});
    EXPECT_EQ(run.Out, "error: cycle: a derived fact that is its own constituent: «Петля» (Id 2) → «Кольцо» (Id 3) → "
                       "«Петля» (Id 2)\n");
}

// A network of three assemblies of these many components: that many entries in Needed.
std::vector<TKbRecord> NetworkOfEntries(std::vector<int> groups)
{
    std::vector<TKbRecord> records;
    std::vector<std::int32_t> assemblies;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        std::vector<std::int32_t> ids;
        for (int k = 0; k < groups[g]; ++k) {
            // The Id comes from the size of records, which counts the assemblies too, so one
            // number is skipped after each group: sizes 10, 9 and 9 give 1 to 10, 12 to 20 and 22
            // to 30. That stays below the assemblies' Ids as long as the groups are this small.
            ids.push_back(std::int32_t(records.size()) + 1);
            records.push_back(Record(ids.back(), "c" + std::to_string(ids.back())));
        }
        // Assemblies get Ids from 40 and names of their own. No component is shared between them,
        // so the network expands into exactly the sum of the groups.
        assemblies.push_back(40 + std::int32_t(g));
        records.push_back(Record(assemblies.back(), "g" + std::to_string(g), ids, 0));
    }
    records.push_back(Record(50, "n", assemblies, 1));
    return records;
}

struct TWarnCase {
    const char* Shows;
    std::vector<TKbRecord> Records;
    // The warnings in the tool's order. Errors of the same base are not listed here but show in
    // Status.
    std::vector<TFinding> Warnings;
    int Status = 0; // 1 where the base has errors too
};

class WarnTest : public QuorvelKbTest, public testing::WithParamInterface<TWarnCase> {};

// Three runs on one base: plain, where warnings leave the status alone; strict, where one warning
// is enough for 1; and text, where the warnings are grouped by kind. A base without warnings has
// the same status strict or not.
TEST_P(WarnTest, WarnsAndExitsWithOneOnlyWhenStrict)
{
    const TWarnCase& c = GetParam();
    WriteRecords(Dir / "base.dat", c.Records);

    const TRun json = Kb({"check", "--json", Dir / "base.dat"});
    EXPECT_EQ(json.Status, c.Status);
    EXPECT_EQ(Findings(json, "warning"), c.Warnings);
    EXPECT_EQ(Kb({"check", "--strict", "--json", Dir / "base.dat"}).Status, c.Warnings.empty() ? c.Status : 1);

    const TRun text = Kb({"check", Dir / "base.dat"});
    EXPECT_EQ(text.Status, c.Status);
    ExpectLinesOfKinds(FindingLines(text.Out, "warning: "), c.Warnings);
}

// The threshold of nearly-full is tried on both sides: groups of 9, 9 and 8 make 26 entries, 4
// short of 30, and warn; 9, 8 and 8 make 25, 5 short, and do not. Alphabets are judged word by
// word: "Wi-Fi адаптер" passes, having each word in one alphabet, while a Latin letter inside a
// Cyrillic word is reported. NetworkInsideANetwork has status 1 because its outer network is also
// never derived, which is an error.
INSTANTIATE_TEST_SUITE_P(QuorvelKb, WarnTest,
    testing::Values(
        TWarnCase{"NothingToWarnOf", With(Components(2), {Record(3, "s", {1, 2}, 0), Record(4, "n", {3, 1}, 1)}), {}},
        TWarnCase{"ComponentNoRuleUses", With(Components(3), {Record(4, "n", {1, 2}, 1)}),
            {{"unused-component", {3}}}},
        TWarnCase{"AssemblyNothingUses", With(Components(2), {Record(3, "s", {1, 2}, 0)}),
            {{"unused-assembly", {3}}}},
        TWarnCase{"SameConstituentsInAnotherOrder",
            With(Components(2), {Record(3, "s", {1, 2}, 0), Record(4, "t", {2, 1}, 0), Record(5, "n", {3, 4}, 1)}),
            {{"same-constituents", {3, 4}}}},
        TWarnCase{"NetworkInsideANetwork",
            With(Components(3), {Record(4, "inner", {1, 2}, 1), Record(5, "outer", {3, 4}, 1)}),
            {{"network-in-network", {5, 4}}}, 1},
        TWarnCase{"ConstituentRepeated", With(Components(2), {Record(3, "n", {1, 2, 1, 2, 1}, 1)}),
            {{"repeated-constituent", {3, 1, 2}}}},
        TWarnCase{"NamesThatDifferInCaseYoAndBlanks",
            {Record(1, "Серый ёж"), Record(2, " серый  ЕЖ"), Record(3, "n", {1, 2}, 1)},
            {{"look-alike-names", {1, 2}}}},
        TWarnCase{"LatinLettersThatLookCyrillic",
            {Record(1, "Сетевой кабель"), Record(2, "Cетевой кабель"), Record(3, "n", {1, 2}, 1)},
            {{"look-alike-names", {1, 2}}, {"mixed-alphabets", {2}}}},
        TWarnCase{"LatinAndCyrillicInOneWord",
            {Record(1, "Wi-Fi адаптер"), Record(2, "Кoммутатор 100BASE-TX"), Record(3, "Сеть Wi-Fi", {1, 2}, 1)},
            {{"mixed-alphabets", {2}}}},
        TWarnCase{"NetworkWithinAFewEntriesOfNeeded", NetworkOfEntries({9, 9, 8}), {{"nearly-full", {50}}}},
        TWarnCase{"NetworkFiveEntriesShortOfNeeded", NetworkOfEntries({9, 8, 8}), {}}),
    testcases::NameOfCase);

// The warnings come after the errors, and leave the exit status to the errors; a kind that
// fires more than once is one line, its meaning said once and its facts listed.
TEST_F(QuorvelKbTest, WarningsFollowTheErrorsOneLineAKind)
{
    // The two records with Id 1 give the error, and the rule that has 1 twice gives the repeat.
    // Ids 3 and 4 are in no rule, so one kind fires twice and must list both facts on a single
    // line.
    WriteRecords(Dir / "base.dat",
        {Record(1, "Кабель"), Record(1, "Разъём"), Record(2, "Сеть", {1, 1}, 1), Record(3, "Сетъ"), Record(4, "Щит")});
    const TRun run = Kb({"check", Dir / "base.dat"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out,
        "error: duplicate-id: an Id that several facts have: the rules cannot tell them apart: Id 1: «Кабель», "
        "«Разъём»\n"
        "warning: unused-component: a component that no rule uses: no consultation makes anything of it: «Сетъ» "
        "(Id 3); «Щит» (Id 4)\n"
        "warning: repeated-constituent: a constituent repeated in a rule: finding a network from components needs it "
        "once, the hypothesis check as often as the rule has it: «Сеть» (Id 2) has «Кабель» (Id 1) 2 times\n");
    EXPECT_EQ(run.Err, "");
}

// A network of 28 entries: the message that the window would give past the limit, the
// limit and how far short the network is, each said once.
TEST_F(QuorvelKbTest, NearlyFullNamesTheMessageTheThresholdAndTheDistance)
{
    // 10, 9 and 9 make 28 entries: within the 4 of the threshold and, as the text must say, 2
    // short of the 30.
    WriteRecords(Dir / "base.dat", NetworkOfEntries({10, 9, 9}));
    const TRun run = Kb({"check", Dir / "base.dat"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out,
        "warning: nearly-full: a network 4 or fewer entries short of the 30 components that a consultation holds: a "
        "little more, and as a goal it gets «Слишком много компонентов в сети «…» (больше 30)» instead of its "
        "components: «n» (Id 50) expands into 28 components, 2 short of the 30\n");
}

// A base with a repeat and a look-alike name, and the marks file beside it.
struct TMarksCase {
    const char* Shows;
    // Written as base.marks beside base.dat. It is not passed on the command line: the tool finds
    // it by the base's name.
    std::string Marks;           // the file's text; none when empty
    std::vector<std::string> Args; // after check and the base
    int Status;                  // of check --strict
    // Empty by default, so the rows that are refused with status 2 can leave them out; the test
    // returns before it compares them.
    std::vector<TFinding> Warnings = {}, Notes = {};
    std::string Err = {};        // the whole of standard error, when given, BASE for the base's path without .dat
};

class MarksTest : public QuorvelKbTest, public testing::WithParamInterface<TMarksCase> {};

// A status of 2 means that the marks or the arguments were refused, and then standard output must
// be empty. Otherwise a second run with --json shows on which side each finding fell, warning or
// note.
TEST_P(MarksTest, TellsAMarkedWarningAsANote)
{
    const TMarksCase& c = GetParam();
    // Gives exactly two warnings: 1 and 2 differ just in case, and network 3 has 2 twice. Network
    // 4 and component 5 raise none, so a mark can name Id 4, a real fact without a repeat.
    WriteRecords(Dir / "base.dat",
        {Record(1, "Кабель"), Record(2, "кабель"), Record(3, "Сеть", {1, 2, 2}, 1), Record(4, "Узел", {1, 5}, 1),
            Record(5, "Шлюз")});
    if (!c.Marks.empty())
        WriteBytes(Dir / "base.marks", c.Marks);
    std::vector<std::string> args{"check", "--strict", Dir / "base.dat"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    const TRun text = Kb(args);
    EXPECT_EQ(text.Status, c.Status) << text.Out << text.Err;
    if (!c.Err.empty()) {
        // The parameter is const and the directory is known only now, so BASE is replaced in a
        // copy. An Err that is given must contain BASE, as replace throws when find has returned
        // npos.
        std::string err = c.Err;
        err.replace(err.find("BASE"), 4, Dir / "base");
        EXPECT_EQ(text.Err, err);
    }
    if (c.Status == 2) {
        EXPECT_EQ(text.Out, "");
        return;
    }
    args.push_back("--json");
    const TRun json = Kb(args);
    EXPECT_EQ(Findings(json, "warning"), c.Warnings);
    EXPECT_EQ(Findings(json, "note"), c.Notes);
    ExpectLinesOfKinds(FindingLines(text.Out, "warning: "), c.Warnings);
}

// The rule's Id first, then the constituent it repeats; a mark names the finding by that first Id,
// 3.
const TFinding Repeat{"repeated-constituent", {3, 2}};
const TFinding LookAlike{"look-alike-names", {1, 2}};

INSTANTIATE_TEST_SUITE_P(QuorvelKb, MarksTest,
    testing::Values(
        // The repeat that a knowledge engineer has not marked still fails the strict check.
        TMarksCase{"UnmarkedRepeatFails", {}, {}, 1, {Repeat, LookAlike}, {}},
        TMarksCase{"MarkedFindingsPass",
            "# meant\nrepeated-constituent 3: two cables to the network\n\n  look-alike-names 1: the old name kept\n",
            {}, 0, {}, {Repeat, LookAlike}},
        TMarksCase{"MarkOnAnotherFactLeavesTheWarningAndIsStale", "repeated-constituent 4: no repeat there\n", {}, 1,
            {Repeat, LookAlike, {"stale-mark", {4}}}, {}},
        TMarksCase{"AllowedOnTheCommandLine", "look-alike-names 1: the old name kept\n",
            {"--allow", "repeated-constituent"}, 0, {}, {Repeat, LookAlike}},
        TMarksCase{"MarkWithoutAReason", "repeated-constituent 3:\n", {}, 2, {}, {},
            "quorvel-kb: BASE.marks:1: the mark says not why: give the reason after the colon\n"},
        TMarksCase{"MarkOfAnError", "# meant\nduplicate-id 1: two records\n", {}, 2, {}, {},
            "quorvel-kb: BASE.marks:2: duplicate-id is an error, which cannot be marked\n"},
        TMarksCase{"MarkOfNoKind", "repeated 3: x\n", {}, 2},
        TMarksCase{"MarkWithoutAnId", "repeated-constituent: x\n", {}, 2},
        TMarksCase{"MarkWithAWordForAnId", "repeated-constituent 3a: x\n", {}, 2},
        TMarksCase{"LineWithoutAColon", "repeated-constituent 3 two cables\n", {}, 2},
        TMarksCase{"AllowOfAnError", {}, {"--allow", "cycle"}, 2}),
    testcases::NameOfCase);

} // namespace
