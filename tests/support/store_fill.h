#pragma once
// Filling the knowledge store in tests as the program fills it, through kb::InstallBase:
// the core tests call these directly, the window tests through ResetStore, AddFact and
// AddRule of the test support.

#include "store_install.h"

#include "kb/cp1251.h"
#include "kb/variables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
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
    RuleFact = {};
    Selected = {};
    Picks = {};
    Known = {};
    Goals = {};
    Needed = {};
    FactCount = RuleCount = SelCount = PickCount = KnownCount = GoalCount = NeedCount = 0;
    Found = FoundId = FaultId = 0;
    ChainFault = TChainFault::None;
}

// Installs the entries; a base larger than the store fails the test.
inline void InstallOrFail(const std::vector<TEntry>& entries)
{
    if (!Install(entries))
        ADD_FAILURE() << "more than the store holds";
}

// Appends a fact whose name is given in Windows-1251 bytes.
inline void AddFactBytes(int id, std::string_view bytes)
{
    std::vector<TEntry> entries = Entries();
    entries.push_back({});
    entries.back().Record.Id = id;
    entries.back().Record.Name = TName::FromBytes(bytes);
    InstallOrFail(entries);
}

inline void AddFact(int id, const char* utf8Name)
{
    std::string bytes;
    if (!kb::Utf8ToCp1251(utf8Name, bytes))
        ADD_FAILURE() << "not a Windows-1251 name: " << utf8Name;
    AddFactBytes(id, bytes);
}

// Gives the rule to the last fact of its Id that has none; without one, the rule has no
// fact in Facts.
inline void AddRule(const TRuleRow& row)
{
    std::vector<TEntry> entries = Entries();
    auto owner = std::find_if(entries.rbegin(), entries.rend(),
        [&](const TEntry& entry) { return entry.Record.Id == row.Id && !entry.Rule; });
    TEntry* entry = owner != entries.rend() ? &*owner : &entries.emplace_back(TEntry{{}, true, true});
    entry->Rule = true;
    kb::TKbRecord& record = entry->Record;
    record.Id = row.Id;
    record.Count = static_cast<int>(row.Parts.size());
    for (int m = 1; m <= record.Count; ++m)
        record.Parts[m] = row.Parts[static_cast<std::size_t>(m - 1)];
    record.IsGoal = static_cast<std::uint8_t>(row.IsGoal);
    InstallOrFail(entries);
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
