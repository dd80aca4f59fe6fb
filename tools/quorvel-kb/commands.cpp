#include "commands.h"
#include "messages.h"
#include "output.h"
#include "records.h"

#include "files/typedfile.h"

#include <CLI/CLI.hpp>

#include <charconv>

namespace kbtool {

namespace {

// An Id as the command line gives it: a whole number, a sign allowed, blanks around it.
std::optional<std::int32_t> IdArgument(std::string text)
{
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t");
    if (first == std::string::npos)
        return std::nullopt;
    text = text.substr(first, last - first + 1);
    if (text[0] == '+')
        text.erase(0, 1);
    std::int32_t id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return id;
}

} // namespace

// The choices that the arguments name in the loaded base, in order; nothing with the
// usage error reported when one names nothing that the window would offer.
std::optional<std::vector<TChoice>> ChoicesOf(const TInput& input)
{
    const std::string& command = input.Command;
    std::vector<TChoice> choices;
    for (const TChoiceArgument& argument : input.Args.Choices) {
        const bool isGoal = argument.Option == TChoiceArgument::Goal || argument.Option == TChoiceArgument::GoalId;
        if (argument.Option == TChoiceArgument::Component || argument.Option == TChoiceArgument::Goal) {
            std::string error;
            const std::string& name = argument.Values.front();
            const auto id = isGoal ? GoalByName(name, error) : ComponentByName(name, error);
            if (!id) {
                UsageError(command, error);
                return std::nullopt;
            }
            choices.push_back({isGoal, *id});
            continue;
        }
        for (const std::string& value : argument.Values) {
            const auto id = IdArgument(value);
            if (!id) {
                UsageError(command, isGoal ? Say("'{1}' is not an Id", {value})
                                           : Say("'{1}' is not a list of Ids such as 1,5,5",
                                                 {CLI::detail::join(argument.Values, ",")}));
                return std::nullopt;
            }
            if (FactIndexOf(*id) == 0) {
                UsageError(command, Say("no fact has the Id {1}", {std::to_string(*id)}));
                return std::nullopt;
            }
            if (isGoal && !IsGoalId(*id)) {
                UsageError(command,
                    Say("{1} is not the Id of a derived fact: the window offers only those as the goal",
                        {std::to_string(*id)}));
                return std::nullopt;
            }
            choices.push_back({isGoal, *id});
        }
    }
    return choices;
}

// The base at path loaded into the store as the window loads it, from its records when
// they have been read; false with the error reported when it cannot be.
bool TryLoad(const std::string& path, const kb::TBaseRead* read)
{
    try {
        if (read)
            kb::LoadBaseRecords(*read);
        else
            LoadBase(path);
        return true;
    } catch (const std::runtime_error& failure) {
        Err(path + ": " + failure.what());
        return false;
    }
}

// The records of the file at path; false with the error reported when the file cannot
// be opened or goes on past any base.
bool ReadBase(const std::string& path, kb::TBaseRead& read)
{
    try {
        read = ReadRecords(path);
    } catch (const files::EInOutError& error) {
        Err(path + ": " + error.what());
        return false;
    }
    if (read.TooLong) {
        Err(path + ": " + TooLongText());
        return false;
    }
    return true;
}

// The whole text file at path, at most MaxTextBytes of it; nothing with the error
// reported when it cannot be read or is longer.
std::optional<std::string> ReadTextFile(const std::string& path)
{
    try {
        bool tooLong = false;
        std::string text = ReadText(path, MaxTextBytes, tooLong);
        if (!tooLong)
            return text;
        Err(path + ": "
            + Say("longer than {1} MiB, far more than the text of any knowledge base; it is not read further",
                {std::to_string(MaxTextBytes >> 20)}));
    } catch (const files::EInOutError& error) {
        Err(path + ": " + error.what());
    }
    return std::nullopt;
}

} // namespace kbtool
