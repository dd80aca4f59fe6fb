#pragma once
// Why not: the chosen components checked as a hypothesis against every network in
// turn, with the window's own evaluation, so that a choice that assembles nothing
// learns which network it comes closest to (quorvel-kb nearest, and the explanation of
// a consultation that assembles none).

#include "kb/variables.h"

#include <cstdint>
#include <string>
#include <vector>

namespace inference {

struct TNearness {
    std::int32_t Id = 0;
    bool Network = false;          // IsGoal 1, else an assembly
    int Distance = 0;              // rows missing plus rows superfluous
    bool Faulty = false;           // the check gave a message instead of an answer
    std::vector<TName> Missing;    // lbout, as the window shows it
    std::vector<TName> Surplus;    // lblish
    std::vector<std::string> Messages; // the window's messages after "Результат", UTF-8
};

// Checks the components in Selected (chosen as the window chooses them) against every
// network, or every derived fact with all, each as the window's only goal; those that
// use the most of the choice first (fewer superfluous, then fewer missing), ties in file
// order, the checks that failed last. The choice is left empty.
std::vector<TNearness> Nearest(bool all);

} // namespace inference
