// The chaining works in the fixed tables alone: not one allocation during a call, on
// the heaviest base and on the bases that stop it with a fault. Every operator new of
// this test program is counted.

#include "support/cases.h"
#include "support/worstcase.h"
#include "inference/chaining.h"
#include "inference/explain.h"
#include "inference/result.h"
#include "support/store_fill.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <new>

namespace {

std::size_t Allocations = 0;

void* Allocate(std::size_t size)
{
    ++Allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size)
{
    return Allocate(size);
}
void* operator new[](std::size_t size)
{
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    ++Allocations;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    ++Allocations;
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

std::size_t AllocationsDuring(const std::function<void()>& call)
{
    const std::size_t before = Allocations;
    call();
    return Allocations - before;
}

TEST(NoAllocation, TheCounterSeesAnAllocation)
{
    static void* volatile sink = nullptr;
    EXPECT_EQ(AllocationsDuring([] {
        sink = ::operator new(16);
        ::operator delete(sink);
    }),
        1u);
}

struct TCase {
    const char* Name;
    std::function<void()> Prepare;
    std::function<void()> Call;
    std::function<bool()> Outcome; // the call went the way the case is about
};

class NoAllocationTest : public testing::TestWithParam<TCase> {};

TEST_P(NoAllocationTest, CallAllocatesNothing)
{
    storefill::Reset();
    GetParam().Prepare();
    const std::function<void()>& call = GetParam().Call;
    EXPECT_EQ(AllocationsDuring(call), 0u);
    EXPECT_TRUE(GetParam().Outcome());
}

// The same calls while the explainer notes every step, as the Result command runs them.
TEST_P(NoAllocationTest, CallNotedForTheExplanationAllocatesNothing)
{
    storefill::Reset();
    GetParam().Prepare();
    inference::StepObserver = inference::NotingObserver();
    const std::size_t allocations = AllocationsDuring(GetParam().Call);
    inference::StepObserver = {};
    EXPECT_EQ(allocations, 0u);
    EXPECT_TRUE(GetParam().Outcome());
}

// Network 100 made of 50 and 1; 50 made of 100: a cycle.
void PutCycle()
{
    storefill::AddRules({{100, {50, 1}}, {50, {100}, 0}});
    storefill::Fill(Goals, GoalCount, {100});
    storefill::Fill(Selected, SelCount, {100});
}

// Four assemblies of ten components: 40 entries, past what Needed and Selected hold.
void PutOverflow()
{
    storefill::AddRules({{100, {50, 51, 52, 53}}, {50, storefill::Times(10, 1), 0}, {51, storefill::Times(10, 2), 0},
        {52, storefill::Times(10, 3), 0}, {53, storefill::Times(10, 4), 0}});
    storefill::Fill(Goals, GoalCount, {100});
    storefill::Fill(Selected, SelCount, {100});
}

// Forty assemblies, each ten copies of the next, the last one empty: too many steps to
// take one at a time, so both the reduction and the expansion count copies.
void PutSharingChain()
{
    storefill::AddRule({200 + MaxRules - 1, {}, 0});
    for (int id = 200 + MaxRules - 2; id >= 200; --id)
        storefill::AddRule({id, storefill::Times(TRule::MaxParts, id + 1), 0});
    storefill::Fill(Goals, GoalCount, {200});
    storefill::Fill(Selected, SelCount, {1, 200});
}

const TCase Cases[] = {
    {"ForwardChainOnTheWorstCase",
        [] {
            worstcase::FillBase();
            worstcase::ChooseAllComponents();
        },
        ForwardChain, [] { return Found == 1 && KnownCount == MaxKnown; }},
    {"BackwardChainOnTheWorstCase",
        [] {
            worstcase::FillBase();
            worstcase::ChooseDeepestGoal();
        },
        BackwardChain, [] { return Found == 1 && NeedCount == worstcase::NeededAtDeepestGoal; }},
    {"BackwardChainMeetingACycle", PutCycle, BackwardChain, [] { return ChainFault == TChainFault::Cycle; }},
    {"BackwardChainOverflowingNeeded", PutOverflow, BackwardChain,
        [] { return ChainFault == TChainFault::NeededFull; }},
    {"ReductionOnTheWorstCase",
        [] {
            worstcase::FillBase();
            worstcase::ChooseNearlyRightHypothesis();
        },
        inference::ReduceSelected, [] { return ChainFault == TChainFault::None && SelCount == 28; }},
    {"BackwardChainOnSharedAssemblies", PutSharingChain, BackwardChain,
        [] { return ChainFault == TChainFault::None && NeedCount == 0 && Found == 1; }},
    {"ReductionOfSharedAssemblies", PutSharingChain, inference::ReduceSelected,
        [] { return ChainFault == TChainFault::None && SelCount == 1; }},
    {"ReductionMeetingACycle", PutCycle, inference::ReduceSelected, [] { return ChainFault == TChainFault::Cycle; }},
    {"ReductionOverflowingSelected", PutOverflow, inference::ReduceSelected,
        [] { return ChainFault == TChainFault::SelectedFull; }},
    {"CancellingOnTheWorstCase",
        [] {
            worstcase::FillBase();
            worstcase::ChooseNearlyRightHypothesis();
            inference::ReduceSelected();
            BackwardChain();
        },
        inference::CancelMatches, [] { return SelCount == 1 && NeedCount == 1; }},
};

INSTANTIATE_TEST_SUITE_P(Calls, NoAllocationTest, testing::ValuesIn(Cases),
    testcases::NameOfCase);

} // namespace
