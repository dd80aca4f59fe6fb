#include "nearest.h"

#include "chaining.h"
#include "choice.h"
#include "result.h"

#include <algorithm>
#include <utility>

namespace inference {

std::vector<TNearness> Nearest(bool all)
{
    std::vector<TNearness> list;
    for (int k = 1; k <= RuleCount; ++k) {
        const TRule& rule = Rules[k];
        if (FirstRuleOf(rule.Id) != k || (!all && rule.IsGoal != 1))
            continue;
        // The components as chosen, this network as the only goal, and "Результат".
        GoalCount = 0;
        ChooseGoal(k);
        const TResultOutcome outcome = EvaluateResult();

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
    EndConsultation();
    // The networks that use the most of the choice first: fewer superfluous, then fewer
    // missing, so that a small network that uses little of it does not come first.
    std::stable_sort(list.begin(), list.end(), [](const TNearness& a, const TNearness& b) {
        if (a.Faulty != b.Faulty)
            return b.Faulty;
        if (a.Faulty)
            return false;
        return std::pair(a.Surplus.size(), a.Missing.size()) < std::pair(b.Surplus.size(), b.Missing.size());
    });
    return list;
}

} // namespace inference
