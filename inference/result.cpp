#include "result.h"

#include "chaining.h"
#include "kb/cp1251.h"

#include <array>

namespace inference {

namespace {

// The name of the first fact with this Id, or the Id itself when no fact has it.
std::string FactTitle(std::int32_t id)
{
    const int k = FactIndexOf(id);
    return "«" + (k != 0 ? kb::NameToUtf8(Facts[k].Name) : std::to_string(id)) + "»";
}

// How many entries the reduction replaces in reducing id, counted up to past the limit.
// The rules reachable through first rules have been searched for cycles.
std::int64_t ReductionSteps(std::int32_t id, std::array<std::int64_t, MaxRules + 1>& memo)
{
    const int k = FirstRuleOf(id);
    if (k == 0)
        return 0;
    if (memo[k] >= 0)
        return memo[k];
    std::int64_t steps = 1;
    const TRule& rule = Rules[k];
    for (int m = 1; m <= rule.Count && steps <= MaxReductionSteps; ++m)
        steps += ReductionSteps(rule.Parts[m], memo);
    memo[k] = steps;
    return steps;
}

void Fail(TChainFault fault, std::int32_t id)
{
    ChainFault = fault;
    FaultId = id;
}

void Components(TResultOutcome& outcome)
{
    ForwardChain();
    outcome.ConfirmAllowed = false;
    if (Found == 1) {
        LookUpNames(FoundId, outcome.Network);
        outcome.Caption = CaptionNetworkBuilt;
    } else {
        outcome.Message = MsgCannotBuild;
    }
}

void GoalOnly(TResultOutcome& outcome)
{
    BackwardChain();
    // No hypothesis was asked, so nothing here is confirmed.
    outcome.ConfirmAllowed = false;
    if (ChainFault != TChainFault::None) {
        outcome.Message = FaultMessage();
    } else if (NeedCount == 0) {
        outcome.Message = "Сеть " + FactTitle(Goals[1]) + " не содержит компонентов";
    } else {
        // Also a network that comes down to a single component (Found = 0).
        outcome.Network = LookUpNames(Needed.Used(NeedCount));
        outcome.Caption = CaptionComponentsNeeded;
    }
}

void Hypothesis(TResultOutcome& outcome)
{
    ReduceSelected();
    if (ChainFault == TChainFault::None)
        BackwardChain();
    if (ChainFault != TChainFault::None) {
        outcome.Message = FaultMessage();
        outcome.ConfirmAllowed = false;
        return;
    }
    CancelMatches();
    if (NeedCount == 0 && SelCount == 0)
        return;
    outcome.Missing = LookUpNames(Needed.Used(NeedCount));
    outcome.Surplus = LookUpNames(Selected.Used(SelCount));
}

} // namespace

void LookUpNames(std::int32_t id, std::vector<TName>& names)
{
    for (const TFact& fact : Facts.Used(FactCount))
        if (fact.Id == id)
            names.push_back(fact.Name);
}

std::vector<TName> LookUpNames(std::span<const std::int32_t> ids)
{
    std::vector<TName> names;
    for (const std::int32_t id : ids)
        LookUpNames(id, names);
    return names;
}

void ReduceSelected()
{
    ChainFault = TChainFault::None;
    TCycleSearch search(TExpansion::FirstRule);
    for (int j = 1; j <= SelCount; ++j) {
        if (search.From(Selected[j])) {
            Fail(TChainFault::Cycle, search.CycleId);
            return;
        }
    }
    std::array<std::int64_t, MaxRules + 1> memo;
    memo.fill(-1);
    std::int64_t steps = 0;
    for (int j = 1; j <= SelCount; ++j) {
        steps += ReductionSteps(Selected[j], memo);
        if (steps > MaxReductionSteps) {
            Fail(TChainFault::TooComplex, Selected[j]);
            return;
        }
    }

    int k = 1;
    while (k <= RuleCount) {
        const TRule& rule = Rules[k];
        int j = 1;
        while (j <= SelCount && Selected[j] != rule.Id)
            ++j;
        if (j > SelCount) {
            ++k;
            continue;
        }
        const int parts = rule.Count > 0 ? rule.Count : 0;
        if (SelCount - 1 + parts > MaxSelected) {
            Fail(TChainFault::SelectedFull, rule.Id);
            return;
        }
        Selected.RemoveAt(SelCount, j);
        for (int m = 1; m <= parts; ++m) {
            ++SelCount;
            Selected[SelCount] = rule.Parts[m];
        }
        TellStep(TStep::Reduced, k);
        k = 1;
    }
}

void CancelMatches()
{
    int j = 1;
    while (j <= SelCount) {
        int i = 1;
        while (i <= NeedCount && Needed[i] != Selected[j])
            ++i;
        if (i > NeedCount) {
            ++j;
            continue;
        }
        const std::int32_t id = Selected[j];
        Selected.RemoveAt(SelCount, j);
        Needed.RemoveAt(NeedCount, i);
        TellStep(TStep::Cancelled, id);
    }
}

TResultOutcome EvaluateResult()
{
    TResultOutcome outcome;
    switch (ConsultKind()) {
    case TConsultKind::Components:
        Components(outcome);
        break;
    case TConsultKind::GoalOnly:
        GoalOnly(outcome);
        break;
    case TConsultKind::Hypothesis:
        Hypothesis(outcome);
        break;
    case TConsultKind::Nothing:
        outcome.Message = MsgNoConditions;
        outcome.ConfirmAllowed = false;
        break;
    }
    return outcome;
}

std::string FaultMessage()
{
    switch (ChainFault) {
    case TChainFault::Cycle:
        return "Ошибка в базе знаний: " + FactTitle(FaultId) + " входит в собственный состав";
    case TChainFault::NeededFull:
        return "Слишком много компонентов в сети " + FactTitle(FaultId) + " (больше " + std::to_string(MaxNeeded) + ")";
    case TChainFault::SelectedFull:
        return "Слишком много компонентов при разборе " + FactTitle(FaultId) + " (больше " + std::to_string(MaxSelected) + ")";
    case TChainFault::TooComplex:
        return "Слишком сложный состав " + FactTitle(FaultId) + ": проверка невозможна";
    case TChainFault::None:
        break;
    }
    return {};
}

} // namespace inference
