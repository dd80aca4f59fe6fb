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

    for (int g = 1; g <= GoalCount; ++g) {
        if (NeedCount == MaxNeeded) {
            FailBackward(TChainFault::NeededFull, Goals[g]);
            return;
        }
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
                for (int m = 1; m <= rule.Count; ++m) {
                    if (NeedCount == MaxNeeded) {
                        FailBackward(TChainFault::NeededFull, Goals[g]);
                        return;
                    }
                    ++NeedCount;
                    Needed[NeedCount] = rule.Parts[m];
                }
            }
            inference::TellStep(inference::TStep::Expanded, x);
        }
    }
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
