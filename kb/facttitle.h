#pragma once
// How messages and reports name a fact: its name in guillemets and, where a text wants
// it, what identifies the fact in parentheses after it: «Кабель», «Кабель» (5),
// «Кабель» (Id 5). The name comes as it is to be shown, in UTF-8: as stored in the
// windows' messages, escaped as the text form writes it in the tool's reports.

#include <string>
#include <string_view>

namespace kb {

inline std::string FactTitle(std::string_view name, std::string_view id = {})
{
    std::string title = "«" + std::string(name) + "»";
    if (!id.empty())
        title += " (" + std::string(id) + ")";
    return title;
}

} // namespace kb
