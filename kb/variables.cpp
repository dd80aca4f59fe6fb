/*
 * Defines the store's global tables and counters, which start out empty, and the few functions
 * that build names, look up facts by Id and choose new Ids. The lookups trust FactCount to say how
 * much of Facts is in use.
 */
#include "variables.h"

#include <algorithm>
#include <limits>

TName TName::FromBytes(std::string_view text)
{
    TName name;
    // The minimum is taken before narrowing to a byte: 300 characters give 40, not 300 modulo 256.
    name.Length = static_cast<std::uint8_t>(std::min<std::size_t>(text.size(), MaxLength));
    std::copy_n(text.data(), name.Length, name.Chars.data());
    return name;
}

kb::TTable<TFact, MaxFacts> Facts;
std::int32_t FactCount = 0;
kb::TTable<TRule, MaxRules> Rules;
std::int32_t RuleCount = 0;
kb::TTable<std::int32_t, MaxRules> RuleFact;
kb::TTable<std::int32_t, MaxSelected> Selected;
std::int32_t SelCount = 0;
kb::TTable<std::int32_t, MaxPicks> Picks;
std::int32_t PickCount = 0;
kb::TTable<std::int32_t, MaxKnown> Known;
std::int32_t KnownCount = 0;
kb::TTable<std::int32_t, MaxGoals> Goals;
std::int32_t GoalCount = 0;
kb::TTable<std::int32_t, MaxNeeded> Needed;
std::int32_t NeedCount = 0;
std::int32_t Found = 0;
std::int32_t FoundId = 0;
TChainFault ChainFault = TChainFault::None;
std::int32_t FaultId = 0;

int FactIndexOf(std::int32_t id)
{
    // Entries past FactCount must stay out: an unused one has Id 0 and would make 0 look taken.
    for (int i = 1; i <= FactCount; ++i)
        if (Facts[i].Id == id)
            return i;
    return 0;
}

std::int32_t NextFactId()
{
    if (FactCount == 0)
        return 1;
    constexpr std::int64_t Top = std::numeric_limits<std::int32_t>::max();
    // Added in 64 bits, so the highest Id does not overflow. With Ids 5, 9, 4 the next would be 5,
    // which is taken, so the result is 10.
    const std::int64_t next = std::int64_t(Facts[FactCount].Id) + 1;
    if (next <= Top && FactIndexOf(static_cast<std::int32_t>(next)) == 0)
        return static_cast<std::int32_t>(next);
    std::int64_t largest = Facts[1].Id;
    for (int i = 2; i <= FactCount; ++i)
        largest = std::max<std::int64_t>(largest, Facts[i].Id);
    if (largest < Top)
        return static_cast<std::int32_t>(largest + 1);
    // The largest Id is taken up to the top of the range: the smallest free positive Id.
    std::int64_t candidate = 1;
    // This ends by FactCount + 1 at the latest, as the facts cannot occupy more Ids than that.
    while (FactIndexOf(static_cast<std::int32_t>(candidate)) != 0)
        ++candidate;
    return static_cast<std::int32_t>(candidate);
}
