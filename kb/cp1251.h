#pragma once
// Names are stored in the Windows-1251 code page; these convert them to and from
// UTF-8 for the windows and the tools, which work in Unicode.

#include <string>
#include <string_view>

namespace kb {

// The Unicode code point of one Windows-1251 byte (0x98, unassigned, maps to U+0098).
char32_t Cp1251ToUnicode(unsigned char byte);

// The Windows-1251 byte of a code point, or -1 when the code page cannot hold it.
int UnicodeToCp1251(char32_t codePoint);

std::string Cp1251ToUtf8(std::string_view bytes);

// Converts UTF-8 text to Windows-1251; false when the text is not valid UTF-8 or holds
// a character that the code page cannot hold (out is then unspecified).
bool Utf8ToCp1251(std::string_view utf8, std::string& out);

} // namespace kb
