#pragma once
// The tool's own texts in the user's language, from the gettext catalogue of
// quorvel-kb (tools/quorvel-kb/po): the explanations of consult and nearest and the
// findings of check. The English text is the key, so without a catalogue, or under an
// English or C locale, the texts are the English ones. {1}, {2}, ... in a text stand for
// its arguments, in whatever order a translation puts them.

#include <initializer_list>
#include <string>

namespace kbtool {

// Follows the locale's LC_MESSAGES (and LANGUAGE) from here on, with the catalogue of
// the locale folder beside the executable's (bin/../share/locale).
void StartMessages();

// English from here on, whatever the locale: for what scripts read (JSON, the graph).
void EnglishMessages();

// Marks a text for the catalogue that is looked up later, by Say.
constexpr const char* N(const char* text)
{
    return text;
}

std::string Say(const char* text, std::initializer_list<std::string> arguments = {});
// The form for n of a text with a singular and a plural.
std::string SayN(const char* singular, const char* plural, unsigned long n,
    std::initializer_list<std::string> arguments = {});

} // namespace kbtool
