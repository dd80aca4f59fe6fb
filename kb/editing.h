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

// Why a new fact cannot be added as it stands.
enum class TNewFactFault {
    None,
    FactsFull, // Facts holds MaxFacts facts
    RulesFull, // a derived fact, and Rules holds MaxRules rules
    BadPick,   // a derived fact with a pick that names no fact or the new fact itself
};

// The capacity and pick tests that come before a new fact is taken.
TNewFactFault CheckNewFact(bool derived);

// True when some fact's name is exactly these bytes (same length, case counts).
bool NameExists(std::string_view name);

// Appends a fact with NextFactId() and the first 40 bytes of name; returns its index
// in Facts, or 0 when Facts is full.
int AppendFact(std::string_view name);

// Appends the rule of Facts[fact] made of Picks[1..PickCount], marked as a complete
// network; false (nothing written) when Rules is full or the picks do not fit a rule.
bool AppendRuleFromPicks(int fact);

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
    int Fact;     // index in Facts
    int Rule;     // index in Rules
    int Position; // index in that rule's Parts
};

// The rows that list the constituents of Facts[fact]: for its own rule, for each
// constituent, every fact with that Id in table order. A constituent that names no
// fact has no row.
std::vector<TPartRow> ListParts(int fact);

} // namespace kb
