// The editor's operations on the tables, without a window.
#include "kb/editing.h"
#include "kb/variables.h"
#include "support/store_fill.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The tables are global arrays with a count beside each one, used from slot 1 up. The helpers
// write rows straight into them with chosen Ids, so a test can set up gaps, repeated Ids and bad
// counts before it calls the operation under test.
class EditingTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Assigning an empty value clears the whole array, the slots past the count included.
        // PicksStopAtTheConstituentsOfOneRule depends on this when it reads the slot after the
        // last pick and expects 0.
        Facts = {};
        Rules = {};
        RuleFact = {};
        Selected = {};
        Picks = {};
        FactCount = RuleCount = SelCount = PickCount = 0;
    }

    static void Fact(int id, const std::string& name) { storefill::AddFactBytes(id, name); }
    static void Rule(int id, std::vector<int> parts) { storefill::AddRule({id, std::move(parts), 1}); }
    static std::vector<int> FactIds()
    {
        std::vector<int> ids;
        for (int i = 1; i <= FactCount; ++i)
            ids.push_back(Facts[i].Id);
        return ids;
    }
    static std::vector<int> RuleIds()
    {
        std::vector<int> ids;
        for (int r = 1; r <= RuleCount; ++r)
            ids.push_back(Rules[r].Id);
        return ids;
    }
    // Takes the rule's position in the table, not its Id, and reads as many constituents as the
    // rule's Count says.
    static std::vector<int> Parts(int rule) { return storefill::Contents(Rules[rule].Parts, Rules[rule].Count); }
    // A failed ASSERT_TRUE leaves only this helper; the calling test records the failure and runs
    // on.
    static void Pick(std::vector<int> ids)
    {
        for (const int id : ids)
            ASSERT_TRUE(kb::AddPick(id));
    }
};

TEST_F(EditingTest, NameTestComparesTheWholeTextExactly)
{
    // Forty characters is the longest name the table keeps, so this one fills the field. Cutting
    // the searched text before comparing would make the longer text below match it by mistake.
    const std::string forty(40, 'x');
    Fact(1, "Hub");
    Fact(2, forty);
    struct Case {
        const char* Shows;
        std::string Text;
        bool Exists;
    };
    const Case cases[] = {
        {"the same text", "Hub", true},
        {"another letter case", "hub", false},
        {"a trailing blank", "Hub ", false},
        {"a leading blank", " Hub", false},
        {"a stored name of 40 characters", forty, true},
        {"a longer text whose first 40 equal a stored name", forty + "yz", false},
        {"an empty text with no empty name stored", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Shows);
        EXPECT_EQ(kb::NameExists(c.Text), c.Exists);
    }
}

TEST_F(EditingTest, NewFactsTakeTheNextIdAndACutName)
{
    const kb::TAdded first = kb::AddSimpleFact("first");
    EXPECT_EQ(first.Refusal, kb::TAddRefusal::None);
    EXPECT_EQ(first.Fact, 1);
    // Positions start at 1, so 0 means that no rule was made.
    EXPECT_EQ(first.Rule, 0);
    EXPECT_EQ(Facts[1].Id, 1);
    // Moves the Id away from the position, to tell the two apart: the next fact goes to position
    // 2, which is what the result reports, but gets Id 8, one past 7.
    Facts[1].Id = 7;
    EXPECT_EQ(kb::AddSimpleFact(std::string(45, 'a')).Fact, 2);
    EXPECT_EQ(Facts[2].Id, 8);
    EXPECT_EQ(Facts[2].Name.View(), std::string(40, 'a'));
    EXPECT_EQ(kb::AddSimpleFact(std::string(40, 'b')).Fact, 3);
    EXPECT_EQ(Facts[3].Name.View(), std::string(40, 'b'));
    EXPECT_EQ(RuleCount, 0);
}

TEST_F(EditingTest, ANameIsStoredInWindows1251)
{
    ASSERT_EQ(kb::AddSimpleFact("Сеть №1").Fact, 1);
    // One byte is stored for each character. The digit 1 is written as an escape because a plain 1
    // after \xB9 would be read as a further hex digit of that escape.
    EXPECT_EQ(Facts[1].Name.View(), "\xD1\xE5\xF2\xFC \xB9\x31");
}

TEST_F(EditingTest, AFullFactTableTakesNoFact)
{
    for (int i = 1; i <= MaxFacts; ++i)
        Fact(i, "f" + std::to_string(i));
    // Without a pick AddDerivedFact would answer NoPicks, which is tested before the full table.
    Pick({1});
    EXPECT_EQ(kb::AddSimpleFact("one more").Refusal, kb::TAddRefusal::FactsFull);
    EXPECT_EQ(kb::AddDerivedFact("one more").Refusal, kb::TAddRefusal::FactsFull);
    EXPECT_EQ(FactCount, MaxFacts);
    EXPECT_EQ(RuleCount, 0);
}

TEST_F(EditingTest, ADerivedFactTakesThePicksInOrderAsANetworkAndLeavesThem)
{
    Fact(1, "a");
    Fact(2, "b");
    Rule(1, {}); // a rule before, so that the new one is not the first
    // Fact 2 is picked twice and out of table order, so sorting the picks or dropping the repeat
    // would show in the new rule.
    Pick({2, 1, 2});
    const kb::TAdded added = kb::AddDerivedFact("n");
    EXPECT_EQ(added.Refusal, kb::TAddRefusal::None);
    EXPECT_EQ(added.Fact, 3);
    EXPECT_EQ(added.Rule, 2);
    ASSERT_EQ(RuleCount, 2);
    EXPECT_EQ(Facts[3].Id, 3);
    EXPECT_EQ(Facts[3].Name.View(), "n");
    // The rule carries the Id of the fact it derives; that shared Id ties the two rows together.
    EXPECT_EQ(Rules[2].Id, 3);
    EXPECT_EQ(Parts(2), (std::vector<int>{2, 1, 2}));
    EXPECT_EQ(Rules[2].IsGoal, 1);
    EXPECT_EQ(FactOfRule(2), 3);
    EXPECT_EQ(storefill::Contents(Picks, PickCount), (std::vector<int>{2, 1, 2}));
}

TEST_F(EditingTest, AFullRuleTableTakesNoRule)
{
    Fact(1, "a");
    // Every rule gets a fact of its own, which fills MaxRules + 1 places. The fact table still has
    // room, otherwise FactsFull would be reported first and hide the refusal tested here.
    for (int r = 1; r <= MaxRules; ++r) {
        Fact(r + 1, "n" + std::to_string(r));
        Rule(r + 1, {1});
    }
    Pick({1});
    EXPECT_EQ(kb::AddDerivedFact("n").Refusal, kb::TAddRefusal::RulesFull);
    // The fact must not be written before the rule is known to fit, or a refusal would leave a
    // fact without its rule.
    EXPECT_EQ(FactCount, MaxRules + 1);
    EXPECT_EQ(RuleCount, MaxRules);
    EXPECT_EQ(kb::AddSimpleFact("s").Fact, MaxRules + 2);
}

// Several causes at once: the first in the order of the tests is the one given, and
// nothing is written. Facts a (1) and b (2) stand; fact 3 was deleted.
TEST_F(EditingTest, ARefusalNamesTheFirstCauseAndWritesNothing)
{
    struct Case {
        const char* Shows;
        bool Derived;
        std::string Name;
        std::vector<int> Picks; // written as they are, past what AddPick takes
        bool FullFacts;
        bool FullRules;
        kb::TAddRefusal Refusal;
    };
    using R = kb::TAddRefusal;
    // All the picks name fact 1, which exists, so the number of picks is the only thing wrong with
    // them.
    const std::vector<int> eleven(TRule::MaxParts + 1, 1);
    const Case cases[] = {
        {"no picks before a full table", true, "n", {}, true, true, R::NoPicks},
        {"a full fact table before a full rule table and a deleted pick", true, "n", {3}, true, true, R::FactsFull},
        {"a full fact table before a name of the wrong code page", false, "\xE2\x98\x83", {}, true, false,
            R::FactsFull},
        {"a full rule table before a deleted pick", true, "n", {3}, false, true, R::RulesFull},
        {"a deleted pick before a taken name", true, "a", {1, 3}, false, false, R::BadPick},
        {"a character that Windows-1251 cannot hold", true, "Hub \xE2\x98\x83", {1}, false, false, R::BadChars},
        {"text that is not UTF-8", false, "\xFF", {}, false, false, R::BadChars},
        {"a taken name before too many picks", true, "b", eleven, false, false, R::NameTaken},
        {"a taken name, simple", false, "a", {}, false, false, R::NameTaken},
        {"more picks than a rule holds", true, "n", eleven, false, false, R::PartsFull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Shows);
        // The framework runs SetUp once for a test, not once for a case, so each case has to empty
        // the tables itself.
        SetUp();
        Fact(1, "a");
        Fact(2, "b");
        // Starts at position 3 with Id 4, then position 4 with Id 5, and so on: the table fills up
        // to MaxFacts while Id 3 stays unused, as the cases with a deleted pick need.
        for (int i = 3; c.FullFacts && i <= MaxFacts; ++i)
            Fact(i + 1, "f" + std::to_string(i));
        // Rules of b and of f3, f4, ... (Ids 4, 5, ...), or of facts of their own.
        for (int r = 1; c.FullRules && r <= MaxRules; ++r)
            Rule(r == 1 ? 2 : r + 2, {1});
        for (const int id : c.Picks)
            Picks[++PickCount] = id;
        const int facts = FactCount;
        const int rules = RuleCount;
        const kb::TAdded added = c.Derived ? kb::AddDerivedFact(c.Name) : kb::AddSimpleFact(c.Name);
        EXPECT_EQ(added.Refusal, c.Refusal);
        EXPECT_EQ(added.Fact, 0);
        EXPECT_EQ(added.Rule, 0);
        EXPECT_EQ(FactCount, facts);
        EXPECT_EQ(RuleCount, rules);
        EXPECT_EQ(storefill::Contents(Picks, PickCount), c.Picks);
    }
}

TEST_F(EditingTest, PicksStopAtTheConstituentsOfOneRule)
{
    Selected[1] = 5;
    SelCount = 1;
    // No fact is stored in this test, yet the picks are accepted: AddPick checks only for room.
    // Whether a pick names a fact is tested later, by PicksNameFacts.
    for (int i = 1; i <= kb::MaxPartsPicked; ++i)
        EXPECT_TRUE(kb::AddPick(i));
    EXPECT_FALSE(kb::AddPick(99));
    EXPECT_EQ(PickCount, kb::MaxPartsPicked);
    EXPECT_EQ(Picks[kb::MaxPartsPicked + 1], 0);
    EXPECT_EQ(Selected[1], 5);
    EXPECT_EQ(SelCount, 1);
}

TEST_F(EditingTest, PicksMustNameFactsOtherThanTheNewOne)
{
    struct Case {
        const char* Shows;
        std::vector<int> Picks;
        int NewId; // 0: NextFactId(), as AddDerivedFact takes it
        bool Accepted;
    };
    // Facts 1, 2 and 4 exist: fact 3 was deleted, and the next new fact takes Id 5.
    const Case cases[] = {
        {"picks of existing facts", {1, 4, 1}, 0, true},
        {"a pick of a deleted fact", {1, 3}, 0, false},
        {"a pick of the next Id, which names no fact either", {5}, 0, false},
        // NextFactId never gives an Id that a fact has, so only a given Id shows the
        // own-Id test alone.
        {"a pick of the new fact's own Id, which a fact has", {1, 4}, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Shows);
        SetUp();
        Fact(1, "a");
        Fact(2, "b");
        Fact(4, "d");
        Pick(c.Picks);
        if (c.NewId == 0) {
            EXPECT_EQ(kb::AddDerivedFact("new").Refusal, c.Accepted ? kb::TAddRefusal::None : kb::TAddRefusal::BadPick);
        }
        // After an accepted case the new fact has taken Id 5 and the picks still stand, so this
        // asks about Id 6. After a refusal nothing was added and it asks about Id 5 again.
        EXPECT_EQ(kb::PicksNameFacts(c.NewId == 0 ? NextFactId() : c.NewId), c.Accepted);
    }
}

TEST_F(EditingTest, OnlyConstituentsCountAsUses)
{
    Fact(1, "a");
    Fact(2, "b");
    Fact(3, "net");
    Rule(3, {2});
    // Fact 1 is only chosen for a consultation and fact 3 is only what a rule derives; neither
    // counts as a use.
    Selected[1] = 1;
    SelCount = 1;
    EXPECT_FALSE(kb::FactInUse(1));
    EXPECT_TRUE(kb::FactInUse(2));
    EXPECT_FALSE(kb::FactInUse(3));
}

TEST_F(EditingTest, RemovingAFactClosesTheGapsInBothTables)
{
    Fact(1, "a");
    Fact(2, "n1");
    Fact(3, "b");
    Fact(4, "n2");
    Fact(5, "n3");
    Rule(2, {1});
    Rule(4, {3});
    Rule(5, {1, 3});

    // The argument is a position. The rule with Id 4 goes along with the fact, and the rule of
    // fact 5 moves from position 3 to 2 with its constituents.
    kb::RemoveFact(4);
    EXPECT_EQ(FactIds(), (std::vector<int>{1, 2, 3, 5}));
    EXPECT_EQ(RuleIds(), (std::vector<int>{2, 5}));
    EXPECT_EQ(Parts(2), (std::vector<int>{1, 3}));

    // Fact 3 is still a constituent of the rule of fact 5, and RemoveFact takes it out all the
    // same. It does not ask FactInUse, so a caller that cares has to ask first.
    kb::RemoveFact(3);
    EXPECT_EQ(FactIds(), (std::vector<int>{1, 2, 5}));
    EXPECT_EQ(RuleIds(), (std::vector<int>{2, 5}));
}

TEST_F(EditingTest, TheLastFactsIdIsGivenOutAgain)
{
    Fact(1, "a");
    Fact(7, "b");
    // With Id 7 gone the next Id is worked out from the facts that remain, so the new fact gets 2
    // and not 8.
    kb::RemoveFact(2);
    EXPECT_EQ(kb::AddSimpleFact("c").Fact, 2);
    EXPECT_EQ(Facts[2].Id, 2);
    kb::RemoveFact(2);
    kb::RemoveFact(1);
    EXPECT_EQ(FactCount, 0);
    EXPECT_EQ(kb::AddSimpleFact("d").Fact, 1);
    EXPECT_EQ(Facts[1].Id, 1);
}

TEST_F(EditingTest, RemovingAConstituentMovesTheOthersUp)
{
    struct Case {
        const char* Shows;
        int Position;
        std::vector<int> Left;
    };
    const Case cases[] = {
        {"the first of two equal constituents", 1, {2, 1}},
        {"the second of two equal constituents", 3, {1, 2}},
        {"the one between them", 2, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Shows);
        SetUp();
        Fact(1, "a");
        Fact(2, "b");
        Fact(3, "n");
        Rule(3, {1, 2, 1});
        // The constituent is named by its position because Ids may repeat: in {1, 2, 1}, taking
        // out position 3 leaves {1, 2}, while a search for Id 1 would hit position 1 and leave {2,
        // 1}.
        EXPECT_TRUE(kb::RemovePart(1, c.Position));
        EXPECT_EQ(Parts(1), c.Left);
    }
}

TEST_F(EditingTest, TheLastConstituentLeavesAnEmptyRule)
{
    Fact(1, "a");
    Fact(2, "n");
    Rule(2, {1});
    EXPECT_TRUE(kb::RemovePart(1, 1));
    EXPECT_EQ(RuleCount, 1);
    EXPECT_EQ(Rules[1].Count, 0);
    // The rule stays in the table with nothing in it, so position 1 no longer exists. The next two
    // calls name rules just past and just before the table.
    EXPECT_FALSE(kb::RemovePart(1, 1));
    EXPECT_FALSE(kb::RemovePart(2, 1));
    EXPECT_FALSE(kb::RemovePart(0, 1));
}

TEST_F(EditingTest, ARuleWithAnImpossibleCountIsReadOnlyInsideParts)
{
    Fact(1, "a");
    Fact(2, "n");
    Rule(2, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    // Now Count claims more constituents than the array has room for. Code that loops up to Count
    // without a limit would read past the end of Parts.
    Rules[1].Count = 12;
    EXPECT_TRUE(kb::FactInUse(1));
    EXPECT_EQ(kb::ListParts(2).size(), std::size_t(TRule::MaxParts));
    EXPECT_FALSE(kb::RemovePart(1, 11));
    EXPECT_TRUE(kb::RemovePart(1, 1));
    // Count is first brought down to MaxParts and then lowered by one; lowering the stored 12
    // would give 11, still an impossible count.
    EXPECT_EQ(Rules[1].Count, TRule::MaxParts - 1);
}

TEST_F(EditingTest, EachListedRowKnowsItsRuleAndPosition)
{
    // A loaded base: constituent 9 names no fact and has a row of its own; Id 2 names
    // two facts.
    Fact(1, "a");
    Fact(2, "b");
    Fact(2, "b again");
    Fact(4, "n");
    Rule(4, {9, 2, 1});
    Fact(5, "m");
    // This rule uses fact 4 as a constituent. Its row must not appear below, since the list holds
    // what fact 4 is made of and not where it is used.
    Rule(5, {4});

    std::vector<std::pair<int, int>> rows;
    std::vector<int> shown;
    for (const kb::TPartRow& row : kb::ListParts(4)) {
        rows.emplace_back(row.Rule, row.Position);
        shown.push_back(row.Fact);
    }
    // These are positions in the fact table, with 0 for the constituent that names no fact. Id 2
    // gives positions 2 and 3, and both rows keep constituent position 2, so removing by either
    // one hits the same entry.
    EXPECT_EQ(shown, (std::vector<int>{0, 2, 3, 1}));
    EXPECT_EQ(rows, (std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {1, 2}, {1, 3}}));
    EXPECT_TRUE(kb::ListParts(1).empty());
}

} // namespace
