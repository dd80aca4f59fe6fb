#pragma once
// Every problem that a knowledge-base file can hold for the program: what the store
// cannot take, what the load passes over unchecked, and what makes a consultation give
// no answer or a surprising one.

#include "finding.h"
#include "records.h"

#include <string>
#include <vector>

namespace kbtool {

// A network whose expansion comes within this many entries of what a consultation
// holds is warned of.
inline constexpr int FewEntries = 4;

// The problems of a file whose records have been read, the errors first, then the
// warnings. Loads the records into the store, when the program would, to try the goals
// and the networks on it.
std::vector<TProblem> CheckBase(const kb::TBaseRead& read);

} // namespace kbtool
