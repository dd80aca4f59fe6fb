// The knowledge-base file: the record layout, the save and load of the tables, and how
// both fail, on real files in a temporary directory.

#include "support/cases.h"
#include "support/filetest.h"
#include "support/store_fill.h"

#include "kb/cp1251.h"
#include "kb/editing.h"
#include "kb/kbfile.h"
#include "kb/variables.h"
#include "files/typedfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// EXPECT rather than ASSERT, because a function that returns a value cannot use the fatal form. A
// text that does not convert fails the test, and the caller still goes on with whatever bytes were
// produced.
std::string Cp1251(const char* utf8)
{
    std::string bytes;
    EXPECT_TRUE(kb::Utf8ToCp1251(utf8, bytes)) << utf8;
    return bytes;
}

// The name must already be in Windows-1251, so Cyrillic literals go through Cp1251 first. Plain
// ASCII such as "A" can be passed directly, since both encodings agree on it.
void PutFact(int id, const std::string& cp1251Name)
{
    storefill::AddFactBytes(id, cp1251Name);
}

void PutRule(int id, std::initializer_list<int> parts, int isGoal)
{
    storefill::AddRule({id, parts, isGoal});
}

// What the tables hold of a knowledge base, for comparing one with another.
struct TBaseImage {
    // Parts holds just the used constituents, so the defaulted comparison does not see leftovers
    // beyond a rule's Count.
    struct TRuleImage {
        int Id;
        std::vector<int> Parts;
        int IsGoal;
        bool operator==(const TRuleImage&) const = default;
    };
    std::vector<std::pair<int, std::string>> FactsHeld;
    std::vector<TRuleImage> RulesHeld;
    bool operator==(const TBaseImage&) const = default;
};

// googletest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of TBaseImage. Names are turned back into UTF-8 to make a failed comparison readable.
void PrintTo(const TBaseImage& base, std::ostream* os)
{
    *os << "facts {";
    for (const auto& [id, name] : base.FactsHeld)
        *os << " " << id << ":" << kb::Cp1251ToUtf8(name);
    *os << " } rules {";
    for (const auto& rule : base.RulesHeld) {
        *os << " " << rule.Id << "(";
        for (const int part : rule.Parts)
            *os << part << ",";
        *os << " goal " << rule.IsGoal << ")";
    }
    *os << " }";
}

// Copies the tables into strings and vectors of its own, so the image stays as it was while a
// later load changes the tables. That is what allows a comparison of before and after.
TBaseImage Snapshot()
{
    TBaseImage base;
    // Both tables count from 1, and the last valid index is FactCount or RuleCount itself.
    for (int i = 1; i <= FactCount; ++i)
        base.FactsHeld.emplace_back(Facts[i].Id, std::string(Facts[i].Name.View()));
    for (int r = 1; r <= RuleCount; ++r) {
        const auto parts = Rules[r].Parts.Used(Rules[r].Count);
        base.RulesHeld.push_back({Rules[r].Id, {parts.begin(), parts.end()}, Rules[r].IsGoal});
    }
    return base;
}

// A small base that the load tests expect to find again after a refused or failed load.
void PutPreviousBase()
{
    // Emptying the tables first makes this a replacement: a test may call it after filling the
    // tables with something else.
    storefill::Reset();
    PutFact(1, Cp1251("Концентратор"));
    PutFact(2, Cp1251("Витая пара"));
    PutFact(3, Cp1251("Звезда"));
    PutRule(3, {1, 2}, 1);
}

// Gives the bytes of one record, with the constituents numbered 1, 2, 3 and so on. Count is stored
// exactly as given, even when it is negative or too large, so that tests can build files the load
// must refuse. It relies on EncodeRecord; the layout itself is checked against literal bytes in
// WrittenRecordsMatchTheLayoutByteForByte.
std::string RecordBytes(int id, const std::string& name, int count = 0, int isGoal = 0)
{
    kb::TKbRecord record;
    record.Id = id;
    record.Name = TName::FromBytes(name);
    record.Count = count;
    // The cap keeps the writes inside Parts: a count of 11 fills ten constituents while Count
    // still says 11. With 0 or -1 the loop does not run at all.
    for (int m = 1; m <= std::min(count, TRule::MaxParts); ++m)
        record.Parts[m] = m;
    record.IsGoal = std::uint8_t(isGoal);
    const kb::TKbBytes bytes = kb::EncodeRecord(record);
    return {bytes.begin(), bytes.end()};
}

// The tables are global, so they are emptied both before and after a test; otherwise the facts of
// one test would be seen by the next. googletest builds a new fixture object for every test, which
// gives each its own Dir.
class KbFileTest : public testing::Test {
protected:
    void SetUp() override { storefill::Reset(); }
    void TearDown() override { storefill::Reset(); }

    TTempDir Dir;
};

// The text of the input/output error that f raises, or "" when it raises none.
template <typename F>
std::string IoErrorOf(F f)
{
    // An exception of another type passes through and fails the test, so it cannot be mistaken for
    // "no error".
    try {
        f();
    } catch (const files::EInOutError& error) {
        return error.what();
    }
    return {};
}

TEST_F(KbFileTest, WrittenRecordsMatchTheLayoutByteForByte)
{
    // Four different bytes in the Id make a wrong byte order visible: 0x01020304 has to appear in
    // the file as 04 03 02 01.
    PutFact(0x01020304, Cp1251("Сеть"));
    // Leftovers past the name and past the rule's Count must not reach the file.
    Facts[1].Name.Chars[4] = 'x';
    // The name has four bytes, at indices 0 to 3, so index 4 is the first one past it and 39 the
    // last of the forty.
    Facts[1].Name.Chars[39] = 'y';
    PutFact(-2, "A");
    // The constituents include a negative number and the largest int, to check that all four bytes
    // are written. IsGoal 2 shows that the byte is stored as a number and not reduced to true or
    // false.
    PutRule(0x01020304, {7, -2, 0x7FFFFFFF}, 2);
    // Count is 3, so Parts[4] and Parts[10] are the first and the last unused constituents.
    Rules[1].Parts[4] = 99;
    Rules[1].Parts[10] = 99;

    kb::SaveBaseFile(Dir / "base.dat");
    const std::string file = ReadBytes(Dir / "base.dat");
    // Fatal on a wrong size, because the loop below indexes the file up to the end of the second
    // record.
    ASSERT_EQ(file.size(), 2 * kb::KbRecordSize);

    struct TField {
        std::size_t Offset;
        std::vector<unsigned char> Bytes;
    };
    // Lists just the bytes that are not zero. Parts[m] lies at 48 + 4 * m, so Parts[1] is at 52
    // and Parts[3] at 60; ten constituents end right before IsGoal at 92.
    const std::vector<TField> first = {
        {0, {0x04, 0x03, 0x02, 0x01}},        // Id
        {4, {4}},                             // length of the name
        {5, {0xD1, 0xE5, 0xF2, 0xFC}},        // "Сеть" in Windows-1251
        {48, {3, 0, 0, 0}},                   // Count
        {52, {7, 0, 0, 0}},                   // Parts[1]
        {56, {0xFE, 0xFF, 0xFF, 0xFF}},       // Parts[2] = -2
        {60, {0xFF, 0xFF, 0xFF, 0x7F}},       // Parts[3]
        {92, {2}},                            // IsGoal
    };
    // Fact -2 has no rule, so its Count, constituents and IsGoal must all be zero in the file.
    const std::vector<TField> second = {
        {0, {0xFE, 0xFF, 0xFF, 0xFF}},
        {4, {1}},
        {5, {'A'}},
    };
    for (const auto& [record, fields] : {std::pair{0, first}, std::pair{1, second}}) {
        // Starting from zeros makes the comparison cover padding, the unused part of the name and
        // the unused constituents. A leftover 'x', 'y' or 99 would show up as a difference.
        std::string expected(kb::KbRecordSize, '\0');
        for (const TField& field : fields)
            std::copy(field.Bytes.begin(), field.Bytes.end(), expected.begin() + long(field.Offset));
        // Comparing byte by byte lets a failure name the record and the offset, which can be
        // looked up in the field lists above.
        for (std::size_t k = 0; k < kb::KbRecordSize; ++k)
            EXPECT_EQ(static_cast<unsigned char>(file[record * kb::KbRecordSize + k]),
                static_cast<unsigned char>(expected[k]))
                << "record " << record + 1 << ", byte " << k;
    }
}

TEST_F(KbFileTest, RoundTripKeepsFactsRulesAndGoalBytes)
{
    // Forty bytes is the longest name a record can hold, so this checks that the last character is
    // not lost.
    const std::string forty(40, '\xC0'); // forty times "А"
    PutFact(1, Cp1251("Кабель коаксиальный"));
    PutFact(2, Cp1251("Терминатор"));
    PutFact(3, forty);
    PutFact(4, Cp1251("Сегмент шины"));
    PutFact(5, Cp1251("Шина"));
    PutFact(6, Cp1251("Сборка с меткой 2"));
    PutFact(7, Cp1251("Осталась одна составляющая"));
    PutFact(8, Cp1251("Не осталось составляющих"));
    PutFact(9, "");
    PutRule(4, {1, 2}, 0);
    PutRule(5, {4, 3, 4}, 1); // a network made of an assembly
    // Ten constituents, the most a rule can have, with repeated Ids; their order and the
    // duplicates must survive the trip.
    PutRule(6, {5, 1, 2, 3, 4, 9, 7, 8, 1, 2}, 2);
    PutRule(7, {1}, 1);
    PutRule(8, {}, 1);

    kb::SaveBaseFile(Dir / "base.dat");
    EXPECT_EQ(ReadBytes(Dir / "base.dat").size(), 9 * kb::KbRecordSize);
    // Taken before the tables are overwritten below, so it shows what was saved and not what was
    // loaded.
    TBaseImage expected = Snapshot();
    // This depends on the order of the PutRule calls: rules 4, 5 and 6 come first and stay, while
    // 7 and 8 are cut off. A new rule with two or more constituents belongs before those two, and
    // the 3 must then grow.
    expected.RulesHeld.resize(3); // Count 1 and 0 come back as simple facts
    // Makes sure the long name was not already shortened on its way into the table, which the
    // comparison at the end could not reveal.
    ASSERT_EQ(expected.FactsHeld[2].second.size(), 40u);

    // Whatever the tables held before, the load replaces it.
    PutPreviousBase();
    kb::LoadBaseFile(Dir / "base.dat");
    EXPECT_EQ(Snapshot(), expected);
}

TEST_F(KbFileTest, EmptyBaseIsAnEmptyFile)
{
    kb::SaveBaseFile(Dir / "empty.dat");
    EXPECT_EQ(ReadBytes(Dir / "empty.dat"), "");

    // Without facts in the tables beforehand, a load that did nothing would pass too. The load
    // also shows that the save really created the file, since a missing one raises an error.
    PutPreviousBase();
    kb::LoadBaseFile(Dir / "empty.dat");
    EXPECT_EQ(FactCount, 0);
    EXPECT_EQ(RuleCount, 0);
}

// One record as the file holds it, and what loading a file of only that record gives.
struct TDecodeCase {
    const char* Name;
    // Changes the well-formed record that the test builds first, so a case states just its
    // difference from that record.
    std::function<void(kb::TKbBytes&)> Shape;
    std::string ExpectedName;
    // Whether the record must give a rule. When false, Count and IsGoal below are not looked at.
    bool Derived;
    int Count;
    int IsGoal;
};

// Stores the value with its lowest byte first: 0x80000002 becomes 02 00 00 80. The parameter is
// unsigned so that a negative Count can be given by its bits, with 0xFFFFFFFF for -1.
void SetInt(kb::TKbBytes& bytes, std::size_t at, std::uint32_t value)
{
    for (std::size_t k = 0; k < 4; ++k)
        bytes[at + k] = std::uint8_t(value >> (8 * k));
}

// The length byte and the characters are set independently, so that they can disagree. Characters
// start at offset 5; forty of them end at 44, and up to three more fall into the padding at 45 to
// 47. Nothing checks the bounds, so longer texts would overwrite Count.
void SetName(kb::TKbBytes& bytes, std::uint8_t length, const std::string& chars)
{
    bytes[4] = length;
    std::copy(chars.begin(), chars.end(), bytes.begin() + 5);
}

class KbDecodeTest : public KbFileTest, public testing::WithParamInterface<TDecodeCase> {
};

TEST_P(KbDecodeTest, LoadsRecordAsExpected)
{
    // The starting record has Id 9, the name "ab", Count 2, constituents 5 and 6, and IsGoal 1.
    // Every other byte is zero.
    kb::TKbBytes bytes{};
    SetInt(bytes, 0, 9);
    SetName(bytes, 2, "ab");
    SetInt(bytes, 48, 2);
    SetInt(bytes, 52, 5);
    SetInt(bytes, 56, 6);
    bytes[92] = 1;
    // Must come after the default fields and before the write, so that the case has the last word
    // on the bytes.
    GetParam().Shape(bytes);
    WriteBytes(Dir / "one.dat", std::string(bytes.begin(), bytes.end()));

    kb::LoadBaseFile(Dir / "one.dat");
    ASSERT_EQ(FactCount, 1);
    EXPECT_EQ(Facts[1].Id, 9);
    EXPECT_EQ(Facts[1].Name.View(), GetParam().ExpectedName);
    // A Count below 2, negative ones included, makes the record a simple fact. The fact itself is
    // loaded in either case.
    ASSERT_EQ(RuleCount, GetParam().Derived ? 1 : 0);
    if (!GetParam().Derived)
        return;
    EXPECT_EQ(Rules[1].Id, 9);
    EXPECT_EQ(Rules[1].Count, GetParam().Count);
    EXPECT_EQ(Rules[1].IsGoal, GetParam().IsGoal);
    EXPECT_EQ(Rules[1].Parts[1], 5);
    EXPECT_EQ(Rules[1].Parts[2], 6);
}

const std::string Forty(40, 'n');

// The first case leaves the record unchanged and so checks the starting point of the others. In
// LengthFortyOneReadsForty the bytes after the fortieth character are 0xEE, so a load that
// believed the length byte would return a name ending in 0xEE.
INSTANTIATE_TEST_SUITE_P(Records, KbDecodeTest,
    testing::Values(
        TDecodeCase{"CountTwoIsDerived", [](kb::TKbBytes&) {}, "ab", true, 2, 1},
        TDecodeCase{"CountOneIsSimple", [](kb::TKbBytes& b) { SetInt(b, 48, 1); }, "ab", false, 0, 0},
        TDecodeCase{"CountZeroIsSimple", [](kb::TKbBytes& b) { SetInt(b, 48, 0); }, "ab", false, 0, 0},
        TDecodeCase{"CountMinusOneIsSimple", [](kb::TKbBytes& b) { SetInt(b, 48, 0xFFFFFFFF); }, "ab", false, 0, 0},
        TDecodeCase{"CountWithTopBitIsNegativeAndSimple", [](kb::TKbBytes& b) { SetInt(b, 48, 0x80000002); },
            "ab", false, 0, 0},
        TDecodeCase{"IsGoalTwoIsKept", [](kb::TKbBytes& b) { b[92] = 2; }, "ab", true, 2, 2},
        TDecodeCase{"IsGoalZeroIsKept", [](kb::TKbBytes& b) { b[92] = 0; }, "ab", true, 2, 0},
        TDecodeCase{"IsGoal255IsKept", [](kb::TKbBytes& b) { b[92] = 255; }, "ab", true, 2, 255},
        TDecodeCase{"BytesAfterTheNameAreIgnored", [](kb::TKbBytes& b) { SetName(b, 2, "abXYZ"); }, "ab", true, 2, 1},
        TDecodeCase{"PaddingAndUnusedPartsAreIgnored",
            [](kb::TKbBytes& b) {
                // Offsets 45 to 47 lie between the name and Count, and 93 and 95 come after
                // IsGoal.
                b[45] = b[46] = b[47] = b[93] = b[95] = 0xEE;
                // Offsets 60 and 88 are Parts[3] and Parts[10], both beyond the Count of 2.
                SetInt(b, 60, 77);
                SetInt(b, 88, 77);
            },
            "ab", true, 2, 1},
        TDecodeCase{"LengthFortyIsKept", [](kb::TKbBytes& b) { SetName(b, 40, Forty); }, Forty, true, 2, 1},
        TDecodeCase{"LengthFortyOneReadsForty", [](kb::TKbBytes& b) { SetName(b, 41, Forty + "\xEE\xEE\xEE"); },
            Forty, true, 2, 1},
        TDecodeCase{"Length255ReadsForty", [](kb::TKbBytes& b) { SetName(b, 255, Forty + "\xEE"); }, Forty, true,
            2, 1},
        TDecodeCase{"EmptyName", [](kb::TKbBytes& b) { SetName(b, 0, "zz"); }, "", true, 2, 1}),
    testcases::NameOfCase);

struct TExtensionCase {
    const char* Name;
    const char* Chosen;
    const char* Written;
};

class DatExtensionTest : public testing::TestWithParam<TExtensionCase> {
};

TEST_P(DatExtensionTest, CompletesName)
{
    EXPECT_EQ(kb::WithDatExtension(GetParam().Chosen), GetParam().Written);
}

// The ending is compared without regard to case and kept as typed. Another extension is not
// replaced but followed by ".dat", and a folder whose name ends in ".dat" does not count as the
// ending of the file.
INSTANTIATE_TEST_SUITE_P(Names, DatExtensionTest,
    testing::Values(TExtensionCase{"BareNameGetsDat", "/tmp/base", "/tmp/base.dat"},
        TExtensionCase{"DatIsKept", "/tmp/base.dat", "/tmp/base.dat"},
        TExtensionCase{"UpperCaseDatIsKept", "/tmp/BASE.DAT", "/tmp/BASE.DAT"},
        TExtensionCase{"MixedCaseDatIsKept", "/tmp/base.dAt", "/tmp/base.dAt"},
        TExtensionCase{"OtherExtensionGetsDat", "/tmp/base.txt", "/tmp/base.txt.dat"},
        TExtensionCase{"DatWithoutDotGetsDat", "/tmp/basedat", "/tmp/basedat.dat"},
        TExtensionCase{"DatFolderDoesNotCount", "/tmp/old.dat/base", "/tmp/old.dat/base.dat"},
        TExtensionCase{"CyrillicName", "/tmp/сеть", "/tmp/сеть.dat"}),
    testcases::NameOfCase);

// A file cut short: the complete records are loaded, then the read fails.
struct TTruncatedCase {
    const char* Name;
    int Records;
    // Has to be at least 1 and less than a whole record; otherwise the file would not be cut
    // inside a record and the load would have no reason to fail.
    int ExtraBytes;
};

class KbTruncatedTest : public KbFileTest, public testing::WithParamInterface<TTruncatedCase> {
};

TEST_P(KbTruncatedTest, LoadsCompleteRecordsThenFails)
{
    std::string file;
    // Odd records are simple facts and even ones have two constituents, so a file of 3 records
    // gives one rule and a file of 50 gives 25. That is the Records / 2 expected below.
    for (int k = 1; k <= GetParam().Records; ++k)
        file += RecordBytes(k, "f" + std::to_string(k), k % 2 ? 0 : 2, 1);
    // The Id and the name differ from those of the complete records, so a partly read record that
    // got into the table could be recognised.
    file += RecordBytes(99, "cut", 2).substr(0, std::size_t(GetParam().ExtraBytes));
    WriteBytes(Dir / "cut.dat", file);

    // With no complete record the tables must end up empty, which shows that a cut file replaces
    // the old base, unlike a missing or a refused one.
    PutPreviousBase();
    try {
        kb::LoadBaseFile(Dir / "cut.dat");
        FAIL() << "the load did not fail";
    } catch (const files::EInOutError& error) {
        EXPECT_EQ(error.Cause, files::TIoCause::ReadBeyondEnd);
        EXPECT_STREQ(error.what(), "Read beyond end of file");
    }
    ASSERT_EQ(FactCount, GetParam().Records);
    EXPECT_EQ(RuleCount, GetParam().Records / 2);
    for (int k = 1; k <= FactCount; ++k)
        EXPECT_EQ(Facts[k].Name.View(), "f" + std::to_string(k));
}

// In the last case the table is exactly full when the read fails. The incomplete fifty-first
// record must be reported as a read error and not as one fact too many.
INSTANTIATE_TEST_SUITE_P(Files, KbTruncatedTest,
    testing::Values(TTruncatedCase{"CutInTheFirstRecord", 0, 50}, TTruncatedCase{"CutAfterThreeRecords", 3, 95},
        TTruncatedCase{"OneByteOver", 4, 1}, TTruncatedCase{"FiftyRecordsAndAPartOne", 50, 40}),
    testcases::NameOfCase);

TEST_F(KbFileTest, MissingFileLeavesTheTables)
{
    PutPreviousBase();
    const TBaseImage before = Snapshot();
    EXPECT_EQ(IoErrorOf([&] { kb::LoadBaseFile(Dir / "none.dat"); }), "File not found");
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(KbFileTest, DirectoryIsRefusedAndLeavesTheTables)
{
    // The name exists but cannot be read as a file, so the error differs from that of a missing
    // file. In both cases the failure must come before the tables are touched.
    std::filesystem::create_directory(Dir / "folder.dat");
    PutPreviousBase();
    const TBaseImage before = Snapshot();
    EXPECT_EQ(IoErrorOf([&] { kb::LoadBaseFile(Dir / "folder.dat"); }), "File access denied");
    EXPECT_EQ(Snapshot(), before);
}

// What the report of a load says: whether the tables were replaced, and for each rule
// the record it came from.
struct TReportCase {
    const char* Name;
    std::optional<std::string> File; // nullopt: no file there
    // True also for a load that fails part way, since the complete records are in the tables by
    // then.
    bool Replaced;
    std::vector<int> RuleFacts; // RuleFact[1..RuleCount]
};

class KbReportTest : public KbFileTest, public testing::WithParamInterface<TReportCase> {};

TEST_P(KbReportTest, SaysWhatTheLoadPutIntoTheTables)
{
    const TReportCase& c = GetParam();
    if (c.File)
        WriteBytes(Dir / "base.dat", *c.File);
    PutPreviousBase();
    kb::TLoadReport report;
    // Some cases are meant to fail, and the report has to be right after a failure as well. Which
    // error is raised is checked by other tests.
    try {
        kb::LoadBaseFile(Dir / "base.dat", &report);
    } catch (const std::exception&) {
    }
    EXPECT_EQ(report.Replaced, c.Replaced);
    std::vector<int> ruleFacts;
    // When the tables were not replaced they still hold the one rule of the previous base. Its
    // RuleFact says nothing about this file, so the list stays empty.
    for (int r = 1; r <= RuleCount && c.Replaced; ++r)
        ruleFacts.push_back(RuleFact[r]);
    EXPECT_EQ(ruleFacts, c.RuleFacts);
}

std::string Records(std::initializer_list<std::pair<int, int>> idsAndCounts)
{
    std::string file;
    for (const auto& [id, count] : idsAndCounts)
        file += RecordBytes(id, "f" + std::to_string(id), count, 1);
    return file;
}

// In the first case records 2 and 3 share Id 5, and just the third has constituents. The expected
// answer is 3, where a search by Id would stop at 2. The cut file still reports the rule of its
// second record, and the refused one reports nothing.
INSTANTIATE_TEST_SUITE_P(Files, KbReportTest,
    testing::Values(TReportCase{"RulesUnderTheirOwnRecords", Records({{1, 0}, {5, 0}, {5, 2}, {7, 3}}), true, {3, 4}},
        TReportCase{"EmptyFile", std::string(), true, {}},
        TReportCase{"CutShortAfterARule", Records({{1, 0}, {2, 2}}) + "xyz", true, {2}},
        TReportCase{"MissingFile", std::nullopt, false, {}},
        TReportCase{"RefusedFile", Records({{1, 11}, {2, 2}}), false, {}}),
    testcases::NameOfCase);

// The records past the store's capacities in the order every caller words them: the
// facts past 50 first, then record by record too many constituents and a rule past 40.
struct TOverflowCase {
    const char* Name;
    int Simple;             // simple facts first
    std::vector<int> Counts; // then one derived fact of each Count
    // The kind of each overflow and the index of its record, counted from 0, unlike the record
    // numbers in RuleFact.
    std::vector<std::pair<kb::TOverflow::TKind, std::size_t>> Every;
};

class StoreOverflowsTest : public testing::TestWithParam<TOverflowCase> {};

TEST_P(StoreOverflowsTest, ListsThemInTheOrderTheLoadMeetsThem)
{
    const TOverflowCase& c = GetParam();
    std::vector<kb::TKbRecord> records(std::size_t(c.Simple));
    for (const int count : c.Counts) {
        kb::TKbRecord& record = records.emplace_back();
        record.Count = count;
    }
    std::vector<std::pair<kb::TOverflow::TKind, std::size_t>> every;
    for (const kb::TOverflow& overflow : kb::StoreOverflows(records, kb::TOverflowScan::Every))
        every.emplace_back(overflow.Kind, overflow.Record);
    EXPECT_EQ(every, c.Every);
    const std::vector<kb::TOverflow> first = kb::StoreOverflows(records, kb::TOverflowScan::First);
    // The First scan must give the same leading entry as the full one and nothing more, or an
    // empty list when everything fits.
    ASSERT_EQ(first.size(), std::min<std::size_t>(c.Every.size(), 1));
    if (!first.empty()) {
        EXPECT_EQ(first.front().Kind, c.Every.front().first);
        EXPECT_EQ(first.front().Record, c.Every.front().second);
    }
}

// Two constituents are the fewest that make a rule, so these records fill the rule table without
// any other overflow.
const std::vector<int> FortyRules(std::size_t(MaxRules), 2);

std::vector<int> FortyRulesAnd(std::vector<int> more)
{
    std::vector<int> counts = FortyRules;
    counts.insert(counts.end(), more.begin(), more.end());
    return counts;
}

// With 49 simple facts and three more records the indices run to 51; 50 and 51 have no room, and
// they are listed before record 49 with its 11 constituents. After forty rules at 0 to 39, the
// Count of 1 at 40 is a simple fact, so the rules too many are at 41 and 42. One record can
// overflow twice, as the Count of 12 does.
INSTANTIATE_TEST_SUITE_P(Records, StoreOverflowsTest,
    testing::Values(TOverflowCase{"FiftyFactsAndFortyRulesFit", 10, FortyRules, {}},
        TOverflowCase{"FactsPastFiftyBeforeTooManyConstituents", 49, {11, 2, 2},
            {{kb::TOverflow::TooManyFacts, 50}, {kb::TOverflow::TooManyFacts, 51},
                {kb::TOverflow::TooManyParts, 49}}},
        TOverflowCase{"EveryRulePastForty", 0, FortyRulesAnd({1, 2, 3}),
            {{kb::TOverflow::TooManyRules, 41}, {kb::TOverflow::TooManyRules, 42}}},
        TOverflowCase{"TooManyConstituentsBeforeTheRuleTooMany", 0, FortyRulesAnd({12}),
            {{kb::TOverflow::TooManyParts, 40}, {kb::TOverflow::TooManyRules, 40}}}),
    testcases::NameOfCase);

// A bounded read stops at its limit and says so; a read that fails keeps what came before.
TEST_F(KbFileTest, ReadBaseRecordsStopsAtItsLimitAndKeepsTheFirstError)
{
    WriteBytes(Dir / "base.dat", Records({{1, 0}, {2, 2}, {3, 0}}) + "xyz");

    // The limit of 2 is reached before the damaged end of the file, so there is no read error to
    // report, just that more follows.
    const kb::TBaseRead bounded = kb::ReadBaseRecords(Dir / "base.dat", 2);
    EXPECT_EQ(bounded.Records.size(), 2u);
    EXPECT_TRUE(bounded.TooLong);
    EXPECT_FALSE(bounded.Error);

    // A limit beyond the file's length lets the read reach the three stray bytes. The error is
    // returned in the result together with the three good records, not thrown.
    const kb::TBaseRead whole = kb::ReadBaseRecords(Dir / "base.dat", 10);
    ASSERT_EQ(whole.Records.size(), 3u);
    EXPECT_EQ(whole.Records[1].Id, 2);
    EXPECT_EQ(whole.Records[1].Count, 2);
    EXPECT_FALSE(whole.TooLong);
    ASSERT_TRUE(whole.Error);
    EXPECT_EQ(whole.Error->Cause, files::TIoCause::ReadBeyondEnd);

    // A file that cannot be opened is different: there are no records to hand back, so the error
    // is raised.
    EXPECT_EQ(IoErrorOf([&] { kb::ReadBaseRecords(Dir / "none.dat", 10); }), "File not found");
}

// A file that the store cannot hold, given as the records it consists of.
// Files in which facts share an Id: the load knows which record gave each rule, so
// saving what was loaded gives the file back byte for byte.
struct TSharedIdCase {
    const char* Name;
    // A record here must have a Count of 0 or of 2 to 10. A Count of 1 would load as a simple fact
    // and be saved without its constituent, so the bytes would differ.
    std::vector<std::string> Records;
};

// Keeps the raw record bytes, zeros included, out of the test output.
void PrintTo(const TSharedIdCase& c, std::ostream* os)
{
    *os << c.Name;
}

class KbSharedIdTest : public KbFileTest, public testing::WithParamInterface<TSharedIdCase> {};

std::string Joined(const std::vector<std::string>& records)
{
    std::string file;
    for (const std::string& record : records)
        file += record;
    return file;
}

TEST_P(KbSharedIdTest, SavingWhatWasLoadedGivesTheSameBytes)
{
    const std::string file = Joined(GetParam().Records);
    WriteBytes(Dir / "shared.dat", file);
    kb::LoadBaseFile(Dir / "shared.dat");
    kb::SaveBaseFile(Dir / "saved.dat");
    EXPECT_EQ(ReadBytes(Dir / "saved.dat"), file);
}

// Deleting any one fact of such a base leaves the others, each with its own rule.
TEST_P(KbSharedIdTest, DeletingAFactKeepsTheOtherRecordsAsTheyWere)
{
    const std::vector<std::string>& records = GetParam().Records;
    // RemoveFact changes the tables, so the file is written and loaded anew for every record that
    // is deleted.
    for (std::size_t gone = 0; gone < records.size(); ++gone) {
        SCOPED_TRACE("deleting record " + std::to_string(gone + 1));
        WriteBytes(Dir / "shared.dat", Joined(records));
        kb::LoadBaseFile(Dir / "shared.dat");
        // The argument is the position in the fact table, counted from 1, and not an Id, which
        // could not tell apart facts that share one.
        kb::RemoveFact(int(gone) + 1);
        kb::SaveBaseFile(Dir / "saved.dat");
        std::vector<std::string> left = records;
        // The remaining records are expected unchanged to the byte. Deleting "Part" with Id 1
        // therefore leaves that Id among the constituents of "Network".
        left.erase(left.begin() + std::ptrdiff_t(gone));
        EXPECT_EQ(ReadBytes(Dir / "saved.dat"), Joined(left));
    }
}

INSTANTIATE_TEST_SUITE_P(Files, KbSharedIdTest,
    testing::Values(TSharedIdCase{"SimpleBeforeNetwork",
                        {RecordBytes(1, "Part"), RecordBytes(5, "Simple"), RecordBytes(5, "Network", 2, 1)}},
        TSharedIdCase{"NetworkBeforeSimple",
            {RecordBytes(1, "Part"), RecordBytes(5, "Network", 2, 1), RecordBytes(5, "Simple")}},
        TSharedIdCase{"TwoRulesOneId",
            {RecordBytes(1, "Part"), RecordBytes(5, "Assembly", 3, 0), RecordBytes(5, "Network", 2, 1)}},
        TSharedIdCase{"SimpleBetweenTwoRules",
            {RecordBytes(5, "First", 2, 1), RecordBytes(5, "Simple"), RecordBytes(2, "Other"),
                RecordBytes(5, "Last", 4, 2)}}),
    [](const testing::TestParamInfo<TSharedIdCase>& info) { return std::string(info.param.Name); });

struct TCapacityCase {
    const char* Name;
    int Simple;
    int Derived;
    // Unused when Derived is 0. Up to 10 the rule fits, and from 11 the whole file is refused.
    int LastCount; // the Count of the last derived record
    const char* Refusal; // nullptr when the file fits
};

class KbCapacityTest : public KbFileTest, public testing::WithParamInterface<TCapacityCase> {
};

TEST_P(KbCapacityTest, RefusesWholeFileOrLoadsIt)
{
    const TCapacityCase& c = GetParam();
    std::string file;
    // The three values take turns: k = 1 gives 0, k = 2 gives 1 and k = 3 gives -1. All of them
    // must count as facts and none as rules.
    for (int k = 1; k <= c.Simple; ++k)
        file += RecordBytes(k, "s" + std::to_string(k), k % 3 - 1); // Counts 0, 1, -1
    // The Ids start at 101 to stay clear of the simple facts. The last record has the name that
    // the refusal is expected to quote, so the message must pick the offending fact.
    for (int k = 1; k <= c.Derived; ++k)
        file += RecordBytes(100 + k, k == c.Derived ? Cp1251("Сеть") : "d" + std::to_string(k),
            k == c.Derived ? c.LastCount : 2, 1);
    WriteBytes(Dir / "big.dat", file);

    PutPreviousBase();
    const TBaseImage before = Snapshot();
    if (c.Refusal) {
        try {
            kb::LoadBaseFile(Dir / "big.dat");
            FAIL() << "the file was not refused";
        } catch (const kb::EBaseTooLarge& refusal) {
            EXPECT_STREQ(refusal.what(), c.Refusal);
        }
        // The size is judged before anything is replaced, so even records that would have fitted
        // must not appear in the tables.
        EXPECT_EQ(Snapshot(), before);
        return;
    }
    kb::LoadBaseFile(Dir / "big.dat");
    EXPECT_EQ(FactCount, c.Simple + c.Derived);
    EXPECT_EQ(RuleCount, c.Derived);
    // Without rules the index would be 0, which is not an entry of a table that counts from 1.
    if (c.Derived) {
        EXPECT_EQ(Rules[RuleCount].Count, c.LastCount);
    }
}

// Ten simple and forty derived facts fill both tables exactly. The refusal for 41 derived facts
// has no simple ones, so the total stays below 50 and just the rule limit can be the cause.
INSTANTIATE_TEST_SUITE_P(Files, KbCapacityTest,
    testing::Values(TCapacityCase{"FiftyFactsFit", 50, 0, 2, nullptr},
        TCapacityCase{"FiftyOneFactsAreRefused", 51, 0, 2, "База не загружена: в файле больше 50 фактов!"},
        TCapacityCase{"FortyDerivedFit", 10, 40, 2, nullptr},
        TCapacityCase{"FortyOneDerivedAreRefused", 0, 41, 2,
            "База не загружена: в файле больше 40 порождаемых фактов!"},
        TCapacityCase{"TenConstituentsFit", 0, 1, 10, nullptr},
        TCapacityCase{"ElevenConstituentsAreRefused", 3, 1, 11,
            "База не загружена: у факта «Сеть» больше 10 составляющих фактов!"},
        TCapacityCase{"HugeCountIsRefused", 0, 1, 0x7FFFFFFF,
            "База не загружена: у факта «Сеть» больше 10 составляющих фактов!"}),
    testcases::NameOfCase);

TEST_F(KbFileTest, SaveThatFailsPartWayLeavesTheOldFile)
{
    const std::string old = RecordBytes(1, "old") + RecordBytes(2, "older");
    WriteBytes(Dir / "base.dat", old);
    // Ten records are needed, well past the limit set below, so the write is bound to fail.
    for (int k = 1; k <= 10; ++k)
        PutFact(k, "fact " + std::to_string(k));

    // The file size limit and the ignored signal apply to the whole process and would disturb
    // later tests, so they are set in a child.
    const int status = RunInChild(
        [&] {
            // Room for two records and a part of the third.
            const rlimit limit{2 * kb::KbRecordSize + 10, 2 * kb::KbRecordSize + 10};
            // By default SIGXFSZ ends a process that writes past the limit. Ignoring it makes the
            // write return an error, which the save can then report. A setup that fails returns 2,
            // so it does not pass for a success.
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0 || std::signal(SIGXFSZ, SIG_IGN) == SIG_ERR)
                return 2;
            const std::string error = IoErrorOf([&] { kb::SaveBaseFile(Dir / "base.dat"); });
            return SaveGaveInChild(error, "Disk full");
        },
        false);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadBytes(Dir / "base.dat"), old);
    // No half-written file may remain beside the old one.
    EXPECT_EQ(Dir.Entries(), std::vector<std::string>{"base.dat"});
}

TEST_F(KbFileTest, SaveIntoADirectoryNameFailsAndLeavesNothing)
{
    // A directory cannot be replaced by a file, so the save must fail, keep the directory and
    // leave no other entry behind.
    std::filesystem::create_directory(Dir / "base.dat");
    PutFact(1, "a");
    EXPECT_EQ(IoErrorOf([&] { kb::SaveBaseFile(Dir / "base.dat"); }), "File access denied");
    EXPECT_TRUE(std::filesystem::is_directory(Dir / "base.dat"));
    EXPECT_EQ(Dir.Entries(), std::vector<std::string>{"base.dat"});
}

TEST_F(KbFileTest, SaveKeepsThePermissionsOfTheReplacedFile)
{
    WriteBytes(Dir / "base.dat", "old");
    ::chmod((Dir / "base.dat").c_str(), 0640);
    PutFact(1, "a");
    kb::SaveBaseFile(Dir / "base.dat");
    struct stat st {};
    ASSERT_EQ(::stat((Dir / "base.dat").c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also holds, leaving the permissions and the
    // special bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadBytes(Dir / "base.dat"), RecordBytes(1, "a"));
}

TEST_F(KbFileTest, ReadOnlyFileIsNotReplaced)
{
    // The content is not a valid record, which does not matter here: the save must refuse because
    // of the permissions and leave these bytes alone.
    WriteBytes(Dir / "base.dat", "old");
    ::chmod((Dir / "base.dat").c_str(), 0444);
    PutFact(1, "a");
    const int status = RunInChild(
        [&] {
            // A superuser may write to the file in spite of mode 0444, and then a refusal cannot
            // be expected. The child reports this with a result of its own instead of a failure.
            if (::access((Dir / "base.dat").c_str(), W_OK) == 0)
                return PermissionsIgnored;
            const std::string error = IoErrorOf([&] { kb::SaveBaseFile(Dir / "base.dat"); });
            return SaveGaveInChild(error, "File access denied");
        },
        true);
    EXPECT_CHILD_PASSED(status);
    EXPECT_EQ(ReadBytes(Dir / "base.dat"), "old");
    EXPECT_EQ(Dir.Entries(), std::vector<std::string>{"base.dat"});
}

} // namespace
