// quorvel-kb: the knowledge-base file for knowledge engineers, without the window.
// dump and build turn a base into text and back, check lists what is wrong with a
// base, consult answers a choice as the main window does, with the same inference code.
// Exit status: 0 done, 1 problems found or a file that cannot be read or written, 2 a
// command line that is not understood.

#include "check.h"
#include "consult.h"
#include "records.h"

#include "kb/kbfile.h"
#include "kb/kbtext.h"
#include "platform/names.h"
#include "platform/typedfile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

namespace {

constexpr int ExitOk = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

const QString Program = QStringLiteral("quorvel-kb");

void Out(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
}

void Err(const std::string& text)
{
    std::fprintf(stderr, "%s: %s\n", Program.toStdString().c_str(), text.c_str());
}

std::string Utf8(const QString& text)
{
    return text.toStdString();
}

QString FromUtf8(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string LocalPath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

void OutJson(const QJsonObject& object)
{
    Out(QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString() + "\n");
}

// The parser's help, its usage line naming the program and the command as typed.
std::string HelpText(const QCommandLineParser& parser, const QString& command)
{
    QString text = parser.helpText();
    const QString typed = QStringLiteral("Usage: ") + QCoreApplication::arguments().constFirst();
    if (text.startsWith(typed))
        text.replace(0, typed.size(), QStringLiteral("Usage: ") + Program + (command.isEmpty() ? "" : " " + command));
    return Utf8(text);
}

int UsageError(const QString& command, const QString& text)
{
    Err(Utf8(text));
    std::fprintf(stderr, "Try '%s %s--help'.\n", Program.toStdString().c_str(),
        command.isEmpty() ? "" : (command.toStdString() + " ").c_str());
    return ExitUsage;
}

// Parses the arguments of a command that takes one file; -1 when the command goes on,
// otherwise the exit status.
int ParseCommand(QCommandLineParser& parser, const QString& command, const QStringList& args,
    const QString& fileName)
{
    parser.addPositionalArgument(fileName, QStringLiteral("The file to work on."));
    const QCommandLineOption help = parser.addHelpOption();
    if (!parser.parse(args))
        return UsageError(command, parser.errorText());
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        Out(HelpText(parser, command));
        return ExitOk;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() != 1)
        return UsageError(command,
            files.isEmpty() ? QStringLiteral("missing %1").arg(fileName)
                            : QStringLiteral("unexpected argument '%1'").arg(files.at(1)));
    return -1;
}

int Dump(const QStringList& args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes the knowledge base FILE.dat as text, one record a line (the form that\n"
        "'quorvel-kb build' reads), or with --json the tables that the program's load\n"
        "makes of it."));
    const QCommandLineOption json(QStringLiteral("json"),
        QStringLiteral("Print {\"facts\": [...], \"rules\": [...], \"error\": ...} instead."));
    parser.addOption(json);
    if (const int status = ParseCommand(parser, QStringLiteral("dump"), args, QStringLiteral("FILE.dat")); status >= 0)
        return status;
    const std::string path = LocalPath(parser.positionalArguments().at(0));

    if (parser.isSet(json)) {
        QJsonValue error = QJsonValue::Null;
        try {
            kb::LoadBaseFile(path);
        } catch (const std::runtime_error& failure) {
            error = FromUtf8(failure.what());
        }
        QJsonArray facts;
        for (int i = 1; i <= FactCount; ++i)
            facts.append(QJsonObject{{QStringLiteral("id"), Facts[i].Id}, {QStringLiteral("name"), NameText(Facts[i].Name)}});
        QJsonArray rules;
        for (int k = 1; k <= RuleCount; ++k) {
            QJsonArray parts;
            for (int m = 1; m <= Rules[k].Count; ++m)
                parts.append(Rules[k].Parts[m]);
            rules.append(QJsonObject{{QStringLiteral("id"), Rules[k].Id}, {QStringLiteral("parts"), parts},
                {QStringLiteral("isgoal"), int(Rules[k].IsGoal)}});
        }
        OutJson(QJsonObject{{QStringLiteral("facts"), facts}, {QStringLiteral("rules"), rules},
            {QStringLiteral("error"), error}});
        if (error.isNull())
            return ExitOk;
        Err(path + ": " + Utf8(error.toString()));
        return ExitFailed;
    }

    kbtool::TRecordRead read;
    try {
        read = kbtool::ReadRecords(path);
    } catch (const platform::EInOutError& error) {
        Err(path + ": " + error.what());
        return ExitFailed;
    }
    std::size_t fit = 0;
    while (fit < read.Records.size() && kb::RecordFitsText(read.Records[fit]))
        ++fit;
    Out(kb::FormatBaseText({read.Records.begin(), read.Records.begin() + std::ptrdiff_t(fit)}));
    if (fit < read.Records.size()) {
        const kb::TKbRecord& record = read.Records[fit];
        Err(path + ": record " + std::to_string(fit + 1) + " (Id " + std::to_string(record.Id) + ") has a Count of "
            + std::to_string(record.Count) + ", which the text form cannot carry");
        return ExitFailed;
    }
    if (read.Error) {
        Err(path + ": " + *read.Error + " after record " + std::to_string(read.Records.size()));
        return ExitFailed;
    }
    const auto derived = std::count_if(read.Records.begin(), read.Records.end(),
        [](const kb::TKbRecord& record) { return record.IsDerived(); });
    if (read.Records.size() > std::size_t(MaxFacts) || derived > MaxRules) {
        Err(path + ": more than the program holds (" + std::to_string(MaxFacts) + " facts, "
            + std::to_string(MaxRules) + " derived facts); the program refuses to load it");
        return ExitFailed;
    }
    return ExitOk;
}

// The whole of a file; false with the system's reason when it cannot be read.
bool ReadText(const std::string& path, std::string& text, std::string& reason)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        reason = std::strerror(errno);
        return false;
    }
    char buffer[65536];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, got);
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    std::fclose(file);
    if (failed)
        reason = std::strerror(error);
    return !failed;
}

int Build(const QStringList& args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes the knowledge base that the text FILE.txt describes into a knowledge-base\n"
        "file. A text that is not well-formed is refused with its line number, and then\n"
        "nothing is written."));
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
        QStringLiteral("The knowledge-base file to write."), QStringLiteral("FILE.dat"));
    parser.addOption(output);
    if (const int status = ParseCommand(parser, QStringLiteral("build"), args, QStringLiteral("FILE.txt")); status >= 0)
        return status;
    if (!parser.isSet(output))
        return UsageError(QStringLiteral("build"), QStringLiteral("missing -o FILE.dat"));
    const std::string source = LocalPath(parser.positionalArguments().at(0));
    const std::string target = LocalPath(parser.value(output));

    std::string text;
    std::string reason;
    if (!ReadText(source, text, reason)) {
        Err(source + ": " + reason);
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

int Check(const QStringList& args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Lists every problem that the knowledge base FILE.dat holds, one a line: more\n"
        "than the program holds, an Id or a name used twice, a constituent that names no\n"
        "fact, a derived fact that is its own constituent, a derived fact with fewer than\n"
        "two constituents, an IsGoal byte other than 0 and 1, a goal that expands past\n"
        "what the program holds, a network that its own simple components do not give.\n"
        "Exit status 1 when it finds any."));
    const QCommandLineOption json(QStringLiteral("json"),
        QStringLiteral("Print {\"problems\": [{\"kind\": ..., \"ids\": [...], \"text\": ...}]} instead."));
    parser.addOption(json);
    if (const int status = ParseCommand(parser, QStringLiteral("check"), args, QStringLiteral("FILE.dat")); status >= 0)
        return status;
    const std::string path = LocalPath(parser.positionalArguments().at(0));

    kbtool::TRecordRead read;
    try {
        read = kbtool::ReadRecords(path);
    } catch (const platform::EInOutError& error) {
        Err(path + ": " + error.what());
        return ExitFailed;
    }
    const std::vector<kbtool::TProblem> problems = kbtool::CheckBase(path, read);
    if (parser.isSet(json)) {
        QJsonArray list;
        for (const kbtool::TProblem& problem : problems) {
            QJsonArray ids;
            for (const std::int32_t id : problem.Ids)
                ids.append(id);
            list.append(QJsonObject{{QStringLiteral("kind"), FromUtf8(problem.Kind)}, {QStringLiteral("ids"), ids},
                {QStringLiteral("text"), FromUtf8(problem.Text)}});
        }
        OutJson(QJsonObject{{QStringLiteral("problems"), list}});
    } else {
        for (const kbtool::TProblem& problem : problems)
            Out(problem.Kind + ": " + problem.Text + "\n");
    }
    return problems.empty() ? ExitOk : ExitFailed;
}

QJsonArray JsonList(const std::vector<std::string>& texts)
{
    QJsonArray array;
    for (const std::string& text : texts)
        array.append(FromUtf8(text));
    return array;
}

void OutList(const std::string& caption, const std::vector<std::string>& rows)
{
    if (rows.empty())
        return;
    Out(caption + ":\n");
    for (const std::string& row : rows)
        Out("  " + row + "\n");
}

// An Id as the command line gives it.
std::optional<std::int32_t> IdArgument(const QString& text)
{
    bool ok = false;
    const int id = text.trimmed().toInt(&ok);
    return ok ? std::optional<std::int32_t>(id) : std::nullopt;
}

int Consult(const QStringList& args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Answers a choice of components and/or a goal network as the main window's\n"
        "\"Результат\" does, then tells how the answer was reached. Choices are made in\n"
        "the order given, as with the window's arrow buttons."));
    const QCommandLineOption component(QStringLiteral("component"),
        QStringLiteral("Choose the component (any fact) of this name; may be given again."), QStringLiteral("NAME"));
    const QCommandLineOption componentIds(QStringLiteral("component-ids"),
        QStringLiteral("Choose the components of these Ids, e.g. 1,5,5."), QStringLiteral("IDS"));
    const QCommandLineOption goal(QStringLiteral("goal"),
        QStringLiteral("Choose the goal network (a derived fact) of this name."), QStringLiteral("NAME"));
    const QCommandLineOption goalId(QStringLiteral("goal-id"),
        QStringLiteral("Choose the goal network of this Id."), QStringLiteral("ID"));
    const QCommandLineOption json(QStringLiteral("json"),
        QStringLiteral("Print {\"kind\", \"lbneobh\", \"lbout\", \"lblish\", \"label7\", \"messages\"} instead."));
    parser.addOptions({component, componentIds, goal, goalId, json});
    if (const int status = ParseCommand(parser, QStringLiteral("consult"), args, QStringLiteral("FILE.dat"));
        status >= 0)
        return status;
    const std::string path = LocalPath(parser.positionalArguments().at(0));

    try {
        kb::LoadBaseFile(path);
    } catch (const std::runtime_error& failure) {
        Err(path + ": " + failure.what());
        return ExitFailed;
    }

    // The choices in command-line order, each option's values taken in turn.
    const QString command = QStringLiteral("consult");
    std::vector<kbtool::TChoice> choices;
    std::map<QString, int> taken;
    for (const QString& name : parser.optionNames()) {
        if (name == json.names().first())
            continue;
        const QString value = parser.values(name).at(taken[name]++);
        std::string error;
        if (name == component.names().first() || name == goal.names().first()) {
            const bool isGoal = name == goal.names().first();
            const auto id = isGoal ? kbtool::GoalByName(Utf8(value), error) : kbtool::ComponentByName(Utf8(value), error);
            if (!id)
                return UsageError(command, FromUtf8(error));
            choices.push_back({isGoal, *id});
        } else if (name == componentIds.names().first()) {
            for (const QString& item : value.split(QLatin1Char(','))) {
                const auto id = IdArgument(item);
                if (!id)
                    return UsageError(command, QStringLiteral("'%1' is not a list of Ids such as 1,5,5").arg(value));
                if (FactIndexOf(*id) == 0)
                    return UsageError(command, QStringLiteral("no fact has the Id %1").arg(*id));
                choices.push_back({false, *id});
            }
        } else if (name == goalId.names().first()) {
            const auto id = IdArgument(value);
            if (!id)
                return UsageError(command, QStringLiteral("'%1' is not an Id").arg(value));
            if (!kbtool::IsGoalId(*id))
                return UsageError(command,
                    QStringLiteral("%1 is not the Id of a derived fact: the window offers only those as the goal")
                        .arg(*id));
            choices.push_back({true, *id});
        }
    }

    const kbtool::TConsultation answer = kbtool::Consult(choices);
    if (parser.isSet(json)) {
        OutJson(QJsonObject{{QStringLiteral("kind"), QString(QLatin1Char(answer.Kind))},
            {QStringLiteral("lbneobh"), JsonList(answer.Lbneobh)}, {QStringLiteral("lbout"), JsonList(answer.Lbout)},
            {QStringLiteral("lblish"), JsonList(answer.Lblish)},
            {QStringLiteral("label7"), answer.Label7 ? QJsonValue(FromUtf8(*answer.Label7)) : QJsonValue()},
            {QStringLiteral("messages"), JsonList(answer.Messages)}});
        return ExitOk;
    }
    OutList(answer.Label7.value_or("Необходимые для сети компоненты"), answer.Lbneobh);
    OutList("Не хватает компонентов", answer.Lbout);
    OutList("Лишние компоненты", answer.Lblish);
    for (const std::string& message : answer.Messages)
        Out("Message: " + message + "\n");
    Out("\n");
    for (const std::string& line : answer.Trace)
        Out(line + "\n");
    return ExitOk;
}

struct TCommand {
    const char* Name;
    int (*Run)(const QStringList& args);
};

constexpr TCommand Commands[] = {
    {"dump", Dump},
    {"build", Build},
    {"check", Check},
    {"consult", Consult},
};

int Run(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Works on Quorvel knowledge-base files without the window.\n"
        "\n"
        "Commands:\n"
        "  dump FILE.dat [--json]       the base as text, or as the loaded tables in JSON\n"
        "  build FILE.txt -o FILE.dat   the text back into a knowledge-base file\n"
        "  check FILE.dat [--json]      every problem that the base holds\n"
        "  consult FILE.dat [--component NAME]... [--component-ids 1,5,5]\n"
        "          [--goal NAME] [--goal-id 7] [--json]\n"
        "                               the main window's answer to a choice\n"
        "\n"
        "'quorvel-kb COMMAND --help' tells more of each. Exit status: 0 done, 1 problems\n"
        "found or a file that cannot be read or written, 2 a wrong command line."));
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("dump, build, check or consult."),
        QStringLiteral("COMMAND [ARGS...]"));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    // Everything after the command is the command's own.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    if (!parser.parse(arguments))
        return UsageError({}, parser.errorText());
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        Out(HelpText(parser, {}));
        return ExitOk;
    }
    if (parser.isSet(version)) {
        Out(Utf8(Program + ' ' + QCoreApplication::applicationVersion()) + "\n");
        return ExitOk;
    }
    QStringList rest = parser.positionalArguments();
    if (rest.isEmpty())
        return UsageError({}, QStringLiteral("missing command"));
    const QString name = rest.takeFirst();
    for (const TCommand& command : Commands)
        if (name == QLatin1String(command.Name))
            return command.Run(QStringList{arguments.first()} + rest);
    return UsageError({}, QStringLiteral("unknown command '%1'").arg(name));
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(Program);
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0"));
    const int status = Run(QCoreApplication::arguments());
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        Err(std::string("cannot write the output: ") + std::strerror(errno));
        return ExitFailed;
    }
    return status;
}
