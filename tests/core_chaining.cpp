// ForwardChain and BackwardChain on tables filled by each case.

#include "support/cases.h"
#include "inference/chaining.h"
#include "support/store_fill.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using storefill::Contents;
using storefill::Fill;
using storefill::TRuleRow;
using storefill::Times;

namespace {

// Ten copies of each id in turn.
std::vector<int> TenEach(std::initializer_list<int> ids)
{
    std::vector<int> all;
    for (const int id : ids)
        all.insert(all.end(), 10, id);
    return all;
}

// Left by an earlier call that found a network; a call that establishes none sets
// Found to 0 and keeps FoundId.
constexpr int EarlierFoundId = 77;

// A rule row is an id, its constituents and its IsGoal value. KnownAfter is the whole table after
// the call: the starting ids in their order, then the fired rules in firing order.
struct TForwardCase {
    const char* Name;
    std::vector<TRuleRow> Rules;
    std::vector<int> Known;
    int Found;
    int FoundId;
    std::vector<int> KnownAfter;
};

class ForwardChainTest : public testing::TestWithParam<TForwardCase> {};

TEST_P(ForwardChainTest, EstablishesFactsInFiringOrder)
{
    const TForwardCase& c = GetParam();
    // The tables are globals that outlive a test, and AddRules adds to what is there, so the reset
    // has to come first.
    storefill::Reset();
    storefill::AddRules(c.Rules);
    Fill(Known, KnownCount, c.Known);
    // Stale results are planted on purpose. A case that ends without a network passes only if the
    // call itself clears Found, and each case needs it to clear ChainFault.
    Found = 1;
    FoundId = EarlierFoundId;
    ChainFault = TChainFault::Cycle;

    ForwardChain();

    EXPECT_EQ(Found, c.Found);
    EXPECT_EQ(FoundId, c.FoundId);
    EXPECT_EQ(Contents(Known, KnownCount), c.KnownAfter);
    EXPECT_EQ(ChainFault, TChainFault::None);
}

// Rules are tried in table order, and a new fact counts at once for the rules after it. With rules
// 30 (needs 20), 20 (needs 1), 40 (needs 20) and 1 known, rule 30 fails, 20 fires, and 40 fires in
// the same pass and ends the call, so 30 is never retried. A rule whose id is already known is
// skipped, even if it is a network.
const TForwardCase ForwardCases[] = {
    {"WorkedExampleStopsAtFirstNetwork",
        {{20, {1, 2}, 0}, {30, {20, 3}, 1}, {40, {1, 3}, 1}}, {1, 2, 3}, 1, 30, {1, 2, 3, 20, 30}},
    {"NoRules", {}, {1, 2}, 0, EarlierFoundId, {1, 2}},
    {"NothingKnownFiresOnlyRulesWithoutConstituents",
        {{10, {1}, 1}, {11, {}, 0}, {12, {2}, 0}}, {}, 0, EarlierFoundId, {11}},
    {"NetworkWithoutConstituentsFiresWhateverChosen", {{30, {5}, 1}, {50, {}, 1}}, {7}, 1, 50, {7, 50}},
    {"EarlierNetworkBeatsOneWithoutConstituents", {{40, {1}, 1}, {50, {}, 1}}, {1}, 1, 40, {1, 40}},
    {"ExactConstituents", {{30, {1, 2}, 1}}, {1, 2}, 1, 30, {1, 2, 30}},
    {"SurplusComponentChangesNothing", {{30, {1, 2}, 1}}, {1, 9, 2}, 1, 30, {1, 9, 2, 30}},
    {"TwoSatisfiedNetworksLowerIndexWins", {{30, {1}, 1}, {31, {2}, 1}}, {2, 1}, 1, 30, {2, 1, 30}},
    {"LowerIndexSeesNewFactInNextPass", {{30, {20, 3}, 1}, {20, {1, 2}, 0}}, {1, 2, 3}, 1, 30, {1, 2, 3, 20, 30}},
    {"LaterRuleOfSamePassBeatsLowerIndex",
        {{30, {20}, 1}, {20, {1}, 0}, {40, {20}, 1}}, {1}, 1, 40, {1, 20, 40}},
    {"ChosenNetworkDoesNotFireItself", {{30, {1, 2}, 1}}, {30}, 0, EarlierFoundId, {30}},
    {"ChosenNetworkServesAsConstituent", {{30, {1, 2}, 1}, {40, {30, 3}, 1}}, {30, 3}, 1, 40, {30, 3, 40}},
    {"RepeatedConstituentNeedsOneComponent", {{30, {1, 1, 2}, 1}}, {1, 2}, 1, 30, {1, 2, 30}},
    {"ComponentChosenTwiceCountsOnce", {{30, {1}, 1}}, {1, 1}, 1, 30, {1, 1, 30}},
    {"IntermediateFactStaysKnown", {{20, {1}, 0}, {30, {20, 5}, 1}}, {1}, 0, EarlierFoundId, {1, 20}},
    {"OnlyIsGoalOneIsNetwork", {{30, {1}, 2}, {40, {30}, 1}}, {1}, 1, 40, {1, 30, 40}},
    {"SecondRuleOfSameIdNeverFires", {{30, {1}, 0}, {30, {1}, 1}}, {1}, 0, EarlierFoundId, {1, 30}},
    {"MissingFirstConstituentSkipsRule", {{30, {9, 1}, 1}}, {1}, 0, EarlierFoundId, {1}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ForwardChainTest, testing::ValuesIn(ForwardCases),
    testcases::NameOfCase);

// Fills Known to its last entry: MaxSelected chosen ids and then one fact for each rule. Rules
// without constituents always fire, and none is a network, so nothing ends the run early.
TEST(ForwardChainCapacity, EveryChosenComponentAndEveryRuleFitKnown)
{
    storefill::Reset();
    for (int id = 1; id <= MaxSelected; ++id)
        Known[++KnownCount] = id;
    // Ids start at 101 to stay clear of the chosen ones; a rule whose id was already known would
    // not fire, and the table would not fill.
    for (int k = 1; k <= MaxRules; ++k)
        storefill::AddRule({100 + k, {}, 0});
    Found = 1;

    ForwardChain();

    EXPECT_EQ(Found, 0);
    // ASSERT guards the read of the last entry below. The tables count from 1, so that entry is
    // Known[MaxKnown].
    ASSERT_EQ(KnownCount, MaxKnown);
    EXPECT_EQ(Known[MaxKnown], 100 + MaxRules);
}

// Needed is compared in order and with repetitions. The defaults let a row without a fault leave
// out its last two values.
struct TBackwardCase {
    const char* Name;
    std::vector<TRuleRow> Rules;
    std::vector<int> Goals;
    std::vector<int> Needed;
    int Found;
    TChainFault Fault = TChainFault::None;
    int FaultId = 0;
};

class BackwardChainTest : public testing::TestWithParam<TBackwardCase> {};

TEST_P(BackwardChainTest, ExpandsGoalsIntoNeeded)
{
    const TBackwardCase& c = GetParam();
    storefill::Reset();
    storefill::AddRules(c.Rules);
    Fill(Goals, GoalCount, c.Goals);
    // What an earlier call left.
    Fill(Needed, NeedCount, {5, 6, 7});
    // Found and ChainFault start with values that an earlier call might have left, so the call has
    // to set both itself.
    Found = 1;
    ChainFault = TChainFault::SelectedFull;

    BackwardChain();

    // In the rows with a fault the expected list is empty: neither the planted ids nor a partial
    // expansion may remain.
    EXPECT_EQ(Contents(Needed, NeedCount), c.Needed);
    // Found is not simply success. A network of the one component 1 gives Needed {1} with Found 0,
    // while two components give 1, and a network without constituents gives an empty Needed with
    // Found 1.
    EXPECT_EQ(Found, c.Found);
    EXPECT_EQ(ChainFault, c.Fault);
    // FaultId is compared only after a fault; without one these cases make no demand on its value.
    if (c.Fault != TChainFault::None) {
        EXPECT_EQ(FaultId, c.FaultId);
    }
}

// Ids: 1..9 components, 50..59 assemblies, 100.. networks.
const TBackwardCase BackwardCases[] = {
    {"SimpleConstituentsInOrder", {{100, {3, 1, 2}}}, {100}, {3, 1, 2}, 1},
    // N = [A, S, B], S = [C, D], C = [E, F]: [N], [A, S, B], [A, B, C, D], [A, B, D, E, F].
    {"NestedWorkedExample", {{100, {1, 50, 2}}, {50, {51, 3}, 0}, {51, {4, 5}, 0}}, {100}, {1, 2, 3, 4, 5}, 1},
    {"AdjacentAssembliesWhateverTheirRuleOrder",
        {{51, {4, 5}, 0}, {50, {2, 3}, 0}, {100, {1, 50, 51}}}, {100}, {1, 2, 3, 4, 5}, 1},
    {"WorkListOrderKeepsRepetitions", {{100, {50, 1, 50}}, {50, {2, 3}, 0}}, {100}, {1, 2, 3, 2, 3}, 1},
    {"ComponentThroughTwoAssembliesStandsTwice",
        {{100, {50, 51}}, {50, {1, 2}, 0}, {51, {2, 3}, 0}}, {100}, {1, 2, 2, 3}, 1},
    {"GoalWithoutRule", {{100, {1, 2}}}, {7}, {7}, 0},
    {"SingleSimpleConstituentIsFoundZero", {{100, {1}}}, {100}, {1}, 0},
    {"EmptyAssemblyLeavesOneComponent", {{100, {50, 1}}, {50, {}, 0}}, {100}, {1}, 0},
    {"NetworkWithoutConstituents", {{100, {}}}, {100}, {}, 1},
    {"NoGoals", {{100, {1, 2}}}, {}, {}, 0},
    {"NetworkInsideNetworkIsExpanded", {{100, {50, 1}}, {50, {2, 3}, 1}}, {100}, {1, 2, 3}, 1},
    {"EveryRuleOfTheIdIsUsed", {{100, {1}}, {100, {2, 3}}}, {100}, {1, 2, 3}, 1},
    {"SharedAssemblyIsNoCycle", {{100, {50, 51}}, {50, {52}, 0}, {51, {52}, 0}, {52, {1}, 0}}, {100}, {1, 1}, 1},
    {"TwoGoalsGroupedGoalByGoal",
        {{100, {50, 1}}, {50, {2, 3}, 0}, {101, {4, 50}}}, {100, 101}, {1, 2, 3, 4, 2, 3}, 1},
    {"UnreachableCycleIsIgnored", {{100, {1, 2}}, {60, {61}, 0}, {61, {60}, 0}}, {100}, {1, 2}, 1},
    {"ThirtyComponentsFit",
        {{100, {50, 51, 52}}, {50, Times(10, 1), 0}, {51, Times(10, 2), 0}, {52, Times(10, 3), 0}}, {100},
        TenEach({1, 2, 3}), 1},
    {"ThirtyFirstComponentOverflows",
        {{100, {50, 51, 52, 4}}, {50, Times(10, 1), 0}, {51, Times(10, 2), 0}, {52, Times(10, 3), 0}}, {100}, {},
        0, TChainFault::NeededFull, 100},
    {"NextGoalDoesNotFitAfterThirty",
        {{100, {50, 51, 52}}, {50, Times(10, 1), 0}, {51, Times(10, 2), 0}, {52, Times(10, 3), 0}}, {100, 7}, {},
        0, TChainFault::NeededFull, 7},
    {"GoalIsItsOwnConstituent", {{100, {1, 100}}}, {100}, {}, 0, TChainFault::Cycle, 100},
    {"AssemblyIsItsOnlyConstituent", {{100, {50}}, {50, {50}, 0}}, {100}, {}, 0, TChainFault::Cycle, 50},
    {"CycleThroughAssemblies", {{100, {50}}, {50, {51, 1}, 0}, {51, {50}, 0}}, {100}, {}, 0, TChainFault::Cycle,
        50},
    {"CycleThroughSecondRuleOfAnId", {{100, {50}}, {50, {2}, 0}, {50, {100}, 0}}, {100}, {}, 0,
        TChainFault::Cycle, 100},
    {"CycleReachedFromSecondGoal", {{100, {1}}, {101, {101}}}, {100, 101}, {}, 0, TChainFault::Cycle, 101},
};

INSTANTIATE_TEST_SUITE_P(Cases, BackwardChainTest, testing::ValuesIn(BackwardCases),
    testcases::NameOfCase);

// A chain through every rule of a full table: the longest path the cycle search walks.
class LongestChainTest : public testing::TestWithParam<bool> {};

// Each rule's only constituent is the next rule's id, so from goal 101 the path goes through
// MaxRules rules. A search that keeps its path in a fixed table needs room for that many steps.
TEST_P(LongestChainTest, IsSearchedToItsEnd)
{
    const bool closed = GetParam();
    storefill::Reset();
    // The loop stops one short of MaxRules because the last rule differs: it points back to 101 to
    // close the ring, or to component 1 to end the chain.
    for (int k = 1; k < MaxRules; ++k)
        storefill::AddRule({100 + k, {100 + k + 1}, 0});
    storefill::AddRule({100 + MaxRules, {closed ? 101 : 1}, 0});
    Fill(Goals, GoalCount, {101});

    BackwardChain();

    if (closed) {
        EXPECT_EQ(ChainFault, TChainFault::Cycle);
        // The cycle is reported by the id that the path comes back to, here the goal itself.
        EXPECT_EQ(FaultId, 101);
        EXPECT_EQ(NeedCount, 0);
    } else {
        EXPECT_EQ(ChainFault, TChainFault::None);
        // The open chain passes through every rule and still leaves one entry, so depth alone must
        // not raise a fault.
        EXPECT_EQ(Contents(Needed, NeedCount), std::vector<int>{1});
    }
}

// testing::Bool() gives false and then true, so the open chain runs first.
INSTANTIATE_TEST_SUITE_P(Chain, LongestChainTest, testing::Bool(),
    [](const testing::TestParamInfo<bool>& info) { return std::string(info.param ? "Closed" : "Open"); });

} // namespace
