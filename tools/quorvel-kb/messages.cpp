#include "messages.h"

#include "inference/explain.h"

#include <climits>
#include <clocale>
#include <libintl.h>
#include <unistd.h>

namespace kbtool {

namespace {

constexpr const char* Domain = "quorvel-kb";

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
    // LC_MESSAGES alone: numbers and the classes of characters stay the C locale's.
    std::setlocale(LC_MESSAGES, "");
    ::bindtextdomain(Domain, LocaleFolder().c_str());
    ::bind_textdomain_codeset(Domain, "UTF-8");
}

void EnglishMessages()
{
    std::setlocale(LC_MESSAGES, "C");
}

std::string Say(const char* text, std::initializer_list<std::string> arguments)
{
    return inference::Filled(::dgettext(Domain, text), arguments);
}

std::string SayN(const char* singular, const char* plural, unsigned long n, std::initializer_list<std::string> arguments)
{
    return inference::Filled(::dngettext(Domain, singular, plural, n), arguments);
}

} // namespace kbtool
