// The evaluation of the Result command on tables alone: the four kinds of consultation,
// the reduction and cancelling of the hypothesis check, the name look-up and the limits.

#include "support/cases.h"
#include "support/consult_base.h"
#include "inference/chaining.h"
#include "inference/result.h"
#include "support/store_fill.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using inference::TResultOutcome;
using storefill::Contents;
using storefill::Fill;
using storefill::TRuleRow;
using storefill::Times;

namespace {

using TNames = std::vector<std::string>;

// Keeps order and repeats, so the expected lists below are compared entry by entry, not as sets.
TNames Utf8(const std::vector<TName>& names)
{
    TNames out;
    for (const TName& name : names)
        out.push_back(kb::NameToUtf8(name));
    return out;
}

using namespace consultbase;

// Starts from empty tables, so no test depends on what an earlier one left in these shared
// globals. The call names its namespace because storefill's Fill is visible here as plain Fill
// too.
void FillBase()
{
    storefill::Reset();
    consultbase::Fill();
}

// The choice as the main window leaves it: Known in step with Selected.
void Choose(const std::vector<int>& components, const std::vector<int>& goals)
{
    Fill(Selected, SelCount, components);
    Fill(Known, KnownCount, components);
    Fill(Goals, GoalCount, goals);
}

// One consultation with its whole expected outcome. Which of Components and Goals is empty picks
// the kind: no goals runs forward from the components, no components lists what the goal needs,
// both filled checks the hypothesis, and both empty gives a message alone.
struct TResultCase {
    const char* Name;
    std::vector<int> Components;
    std::vector<int> Goals;
    // Holds either the networks that were built or the components that a goal needs; Caption tells
    // the two apart. It stays empty in a hypothesis check, which answers through Missing and
    // Surplus.
    TNames Network;
    TNames Missing;
    TNames Surplus;
    std::string Caption;
    std::string Message;
    // True only in a hypothesis check that ends with Missing, Surplus and Message all empty. Empty
    // lists alone do not confirm, since a fault leaves them empty as well and shows up in Message.
    bool Confirms;
};

class ResultTest : public testing::TestWithParam<TResultCase> {};

TEST_P(ResultTest, AnswersTheChoice)
{
    const TResultCase& c = GetParam();
    FillBase();
    Choose(c.Components, c.Goals);

    const TResultOutcome outcome = inference::EvaluateResult();

    EXPECT_EQ(Utf8(outcome.Network), c.Network);
    EXPECT_EQ(Utf8(outcome.Missing), c.Missing);
    EXPECT_EQ(Utf8(outcome.Surplus), c.Surplus);
    EXPECT_EQ(outcome.Caption, c.Caption);
    EXPECT_EQ(outcome.Message, c.Message);
    EXPECT_EQ(outcome.Confirms(), c.Confirms);
}

// Whatever kind it runs, the evaluation leaves the choice as it was made, so that the
// same choice can be evaluated again; ending the consultation is the caller's step.
TEST_P(ResultTest, LeavesTheChoiceAsItWas)
{
    const TResultCase& c = GetParam();
    FillBase();
    Choose(c.Components, c.Goals);

    inference::EvaluateResult();

    // ReduceSelected and CancelMatches rewrite Selected itself, so an evaluation that goes through
    // them has to put the chosen entries back, also when it stops at a fault.
    EXPECT_EQ(Contents(Selected, SelCount), c.Components);
    EXPECT_EQ(Contents(Known, KnownCount), c.Components);
    EXPECT_EQ(Contents(Goals, GoalCount), c.Goals);
}

// These strings have to stay above ResultCases: objects in one source file are initialised in the
// order of their definitions, and the table copies them.
const std::string Built = inference::CaptionNetworkBuilt;
const std::string NeededCaption = inference::CaptionComponentsNeeded;
// The message names the fact found on the cycle, which need not be the chosen goal: cases that
// choose Circular expect this text too.
const std::string CycleAtLoop = "Ошибка в базе знаний: «Петля» входит в собственный состав";

// Repeats count throughout. TokenRing needs the hub twice, so choosing Hub, Connector and
// Terminator leaves one hub missing. An id without a fact goes through the same steps: Stray is
// replaced by the terminator and 79, and Lost needs the adapter and 77, so with Stray and Adapter
// chosen the adapter cancels, 77 is missing, and the terminator and 79 are surplus.
const TResultCase ResultCases[] = {
    // Components only.
    {"ComponentsAssembleNetwork", {Adapter, Hub, Connector, Cable}, {}, {"Ethernet"}, {}, {}, Built, "", false},
    {"ComponentsAssembleNothing", {Adapter}, {}, {}, {}, {}, "", inference::MsgCannotBuild, false},
    {"CyclicRulesStillFireForward", {Loop}, {}, {"Кольцевая"}, {}, {}, Built, "", false},
    // Goal only.
    {"GoalListsItsComponents", {}, {Ethernet}, {"Адаптер", "Кабель", "Концентратор", "Разъём"}, {}, {},
        NeededCaption, "", false},
    {"GoalUsingComponentTwiceListsItTwice", {}, {TokenRing},
        {"Концентратор", "Разъём", "Концентратор", "Терминатор"}, {}, {}, NeededCaption, "", false},
    {"GoalOfSingleComponentListsIt", {}, {Arcnet}, {"Терминатор"}, {}, {}, NeededCaption, "", false},
    {"GoalWithoutConstituents", {}, {Fddi}, {}, {}, {}, "", "Сеть «FDDI» не содержит компонентов", false},
    {"GoalReachingCycle", {}, {Circular}, {}, {}, {}, "", CycleAtLoop, false},
    {"GoalTooLargeForNeeded", {}, {Backbone}, {}, {}, {}, "",
        "Слишком много компонентов в сети «Магистраль» (больше 30)", false},
    // Hypothesis check.
    {"HypothesisExample", {Segment, Adapter, Terminator}, {Ethernet}, {}, {"Кабель"}, {"Терминатор"}, "", "",
        false},
    {"ExactComponentsInAnyOrder", {Connector, Cable, Hub, Adapter}, {Ethernet}, {}, {}, {}, "", "", true},
    {"AssemblyInPlaceOfItsParts", {Adapter, Segment, Cable}, {Ethernet}, {}, {}, {}, "", "", true},
    {"GoalChosenAsOnlyComponent", {Ethernet}, {Ethernet}, {}, {}, {}, "", "", true},
    {"ComponentChosenTwiceUsedOnce", {Adapter, Adapter, Segment, Cable}, {Ethernet}, {}, {}, {"Адаптер"}, "",
        "", false},
    {"ComponentUsedTwiceChosenOnce", {Hub, Connector, Terminator}, {TokenRing}, {}, {"Концентратор"}, {}, "", "",
        false},
    {"OnlyMissingComponents", {Adapter}, {Ethernet}, {}, {"Кабель", "Концентратор", "Разъём"}, {}, "", "", false},
    {"ChosenComponentOnCycle", {Loop}, {Ethernet}, {}, {}, {}, "", CycleAtLoop, false},
    {"GoalOnCycleWithComponents", {Adapter}, {Circular}, {}, {}, {}, "", CycleAtLoop, false},
    {"ReductionTooLargeForSelected", {Bulk, Bulk, Bulk, Terminator}, {Ethernet}, {}, {}, {}, "",
        "Слишком много компонентов при разборе «Большая сборка» (больше 30)", false},
    {"HypothesisGoalTooLargeForNeeded", {Adapter}, {Backbone}, {}, {}, {}, "",
        "Слишком много компонентов в сети «Магистраль» (больше 30)", false},
    // Ids that name no fact are listed by number, and nothing is confirmed while one is left.
    {"GoalWithConstituentsNamingNoFact", {}, {Phantom}, {"«77»", "«78»"}, {}, {}, NeededCaption, "", false},
    {"GoalWithOneConstituentNamingNoFact", {}, {Lost}, {"Адаптер", "«77»"}, {}, {}, NeededCaption, "", false},
    {"HypothesisMissingAnIdThatNamesNoFact", {Adapter}, {Lost}, {}, {"«77»"}, {}, "", "", false},
    {"HypothesisLeavingAChosenIdThatNamesNoFact", {Stray}, {Arcnet}, {}, {}, {"«79»"}, "", "", false},
    {"HypothesisWithTheSameIdOnBothSidesCancels", {Stray, Adapter}, {Lost}, {}, {"«77»"}, {"Терминатор", "«79»"},
        "", "", false},
    // Nothing chosen.
    {"NothingChosen", {}, {}, {}, {}, {}, "", inference::MsgNoConditions, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, ResultTest, testing::ValuesIn(ResultCases),
    testcases::NameOfCase);

// Runs the three steps of the check by hand, in the order they depend on: both sides must be
// broken down to basic components before equal entries can be cancelled.
TEST(HypothesisCheck, ExampleStepByStep)
{
    FillBase();
    Choose({Segment, Adapter, Terminator}, {Ethernet});

    inference::ReduceSelected();
    // Segment leaves its place and its parts, Hub and Connector, go to the end, while the other
    // entries keep their order. The outer parentheses keep the macro from splitting its arguments
    // at the commas in the braces.
    EXPECT_EQ(Contents(Selected, SelCount), (std::vector<int>{Adapter, Terminator, Hub, Connector}));
    BackwardChain();
    EXPECT_EQ(Contents(Needed, NeedCount), (std::vector<int>{Adapter, Cable, Hub, Connector}));
    // Adapter, Hub and Connector stand on both sides and go in pairs, which leaves the surplus in
    // Selected and the missing in Needed.
    inference::CancelMatches();
    EXPECT_EQ(Contents(Selected, SelCount), std::vector<int>{Terminator});
    EXPECT_EQ(Contents(Needed, NeedCount), std::vector<int>{Cable});
}

// Each entry cancels one equal entry only. The two 1s in Selected remove two of the three in
// Needed and the 2s remove each other, so 5 is left on one side and 3, 1 on the other. That the 3
// now comes before the 1 shows that the earliest 1 in Needed was among those cancelled.
TEST(HypothesisCheck, CancellingIsADifferenceOfMultisets)
{
    storefill::Reset();
    Fill(Selected, SelCount, {1, 1, 2, 5});
    Fill(Needed, NeedCount, {2, 1, 3, 1, 1});

    inference::CancelMatches();

    EXPECT_EQ(Contents(Selected, SelCount), std::vector<int>{5});
    EXPECT_EQ(Contents(Needed, NeedCount), (std::vector<int>{3, 1}));
}

// depth assemblies 61..60+depth, each made of the next one copies times; the deepest
// is made of bottom and comes first in the table, so that replacing one entry at a time
// would walk the shared parts one by one: copies^depth steps and more.
std::vector<TRuleRow> SharingChain(int depth, int copies = 2, std::vector<int> bottom = {})
{
    // Returns exactly depth rules. With depth 3 and two copies the table is 63 from bottom, 62
    // from 63 twice, 61 from 62 twice, so 61 comes down to four times bottom.
    std::vector<TRuleRow> rules{{60 + depth, bottom, 0}};
    for (int id = 60 + depth - 1; id > 60; --id)
        rules.push_back({id, Times(copies, id + 1), 0});
    return rules;
}

struct TReduceCase {
    const char* Name;
    std::vector<TRuleRow> Rules;
    std::vector<int> Chosen;
    // Compared only when no fault is expected; rows with a fault leave it empty.
    std::vector<int> After;
    TChainFault Fault = TChainFault::None;
    // For SelectedFull this is the assembly whose parts no longer fit, for Cycle the fact that
    // contains itself.
    int FaultId = 0;
};

class ReduceTest : public testing::TestWithParam<TReduceCase> {};

TEST_P(ReduceTest, ReplacesChosenDerivedFacts)
{
    const TReduceCase& c = GetParam();
    storefill::Reset();
    storefill::AddRules(c.Rules);
    Fill(Selected, SelCount, c.Chosen);
    // Starts from a fault that no row expects, so a run that forgets to set ChainFault, even to
    // None, fails.
    ChainFault = TChainFault::NeededFull;

    inference::ReduceSelected();

    EXPECT_EQ(ChainFault, c.Fault);
    if (c.Fault == TChainFault::None) {
        EXPECT_EQ(Contents(Selected, SelCount), c.After);
    } else {
        EXPECT_EQ(FaultId, c.FaultId);
    }
}

// In LowerRulesFirst, 60 becomes 61, 61, 62; then 62 goes: 61, 61, 3; the first 61 goes: 61, 3,
// 62, 4; its 62 goes before the second 61: 61, 3, 4, 3; and the last two steps give 3, 4, 3, 4, 3.
// In ThirtyFirstOverflows the four entries grow to 13, 22 and then 31, one past the limit, while
// ThirtyFit ends at exactly 30.
const TReduceCase ReduceCases[] = {
    {"NetworkThroughAllLevels", {{50, {3, 4}, 0}, {100, {1, 50, 2}}}, {100, 5}, {5, 1, 2, 3, 4}},
    {"OnlyFirstRuleOfAnIdIsUsed", {{50, {1, 2}, 0}, {50, {3}, 0}}, {50}, {1, 2}},
    {"CycleOnlyInSecondRuleIsNotReached", {{50, {1}, 0}, {50, {50}, 0}}, {50}, {1}},
    {"EmptyAssemblyVanishes", {{50, {}, 0}}, {50, 1}, {1}},
    {"ThirtyFit", {{50, Times(10, 1), 0}}, {50, 50, 50}, Times(30, 1)},
    {"ThirtyFirstOverflows", {{50, Times(10, 1), 0}}, {50, 50, 50, 2}, {}, TChainFault::SelectedFull, 50},
    {"OwnConstituent", {{50, {1, 50}, 0}}, {2, 50}, {}, TChainFault::Cycle, 50},
    {"CycleThroughAnother", {{50, {51}, 0}, {51, {50, 1}, 0}}, {50}, {}, TChainFault::Cycle, 50},
    {"SharedEmptyParts", SharingChain(10), {61}, {}},
    {"SharedEmptyPartsPastAnyStepCount", SharingChain(MaxRules, 10), {1, 61, 2}, {1, 2}},
    {"SharedPartsInTheirOrder", SharingChain(3, 2, {3, 4}), {1, 61}, {1, 3, 4, 3, 4, 3, 4, 3, 4}},
    {"SharedPartsPastThirty", SharingChain(MaxRules, 10, {3}), {1, 61}, {}, TChainFault::SelectedFull, 61},
    // Entries of lower rules are replaced first, also when they appear on the way: 62
    // comes before 61 in the table, so the 62 that each 61 leaves goes before the next 61.
    {"LowerRulesFirst", {{62, {3}, 0}, {61, {62, 4}, 0}, {60, {61, 61, 62}, 0}}, {60}, {3, 4, 3, 4, 3}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ReduceTest, testing::ValuesIn(ReduceCases),
    testcases::NameOfCase);

// However many steps one replacement at a time would take, a check whose components fit
// the tables gets its answer: 8 levels of three copies each over an empty assembly
// (9 841 replacements), and 40 levels of ten copies.
struct TSharingCase {
    const char* Name;
    // Counts the empty assembly at the bottom as well, so 9 means eight levels of copies: 1 + 3 +
    // 9 and so on up to 3^8 makes the 9 841 replacements.
    int Depth;
    int Copies;
    std::vector<int> Chosen;
    TNames Surplus;
    bool Confirms;
};

// googletest finds this overload through the namespace of its argument, so it has to stay beside
// the struct; without it a failure would print the case as raw bytes.
void PrintTo(const TSharingCase& c, std::ostream* os)
{
    *os << c.Name;
}

class SharingHypothesisTest : public testing::TestWithParam<TSharingCase> {};

TEST_P(SharingHypothesisTest, IsAnswered)
{
    const TSharingCase& c = GetParam();
    storefill::Reset();
    storefill::AddFact(61, "Сборка");
    storefill::AddFact(1, "Адаптер");
    storefill::AddRules(SharingChain(c.Depth, c.Copies));
    // The goal 61 comes down to no components at all. Beside a choice that is no error: 61 against
    // itself is confirmed, and an added component 1 is simply surplus.
    Choose(c.Chosen, {61});

    const inference::TResultOutcome outcome = inference::EvaluateResult();

    EXPECT_EQ(outcome.Message, "");
    EXPECT_TRUE(outcome.Missing.empty());
    EXPECT_EQ(Utf8(outcome.Surplus), c.Surplus);
    EXPECT_EQ(outcome.Confirms(), c.Confirms);
}

// The case name becomes part of the test name, so it has to be unique here and made of ASCII
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Chains, SharingHypothesisTest,
    testing::Values(TSharingCase{"EightLevelsOfThree", 9, 3, {61}, {}, true},
        TSharingCase{"FortyLevelsOfTen", MaxRules, 10, {61}, {}, true},
        TSharingCase{"FortyLevelsOfTenAndAComponent", MaxRules, 10, {1, 61}, {"Адаптер"}, false}),
    [](const testing::TestParamInfo<TSharingCase>& info) { return std::string(info.param.Name); });

// Id 9 has no fact and is silently left out here, unlike in an evaluated outcome, which lists such
// an id by its number. Id 1 has two facts and gives both names.
TEST(NameLookUp, EveryFactWithTheIdInTableOrder)
{
    storefill::Reset();
    storefill::AddFact(1, "Один");
    storefill::AddFact(2, "Два");
    storefill::AddFact(1, "Единица");
    Fill(Needed, NeedCount, {2, 9, 1});

    EXPECT_EQ(Utf8(inference::LookUpNames(Needed.Used(NeedCount))), (TNames{"Два", "Один", "Единица"}));
}

// The message is built from the globals ChainFault and FaultId; with the fact table empty, the
// number takes the place of the name inside the same quotes.
TEST(FaultMessage, NamesAFactWithoutNameByItsId)
{
    storefill::Reset();
    ChainFault = TChainFault::Cycle;
    FaultId = 42;

    EXPECT_EQ(inference::FaultMessage(), "Ошибка в базе знаний: «42» входит в собственный состав");
}

TEST(EndConsultation, CountsTheChoiceAndPicksEmptyAndKeepsTheRest)
{
    FillBase();
    Choose({Adapter, Cable}, {Ethernet});
    Fill(Picks, PickCount, {Hub});
    Fill(Needed, NeedCount, {Cable});
    // Needed and Found get values other than zero, so that clearing them by mistake would show.
    Found = 1;

    inference::EndConsultation();

    EXPECT_EQ(KnownCount, 0);
    EXPECT_EQ(SelCount, 0);
    EXPECT_EQ(GoalCount, 0);
    EXPECT_EQ(PickCount, 0);
    // Only the counts are set to zero. The entries stay behind in the tables, whose first index is
    // 1, so a reader must go by the count and not by the contents.
    EXPECT_EQ(Picks[1], Hub);
    EXPECT_EQ(Selected[1], Adapter);
    EXPECT_EQ(NeedCount, 1);
    EXPECT_EQ(Found, 1);
    // The number of facts in the test base, which ending a consultation must not touch; it has to
    // follow when a fact is added to that base.
    EXPECT_EQ(FactCount, 19);
}

} // namespace
