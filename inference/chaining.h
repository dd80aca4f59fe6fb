#pragma once
// Forward and backward chaining on the knowledge store. Both are procedures without
// arguments: they read the tables and report through Found, FoundId, Known, Needed and
// ChainFault. Neither allocates.

#include "kb/variables.h"

#include <array>
#include <cstdint>

// Fires the rules pass after pass, starting from Known[1..KnownCount], until a rule
// marked as a complete network fires (Found = 1, FoundId = its Id) or a whole pass
// fires nothing (Found = 0). Every fact established is appended to Known.
void ForwardChain();

// Expands Goals[1..GoalCount] into Needed[1..NeedCount]: every derived entry is replaced
// by the constituents of all its rules until only facts without a rule remain. Found = 1
// when NeedCount differs from GoalCount. When a derived fact reachable from a goal is
// its own constituent (ChainFault = Cycle) or Needed would overflow (NeededFull),
// Needed is left empty, Found = 0 and FaultId names the fact.
void BackwardChain();

namespace inference {

// The steps of the chaining and of the hypothesis check, told to whoever wants to show
// how an answer was reached, each with its subject. When the observer is called the
// tables already hold the state after the step.
enum class TStep {
    Pass,      // subject: the number of the forward pass that starts, from 1
    Fired,     // subject: the index in Rules of the rule that fired
    Goal,      // subject: the index in Goals of the goal just put into Needed
    Expanded,  // subject: the derived fact just replaced in Needed by its constituents
    Reduced,   // subject: the index in Rules of the rule whose fact was just replaced in Selected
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
