// ForwardChain against a plain implementation that tests membership by scanning Known,
// on many random bases: the set it keeps must answer exactly as the scans do.

#include "support/worstcase.h"
#include "inference/chaining.h"
#include "support/store_fill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

bool ScanKnown(std::int32_t id)
{
    for (int i = 1; i <= KnownCount; ++i)
        if (Known[i] == id)
            return true;
    return false;
}

// Forward chaining as written out rule by rule, pass after pass, every test a scan.
void ScanForwardChain()
{
    Found = 0;
    bool fired = true;
    while (Found == 0 && fired) {
        fired = false;
        for (int k = 1; k <= RuleCount && Found == 0; ++k) {
            const TRule& rule = Rules[k];
            if (ScanKnown(rule.Id))
                continue;
            bool allKnown = true;
            for (int m = 1; m <= rule.Count && allKnown; ++m)
                allKnown = ScanKnown(rule.Parts[m]);
            if (!allKnown)
                continue;
            ++KnownCount;
            Known[KnownCount] = rule.Id;
            fired = true;
            if (rule.IsGoal == 1) {
                Found = 1;
                FoundId = rule.Id;
            }
        }
    }
}

struct TOutcome {
    int Found;
    int FoundId;
    std::vector<int> KnownAfter;
    bool operator==(const TOutcome&) const = default;
};

void PrintTo(const TOutcome& o, std::ostream* os)
{
    *os << "Found " << o.Found << ", FoundId " << o.FoundId << ", Known {";
    for (const int id : o.KnownAfter)
        *os << " " << id;
    *os << " }";
}

// Runs one implementation on the base as it stands, from the same start.
template <typename F>
TOutcome ChainFrom(F chain, const std::vector<int>& start)
{
    storefill::Fill(Known, KnownCount, start);
    FoundId = -12345;
    chain();
    return {Found, FoundId, storefill::Contents(Known, KnownCount)};
}

// A random base, and the ids to start from. Ids come from a small pool, so that rules
// share constituents, repeat Ids, and include zero and negative Ids. Each rule is made
// of ids that were started from or derived by rules made before it, now and then of an
// id that nothing derives; the rules are then shuffled into the table, so that chaining
// runs many passes. Few rules are networks, and some carry an IsGoal of 2.
std::vector<int> FillRandomBase(std::mt19937& random)
{
    const auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    const auto pooled = [&] { return below(48) - 2; };
    storefill::Reset();
    std::vector<int> start(static_cast<std::size_t>(below(MaxSelected + 1)));
    for (int& id : start)
        id = pooled();
    std::vector<int> derivable = start;
    std::vector<storefill::TRuleRow> rows(static_cast<std::size_t>(below(MaxRules + 1)));
    for (storefill::TRuleRow& row : rows) {
        row.Id = pooled();
        const int count = below(3) == 0 ? below(3) : below(TRule::MaxParts + 1);
        for (int m = 0; m < count; ++m)
            row.Parts.push_back(derivable.empty() || below(12) == 0 ? pooled() : derivable[std::size_t(below(int(derivable.size())))]);
        const int goal = below(16);
        row.IsGoal = goal == 0 ? 1 : goal == 1 ? 2 : 0;
        derivable.push_back(row.Id);
    }
    std::shuffle(rows.begin(), rows.end(), random);
    storefill::AddRules(rows);
    return start;
}

TEST(ForwardChainReference, AnswersAsTheScansOnRandomBases)
{
    std::mt19937 random(20240611);
    int networksFound = 0;
    int longestKnown = 0;
    for (int base = 0; base < 20000; ++base) {
        const std::vector<int> start = FillRandomBase(random);
        const TOutcome scanned = ChainFrom(ScanForwardChain, start);
        const TOutcome chained = ChainFrom(ForwardChain, start);
        ASSERT_EQ(chained, scanned) << "random base " << base;
        networksFound += scanned.Found;
        longestKnown = std::max<int>(longestKnown, int(scanned.KnownAfter.size()));
    }
    // The bases reach both outcomes and fill Known well beyond the starting entries.
    EXPECT_GT(networksFound, 1000);
    EXPECT_LT(networksFound, 19000);
    EXPECT_GT(longestKnown, 45);
}

TEST(ForwardChainReference, AnswersAsTheScansOnTheWorstCase)
{
    worstcase::FillBase();
    worstcase::ChooseAllComponents();
    const std::vector<int> start = storefill::Contents(Known, KnownCount);
    const TOutcome scanned = ChainFrom(ScanForwardChain, start);
    EXPECT_EQ(ChainFrom(ForwardChain, start), scanned);
    EXPECT_EQ(scanned.Found, 1);
    EXPECT_EQ(scanned.KnownAfter.size(), std::size_t(MaxKnown));
}

} // namespace
