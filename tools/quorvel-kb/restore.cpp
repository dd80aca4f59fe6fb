// restore: the old base put back from the backup that an unfinished save left.
#include "commands.h"
#include "messages.h"
#include "output.h"

#include "files/ioerror.h"
#include "files/savefile.h"

namespace kbtool {

int RestoreCommand(TInput& input)
{
    const std::string& path = input.Path;
    const std::string backup = files::UnfinishedBackup(path);
    if (backup.empty()) {
        Err(path + ": " + Say("no save of this file was left unfinished; there is no backup to put back"));
        return ExitFailed;
    }
    try {
        files::RestoreBackup(path);
    } catch (const files::EInOutError& failure) {
        Err(path + ": " + failure.what());
        return ExitFailed;
    }
    Err(path + ": " + Say("the old base is back from {1}", {backup}));
    return ExitOk;
}

} // namespace kbtool
