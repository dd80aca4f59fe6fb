#pragma once
// A consultation as the main window runs it: the choices made one by one as its arrow
// buttons make them, then its Result command, with the same inference code; and the
// steps of the chaining that led to the answer. Works on the loaded store.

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
    char Kind = 'D'; // A components only, B goal only, C hypothesis check, D nothing chosen
    std::vector<std::string> Lbneobh;
    std::vector<std::string> Lbout;
    std::vector<std::string> Lblish;
    std::optional<std::string> Label7; // the new caption; nothing when it is not changed
    std::vector<std::string> Messages; // every message box, in the order shown
    std::vector<std::string> Trace;    // how the answer was reached, one line each
};

// The Id that a component's name stands for; nothing with error set when no fact, or
// facts of different Ids, have that name.
std::optional<std::int32_t> ComponentByName(const std::string& utf8Name, std::string& error);
// The same for a goal, which the window takes from the derived facts only.
std::optional<std::int32_t> GoalByName(const std::string& utf8Name, std::string& error);
// Whether the window lists the id among the goals (it lists every fact's id among the
// components).
bool IsGoalId(std::int32_t id);

TConsultation Consult(const std::vector<TChoice>& choices);

} // namespace kbtool
