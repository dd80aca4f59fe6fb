// The knowledge store: checked tables, names, the Ids of new facts, the code page.
#include "support/cases.h"
#include "kb/cp1251.h"
#include "kb/kbfile.h"
#include "kb/variables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Facts of these Ids, with no rules, as a load installs them.
void SetFacts(const std::vector<int>& ids)
{
    std::vector<kb::TKbRecord> records(ids.size());
    // The order given here is the table order, which matters to NextFactId because it starts from
    // the last entry.
    for (std::size_t k = 0; k < ids.size(); ++k)
        records[k].Id = ids[k];
    kb::InstallBase(records);
}

TEST(TableDeathTest, AccessOutsideTheTableStopsTheProgram)
{
    kb::TTable<int, 3> table;
    table[1] = 1;
    table[3] = 3;
    // Each death statement runs in a child process, and its message is matched as a regular
    // expression, so the dots stand for any character.
    EXPECT_DEATH(table[0] = 5, "table index 0 outside 1..3");
    EXPECT_DEATH(table[4] = 5, "table index 4 outside 1..3");
    // The bounds in the messages also pin the sizes: 50 facts, and 10 parts in a rule.
    EXPECT_DEATH(Facts[MaxFacts + 1].Id = 1, "outside 1..50");
    EXPECT_DEATH(Rules[1].Parts[11] = 1, "outside 1..10");
}

TEST(Table, RemoveAtMovesTheEntriesBehindUpAndKeepsTheirOrder)
{
    kb::TTable<int, 5> table;
    std::int32_t count = 0;
    for (const int value : {10, 20, 30, 40})
        table[++count] = value;

    table.RemoveAt(count, 2);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(std::vector<int>(table.Used(count).begin(), table.Used(count).end()), (std::vector<int>{10, 30, 40}));
    // Removing the last entry has nothing to move up and leaves {10, 30}; removing the first then
    // moves 30 to index 1.
    table.RemoveAt(count, 3);
    table.RemoveAt(count, 1);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(table[1], 30);
    table.RemoveAt(count, 1);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(table.Used(count).empty());
    // The view follows the count passed in, up to the full capacity, whatever was stored before.
    EXPECT_EQ(table.Used(5).size(), 5u);
}

TEST(TableDeathTest, RemovingOrViewingPastTheCountStopsTheProgram)
{
    kb::TTable<int, 3> table;
    std::int32_t count = 2;
    // Index 3 lies inside the table but past the count of 2, and the count is the limit here.
    EXPECT_DEATH(table.RemoveAt(count, 3), "table index 3 outside 1..2");
    EXPECT_DEATH(table.RemoveAt(count, 0), "table index 0 outside 1..2");
    std::int32_t none = 0;
    // With a count of zero the range is 1..0, which admits no index.
    EXPECT_DEATH(table.RemoveAt(none, 1), "table index 1 outside 1..0");
    std::int32_t tooMany = 4;
    // Index 1 would fit, so this shows that the count itself is checked against the capacity.
    EXPECT_DEATH(table.RemoveAt(tooMany, 1), "table count 4 outside 0..3");
    EXPECT_DEATH(table.Used(4), "table count 4 outside 0..3");
    EXPECT_DEATH(table.Used(-1), "table count -1 outside 0..3");
    EXPECT_EQ(count, 2);
}

TEST(Name, IsCutToFortyBytes)
{
    const std::string fortyFive(45, 'x');
    const TName cut = TName::FromBytes(fortyFive);
    EXPECT_EQ(cut.Length, 40);
    EXPECT_EQ(cut.View(), std::string(40, 'x'));
    // The differing last byte shows that a name of exactly 40 bytes loses nothing.
    const std::string forty = std::string(39, 'a') + 'b';
    EXPECT_EQ(TName::FromBytes(forty).View(), forty);
    EXPECT_EQ(TName::FromBytes("").Length, 0);
}

struct TNextIdCase {
    const char* Shows;
    std::vector<int> Ids;
    int Expected;
};

class NextFactIdTest : public testing::TestWithParam<TNextIdCase> {};

TEST_P(NextFactIdTest, GivesAnUnusedId)
{
    SetFacts(GetParam().Ids);
    EXPECT_EQ(NextFactId(), GetParam().Expected);
}

// The last Id plus one is taken if it is free. Otherwise it is the largest plus one: in {4, 9, 3}
// the 4 is taken, so 10. When the largest is 2147483647, adding one would overflow, and the search
// for the smallest free Id gives 3. Negative Ids follow the same rule, so -3 gives -2.
INSTANTIATE_TEST_SUITE_P(Cases, NextFactIdTest,
    testing::Values(TNextIdCase{"EmptyTableGivesOne", {}, 1},
        TNextIdCase{"LastIdPlusOne", {1, 2, 7}, 8},
        TNextIdCase{"LastIdPlusOneWhateverTheOthers", {9, 3, 7}, 8},
        TNextIdCase{"LargestPlusOneWhenTaken", {4, 9, 3}, 10},
        TNextIdCase{"LargestPlusOneWhenLastIsDuplicate", {5, 2, 5}, 6},
        TNextIdCase{"TopOfRangeTakenGivesSmallestFree", {1, 2, 2147483647}, 3},
        TNextIdCase{"NegativeIds", {-5, -3}, -2}),
    testcases::NameOfCase);

TEST(CodePage, CyrillicAndPunctuationRoundTrip)
{
    const std::string utf8 = "Сеть «Ёлка» №1 — концентратор";
    std::string bytes;
    ASSERT_TRUE(kb::Utf8ToCp1251(utf8, bytes));
    // One byte for each of the 29 characters, though most take two or three in UTF-8.
    EXPECT_EQ(bytes.size(), 29u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xD1); // С
    EXPECT_EQ(kb::Cp1251ToUtf8(bytes), utf8);
}

TEST(CodePage, EveryByteRoundTrips)
{
    std::string all;
    // The range includes the zero byte and 0x98, to which the code page assigns no character. Two
    // bytes that decoded alike could not both come back.
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    std::string back;
    ASSERT_TRUE(kb::Utf8ToCp1251(kb::Cp1251ToUtf8(all), back));
    EXPECT_EQ(back, all);
}

TEST(CodePage, RefusesWhatItCannotHold)
{
    std::string bytes;
    EXPECT_FALSE(kb::Utf8ToCp1251("日本", bytes));
    // The other letters are Cyrillic and would fit; one character outside the code page refuses
    // the whole text.
    EXPECT_FALSE(kb::Utf8ToCp1251("Ωмега", bytes));
    EXPECT_FALSE(kb::Utf8ToCp1251("\xD0", bytes)); // a cut sequence
    EXPECT_FALSE(kb::Utf8ToCp1251("\xFF", bytes));
}

// One decoder serves the editor, the tool and the text form: what it refuses, all of
// them refuse.
TEST(CodePage, RefusesOverlongFormsSurrogatesAndValuesPastTheLastCodePoint)
{
    // The first three are longer spellings of "/". Then come the first and last surrogates,
    // U+110000, a five-byte form, a lone continuation byte and a cut sequence.
    for (const std::string_view bytes : {"\xC0\xAF", "\xE0\x80\xAF", "\xF0\x80\x80\xAF", "\xED\xA0\x80",
             "\xED\xBF\xBF", "\xF4\x90\x80\x80", "\xF8\x88\x80\x80\x80", "\x80", "\xE2\x82"}) {
        std::string out;
        EXPECT_FALSE(kb::ValidUtf8(bytes)) << testing::PrintToString(bytes);
        EXPECT_FALSE(kb::Utf8ToCp1251(bytes, out)) << testing::PrintToString(bytes);
    }
    // These sit just inside the limits: U+0080, U+D7FF and U+E000 on either side of the
    // surrogates, and U+10FFFF.
    for (const std::string_view bytes : {"/", "\xC2\x80", "\xED\x9F\xBF", "\xEE\x80\x80", "\xF4\x8F\xBF\xBF"})
        EXPECT_TRUE(kb::ValidUtf8(bytes)) << testing::PrintToString(bytes);
    std::string slash;
    // The one-byte form converts, so the refusals above are due to the overlong spelling and not
    // to the character.
    EXPECT_TRUE(kb::Utf8ToCp1251("/", slash));
    EXPECT_EQ(slash, "/");
}

TEST(CodePage, AStoredNameReadsAsUtf8)
{
    // The name holds code page bytes, where 0xB9 is the number sign.
    EXPECT_EQ(kb::NameToUtf8(TName::FromBytes("\xC1\xE0\xE7\xE0 \xB9 1")), "База № 1");
    EXPECT_EQ(kb::NameToUtf8(TName{}), "");
}

} // namespace
