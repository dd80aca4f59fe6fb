#pragma once
// A consultation as the main window runs it: the choices made one by one as its arrow
// buttons make them, then its Result command, with the same inference code; and the
// explainer's account of how the answer was reached, in words, as JSON and as a bill of
// materials. Works on the loaded store.

#include "commands.h"

#include "inference/explain.h"
#include "kb/variables.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kbtool {

struct TChoice {
    bool Goal = false;  // a goal network from ListBox5, else a component from ListBox3
    std::int32_t Id = 0;
};

// Texts in UTF-8.
struct TConsultation {
    inference::TConsultKind Kind = inference::TConsultKind::Nothing;
    std::vector<TName> Lbneobh;
    std::vector<TName> Lbout;
    std::vector<TName> Lblish;
    std::optional<std::string> Label7; // the new caption; nothing when it is not changed
    std::vector<std::string> Refusals; // the messages of choices refused, shown while choosing
    std::vector<std::string> Messages; // the messages of the Result command, in the order shown
    inference::TExplanation Explanation; // how the answer was reached
};

// The positions in Facts of the facts of this name.
std::vector<int> FactsNamed(const std::string& utf8Name);

// The Id that a component's name stands for; nothing with error set when no fact, or
// facts of different Ids, have that name (with the names that read nearest to it).
std::optional<std::int32_t> ComponentByName(const std::string& utf8Name, std::string& error);
// The same for a goal, which the window takes from the derived facts only.
std::optional<std::int32_t> GoalByName(const std::string& utf8Name, std::string& error);
// "no fact is named «x»", with the names of the base that read nearest to it; of the
// derived facts only when goals.
std::string NoFactNamed(const std::string& utf8Name, bool goals);
// Whether the window lists the id among the goals (it lists every fact's id among the
// components).
bool IsGoalId(std::int32_t id);

// The choices that the command line's arguments name in the loaded base, in order;
// nothing with the usage error reported when one names nothing that the window would offer.
std::optional<std::vector<TChoice>> ChoicesOf(const TInput& input);

// Makes the choices one by one, as the window's arrow buttons do; the messages of the
// choices that the window refuses, in order.
std::vector<std::string> Choose(const std::vector<TChoice>& choices);

TConsultation Consult(const std::vector<TChoice>& choices);

// The explainer's words in the user's language (English for JSON).
const inference::TWords& Words();

// «name» (Id) of the explanation, the name escaped, or the bare Id without one.
std::string ExplainedTitle(std::int32_t id, const TName* name);

// When the components assembled no network: what each network lacks, a line each,
// nearest first, in the user's language; empty otherwise.
std::vector<std::string> WhyNot(const TConsultation& consultation);

// How the answer was reached, in words, a line each, names escaped.
std::string ExplanationText(const TConsultation& consultation);
// The same as a structure: the question, the refusals, the passes, the why-not lines,
// the composition tree, the totals, the hypothesis table and the bill of materials.
nlohmann::json ExplanationJson(const TConsultation& consultation);
// The components of the answer grouped with their counts, a line each; or as the
// window's CSV file.
std::string BillText(const TConsultation& consultation);
std::string BillCsv(const TConsultation& consultation);

// The Ids in order, separated by ", ".
std::string JoinIds(const std::vector<std::int32_t>& ids);

// «name» (Id) of the first fact with the Id, the name escaped, or the bare Id when no
// fact has it.
std::string Title(std::int32_t id);

} // namespace kbtool
