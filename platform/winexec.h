#pragma once
// Starting another program, as the menu's "Расчет сети" does.

#include <QString>
#include <QStringList>

#include <string>

namespace platform {

inline constexpr int SW_SHOW = 5;

// Where a bare name is looked for before the search path, relative to the folder of the
// running program: where an installation keeps Quorvel's own programs, then their place
// in the build tree.
QStringList OwnProgramFolders(const QString& programFolder);

// The file that a bare name starts: the first executable file of that name in the
// folders above, then in the absolute folders of PATH; never one in the current folder,
// not even through an empty or relative entry of PATH. Empty when there is none.
QString FindProgram(const QString& name, const QString& programFolder, const QByteArray& searchPath);

// Starts the program named by commandLine (a bare name, found as FindProgram finds it
// from the running program's folder; no shell, no arguments) without waiting for it.
// Returns a value above 31 when the program was started. The show mode is for the
// window system; ours shows every window normally.
unsigned WinExec(const std::string& commandLine, int showMode);

} // namespace platform
