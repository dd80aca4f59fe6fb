// The reduction of the chosen components and backward chaining against plain
// implementations that replace one entry at a time in lists without a bound, on many
// random bases whose assemblies share one another: whatever the number of steps, the
// counted ways give the same components in the same order, and refuse exactly what
// ends past the table.

#include "inference/chaining.h"
#include "inference/result.h"
#include "support/store_fill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <optional>
#include <random>
#include <vector>

namespace {

// Past this many steps, or this long a list, a plain run is given up and the base not
// compared.
constexpr long MostPlainSteps = 30000;
constexpr std::size_t LongestPlainList = 2000;

// The reduction one entry at a time: the first rule in table order whose Id is chosen.
std::optional<std::vector<int>> PlainReduction(std::vector<int> chosen, long& steps)
{
    // How often each Id stands in the list, so that a rule is tested without a scan; the
    // random bases use Ids below 200.
    std::array<int, 200> present{};
    for (const int id : chosen)
        ++present[std::size_t(id)];
    steps = 0;
    int k = 1;
    while (k <= RuleCount) {
        if (present[std::size_t(Rules[k].Id)] == 0) {
            ++k;
            continue;
        }
        if (++steps > MostPlainSteps || chosen.size() > LongestPlainList)
            return std::nullopt;
        chosen.erase(std::find(chosen.begin(), chosen.end(), Rules[k].Id));
        --present[std::size_t(Rules[k].Id)];
        for (int m = 1; m <= Rules[k].Count; ++m) {
            chosen.push_back(Rules[k].Parts[m]);
            ++present[std::size_t(Rules[k].Parts[m])];
        }
        k = 1;
    }
    return chosen;
}


// Backward chaining one entry at a time: the first derived entry, by all its rules.
std::optional<std::vector<int>> PlainExpansion(const std::vector<int>& goals, long& steps)
{
    std::array<bool, 200> derived{};
    for (int k = 1; k <= RuleCount; ++k)
        derived[std::size_t(Rules[k].Id)] = true;
    const auto isDerived = [&](int id) { return derived[std::size_t(id)]; };
    std::deque<int> needed;
    steps = 0;
    for (const int goal : goals) {
        needed.push_back(goal);
        while (true) {
            const auto at = std::find_if(needed.begin(), needed.end(), isDerived);
            if (at == needed.end())
                break;
            if (++steps > MostPlainSteps || needed.size() > LongestPlainList)
                return std::nullopt;
            const int x = *at;
            needed.erase(at);
            for (int k = 1; k <= RuleCount; ++k)
                if (Rules[k].Id == x)
                    for (int m = 1; m <= Rules[k].Count; ++m)
                        needed.push_back(Rules[k].Parts[m]);
        }
    }
    return std::vector<int>(needed.begin(), needed.end());
}

// A random base without cycles: derived facts 100.. made of components 1..6, of Ids
// that name nothing, and of derived facts made after them, often several times over
// and often with nothing else; now and then a second rule for an Id. The rules are
// shuffled into the table.
void FillSharingBase(std::mt19937& random)
{
    const auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    storefill::Reset();
    const int derived = 1 + below(14);
    // Bases without components below their assemblies, bases with few and bases with many.
    const int componentsOneIn = std::array<int, 3>{1000000, 40, 3}[std::size_t(below(3))];
    // Wide bases, and narrow deep ones whose shared assemblies take many steps.
    const bool narrow = below(2) == 0;
    std::vector<storefill::TRuleRow> rows;
    for (int d = derived - 1; d >= 0; --d) {
        const int rulesOfId = below(6) == 0 ? 2 : 1;
        for (int r = 0; r < rulesOfId; ++r) {
            storefill::TRuleRow row{100 + d, {}, 0};
            const int count = narrow ? 2 + below(2) : below(TRule::MaxParts + 1);
            for (int m = 0; m < count; ++m) {
                if (d + 1 < derived && below(20) < (narrow ? 19 : 14))
                    row.Parts.push_back(100 + d + 1 + below(std::min(3, derived - d - 1)));
                else if (below(componentsOneIn) == 0)
                    row.Parts.push_back(below(8) == 0 ? 77 : 1 + below(6));
            }
            rows.push_back(row);
        }
    }
    std::shuffle(rows.begin(), rows.end(), random);
    storefill::AddRules(rows);
}

TEST(ReductionReference, GivesWhatOneEntryAtATimeGives)
{
    std::mt19937 random(20240612);
    const auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    int compared = 0;
    int manySteps = 0;
    int tooMany = 0;
    for (int base = 0; base < 3000; ++base) {
        FillSharingBase(random);
        std::vector<int> chosen(std::size_t(1 + below(6)));
        for (int& id : chosen)
            id = below(2) == 0 ? 100 : below(2) == 0 ? 1 + below(6) : 100 + below(14);
        long steps = 0;
        const auto plain = PlainReduction(chosen, steps);
        if (!plain)
            continue;
        ++compared;
        manySteps += steps > MaxStepsOneByOne;
        storefill::Fill(Selected, SelCount, chosen);
        inference::ReduceSelected();
        if (plain->size() > std::size_t(MaxSelected)) {
            ++tooMany;
            ASSERT_EQ(ChainFault, TChainFault::SelectedFull) << "random base " << base;
        } else {
            ASSERT_EQ(ChainFault, TChainFault::None) << "random base " << base;
            ASSERT_EQ(storefill::Contents(Selected, SelCount), *plain) << "random base " << base;
        }
    }
    // Both outcomes, and bases far past what one step at a time is allowed.
    EXPECT_GT(compared, 2000);
    EXPECT_GT(manySteps, 40);
    EXPECT_GT(tooMany, 100);
}

TEST(ExpansionReference, GivesWhatOneEntryAtATimeGives)
{
    std::mt19937 random(20240613);
    const auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    int compared = 0;
    int manySteps = 0;
    int tooMany = 0;
    for (int base = 0; base < 8000; ++base) {
        FillSharingBase(random);
        std::vector<int> goals(std::size_t(1 + (below(4) == 0 ? below(MaxGoals) : 0)));
        for (int& id : goals)
            id = below(8) == 0 ? 1 + below(6) : 100 + below(below(2) == 0 ? 1 : 14);
        long steps = 0;
        const auto plain = PlainExpansion(goals, steps);
        if (!plain)
            continue;
        ++compared;
        manySteps += steps > MaxStepsOneByOne;
        storefill::Fill(Goals, GoalCount, goals);
        BackwardChain();
        if (plain->size() > std::size_t(MaxNeeded)) {
            ++tooMany;
            ASSERT_EQ(ChainFault, TChainFault::NeededFull) << "random base " << base;
        } else {
            ASSERT_EQ(ChainFault, TChainFault::None) << "random base " << base;
            ASSERT_EQ(storefill::Contents(Needed, NeedCount), *plain) << "random base " << base;
            ASSERT_EQ(Found, plain->size() != goals.size() ? 1 : 0) << "random base " << base;
        }
    }
    EXPECT_GT(compared, 6000);
    EXPECT_GT(manySteps, 40);
    EXPECT_GT(tooMany, 100);
}

} // namespace
