#pragma once
// The question before a save replaces a file: «Файл «name» уже существует. Заменить его?»,
// a link's name followed by the file that the save really writes.

#include <string>

// True when nothing stands at path, or when the user answers Yes.
bool MayReplace(const std::string& path);
