// The steps that the chaining and the hypothesis check tell an observer, each with the
// tables as they stand after it, on the worked examples of forward chaining, backward
// chaining and the hypothesis check.

#include "inference/chaining.h"
#include "inference/result.h"
#include "support/store_fill.h"

#include <gtest/gtest.h>

#include <vector>

using inference::TStep;
using storefill::Contents;
using storefill::Fill;

namespace {

// One call of the observer with the tables as they stood then. A depends on the step: a pass
// number for Pass, the rule's position for Fired, a fact Id for Expanded and Cancelled.
struct TSeen {
    TStep Step;
    int A;
    std::vector<int> Needed;
    std::vector<int> Selected;
    bool operator==(const TSeen& other) const
    {
        return Step == other.Step && A == other.A && Needed == other.Needed && Selected == other.Selected;
    }
};

void PrintTo(const TSeen& seen, std::ostream* os)
{
    *os << "step " << static_cast<int>(seen.Step) << " a " << seen.A << " needed";
    for (const int id : seen.Needed)
        *os << ' ' << id;
    *os << " selected";
    for (const int id : seen.Selected)
        *os << ' ' << id;
}

void See(void* context, TStep step, std::int32_t subject)
{
    // The tables go on changing after this call, so each step keeps vectors of its own. The
    // context must be the fixture's Seen.
    static_cast<std::vector<TSeen>*>(context)->push_back(
        {step, subject, Contents(Needed, NeedCount), Contents(Selected, SelCount)});
}

class StepsTest : public testing::Test {
protected:
    void SetUp() override
    {
        storefill::Reset();
        inference::StepObserver = {See, &Seen};
    }
    // The observer is global and points into this fixture, so it is cleared before Seen is
    // destroyed.
    void TearDown() override { inference::StepObserver = {}; }

    std::vector<TSeen> Seen;
};

enum : int { A = 1, B = 2, C = 3, D = 4, E = 5, F = 6, S = 50, N = 100 };

TEST_F(StepsTest, ForwardChainingTellsEachPassAndEachRuleFired)
{
    // Rule 1 adds 20, which lets rule 2 fire in the same pass. Rule 2 has 1 as its last field and
    // ends the run, so rule 3 is not told although 1 and 3 are known.
    storefill::AddRules({{20, {1, 2}, 0}, {30, {20, 3}, 1}, {40, {1, 3}, 1}});
    Fill(Known, KnownCount, {1, 2, 3});

    ForwardChain();

    const std::vector<TSeen> expected{{TStep::Pass, 1, {}, {}}, {TStep::Fired, 1, {}, {}}, {TStep::Fired, 2, {}, {}}};
    EXPECT_EQ(Seen, expected);
}

TEST_F(StepsTest, AFruitlessPassIsToldToo)
{
    storefill::AddRules({{20, {1, 2}, 0}, {30, {20, 9}, 1}});
    Fill(Known, KnownCount, {1, 2});

    ForwardChain();

    // Pass 2 is told before its rules are tried: 9 is missing, so nothing fires in it and the
    // chaining ends.
    const std::vector<TSeen> expected{{TStep::Pass, 1, {}, {}}, {TStep::Fired, 1, {}, {}}, {TStep::Pass, 2, {}, {}}};
    EXPECT_EQ(Seen, expected);
}

TEST_F(StepsTest, BackwardChainingTellsEachExpansionWithTheListAfterIt)
{
    storefill::AddRules({{N, {A, S, B}, 1}, {S, {C, D}, 0}, {C, {E, F}, 0}});
    Fill(Goals, GoalCount, {N});

    BackwardChain();

    // An expanded Id leaves the list and its parts go to the end: {1, 50, 2} becomes {1, 2, 3, 4}
    // when 50 gives way to 3 and 4.
    const std::vector<TSeen> expected{
        {TStep::Goal, 1, {N}, {}},
        {TStep::Expanded, N, {A, S, B}, {}},
        {TStep::Expanded, S, {A, B, C, D}, {}},
        {TStep::Expanded, C, {A, B, D, E, F}, {}},
    };
    EXPECT_EQ(Seen, expected);
}

TEST_F(StepsTest, TheHypothesisCheckTellsEachReductionAndEachCancelledPair)
{
    storefill::AddFact(A, "A");
    storefill::AddFact(B, "B");
    storefill::AddFact(C, "C");
    storefill::AddFact(D, "D");
    storefill::AddFact(E, "E");
    storefill::AddFact(S, "S");
    storefill::AddRule({S, {C, D}, 0});
    storefill::AddFact(N, "N");
    storefill::AddRule({N, {A, S, B}, 1});
    Fill(Selected, SelCount, {S, A, E});
    Fill(Known, KnownCount, {S, A, E});
    Fill(Goals, GoalCount, {N});

    inference::EvaluateResult();

    // S is selected, so it is first reduced to C and D through rule 1. The goal is then expanded
    // in full before Ids found in both tables are cancelled one pair at a time. B stays needed and
    // E stays selected.
    const std::vector<TSeen> expected{
        {TStep::Reduced, 1, {}, {A, E, C, D}},
        {TStep::Goal, 1, {N}, {A, E, C, D}},
        {TStep::Expanded, N, {A, S, B}, {A, E, C, D}},
        {TStep::Expanded, S, {A, B, C, D}, {A, E, C, D}},
        {TStep::Cancelled, A, {B, C, D}, {E, C, D}},
        {TStep::Cancelled, C, {B, D}, {E, D}},
        {TStep::Cancelled, D, {B}, {E}},
    };
    EXPECT_EQ(Seen, expected);
}

} // namespace
