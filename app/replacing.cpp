/*
 * Asks before an existing file is overwritten; any answer but Yes counts as a refusal.
 */
#include "replacing.h"

#include "files/chase.h"
#include "platform/dialogs.h"

bool MayReplace(const std::string& path)
{
    const files::TSaveQuery replaced = files::QuerySave(path);
    if (!replaced.Taken)
        return true;
    // Shows the name without its folder; with no slash, npos + 1 wraps to 0 and the whole path is
    // kept.
    QString shown = platform::FileNameText(path.substr(path.find_last_of('/') + 1));
    if (!replaced.LinkEnd.empty())
        shown += QStringLiteral(" → ") + platform::FileNameText(replaced.LinkEnd);
    return platform::MessageBox(QStringLiteral("Файл «%1» уже существует. Заменить его?").arg(shown),
               QStringLiteral("Подтверждение"), platform::TMsgIcon::Exclamation, platform::TMsgButtons::YesNo)
        == platform::TModalResult::Yes;
}
