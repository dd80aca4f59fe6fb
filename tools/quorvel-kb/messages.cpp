#include "messages.h"

#include "inference/explain.h"

#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>
#include <libintl.h>
#include <unistd.h>

namespace kbtool {

namespace {

constexpr const char* Domain = "quorvel-kb";

// Whether a catalogue can apply: the tool's texts are English, so gettext is asked only
// when the locale or LANGUAGE names another language.
bool Translating = false;

// Whether every language of a locale name, or of LANGUAGE's list, is English or C, for
// which the texts are their own translation.
bool English(const char* languages)
{
    for (const char* at = languages; *at != '\0';) {
        const char* end = std::strchr(at, ':');
        const std::string language(at, end != nullptr ? std::size_t(end - at) : std::strlen(at));
        const bool english = language.empty() || language == "C" || language == "POSIX"
            || language.rfind("C.", 0) == 0 || language.rfind("en", 0) == 0;
        if (!english)
            return false;
        at += language.size() + (end != nullptr ? 1 : 0);
    }
    return true;
}

// The locale folder where it lies from the executable once installed (bin/../share/locale),
// whatever the prefix: the package's /usr, /usr/local, or the build folder, which puts the
// built catalogues there. The configured folder when the executable cannot be found.
std::string LocaleFolder()
{
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0 || std::size_t(length) == sizeof path)
        return QUORVEL_KB_LOCALEDIR;
    std::string folder(path, std::size_t(length));
    return folder.substr(0, folder.rfind('/') + 1) + QUORVEL_KB_LOCALE_FROM_BIN;
}

} // namespace

void StartMessages()
{
    // The locale that setlocale would take for LC_MESSAGES from the environment: for C, and
    // for its UTF-8 form unless LANGUAGE asks for another language, nothing is translated,
    // so the locale files are not read at all.
    const char* named = nullptr;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(variable); value != nullptr && value[0] != '\0') {
            named = value;
            break;
        }
    const char* asked = std::getenv("LANGUAGE");
    if (named == nullptr || std::strcmp(named, "C") == 0 || std::strcmp(named, "POSIX") == 0
        || (std::strncmp(named, "C.", 2) == 0 && (asked == nullptr || English(asked)))) {
        Translating = false;
        return;
    }
    // LC_MESSAGES alone: numbers and the classes of characters stay the C locale's.
    const char* locale = std::setlocale(LC_MESSAGES, "");
    // As gettext chooses: nothing for the C locale, else LANGUAGE's list when it is set.
    const char* languages = std::getenv("LANGUAGE");
    if (locale == nullptr || std::strcmp(locale, "C") == 0 || std::strcmp(locale, "POSIX") == 0)
        Translating = false;
    else
        Translating = !English(languages != nullptr && languages[0] != '\0' ? languages : locale);
    if (!Translating)
        return;
    ::bindtextdomain(Domain, LocaleFolder().c_str());
    ::bind_textdomain_codeset(Domain, "UTF-8");
}

void EnglishMessages()
{
    std::setlocale(LC_MESSAGES, "C");
    Translating = false;
}

std::string Say(const char* text, std::initializer_list<std::string> arguments)
{
    return inference::Filled(Translating ? ::dgettext(Domain, text) : text, arguments);
}

std::string SayN(const char* singular, const char* plural, unsigned long n, std::initializer_list<std::string> arguments)
{
    return inference::Filled(Translating ? ::dngettext(Domain, singular, plural, n) : n == 1 ? singular : plural,
        arguments);
}

} // namespace kbtool
