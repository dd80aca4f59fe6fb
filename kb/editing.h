#pragma once
// The editor's work on the tables: adding a fact with its rule, picking constituents,
// deleting a fact that no rule uses and removing one constituent of a rule. Every
// operation stays inside the tables and refuses a step that would pass a capacity.

#include "variables.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace kb {

// The most constituents that one derived fact may be given.
inline constexpr int MaxPartsPicked = TRule::MaxParts;

// Why a new fact was not added. The tests run in this order and the first that fails
// is the cause; nothing is written then.
enum class TAddRefusal {
    None,
    NoPicks,   // a derived fact with nothing picked
    FactsFull, // Facts holds MaxFacts facts
    RulesFull, // a derived fact, and Rules holds MaxRules rules
    BadPick,   // a derived fact with a pick that names no fact or the new fact itself
    BadChars,  // the name is not UTF-8 or holds a character that Windows-1251 cannot
    NameTaken, // some fact has exactly this name
    PartsFull, // more picks than one rule holds
};

// What adding a fact did: the new fact's index in Facts and its rule's index in Rules
// (0 for a simple fact), or nothing with the cause.
struct TAdded {
    TAddRefusal Refusal = TAddRefusal::None;
    int Fact = 0;
    int Rule = 0;
};

// A simple fact named by utf8Name: NextFactId() and the first 40 bytes of the name.
TAdded AddSimpleFact(std::string_view utf8Name);

// A derived fact named by utf8Name, with its rule made of Picks[1..PickCount] in
// picking order and marked as a complete network. The picks stay as they are.
TAdded AddDerivedFact(std::string_view utf8Name);

// True when some fact's name is exactly these bytes (same length, case counts).
bool NameExists(std::string_view name);

// Appends a picked constituent; false when MaxPartsPicked are picked already.
bool AddPick(std::int32_t id);

// True when every pick names a fact and none is newId.
bool PicksNameFacts(std::int32_t newId);

// True when id is a constituent of any rule.
bool FactInUse(std::int32_t id);

// Removes Facts[index] and its own rule; the entries behind move up. A rule of another
// fact that shares the Id stays with that fact.
void RemoveFact(int index);

// Removes Parts[position] of Rules[rule]; the constituents behind move up. False when
// rule or position lies outside what is in use.
bool RemovePart(int rule, int position);

// One row of the list of constituents: the fact whose name the row shows, and the
// constituent it stands for.
struct TPartRow {
    int Fact;     // index in Facts; 0 when no fact has the constituent's Id
    int Rule;     // index in Rules
    int Position; // index in that rule's Parts
};

// The rows that list the constituents of Facts[fact]: for its own rule, for each
// constituent, every fact with that Id in table order, or one row with Fact 0 when no
// fact has it, so that every constituent can be seen and removed.
std::vector<TPartRow> ListParts(int fact);

} // namespace kb
