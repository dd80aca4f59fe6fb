#include "winexec.h"

#include <QProcess>
#include <QString>

namespace platform {

unsigned WinExec(const std::string& commandLine, int /*showMode*/)
{
    // A detached start leaves no child behind for us to reap.
    return QProcess::startDetached(QString::fromStdString(commandLine), {}) ? 33u : 2u;
}

} // namespace platform
