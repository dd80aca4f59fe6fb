#pragma once
// Findings of check that the base's engineer means, kept beside the base in a small
// text file that check reads when it is there: FILE.dat's marks are FILE.marks (a name
// without .dat gets .marks added). The record file has no room for them, and they never
// go into it. UTF-8, one mark a line, blank lines and lines that start with '#' ignored:
//
//   KIND ID [ID ...]: why the finding is meant
//
//   repeated-constituent 29 30: two workstations to a network, as the hypothesis check counts
//
// A mark names the kind of a warning and the facts it concerns, each by the Id that the
// finding names first (the rule's for repeated-constituent, the network's for
// nearly-full, the first of a group's); every reason is given. A marked warning is told
// as a note, with the mark's line and reason, and fails no check, --strict or not. Errors
// cannot be marked; a mark that no warning answers is warned of (stale-mark), so that the
// marks stay true to the base.

#include "finding.h"

#include "kb/kbtext.h"

#include <string>
#include <string_view>
#include <vector>

namespace kbtool {

struct TMark {
    std::string Kind;
    std::vector<std::int32_t> Ids;
    std::string Reason; // UTF-8
    int Line = 0;
};

// Where check looks for the marks of the base at basePath.
std::string MarksPathOf(const std::string& basePath);

// Reads a marks file; false at the first line that is not well-formed, with error naming it.
bool ParseMarks(std::string_view text, std::vector<TMark>& marks, kb::TTextError& error);

// The warnings that a mark (read from file) or a kind allowed on the command line answers
// become notes; a mark that answers none adds a stale-mark warning.
void ApplyMarks(std::vector<TProblem>& problems, const std::vector<TMark>& marks, const std::string& file,
    const std::vector<std::string>& allowed);

} // namespace kbtool
