#include "consult.h"
#include "messages.h"

#include "inference/chaining.h"
#include "inference/choice.h"
#include "inference/result.h"
#include "kb/cp1251.h"
#include "kb/facttitle.h"
#include "kb/kbtext.h"
#include "kb/variables.h"

#include <algorithm>
#include <span>

namespace kbtool {

namespace {

using inference::TStep;

struct TStepSeen {
    TStep Step;
    std::int32_t Subject;
    std::vector<std::int32_t> List; // Needed after Goal and Expanded, Selected after Reduced
};
using TStepsSeen = std::vector<TStepSeen>;

std::vector<std::int32_t> Ids(std::span<const std::int32_t> used)
{
    return {used.begin(), used.end()};
}

// The observer of the steps; its context is the TStepsSeen that collects them.
void SeeStep(void* context, TStep step, std::int32_t subject)
{
    TStepSeen seen{step, subject, {}};
    if (step == TStep::Goal || step == TStep::Expanded)
        seen.List = Ids(Needed.Used(NeedCount));
    else if (step == TStep::Reduced)
        seen.List = Ids(Selected.Used(SelCount));
    static_cast<TStepsSeen*>(context)->push_back(std::move(seen));
}

// The facts of the Ids by name, in order, a run of one Id as "×N".
std::string Titles(std::span<const std::int32_t> ids)
{
    std::string text;
    for (std::size_t k = 0; k < ids.size();) {
        std::size_t same = k + 1;
        while (same < ids.size() && ids[same] == ids[k])
            ++same;
        text += (text.empty() ? "" : ", ") + Title(ids[k]) + (same - k > 1 ? " ×" + std::to_string(same - k) : "");
        k = same;
    }
    return text.empty() ? Say("(empty)") : text;
}

// The distinct Ids of the facts that have this name.
std::vector<std::int32_t> IdsNamed(const std::string& utf8Name)
{
    std::vector<std::int32_t> ids;
    for (const int k : FactsNamed(utf8Name))
        if (std::find(ids.begin(), ids.end(), Facts[k].Id) == ids.end())
            ids.push_back(Facts[k].Id);
    return ids;
}

void TraceForward(const TStepsSeen& steps, std::span<const std::int32_t> chosen, std::vector<std::string>& trace)
{
    trace.push_back(Say("Forward chaining from the chosen components {1}:", {Titles(chosen)}));
    for (std::size_t s = 0; s < steps.size(); ++s) {
        const TStepSeen& seen = steps[s];
        if (seen.Step == TStep::Pass) {
            const bool fires = s + 1 < steps.size() && steps[s + 1].Step == TStep::Fired;
            const std::string pass = std::to_string(seen.Subject);
            trace.push_back("  " + (fires ? Say("pass {1}:", {pass}) : Say("pass {1}: no rule fires", {pass})));
        } else if (seen.Step == TStep::Fired) {
            const TRule& rule = Rules[seen.Subject];
            const std::initializer_list<std::string> fired{std::to_string(seen.Subject), Title(rule.Id),
                Titles(rule.Parts.Used(PartsInUse(rule.Count)))};
            trace.push_back("    "
                + (rule.IsGoal == 1 ? Say("rule {1} fires: {2} = {3}, a complete network: the chaining stops", fired)
                                    : Say("rule {1} fires: {2} = {3}", fired)));
        }
    }
    if (Found != 1)
        trace.push_back("  " + Say("no complete network is established"));
}

void TraceBackward(const TStepsSeen& steps, const std::string& indent, std::vector<std::string>& trace)
{
    for (const TStepSeen& seen : steps) {
        if (seen.Step == TStep::Goal)
            trace.push_back(indent + Say("Needed: {1}", {Titles(seen.List)}));
        else if (seen.Step == TStep::Expanded)
            trace.push_back(indent + Say("{1} expanded: {2}", {Title(seen.Subject), Titles(seen.List)}));
    }
    if (ChainFault == TChainFault::Cycle)
        trace.push_back(indent + Say("{1} is its own constituent: nothing is expanded", {Title(FaultId)}));
    else if (ChainFault == TChainFault::NeededFull)
        trace.push_back(indent
            + Say("Needed would hold more than {1} entries: the expansion stops", {std::to_string(MaxNeeded)}));
}

void TraceHypothesis(const TStepsSeen& steps, std::span<const std::int32_t> chosen,
    std::span<const std::int32_t> goals, const inference::TResultOutcome& outcome, std::vector<std::string>& trace)
{
    trace.push_back(
        Say("Hypothesis check of the goal {1} against the chosen components {2}:", {Titles(goals), Titles(chosen)}));
    const bool reduced = std::any_of(steps.begin(), steps.end(),
        [](const TStepSeen& seen) { return seen.Step == TStep::Reduced; });
    if (reduced) {
        trace.push_back("  " + Say("the chosen derived facts replaced by their constituents:"));
        for (const TStepSeen& seen : steps)
            if (seen.Step == TStep::Reduced)
                trace.push_back("    " + Title(Rules[seen.Subject].Id) + ": " + Titles(seen.List));
    }
    if (ChainFault == TChainFault::SelectedFull) {
        trace.push_back("  " + Say("replacing {1} takes too many entries: the check stops", {Title(FaultId)}));
        return;
    }
    if (ChainFault == TChainFault::Cycle) {
        trace.push_back("  " + Say("{1} is its own constituent: the check stops", {Title(FaultId)}));
        return;
    }
    trace.push_back("  " + Say("backward chaining of the goal:"));
    TraceBackward(steps, "    ", trace);
    if (ChainFault != TChainFault::None)
        return;
    std::vector<std::int32_t> cancelled;
    for (const TStepSeen& seen : steps)
        if (seen.Step == TStep::Cancelled)
            cancelled.push_back(seen.Subject);
    trace.push_back("  " + (cancelled.empty() ? Say("nothing cancels") : Say("cancelled in pairs: {1}", {Titles(cancelled)})));
    trace.push_back("  " + Say("left in Needed, missing: {1}", {Titles(outcome.MissingIds)}));
    trace.push_back("  " + Say("left of the chosen, superfluous: {1}", {Titles(outcome.SurplusIds)}));
}

char KindLetter(inference::TConsultKind kind)
{
    switch (kind) {
    case inference::TConsultKind::Components:
        return 'A';
    case inference::TConsultKind::GoalOnly:
        return 'B';
    case inference::TConsultKind::Hypothesis:
        return 'C';
    case inference::TConsultKind::Nothing:
        break;
    }
    return 'D';
}

} // namespace

std::string JoinIds(const std::vector<std::int32_t>& ids)
{
    std::string text;
    for (const std::int32_t id : ids)
        text += (text.empty() ? "" : ", ") + std::to_string(id);
    return text;
}

std::vector<int> FactsNamed(const std::string& utf8Name)
{
    std::vector<int> facts;
    std::string bytes;
    if (!kb::Utf8ToCp1251(utf8Name, bytes))
        return facts;
    for (int i = 1; i <= FactCount; ++i)
        if (Facts[i].Name.View() == bytes)
            facts.push_back(i);
    return facts;
}

std::string Title(std::int32_t id)
{
    const int k = FactIndexOf(id);
    return k != 0 ? kb::FactTitle(kb::EscapedName(Facts[k].Name), std::to_string(id)) : std::to_string(id);
}

std::vector<std::string> Choose(const std::vector<TChoice>& choices)
{
    // A component is the first fact with its Id, a goal the first rule of the derived fact.
    std::vector<std::string> refusals;
    for (const TChoice& choice : choices) {
        const inference::TChoiceAnswer answer = choice.Goal ? inference::ChooseGoal(inference::FirstRuleOf(choice.Id))
                                                            : inference::ChooseComponent(FactIndexOf(choice.Id));
        if (answer.Verdict == inference::TChoiceVerdict::Refused)
            refusals.push_back(answer.Message);
    }
    return refusals;
}

std::optional<std::int32_t> ComponentByName(const std::string& utf8Name, std::string& error)
{
    const std::vector<std::int32_t> ids = IdsNamed(utf8Name);
    if (ids.size() == 1)
        return ids.front();
    error = ids.empty() ? "no fact is named " + kb::FactTitle(utf8Name)
                        : kb::FactTitle(utf8Name) + " names facts of different Ids (" + JoinIds(ids)
            + "): choose by Id with --component-ids";
    return std::nullopt;
}

std::optional<std::int32_t> GoalByName(const std::string& utf8Name, std::string& error)
{
    const std::vector<std::int32_t> named = IdsNamed(utf8Name);
    std::vector<std::int32_t> ids;
    for (const std::int32_t id : named)
        if (IsGoalId(id))
            ids.push_back(id);
    if (ids.size() == 1)
        return ids.front();
    if (!ids.empty())
        error = kb::FactTitle(utf8Name) + " names derived facts of different Ids (" + JoinIds(ids)
            + "): choose by Id with --goal-id";
    else if (!named.empty())
        error = kb::FactTitle(utf8Name) + " is a component: the window offers only derived facts as the goal";
    else
        error = "no fact is named " + kb::FactTitle(utf8Name);
    return std::nullopt;
}

bool IsGoalId(std::int32_t id)
{
    return inference::FirstRuleOf(id) != 0;
}

TConsultation Consult(const std::vector<TChoice>& choices)
{
    TConsultation consultation;
    consultation.Refusals = Choose(choices);

    // The Result command.
    TStepsSeen steps;
    inference::StepObserver = {SeeStep, &steps};
    const inference::TResultOutcome outcome = inference::EvaluateResult();
    inference::StepObserver = {};

    consultation.Kind = KindLetter(outcome.Kind);
    consultation.Lbneobh = outcome.Network;
    consultation.Lbout = outcome.Missing;
    consultation.Lblish = outcome.Surplus;
    if (!outcome.Caption.empty())
        consultation.Label7 = outcome.Caption;
    consultation.Messages = outcome.Messages();

    // The choice is still as it was made.
    const auto chosen = Selected.Used(SelCount);
    const auto goals = Goals.Used(GoalCount);
    std::vector<std::string>& trace = consultation.Trace;
    switch (outcome.Kind) {
    case inference::TConsultKind::Components:
        TraceForward(steps, chosen, trace);
        break;
    case inference::TConsultKind::GoalOnly:
        trace.push_back(Say("Backward chaining of the goal {1}:", {Titles(goals)}));
        TraceBackward(steps, "  ", trace);
        break;
    case inference::TConsultKind::Hypothesis:
        TraceHypothesis(steps, chosen, goals, outcome, trace);
        break;
    case inference::TConsultKind::Nothing:
        trace.push_back(Say("Nothing was chosen: no chaining runs."));
        break;
    }
    inference::EndConsultation();
    return consultation;
}

} // namespace kbtool
