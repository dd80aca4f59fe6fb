#pragma once
// What the tool writes: standard output held until the command is done, messages on
// standard error after the tool's name, each on one line, and the exit statuses.

#include "kb/variables.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace kbtool {

inline constexpr int ExitOk = 0;
inline constexpr int ExitFailed = 1;
inline constexpr int ExitUsage = 2;

inline constexpr const char* Program = "quorvel-kb";

// A UTF-8 text on one line: control characters (C0, DEL and C1) as \xHH. Other bytes
// pass unchanged, so a file name that is not UTF-8 is shown as it is.
std::string OneLine(const std::string& text);

// Standard output as held so far: a command that fails on the way, out of memory too,
// writes nothing there.
std::string& Output();
void Out(const std::string& text);
void OutJson(const nlohmann::json& object);

// "quorvel-kb: text" on standard error.
void Err(const std::string& text);

// The error, then the hint at the help of the command (none: of the tool); ExitUsage.
int UsageError(const std::string& command, const std::string& text);

// The headings of the main window's answer lists, over lbout, lblish and, until Result
// sets Label7, lbneobh: every locale shows them as the window does.
inline constexpr const char* HeadingMissing = "Не хватает компонентов";
inline constexpr const char* HeadingSuperfluous = "Лишние компоненты";
inline constexpr const char* HeadingNeeded = "Необходимые для сети компоненты";

// Names as a JSON array of UTF-8 texts.
nlohmann::json NamesJson(const std::vector<TName>& names);

// A list of the window under its caption, a name a line (none for no names).
void OutList(const std::string& indent, const std::string& caption, const std::vector<TName>& rows);

// Each message box as "Message: text", a line each.
void OutMessages(const std::vector<std::string>& messages, const std::string& indent = {});

} // namespace kbtool
