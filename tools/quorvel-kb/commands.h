#pragma once
// What a command of quorvel-kb is given, and the steps that several commands share: the
// choices that the command line names, the base read or loaded, a text file read whole.
// Each command is one function beside its logic, and main.cpp is the table of them.

#include "kb/kbfile.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace kbtool {

// The longest text that build and test read: far more than the text of any base.
inline constexpr std::size_t MaxTextBytes = 16u << 20;

// How long graph --svg lets dot draw before it is stopped.
inline constexpr double DotSeconds = 30;


// One choosing option as the command line gave it: --component-ids 1,5,5 gives three values.
struct TChoiceArgument {
    enum TOption { Component, ComponentIds, Goal, GoalId } Option;
    std::vector<std::string> Values;
};

// What the command line says, for every command; each command adds the options it takes.
struct TArgs {
    std::array<std::string, 2> Files;
    std::vector<std::string> Surplus; // arguments after the files
    bool Json = false;
    bool All = false;
    bool Svg = false;
    std::optional<std::string> Focus;
    bool Strict = false;
    std::vector<std::string> Allowed;
    bool Bom = false;
    bool Csv = false;
    std::optional<std::string> Output;
    double DotSeconds = kbtool::DotSeconds;
    std::vector<TChoiceArgument> Choices; // in command-line order
};

struct TInput {
    const char* Command; // its name, for the hint after a usage error
    const TArgs& Args;
    const std::string& Path; // the first file
    kb::TBaseRead Read;      // when the command starts from the records
};

// The base at path loaded into the store as the window loads it, from its records when
// they have been read; false with the error reported when it cannot be.
bool TryLoad(const std::string& path, const kb::TBaseRead* read = nullptr);

// The records of the file at path; false with the error reported when the file cannot
// be opened or goes on past any base.
bool ReadBase(const std::string& path, kb::TBaseRead& read);

// The whole text file at path, at most MaxTextBytes of it; nothing with the error
// reported when it cannot be read or is longer.
std::optional<std::string> ReadTextFile(const std::string& path);

// The commands, each with its output: the exit status.
int DumpCommand(TInput& input);
int BuildCommand(TInput& input);
int CheckCommand(TInput& input);
int ConsultCommand(TInput& input);
int NearestCommand(TInput& input);
int GraphCommand(TInput& input);
int TestCommand(TInput& input);
int RestoreCommand(TInput& input);

} // namespace kbtool
