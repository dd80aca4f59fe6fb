#pragma once
// What check warns of: what the program takes without a word but what misleads a user
// of the window or the base's engineer: facts nothing uses, rules that cannot be told
// apart, a network inside a network, look-alike names, multiplicities that components →
// network passes over.

#include "finding.h"
#include "records.h"

#include <string>
#include <string_view>
#include <vector>

namespace kbtool {

// The warnings that the records give, each kind in file order.
std::vector<TProblem> RecordWarnings(const std::vector<kb::TKbRecord>& records);

// A name as it reads (Windows-1251 bytes): case folded, ё as е, runs of blanks as one and
// none at the ends, and Latin letters that look like Cyrillic ones as those.
std::string ReadsAs(std::string_view name);

} // namespace kbtool
