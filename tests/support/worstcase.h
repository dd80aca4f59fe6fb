#pragma once
// The heaviest knowledge base the store can hold, and the consultations that cost the
// most on it while still giving an answer. Shared by the benchmarks and by the test
// that proves the chaining allocates nothing.
//
// Facts 1..10 are components; facts 11..50 are a chain of 40 networks, each of ten
// constituents: level L is components 2..10 and level L-1, level 1 is components 1..10.
// The levels lie in the table from the top down (fact 11 is level 40, fact 50 level 1),
// as a loaded file may hold them, so forward chaining establishes one level a pass:
// 40 passes over 40 rules, with Known growing to its capacity of 70.

#include "kb/cp1251.h"
#include "kb/kbfile.h"
#include "kb/variables.h"

#include <cstdint>
#include <string>
#include <vector>

namespace worstcase {

inline constexpr int Components = 10;
inline constexpr int Levels = MaxRules;

// The fact Id of a level, 1..Levels.
constexpr std::int32_t LevelId(int level)
{
    return Components + Levels + 1 - level;
}

// Backward chaining from this level ends with 9 + 9 + 10 = 28 entries in Needed; one
// level more would take it past its 30.
inline constexpr int DeepestGoal = 3;
inline constexpr int NeededAtDeepestGoal = 28;

inline TName NameOf(const std::string& utf8)
{
    std::string bytes;
    kb::Utf8ToCp1251(utf8, bytes);
    return TName::FromBytes(bytes);
}

// A fact for a record, by a name in UTF-8.
inline kb::TKbRecord FactRecord(std::int32_t id, const std::string& utf8)
{
    kb::TKbRecord record;
    record.Id = id;
    record.Name = NameOf(utf8);
    return record;
}

// Fills Facts and Rules to their capacities, as a load does, and empties the working
// storage.
inline void FillBase()
{
    SelCount = PickCount = KnownCount = GoalCount = NeedCount = 0;
    std::vector<kb::TKbRecord> records;
    for (int id = 1; id <= Components; ++id)
        records.push_back(FactRecord(id, "Компонент сети № " + std::to_string(id)));
    for (int level = Levels; level >= 1; --level) {
        kb::TKbRecord& record = records.emplace_back(FactRecord(LevelId(level), "Сеть уровня " + std::to_string(level)));
        record.Count = TRule::MaxParts;
        if (level == 1) {
            for (int m = 1; m <= TRule::MaxParts; ++m)
                record.Parts[m] = m;
        } else {
            for (int m = 1; m < TRule::MaxParts; ++m)
                record.Parts[m] = m + 1;
            record.Parts[TRule::MaxParts] = LevelId(level - 1);
        }
        record.IsGoal = level == Levels ? 1 : 0;
    }
    kb::InstallBase(records);
}

// Thirty chosen components, component 1 chosen 21 times before the others, so that
// every constituent is found only at the end of the starting entries.
inline void ChooseAllComponents()
{
    SelCount = 0;
    for (int k = 1; k <= MaxSelected - (Components - 1); ++k)
        Selected[++SelCount] = 1;
    for (int id = 2; id <= Components; ++id)
        Selected[++SelCount] = id;
    for (int j = 1; j <= SelCount; ++j)
        Known[j] = Selected[j];
    KnownCount = SelCount;
    GoalCount = 0;
}

inline void ChooseDeepestGoal()
{
    SelCount = KnownCount = 0;
    GoalCount = 1;
    Goals[1] = LevelId(DeepestGoal);
}

// The hypothesis "level 2 and components 2..9 and 1 make level 3": the reduction
// expands two levels, and of 28 entries on each side all but component 10 (missing)
// and one component 1 (superfluous) cancel.
inline void ChooseNearlyRightHypothesis()
{
    SelCount = 0;
    Selected[++SelCount] = LevelId(DeepestGoal - 1);
    for (int id = 2; id < Components; ++id)
        Selected[++SelCount] = id;
    Selected[++SelCount] = 1;
    for (int j = 1; j <= SelCount; ++j)
        Known[j] = Selected[j];
    KnownCount = SelCount;
    GoalCount = 1;
    Goals[1] = LevelId(DeepestGoal);
}

} // namespace worstcase
