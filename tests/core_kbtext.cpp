// The text form of a knowledge-base file: records to text and back, byte for byte for
// every record the program writes; what it accepts beyond its own form; and the line
// of every text it refuses.

#include "support/cases.h"
#include "kb/kbtext.h"
#include "support/odd_base.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using kb::TKbRecord;
using oddbase::Bytes;
using oddbase::OddBase;
using oddbase::RawRecord;
using oddbase::Record;

namespace {

// A refused text fails the test with the parser's line and message but does not stop it; the
// caller then gets an empty list.
std::vector<TKbRecord> Parsed(const std::string& text)
{
    std::vector<TKbRecord> records;
    kb::TTextError error;
    EXPECT_TRUE(kb::ParseBaseText(text, records, error)) << "line " << error.Line << ": " << error.Message;
    return records;
}

TEST(KbTextTest, BytesComeBackFromTheTextOfEveryOddRecord)
{
    const std::vector<TKbRecord> records = OddBase();
    const std::string text = kb::FormatBaseText(records);

    // Records are compared by their bytes, so every field that reaches the file counts. Formatting
    // the result again must give the same text, which shows that the written form is stable.
    const std::vector<TKbRecord> back = Parsed(text);
    EXPECT_EQ(Bytes(back), Bytes(records));
    EXPECT_EQ(kb::FormatBaseText(back), text);
}

TEST(KbTextTest, RecordsAreWrittenOneALineInTheirOwnWords)
{
    // IsGoal 1 makes a network. A record with IsGoal 0 and no constituents is a component, and the
    // rest are assemblies, with "isgoal" added when the byte is neither 0 nor 1. A negative Count
    // is written as "count" in place of the constituents. Bytes that would be invisible or unclear
    // in a name become \x escapes.
    const struct {
        const char* Shows;
        TKbRecord Record;
        const char* Line;
    } rows[] = {
        {"simple fact", Record(1, "Кабель"), R"(component 1 "Кабель")"},
        {"assembly", Record(20, "Сборка", {1, 2, 2}, 0), R"(assembly 20 "Сборка" = 1 2 2)"},
        {"network", Record(30, "Сеть", {20, 3}, 1), R"(network 30 "Сеть" = 20 3)"},
        {"another IsGoal byte", Record(31, "Сеть", {20, 3}, 2), R"(assembly 31 "Сеть" = 20 3 isgoal 2)"},
        {"network left with one constituent", Record(32, "Сеть", {5}, 1), R"(network 32 "Сеть" = 5)"},
        {"network left with none", Record(33, "Сеть", {}, 1), R"(network 33 "Сеть" =)"},
        {"no constituents, another IsGoal byte", Record(34, "С", {}, 9), R"(assembly 34 "С" = isgoal 9)"},
        {"quote and backslash", Record(-2, "a\"b\\c"), R"(component -2 "a\"b\\c")"},
        {"controls and invisible characters", RawRecord(5, std::string("\0\x1F\x7F\x98\xA0\xAD", 6)),
            R"(component 5 "\x00\x1F\x7F\x98\xA0\xAD")"},
        {"Windows-1251 letters", RawRecord(6, "\xB8\xA8\x88\xB9"), R"(component 6 "ёЁ€№")"},
        {"negative Count", oddbase::Counted(Record(7, "A"), -1), R"(component 7 "A" count -1)"},
        {"negative Count, IsGoal 1", oddbase::Counted(Record(8, "N", {}, 1), -2147483647 - 1),
            R"(network 8 "N" = count -2147483648)"},
        {"negative Count, another IsGoal byte", oddbase::Counted(Record(9, "S", {}, 3), -5),
            R"(assembly 9 "S" = count -5 isgoal 3)"},
    };
    // Non-fatal, so one wrong row does not hide the others; the first column tells which one
    // failed.
    for (const auto& row : rows)
        EXPECT_EQ(kb::FormatRecordLine(row.Record), row.Line) << row.Shows;
}

TEST(KbTextTest, TheTextGroupsRecordsByKindWithBlankLines)
{
    // The component "C" comes last on purpose. It must form a group of its own and not join "A"
    // and "B", because the order of records has to survive.
    const std::string text = kb::FormatBaseText(
        {Record(1, "A"), Record(2, "B"), Record(3, "S", {1, 2}, 0), Record(4, "N", {3}, 1), Record(5, "C")});
    // Skips the opening comment up to the first blank line, so its wording can change without
    // breaking this test. The search keeps the two line ends, which is why the expected text
    // starts with them.
    const std::string records = text.substr(text.find("\n\n"));
    EXPECT_EQ(records, "\n\ncomponent 1 \"A\"\ncomponent 2 \"B\"\n\nassembly 3 \"S\" = 1 2\n\nnetwork 4 \"N\" = 3\n\n"
                       "component 5 \"C\"\n");
    // Searching backwards from position 0 can match just at the very start, so this is a test for
    // a prefix.
    EXPECT_EQ(text.rfind("# ", 0), 0u) << "the text opens with a comment on its form";
}

TEST(KbTextTest, TextBeyondItsOwnFormIsAccepted)
{
    // Covers a byte order mark, both kinds of line end, tabs, missing spaces around "=",
    // lower-case hex digits, and numbers such as -0 and 007. The "#" inside quotes belongs to the
    // name and does not begin a comment.
    const std::string text = "\xEF\xBB\xBF# a comment\r\n"
                             "\r\n"
                             "   component\t1   \"A\"   # trailing comment\r\n"
                             "assembly 2 \"B\"=1 1\n"
                             "assembly 3 \"Empty\" =\n"    // the same bytes as a component
                             "assembly 4 \"Net\" = 1 isgoal 1\n" // the same bytes as a network
                             "network 5 \"\\x41\\xc0#\" = -0 007\n"
                             "component 6 \"=\"";            // no line end at the end
    // The fifth name is the byte 0x41, which is "A", then 0xC0 and "#". Its constituents -0 and
    // 007 are read as 0 and 7.
    const std::vector<TKbRecord> expected{Record(1, "A"), Record(2, "B", {1, 1}, 0), Record(3, "Empty"),
        Record(4, "Net", {1}, 1), RawRecord(5, "A\xC0#", {0, 7}, 1), Record(6, "=")};
    EXPECT_EQ(Bytes(Parsed(text)), Bytes(expected));
}

TEST(KbTextTest, AnEmptyTextIsAnEmptyBase)
{
    EXPECT_TRUE(Parsed("").empty());
    // A text without any records must be read back as an empty list, whatever comment it opens
    // with.
    EXPECT_TRUE(Parsed(kb::FormatBaseText({})).empty());
}

TEST(KbTextTest, TheStoreCapacitiesAreTheLimits)
{
    std::string text;
    // Fills the fact table exactly; one line more is refused, as the case FiftyFirstFact shows.
    for (int id = 1; id <= MaxFacts; ++id)
        text += "component " + std::to_string(id) + " \"" + std::to_string(id) + "\"\n";
    EXPECT_EQ(Parsed(text).size(), std::size_t(MaxFacts));

    // Forty lines that each take a rule, so the next line with two constituents would be one too
    // many.
    std::string rules;
    for (int id = 1; id <= MaxRules; ++id)
        rules += "network " + std::to_string(id) + " \"n\" = 1 2\n";
    // Rules with fewer than two constituents load as simple facts and take no rule.
    EXPECT_EQ(Parsed(rules + "network 41 \"n\" = 1\nassembly 42 \"a\" =\n").size(), std::size_t(MaxRules + 2));
}

struct TMalformed {
    const char* Shows;
    std::string Text;
    // Counted from 1, with comments and blank lines included.
    int Line;
    const char* Says; // part of the message
};

class MalformedTextTest : public testing::TestWithParam<TMalformed> {};

TEST_P(MalformedTextTest, IsRefusedWithItsLine)
{
    const TMalformed& row = GetParam();
    // Something is in the list beforehand so that the test can tell a list that was cleared from
    // one that was left alone.
    std::vector<TKbRecord> records{Record(1, "left over")};
    kb::TTextError error;
    EXPECT_FALSE(kb::ParseBaseText(row.Text, records, error));
    EXPECT_EQ(error.Line, row.Line);
    // Just a part of the message is compared, so the rest of its wording stays free. The whole
    // message is printed when the part is missing.
    EXPECT_NE(error.Message.find(row.Says), std::string::npos) << error.Message;
    EXPECT_TRUE(records.empty());
}

// Repeats any piece of text, not just whole lines: the cases below also build names of 41
// characters with it.
std::string Lines(int count, const std::string& line)
{
    std::string text;
    for (int k = 0; k < count; ++k)
        text += line;
    return text;
}

std::string FactLines(int count)
{
    std::string text;
    for (int id = 1; id <= count; ++id)
        text += "component " + std::to_string(id) + " \"f\"\n";
    return text;
}

// A valid first line that moves the error to a later one, to show that the reported line is
// counted and not simply 1.
const std::string Ok = "component 1 \"A\"\n";

INSTANTIATE_TEST_SUITE_P(KbText, MalformedTextTest,
    testing::Values(
        TMalformed{"UnknownKeyword", Ok + "komponent 2 \"B\"\n", 2, "expected \"component\", \"assembly\" or \"network\""},
        TMalformed{"NameFirst", "\"B\" 2\n", 1, "expected \"component\""},
        TMalformed{"NoId", Ok + "# c\ncomponent \"B\"\n", 3, "expected the Id"},
        TMalformed{"IdNotANumber", "component 1x \"B\"\n", 1, "\"1x\" is not an Id"},
        TMalformed{"IdTooLarge", "component 2147483648 \"B\"\n", 1, "\"2147483648\" is not an Id"},
        TMalformed{"IdTooSmall", "component -2147483649 \"B\"\n", 1, "is not an Id"},
        TMalformed{"IdWithPlus", "component +2 \"B\"\n", 1, "is not an Id"},
        TMalformed{"BareMinus", "component - \"B\"\n", 1, "is not an Id"},
        TMalformed{"NoName", "component 2\n", 1, "expected the name in double quotes"},
        TMalformed{"NameWithoutQuotes", "component 2 Кабель\n", 1, "expected the name in double quotes"},
        TMalformed{"NoClosingQuote", Ok + "component 2 \"Кабель\n", 2, "no closing quote"},
        TMalformed{"LineEndInName", "component 2 \"Ка\nбель\"\n", 1, "no closing quote"},
        TMalformed{"UnknownEscape", "component 2 \"a\\nb\"\n", 1, "unknown escape"},
        TMalformed{"ShortHexEscape", "component 2 \"a\\x4\"\n", 1, "two hex digits"},
        TMalformed{"HexEscapeAtEnd", "component 2 \"a\\x", 1, "two hex digits"},
        TMalformed{"CharacterOutsideWindows1251", "component 2 \"Кабель 中\"\n", 1, "U+4E2D"},
        TMalformed{"InvalidUtf8", Ok + "component 2 \"\xC3\x28\"\n", 2, "not valid UTF-8"},
        TMalformed{"InvalidUtf8InComment", "# \xFF\n", 1, "not valid UTF-8"},
        TMalformed{"OverlongUtf8", "component 2 \"\xC0\xAF\"\n", 1, "not valid UTF-8"},
        TMalformed{"Name41Characters", "component 2 \"" + Lines(41, "ж") + "\"\n", 1, "41 characters; at most 40"},
        TMalformed{"Name41BytesByEscapes", "component 2 \"" + Lines(41, "\\x41") + "\"\n", 1, "at most 40"},
        TMalformed{"ComponentWithParts", "component 2 \"B\" = 1\n", 1, "a component has no constituents"},
        TMalformed{"JunkAfterComponent", "component 2 \"B\" 1\n", 1, "unexpected \"1\" after the name"},
        TMalformed{"TwoNames", "component 2 \"B\" \"C\"\n", 1, "unexpected a name in quotes"},
        TMalformed{"AssemblyWithoutEquals", "assembly 3 \"S\" 1 2\n", 1, "expected \"=\""},
        TMalformed{"PartNotANumber", "assembly 3 \"S\" = 1 two\n", 1, "\"two\" is not an Id"},
        TMalformed{"SecondEquals", "assembly 3 \"S\" = 1 = 2\n", 1, "unexpected \"=\" among the constituents"},
        TMalformed{"ElevenParts", Ok + "network 3 \"N\" = 1 1 1 1 1 1 1 1 1 1 1\n", 2, "more than 10 constituents"},
        TMalformed{"IsGoalOnNetwork", "network 3 \"N\" = 1 2 isgoal 2\n", 1, "a network has IsGoal 1"},
        TMalformed{"IsGoalWithoutByte", "assembly 3 \"S\" = 1 2 isgoal\n", 1, "expected the IsGoal byte"},
        TMalformed{"IsGoalPast255", "assembly 3 \"S\" = 1 2 isgoal 256\n", 1, "expected the IsGoal byte (0 to 255)"},
        TMalformed{"PartsAfterIsGoal", "assembly 3 \"S\" = 1 isgoal 2 3\n", 1, "unexpected \"3\" after the IsGoal byte"},
        TMalformed{"IsGoalOnComponent", "component 3 \"S\" isgoal 2\n", 1, "unexpected \"isgoal\""},
        TMalformed{"CountOfZero", "component 3 \"S\" count 0\n", 1, "expected a negative Count"},
        TMalformed{"PositiveCount", "assembly 3 \"S\" = count 2\n", 1, "written as the constituents"},
        TMalformed{"CountWithoutNumber", "network 3 \"S\" = count\n", 1, "expected a negative Count"},
        TMalformed{"CountTooSmall", "component 3 \"S\" count -2147483649\n", 1, "expected a negative Count"},
        TMalformed{"CountAfterParts", "assembly 3 \"S\" = 1 2 count -1\n", 1, "in place of the constituents"},
        TMalformed{"PartsAfterCount", "assembly 3 \"S\" = count -1 2\n", 1, "unexpected \"2\" after the Count"},
        TMalformed{"JunkAfterCountOfComponent", "component 3 \"S\" count -1 x\n", 1, "unexpected \"x\""},
        TMalformed{"FiftyFirstFact", "# header\n" + FactLines(51), 52, "more than 50 facts"},
        TMalformed{"FortyFirstRule", Lines(41, "network 9 \"n\" = 1 2\n"), 41, "more than 40 derived facts"}),
    testcases::NameOfCase);

} // namespace
