#pragma once
// The choosing of a consultation, without the window: the arrow buttons of the main
// window add and remove components (Selected, with Known in step) and the goal network
// (Goals), and the Result command asks which kind of consultation the choice makes.
// The window reads its chosen row, calls one of these and writes back what the answer
// says; quorvel-kb makes its choices through the same calls.

#include "kb/variables.h"

#include <string>
#include <vector>

namespace inference {

// Texts in UTF-8.
inline constexpr const char* MsgOneGoalOnly = "Возможен выбор только одной цели!";
inline const std::string MsgTooManyChosen =
    "Возможен выбор не более " + std::to_string(MaxSelected) + " компонентов!";

// What a choosing command did.
enum class TChoiceVerdict {
    Ignored, // there was no entry to choose: nothing changed and nothing is said
    Refused, // Message says why; nothing changed
    Taken,   // Rows are the names to append to the list of the choice
};

struct TChoiceAnswer {
    TChoiceVerdict Verdict = TChoiceVerdict::Ignored;
    std::string Message;
    std::vector<TName> Rows;
};

// Adds the fact Facts[factIndex] to the chosen components: its Id at the end of
// Selected and Known. Refused when Selected is full.
TChoiceAnswer ChooseComponent(int factIndex);

// Chooses the fact of Rules[ruleIndex] as the goal network: every fact with its Id
// goes into Goals (a loaded base may give two facts one Id), each one a row. Refused
// while a goal is chosen, whatever ruleIndex is. Taken also when no fact has the Id.
TChoiceAnswer ChooseGoal(int ruleIndex);

// Removes Selected[position] and Known[position]; false when there is no such entry.
bool RemoveComponent(int position);

// Removes Goals[position]; false when there is no such entry.
bool RemoveGoal(int position);

// The kind of consultation that SelCount and GoalCount ask for.
enum class TConsultKind {
    Components, // components only: forward chaining
    GoalOnly,   // a goal network only: backward chaining
    Hypothesis, // both: the hypothesis check
    Nothing,    // nothing chosen
};
TConsultKind ConsultKind();

// The end of a consultation: the choice and the editor's picks are counted as empty.
void EndConsultation();

} // namespace inference
