// quorvel-kb: the knowledge-base file for knowledge engineers, without the window; this
// file is the table of its commands, each of which lives with its output beside its
// logic. dump and build turn a base into text and back, check lists what is wrong with a
// base, consult answers a choice as the main window does, with the same inference code,
// nearest checks a choice against every network, graph draws a base, test runs a file of
// consultations with the answers they must get, and restore puts back the base that an
// unfinished save left in its backup.
// Exit status: 0 done, 1 problems found, a choice the window refuses, a case that fails,
// or a file that cannot be read or written, 2 a command line that is not understood
// (and a marks or cases file that check or test cannot work from).
// File names are bytes: what the command line holds reaches the file system unchanged.

#include "commands.h"
#include "finding.h"
#include "messages.h"
#include "output.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <libintl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <sstream>
#include <string_view>

namespace {

using kbtool::Err;
using kbtool::ExitFailed;
using kbtool::ExitOk;
using kbtool::ExitUsage;
using kbtool::OneLine;
using kbtool::Out;
using kbtool::OutJson;
using kbtool::Output;
using kbtool::Program;
using kbtool::UsageError;
using kbtool::N;
using kbtool::Say;

constexpr const char* Version = "1.0";

// CLI11's help in the layout of the usual Unix tools: the usage line first, then what
// the command does, its arguments and its options; the list of commands shows the
// first line of each command's description.
class THelpFormatter : public CLI::Formatter {
    static std::string Translated(const std::string& text) { return text.empty() ? text : Say(text.c_str()); }

public:
    THelpFormatter()
    {
        label("Positionals", N("Arguments"));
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
        std::string usage = Say("Usage") + ": " + name + " [" + Say("options") + "]";
        const auto shown = [](const CLI::Option* o) { return o->get_positional() && !o->get_group().empty(); };
        for (const CLI::Option* argument : app->get_options(shown))
            usage += " " + argument->get_name();
        if (!app->get_subcommands({}).empty())
            usage += " " + Say("COMMAND [ARGS...]");
        return usage + "\n";
    }

    // The texts are given untranslated and translated here, so that a run that shows no
    // help asks the catalogue for none of them.
    std::string make_description(const CLI::App* app) const override
    {
        const std::string description = Translated(app->get_description());
        return description.empty() ? std::string() : description + "\n";
    }

    std::string make_footer(const CLI::App* app) const override
    {
        const std::string footer = Translated(app->get_footer());
        return footer.empty() ? std::string() : footer + "\n";
    }

    std::string make_group(std::string group, bool positional, std::vector<const CLI::Option*> options) const override
    {
        return CLI::Formatter::make_group(Translated(group), positional, std::move(options));
    }

    std::string make_option_desc(const CLI::Option* option) const override
    {
        return Translated(option->get_description());
    }

    std::string make_subcommand(const CLI::App* command) const override
    {
        const std::string description = Translated(command->get_description());
        std::ostringstream out;
        CLI::detail::format_help(out, command->get_name(), description.substr(0, description.find('\n')), column_width_);
        return out.str();
    }
};

// What the common start makes of a command's first file before the command runs.
enum class TStart {
    Records, // its records read; refused when it cannot be opened or goes on past any base
    Base,    // loaded into the store as the window loads it; refused when the load fails
    Itself,  // nothing: the command opens it itself
};

using kbtool::TArgs;
using kbtool::TChoiceArgument;
using kbtool::TInput;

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
        N("Choose the component (any fact) of this name; may be given again."));
    add("--component-ids", TChoiceArgument::ComponentIds, "IDS", N("Choose the components of these Ids, e.g. 1,5,5."))
        ->delimiter(',');
    if (goals) {
        add("--goal", TChoiceArgument::Goal, "NAME", N("Choose the goal network (a derived fact) of this name."));
        add("--goal-id", TChoiceArgument::GoalId, "ID", N("Choose the goal network of this Id."));
    }
}

const std::pair<const char*, const char*> BaseFile{"FILE.dat", N("The knowledge-base file to work on.")};

const std::vector<TCommand> Commands{
    {"dump",
        N("The base as text, or as the loaded tables in JSON.\n"
        "Writes the knowledge base FILE.dat as text, one record a line (the form that\n"
        "'quorvel-kb build' reads), or with --json the tables that the program's load\n"
        "makes of it. When the base cannot be written whole, nothing is written."),
        {BaseFile}, TStart::Itself, "{\"facts\": [...], \"rules\": [...], \"error\": ...}", nullptr,
        kbtool::DumpCommand},
    {"build",
        N("The text back into a knowledge-base file.\n"
        "Writes the knowledge base that the text FILE.txt describes into a knowledge-base\n"
        "file. A text that is not well-formed is refused with its line number, and then\n"
        "nothing is written."),
        {{"FILE.txt", N("The text to read.")}}, TStart::Itself, nullptr,
        [](CLI::App& app, TArgs& args) {
            app.add_option("-o,--output", args.Output, N("The knowledge-base file to write; - for standard output."))
                ->type_name("FILE.dat")
                ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
        },
        kbtool::BuildCommand},
    {"check",
        N("Every problem that the base holds, and what may mislead its users.\n"
        "Lists what is wrong with the knowledge base FILE.dat, one line a kind of finding\n"
        "with the facts it concerns. After \"error:\", what the program cannot take: more\n"
        "than it holds, an Id or a name used twice, a constituent that names no fact, a\n"
        "derived fact that is its own constituent or has fewer than two constituents, an\n"
        "IsGoal byte other than 0 and 1, a goal that expands past what a consultation\n"
        "holds, a network that its own simple components do not give. After \"warning:\",\n"
        "what it takes but what misleads: a component or an assembly that no rule uses,\n"
        "derived facts of the same constituents, a network inside a network, names that\n"
        "read alike or mix Latin and Cyrillic letters in a word, a constituent repeated in\n"
        "a rule, a network 4 or fewer entries short of the 30 that a consultation holds.\n"
        "A warning that is meant is marked in FILE.marks beside the base, one a line:\n"
        "  KIND ID [ID ...]: why it is meant\n"
        "and is then told after \"note:\" with its reason; a mark that no warning answers\n"
        "is a warning. Exit status 1 on an error, or with --strict on a warning; 2 when\n"
        "the marks are not well-formed. A sound base is said so on standard error."),
        {BaseFile}, TStart::Records,
        "{\"problems\": [{\"kind\": ..., \"severity\": \"error\", \"warning\" or \"note\",\n"
        "\"ids\": [...], \"text\": ..., \"mark\": ...}]}",
        [](CLI::App& app, TArgs& args) {
            app.add_flag("--strict", args.Strict, N("Exit with 1 on a warning too."));
            app.add_option("--allow", args.Allowed, N("Tell the warnings of this kind as notes; may be given again."))
                ->type_name("KIND")
                ->expected(1)
                ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
                ->check([](const std::string& kind) {
                    return kbtool::IsWarningKind(kind) ? std::string()
                        : kbtool::IsCheckKind(kind)
                        ? Say("{1} is an error, which cannot be allowed", {kind})
                        : Say("no warning is called {1}; the warnings: {2}", {kind, kbtool::WarningKindList()});
                });
        },
        kbtool::CheckCommand},
    {"consult",
        N("The main window's answer to a choice, and how it was reached.\n"
        "Answers a choice of components and/or a goal network as the main window's\n"
        "\"Результат\" does, then tells how the answer was reached. Choices are made in\n"
        "the order given, as with the window's arrow buttons; a choice that the window\n"
        "refuses is reported first, and the exit status is then 1. The explanation gives\n"
        "the question, the answer, the rules fired pass by pass and, when no network is\n"
        "assembled, what each network lacks; or the composition tree of the network, its\n"
        "components in all and, for a hypothesis, a table of what is needed, chosen,\n"
        "missing and superfluous; and every message with its reason."),
        {BaseFile}, TStart::Base,
        "{\"kind\", \"lbneobh\", \"lbout\", \"lblish\", \"label7\", \"messages\",\n"
        "\"explanation\": {\"passes\", \"why_not\", \"tree\", \"table\", \"bill\", ...}}",
        [](CLI::App& app, TArgs& args) {
            ChoiceOptions(app, args, true);
            app.add_flag("--bom", args.Bom,
                N("Print the components of the answer (the needed ones, or the missing ones of a\n"
                  "hypothesis) grouped with their counts instead, one a line."));
            app.add_flag("--csv", args.Csv,
                N("Print them as the window's CSV file instead: UTF-8 with a byte-order mark, ';'\n"
                  "between the columns Наименование, Id and Количество."));
        },
        kbtool::ConsultCommand},
    {"nearest",
        N("The networks that use the most of a choice of components.\n"
        "Checks the chosen components as a hypothesis against every network of the base\n"
        "(a derived fact with IsGoal 1), with the main window's own evaluation, and lists\n"
        "first the networks that use the most of the choice: those with the fewest\n"
        "superfluous components, among them those with the fewest missing, ties in file\n"
        "order; each with its missing and superfluous components as the window shows\n"
        "them, and how many are off in all. Networks whose check the window answers with\n"
        "a message come last."),
        {BaseFile}, TStart::Base,
        "{\"chosen\": [...], \"messages\": [...], \"nearest\": [{\"id\", \"name\",\n"
        "\"network\", \"distance\", \"missing\", \"superfluous\", \"messages\"}]}",
        [](CLI::App& app, TArgs& args) {
            ChoiceOptions(app, args, false);
            app.add_flag("--all", args.All, N("Check every derived fact, the assemblies too."));
        },
        kbtool::NearestCommand},
    {"graph",
        N("The base as a Graphviz graph.\n"
        "Prints the composition of the knowledge base FILE.dat as a Graphviz graph in the\n"
        "DOT language: components as boxes, assemblies as ellipses, networks as double\n"
        "octagons, an edge from each derived fact to each of its constituents (labelled\n"
        "with how often it is used, when more than once), each fact a node that shows its\n"
        "Id. Facts that no rule uses are dashed; networks that can never be assembled, Ids\n"
        "that no fact has and notes on an Id that facts share are red; a legend says so."),
        {BaseFile}, TStart::Records, nullptr,
        [](CLI::App& app, TArgs& args) {
            app.add_flag("--svg", args.Svg,
                N("Print the picture as SVG instead, drawn by Graphviz's dot (on the search path);\n"
                  "nothing when dot fails or takes more than 30 s, after which it is stopped."));
            app.add_option("--focus", args.Focus,
                   N("Draw only the facts of this name, what they are made of down to the\n"
                     "components and what uses them up to the networks."))
                ->type_name("NAME");
            // How long dot may draw, in seconds; for tests, so it is in no help.
            app.add_option("--dot-timeout", args.DotSeconds)->group("");
        },
        kbtool::GraphCommand},
    {"test",
        N("The consultations that the base must answer, run as the window runs them.\n"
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
        "'#' starts a comment; names are written as 'quorvel-kb dump' writes them."),
        {BaseFile, {"CASES.tests", N("The cases to run.")}}, TStart::Itself,
        "{\"cases\": [{\"title\", \"line\", \"passed\", \"failures\": [{\"line\",\n"
        "\"statement\", \"expected\", \"got\", \"note\"}]}], \"failed\": N, \"error\": ...}",
        nullptr, kbtool::TestCommand},
    {"restore",
        N("Puts back the base that an unfinished save left in its backup.\n"
          "A save that rewrites FILE.dat in place first copies it to a backup; when that\n"
          "save was cut short (killed, a power cut), every command refuses FILE.dat and\n"
          "names the backup. This puts the old base back from it, as a save would, and\n"
          "removes the backup; to keep FILE.dat as it is instead, remove the backup."),
        {BaseFile}, TStart::Itself, nullptr, nullptr, kbtool::RestoreCommand},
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
            return Say("Unknown option '{1}'.", {name.substr(0, name.find('='))});
        } else if (!argument) {
            argument = Say(unexpected, {extra});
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
        return Say("Missing value after '{1}'.", {what.substr(0, what.find(':'))});
    return what;
}

int Run(int argc, char* argv[])
{
    CLI::App app(N("Works on Quorvel knowledge-base files without the window."), Program);
    app.formatter(std::make_shared<THelpFormatter>());
    app.option_defaults()->group(N("Options"));
    // Help and version as plain flags, not as CLI11's, which raise an exception: the first
    // one raised in a static executable costs more than the whole of a command.
    bool help = false;
    bool helpAll = false;
    bool version = false;
    app.set_help_flag();
    // Unknown options and extra arguments are left over, and reported in our own words.
    app.allow_extras();
    app.require_subcommand(0, 1);

    // A command line that starts with a command's name is parsed with that command alone,
    // and the tool's own options, which only come before a command, are left out: setting
    // up all of them would cost most of the run.
    const auto named = std::find_if(Commands.begin(), Commands.end(),
        [&](const TCommand& command) { return argc > 1 && std::strcmp(argv[1], command.Name) == 0; });
    if (named == Commands.end()) {
        app.add_flag("-h,--help", help, N("Print this help message and exit"));
        app.add_flag("--help-all", helpAll, N("Print the help of every command and exit"));
        app.add_flag("-v,--version", version, N("Display program version information and exit"));
    }
    TArgs args;
    std::vector<std::pair<const TCommand*, CLI::App*>> commands;
    for (const TCommand& command : Commands) {
        if (named != Commands.end() && &command != &*named)
            continue;
        CLI::App* sub = app.add_subcommand(command.Name, command.Description);
        // The list of commands, in the tool's help alone, heads them with their group.
        sub->group(named == Commands.end() ? Say("Commands") : std::string(N("Commands")));
        sub->add_flag("-h,--help", help, N("Print this help message and exit"));
        for (std::size_t k = 0; k < command.Files.size(); ++k)
            sub->add_option(command.Files[k].first, args.Files.at(k), command.Files[k].second)->type_name("");
        // Hidden, so that every argument after "--" stays the command's.
        sub->add_option("surplus", args.Surplus)->group("");
        if (command.Options != nullptr)
            command.Options(*sub, args);
        if (command.Json != nullptr)
            sub->add_flag("--json", args.Json, Say("Print {1} instead.", {command.Json}));
        commands.emplace_back(&command, sub);
    }
    // After the commands, which would take it over.
    app.footer(N("'quorvel-kb COMMAND --help' tells more of each. Exit status: 0 done, 1 problems\n"
                 "found, a choice refused, a case failed, or a file that cannot be read or\n"
                 "written, 2 a wrong command line (for check, also marks not well-formed; for\n"
                 "test, a cases file not well-formed or a file it cannot read)."));

    const auto chosen = [&]() -> const TCommand* {
        for (const auto& [command, sub] : commands)
            if (sub->parsed())
                return command;
        return nullptr;
    };
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return UsageError(chosen() != nullptr ? chosen()->Name : "", ParseErrorText(error));
    }
    if (version) {
        Out(std::string(Program) + " " + Version + "\n");
        return ExitOk;
    }
    if (help || helpAll) {
        Out(app.help("", helpAll ? CLI::AppFormatMode::All : CLI::AppFormatMode::Normal));
        return ExitOk;
    }
    if (const auto error = Leftover(app, N("unknown command '{1}'")))
        return UsageError({}, *error);
    const TCommand* command = chosen();
    if (command == nullptr)
        return UsageError({}, Say("missing command"));
    const CLI::App& sub = *app.get_subcommand(command->Name);
    if (const auto error = Leftover(sub, N("unexpected argument '{1}'")))
        return UsageError(command->Name, *error);
    if (!args.Surplus.empty())
        return UsageError(command->Name, Say("unexpected argument '{1}'", {args.Surplus.front()}));
    for (const auto& [name, what] : command->Files)
        if (sub.get_option(name)->count() == 0)
            return UsageError(command->Name, Say("missing {1}", {name}));

    // What scripts read stays English whatever the locale.
    if (args.Json || command->Run == kbtool::GraphCommand)
        kbtool::EnglishMessages();
    TInput input{command->Name, args, args.Files.front(), {}};
    if (command->Start == TStart::Records && !kbtool::ReadBase(input.Path, input.Read))
        return ExitFailed;
    if (command->Start == TStart::Base && !kbtool::TryLoad(input.Path))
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
        // Say's catalogue is mapped already, so the text needs only a little memory.
        const char* text = ::dgettext(Program, "out of memory; nothing was written");
        std::fprintf(stderr, "%s: %s\n", Program, text);
        return ExitFailed;
    }
    std::fwrite(Output().data(), 1, Output().size(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        Err(Say("cannot write the output: {1}", {std::strerror(errno)}));
        return ExitFailed;
    }
    return status;
}
