#pragma once
// The base that the consultation tests ask, in the store and in the main window alike:
// the hypothesis example's base with a few networks for the edge cases, each derived
// fact followed by its rule.

#include "store_fill.h"

namespace consultbase {

enum : int {
    Adapter = 1,     // A
    Cable = 2,       // B
    Hub = 3,         // C
    Connector = 4,   // D
    Terminator = 5,  // E
    Segment = 50,    // S = [C, D]
    Segment2 = 51,   // [C, E]
    Loop = 60,       // [Ring]
    Ring = 61,       // [Loop]
    Bulk = 70,       // ten times D
    Ethernet = 100,  // N = [A, S, B]
    TokenRing = 101, // [S, Segment2]: uses C twice
    Arcnet = 102,    // [E]: comes down to a single component
    Fddi = 103,      // no constituents; not a complete network, or it would always be built
    Circular = 104,  // [Loop]: reaches a cycle
    Backbone = 105,  // [Bulk, Bulk, Bulk, E]: 31 components
    Lost = 110,      // [A, 77]: 77 names no fact
    Stray = 111,     // [E, 79]: an assembly with a constituent that names no fact
    Phantom = 112,   // [77, 78]: no constituent names a fact
};

// Adds the base to the store.
inline void Fill()
{
    using storefill::Times;
    storefill::AddFact(Adapter, "Адаптер");
    storefill::AddFact(Cable, "Кабель");
    storefill::AddFact(Hub, "Концентратор");
    storefill::AddFact(Connector, "Разъём");
    storefill::AddFact(Terminator, "Терминатор");
    const struct {
        int Id;
        const char* Name;
        storefill::TRuleRow Rule;
    } derived[] = {
        {Segment, "Сегмент", {Segment, {Hub, Connector}, 0}},
        {Segment2, "Сегмент 2", {Segment2, {Hub, Terminator}, 0}},
        {Loop, "Петля", {Loop, {Ring}, 0}},
        {Ring, "Кольцо", {Ring, {Loop}, 0}},
        {Bulk, "Большая сборка", {Bulk, Times(10, Connector), 0}},
        {Ethernet, "Ethernet", {Ethernet, {Adapter, Segment, Cable}, 1}},
        {TokenRing, "Token Ring", {TokenRing, {Segment, Segment2}, 1}},
        {Arcnet, "Arcnet", {Arcnet, {Terminator}, 1}},
        {Fddi, "FDDI", {Fddi, {}, 0}},
        {Circular, "Кольцевая", {Circular, {Loop}, 1}},
        {Backbone, "Магистраль", {Backbone, {Bulk, Bulk, Bulk, Terminator}, 1}},
        {Lost, "Неполная", {Lost, {Adapter, 77}, 1}},
        {Phantom, "Призрачная", {Phantom, {77, 78}, 1}},
        {Stray, "Сборка с пропуском", {Stray, {Terminator, 79}, 0}},
    };
    for (const auto& d : derived) {
        storefill::AddFact(d.Id, d.Name);
        storefill::AddRule(d.Rule);
    }
}

} // namespace consultbase
