#include "nearest.h"

#include "inference/chaining.h"
#include "inference/choice.h"
#include "inference/result.h"

#include <algorithm>

namespace kbtool {

std::vector<TNearness> Nearest(bool all)
{
    const std::vector<std::int32_t> chosen(Selected.Used(SelCount).begin(), Selected.Used(SelCount).end());
    std::vector<TNearness> list;
    for (int k = 1; k <= RuleCount; ++k) {
        const TRule& rule = Rules[k];
        if (inference::FirstRuleOf(rule.Id) != k || (!all && rule.IsGoal != 1))
            continue;
        // The same choice each time, then this network as the goal, and "Результат".
        inference::EndConsultation();
        for (const std::int32_t id : chosen)
            inference::ChooseComponent(FactIndexOf(id));
        inference::ChooseGoal(k);
        const inference::TResultOutcome outcome = inference::EvaluateResult();
        inference::EndConsultation();

        TNearness nearness;
        nearness.Id = rule.Id;
        nearness.Network = rule.IsGoal == 1;
        nearness.Missing = outcome.Missing;
        nearness.Surplus = outcome.Surplus;
        nearness.Distance = int(outcome.Missing.size() + outcome.Surplus.size());
        nearness.Faulty = !outcome.Message.empty();
        if (!outcome.Message.empty())
            nearness.Messages.push_back(outcome.Message);
        if (outcome.Confirms())
            nearness.Messages.push_back(inference::MsgConfirmed);
        list.push_back(std::move(nearness));
    }
    std::stable_sort(list.begin(), list.end(), [](const TNearness& a, const TNearness& b) {
        return a.Faulty != b.Faulty ? b.Faulty : !a.Faulty && a.Distance < b.Distance;
    });
    return list;
}

} // namespace kbtool
