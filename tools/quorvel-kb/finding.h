#pragma once
// One finding of check: a problem that the program cannot take, or a warning of what it
// takes but what misleads.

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

} // namespace kbtool
