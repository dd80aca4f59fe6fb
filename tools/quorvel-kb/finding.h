#pragma once
// One finding of check: a problem that the program cannot take, or a warning of what it
// takes but what misleads.

#include "kb/facttitle.h"
#include "kb/kbfile.h"
#include "kb/kbtext.h"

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

// How a finding names a fact: «name» (Id 5), the name escaped.
inline std::string Title(const TName& name, std::int32_t id)
{
    return kb::FactTitle(kb::EscapedName(name), "Id " + std::to_string(id));
}

inline std::string Title(const kb::TKbRecord& record)
{
    return Title(record.Name, record.Id);
}

// Whether the load makes a rule of the record and keeps it.
inline bool LoadsAsRule(const kb::TKbRecord& record)
{
    return record.IsDerived() && record.Count <= TRule::MaxParts;
}

} // namespace kbtool
