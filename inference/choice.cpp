/*
 * Turns row indexes into changes of the tables that a consultation reads: Selected and Known for
 * components, Goals for the network. A row outside its table changes nothing, and a choice beyond
 * the limit is refused and also passed to NoteRefusal. ConsultKind judges the choice by the two
 * counts these calls leave, and EndConsultation sets them back to zero.
 */
#include "choice.h"

#include "refusal.h"

namespace inference {

namespace {

TChoiceAnswer Refusal(const std::string& message)
{
    return {TChoiceVerdict::Refused, message, {}};
}

} // namespace

TChoiceAnswer ChooseComponent(int factIndex)
{
    if (factIndex < 1 || factIndex > FactCount)
        return {};
    if (SelCount == MaxSelected) {
        NoteRefusal(TRefusal::TooManyChosen);
        return Refusal(MsgTooManyChosen);
    }
    const TFact& fact = Facts[factIndex];
    ++SelCount;
    Selected[SelCount] = fact.Id;
    Known[SelCount] = fact.Id;
    // Facts that forward chaining appended to Known are dropped here: with 3 chosen and KnownCount
    // at 5, a fourth choice overwrites Known[4] and sets KnownCount to 4.
    KnownCount = SelCount;
    return {TChoiceVerdict::Taken, {}, {fact.Name}};
}

TChoiceAnswer ChooseGoal(int ruleIndex)
{
    // Refused before the row is looked at, so also for a double click on no row.
    if (GoalCount >= 1) {
        NoteRefusal(TRefusal::OneGoalOnly);
        return Refusal(MsgOneGoalOnly);
    }
    if (ruleIndex < 1 || ruleIndex > RuleCount)
        return {};
    TChoiceAnswer answer{TChoiceVerdict::Taken, {}, {}};
    const std::int32_t goal = Rules[ruleIndex].Id;
    // Stopping at MaxGoals keeps the write inside Goals however many facts share the Id.
    for (int k = 1; k <= FactCount && GoalCount < MaxGoals; ++k) {
        if (Facts[k].Id != goal)
            continue;
        answer.Rows.push_back(Facts[k].Name);
        ++GoalCount;
        Goals[GoalCount] = goal;
    }
    return answer;
}

bool RemoveComponent(int position)
{
    if (position < 1 || position > SelCount)
        return false;
    // Known stands in step with Selected, entry for entry.
    KnownCount = SelCount;
    Known.RemoveAt(KnownCount, position);
    Selected.RemoveAt(SelCount, position);
    return true;
}

bool RemoveGoal(int position)
{
    if (position < 1 || position > GoalCount)
        return false;
    Goals.RemoveAt(GoalCount, position);
    return true;
}

TConsultKind ConsultKind()
{
    if (SelCount != 0)
        return GoalCount != 0 ? TConsultKind::Hypothesis : TConsultKind::Components;
    return GoalCount != 0 ? TConsultKind::GoalOnly : TConsultKind::Nothing;
}

void EndConsultation()
{
    KnownCount = 0;
    SelCount = 0;
    GoalCount = 0;
    PickCount = 0;
}

} // namespace inference
