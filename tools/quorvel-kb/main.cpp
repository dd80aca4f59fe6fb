// quorvel-kb: the knowledge-base file for knowledge engineers, without the window.
// dump and build turn a base into text and back, check lists what is wrong with a
// base, consult answers a choice as the main window does, with the same inference
// code, nearest checks a choice against every network, and graph draws a base.
// Exit status: 0 done, 1 problems found, a choice the window refuses, or a file that
// cannot be read or written, 2 a command line that is not understood.
// File names are bytes: what the command line holds reaches the file system unchanged.

#include "check.h"
#include "consult.h"
#include "graph.h"
#include "nearest.h"
#include "records.h"

#include "inference/choice.h"
#include "kb/cp1251.h"
#include "kb/kbfile.h"
#include "kb/kbtext.h"
#include "platform/typedfile.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>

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

// A help text in the layout of the usual Unix tools: usage, description, options and
// arguments, each with its explanation in a column.
struct THelp {
    std::string Usage; // after "Usage: quorvel-kb "
    std::string Description;
    std::vector<std::pair<std::string, std::string>> Options;
    std::vector<std::pair<std::string, std::string>> Arguments;
};

std::string Columns(const std::vector<std::pair<std::string, std::string>>& rows)
{
    std::size_t width = 0;
    for (const auto& row : rows)
        width = std::max(width, row.first.size());
    std::string text;
    for (const auto& [left, right] : rows) {
        const std::string lead = "  " + left + std::string(width - left.size() + 2, ' ');
        std::size_t from = 0;
        for (bool first = true; from <= right.size(); first = false) {
            const std::size_t end = std::min(right.find('\n', from), right.size());
            text += (first ? lead : std::string(lead.size(), ' ')) + right.substr(from, end - from) + "\n";
            from = end + 1;
        }
    }
    return text;
}

std::string HelpText(const THelp& help)
{
    std::vector<std::pair<std::string, std::string>> options{{"-h, --help", "Displays help on commandline options."}};
    options.insert(options.end(), help.Options.begin(), help.Options.end());
    std::string text = "Usage: " + std::string(Program) + " " + help.Usage + "\n" + help.Description + "\n\nOptions:\n"
        + Columns(options);
    if (!help.Arguments.empty())
        text += "\nArguments:\n" + Columns(help.Arguments);
    return text;
}

int UsageError(const std::string& command, const std::string& text)
{
    Err(text);
    const std::string hint = "Try '" + std::string(Program) + " " + (command.empty() ? "" : command + " ") + "--help'.\n";
    std::fwrite(hint.data(), 1, hint.size(), stderr);
    return ExitUsage;
}

// A command's command line, parsed by CLI11 into the options that the command has
// added, and the one file it works on.
class TCommandLine {
public:
    TCommandLine(std::string command, THelp help)
        : Command(std::move(command))
        , Help(std::move(help))
    {
        App.set_help_flag();
        App.allow_extras();
        App.add_flag("-h,--help,--help-all", HelpAsked);
        App.add_option("file", Files);
    }

    CLI::App App;

    // -1 when the command goes on with File(), otherwise the exit status.
    int Parse(const std::vector<std::string>& args)
    {
        // What follows "--" is files whatever it looks like.
        const auto dashes = std::find(args.begin(), args.end(), "--");
        std::vector<const char*> argv{Program};
        for (auto arg = args.begin(); arg != dashes; ++arg)
            argv.push_back(arg->c_str());
        try {
            App.parse(int(argv.size()), argv.data());
        } catch (const CLI::ArgumentMismatch& error) {
            const std::string what = error.what();
            return UsageError(Command, "Missing value after '" + what.substr(0, what.find(':')) + "'.");
        } catch (const CLI::ParseError& error) {
            return UsageError(Command, error.what());
        }
        if (HelpAsked != 0) {
            Out(HelpText(Help));
            return ExitOk;
        }
        for (const std::string& extra : App.remaining()) {
            if (extra.size() > 1 && extra[0] == '-') {
                std::string name = extra.substr(extra.find_first_not_of('-'));
                return UsageError(Command, "Unknown option '" + name.substr(0, name.find('=')) + "'.");
            }
            Files.push_back(extra);
        }
        if (dashes != args.end())
            Files.insert(Files.end(), dashes + 1, args.end());
        if (Files.size() != 1)
            return UsageError(Command, Files.empty() ? "missing " + Help.Arguments.front().first
                                                     : "unexpected argument '" + Files.at(1) + "'");
        return -1;
    }

    const std::string& File() const { return Files.front(); }
    const std::string Command;

private:
    THelp Help;
    int HelpAsked = 0;
    std::vector<std::string> Files;
};

// The base at path loaded into the store as the window loads it; false with the
// error reported when it cannot be.
bool Load(const std::string& path)
{
    try {
        kb::LoadBaseFile(path);
        return true;
    } catch (const std::runtime_error& failure) {
        Err(path + ": " + failure.what());
        return false;
    }
}

// The records of the file at path; false with the error reported when the file cannot
// be opened or goes on past any base.
bool Read(const std::string& path, kbtool::TRecordRead& read)
{
    try {
        read = kbtool::ReadRecords(path);
    } catch (const platform::EInOutError& error) {
        Err(path + ": " + error.what());
        return false;
    }
    if (read.TooLong) {
        Err(path + ": " + kbtool::TooLongText());
        return false;
    }
    return true;
}

const std::pair<std::string, std::string> BaseArgument{"FILE.dat", "The knowledge-base file to work on."};

int Dump(const std::vector<std::string>& args)
{
    TCommandLine line("dump",
        {"dump [options] FILE.dat",
            "Writes the knowledge base FILE.dat as text, one record a line (the form that\n"
            "'quorvel-kb build' reads), or with --json the tables that the program's load\n"
            "makes of it. When the base cannot be written whole, nothing is written.",
            {{"--json", "Print {\"facts\": [...], \"rules\": [...], \"error\": ...} instead."}}, {BaseArgument}});
    int asJson = 0;
    line.App.add_flag("--json", asJson);
    if (const int status = line.Parse(args); status >= 0)
        return status;
    const std::string& path = line.File();

    if (asJson != 0) {
        json error = nullptr;
        try {
            kb::LoadBaseFile(path);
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

    kbtool::TRecordRead read;
    if (!Read(path, read))
        return ExitFailed;
    if (read.Error) {
        Err(path + ": " + *read.Error + " after record " + std::to_string(read.Records.size()));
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
    const auto derived = std::count_if(read.Records.begin(), read.Records.end(),
        [](const kb::TKbRecord& record) { return record.IsDerived(); });
    if (read.Records.size() > std::size_t(MaxFacts) || derived > MaxRules) {
        Err(path + ": more than the program holds (" + std::to_string(MaxFacts) + " facts, "
            + std::to_string(MaxRules) + " derived facts); the program refuses to load it");
        return ExitFailed;
    }
    Out(kb::FormatBaseText(read.Records));
    return ExitOk;
}

int Build(const std::vector<std::string>& args)
{
    TCommandLine line("build",
        {"build [options] FILE.txt",
            "Writes the knowledge base that the text FILE.txt describes into a knowledge-base\n"
            "file. A text that is not well-formed is refused with its line number, and then\n"
            "nothing is written.",
            {{"-o, --output <FILE.dat>", "The knowledge-base file to write; - for standard output."}},
            {{"FILE.txt", "The text to read."}}});
    std::vector<std::string> outputs;
    line.App.add_option("-o,--output", outputs);
    if (const int status = line.Parse(args); status >= 0)
        return status;
    if (outputs.empty())
        return UsageError(line.Command, "missing -o FILE.dat");
    const std::string& source = line.File();
    const std::string& target = outputs.back();

    std::string text;
    try {
        bool tooLong = false;
        text = kbtool::ReadText(source, MaxTextBytes, tooLong);
        if (tooLong) {
            Err(source + ": longer than " + std::to_string(MaxTextBytes >> 20)
                + " MiB, far more than the text of any knowledge base; it is not read further");
            return ExitFailed;
        }
    } catch (const platform::EInOutError& error) {
        Err(source + ": " + error.what());
        return ExitFailed;
    }
    std::vector<kb::TKbRecord> records;
    kb::TTextError error;
    if (!kb::ParseBaseText(text, records, error)) {
        Err(source + ":" + std::to_string(error.Line) + ": " + error.Message);
        return ExitFailed;
    }
    try {
        kbtool::WriteRecords(target, records);
    } catch (const platform::EInOutError& failure) {
        Err(target + ": " + failure.what());
        return ExitFailed;
    }
    return ExitOk;
}

int Check(const std::vector<std::string>& args)
{
    TCommandLine line("check",
        {"check [options] FILE.dat",
            "Lists every problem that the knowledge base FILE.dat holds, one a line: more\n"
            "than the program holds, an Id or a name used twice, a constituent that names no\n"
            "fact, a derived fact that is its own constituent, a derived fact with fewer than\n"
            "two constituents, an IsGoal byte other than 0 and 1, a goal that expands past\n"
            "what the program holds, a network that its own simple components do not give.\n"
            "Exit status 1 when it finds any; a sound base is said so on standard error.",
            {{"--json", "Print {\"problems\": [{\"kind\": ..., \"ids\": [...], \"text\": ...}]} instead."}},
            {BaseArgument}});
    int asJson = 0;
    line.App.add_flag("--json", asJson);
    if (const int status = line.Parse(args); status >= 0)
        return status;
    const std::string& path = line.File();

    kbtool::TRecordRead read;
    if (!Read(path, read))
        return ExitFailed;
    const std::vector<kbtool::TProblem> problems = kbtool::CheckBase(path, read);
    if (asJson != 0) {
        json list = json::array();
        for (const kbtool::TProblem& problem : problems)
            list.push_back({{"kind", problem.Kind}, {"ids", problem.Ids}, {"text", problem.Text}});
        OutJson({{"problems", list}});
    } else {
        for (const kbtool::TProblem& problem : problems)
            Out(problem.Kind + ": " + OneLine(problem.Text) + "\n");
        if (problems.empty())
            Err(path + ": no problems found");
    }
    return problems.empty() ? ExitOk : ExitFailed;
}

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

// The options that choose components and a goal, shared by consult and nearest.
struct TChoiceOptions {
    explicit TChoiceOptions(CLI::App& app, bool goals)
    {
        Component = app.add_option("--component", Components);
        ComponentIds = app.add_option("--component-ids", ComponentIdLists);
        if (goals) {
            Goal = app.add_option("--goal", GoalNames);
            GoalId = app.add_option("--goal-id", GoalIds);
        }
    }

    // The choices in command-line order, each option's values taken in turn; -1 when
    // they are all understood, otherwise the exit status of the usage error.
    int Choices(CLI::App& app, const std::string& command, std::vector<kbtool::TChoice>& choices)
    {
        std::map<const CLI::Option*, std::size_t> taken;
        for (const CLI::Option* option : app.parse_order()) {
            if (option != Component && option != ComponentIds && option != Goal && option != GoalId)
                continue;
            const std::string value = option->results().at(taken[option]++);
            std::string error;
            if (option == Component || option == Goal) {
                const bool isGoal = option == Goal;
                const auto id = isGoal ? kbtool::GoalByName(value, error) : kbtool::ComponentByName(value, error);
                if (!id)
                    return UsageError(command, error);
                choices.push_back({isGoal, *id});
                continue;
            }
            const bool isGoal = option == GoalId;
            std::vector<std::string> items;
            for (std::size_t from = 0;; ) {
                const std::size_t comma = isGoal ? std::string::npos : value.find(',', from);
                items.push_back(value.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
                if (comma == std::string::npos)
                    break;
                from = comma + 1;
            }
            for (const std::string& item : items) {
                const auto id = IdArgument(item);
                if (!id)
                    return UsageError(command,
                        isGoal ? "'" + value + "' is not an Id" : "'" + value + "' is not a list of Ids such as 1,5,5");
                if (FactIndexOf(*id) == 0)
                    return UsageError(command, "no fact has the Id " + std::to_string(*id));
                if (isGoal && !kbtool::IsGoalId(*id))
                    return UsageError(command, std::to_string(*id)
                            + " is not the Id of a derived fact: the window offers only those as the goal");
                choices.push_back({isGoal, *id});
            }
        }
        return -1;
    }

    std::vector<std::string> Components, ComponentIdLists, GoalNames, GoalIds;
    const CLI::Option* Component = nullptr;
    const CLI::Option* ComponentIds = nullptr;
    const CLI::Option* Goal = nullptr;
    const CLI::Option* GoalId = nullptr;
};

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

void OutMessages(const std::vector<std::string>& messages)
{
    for (const std::string& message : messages)
        Out("Message: " + OneLine(message) + "\n");
}

int Consult(const std::vector<std::string>& args)
{
    TCommandLine line("consult",
        {"consult [options] FILE.dat",
            "Answers a choice of components and/or a goal network as the main window's\n"
            "\"Результат\" does, then tells how the answer was reached. Choices are made in\n"
            "the order given, as with the window's arrow buttons; a choice that the window\n"
            "refuses is reported first, and the exit status is then 1.",
            {{"--component <NAME>", "Choose the component (any fact) of this name; may be given again."},
                {"--component-ids <IDS>", "Choose the components of these Ids, e.g. 1,5,5."},
                {"--goal <NAME>", "Choose the goal network (a derived fact) of this name."},
                {"--goal-id <ID>", "Choose the goal network of this Id."},
                {"--json",
                    "Print {\"kind\", \"lbneobh\", \"lbout\", \"lblish\", \"label7\", \"messages\"} instead."}},
            {BaseArgument}});
    TChoiceOptions options(line.App, true);
    int asJson = 0;
    line.App.add_flag("--json", asJson);
    if (const int status = line.Parse(args); status >= 0)
        return status;
    if (!Load(line.File()))
        return ExitFailed;
    std::vector<kbtool::TChoice> choices;
    if (const int status = options.Choices(line.App, line.Command, choices); status >= 0)
        return status;

    const kbtool::TConsultation answer = kbtool::Consult(choices);
    const int status = answer.Refusals.empty() ? ExitOk : ExitFailed;
    if (asJson != 0) {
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

int Nearest(const std::vector<std::string>& args)
{
    TCommandLine line("nearest",
        {"nearest [options] FILE.dat",
            "Checks the chosen components as a hypothesis against every network of the base\n"
            "(a derived fact with IsGoal 1), with the main window's own evaluation, and lists\n"
            "the networks nearest first: by how many components are missing plus how many\n"
            "are superfluous, ties in file order, each with its missing and superfluous\n"
            "components as the window shows them. Networks whose check the window answers\n"
            "with a message come last.",
            {{"--component <NAME>", "Choose the component (any fact) of this name; may be given again."},
                {"--component-ids <IDS>", "Choose the components of these Ids, e.g. 1,5,5."},
                {"--all", "Check every derived fact, the assemblies too."},
                {"--json",
                    "Print {\"chosen\": [...], \"messages\": [...], \"nearest\": [{\"id\", \"name\",\n"
                    "\"network\", \"distance\", \"missing\", \"superfluous\", \"messages\"}]} instead."}},
            {BaseArgument}});
    TChoiceOptions options(line.App, false);
    int asJson = 0;
    int all = 0;
    line.App.add_flag("--json", asJson);
    line.App.add_flag("--all", all);
    if (const int status = line.Parse(args); status >= 0)
        return status;
    if (!Load(line.File()))
        return ExitFailed;
    std::vector<kbtool::TChoice> choices;
    if (const int status = options.Choices(line.App, line.Command, choices); status >= 0)
        return status;
    if (choices.empty())
        return UsageError(line.Command, "no component chosen: choose with --component or --component-ids");

    const std::vector<std::string> refusals = kbtool::Choose(choices);
    const auto used = Selected.Used(SelCount);
    const std::vector<std::int32_t> chosen(used.begin(), used.end());
    const std::vector<kbtool::TNearness> list = kbtool::Nearest(all != 0);
    const int status = refusals.empty() ? ExitOk : ExitFailed;
    if (asJson != 0) {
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
        std::string head = kbtool::Title(item.Id) + (item.Network ? "" : ", an assembly");
        if (!item.Faulty)
            head += ": " + std::to_string(item.Distance) + (item.Distance == 1 ? " component off" : " components off");
        Out(head + "\n");
        OutList("  ", "Не хватает компонентов", item.Missing);
        OutList("  ", "Лишние компоненты", item.Surplus);
        for (const std::string& message : item.Messages)
            Out("  Message: " + OneLine(message) + "\n");
    }
    if (list.empty())
        Err(line.File() + (all != 0 ? ": the base has no derived facts" : ": the base has no networks"));
    return status;
}

int Graph(const std::vector<std::string>& args)
{
    TCommandLine line("graph",
        {"graph [options] FILE.dat",
            "Prints the composition of the knowledge base FILE.dat as a Graphviz graph in the\n"
            "DOT language: components as boxes, assemblies as ellipses, networks as double\n"
            "octagons, an edge from each derived fact to each of its constituents (labelled\n"
            "with how often it is used, when more than once). Facts that no rule uses are\n"
            "dashed; networks that can never be assembled, and Ids that no fact has, are red.",
            {{"--svg", "Print the picture as SVG instead, drawn by Graphviz's dot (on the search path);\n"
                        "nothing when dot fails or takes more than 30 s, after which it is stopped."}},
            {BaseArgument}});
    int svg = 0;
    line.App.add_flag("--svg", svg);
    // How long dot may draw, in seconds; for tests, so it is in no help.
    double dotSeconds = kbtool::DotSeconds;
    line.App.add_option("--dot-timeout", dotSeconds);
    if (const int status = line.Parse(args); status >= 0)
        return status;
    const std::string& path = line.File();
    kbtool::TRecordRead read;
    if (!Read(path, read))
        return ExitFailed;
    if (read.Error || !Load(path)) {
        if (read.Error)
            Err(path + ": " + *read.Error);
        return ExitFailed;
    }
    const std::string dot = kbtool::GraphDot(kbtool::CheckBase(path, read));
    if (svg == 0) {
        Out(dot);
        return ExitOk;
    }
    std::string picture;
    std::string error;
    if (!kbtool::RenderSvg(dot, dotSeconds, picture, error)) {
        Err(error);
        return ExitFailed;
    }
    Out(picture);
    return ExitOk;
}

struct TCommand {
    const char* Name;
    int (*Run)(const std::vector<std::string>& args);
};

constexpr TCommand Commands[] = {
    {"dump", Dump},
    {"build", Build},
    {"check", Check},
    {"consult", Consult},
    {"nearest", Nearest},
    {"graph", Graph},
};

int Run(int argc, char* argv[])
{
    const THelp help{"[options] COMMAND [ARGS...]",
        "Works on Quorvel knowledge-base files without the window.\n"
        "\n"
        "Commands:\n"
        "  dump FILE.dat [--json]       the base as text, or as the loaded tables in JSON\n"
        "  build FILE.txt -o FILE.dat   the text back into a knowledge-base file\n"
        "  check FILE.dat [--json]      every problem that the base holds\n"
        "  consult FILE.dat [--component NAME]... [--component-ids 1,5,5]\n"
        "          [--goal NAME] [--goal-id 7] [--json]\n"
        "                               the main window's answer to a choice\n"
        "  nearest FILE.dat --component NAME... [--component-ids 1,5,5] [--all] [--json]\n"
        "                               the networks nearest to a choice of components\n"
        "  graph FILE.dat [--svg]       the base as a Graphviz graph\n"
        "\n"
        "'quorvel-kb COMMAND --help' tells more of each. Exit status: 0 done, 1 problems\n"
        "found, a choice refused, or a file that cannot be read or written, 2 a wrong\n"
        "command line.",
        {{"-v, --version", "Displays version information."}},
        {{"COMMAND [ARGS...]", "dump, build, check, consult, nearest or graph."}}};
    CLI::App app;
    app.set_help_flag();
    int helpAsked = 0;
    int versionAsked = 0;
    app.add_flag("-h,--help,--help-all", helpAsked);
    app.add_flag("-v,--version", versionAsked);
    // Everything from the command on is the command's own.
    app.prefix_command();
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const std::string what = error.what();
        return UsageError({}, what);
    }
    if (helpAsked != 0) {
        Out(HelpText(help));
        return ExitOk;
    }
    if (versionAsked != 0) {
        Out(std::string(Program) + " " + Version + "\n");
        return ExitOk;
    }
    std::vector<std::string> rest = app.remaining();
    if (rest.empty())
        return UsageError({}, "missing command");
    if (rest.front().size() > 1 && rest.front()[0] == '-') {
        const std::string name = rest.front().substr(rest.front().find_first_not_of('-'));
        return UsageError({}, "Unknown option '" + name.substr(0, name.find('=')) + "'.");
    }
    const std::string name = rest.front();
    rest.erase(rest.begin());
    for (const TCommand& command : Commands)
        if (name == command.Name)
            return command.Run(rest);
    return UsageError({}, "unknown command '" + name + "'");
}

} // namespace

int main(int argc, char* argv[])
{
    int status = ExitFailed;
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
