// quorvel-kb: the knowledge-base file for knowledge engineers, without the window.
// dump and build turn a base into text and back, check lists what is wrong with a
// base, consult answers a choice as the main window does, with the same inference
// code, nearest checks a choice against every network, graph draws a base, and test
// runs a file of consultations with the answers they must get.
// Exit status: 0 done, 1 problems found, a choice the window refuses, a case that fails,
// or a file that cannot be read or written, 2 a command line that is not understood
// (and a cases file that test cannot run).
// File names are bytes: what the command line holds reaches the file system unchanged.

#include "casesfile.h"
#include "check.h"
#include "consult.h"
#include "graph.h"
#include "messages.h"
#include "nearest.h"
#include "records.h"

#include "inference/choice.h"
#include "kb/cp1251.h"
#include "kb/facttitle.h"
#include "kb/kbfile.h"
#include "kb/kbtext.h"
#include "files/typedfile.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <sstream>
#include <string_view>

namespace {

using nlohmann::json;

constexpr int ExitOk = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

constexpr const char* Program = "quorvel-kb";
constexpr const char* Version = "1.0";

// The longest text that build reads: far more than the text of any base, comments and all.
constexpr std::size_t MaxTextBytes = 16u << 20;

// A UTF-8 text on one line: control characters (C0, DEL and C1) as \xHH. Other bytes
// pass unchanged, so a file name that is not UTF-8 is shown as it is.
std::string OneLine(const std::string& text)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        const bool c1 = byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80
            && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
        if (c1)
            byte = static_cast<unsigned char>(text[++i]);
        if (byte < 0x20 || byte == 0x7F || c1) {
            out += "\\x";
            out += Hex[byte >> 4];
            out += Hex[byte & 0xF];
        } else {
            out += text[i];
        }
    }
    return out;
}

// Standard output is held until the command has done its work, so that a command that
// fails on the way, out of memory too, writes nothing there.
std::string& Output()
{
    static std::string output;
    return output;
}

void Out(const std::string& text)
{
    Output() += text;
}

void Err(const std::string& text)
{
    const std::string line = std::string(Program) + ": " + OneLine(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

void OutJson(const json& object)
{
    Out(object.dump(-1, ' ', false, json::error_handler_t::replace) + "\n");
}

// command is empty for an error before any command.
int UsageError(const std::string& command, const std::string& text)
{
    Err(text);
    const std::string hint = "Try '" + std::string(Program) + " " + (command.empty() ? "" : command + " ") + "--help'.\n";
    std::fwrite(hint.data(), 1, hint.size(), stderr);
    return ExitUsage;
}

// CLI11's help in the layout of the usual Unix tools: the usage line first, then what
// the command does, its arguments and its options; the list of commands shows the
// first line of each command's description.
class THelpFormatter : public CLI::Formatter {
public:
    THelpFormatter()
    {
        label("Positionals", "Arguments");
        label("OPTIONS", "options");
    }

    std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode mode) const override
    {
        if (mode == CLI::AppFormatMode::Sub)
            return make_expanded(app);
        std::string help = make_usage(app, name) + make_description(app) + make_positionals(app)
            + make_groups(app, mode) + make_subcommands(app, mode) + "\n" + make_footer(app);
        // The hidden group of options leaves an empty line of its own.
        for (std::size_t at; (at = help.find("\n\n\n")) != std::string::npos;)
            help.erase(at, 1);
        return help;
    }

    std::string make_usage(const CLI::App* app, std::string name) const override
    {
        std::string usage = get_label("Usage") + ": " + name + " [" + get_label("OPTIONS") + "]";
        const auto shown = [](const CLI::Option* o) { return o->get_positional() && !o->get_group().empty(); };
        for (const CLI::Option* argument : app->get_options(shown))
            usage += " " + argument->get_name();
        if (!app->get_subcommands({}).empty())
            usage += " COMMAND [ARGS...]";
        return usage + "\n";
    }

    std::string make_subcommand(const CLI::App* command) const override
    {
        const std::string& description = command->get_description();
        std::ostringstream out;
        CLI::detail::format_help(out, command->get_name(), description.substr(0, description.find('\n')), column_width_);
        return out.str();
    }
};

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
    std::string Output;
    const CLI::Option* OutputOption = nullptr;
    double DotSeconds = kbtool::DotSeconds;
    std::vector<TChoiceArgument> Choices; // in command-line order
};

// What the common start makes of a command's first file before the command runs.
enum class TStart {
    Records, // its records read; refused when it cannot be opened or goes on past any base
    Base,    // loaded into the store as the window loads it; refused when the load fails
    Itself,  // nothing: the command opens it itself
};

struct TCommand;

struct TInput {
    const TCommand& Command;
    const TArgs& Args;
    const std::string& Path; // the first file
    kb::TBaseRead Read; // with TStart::Records
};

struct TCommand {
    const char* Name;
    const char* Description;                 // its first line is the command's line in the list
    std::vector<std::pair<const char*, const char*>> Files; // each file's name and what it is
    TStart Start;
    const char* Json;                            // what --json prints; none without --json
    void (*Options)(CLI::App& app, TArgs& args); // the options beyond --json, if any
    int (*Run)(TInput& input);
};

// The options that choose components, and with goals a goal, shared by consult and
// nearest; each occurrence noted as it is parsed, so the choices keep the command-line
// order across the options.
void ChoiceOptions(CLI::App& app, TArgs& args, bool goals)
{
    const auto add = [&](const char* name, TChoiceArgument::TOption option, const char* type, const char* help) {
        return app
            .add_option(name,
                [&args, option](const CLI::results_t& values) {
                    args.Choices.push_back({option, values});
                    return true;
                },
                help)
            ->type_name(type)
            ->expected(1)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
            ->trigger_on_parse();
    };
    add("--component", TChoiceArgument::Component, "NAME",
        "Choose the component (any fact) of this name; may be given again.");
    add("--component-ids", TChoiceArgument::ComponentIds, "IDS", "Choose the components of these Ids, e.g. 1,5,5.")
        ->delimiter(',');
    if (goals) {
        add("--goal", TChoiceArgument::Goal, "NAME", "Choose the goal network (a derived fact) of this name.");
        add("--goal-id", TChoiceArgument::GoalId, "ID", "Choose the goal network of this Id.");
    }
}

// The choices that the arguments name in the loaded base, in order; nothing with the
// usage error reported when one names nothing that the window would offer.
std::optional<std::vector<kbtool::TChoice>> Choices(const TInput& input)
{
    const std::string& command = input.Command.Name;
    std::vector<kbtool::TChoice> choices;
    for (const TChoiceArgument& argument : input.Args.Choices) {
        const bool isGoal = argument.Option == TChoiceArgument::Goal || argument.Option == TChoiceArgument::GoalId;
        if (argument.Option == TChoiceArgument::Component || argument.Option == TChoiceArgument::Goal) {
            std::string error;
            const std::string& name = argument.Values.front();
            const auto id = isGoal ? kbtool::GoalByName(name, error) : kbtool::ComponentByName(name, error);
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
                UsageError(command, isGoal ? "'" + value + "' is not an Id"
                                           : "'" + CLI::detail::join(argument.Values, ",")
                                                 + "' is not a list of Ids such as 1,5,5");
                return std::nullopt;
            }
            if (FactIndexOf(*id) == 0) {
                UsageError(command, "no fact has the Id " + std::to_string(*id));
                return std::nullopt;
            }
            if (isGoal && !kbtool::IsGoalId(*id)) {
                UsageError(command,
                    std::to_string(*id) + " is not the Id of a derived fact: the window offers only those as the goal");
                return std::nullopt;
            }
            choices.push_back({isGoal, *id});
        }
    }
    return choices;
}

// The base at path loaded into the store as the window loads it, from its records when
// they have been read; false with the error reported when it cannot be.
bool Load(const std::string& path, const kb::TBaseRead* read = nullptr)
{
    try {
        if (read)
            kb::LoadBaseRecords(*read);
        else
            kbtool::LoadBase(path);
        return true;
    } catch (const std::runtime_error& failure) {
        Err(path + ": " + failure.what());
        return false;
    }
}

// The records of the file at path; false with the error reported when the file cannot
// be opened or goes on past any base.
bool Read(const std::string& path, kb::TBaseRead& read)
{
    try {
        read = kbtool::ReadRecords(path);
    } catch (const files::EInOutError& error) {
        Err(path + ": " + error.what());
        return false;
    }
    if (read.TooLong) {
        Err(path + ": " + kbtool::TooLongText());
        return false;
    }
    return true;
}

// The whole text file at path, at most MaxTextBytes of it; nothing with the error
// reported when it cannot be read or is longer.
std::optional<std::string> ReadText(const std::string& path)
{
    try {
        bool tooLong = false;
        std::string text = kbtool::ReadText(path, MaxTextBytes, tooLong);
        if (!tooLong)
            return text;
        Err(path + ": longer than " + std::to_string(MaxTextBytes >> 20)
            + " MiB, far more than the text of any knowledge base; it is not read further");
    } catch (const files::EInOutError& error) {
        Err(path + ": " + error.what());
    }
    return std::nullopt;
}

int DumpJson(const std::string& path)
{
    json error = nullptr;
    try {
        kbtool::LoadBase(path);
    } catch (const std::runtime_error& failure) {
        error = failure.what();
    }
    json facts = json::array();
    for (const TFact& fact : Facts.Used(FactCount))
        facts.push_back({{"id", fact.Id}, {"name", kb::NameToUtf8(fact.Name)}});
    json rules = json::array();
    for (const TRule& rule : Rules.Used(RuleCount)) {
        const auto parts = rule.Parts.Used(PartsInUse(rule.Count));
        rules.push_back({{"id", rule.Id}, {"parts", std::vector<std::int32_t>(parts.begin(), parts.end())},
            {"isgoal", int(rule.IsGoal)}});
    }
    OutJson({{"facts", facts}, {"rules", rules}, {"error", error}});
    if (error.is_null())
        return ExitOk;
    Err(path + ": " + error.get<std::string>());
    return ExitFailed;
}

int Dump(TInput& input)
{
    const std::string& path = input.Path;
    if (input.Args.Json)
        return DumpJson(path);
    kb::TBaseRead read;
    if (!Read(path, read))
        return ExitFailed;
    if (read.Error) {
        Err(path + ": " + read.Error->what() + " after record " + std::to_string(read.Records.size()));
        return ExitFailed;
    }
    for (std::size_t k = 0; k < read.Records.size(); ++k) {
        const kb::TKbRecord& record = read.Records[k];
        if (!kb::RecordFitsText(record)) {
            Err(path + ": record " + std::to_string(k + 1) + " (Id " + std::to_string(record.Id) + ") has a Count of "
                + std::to_string(record.Count) + ", which the text form cannot carry");
            return ExitFailed;
        }
    }
    if (!kb::StoreOverflows(read.Records, kb::TOverflowScan::First).empty()) {
        Err(path + ": more than the program holds (" + std::to_string(MaxFacts) + " facts, "
            + std::to_string(MaxRules) + " derived facts); the program refuses to load it");
        return ExitFailed;
    }
    Out(kb::FormatBaseText(read.Records));
    return ExitOk;
}

int Build(TInput& input)
{
    if (input.Args.OutputOption->count() == 0)
        return UsageError(input.Command.Name, "missing -o FILE.dat");
    const std::string& source = input.Path;
    const std::string& target = input.Args.Output;
    const std::optional<std::string> text = ReadText(source);
    if (!text)
        return ExitFailed;
    std::vector<kb::TKbRecord> records;
    kb::TTextError error;
    if (!kb::ParseBaseText(*text, records, error)) {
        Err(source + ":" + std::to_string(error.Line) + ": " + error.Message);
        return ExitFailed;
    }
    try {
        kbtool::WriteRecords(target, records);
    } catch (const files::EInOutError& failure) {
        Err(target + ": " + failure.what());
        return ExitFailed;
    }
    return ExitOk;
}

int Check(TInput& input)
{
    const std::vector<kbtool::TProblem> problems = kbtool::CheckBase(input.Read);
    const auto warnings = std::count_if(problems.begin(), problems.end(),
        [](const kbtool::TProblem& problem) { return problem.Warning; });
    const auto errors = std::ptrdiff_t(problems.size()) - warnings;
    if (input.Args.Json) {
        json list = json::array();
        for (const kbtool::TProblem& problem : problems)
            list.push_back({{"kind", problem.Kind}, {"severity", problem.Warning ? "warning" : "error"},
                {"ids", problem.Ids}, {"text", problem.Text}});
        OutJson({{"problems", list}});
    } else {
        for (const kbtool::TProblem& problem : problems)
            Out((problem.Warning ? "warning: " : "") + problem.Kind + ": " + OneLine(problem.Text) + "\n");
        if (problems.empty())
            Err(input.Path + ": " + kbtool::Say("no problems found"));
        else if (errors == 0)
            Err(input.Path + ": "
                + kbtool::SayN("no errors, {1} warning", "no errors, {1} warnings", (unsigned long)(warnings),
                    {std::to_string(warnings)}));
    }
    return errors == 0 && (warnings == 0 || !input.Args.Strict) ? ExitOk : ExitFailed;
}

json NamesJson(const std::vector<TName>& names)
{
    json array = json::array();
    for (const TName& name : names)
        array.push_back(kb::NameToUtf8(name));
    return array;
}

void OutList(const std::string& indent, const std::string& caption, const std::vector<TName>& rows)
{
    if (rows.empty())
        return;
    Out(indent + caption + ":\n");
    for (const TName& row : rows)
        Out(indent + "  " + kb::EscapedName(row) + "\n");
}

void OutMessages(const std::vector<std::string>& messages, const std::string& indent = {})
{
    for (const std::string& message : messages)
        Out(indent + kbtool::Say("Message: {1}", {OneLine(message)}) + "\n");
}

int Consult(TInput& input)
{
    const std::optional<std::vector<kbtool::TChoice>> choices = Choices(input);
    if (!choices)
        return ExitUsage;
    const kbtool::TConsultation answer = kbtool::Consult(*choices);
    const int status = answer.Refusals.empty() ? ExitOk : ExitFailed;
    if (input.Args.Json) {
        std::vector<std::string> messages = answer.Refusals;
        messages.insert(messages.end(), answer.Messages.begin(), answer.Messages.end());
        OutJson({{"kind", std::string(1, answer.Kind)}, {"lbneobh", NamesJson(answer.Lbneobh)},
            {"lbout", NamesJson(answer.Lbout)}, {"lblish", NamesJson(answer.Lblish)},
            {"label7", answer.Label7 ? json(*answer.Label7) : json(nullptr)}, {"messages", messages}});
        return status;
    }
    OutMessages(answer.Refusals);
    OutList("", answer.Label7.value_or("Необходимые для сети компоненты"), answer.Lbneobh);
    OutList("", "Не хватает компонентов", answer.Lbout);
    OutList("", "Лишние компоненты", answer.Lblish);
    OutMessages(answer.Messages);
    Out("\n");
    for (const std::string& trace : answer.Trace)
        Out(trace + "\n");
    return status;
}

int Nearest(TInput& input)
{
    const std::optional<std::vector<kbtool::TChoice>> choices = Choices(input);
    if (!choices)
        return ExitUsage;
    if (choices->empty())
        return UsageError(input.Command.Name, "no component chosen: choose with --component or --component-ids");

    const std::vector<std::string> refusals = kbtool::Choose(*choices);
    const auto used = Selected.Used(SelCount);
    const std::vector<std::int32_t> chosen(used.begin(), used.end());
    const bool all = input.Args.All;
    const std::vector<kbtool::TNearness> list = kbtool::Nearest(all);
    const int status = refusals.empty() ? ExitOk : ExitFailed;
    if (input.Args.Json) {
        json nearest = json::array();
        for (const kbtool::TNearness& item : list) {
            const int k = FactIndexOf(item.Id);
            nearest.push_back({{"id", item.Id}, {"name", k != 0 ? json(kb::NameToUtf8(Facts[k].Name)) : json(nullptr)},
                {"network", item.Network},
                {"distance", item.Faulty ? json(nullptr) : json(item.Distance)}, {"missing", NamesJson(item.Missing)},
                {"superfluous", NamesJson(item.Surplus)}, {"messages", item.Messages}});
        }
        OutJson({{"chosen", chosen}, {"messages", refusals}, {"nearest", nearest}});
        return status;
    }
    OutMessages(refusals);
    for (const kbtool::TNearness& item : list) {
        std::string head = item.Network ? kbtool::Title(item.Id) : kbtool::Say("{1}, an assembly", {kbtool::Title(item.Id)});
        if (!item.Faulty)
            head = kbtool::SayN("{1}: {2} component off", "{1}: {2} components off", (unsigned long)(item.Distance),
                {head, std::to_string(item.Distance)});
        Out(head + "\n");
        OutList("  ", "Не хватает компонентов", item.Missing);
        OutList("  ", "Лишние компоненты", item.Surplus);
        OutMessages(item.Messages, "  ");
    }
    if (list.empty())
        Err(input.Path + ": " + (all ? kbtool::Say("the base has no derived facts") : kbtool::Say("the base has no networks")));
    return status;
}

int Graph(TInput& input)
{
    const std::string& path = input.Path;
    if (input.Read.Error) {
        Err(path + ": " + input.Read.Error->what());
        return ExitFailed;
    }
    if (!Load(path, &input.Read))
        return ExitFailed;
    std::vector<int> focus;
    if (input.Args.Focus) {
        focus = kbtool::FactsNamed(*input.Args.Focus);
        if (focus.empty())
            return UsageError(input.Command.Name, "no fact is named " + kb::FactTitle(*input.Args.Focus));
    }
    const std::string dot = kbtool::GraphDot(kbtool::CheckBase(input.Read), focus);
    if (!input.Args.Svg) {
        Out(dot);
        return ExitOk;
    }
    std::string picture;
    std::string error;
    if (!kbtool::RenderSvg(dot, input.Args.DotSeconds, picture, error)) {
        Err(error);
        return ExitFailed;
    }
    Out(picture);
    return ExitOk;
}

// Names as a cases file writes them, a name given N times in a row as "* N"; texts in
// quotes; "nothing" for none.
std::string CasesList(const std::vector<std::string>& texts, bool names)
{
    std::string line;
    for (std::size_t k = 0; k < texts.size();) {
        std::size_t same = k + 1;
        while (names && same < texts.size() && texts[same] == texts[k])
            ++same;
        std::string bytes;
        const bool name = names && kb::Utf8ToCp1251(texts[k], bytes) && bytes.size() <= std::size_t(TName::MaxLength);
        line += (line.empty() ? "\"" : " \"") + (name ? kb::EscapedName(TName::FromBytes(bytes)) : OneLine(texts[k]))
            + "\"" + (same - k > 1 ? " * " + std::to_string(same - k) : "");
        k = same;
    }
    return line.empty() ? "nothing" : line;
}

// A file that test cannot work from: said, and in the JSON report with --json.
int TestRefused(const TInput& input, const std::string& file, int line, const std::string& message)
{
    const std::string where = file + (line > 0 ? ":" + std::to_string(line) : "");
    if (input.Args.Json)
        OutJson({{"cases", json::array()}, {"failed", 0},
            {"error", {{"file", file}, {"line", line > 0 ? json(line) : json(nullptr)}, {"message", message}}}});
    Err(where + ": " + message);
    return ExitUsage;
}

int Test(TInput& input)
{
    const std::string& base = input.Path;
    const std::string& file = input.Args.Files.at(1);
    try {
        kbtool::LoadBase(base);
    } catch (const std::runtime_error& failure) {
        return TestRefused(input, base, 0, failure.what());
    }
    std::string text;
    try {
        bool tooLong = false;
        text = kbtool::ReadText(file, MaxTextBytes, tooLong);
        if (tooLong)
            return TestRefused(input, file, 0,
                "longer than " + std::to_string(MaxTextBytes >> 20) + " MiB; it is not read further");
    } catch (const files::EInOutError& error) {
        return TestRefused(input, file, 0, error.what());
    }
    std::vector<kbtool::TCase> cases;
    kb::TTextError error;
    if (!kbtool::ParseCases(text, cases, error))
        return TestRefused(input, file, error.Line, error.Message);

    int failed = 0;
    json report = json::array();
    std::string paragraphs;
    for (const kbtool::TCase& testCase : cases) {
        const std::vector<kbtool::TCaseFailure> failures = kbtool::RunCase(testCase);
        failed += failures.empty() ? 0 : 1;
        json list = json::array();
        for (const kbtool::TCaseFailure& failure : failures) {
            list.push_back({{"line", failure.Line}, {"statement", failure.Statement}, {"expected", failure.Expected},
                {"got", failure.Got}, {"note", failure.Note.empty() ? json(nullptr) : json(failure.Note)}});
            paragraphs += (paragraphs.empty() ? "" : "\n") + file + ":" + std::to_string(failure.Line) + ": case \""
                + OneLine(testCase.Title) + "\": " + failure.Statement;
            if (!failure.Note.empty()) {
                paragraphs += " " + CasesList(failure.Expected, true) + "\n  " + OneLine(failure.Note) + "\n";
                continue;
            }
            paragraphs += "\n  expected: " + CasesList(failure.Expected, failure.Names)
                + "\n  got:      " + CasesList(failure.Got, failure.Names) + "\n";
        }
        report.push_back({{"title", testCase.Title}, {"line", testCase.Line}, {"passed", failures.empty()},
            {"failures", list}});
    }
    if (input.Args.Json)
        OutJson({{"cases", report}, {"failed", failed}, {"error", nullptr}});
    else
        Out(paragraphs);
    const std::string count = std::to_string(cases.size()) + (cases.size() == 1 ? " case" : " cases");
    Err(file + (failed == 0 ? ": " + count + ", all passed" : ": " + std::to_string(failed) + " of " + count + " failed"));
    return failed == 0 ? ExitOk : ExitFailed;
}

// Puts back the old base that a save which did not finish left in its backup.
int Restore(TInput& input)
{
    const std::string& path = input.Path;
    const std::string backup = files::UnfinishedBackup(path);
    if (backup.empty()) {
        Err(path + ": no save of this file was left unfinished; there is no backup to put back");
        return ExitFailed;
    }
    try {
        files::RestoreBackup(path);
    } catch (const files::EInOutError& failure) {
        Err(path + ": " + failure.what());
        return ExitFailed;
    }
    Err(path + ": the old base is back from " + backup);
    return ExitOk;
}

const std::pair<const char*, const char*> BaseFile{"FILE.dat", "The knowledge-base file to work on."};

const std::vector<TCommand> Commands{
    {"dump",
        "The base as text, or as the loaded tables in JSON.\n"
        "Writes the knowledge base FILE.dat as text, one record a line (the form that\n"
        "'quorvel-kb build' reads), or with --json the tables that the program's load\n"
        "makes of it. When the base cannot be written whole, nothing is written.",
        {BaseFile}, TStart::Itself, "{\"facts\": [...], \"rules\": [...], \"error\": ...}", nullptr, Dump},
    {"build",
        "The text back into a knowledge-base file.\n"
        "Writes the knowledge base that the text FILE.txt describes into a knowledge-base\n"
        "file. A text that is not well-formed is refused with its line number, and then\n"
        "nothing is written.",
        {{"FILE.txt", "The text to read."}}, TStart::Itself, nullptr,
        [](CLI::App& app, TArgs& args) {
            args.OutputOption = app.add_option("-o,--output", args.Output,
                                       "The knowledge-base file to write; - for standard output.")
                                    ->type_name("FILE.dat")
                                    ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
        },
        Build},
    {"check",
        "Every problem that the base holds, and what may mislead its users.\n"
        "Lists every problem that the knowledge base FILE.dat holds, one a line: more\n"
        "than the program holds, an Id or a name used twice, a constituent that names no\n"
        "fact, a derived fact that is its own constituent, a derived fact with fewer than\n"
        "two constituents, an IsGoal byte other than 0 and 1, a goal that expands past\n"
        "what the program holds, a network that its own simple components do not give.\n"
        "Then, after \"warning:\", what the program takes but what misleads: a component\n"
        "or an assembly that no rule uses, derived facts of the same constituents, a\n"
        "network inside a network, names that read alike or mix Latin and Cyrillic\n"
        "letters in a word, a constituent repeated in a rule (components -> network counts\n"
        "it once, the hypothesis check every time), a network within 4 entries of what a\n"
        "consultation holds. Exit status 1 when it finds a problem, or with --strict a\n"
        "warning; a sound base is said so on standard error.",
        {BaseFile}, TStart::Records,
        "{\"problems\": [{\"kind\": ..., \"severity\": \"error\" or \"warning\", \"ids\": [...],\n"
        "\"text\": ...}]}",
        [](CLI::App& app, TArgs& args) { app.add_flag("--strict", args.Strict, "Exit with 1 on a warning too."); },
        Check},
    {"consult",
        "The main window's answer to a choice, and how it was reached.\n"
        "Answers a choice of components and/or a goal network as the main window's\n"
        "\"Результат\" does, then tells how the answer was reached. Choices are made in\n"
        "the order given, as with the window's arrow buttons; a choice that the window\n"
        "refuses is reported first, and the exit status is then 1.",
        {BaseFile}, TStart::Base, "{\"kind\", \"lbneobh\", \"lbout\", \"lblish\", \"label7\", \"messages\"}",
        [](CLI::App& app, TArgs& args) { ChoiceOptions(app, args, true); },
        Consult},
    {"nearest",
        "The networks that use the most of a choice of components.\n"
        "Checks the chosen components as a hypothesis against every network of the base\n"
        "(a derived fact with IsGoal 1), with the main window's own evaluation, and lists\n"
        "first the networks that use the most of the choice: those with the fewest\n"
        "superfluous components, among them those with the fewest missing, ties in file\n"
        "order; each with its missing and superfluous components as the window shows\n"
        "them, and how many are off in all. Networks whose check the window answers with\n"
        "a message come last.",
        {BaseFile}, TStart::Base,
        "{\"chosen\": [...], \"messages\": [...], \"nearest\": [{\"id\", \"name\",\n"
        "\"network\", \"distance\", \"missing\", \"superfluous\", \"messages\"}]}",
        [](CLI::App& app, TArgs& args) {
            ChoiceOptions(app, args, false);
            app.add_flag("--all", args.All, "Check every derived fact, the assemblies too.");
        },
        Nearest},
    {"graph",
        "The base as a Graphviz graph.\n"
        "Prints the composition of the knowledge base FILE.dat as a Graphviz graph in the\n"
        "DOT language: components as boxes, assemblies as ellipses, networks as double\n"
        "octagons, an edge from each derived fact to each of its constituents (labelled\n"
        "with how often it is used, when more than once), each fact a node that shows its\n"
        "Id. Facts that no rule uses are dashed; networks that can never be assembled, Ids\n"
        "that no fact has and notes on an Id that facts share are red; a legend says so.",
        {BaseFile}, TStart::Records, nullptr,
        [](CLI::App& app, TArgs& args) {
            app.add_flag("--svg", args.Svg,
                "Print the picture as SVG instead, drawn by Graphviz's dot (on the search path);\n"
                "nothing when dot fails or takes more than 30 s, after which it is stopped.");
            app.add_option("--focus", args.Focus,
                   "Draw only the facts of this name, what they are made of down to the\n"
                   "components and what uses them up to the networks.")
                ->type_name("NAME");
            // How long dot may draw, in seconds; for tests, so it is in no help.
            app.add_option("--dot-timeout", args.DotSeconds)->group("");
        },
        Graph},
    {"test",
        "The consultations that the base must answer, run as the window runs them.\n"
        "Runs each case of CASES.tests on the knowledge base FILE.dat as the main window\n"
        "runs its choice and \"Результат\", and reports every expectation that the answer\n"
        "does not meet, with its line, what was expected and what came out, one paragraph\n"
        "each. Exit status 0 when every case passes, 1 when any fails, 2 when the cases\n"
        "file is not well-formed (with its line) or a file cannot be read. The grammar:\n"
        "  case \"Title\"                 starts a case\n"
        "  component \"Name\" [* N]       a chosen component (N times); lines add up\n"
        "  goal \"Name\"                  the chosen network; a second is a second choice\n"
        "  expect network \"Name\"        components -> network\n"
        "  expect needed \"A\" * 2 \"B\"    network -> exactly these components, any order\n"
        "  expect missing \"A\" ...       hypothesis: exactly these missing (none: nothing)\n"
        "  expect superfluous \"B\" ...   hypothesis: exactly these superfluous\n"
        "  expect confirmed             \"Гипотеза подтверждена\" follows\n"
        "  expect message \"Text\"        a message box, one line each, in the order shown\n"
        "'#' starts a comment; names are written as 'quorvel-kb dump' writes them.",
        {BaseFile, {"CASES.tests", "The cases to run."}}, TStart::Itself,
        "{\"cases\": [{\"title\", \"line\", \"passed\", \"failures\": [{\"line\",\n"
        "\"statement\", \"expected\", \"got\", \"note\"}]}], \"failed\": N, \"error\": ...}",
        nullptr, Test},
    {"restore",
        "Puts back the base that an unfinished save left in its backup.\n"
        "A save that rewrites FILE.dat in place first copies it to a backup; when that\n"
        "save was cut short (killed, a power cut), every command refuses FILE.dat and\n"
        "names the backup. This puts the old base back from it, as a save would, and\n"
        "removes the backup; to keep FILE.dat as it is instead, remove the backup.",
        {BaseFile}, TStart::Itself, nullptr, nullptr, Restore},
};

// The usage error of arguments that no option took: an option that is not known, or an
// argument too many; nothing when there are none.
std::optional<std::string> Leftover(const CLI::App& app, const char* unexpected)
{
    // CLI11 leaves "--" among them; what follows it is an argument whatever it looks like.
    bool dashes = false;
    std::optional<std::string> argument;
    for (const std::string& extra : app.remaining()) {
        if (!dashes && extra == "--") {
            dashes = true;
        } else if (!dashes && extra.size() > 1 && extra[0] == '-') {
            const std::string name = extra.substr(extra.find_first_not_of('-'));
            return "Unknown option '" + name.substr(0, name.find('=')) + "'.";
        } else if (!argument) {
            argument = std::string(unexpected) + " '" + extra + "'";
        }
    }
    return argument;
}

// The usage error that CLI11 reports, in the words of the other errors.
std::string ParseErrorText(const CLI::ParseError& error)
{
    const std::string what = error.what();
    constexpr std::string_view missing = " missing";
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr && what.size() > missing.size()
        && what.compare(what.size() - missing.size(), missing.size(), missing) == 0)
        return "Missing value after '" + what.substr(0, what.find(':')) + "'.";
    return what;
}

int Run(int argc, char* argv[])
{
    CLI::App app("Works on Quorvel knowledge-base files without the window.", Program);
    app.formatter(std::make_shared<THelpFormatter>());
    app.set_help_all_flag("--help-all", "Print the help of every command and exit");
    app.set_version_flag("-v,--version", std::string(Program) + " " + Version);
    // Unknown options and extra arguments are left over, and reported in our own words.
    app.allow_extras();
    app.require_subcommand(0, 1);

    TArgs args;
    std::vector<std::pair<const TCommand*, CLI::App*>> commands;
    for (const TCommand& command : Commands) {
        CLI::App* sub = app.add_subcommand(command.Name, command.Description);
        sub->group("Commands");
        for (std::size_t k = 0; k < command.Files.size(); ++k)
            sub->add_option(command.Files[k].first, args.Files.at(k), command.Files[k].second)->type_name("");
        // Hidden, so that every argument after "--" stays the command's.
        sub->add_option("surplus", args.Surplus)->group("");
        if (command.Options != nullptr)
            command.Options(*sub, args);
        if (command.Json != nullptr)
            sub->add_flag("--json", args.Json, "Print " + std::string(command.Json) + " instead.");
        commands.emplace_back(&command, sub);
    }
    // After the commands, which would take it over.
    app.footer("'quorvel-kb COMMAND --help' tells more of each. Exit status: 0 done, 1 problems\n"
               "found, a choice refused, a case failed, or a file that cannot be read or\n"
               "written, 2 a wrong command line (for test, also a cases file not well-formed\n"
               "or a file it cannot read).");

    const auto chosen = [&]() -> const TCommand* {
        for (const auto& [command, sub] : commands)
            if (sub->parsed())
                return command;
        return nullptr;
    };
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        Out(app.help());
        return ExitOk;
    } catch (const CLI::CallForAllHelp&) {
        Out(app.help("", CLI::AppFormatMode::All));
        return ExitOk;
    } catch (const CLI::CallForVersion& version) {
        Out(std::string(version.what()) + "\n");
        return ExitOk;
    } catch (const CLI::ParseError& error) {
        return UsageError(chosen() != nullptr ? chosen()->Name : "", ParseErrorText(error));
    }
    if (const auto error = Leftover(app, "unknown command"))
        return UsageError({}, *error);
    const TCommand* command = chosen();
    if (command == nullptr)
        return UsageError({}, "missing command");
    const CLI::App& sub = *app.get_subcommand(command->Name);
    if (const auto error = Leftover(sub, "unexpected argument"))
        return UsageError(command->Name, *error);
    if (!args.Surplus.empty())
        return UsageError(command->Name, "unexpected argument '" + args.Surplus.front() + "'");
    for (const auto& [name, what] : command->Files)
        if (sub.get_option(name)->count() == 0)
            return UsageError(command->Name, std::string("missing ") + name);

    // What scripts read stays English whatever the locale.
    if (args.Json || command->Run == Graph)
        kbtool::EnglishMessages();
    TInput input{*command, args, args.Files.front(), {}};
    if (command->Start == TStart::Records && !Read(input.Path, input.Read))
        return ExitFailed;
    if (command->Start == TStart::Base && !Load(input.Path))
        return ExitFailed;
    return command->Run(input);
}

} // namespace

int main(int argc, char* argv[])
{
    int status = ExitFailed;
    kbtool::StartMessages();
    try {
        status = Run(argc, argv);
    } catch (const std::bad_alloc&) {
        // Whatever the command had for standard output is dropped with its memory; a
        // file it was writing is left as it was by the record file's save.
        std::string().swap(Output());
        static constexpr char Text[] = "quorvel-kb: out of memory; nothing was written\n";
        std::fwrite(Text, 1, sizeof Text - 1, stderr);
        return ExitFailed;
    }
    std::fwrite(Output().data(), 1, Output().size(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        Err(std::string("cannot write the output: ") + std::strerror(errno));
        return ExitFailed;
    }
    return status;
}
