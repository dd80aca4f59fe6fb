#pragma once
// One finding of check: an error (what the program cannot take), a warning (what it takes
// but what misleads), or a note (a finding marked as intended, which fails no check).

#include "kb/facttitle.h"
#include "kb/kbfile.h"
#include "kb/kbtext.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kbtool {

enum class TLevel { Error, Warning, Note };

struct TProblem {
    std::string Kind;              // a fixed word, for scripts: "duplicate-id", "cycle", ...
    std::vector<std::int32_t> Ids; // the facts concerned, the one a mark names first
    std::string Meaning;           // what the kind means, the same for each finding of it
    std::string Text;              // this finding's facts, UTF-8
    TLevel Level = TLevel::Error;
    std::string Mark;              // for a note: where it was marked and why
};

// Every kind that check finds, the errors first, each with its level.
inline constexpr std::pair<const char*, TLevel> CheckKinds[] = {{"read-error", TLevel::Error},
    {"too-many-facts", TLevel::Error}, {"too-many-rules", TLevel::Error}, {"too-many-parts", TLevel::Error},
    {"duplicate-id", TLevel::Error}, {"duplicate-name", TLevel::Error}, {"missing-constituent", TLevel::Error},
    {"too-few-parts", TLevel::Error}, {"isgoal", TLevel::Error}, {"cycle", TLevel::Error},
    {"too-many-needed", TLevel::Error}, {"never-derived", TLevel::Error}, {"unused-component", TLevel::Warning},
    {"unused-assembly", TLevel::Warning}, {"same-constituents", TLevel::Warning},
    {"network-in-network", TLevel::Warning}, {"repeated-constituent", TLevel::Warning},
    {"look-alike-names", TLevel::Warning}, {"mixed-alphabets", TLevel::Warning}, {"nearly-full", TLevel::Warning},
    {"stale-mark", TLevel::Warning}};

inline bool IsCheckKind(std::string_view kind)
{
    return std::any_of(std::begin(CheckKinds), std::end(CheckKinds), [&](const auto& k) { return kind == k.first; });
}

// Whether a mark or --allow may name the kind: a warning of the base, not of its marks.
inline bool IsWarningKind(std::string_view kind)
{
    return kind != "stale-mark"
        && std::any_of(std::begin(CheckKinds), std::end(CheckKinds),
            [&](const auto& k) { return kind == k.first && k.second == TLevel::Warning; });
}

// The kinds that may be marked, separated by ", ".
inline std::string WarningKindList()
{
    std::string list;
    for (const auto& [kind, level] : CheckKinds)
        if (IsWarningKind(kind))
            list += (list.empty() ? "" : ", ") + std::string(kind);
    return list;
}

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
