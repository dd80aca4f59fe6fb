#pragma once
// Forward and backward chaining on the knowledge store. Both are procedures without
// arguments: they read the tables and report through Found, FoundId, Known, Needed and
// ChainFault. Neither allocates.

#include "kb/variables.h"

#include <algorithm>
#include <array>
#include <cstdint>

// Fires the rules pass after pass, starting from Known[1..KnownCount], until a rule
// marked as a complete network fires (Found = 1, FoundId = its Id) or a whole pass
// fires nothing (Found = 0). Every fact established is appended to Known.
void ForwardChain();

// Expands Goals[1..GoalCount] into Needed[1..NeedCount]: every derived entry is replaced
// by the constituents of all its rules until only facts without a rule remain. Found = 1
// when NeedCount differs from GoalCount. When a derived fact reachable from a goal is
// its own constituent (ChainFault = Cycle) or the expansion comes to more than
// MaxNeeded components (NeededFull), Needed is left empty, Found = 0 and FaultId names
// the fact. An expansion of more than MaxStepsOneByOne steps, or one whose work list
// would pass MaxNeeded on the way, is worked out level by level on counted copies
// instead, with the same result.
void BackwardChain();

// The most entries the expansion replaces one at a time, each step told to the observer.
inline constexpr int MaxStepsOneByOne = 4096;

namespace inference {

// The steps of the chaining and of the hypothesis check, told to whoever wants to show
// how an answer was reached, each with its subject. When the observer is called the
// tables already hold the state after the step.
enum class TStep {
    Pass,      // subject: the number of the forward pass that starts, from 1
    Fired,     // subject: the index in Rules of the rule that fired
    Goal,      // subject: the index in Goals of the goal just put into Needed
    Expanded,  // subject: the derived fact just replaced in Needed by its constituents
    Reduced,   // subject: the index in Rules of the rule whose fact's entries were just
               // replaced in Selected, through the levels below it; Selected holds the
               // components the reduction has given so far
    Cancelled, // subject: the fact just removed from both Selected and Needed
};

// Whoever watches the steps: Tell is called with Context and each step.
struct TStepObserver {
    void (*Tell)(void* context, TStep step, std::int32_t subject) = nullptr;
    void* Context = nullptr;
};
// Empty unless someone watches: the chaining then only tests it.
extern TStepObserver StepObserver;

inline void TellStep(TStep step, std::int32_t subject)
{
    if (StepObserver.Tell)
        StepObserver.Tell(StepObserver.Context, step, subject);
}

// Copies of a fact counted exactly up to far past anything the tables hold, and held
// there: a count that large only ever means "too many", so nothing overflows.
using TCopies = std::int64_t;
constexpr TCopies ManyCopies = TCopies(1) << 62;

inline TCopies AddCopies(TCopies a, TCopies b)
{
    return a >= ManyCopies - b ? ManyCopies : a + b;
}

inline TCopies TimesCopies(TCopies a, TCopies b)
{
    return a != 0 && b > ManyCopies / a ? ManyCopies : a * b;
}

// Components in the order a reduction or expansion appends them: one more than a table
// holds kept, all of them counted.
struct TComponents {
    std::array<std::int32_t, std::max(MaxSelected, MaxNeeded) + 1> Ids{};
    TCopies Count = 0;

    void Add(std::int32_t id)
    {
        if (Count < TCopies(Ids.size()))
            Ids[std::size_t(Count)] = id;
        Count = AddCopies(Count, 1);
    }
    void Add(const TComponents& other, TCopies times)
    {
        if (other.Count == 0)
            return;
        const auto kept = TCopies(Ids.size());
        TCopies at = Count;
        for (TCopies t = 0; t < times && at < kept; ++t)
            for (TCopies m = 0; m < other.Count && at < kept; ++m)
                Ids[std::size_t(at++)] = other.Ids[std::size_t(m)];
        Count = AddCopies(Count, TimesCopies(other.Count, times));
    }
};

// The index of the first rule whose Id is id, or 0 when no rule defines the fact.
int FirstRuleOf(std::int32_t id);

// Which rules replace a derived fact: all of them (backward chaining) or only the first
// in table order (the reduction of the chosen components).
enum class TExpansion { EveryRule, FirstRule };

// A depth-first search of the rules reachable from given facts, looking for a derived
// fact that is, directly or through other derived facts, its own constituent. Facts
// already searched are not searched again, so one search serves several starts.
class TCycleSearch {
public:
    explicit TCycleSearch(TExpansion expansion)
        : Expansion(expansion)
    {
    }

    // True when a cycle is reachable from start; CycleId is then a fact on it.
    bool From(std::int32_t start);
    std::int32_t CycleId = 0;

private:
    enum TState : std::uint8_t { Unseen, OnPath, Done };
    struct TFrame {
        int Node; // first rule of the fact being searched, its state's index
        int Rule; // the rule whose constituents are being walked
        int Part; // the constituent last looked at
    };

    TExpansion Expansion;
    std::array<TState, MaxRules + 1> State{};
    // Each frame holds a different derived fact, so the path is never longer than Rules.
    std::array<TFrame, MaxRules> Path{};
};

} // namespace inference
