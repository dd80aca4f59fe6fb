#pragma once
// A program run as a child with a time limit: its standard input given whole and its
// standard output taken whole, both at once so that neither side waits on a full pipe;
// stopped with SIGKILL once the limit has passed.

#include <string>
#include <vector>

namespace kbtool {

struct TTimedRun {
    int StartError = 0;    // errno when the program could not be started; nothing else then
    bool TimedOut = false; // stopped at the limit; Out is then empty
    int Status = 0;        // as waitpid gives it
    std::string Out;
};

// Runs program, found on the search path, with the arguments after its name.
TTimedRun RunWithTimeLimit(const char* program, const std::vector<std::string>& args, const std::string& input,
    double seconds);

} // namespace kbtool
