/*
 * Edits the tables Facts, Rules and RuleFact and the list of picks, with all indices counted from
 * 1. Adding a fact runs its tests first and writes only when they all pass, so a refusal leaves
 * the tables untouched. RuleFact ties a rule to the index of its fact, not to the Id, which is why
 * removing a fact must renumber it.
 */
#include "editing.h"

#include "cp1251.h"

#include <algorithm>
#include <string>

namespace kb {

namespace {

// The tests of a new fact in the order of TAddRefusal; name receives the Windows-1251
// bytes once they are known.
TAddRefusal RefusalOf(bool derived, std::string_view utf8Name, std::string& name)
{
    if (derived && PickCount <= 0)
        return TAddRefusal::NoPicks;
    if (FactCount >= MaxFacts)
        return TAddRefusal::FactsFull;
    if (derived && RuleCount >= MaxRules)
        return TAddRefusal::RulesFull;
    // A pick equal to the coming Id would make the fact its own constituent.
    if (derived && !PicksNameFacts(NextFactId()))
        return TAddRefusal::BadPick;
    if (!Utf8ToCp1251(utf8Name, name))
        return TAddRefusal::BadChars;
    // Names are compared as stored bytes, so this test can only follow the conversion that fills
    // name.
    if (NameExists(name))
        return TAddRefusal::NameTaken;
    if (derived && PickCount > MaxPartsPicked)
        return TAddRefusal::PartsFull;
    return TAddRefusal::None;
}

int AppendFact(std::string_view name)
{
    // Taken before anything is written, so it is the same Id that RefusalOf checked the picks
    // against.
    const std::int32_t id = NextFactId();
    ++FactCount;
    Facts[FactCount].Id = id;
    Facts[FactCount].Name = TName::FromBytes(name);
    return FactCount;
}

// Tests no capacity itself: RefusalOf must have passed first, and the fact must already be in
// Facts, since its Id is read from there.
int AppendRuleFromPicks(int fact)
{
    ++RuleCount;
    RuleFact[RuleCount] = fact;
    TRule& rule = Rules[RuleCount];
    rule.Id = Facts[fact].Id;
    rule.Count = PickCount;
    rule.IsGoal = 1;
    for (int m = 1; m <= PickCount; ++m)
        rule.Parts[m] = Picks[m];
    return RuleCount;
}

TAdded AddFact(bool derived, std::string_view utf8Name)
{
    std::string name;
    TAdded added;
    added.Refusal = RefusalOf(derived, utf8Name, name);
    if (added.Refusal != TAddRefusal::None)
        return added;
    added.Fact = AppendFact(name);
    if (derived)
        added.Rule = AppendRuleFromPicks(added.Fact);
    return added;
}

} // namespace

TAdded AddSimpleFact(std::string_view utf8Name)
{
    return AddFact(false, utf8Name);
}

TAdded AddDerivedFact(std::string_view utf8Name)
{
    return AddFact(true, utf8Name);
}

bool NameExists(std::string_view name)
{
    for (int i = 1; i <= FactCount; ++i)
        if (Facts[i].Name.View() == name)
            return true;
    return false;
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
    for (int m = 1; m <= std::min<int>(PickCount, MaxPicks); ++m)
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

// Does not ask FactInUse: constituents of other rules that hold this Id stay as they are.
void RemoveFact(int index)
{
    if (index < 1 || index > FactCount)
        return;
    // Whose each rule is, taken while Facts still stands as it did.
    kb::TTable<std::int32_t, MaxRules> owner;
    for (int r = 1; r <= RuleCount; ++r)
        owner[r] = FactOfRule(r);
    Facts.RemoveAt(FactCount, index);
    int kept = 0;
    for (int r = 1; r <= RuleCount; ++r) {
        if (owner[r] == index)
            continue;
        // kept never passes r, so the rules can be moved down in place without overwriting one
        // still to be read.
        Rules[++kept] = Rules[r];
        // Facts behind the removed one moved up by one: with index 3, a rule of fact 5 now belongs
        // to fact 4, and one of fact 2 keeps its number.
        RuleFact[kept] = owner[r] > index ? owner[r] - 1 : owner[r];
    }
    RuleCount = kept;
}

bool RemovePart(int rule, int position)
{
    if (rule < 1 || rule > RuleCount)
        return false;
    TRule& r = Rules[rule];
    std::int32_t count = PartsInUse(r.Count);
    if (position < 1 || position > count)
        return false;
    // RemoveAt lowers the count it is given, so the local count is stored back afterwards.
    r.Parts.RemoveAt(count, position);
    r.Count = count;
    return true;
}

std::vector<TPartRow> ListParts(int fact)
{
    std::vector<TPartRow> rows;
    for (int r = 1; r <= RuleCount; ++r) {
        if (FactOfRule(r) != fact)
            continue;
        for (int m = 1; m <= PartsInUse(Rules[r].Count); ++m) {
            const std::size_t before = rows.size();
            for (int j = 1; j <= FactCount; ++j)
                if (Facts[j].Id == Rules[r].Parts[m])
                    rows.push_back({j, r, m});
            // No fact matched, so the row carries 0; rule and position still let RemovePart find
            // the constituent.
            if (rows.size() == before)
                rows.push_back({0, r, m});
        }
    }
    return rows;
}

} // namespace kb
