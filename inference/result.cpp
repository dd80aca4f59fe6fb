#include "result.h"

#include "chaining.h"
#include "kb/cp1251.h"
#include "kb/facttitle.h"

#include <array>

namespace inference {

namespace {

// «name» of the first fact with this Id, or «Id» when no fact has it.
std::string TitleOf(std::int32_t id)
{
    const int k = FactIndexOf(id);
    return kb::FactTitle(k != 0 ? kb::NameToUtf8(Facts[k].Name) : std::to_string(id));
}

// What the reduction makes of one entry of the fact whose first rule is Rules[k], taken
// when no entry of a lower rule is left (the reduction always takes the entry of the
// lowest rule first): the components it appends, in order, and the entries of higher
// rules that it leaves to be taken later, counted by rule.
struct TReduced {
    TComponents Components;
    std::array<TCopies, MaxRules + 1> Later{};
};
using TWaiting = std::array<TCopies, MaxRules + 1>;

// TReduced of each first rule, worked out when first asked for: only the rules that the
// chosen components reach.
class TReducedTable {
public:
    const TReduced& Of(int k);

private:
    std::array<TReduced, MaxRules + 1> Reduced;
    std::array<bool, MaxRules + 1> Done{};
};

// Takes the waiting entries of each rule below limit, lowest rule first, every copy at
// once: one entry of rule i leaves only entries of higher rules, so the next entry the
// reduction takes is again of rule i, until none is left. What they leave below limit
// waits in turn; the rest goes to later. after(i) follows each rule taken; false stops.
template <typename After>
bool TakeWaiting(TWaiting& waiting, int limit, TReducedTable& reduced, TComponents& components, TWaiting& later,
    After after)
{
    for (int i = 1; i < limit; ++i) {
        const TCopies times = waiting[std::size_t(i)];
        if (times == 0)
            continue;
        waiting[std::size_t(i)] = 0;
        const TReduced& one = reduced.Of(i);
        components.Add(one.Components, times);
        for (int t = i + 1; t <= RuleCount; ++t) {
            const TCopies left = TimesCopies(times, one.Later[std::size_t(t)]);
            if (left != 0) {
                TCopies& into = t < limit ? waiting[std::size_t(t)] : later[std::size_t(t)];
                into = AddCopies(into, left);
            }
        }
        if (!after(i))
            return false;
    }
    return true;
}

// One entry of rule k appends its own components, and its constituents of lower rules
// are taken before any other entry. Only lower rules are asked for, so this ends.
const TReduced& TReducedTable::Of(int k)
{
    TReduced& one = Reduced[std::size_t(k)];
    if (Done[std::size_t(k)])
        return one;
    Done[std::size_t(k)] = true;
    one = {};
    TWaiting waiting{};
    const TRule& rule = Rules[k];
    for (int m = 1; m <= PartsInUse(rule.Count); ++m) {
        const int i = FirstRuleOf(rule.Parts[m]);
        if (i == 0)
            one.Components.Add(rule.Parts[m]);
        else if (i < k)
            waiting[std::size_t(i)] = AddCopies(waiting[std::size_t(i)], 1);
        else
            one.Later[std::size_t(i)] = AddCopies(one.Later[std::size_t(i)], 1);
    }
    TakeWaiting(waiting, k, *this, one.Components, one.Later, [](int) { return true; });
    return one;
}

void ShowComponents(const TComponents& components)
{
    SelCount = static_cast<std::int32_t>(components.Count);
    for (int j = 1; j <= SelCount; ++j)
        Selected[j] = components.Ids[std::size_t(j - 1)];
}

void Fail(TChainFault fault, std::int32_t id)
{
    ChainFault = fault;
    FaultId = id;
}

void Components(TResultOutcome& outcome)
{
    ForwardChain();
    if (Found == 1) {
        NamesOrNumber(FoundId, outcome.Network);
        outcome.Caption = CaptionNetworkBuilt;
    } else {
        outcome.Message = MsgCannotBuild;
    }
}

void GoalOnly(TResultOutcome& outcome)
{
    BackwardChain();
    if (ChainFault != TChainFault::None) {
        outcome.Message = FaultMessage();
    } else if (NeedCount == 0) {
        outcome.Message = "Сеть " + TitleOf(Goals[1]) + " не содержит компонентов";
    } else {
        // Also a network that comes down to a single component (Found = 0).
        outcome.Network = NamesOrNumbers(Needed.Used(NeedCount));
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
        return;
    }
    CancelMatches();
    if (NeedCount == 0 && SelCount == 0)
        return;
    outcome.MissingIds.assign(Needed.Used(NeedCount).begin(), Needed.Used(NeedCount).end());
    outcome.SurplusIds.assign(Selected.Used(SelCount).begin(), Selected.Used(SelCount).end());
    outcome.Missing = NamesOrNumbers(outcome.MissingIds);
    outcome.Surplus = NamesOrNumbers(outcome.SurplusIds);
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

std::vector<TName> NamesOrNumbers(std::span<const std::int32_t> ids)
{
    std::vector<TName> names;
    for (const std::int32_t id : ids)
        NamesOrNumber(id, names);
    return names;
}

void NamesOrNumber(std::int32_t id, std::vector<TName>& names)
{
    const std::size_t before = names.size();
    LookUpNames(id, names);
    std::string bytes;
    if (names.size() == before && kb::Utf8ToCp1251(kb::FactTitle(std::to_string(id)), bytes))
        names.push_back(TName::FromBytes(bytes));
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

    // The reduction replaces entry after entry, and shared assemblies can make that
    // astronomically many steps. It is worked out instead rule by rule on counted
    // copies, which gives the same components in the same order at a cost that depends
    // only on the size of the tables.
    TReducedTable reduced;
    TWaiting waiting{};
    TComponents components;
    for (int j = 1; j <= SelCount; ++j) {
        const int i = FirstRuleOf(Selected[j]);
        if (i == 0)
            components.Add(Selected[j]);
        else
            waiting[std::size_t(i)] = AddCopies(waiting[std::size_t(i)], 1);
    }
    TWaiting later{};
    const bool fits = TakeWaiting(waiting, RuleCount + 1, reduced, components, later, [&](int rule) {
        if (components.Count > MaxSelected) {
            Fail(TChainFault::SelectedFull, Rules[rule].Id);
            return false;
        }
        ShowComponents(components);
        TellStep(TStep::Reduced, rule);
        return true;
    });
    if (fits)
        ShowComponents(components);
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
    // The forward chaining appends to Known and the hypothesis check reduces and cancels
    // in Selected; the choice is put back after them.
    const auto selected = Selected;
    const std::int32_t selCount = SelCount;
    const std::int32_t knownCount = KnownCount;

    TResultOutcome outcome;
    outcome.Kind = ConsultKind();
    switch (outcome.Kind) {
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
        break;
    }

    Selected = selected;
    SelCount = selCount;
    KnownCount = knownCount;
    return outcome;
}

std::vector<std::string> TResultOutcome::Messages() const
{
    std::vector<std::string> messages;
    if (!Message.empty())
        messages.push_back(Message);
    if (Confirms())
        messages.push_back(MsgConfirmed);
    return messages;
}

std::string FaultMessage()
{
    switch (ChainFault) {
    case TChainFault::Cycle:
        return "Ошибка в базе знаний: " + TitleOf(FaultId) + " входит в собственный состав";
    case TChainFault::NeededFull:
        return "Слишком много компонентов в сети " + TitleOf(FaultId) + " (больше " + std::to_string(MaxNeeded) + ")";
    case TChainFault::SelectedFull:
        return "Слишком много компонентов при разборе " + TitleOf(FaultId) + " (больше " + std::to_string(MaxSelected) + ")";
    case TChainFault::None:
        break;
    }
    return {};
}

} // namespace inference
