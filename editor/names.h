#pragma once
// A stored name as a window shows it: the Windows-1251 bytes of
// the store in Unicode. Header only, so that it needs nothing of Qt but QString.

#include "kb/cp1251.h"
#include "kb/variables.h"

#include <QString>

inline QString NameText(const TName& name)
{
    return QString::fromStdString(kb::NameToUtf8(name));
}
