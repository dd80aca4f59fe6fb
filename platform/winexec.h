#pragma once
// Starting another program, as the menu's "Расчет сети" does.

#include <string>

namespace platform {

inline constexpr int SW_SHOW = 5;

// Starts the program named by commandLine (a bare name found through the search path;
// no shell, no arguments) without waiting for it. Returns a value above 31 when the
// program was started. The show mode is for the window system; ours shows every
// window normally.
unsigned WinExec(const std::string& commandLine, int showMode);

} // namespace platform
