#pragma once
// Every problem that a knowledge-base file can hold for the program: what the store
// cannot take, what the load passes over unchecked, and what makes a consultation give
// no answer or a surprising one.

#include "records.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kbtool {

struct TProblem {
    std::string Kind;              // a fixed word, for scripts: "duplicate-id", "cycle", ...
    std::vector<std::int32_t> Ids; // the facts concerned
    std::string Text;              // one line for a person, UTF-8
    bool Warning = false;          // what the program takes, but what misleads; else an error
};

// A network whose expansion comes within this many entries of what a consultation
// holds is warned of.
inline constexpr int FewEntries = 4;

// The problems of the file at path, whose records have been read, the errors first, then
// the warnings. Loads the base into the store, when the program would, to try the goals
// and the networks on it.
std::vector<TProblem> CheckBase(const std::string& path, const TRecordRead& read);

} // namespace kbtool
