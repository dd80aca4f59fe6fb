#pragma once
// The knowledge store: the facts and rules of the knowledge base and the working
// storage of a consultation, in global tables of fixed capacity with explicit
// counters. Windows and procedures read and write them directly.

#include "table.h"

#include <array>
#include <cstdint>
#include <string_view>

// A name as the knowledge-base file holds it: up to 40 Windows-1251 bytes and a length.
struct TName {
    static constexpr int MaxLength = 40;

    std::uint8_t Length = 0;
    std::array<char, MaxLength> Chars{};

    // The first 40 bytes of text (all of it when shorter).
    static TName FromBytes(std::string_view text);
    std::string_view View() const { return {Chars.data(), Length}; }
    bool operator==(const TName& other) const { return View() == other.View(); }
};

struct TFact {
    std::int32_t Id = 0;
    TName Name;
};

struct TRule {
    static constexpr int MaxParts = 10;

    std::int32_t Id = 0;
    std::int32_t Count = 0;
    kb::TTable<std::int32_t, MaxParts> Parts;
    std::uint8_t IsGoal = 0;
};

// Why the last chaining or reduction gave no answer although the base was consulted.
enum class TChainFault : std::int32_t {
    None,
    NeededFull,   // the expansion would take Needed past its capacity
    SelectedFull, // reducing the chosen components would take Selected past its capacity
    Cycle,        // FaultId is a derived fact that is, directly or not, its own constituent
};

inline constexpr int MaxFacts = 50;
inline constexpr int MaxRules = 40;
inline constexpr int MaxSelected = 30;
inline constexpr int MaxPicks = 30;
// Every chosen component plus every derived fact that can be established once.
inline constexpr int MaxKnown = MaxSelected + MaxRules;
inline constexpr int MaxGoals = 5;
inline constexpr int MaxNeeded = 30;

extern kb::TTable<TFact, MaxFacts> Facts;
extern std::int32_t FactCount;
extern kb::TTable<TRule, MaxRules> Rules;
extern std::int32_t RuleCount;
// RuleFact[r]: the position in Facts of the fact whose rule Rules[r] is. Facts of a
// loaded base may share an Id, and then the Id alone does not say whose rule it is.
// Whatever writes Rules writes it too: the load (kb::InstallBase) and the editor.
extern kb::TTable<std::int32_t, MaxRules> RuleFact;

// The components chosen in the main window.
extern kb::TTable<std::int32_t, MaxSelected> Selected;
extern std::int32_t SelCount;
// The constituents picked in the editor for the next derived fact.
extern kb::TTable<std::int32_t, MaxPicks> Picks;
extern std::int32_t PickCount;

extern kb::TTable<std::int32_t, MaxKnown> Known;
extern std::int32_t KnownCount;
extern kb::TTable<std::int32_t, MaxGoals> Goals;
extern std::int32_t GoalCount;
extern kb::TTable<std::int32_t, MaxNeeded> Needed;
extern std::int32_t NeedCount;

extern std::int32_t Found;
extern std::int32_t FoundId;
extern TChainFault ChainFault;
extern std::int32_t FaultId;

// The position in Facts of the first fact with this Id, or 0 when no fact has it.
int FactIndexOf(std::int32_t id);

// The position in Facts of the fact whose rule Rules[r] is.
inline int FactOfRule(int r)
{
    return RuleFact[r];
}

// How many entries of Parts a Count stands for (a Count read from a file may lie
// outside 0..10).
inline int PartsInUse(std::int32_t count)
{
    return count < 0 ? 0 : count > TRule::MaxParts ? TRule::MaxParts : count;
}

// The Id of a new fact: the last fact's Id plus one, or 1 for an empty table; when that
// Id is already taken (a loaded base whose Ids do not rise), the largest Id plus one.
std::int32_t NextFactId();
