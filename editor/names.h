#pragma once
// A stored name as a window shows it: the Windows-1251 bytes of
// the store in Unicode; and an Id as the answer lists show it. Header only, so that it
// needs nothing of Qt but QString.

#include "inference/result.h"
#include "kb/cp1251.h"
#include "kb/variables.h"

#include <QString>

#include <cstdint>
#include <vector>

inline QString NameText(const TName& name)
{
    return QString::fromStdString(kb::NameToUtf8(name));
}

// An Id as the answer lists show it: the name of its first fact, or «Id» when no fact
// has it.
inline QString IdText(std::int32_t id)
{
    std::vector<TName> shown;
    inference::NamesOrNumber(id, shown);
    return NameText(shown.front());
}
