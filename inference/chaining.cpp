#include "chaining.h"

#include <array>
#include <bit>

namespace {

// The ids of Known[1..KnownCount] during one forward chaining, as an open-addressing
// set beside the table: a membership test costs a probe or two instead of a scan of
// up to 70 entries, and answers exactly as the scan would.
class TKnownSet {
public:
    TKnownSet()
    {
        for (const std::int32_t id : Known.Used(KnownCount))
            Add(id);
    }

    void Add(std::int32_t id)
    {
        std::size_t slot = SlotOf(id);
        while (Used[slot] && Ids[slot] != id)
            slot = (slot + 1) % Slots;
        Used[slot] = true;
        Ids[slot] = id;
    }

    bool Contains(std::int32_t id) const
    {
        for (std::size_t slot = SlotOf(id); Used[slot]; slot = (slot + 1) % Slots)
            if (Ids[slot] == id)
                return true;
        return false;
    }

private:
    // A power of two well above MaxKnown, so that probe runs stay short.
    static constexpr std::size_t Slots = 256;
    static_assert(Slots >= 2 * MaxKnown);
    static_assert(std::has_single_bit(Slots));
    // Multiplicative hashing: the top bits of the 32-bit product, as many as index Slots.
    static constexpr int SlotShift = 32 - std::countr_zero(Slots);
    static_assert((std::uint32_t(-1) >> SlotShift) == Slots - 1);

    static std::size_t SlotOf(std::int32_t id)
    {
        return (static_cast<std::uint32_t>(id) * 2654435761u) >> SlotShift;
    }

    std::array<std::int32_t, Slots> Ids{};
    std::array<bool, Slots> Used{};
};

// The position of the first entry of Needed that some rule defines, or 0.
int FirstDerivedNeeded()
{
    for (int i = 1; i <= NeedCount; ++i)
        if (inference::FirstRuleOf(Needed[i]) != 0)
            return i;
    return 0;
}

void FailBackward(TChainFault fault, std::int32_t id)
{
    ChainFault = fault;
    FaultId = id;
    NeedCount = 0;
    Found = 0;
}

} // namespace

void ForwardChain()
{
    ChainFault = TChainFault::None;
    Found = 0;
    // Known only grows during the call, so what a pass has learnt of a rule holds for
    // every later pass: once its Id is known it is skipped for good, and constituents
    // found known are not looked up again.
    TKnownSet known;
    std::array<bool, MaxRules + 1> settled{};
    std::array<int, MaxRules + 1> partsKnown{};
    bool fired = true;
    int pass = 0;
    while (Found == 0 && fired) {
        fired = false;
        inference::TellStep(inference::TStep::Pass, ++pass);
        for (int k = 1; k <= RuleCount && Found == 0; ++k) {
            if (settled[k])
                continue;
            const TRule& rule = Rules[k];
            if (known.Contains(rule.Id)) {
                settled[k] = true;
                continue;
            }
            int& m = partsKnown[k];
            while (m < rule.Count && known.Contains(rule.Parts[m + 1]))
                ++m;
            if (m < rule.Count)
                continue;
            // Each rule Id enters Known once, so the starts and the rules always fit.
            ++KnownCount;
            Known[KnownCount] = rule.Id;
            known.Add(rule.Id);
            settled[k] = true;
            fired = true;
            if (rule.IsGoal == 1) {
                Found = 1;
                FoundId = rule.Id;
            }
            inference::TellStep(inference::TStep::Fired, k);
        }
    }
}

namespace {

using inference::AddCopies;
using inference::FirstRuleOf;
using inference::TComponents;
using inference::TCopies;

// The expansion of one entry of a fact: the entries it replaces and the components it
// ends in, both counted saturating.
struct TExpansionSize {
    TCopies Steps = 0;
    TCopies Components = 0;
};
using TSizes = std::array<TExpansionSize, MaxRules + 1>;

// The size of the expansion of id, remembered by first rule. The rules reachable from
// id have been searched for cycles, so the recursion ends, at most MaxRules deep.
TExpansionSize ExpansionSize(std::int32_t id, TSizes& sizes, std::array<bool, MaxRules + 1>& sized)
{
    const int first = FirstRuleOf(id);
    if (first == 0)
        return {0, 1};
    if (sized[std::size_t(first)])
        return sizes[std::size_t(first)];
    TExpansionSize size{1, 0};
    for (int k = first; k <= RuleCount; ++k) {
        if (Rules[k].Id != id)
            continue;
        for (int m = 1; m <= PartsInUse(Rules[k].Count); ++m) {
            const TExpansionSize part = ExpansionSize(Rules[k].Parts[m], sizes, sized);
            size.Steps = AddCopies(size.Steps, part.Steps);
            size.Components = AddCopies(size.Components, part.Components);
        }
    }
    sized[std::size_t(first)] = true;
    sizes[std::size_t(first)] = size;
    return size;
}

// The expansion as the work list runs it, a step at a time; false, with nothing
// expanded, when the list would pass MaxNeeded on the way.
bool ExpandOneByOne()
{
    NeedCount = 0;
    for (int g = 1; g <= GoalCount; ++g) {
        ++NeedCount;
        Needed[NeedCount] = Goals[g];
        inference::TellStep(inference::TStep::Goal, g);
        while (const int position = FirstDerivedNeeded()) {
            const std::int32_t x = Needed[position];
            Needed.RemoveAt(NeedCount, position);
            for (int k = 1; k <= RuleCount; ++k) {
                const TRule& rule = Rules[k];
                if (rule.Id != x)
                    continue;
                for (int m = 1; m <= PartsInUse(rule.Count); ++m) {
                    if (NeedCount == MaxNeeded) {
                        NeedCount = 0;
                        return false;
                    }
                    ++NeedCount;
                    Needed[NeedCount] = rule.Parts[m];
                }
            }
            inference::TellStep(inference::TStep::Expanded, x);
        }
    }
    return true;
}

// The same expansion level by level. The work list is first in, first out, so a goal
// ends as its rules' own components, then those that its derived constituents give one
// level down, and so on: level[i] holds what one entry of the fact of first rule i gives
// at the current depth below it, and deeper[i] whether derived entries are left there.
// Each goal is told once, with its whole expansion.
void ExpandLevelByLevel()
{
    // first[k]: the first rule of Rules[k]'s fact; part[k][m]: the first rule of its
    // constituent m, 0 for a component.
    std::array<int, MaxRules + 1> first{};
    std::array<std::array<int, TRule::MaxParts + 1>, MaxRules + 1> part{};
    for (int k = 1; k <= RuleCount; ++k) {
        first[std::size_t(k)] = FirstRuleOf(Rules[k].Id);
        for (int m = 1; m <= PartsInUse(Rules[k].Count); ++m)
            part[std::size_t(k)][std::size_t(m)] = FirstRuleOf(Rules[k].Parts[m]);
    }

    using TLevel = std::array<TComponents, MaxRules + 1>;
    using TDeeper = std::array<bool, MaxRules + 1>;
    TLevel level;
    TLevel next;
    TDeeper deeper{};
    TDeeper nextDeeper{};
    for (int k = 1; k <= RuleCount; ++k) {
        const std::size_t i = std::size_t(first[std::size_t(k)]);
        deeper[i] = true;
        for (int m = 1; m <= PartsInUse(Rules[k].Count); ++m)
            if (part[std::size_t(k)][std::size_t(m)] == 0)
                level[i].Add(Rules[k].Parts[m]);
    }
    std::array<TComponents, MaxGoals + 1> expansion;
    for (int depth = 0; depth <= RuleCount; ++depth) {
        bool goalsDeeper = false;
        for (int g = 1; g <= GoalCount; ++g) {
            const int goal = FirstRuleOf(Goals[g]);
            if (goal != 0 && deeper[std::size_t(goal)]) {
                expansion[std::size_t(g)].Add(level[std::size_t(goal)], 1);
                goalsDeeper = true;
            }
        }
        if (!goalsDeeper)
            break;
        next.fill({});
        nextDeeper.fill(false);
        for (int k = 1; k <= RuleCount; ++k) {
            const std::size_t i = std::size_t(first[std::size_t(k)]);
            for (int m = 1; m <= PartsInUse(Rules[k].Count); ++m) {
                const std::size_t below = std::size_t(part[std::size_t(k)][std::size_t(m)]);
                if (below == 0 || !deeper[below])
                    continue;
                next[i].Add(level[below], 1);
                nextDeeper[i] = true;
            }
        }
        std::swap(level, next);
        std::swap(deeper, nextDeeper);
    }

    NeedCount = 0;
    for (int g = 1; g <= GoalCount; ++g) {
        ++NeedCount;
        Needed[NeedCount] = Goals[g];
        inference::TellStep(inference::TStep::Goal, g);
        if (FirstRuleOf(Goals[g]) == 0)
            continue;
        --NeedCount;
        const TComponents& components = expansion[std::size_t(g)];
        for (TCopies m = 0; m < components.Count; ++m)
            Needed[++NeedCount] = components.Ids[std::size_t(m)];
        inference::TellStep(inference::TStep::Expanded, Goals[g]);
    }
}

} // namespace

void BackwardChain()
{
    ChainFault = TChainFault::None;
    NeedCount = 0;

    inference::TCycleSearch search(inference::TExpansion::EveryRule);
    for (int g = 1; g <= GoalCount; ++g) {
        if (search.From(Goals[g])) {
            FailBackward(TChainFault::Cycle, search.CycleId);
            return;
        }
    }

    // What the expansion comes to is known before it runs, so a base too large for
    // Needed is named as such, and the way to run it is chosen by its cost.
    TSizes sizes;
    std::array<bool, MaxRules + 1> sized{};
    TCopies components = 0;
    TCopies steps = 0;
    for (int g = 1; g <= GoalCount; ++g) {
        const TExpansionSize size = ExpansionSize(Goals[g], sizes, sized);
        components = AddCopies(components, size.Components);
        steps = AddCopies(steps, size.Steps);
        if (components > MaxNeeded) {
            FailBackward(TChainFault::NeededFull, Goals[g]);
            return;
        }
    }
    if (steps > MaxStepsOneByOne || !ExpandOneByOne())
        ExpandLevelByLevel();
    Found = NeedCount != GoalCount ? 1 : 0;
}

namespace inference {

TStepObserver StepObserver;

int FirstRuleOf(std::int32_t id)
{
    for (int k = 1; k <= RuleCount; ++k)
        if (Rules[k].Id == id)
            return k;
    return 0;
}

bool TCycleSearch::From(std::int32_t start)
{
    const int first = FirstRuleOf(start);
    if (first == 0 || State[first] == Done)
        return false;
    int depth = 0;
    Path[depth++] = {first, first, 0};
    State[first] = OnPath;
    while (depth > 0) {
        TFrame& top = Path[depth - 1];
        ++top.Part;
        const TRule& rule = Rules[top.Rule];
        if (top.Part > rule.Count) {
            int next = 0;
            if (Expansion == TExpansion::EveryRule) {
                for (int k = top.Rule + 1; k <= RuleCount && next == 0; ++k)
                    if (Rules[k].Id == rule.Id)
                        next = k;
            }
            if (next != 0) {
                top.Rule = next;
                top.Part = 0;
            } else {
                State[top.Node] = Done;
                --depth;
            }
            continue;
        }
        const std::int32_t part = rule.Parts[top.Part];
        const int node = FirstRuleOf(part);
        if (node == 0 || State[node] == Done)
            continue;
        if (State[node] == OnPath) {
            CycleId = part;
            return true;
        }
        State[node] = OnPath;
        Path[depth++] = {node, node, 0};
    }
    return false;
}

} // namespace inference
