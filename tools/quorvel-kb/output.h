#pragma once
// What the tool writes: standard output held until the command is done, messages on
// standard error after the tool's name, each on one line, and the exit statuses.

#include <nlohmann/json.hpp>

#include <string>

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

} // namespace kbtool
