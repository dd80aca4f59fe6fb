#include "nearest.h"

#include "inference/chaining.h"
#include "inference/choice.h"
#include "inference/result.h"

#include <algorithm>

namespace kbtool {

std::vector<TNearness> Nearest(bool all)
{
    std::vector<TNearness> list;
    for (int k = 1; k <= RuleCount; ++k) {
        const TRule& rule = Rules[k];
        if (inference::FirstRuleOf(rule.Id) != k || (!all && rule.IsGoal != 1))
            continue;
        // The components as chosen, this network as the only goal, and "Результат".
        GoalCount = 0;
        inference::ChooseGoal(k);
        const inference::TResultOutcome outcome = inference::EvaluateResult();

        TNearness nearness;
        nearness.Id = rule.Id;
        nearness.Network = rule.IsGoal == 1;
        nearness.Missing = outcome.Missing;
        nearness.Surplus = outcome.Surplus;
        nearness.Distance = int(outcome.Missing.size() + outcome.Surplus.size());
        nearness.Faulty = !outcome.Message.empty();
        nearness.Messages = outcome.Messages();
        list.push_back(std::move(nearness));
    }
    inference::EndConsultation();
    std::stable_sort(list.begin(), list.end(), [](const TNearness& a, const TNearness& b) {
        return a.Faulty != b.Faulty ? b.Faulty : !a.Faulty && a.Distance < b.Distance;
    });
    return list;
}

} // namespace kbtool
