#include "editing.h"

namespace kb {

TNewFactFault CheckNewFact(bool derived)
{
    if (FactCount >= MaxFacts)
        return TNewFactFault::FactsFull;
    if (!derived)
        return TNewFactFault::None;
    if (RuleCount >= MaxRules)
        return TNewFactFault::RulesFull;
    if (!PicksNameFacts(NextFactId()))
        return TNewFactFault::BadPick;
    return TNewFactFault::None;
}

bool NameExists(std::string_view name)
{
    for (int i = 1; i <= FactCount; ++i)
        if (Facts[i].Name.View() == name)
            return true;
    return false;
}

int AppendFact(std::string_view name)
{
    if (FactCount >= MaxFacts)
        return 0;
    const std::int32_t id = NextFactId();
    ++FactCount;
    Facts[FactCount].Id = id;
    Facts[FactCount].Name = TName::FromBytes(name);
    return FactCount;
}

bool AppendRuleFromPicks(std::int32_t id)
{
    if (RuleCount >= MaxRules || PickCount < 0 || PickCount > TRule::MaxParts)
        return false;
    ++RuleCount;
    TRule& rule = Rules[RuleCount];
    rule.Id = id;
    rule.Count = PickCount;
    rule.IsGoal = 1;
    for (int m = 1; m <= PickCount; ++m)
        rule.Parts[m] = Picks[m];
    return true;
}

bool AddPick(std::int32_t id)
{
    if (PickCount >= MaxPartsPicked || PickCount >= MaxPicks)
        return false;
    ++PickCount;
    Picks[PickCount] = id;
    return true;
}

bool PicksNameFacts(std::int32_t newId)
{
    for (int m = 1; m <= PickCount; ++m)
        if (Picks[m] == newId || FactIndexOf(Picks[m]) == 0)
            return false;
    return true;
}

bool FactInUse(std::int32_t id)
{
    for (int r = 1; r <= RuleCount; ++r)
        for (int m = 1; m <= PartsInUse(Rules[r].Count); ++m)
            if (Rules[r].Parts[m] == id)
                return true;
    return false;
}

void RemoveFact(int index)
{
    if (index < 1 || index > FactCount)
        return;
    const std::int32_t id = Facts[index].Id;
    Facts.RemoveAt(FactCount, index);
    for (int r = RuleCount; r >= 1; --r)
        if (Rules[r].Id == id)
            Rules.RemoveAt(RuleCount, r);
}

bool RemovePart(int rule, int position)
{
    if (rule < 1 || rule > RuleCount)
        return false;
    TRule& r = Rules[rule];
    std::int32_t count = PartsInUse(r.Count);
    if (position < 1 || position > count)
        return false;
    r.Parts.RemoveAt(count, position);
    r.Count = count;
    return true;
}

std::vector<TPartRow> ListParts(std::int32_t id)
{
    std::vector<TPartRow> rows;
    for (int r = 1; r <= RuleCount; ++r) {
        if (Rules[r].Id != id)
            continue;
        for (int m = 1; m <= PartsInUse(Rules[r].Count); ++m)
            for (int j = 1; j <= FactCount; ++j)
                if (Facts[j].Id == Rules[r].Parts[m])
                    rows.push_back({j, r, m});
    }
    return rows;
}

} // namespace kb
