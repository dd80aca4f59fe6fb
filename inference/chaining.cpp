#include "chaining.h"

namespace {

bool IsKnown(std::int32_t id)
{
    for (int i = 1; i <= KnownCount; ++i)
        if (Known[i] == id)
            return true;
    return false;
}

bool AllPartsKnown(const TRule& rule)
{
    for (int m = 1; m <= rule.Count; ++m)
        if (!IsKnown(rule.Parts[m]))
            return false;
    return true;
}

// The position of the first entry of Needed that some rule defines, or 0.
int FirstDerivedNeeded()
{
    for (int i = 1; i <= NeedCount; ++i)
        if (inference::FirstRuleOf(Needed[i]) != 0)
            return i;
    return 0;
}

void RemoveNeeded(int position)
{
    for (int i = position + 1; i <= NeedCount; ++i)
        Needed[i - 1] = Needed[i];
    --NeedCount;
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
    bool fired = true;
    int pass = 0;
    while (Found == 0 && fired) {
        fired = false;
        inference::TellStep(inference::TStep::Pass, ++pass);
        for (int k = 1; k <= RuleCount && Found == 0; ++k) {
            const TRule& rule = Rules[k];
            if (IsKnown(rule.Id) || !AllPartsKnown(rule))
                continue;
            // Each rule Id enters Known once, so the starts and the rules always fit.
            ++KnownCount;
            Known[KnownCount] = rule.Id;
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
            RemoveNeeded(position);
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

TStepObserver StepObserver = nullptr;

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
