#pragma once
// Filling Facts, Rules and RuleFact as the program fills them, for the tests and the
// benchmarks: a base as its records, loaded with kb::InstallBase.

#include "kb/editing.h"
#include "kb/kbfile.h"
#include "kb/variables.h"

#include <utility>
#include <vector>

namespace storefill {

// A fact as its record, and whether it has a rule: a rule of fewer than two
// constituents, which only the editor leaves, too. A rule whose Id no fact has stands
// as an entry of its own that puts no fact into Facts.
struct TEntry {
    kb::TKbRecord Record;
    bool Rule = false;
    bool NoFact = false;
};

// The store's base as entries, in the order of Facts, a rule without a fact after the
// fact of the rule before it.
inline std::vector<TEntry> Entries()
{
    const std::vector<kb::TKbRecord> records = kb::StoreRecords();
    std::vector<TEntry> entries;
    std::size_t next = 0;
    for (int r = 1; r <= RuleCount; ++r) {
        if (RuleFact[r] == 0) {
            TEntry entry{{}, true, true};
            entry.Record.Id = Rules[r].Id;
            entry.Record.Count = Rules[r].Count;
            entry.Record.Parts = Rules[r].Parts;
            entry.Record.IsGoal = Rules[r].IsGoal;
            entries.push_back(entry);
            continue;
        }
        while (next < static_cast<std::size_t>(RuleFact[r]))
            entries.push_back({records[next++]});
        entries.back().Rule = true;
    }
    while (next < records.size())
        entries.push_back({records[next++]});
    return entries;
}

// Fills the tables as a load does. A rule of fewer than two constituents, which no file
// gives, is loaded with two and cut down as the editor's "Удалить" cuts it
// (kb::RemovePart); the fact of an entry without one is taken out of Facts after, its
// rule left with RuleFact 0. False, with the tables as they were, when the store cannot
// hold the entries.
inline bool Install(const std::vector<TEntry>& entries)
{
    std::vector<kb::TKbRecord> records;
    std::vector<std::pair<int, int>> cuts; // the fact and the Count its rule keeps
    for (const TEntry& entry : entries) {
        kb::TKbRecord record = entry.Record;
        if (entry.Rule && !record.IsDerived()) {
            cuts.emplace_back(static_cast<int>(records.size()) + 1, PartsInUse(record.Count));
            for (int m = PartsInUse(record.Count) + 1; m <= 2; ++m)
                record.Parts[m] = 0;
            record.Count = 2;
        }
        records.push_back(record);
    }
    if (!kb::StoreOverflows(records, kb::TOverflowScan::First).empty())
        return false;
    kb::InstallBase(records);
    for (const auto& [fact, count] : cuts)
        for (int r = 1; r <= RuleCount; ++r)
            while (RuleFact[r] == fact && Rules[r].Count > count)
                kb::RemovePart(r, Rules[r].Count);
    std::vector<int> moved(entries.size() + 1, 0);
    int kept = 0;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        if (entries[k].NoFact)
            continue;
        moved[k + 1] = ++kept;
        Facts[kept] = Facts[static_cast<int>(k) + 1];
    }
    FactCount = kept;
    for (int r = 1; r <= RuleCount; ++r)
        RuleFact[r] = moved[static_cast<std::size_t>(RuleFact[r])];
    return true;
}

} // namespace storefill
