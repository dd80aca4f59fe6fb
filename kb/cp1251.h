#pragma once
// Names are stored in the Windows-1251 code page; these convert them to and from
// UTF-8 for the windows and the tools, which work in Unicode.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

struct TName;

namespace kb {

// The Unicode code point of one Windows-1251 byte (0x98, unassigned, maps to U+0098).
char32_t Cp1251ToUnicode(unsigned char byte);

// The Windows-1251 byte of a code point, or -1 when the code page cannot hold it.
int UnicodeToCp1251(char32_t codePoint);

std::string Cp1251ToUtf8(std::string_view bytes);

// A stored name in UTF-8, as the windows and the tools show it.
std::string NameToUtf8(const TName& name);

// The next code point of valid UTF-8 at text[at], advancing at past it; nothing when the
// bytes there are not UTF-8: a cut or malformed sequence, an overlong form, a surrogate
// or a value past U+10FFFF.
std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& at);

// Whether the whole text is valid UTF-8 in the sense of NextCodePoint.
bool ValidUtf8(std::string_view text);

// Converts UTF-8 text to Windows-1251; false when the text is not valid UTF-8 or holds
// a character that the code page cannot hold (out is then unspecified).
bool Utf8ToCp1251(std::string_view utf8, std::string& out);

} // namespace kb
