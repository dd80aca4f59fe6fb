// quorvel-kb as a user runs it: the round trips of the sample base and of odd files,
// the refusals with their line, every finding of check, the consultations on lan.dat,
// and the exit status and messages of a Unix tool.

#include "support/cases.h"
#include "support/filetest.h"
#include "support/odd_base.h"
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

namespace {

// QUORVEL_EXAMPLES is a macro that this file does not define, so the build has to supply it as a
// string literal. The three strings are initialised in the order they are written, so Examples has
// to stay above the two paths built from it.
const std::string Examples = QUORVEL_EXAMPLES;
const std::string LanTxt = Examples + "/lan.txt";
const std::string LanDat = Examples + "/lan.dat";

// Parses the standard output of a --json run and checks its form on the way, so a test that
// compares the result also proves that the tool printed one object on one line. It uses EXPECT and
// not ASSERT because gtest's ASSERT macros need a function that returns void.
QJsonObject Json(const TRun& run)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(run.Out), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << run.Out;
    EXPECT_TRUE(document.isObject());
    // Together with the count below: the last character is a line end and there is just one in the
    // output, so nothing comes after the object and no line break stands inside it.
    EXPECT_EQ(run.Out.back(), '\n');
    EXPECT_EQ(std::count(run.Out.begin(), run.Out.end(), '\n'), 1) << "one object on one line";
    return document.object();
}

// Turns an expected answer into an object, so that comparing it with Json() ignores blanks, line
// breaks and the order of the keys. The order inside arrays still counts, and the tests rely on
// that for lists of facts, messages and networks.
QJsonObject ParseObject(const char* json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// The tail is put after the whole records as raw bytes. A tail shorter than a record makes a file
// that ends in the middle of one, which is how the tests get a cut base.
void WriteRecords(const std::string& path, const std::vector<TKbRecord>& records, const std::string& tail = {})
{
    WriteBytes(path, Bytes(records) + tail);
}

class QuorvelKbTest : public testing::Test {
protected:
    // gtest makes a new fixture object for each test, so each has its own directory. That is why
    // many tests can use the same name, such as base.dat, and why Entries() can be compared with a
    // full list of files.
    TTempDir Dir;
};

TEST_F(QuorvelKbTest, LanTextBuildsTheCommittedLanDat)
{
    const TRun run = Kb({"build", LanTxt, "-o", Dir / "lan.dat"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "");
    // lan.txt and lan.dat are kept in step by this test and the next: whoever edits one has to
    // regenerate the other, or the bytes differ here.
    EXPECT_EQ(ReadBytes(Dir / "lan.dat"), ReadBytes(LanDat));
}

TEST_F(QuorvelKbTest, LanDatDumpsAsLanText)
{
    const TRun run = Kb({"dump", LanDat});
    EXPECT_EQ(run.Status, 0) << run.Err;
    // The match is byte for byte, so lan.txt has to be just what dump writes. Other spacing or an
    // added remark would fail here even where build takes the text and makes the same records of
    // it.
    EXPECT_EQ(run.Out, ReadBytes(LanTxt));
}

TEST_F(QuorvelKbTest, AnOddFileComesBackByteForByte)
{
    // The bytes are kept in memory as the reference. The chain is odd.dat to odd.txt to again.dat,
    // and the last file has to equal these bytes, so whatever is odd in the records must survive
    // the text form.
    const std::string bytes = Bytes(oddbase::OddBase());
    WriteBytes(Dir / "odd.dat", bytes);

    const TRun dump = Kb({"dump", Dir / "odd.dat"});
    ASSERT_EQ(dump.Status, 0) << dump.Err;
    WriteBytes(Dir / "odd.txt", dump.Out);
    const TRun build = Kb({"build", Dir / "odd.txt", "-o", Dir / "again.dat"});
    ASSERT_EQ(build.Status, 0) << build.Err;
    EXPECT_EQ(ReadBytes(Dir / "again.dat"), bytes);
    // The other half of the round trip: the text made from the rebuilt file equals the first text,
    // so another turn through dump and build changes nothing.
    EXPECT_EQ(Kb({"dump", Dir / "again.dat"}).Out, dump.Out);
}

TEST_F(QuorvelKbTest, AnEmptyBaseIsAnEmptyFile)
{
    // A text with nothing but a remark gives no records, and no records give a file of zero bytes:
    // the binary form has no header or trailer of its own.
    WriteBytes(Dir / "empty.txt", "# nothing yet\n");
    ASSERT_EQ(Kb({"build", Dir / "empty.txt", "-o", Dir / "empty.dat"}).Status, 0);
    EXPECT_EQ(ReadBytes(Dir / "empty.dat"), "");
    // The expected text comes from the library's formatter and not from a literal, so the test
    // holds for whatever that formatter puts out for a base without records.
    EXPECT_EQ(Kb({"dump", Dir / "empty.dat"}).Out, kb::FormatBaseText({}));
}

TEST_F(QuorvelKbTest, MalformedTextIsRefusedWithItsLineAndNothingIsWritten)
{
    // The remark on the second line counts as a line, so the fault is reported at 3. There the
    // name "N" is followed by 1 where "=" has to come.
    WriteBytes(Dir / "bad.txt", "component 1 \"A\"\n# fine so far\nnetwork 2 \"N\" 1\n");
    // An output file with known content, so that a build which empties or replaces its target
    // before the text has been accepted is caught.
    WriteBytes(Dir / "kept.dat", "old");

    const TRun run = Kb({"build", Dir / "bad.txt", "-o", Dir / "kept.dat"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "quorvel-kb: " + (Dir / "bad.txt")
            + ":3: expected \"=\" and the constituents after the name, found \"1\"\n");
    EXPECT_EQ(ReadBytes(Dir / "kept.dat"), "old");

    // The same refusal with an output that does not exist yet. The list of entries then shows that
    // neither new.dat nor any temporary file was left in the directory.
    EXPECT_EQ(Kb({"build", Dir / "bad.txt", "-o", Dir / "new.dat"}).Status, 1);
    EXPECT_EQ(Dir.Entries(), (std::vector<std::string>{"bad.txt", "kept.dat"}));
}

TEST_F(QuorvelKbTest, BuildReportsFilesItCannotReadOrWrite)
{
    const TRun missing = Kb({"build", Dir / "none.txt", "-o", Dir / "x.dat"});
    EXPECT_EQ(missing.Status, 1);
    EXPECT_EQ(missing.Err, "quorvel-kb: " + (Dir / "none.txt") + ": File not found\n");

    WriteBytes(Dir / "ok.txt", "component 1 \"A\"\n");
    // The text is good and the directories no/such do not exist, so it is the writing that fails.
    // Just the path and its colon are looked for, which leaves the reason after it open.
    const TRun unwritable = Kb({"build", Dir / "ok.txt", "-o", Dir / "no/such/dir.dat"});
    EXPECT_EQ(unwritable.Status, 1);
    EXPECT_NE(unwritable.Err.find("no/such/dir.dat: "), std::string::npos) << unwritable.Err;
}

// Simple facts with the Ids 1 to count.
std::vector<TKbRecord> Components(int count)
{
    // The Ids run without a gap from 1, so callers can number their own records from count + 1 on.
    // The names c1, c2 and so on differ, which keeps duplicate-name out of the findings.
    std::vector<TKbRecord> records;
    for (int id = 1; id <= count; ++id)
        records.push_back(Record(id, "c" + std::to_string(id)));
    return records;
}

TEST_F(QuorvelKbTest, DumpThatFailsWritesNothingAndSaysWhy)
{
    const std::vector<TKbRecord> two{Record(1, "A"), Record(2, "B")};
    // Fifty zero bytes are fewer than a record takes, so the read fails after two whole records.
    // The message counts those whole records, and standard output stays empty although they could
    // be read.
    WriteRecords(Dir / "cut.dat", two, std::string(50, '\0'));
    const TRun cut = Kb({"dump", Dir / "cut.dat"});
    EXPECT_EQ(cut.Status, 1);
    EXPECT_EQ(cut.Out, "");
    EXPECT_EQ(cut.Err, "quorvel-kb: " + (Dir / "cut.dat") + ": Read beyond end of file after record 2\n");

    // Record() is given ten constituents and Count is then raised by hand to 11, which gives a
    // record that claims more than it lists.
    TKbRecord eleven = Record(5, "Много", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 1);
    eleven.Count = 11;
    // The wide record stands second and has the Id 5, so a message that mixed up the place in the
    // file and the Id would show: it has to say record 2 (Id 5).
    WriteRecords(Dir / "eleven.dat", {two[0], eleven, two[1]});
    const TRun wide = Kb({"dump", Dir / "eleven.dat"});
    EXPECT_EQ(wide.Status, 1);
    EXPECT_EQ(wide.Out, "");
    EXPECT_EQ(wide.Err,
        "quorvel-kb: " + (Dir / "eleven.dat") + ": record 2 (Id 5) has a Count of 11, which the text form cannot carry\n");

    // A base the program refuses: build would refuse its text too.
    WriteRecords(Dir / "large.dat", Components(MaxFacts + 1));
    // MaxFacts is 50, so the file holds 51 facts. The message spells out 50 and 40, so a change of
    // MaxFacts or MaxRules has to be made in this expected text as well.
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
    // Id 3 has a single constituent, and the load takes it as a simple fact: it stands among the
    // facts but not among the rules. Id 4 shows that an isgoal of 2 is passed on as it is and not
    // turned into 0 or 1.
    WriteRecords(Dir / "base.dat",
        {Record(1, "Кабель"), Record(2, "Сеть", {1, 1}, 1), Record(3, "Один", {1}, 1), Record(4, "Сборка", {1, 2}, 2)});
    const TRun run = Kb({"dump", "--json", Dir / "base.dat"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(Json(run), ParseObject(R"j({"facts": [{"id": 1, "name": "Кабель"}, {"id": 2, "name": "Сеть"},
        {"id": 3, "name": "Один"}, {"id": 4, "name": "Сборка"}],
        "rules": [{"id": 2, "parts": [1, 1], "isgoal": 1}, {"id": 4, "parts": [1, 2], "isgoal": 2}],
        "error": null})j"));
}

TEST_F(QuorvelKbTest, DumpJsonCarriesTheLoadsError)
{
    // Three stray bytes after two whole records. With --json the records read before the cut are
    // still shown, together with the error and the exit status 1, whereas the plain dump of a cut
    // file prints nothing.
    WriteRecords(Dir / "cut.dat", {Record(1, "A"), Record(2, "N", {1, 1}, 1)}, "xyz");
    const TRun cut = Kb({"dump", "--json", Dir / "cut.dat"});
    EXPECT_EQ(cut.Status, 1);
    EXPECT_EQ(Json(cut), ParseObject(R"j({"facts": [{"id": 1, "name": "A"}, {"id": 2, "name": "N"}],
        "rules": [{"id": 2, "parts": [1, 1], "isgoal": 1}], "error": "Read beyond end of file"})j"));
    EXPECT_EQ(cut.Err, "quorvel-kb: " + (Dir / "cut.dat") + ": Read beyond end of file\n");

    // One fact more than the store takes. Unlike the cut file, this one leaves both tables empty:
    // the load refuses the base as a whole and does not keep the first 50 facts.
    std::vector<TKbRecord> many;
    for (int id = 1; id <= MaxFacts + 1; ++id)
        many.push_back(Record(id, "f"));
    WriteRecords(Dir / "many.dat", many);
    const TRun large = Kb({"dump", "--json", Dir / "many.dat"});
    EXPECT_EQ(large.Status, 1);
    EXPECT_EQ(Json(large),
        ParseObject(R"j({"facts": [], "rules": [], "error": "База не загружена: в файле больше 50 фактов!"})j"));

    const TRun missing = Kb({"dump", "--json", Dir / "none.dat"});
    EXPECT_EQ(missing.Status, 1);
    // Even for a file that is not there, --json prints an object with the usual keys, so a program
    // that reads it finds the reason under "error".
    EXPECT_EQ(Json(missing), ParseObject(R"j({"facts": [], "rules": [], "error": "File not found"})j"));
}

// One finding of check reduced to what the tests compare: its kind and its Ids in the order
// reported. The order carries meaning, as the record at fault comes first and the facts that cause
// it follow. The wording of the finding is left out.
struct TFinding {
    std::string Kind;
    std::vector<int> Ids;
    bool operator==(const TFinding& other) const { return Kind == other.Kind && Ids == other.Ids; }
};

// gtest finds this function through the type's namespace and uses it when a comparison fails. A
// finding of duplicate-name for 1 and 3 shows as "duplicate-name [1 3 ]" and not as a dump of the
// struct's bytes.
void PrintTo(const TFinding& finding, std::ostream* os)
{
    *os << finding.Kind << " [";
    for (const int id : finding.Ids)
        *os << id << ' ';
    *os << ']';
}

// The findings of one severity, "error" or "warning", that check --json gives, in order.
std::vector<TFinding> Findings(const TRun& json, const QString& severity)
{
    // Json() is called again here, so the one-line form of the output is checked each time
    // findings are read. Problems of the other severity are skipped and not counted as a failure.
    std::vector<TFinding> found;
    for (const QJsonValue& problem : Json(json).value("problems").toArray()) {
        if (problem["severity"].toString() != severity)
            continue;
        TFinding finding{problem["kind"].toString().toStdString(), {}};
        for (const QJsonValue& id : problem["ids"].toArray())
            finding.Ids.push_back(id.toInt());
        // TFinding drops the text, so this is the place that makes sure each finding taken has
        // one.
        EXPECT_FALSE(problem["text"].toString().isEmpty());
        found.push_back(finding);
    }
    return found;
}

// The lines of check's text that start with prefix, without it ("" for the errors, which
// come first).
std::vector<std::string> FindingLines(const std::string& out, const std::string& prefix)
{
    std::vector<std::string> lines;
    // Each step goes to the character after the next line end. For "ab\n" the first line starts at
    // 0, the line end is at 2, and the next start, 3, equals the size and ends the loop.
    for (std::size_t at = 0; at < out.size(); at = out.find('\n', at) + 1) {
        const std::string line = out.substr(at, out.find('\n', at) - at);
        const bool warning = line.rfind("warning: ", 0) == 0;
        // An empty prefix asks for the lines that are not warnings, a non-empty one for those that
        // are. The prefix is cut off by its length alone, so "warning: " is the one non-empty
        // value that makes sense here.
        if (warning == !prefix.empty())
            lines.push_back(line.substr(prefix.size()));
    }
    return lines;
}

// Each finding's line starts with its kind.
void ExpectLinesOfKinds(const std::vector<std::string>& lines, const std::vector<TFinding>& findings)
{
    // The sizes have to agree before the loop indexes findings by the position in lines. The
    // ASSERT leaves just this helper: the calling test goes on, marked as failed.
    ASSERT_EQ(lines.size(), findings.size());
    for (std::size_t k = 0; k < lines.size(); ++k)
        EXPECT_EQ(lines[k].rfind(findings[k].Kind + ": ", 0), 0u) << lines[k];
}

// lan.dat has no errors; what it is warned of is the multiplicities of its rules, which
// are the base's own (two workstations to a network), kept for the hypothesis check.
TEST_F(QuorvelKbTest, LanDatHasNoProblems)
{
    // The three ways to run check on one base: as text, as JSON and with --strict. Warnings alone
    // leave the status at 0 in the first two.
    const TRun text = Kb({"check", LanDat});
    EXPECT_EQ(text.Status, 0);
    EXPECT_TRUE(FindingLines(text.Out, "").empty()) << text.Out;
    for (const std::string& line : FindingLines(text.Out, "warning: "))
        EXPECT_EQ(line.rfind("repeated-constituent: ", 0), 0u) << line;
    // The summary goes to standard error, so standard output holds the findings and nothing else.
    // The number 8 is also expected further down, in this test and in WarningsFollowTheErrors, so
    // a rule with a repeated constituent added to lan.dat changes all of these places.
    EXPECT_EQ(text.Err, "quorvel-kb: " + LanDat + ": no errors, 8 warnings\n");
    const TRun json = Kb({"check", "--json", LanDat});
    EXPECT_EQ(json.Status, 0);
    EXPECT_TRUE(Findings(json, "error").empty());
    EXPECT_EQ(Findings(json, "warning").size(), 8u);
    // The same base and the same warnings: --strict alone turns the status into 1.
    EXPECT_EQ(Kb({"check", "--strict", LanDat}).Status, 1);
}

TEST_F(QuorvelKbTest, CheckOfAFileThatCannotBeOpened)
{
    // A file that cannot be opened is no finding: standard output is empty and the reason goes to
    // standard error. A file that opens but ends inside a record is reported as a read-error
    // finding instead, as the case RecordCutShort shows.
    const TRun run = Kb({"check", Dir / "none.dat"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "quorvel-kb: " + (Dir / "none.dat") + ": File not found\n");
}

// A base and the errors that check has to find in it. Findings is the full list in order, so an
// extra error fails the case just as a missing one does. Warnings are not compared here, and a
// base that expects no errors may well have some.
struct TCheckCase {
    const char* Shows;
    std::vector<TKbRecord> Records;
    std::vector<TFinding> Findings;
    std::string Tail = {}; // bytes after the records
};

// Takes the first list by value, so the records are appended to a copy and the caller's list stays
// as it was.
std::vector<TKbRecord> With(std::vector<TKbRecord> records, const std::vector<TKbRecord>& more)
{
    records.insert(records.end(), more.begin(), more.end());
    return records;
}

TKbRecord Wide(int id)
{
    // Ten constituents and a Count raised to 11. The case that uses it expects too-many-parts and
    // no other error.
    TKbRecord record = Record(id, "wide", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 1);
    record.Count = 11;
    return record;
}

std::vector<TKbRecord> ManyNetworks(int count)
{
    // Two components and then count networks with the Ids from 3 to count + 2. The networks share
    // their constituents but not their names, which keeps duplicate-name out of the findings.
    std::vector<TKbRecord> records = Components(2);
    for (int k = 1; k <= count; ++k)
        records.push_back(Record(2 + k, "n" + std::to_string(k), {1, 2}, 1));
    return records;
}

// QuorvelKbTest already brings testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would bring a second testing::Test base.
class CheckTest : public QuorvelKbTest, public testing::WithParamInterface<TCheckCase> {};

TEST_P(CheckTest, FindsEveryProblemOnce)
{
    const TCheckCase& c = GetParam();
    WriteRecords(Dir / "base.dat", c.Records, c.Tail);

    const TRun json = Kb({"check", "--json", Dir / "base.dat"});
    // The status depends on the errors alone: warnings may be present and it is still 0. The text
    // run below has to give the same status and the same kinds in the same order.
    EXPECT_EQ(json.Status, c.Findings.empty() ? 0 : 1);
    EXPECT_EQ(Findings(json, "error"), c.Findings);

    const TRun text = Kb({"check", Dir / "base.dat"});
    EXPECT_EQ(text.Status, json.Status);
    ExpectLinesOfKinds(FindingLines(text.Out, ""), c.Findings);
}

// Where a finding has several Ids, the first is the record at fault. Network 5 = 1 2 3 is never
// derived because any choice that gives it also gives network 4 = 1 2, and the chaining stops at
// the first network: hence 5, 4. The constituent 9 appears twice in its record but once in the
// finding. Four times an assembly of ten parts asks for 40 entries in Needed. ManyNetworks(41)
// ends at the Id 43, the first one past the 40 rules.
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
                // Record() with no list has no constituents; the Count is then set below zero. It
                // is reported like a Count of 0 or 1, as too few parts, and not as a read error.
                TKbRecord record = Record(2, "n");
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
                // The 31 components are one more than the 30 that may be chosen. With the four
                // assemblies and the network the base has 36 facts, so the limit of 50 facts does
                // not get in the way of the finding meant here.
                std::vector<TKbRecord> records = Components(31);
                std::vector<std::int32_t> groups;
                // The components are spread over four assemblies because a rule holds at most ten
                // constituents. The groups have 8, 8, 8 and 7 members: for g = 3 the Ids run from
                // 25 to min(32, 31) = 31.
                for (int g = 0; g < 4; ++g) {
                    std::vector<std::int32_t> parts;
                    for (int id = g * 8 + 1; id <= std::min(g * 8 + 8, 31); ++id)
                        parts.push_back(id);
                    // The Ids 40 to 43 are clear of the components. All four assemblies have the
                    // same name, which is why duplicate-name comes first in the expected list.
                    records.push_back(Record(40 + g, "g", parts, 0));
                    groups.push_back(40 + g);
                }
                // Expanded, the network asks for all 31 components. That is too many for Needed,
                // and too many to choose, so it is also reported as never derived.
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

TEST_F(QuorvelKbTest, CheckNamesTheCycle)
{
    // Ids 2 and 3 contain each other. The finding follows the path from 2 through 3 back to 2 and
    // leaves out Id 1, which is no part of the loop. The loop is reported once, although it could
    // be told from either of its two assemblies.
    WriteRecords(Dir / "base.dat",
        {Record(1, "Кабель"), Record(2, "Петля", {1, 3}, 0), Record(3, "Кольцо", {2, 1}, 0)});
    const TRun run = Kb({"check", Dir / "base.dat"});
    EXPECT_EQ(run.Out, "cycle: «Петля» (Id 2) is its own constituent: «Петля» (Id 2) → «Кольцо» (Id 3) → «Петля» (Id 2)\n");
}

// A network of three assemblies of these many components: that many entries in Needed.
std::vector<TKbRecord> NetworkOfEntries(std::vector<int> groups)
{
    // Builds the components of each group, then the assembly that holds them, and at the end the
    // network of all the assemblies. Each component is used once, so the number of entries is the
    // sum of the groups: 9, 9 and 8 make 26.
    std::vector<TKbRecord> records;
    std::vector<std::int32_t> assemblies;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        std::vector<std::int32_t> ids;
        for (int k = 0; k < groups[g]; ++k) {
            // The next Id is taken from the number of records so far, assemblies included. After
            // nine components and their assembly there are ten records, so the second group starts
            // at 11 and the Id 10 stays unused. For the groups used here the highest component is
            // 28, below the assemblies that start at 40.
            ids.push_back(std::int32_t(records.size()) + 1);
            records.push_back(Record(ids.back(), "c" + std::to_string(ids.back())));
        }
        // The assembly Ids 40, 41 and so on have to stay above the components and below 50, the Id
        // of the network. Their names carry the group's number, so duplicate-name does not arise.
        assemblies.push_back(40 + std::int32_t(g));
        records.push_back(Record(assemblies.back(), "g" + std::to_string(g), ids, 0));
    }
    records.push_back(Record(50, "n", assemblies, 1));
    return records;
}

// A base and the warnings expected from it, in order. Errors are not listed: a base that has some
// says so through Status, and the test then expects that status without --strict.
struct TWarnCase {
    const char* Shows;
    std::vector<TKbRecord> Records;
    std::vector<TFinding> Warnings;
    int Status = 0; // 1 where the base has errors too
};

class WarnTest : public QuorvelKbTest, public testing::WithParamInterface<TWarnCase> {};

TEST_P(WarnTest, WarnsAndExitsWithOneOnlyWhenStrict)
{
    const TWarnCase& c = GetParam();
    WriteRecords(Dir / "base.dat", c.Records);

    const TRun json = Kb({"check", "--json", Dir / "base.dat"});
    EXPECT_EQ(json.Status, c.Status);
    EXPECT_EQ(Findings(json, "warning"), c.Warnings);
    // With --strict any warning gives 1. Without warnings the status is the one that the errors
    // give, so a base with nothing to warn of still has to pass.
    EXPECT_EQ(Kb({"check", "--strict", "--json", Dir / "base.dat"}).Status, c.Warnings.empty() ? c.Status : 1);

    const TRun text = Kb({"check", Dir / "base.dat"});
    EXPECT_EQ(text.Status, c.Status);
    ExpectLinesOfKinds(FindingLines(text.Out, "warning: "), c.Warnings);
}

// Groups of 9, 9 and 8 leave four of the 30 entries of Needed free and are warned of; 9, 8 and 8
// leave five and are not, which fixes the border. In repeated-constituent the rule comes first,
// then each repeated fact once: 1 2 1 2 1 in Id 3 gives 3, 1, 2. Latin and Cyrillic letters are a
// fault inside one word, not inside one name, so «Wi-Fi адаптер» passes. The network inside a
// network has the status 1 because the outer one is also an error, never-derived.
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

// The warnings come after the errors, marked, and leave the exit status to the errors.
TEST_F(QuorvelKbTest, WarningsFollowTheErrors)
{
    // One base with an error and two kinds of warning. The Id 1 is used twice, and the last
    // warning names it «Кабель», after the first of its two records. The warning for Id 3 stands
    // before the one for Id 2, so the warnings go by kind and not by the order of the records.
    WriteRecords(Dir / "base.dat",
        {Record(1, "Кабель"), Record(1, "Разъём"), Record(2, "Сеть", {1, 1}, 1), Record(3, "Сетъ")});
    const TRun run = Kb({"check", Dir / "base.dat"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out,
        "duplicate-id: Id 1 is used by 2 facts: «Кабель», «Разъём»\n"
        "warning: unused-component: «Сетъ» (Id 3) is a component that no rule uses: no consultation makes "
        "anything of it\n"
        "warning: repeated-constituent: «Сеть» (Id 2) has «Кабель» (Id 1) 2 times: components → network counts a "
        "constituent once, so a single one is enough there, while the hypothesis check counts every one\n");
    const TRun clean = Kb({"check", LanDat});
    EXPECT_EQ(clean.Err, "quorvel-kb: " + LanDat + ": no errors, 8 warnings\n");
}

// The consultations of lan.dat, one of each kind and the window's refusals while choosing.
struct TConsultCase {
    // Shows names the case, Args is what follows the options common to all cases, and Answer is
    // the whole JSON object expected, messages included. In the cases, the kind is A with
    // components alone, B with a goal alone, C with both and D with neither.
    const char* Shows;
    std::vector<std::string> Args;
    const char* Answer;
    int Status = 0; // 1 when the window refuses a choice
};

// Derives from TestWithParam and not from QuorvelKbTest because these cases read lan.dat and write
// no file, so they need no directory.
class ConsultTest : public testing::TestWithParam<TConsultCase> {};

TEST_P(ConsultTest, AnswersAsTheWindow)
{
    const TConsultCase& c = GetParam();
    std::vector<std::string> args{"consult", LanDat, "--json"};
    // The choices are added in the order of the case, and this order matters: when two goals are
    // given the second is the one refused.
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    const TRun run = Kb(args);
    EXPECT_EQ(run.Status, c.Status) << run.Err;
    EXPECT_EQ(Json(run), ParseObject(c.Answer));
}

// The arguments that choose the same component 31 times, one more than the 30 allowed, so repeats
// count towards the limit. The consult case and the nearest test share this list.
const std::vector<std::string> ThirtyOne = [] {
    std::vector<std::string> args;
    for (int k = 0; k < 31; ++k)
        args.insert(args.end(), {"--component", "Сервер"});
    return args;
}();

// Derived facts may be chosen like components: 24, 13, 24 is exactly what network 31 is made of.
// In the case with missing parts, one station is chosen where two are needed, so the five
// components of the other are listed, the plug twice, and the router is left over. A refused
// choice does not end the consultation: after the second goal the first still stands and is
// confirmed, and after the thirty-first component the other 30 are tried. The status 1 is what
// remains of the refusal.
INSTANTIATE_TEST_SUITE_P(QuorvelKb, ConsultTest,
    testing::Values(
        TConsultCase{"ComponentsMakeANetwork",
            {"--component", "Персональный компьютер", "--component", "Сетевой адаптер 10/100 Мбит/с (RJ-45)",
                "--component", "Витая пара категории 5", "--component", "Разъём RJ-45", "--component",
                "Коммутатор 100BASE-TX"},
            R"j({"kind": "A", "lbneobh": ["Сеть 100BASE-TX на коммутаторе"], "lbout": [], "lblish": [],
                "label7": "Сеть собранная из указанных компонентов", "messages": []})j"},
        TConsultCase{"ComponentsWithAServerMakeTheServerNetwork",
            {"--component-ids", "1,3,10,11,13,15,16,17,20"},
            R"j({"kind": "A", "lbneobh": ["Сеть с выделенным файловым сервером"], "lbout": [], "lblish": [],
                "label7": "Сеть собранная из указанных компонентов", "messages": []})j"},
        TConsultCase{"ComponentsThatMakeNoNetwork", {"--component-ids", "1,4"},
            R"j({"kind": "A", "lbneobh": [], "lbout": [], "lblish": [], "label7": null,
                "messages": ["Невозможно собрать сеть из указанных компонентов"]})j"},
        TConsultCase{"GoalOnly", {"--goal", "Беспроводная сеть Wi-Fi"},
            R"j({"kind": "B", "lbneobh": ["Точка доступа Wi-Fi", "Персональный компьютер",
                "Беспроводной адаптер Wi-Fi", "Персональный компьютер", "Беспроводной адаптер Wi-Fi"],
                "lbout": [], "lblish": [], "label7": "Необходимые компоненты", "messages": []})j"},
        TConsultCase{"HypothesisThatHolds", {"--component-ids", "24,13,24", "--goal-id", "31"},
            R"j({"kind": "C", "lbneobh": [], "lbout": [], "lblish": [], "label7": null,
                "messages": ["Гипотеза подтверждена"]})j"},
        TConsultCase{"HypothesisWithMissingAndSuperfluous",
            {"--component", "Рабочая станция на витой паре", "--component", "Коммутатор 100BASE-TX", "--component",
                "Маршрутизатор", "--goal", "Сеть 100BASE-TX на коммутаторе"},
            R"j({"kind": "C", "lbneobh": [], "lbout": ["Персональный компьютер",
                "Сетевой адаптер 10/100 Мбит/с (RJ-45)", "Витая пара категории 5", "Разъём RJ-45", "Разъём RJ-45"],
                "lblish": ["Маршрутизатор"], "label7": null, "messages": []})j"},
        TConsultCase{"NothingChosen", {},
            R"j({"kind": "D", "lbneobh": [], "lbout": [], "lblish": [], "label7": null,
                "messages": ["Условия не заданы"]})j"},
        TConsultCase{"SecondGoalRefusedAsInTheWindow",
            {"--goal-id", "34", "--goal", "Сеть 10BASE2 на тонком коаксиале", "--component-ids", "25,25,14"},
            R"j({"kind": "C", "lbneobh": [], "lbout": [], "lblish": [], "label7": null,
                "messages": ["Возможен выбор только одной цели!", "Гипотеза подтверждена"]})j",
            1},
        TConsultCase{"ThirtyFirstComponentRefusedAsInTheWindow", ThirtyOne,
            R"j({"kind": "A", "lbneobh": [], "lbout": [], "lblish": [], "label7": null,
                "messages": ["Возможен выбор не более 30 компонентов!",
                "Невозможно собрать сеть из указанных компонентов"]})j",
            1}),
    testcases::NameOfCase);

TEST_F(QuorvelKbTest, ConsultTellsHowTheAnswerWasReached)
{
    // Every Id of an explanation comes with its name.
    const std::string pc = "«Персональный компьютер» (1)";
    const std::string adapter = "«Сетевой адаптер 10/100 Мбит/с (RJ-45)» (3)";
    const std::string wifiAdapter = "«Беспроводной адаптер Wi-Fi» (4)";
    const std::string cable = "«Витая пара категории 5» (10)";
    const std::string plug = "«Разъём RJ-45» (11)";
    const std::string accessPoint = "«Точка доступа Wi-Fi» (14)";
    const std::string printer = "«Сетевой принтер» (20)";
    const std::string cord = "«Патч-корд UTP категории 5» (22)";
    const std::string station = "«Рабочая станция на витой паре» (24)";
    const std::string wifiStation = "«Беспроводная рабочая станция» (25)";
    const std::string wifi = "«Беспроводная сеть Wi-Fi» (34)";

    // All three rules fire in one pass, since what one rule derives is there for the rules after
    // it: the cord from rule 2 serves rule 4, and the station from rule 4 serves rule 11. The
    // number of a rule is its place among the rules and not an Id. A constituent shown with ×2 is
    // satisfied by one, as the chaining does not count.
    const TRun forward = Kb({"consult", LanDat, "--component-ids", "1,3,10,11,13"});
    EXPECT_EQ(forward.Status, 0);
    EXPECT_EQ(forward.Out,
        "Сеть собранная из указанных компонентов:\n"
        "  Сеть 100BASE-TX на коммутаторе\n"
        "\n"
        "Forward chaining from the chosen components "
            + pc + ", " + adapter + ", " + cable + ", " + plug + ", «Коммутатор 100BASE-TX» (13):\n"
            + "  pass 1:\n"
            + "    rule 2 fires: " + cord + " = " + cable + ", " + plug + " ×2\n"
            + "    rule 4 fires: " + station + " = " + pc + ", " + adapter + ", " + cord + "\n"
            + "    rule 11 fires: «Сеть 100BASE-TX на коммутаторе» (31) = " + station
            + " ×2, «Коммутатор 100BASE-TX» (13), a complete network: the chaining stops\n");

    // The steps of the expansion as Needed changes. A derived fact is taken out and its
    // constituents are added at the end: 25, 25, 14 becomes 25, 14, 1, 4 and then 14, 1, 4, 1, 4.
    // Equal neighbours are written once with ×2, while the repeats in the last list stand apart
    // and are written out.
    const std::string expansion = wifi + " expanded: " + wifiStation + " ×2, " + accessPoint + "\n";
    const std::string firstStation =
        wifiStation + " expanded: " + wifiStation + ", " + accessPoint + ", " + pc + ", " + wifiAdapter + "\n";
    const std::string secondStation =
        wifiStation + " expanded: " + accessPoint + ", " + pc + ", " + wifiAdapter + ", " + pc + ", " + wifiAdapter + "\n";
    // Just the part after the first blank line, the explanation, is compared. The answer above it
    // is covered by the case GoalOnly.
    const TRun backward = Kb({"consult", LanDat, "--goal-id", "34"});
    EXPECT_EQ(backward.Out.substr(backward.Out.find("\n\n") + 2),
        "Backward chaining of the goal " + wifi + ":\n" + "  Needed: " + wifi + "\n" + "  " + expansion + "  "
            + firstStation + "  " + secondStation);

    // The chosen 25, 14, 20 become 14, 20, 1, 4 once the station is replaced. Against the needed
    // 14, 1, 4, 1, 4 the pairs 14, 1 and 4 cancel, which leaves 1 and 4 missing and 20
    // superfluous.
    const TRun hypothesis = Kb({"consult", LanDat, "--component-ids", "25,14,20", "--goal-id", "34"});
    EXPECT_EQ(hypothesis.Out,
        "Не хватает компонентов:\n"
        "  Персональный компьютер\n"
        "  Беспроводной адаптер Wi-Fi\n"
        "Лишние компоненты:\n"
        "  Сетевой принтер\n"
        "\n"
        "Hypothesis check of the goal "
            + wifi + " against the chosen components " + wifiStation + ", " + accessPoint + ", " + printer + ":\n"
            + "  the chosen derived facts replaced by their constituents:\n"
            + "    " + wifiStation + ": " + accessPoint + ", " + printer + ", " + pc + ", " + wifiAdapter + "\n"
            + "  backward chaining of the goal:\n"
            + "    Needed: " + wifi + "\n"
            + "    " + expansion + "    " + firstStation + "    " + secondStation
            + "  cancelled in pairs: " + accessPoint + ", " + pc + ", " + wifiAdapter + "\n"
            + "  left in Needed, missing: " + pc + ", " + wifiAdapter + "\n"
            + "  left of the chosen, superfluous: " + printer + "\n");

    const TRun none = Kb({"consult", LanDat});
    EXPECT_EQ(none.Out, "Message: Условия не заданы\n\nNothing was chosen: no chaining runs.\n");
}

TEST_F(QuorvelKbTest, ConsultNamesTheFaultOfABase)
{
    // The goal 4 leads to 2, then to 3 and back to 2. The file itself loads, so the fault comes as
    // a message inside an ordinary answer, and the status is 0, whereas check treats a cycle as an
    // error.
    WriteRecords(Dir / "loop.dat",
        {Record(1, "Кабель"), Record(2, "Петля", {1, 3}, 0), Record(3, "Кольцо", {2, 1}, 0), Record(4, "Сеть", {2, 1}, 1)});
    const TRun run = Kb({"consult", Dir / "loop.dat", "--json", "--goal-id", "4"});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(Json(run), ParseObject(R"j({"kind": "B", "lbneobh": [], "lbout": [], "lblish": [], "label7": null,
        "messages": ["Ошибка в базе знаний: «Петля» входит в собственный состав"]})j"));
}

TEST_F(QuorvelKbTest, ConsultRefusesABaseItCannotLoad)
{
    // The first record is whole and the chosen Id is in it, yet nothing is answered: consult does
    // not work on the part of a base that was read before the cut.
    WriteRecords(Dir / "cut.dat", {Record(1, "A")}, "x");
    const TRun cut = Kb({"consult", Dir / "cut.dat", "--component-ids", "1"});
    EXPECT_EQ(cut.Status, 1);
    EXPECT_EQ(cut.Out, "");
    EXPECT_EQ(cut.Err, "quorvel-kb: " + (Dir / "cut.dat") + ": Read beyond end of file\n");
    EXPECT_EQ(Kb({"consult", Dir / "none.dat"}).Status, 1);
}

struct TUsageCase {
    const char* Shows;
    // The words LAN and TWINS are replaced by paths when the test runs; other arguments are passed
    // as they are.
    std::vector<std::string> Args;
    std::string Says; // the first line on stderr, after the program's name
};

class UsageTest : public QuorvelKbTest, public testing::WithParamInterface<TUsageCase> {};

TEST_P(UsageTest, IsAUsageError)
{
    const TUsageCase& c = GetParam();
    // Two facts with one name and different Ids, which a choice by name cannot tell apart. The
    // file is written for each case, whether or not it is used.
    WriteRecords(Dir / "twins.dat", {Record(1, "Кабель"), Record(2, "Кабель"), Record(3, "N", {1, 2}, 1)});
    std::vector<std::string> args;
    // The replacement has to happen here because the path of twins.dat is known only once the
    // fixture has its directory, and the list of cases is made without a fixture.
    for (const std::string& arg : c.Args)
        args.push_back(arg == "LAN" ? LanDat : arg == "TWINS" ? Dir / "twins.dat" : arg);
    const TRun run = Kb(args);
    // A wrong command line gives 2, which sets it apart from the 1 of a base or file that is
    // refused.
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err.substr(0, run.Err.find('\n')), "quorvel-kb: " + c.Says);
    // The leading line end makes sure that the hint starts a line of its own below the message.
    EXPECT_NE(run.Err.find("\nTry 'quorvel-kb "), std::string::npos) << run.Err;
}

// Each case has one mistake in its command line. x.txt is never created, so BuildWithoutOutput
// also shows that the missing -o is reported before the input is looked at. In
// ComponentIdNobodyHas one unknown Id, 99, refuses the whole list although the Id 1 exists.
INSTANTIATE_TEST_SUITE_P(QuorvelKb, UsageTest,
    testing::Values(
        TUsageCase{"NoCommand", {}, "missing command"},
        TUsageCase{"UnknownCommand", {"show", "LAN"}, "unknown command 'show'"},
        TUsageCase{"UnknownOption", {"dump", "--xml", "LAN"}, "Unknown option 'xml'."},
        TUsageCase{"NoFile", {"check"}, "missing FILE.dat"},
        TUsageCase{"TwoFiles", {"dump", "LAN", "LAN"}, "unexpected argument '" + std::string(LanDat) + "'"},
        TUsageCase{"BuildWithoutOutput", {"build", "x.txt"}, "missing -o FILE.dat"},
        TUsageCase{"OptionWithoutValue", {"consult", "LAN", "--goal"}, "Missing value after '--goal'."},
        TUsageCase{"ComponentNobodyHas", {"consult", "LAN", "--component", "Телефон"}, "no fact is named «Телефон»"},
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
    // rfind with the position 0 looks at the start of the text and nowhere else, so this asks
    // whether the output begins with the usage line and leaves the rest of the help open.
    EXPECT_EQ(top.Out.rfind("Usage: quorvel-kb [options] COMMAND", 0), 0u) << top.Out;
    // No file is given to any of the commands: --help has to be answered before the missing file
    // is complained of. A new command belongs in this list.
    for (const char* command : {"dump", "build", "check", "consult", "nearest", "graph"}) {
        const TRun help = Kb({command, "--help"});
        EXPECT_EQ(help.Status, 0);
        EXPECT_EQ(help.Out.rfind(std::string("Usage: quorvel-kb ") + command + " [options]", 0), 0u) << help.Out;
        EXPECT_EQ(help.Err, "");
    }
}

// build -o saves as the window does: through a link, and to where a dangling one points.
TEST_F(QuorvelKbTest, BuildWritesThroughLinks)
{
    const std::string text = kb::FormatBaseText({Record(1, "A")});
    WriteBytes(Dir / "base.txt", text);
    WriteBytes(Dir / "real.dat", "old");
    // Both targets are relative, so they are resolved from the directory of the link and not from
    // the one the tool runs in. made.dat does not exist yet, and the build has to create it.
    std::filesystem::create_symlink("real.dat", Dir / "link.dat");
    std::filesystem::create_symlink("made.dat", Dir / "dangling.dat");
    ASSERT_EQ(Kb({"build", Dir / "base.txt", "-o", Dir / "link.dat"}).Status, 0);
    ASSERT_EQ(Kb({"build", Dir / "base.txt", "-o", Dir / "dangling.dat"}).Status, 0);
    // A build that put its new file in the place of the link's own name would leave a regular file
    // here and real.dat unchanged.
    EXPECT_TRUE(std::filesystem::is_symlink(Dir / "link.dat"));
    EXPECT_TRUE(std::filesystem::is_symlink(Dir / "dangling.dat"));
    EXPECT_EQ(ReadBytes(Dir / "real.dat"), Bytes({Record(1, "A")}));
    EXPECT_EQ(ReadBytes(Dir / "made.dat"), Bytes({Record(1, "A")}));
}

TEST_F(QuorvelKbTest, OutputThatCannotBeWrittenFails)
{
    // The second argument of Kb says where standard output goes. On Linux each write to /dev/full
    // fails with "No space left on device", so the base is read well and just the output fails.
    const TRun run = Kb({"dump", LanDat}, "/dev/full");
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, "quorvel-kb: cannot write the output: No space left on device\n");
}

TEST_F(QuorvelKbTest, ConsultShowsARefusedChoiceFirst)
{
    // Goal 33 is refused because 34 is already chosen, and 25, 25, 14 are then checked against 34.
    // The text up to the first blank line shows both messages, the refusal before the verdict.
    const TRun run = Kb({"consult", LanDat, "--goal-id", "34", "--goal-id", "33", "--component-ids", "25,25,14"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out.substr(0, run.Out.find("\n\n")),
        "Message: Возможен выбор только одной цели!\n"
        "Message: Гипотеза подтверждена");
}

// One cause, one message: a file that is not there reads the same for every command.
TEST_F(QuorvelKbTest, AMissingFileReadsTheSameForEveryCommand)
{
    const std::string none = Dir / "none.dat";
    // Standard output is not compared, because dump --json still prints its object for a missing
    // file. The nearest command needs a component and build an output, or they would stop at a
    // usage error before they look for the file.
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
    // The cast matters where char is signed: the bytes of Cyrillic letters in UTF-8 are above 0x7F
    // and would be negative, hence below 0x20, and each such name would count as a control
    // character.
    return std::none_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && c != '\n') || byte == 0x7F;
    });
}

TEST_F(QuorvelKbTest, NamesWithControlCharactersStayOnTheirLine)
{
    // The same name twice makes check print it in a finding, and the tab in the network's name
    // makes consult and nearest print that one. Raw, the line break would split a finding in two.
    WriteRecords(Dir / "base.dat",
        {Record(1, "Провод\nмедный"), Record(2, "Провод\nмедный"), Record(3, "Сеть\tместная", {1, 2}, 1)});
    const std::string base = Dir / "base.dat";

    const TRun check = Kb({"check", base});
    // The doubled backslash is one backslash in the output: the line break is printed as the four
    // characters \x0A, and the finding stays on one line.
    EXPECT_EQ(check.Out, "duplicate-name: the name «Провод\\x0Aмедный» is used by 2 facts: Ids 1, 2\n");

    const TRun consult = Kb({"consult", base, "--component-ids", "1,2"});
    EXPECT_EQ(consult.Out.substr(0, consult.Out.find("\n\n")),
        "Сеть собранная из указанных компонентов:\n  Сеть\\x09местная");
    EXPECT_NE(consult.Out.find("«Провод\\x0Aмедный» (1)"), std::string::npos) << consult.Out;

    const TRun nearest = Kb({"nearest", base, "--component-ids", "1"});
    // The network needs 1 and 2 and just 1 is chosen, so one component is missing. The name is
    // escaped in the heading and in the list below it.
    EXPECT_EQ(nearest.Out, "«Сеть\\x09местная» (3): 1 component off\n"
                           "  Не хватает компонентов:\n"
                           "    Провод\\x0Aмедный\n");

    // This name comes from the command line and not from a base, and it is escaped in the same way
    // on standard error.
    const TRun unknown = Kb({"consult", base, "--component", "Провод\nстальной"});
    EXPECT_EQ(unknown.Err.substr(0, unknown.Err.find('\n')), "quorvel-kb: no fact is named «Провод\\x0Aстальной»");

    // Adds dump and graph to the runs above, and looks at both streams of each for a control
    // character that got through.
    for (const TRun& run : {check, consult, nearest, unknown, Kb({"dump", base}), Kb({"graph", base})}) {
        EXPECT_TRUE(OnlyLineEnds(run.Out)) << run.Out;
        EXPECT_TRUE(OnlyLineEnds(run.Err)) << run.Err;
    }
    // JSON carries the names as they are, in its own escapes.
    EXPECT_EQ(Json(Kb({"dump", "--json", base})).value("facts").toArray().at(0).toObject().value("name").toString(),
        QStringLiteral("Провод\nмедный"));
}

TEST_F(QuorvelKbTest, BuildWritesToStandardOutputAndToStreamsAsTheyAre)
{
    // The reference for the ways of writing to a stream. Records are binary, so the output has to
    // match byte for byte, with no text added.
    const std::string lan = ReadBytes(LanDat);
    EXPECT_EQ(Kb({"build", LanTxt, "-o", "-"}).Out, lan);
    EXPECT_EQ(Kb({"build", LanTxt, "--output=/dev/stdout"}).Out, lan);

    // Standard output sent to a file: the file gets the records.
    const TRun redirected = Kb({"build", LanTxt, "-o", "/dev/stdout"}, Dir / "out.dat");
    // Here standard output is a regular file, yet it was opened by the caller and is reached
    // through /dev/stdout. The tool has to write into it and print no message.
    EXPECT_EQ(redirected.Status, 0) << redirected.Err;
    EXPECT_EQ(ReadBytes(Dir / "out.dat"), lan);

    // A named pipe is written into and stays a pipe.
    const std::string fifo = Dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The pipe has its reader before the tool starts, which refuses a pipe that nobody
    // reads; the test's own writer keeps the reader from seeing the end until the tool
    // has exited.
    const int readEnd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // Opened without waiting, since an ordinary open for reading blocks until there is a writer,
    // and the writer is opened by this same thread two lines further on.
    ASSERT_GE(readEnd, 0);
    const int heldWriter = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(heldWriter, 0);
    // Clears O_NONBLOCK again. With it, a read from the still empty pipe would fail with EAGAIN,
    // and the loop below would take that for the end.
    ASSERT_EQ(::fcntl(readEnd, F_SETFL, O_RDONLY), 0);
    std::string received;
    // The pipe is emptied while the tool runs. A pipe holds a limited amount, so without a reader
    // at work a longer output would block the tool, and Kb would wait for it.
    std::thread reader([&] {
        char buffer[4096];
        ssize_t got = 0;
        // Zero means that no writer is left and ends the loop. An interrupted read gives -1 and is
        // tried again; max turns that -1 into 0, so nothing is appended for it.
        while ((got = ::read(readEnd, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))
            received.append(buffer, std::size_t(std::max<ssize_t>(got, 0)));
    });
    const TRun piped = Kb({"build", LanTxt, "-o", fifo});
    ::close(heldWriter);
    // The test's own writer has to be closed before this, or the reader would never see the end
    // and the join would not return. After the join, received belongs to this thread alone.
    reader.join();
    ::close(readEnd);
    EXPECT_EQ(piped.Status, 0) << piped.Err;
    EXPECT_EQ(received, lan);
    struct stat st {};
    ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
    // A build that replaced its target by a new file would leave a regular file under this name.
    // The list of entries below also shows that no temporary file was left beside the pipe.
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(Dir.Entries(), (std::vector<std::string>{"out.dat", "pipe"}));
}

// A regular file is replaced whatever its path starts with: under /dev (a tmpfs such as
// /dev/shm) and reached through /proc; building thrice leaves one base, not three.
TEST_F(QuorvelKbTest, BuildReplacesARegularFileWhereverItsPathLeads)
{
    const std::string lan = ReadBytes(LanDat);
    // The process number keeps test runs at the same time apart, because /dev/shm is shared,
    // unlike the directory of the fixture.
    const std::string inShm = "/dev/shm/quorvel-kb-test-" + std::to_string(::getpid()) + ".dat";
    const bool shm = ::access("/dev/shm", W_OK) == 0;
    // Written is the path handed to the tool, Read the path at which the file really lies. They
    // differ where the way leads through /proc or a link.
    struct TPlace {
        const char* What;
        std::string Written, Read;
    };
    // /proc/<pid>/root leads to the root directory of that process, so the absolute path put after
    // it reaches the same proc.dat in the fixture's directory.
    std::vector<TPlace> places{
        {"through /proc", "/proc/" + std::to_string(::getpid()) + "/root" + (Dir / "proc.dat"), Dir / "proc.dat"},
    };
    if (shm) {
        places.push_back({"under /dev", inShm, inShm});
        // A link in the test's directory whose target is under /dev, so the path given does not
        // show where the file is.
        std::filesystem::create_symlink(inShm, Dir / "to-shm.dat");
        places.push_back({"a link to /dev", Dir / "to-shm.dat", inShm});
    }
    for (const TPlace& place : places) {
        // Each place starts from a file with old content. The last two share one file in /dev/shm,
        // so this also clears what the place before left there.
        WriteBytes(place.Read, "old");
        for (int build = 0; build < 3; ++build) {
            const TRun run = Kb({"build", LanTxt, "-o", place.Written});
            EXPECT_EQ(run.Status, 0) << place.What << ": " << run.Err;
        }
        EXPECT_EQ(ReadBytes(place.Read), lan) << place.What;
    }
    // The file is outside the fixture's directory and has to be removed by hand. Where /dev/shm
    // was not used there is no such file, and remove then just returns false.
    std::filesystem::remove(inShm);
    // Comes last because GTEST_SKIP leaves the test: the path through /proc has been tried by now,
    // and its failures are already recorded.
    if (!shm)
        GTEST_SKIP() << "/dev/shm cannot be written here; only the path through /proc was tried";
}

// Out of memory, the tool says so in its own words, writes nothing and exits 1. The limit
// is what the tool has mapped once it is reading its text, measured on a run that waits
// at a pipe, and a little more; the text then needs far more than that.
TEST_F(QuorvelKbTest, OutOfMemoryIsReportedAndNothingIsWritten)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer maps far more than any limit that would leave room for a text";
#else
    // A named pipe as the input text: the tool opens it and then waits for bytes, which gives the
    // test a moment to measure it.
    const std::string fifo = Dir / "text";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Written by the measuring thread and read after its join, so it needs no atomic. tool and
    // ended are used by both threads while they run, and therefore are atomic.
    long long mapped = 0;
    std::atomic<pid_t> tool{0};
    std::atomic<bool> ended{false};
    std::thread measure([&] {
        // The tool has the pipe open for reading once this open succeeds.
        int fd = -1;
        // Opening a pipe for writing without waiting fails with ENXIO as long as nobody has it
        // open for reading, so the loop tries again each millisecond. ended stops it if the tool
        // exits without having opened the pipe; otherwise the join would hang.
        while ((fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0 && errno == ENXIO && !ended)
            ::poll(nullptr, 0, 1);
        if (fd < 0)
            return;
        // As long as this thread holds the pipe open and writes nothing, the tool stays in its
        // read, and its memory can be looked at in peace. VmPeak is given in kB, hence the factor
        // 1024. The close that follows ends the text, and the tool goes on with an empty one.
        std::ifstream status("/proc/" + std::to_string(tool.load()) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmPeak:", 0) == 0)
                mapped = std::stoll(line.substr(7)) * 1024;
        ::close(fd);
    });
    TRunOptions started;
    started.Started = [&](pid_t pid) { tool = pid; };
    // The text is empty, so this run succeeds and leaves empty.dat, which is in the list of
    // entries at the end. ended is set after it and before the join, so the thread can always
    // finish.
    const TRun waited = Kb({"build", fifo, "-o", Dir / "empty.dat"}, started);
    ended = true;
    measure.join();
    ASSERT_EQ(waited.Status, 0) << waited.Err;
    ASSERT_GT(mapped, 0);

    // 15 MiB of comments: a text the tool would read, but not in 4 MiB more than it has.
    std::string text;
    // Each line is 1023 signs and a line end, 1024 bytes, so the loop makes 15360 lines. The size
    // has to stay below the 16 MiB at which build refuses a text for its length, or the message
    // would be a different one.
    for (const std::string line(1023, '#'); text.size() < (15u << 20);)
        text += line + "\n";
    WriteBytes(Dir / "big.txt", text);
    WriteBytes(Dir / "base.dat", "old");
    TRunOptions options;
    // The peak measured above plus 4 MiB: enough to start and to begin reading, too little to hold
    // 15 MiB of text.
    options.AddressSpace = rlim_t(mapped) + (4u << 20);
    const TRun run = Kb({"build", Dir / "big.txt", "-o", Dir / "base.dat"}, options);
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "quorvel-kb: out of memory; nothing was written\n");
    EXPECT_EQ(ReadBytes(Dir / "base.dat"), "old");
    // The pipe, the empty base of the first run and the two files written here. A temporary output
    // left by the failed build would show up as one more name.
    EXPECT_EQ(Dir.Entries(), (std::vector<std::string>{"base.dat", "big.txt", "empty.dat", "text"}));

    // The same text with no limit is read and refused only for what it holds.
    EXPECT_EQ(Kb({"build", Dir / "big.txt", "-o", Dir / "base.dat"}).Status, 0);
    // A text of remarks alone is an empty base, so the old content is replaced by zero bytes. This
    // proves that the refusal above came from the limit and not from the text.
    EXPECT_EQ(ReadBytes(Dir / "base.dat"), "");
#endif
}

TEST_F(QuorvelKbTest, FileNamesAreBytes)
{
    // The bytes FF and FE occur in no UTF-8 text, so a name that went through a decoding and back
    // would come out changed. The exact list of entries below catches that, and the dump shows
    // that the same name can be opened again.
    const std::string name = "база-\xFF\xFE.dat"; // not UTF-8
    const TRun build = Kb({"build", LanTxt, "-o", Dir / name});
    EXPECT_EQ(build.Status, 0) << build.Err;
    EXPECT_EQ(Dir.Entries(), (std::vector<std::string>{name}));
    EXPECT_EQ(Kb({"dump", Dir / name}).Out, ReadBytes(LanTxt));

    const TRun missing = Kb({"check", Dir / ("нет-\xFF.dat")});
    // The message has to repeat the name with its raw byte, not with a replacement character.
    EXPECT_EQ(missing.Err, "quorvel-kb: " + (Dir / ("нет-\xFF.dat")) + ": File not found\n");
}

// A file far longer than any base is refused after reading what a base can be, not
// read to its end (the files here are sparse: they take no room).
TEST_F(QuorvelKbTest, AFileLongerThanAnyBaseIsRefused)
{
    const std::string huge = Dir / "huge.dat";
    WriteBytes(huge, "");
    // Grows the empty file to 1 GiB without writing to it. The gap reads as zero bytes, so the
    // tool sees a very long run of records.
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
    // consult gives a different reason because it loads the base as the program does, and that
    // load already refuses it for having more than 50 facts.
    EXPECT_EQ(consult.Err, "quorvel-kb: " + huge + ": База не загружена: в файле больше 50 фактов!\n");

    // The same size as a text. Here the bound is 16 MiB and is counted in bytes, not in records.
    const std::string text = Dir / "huge.txt";
    WriteBytes(text, "");
    std::filesystem::resize_file(text, std::uintmax_t(1) << 30);
    const TRun build = Kb({"build", text, "-o", Dir / "x.dat"});
    EXPECT_EQ(build.Status, 1);
    EXPECT_EQ(build.Err, "quorvel-kb: " + text
            + ": longer than 16 MiB, far more than the text of any knowledge base; it is not read further\n");
}

// A base where the nearest networks are known: N1 = A B, N2 = A C, the assembly S = B C,
// and N3 built on L, an assembly that is its own constituent.
std::vector<TKbRecord> NearBase()
{
    // L is Id 7 and lists 7 among its own constituents, so neither L nor N3, which needs it, can
    // be expanded. They have no distance and are there to show where such facts go in the list.
    return {Record(1, "A"), Record(2, "B"), Record(3, "C"), Record(4, "N1", {1, 2}, 1), Record(5, "N2", {1, 3}, 1),
        Record(6, "S", {2, 3}, 0), Record(7, "L", {7, 1}, 0), Record(8, "N3", {7, 1}, 1)};
}

TEST_F(QuorvelKbTest, NearestListsTheNetworksNearestFirst)
{
    WriteRecords(Dir / "near.dat", NearBase());
    // With A and B chosen, N1 fits exactly. N2 = A C lacks C and leaves B over, which makes two.
    // N3 has a message in place of a distance and comes last. The assemblies S and L are not
    // listed without --all.
    const TRun text = Kb({"nearest", Dir / "near.dat", "--component", "A", "--component", "B"});
    EXPECT_EQ(text.Status, 0) << text.Err;
    EXPECT_EQ(text.Out,
        "«N1» (4): 0 components off\n"
        "  Message: Гипотеза подтверждена\n"
        "«N2» (5): 2 components off\n"
        "  Не хватает компонентов:\n"
        "    C\n"
        "  Лишние компоненты:\n"
        "    B\n"
        "«N3» (8)\n"
        "  Message: Ошибка в базе знаний: «L» входит в собственный состав\n");

    // With the assemblies, ties keep the file order: N2 before S.
    const TRun all = Kb({"nearest", Dir / "near.dat", "--component-ids", "2,1", "--all", "--json"});
    // The choice is given as 2, 1 and is shown in that order. S = B C lacks C and leaves A over,
    // two off like N2. The facts on the cycle have null as their distance, not 0, and follow the
    // others in file order.
    EXPECT_EQ(all.Status, 0) << all.Err;
    EXPECT_EQ(Json(all), ParseObject(R"j({"chosen": [2, 1], "messages": [], "nearest": [
        {"id": 4, "name": "N1", "network": true, "distance": 0, "missing": [], "superfluous": [],
            "messages": ["Гипотеза подтверждена"]},
        {"id": 5, "name": "N2", "network": true, "distance": 2, "missing": ["C"], "superfluous": ["B"],
            "messages": []},
        {"id": 6, "name": "S", "network": false, "distance": 2, "missing": ["C"], "superfluous": ["A"],
            "messages": []},
        {"id": 7, "name": "L", "network": false, "distance": null, "missing": [], "superfluous": [],
            "messages": ["Ошибка в базе знаний: «L» входит в собственный состав"]},
        {"id": 8, "name": "N3", "network": true, "distance": null, "missing": [], "superfluous": [],
            "messages": ["Ошибка в базе знаний: «L» входит в собственный состав"]}]})j"));
}

// The networks that use the most of the choice come first: fewer superfluous, then fewer
// missing, ties in file order; the small network off by two comes after the large one off
// by three that uses the whole choice.
TEST_F(QuorvelKbTest, NearestPutsFirstTheNetworksThatUseTheMostOfTheChoice)
{
    // With A and B chosen, Large uses both and lacks three. Small lacks E and leaves B over; Other
    // and Twin each lack two and leave B over. So 8 comes first with nothing superfluous, then 6
    // with one missing, then 7 and 9, equal in both counts and kept in file order.
    WriteRecords(Dir / "near.dat",
        {Record(1, "A"), Record(2, "B"), Record(3, "C"), Record(4, "D"), Record(5, "E"),
            Record(6, "Small", {1, 5}, 1), Record(7, "Other", {1, 3, 4}, 1), Record(8, "Large", {1, 2, 3, 4, 5}, 1),
            Record(9, "Twin", {1, 3, 5}, 1)});
    const TRun run = Kb({"nearest", Dir / "near.dat", "--component", "A", "--component", "B", "--json"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    std::vector<std::pair<int, int>> order; // id, distance
    for (const QJsonValue& item : Json(run).value("nearest").toArray())
        order.emplace_back(item["id"].toInt(), item["distance"].toInt());
    EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{8, 3}, {6, 2}, {7, 3}, {9, 3}}));
}

// The recipe for git in docs/quorvel-kb.md: with *.dat diff=quorvel and quorvel-kb dump as
// the text conversion, git diff shows a changed base as the lines of text that changed.
TEST_F(QuorvelKbTest, GitDiffShowsAChangedBaseAsText)
{
    // git is an outside program that a machine may lack, so the test is skipped there and does not
    // fail.
    if (std::system("git --version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "git is not installed";
    const std::string repo = Dir / "repo";
    std::filesystem::create_directory(repo);
    // The user's own git settings stay out of it.
    const std::string git = "cd '" + repo
        + "' && GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null git -c user.name=Test -c user.email=test@example.org ";
    // Runs a command through the shell and returns all it prints on standard output. The exit
    // status is dropped, so the checks on the text have to catch a command that failed.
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
    // The committed state. Of the three records the second will be renamed and the third will gain
    // a constituent, while the first stays as it is.
    WriteRecords(repo + "/lan.dat", {Record(1, "Кабель"), Record(2, "Разъём"), Record(3, "Линия", {1, 2, 2}, 0)});
    // Names the diff driver but does not say what it does: the command comes from the
    // configuration, which the second diff below supplies with -c.
    WriteBytes(repo + "/.gitattributes", "*.dat diff=quorvel\n");
    ASSERT_EQ(std::system((git + "init -q && " + git + "add . && " + git + "commit -q -m base").c_str()), 0);
    WriteRecords(repo + "/lan.dat",
        {Record(1, "Кабель"), Record(2, "Разъём RJ-45"), Record(3, "Линия", {1, 2, 2, 1}, 0)});

    // Without a command for the driver git finds a binary file and says no more. This shows that
    // the text in the next diff comes from the conversion and not from git itself.
    EXPECT_NE(output(git + "diff --no-color").find("Binary files"), std::string::npos) << "without the recipe";
    // git calls the command with the name of a file that holds one version of the base and
    // compares what the two calls print. -U0 leaves out the lines around a change, so an unchanged
    // record does not turn up as context.
    const std::string diff
        = output(git + "-c diff.quorvel.textconv='" + std::string(QUORVEL_KB) + " dump' diff --no-color -U0");
    // The new line has to follow the old one directly. Had the dump put the two changed records on
    // neighbouring lines, git would list both old lines first and this search would fail.
    EXPECT_NE(diff.find("\n-component 2 \"Разъём\"\n+component 2 \"Разъём RJ-45\"\n"), std::string::npos) << diff;
    EXPECT_NE(diff.find("\n-assembly 3 \"Линия\" = 1 2 2\n+assembly 3 \"Линия\" = 1 2 2 1\n"), std::string::npos)
        << diff;
    // A conversion that numbered or aligned its lines by the whole base could change the line of
    // Id 1 as well; it has to stay out of the diff.
    for (const char* unchanged : {"\n-component 1", "\n+component 1"})
        EXPECT_EQ(diff.find(unchanged), std::string::npos) << "only what changed: " << diff;
}

TEST_F(QuorvelKbTest, NearestSaysARefusedChoiceFirst)
{
    // The limit of 30 holds for nearest too. The refusal is the first line of the output, before
    // any network, and the status is 1 although the list may follow.
    std::vector<std::string> args{"nearest", LanDat};
    args.insert(args.end(), ThirtyOne.begin(), ThirtyOne.end());
    const TRun run = Kb(args);
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out.substr(0, run.Out.find('\n')), "Message: Возможен выбор не более 30 компонентов!");
}

} // namespace
