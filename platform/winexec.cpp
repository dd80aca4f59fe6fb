/*
 * Turns a bare program name into a full path and starts that program detached. WinExec hands the
 * running program's folder and PATH to FindProgram, which tries the folders from OwnProgramFolders
 * before those of PATH.
 */
#include "winexec.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace platform {

QStringList OwnProgramFolders(const QString& programFolder)
{
    const QDir folder(programFolder);
    return {QDir::cleanPath(folder.filePath(QStringLiteral(QUORVEL_INSTALLED_PROGRAMS))),
        QDir::cleanPath(folder.filePath(QStringLiteral(QUORVEL_BUILT_PROGRAMS)))};
}

QString FindProgram(const QString& name, const QString& programFolder, const QByteArray& searchPath)
{
    // A slash would let the name leave the folders searched, as "../x" does, and an absolute name
    // would make filePath ignore the folder.
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return {};
    QStringList folders = OwnProgramFolders(programFolder);
    for (const QByteArray& entry : searchPath.split(':')) {
        const QString folder = QFile::decodeName(entry);
        // An empty or relative entry would mean the current folder.
        if (QDir::isAbsolutePath(folder))
            folders << folder;
    }
    for (const QString& folder : folders) {
        const QFileInfo candidate(QDir(folder).filePath(name));
        if (candidate.isFile() && candidate.isExecutable())
            return candidate.absoluteFilePath();
    }
    return {};
}

unsigned WinExec(const std::string& commandLine, int /*showMode*/)
{
    // The whole string is taken as the name, so "prog -v" is looked up as one file name with a
    // space in it.
    const QString program = FindProgram(QString::fromStdString(commandLine), QCoreApplication::applicationDirPath(),
        qgetenv("PATH"));
    if (program.isEmpty())
        return 2; // ERROR_FILE_NOT_FOUND
    // A detached start leaves no child behind for us to reap.
    return QProcess::startDetached(program, {}) ? 33u : 2u;
}

} // namespace platform
