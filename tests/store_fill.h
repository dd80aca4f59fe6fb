#pragma once
// Filling the knowledge store in tests: the core tests call these directly, the window
// tests through ResetStore, AddFact and AddRule of the test support.

#include "kb/cp1251.h"
#include "kb/variables.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace storefill {

struct TRuleRow {
    int Id;
    std::vector<int> Parts;
    int IsGoal = 1;
};

inline void Reset()
{
    Facts = {};
    Rules = {};
    Selected = {};
    Picks = {};
    Known = {};
    Goals = {};
    Needed = {};
    FactCount = RuleCount = SelCount = PickCount = KnownCount = GoalCount = NeedCount = 0;
    Found = FoundId = FaultId = 0;
    ChainFault = TChainFault::None;
}

inline void AddFact(int id, const char* utf8Name)
{
    std::string bytes;
    if (!kb::Utf8ToCp1251(utf8Name, bytes))
        ADD_FAILURE() << "not a Windows-1251 name: " << utf8Name;
    ++FactCount;
    Facts[FactCount].Id = id;
    Facts[FactCount].Name = TName::FromBytes(bytes);
}

inline void AddRule(const TRuleRow& row)
{
    ++RuleCount;
    TRule& rule = Rules[RuleCount];
    rule.Id = row.Id;
    rule.Count = static_cast<int>(row.Parts.size());
    for (int m = 1; m <= rule.Count; ++m)
        rule.Parts[m] = row.Parts[static_cast<std::size_t>(m - 1)];
    rule.IsGoal = static_cast<std::uint8_t>(row.IsGoal);
}

inline void AddRules(const std::vector<TRuleRow>& rows)
{
    for (const TRuleRow& row : rows)
        AddRule(row);
}

template <int N>
void Fill(kb::TTable<std::int32_t, N>& table, std::int32_t& count, const std::vector<int>& ids)
{
    count = 0;
    for (const int id : ids)
        table[++count] = id;
}

// The used part of a table of Ids, to compare with a list.
template <int N>
std::vector<int> Contents(const kb::TTable<std::int32_t, N>& table, int count)
{
    const auto used = table.Used(count);
    return {used.begin(), used.end()};
}

// n copies of id.
inline std::vector<int> Times(int n, int id)
{
    return std::vector<int>(static_cast<std::size_t>(n), id);
}

} // namespace storefill
