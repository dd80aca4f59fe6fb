// test: the cases of a cases file run on a base as the window runs them, and the report.
#include "commands.h"
#include "consult.h"
#include "messages.h"
#include "output.h"
#include "casesfile.h"
#include "records.h"

#include "files/typedfile.h"
#include "kb/cp1251.h"
#include "kb/kbtext.h"
#include "inference/choice.h"
#include "inference/result.h"

#include <algorithm>

namespace kbtool {

namespace {

using nlohmann::json;

// Converts one by one, so order and repeats survive: RunCase reports the names as shown and the
// comparison counts them.
std::vector<std::string> Utf8Names(const std::vector<TName>& names)
{
    std::vector<std::string> texts;
    for (const TName& name : names)
        texts.push_back(kb::NameToUtf8(name));
    return texts;
}

// Both lists come by value because they are sorted here, and the caller's order is kept for the
// report. Repeats count: A, B, A equals A, A, B but not A, B.
bool SameMultiset(std::vector<std::string> a, std::vector<std::string> b)
{
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}


// Names as a cases file writes them, a name given N times in a row as "* N"; texts in
// quotes; "nothing" for none.
std::string CasesList(const std::vector<std::string>& texts, bool names)
{
    std::string line;
    // k jumps from one run to the next. Only neighbours are joined: A, A, B is written "A" * 2
    // "B", while A, B, A keeps three entries.
    for (std::size_t k = 0; k < texts.size();) {
        // With names false this stays at k + 1, so repeated message texts are written out one by
        // one, never with a count.
        std::size_t same = k + 1;
        while (names && same < texts.size() && texts[same] == texts[k])
            ++same;
        std::string bytes;
        // Only a text that converts to CP1251 and fits TName can take the escapes of a name; the
        // rest goes through OneLine.
        const bool name = names && kb::Utf8ToCp1251(texts[k], bytes) && bytes.size() <= std::size_t(TName::MaxLength);
        line += (line.empty() ? "\"" : " \"") + (name ? kb::EscapedName(TName::FromBytes(bytes)) : OneLine(texts[k]))
            + "\"" + (same - k > 1 ? " * " + std::to_string(same - k) : "");
        k = same;
    }
    return line.empty() ? Say("nothing") : line;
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

// A list that differs from the one expected: what the answer lacks and what it has
// beyond, each name with how often, in the order first given.
std::string DifferenceText(const std::vector<std::string>& expected, const std::vector<std::string>& got)
{
    // Expected names come first, then those of the answer, so both lists below follow the order of
    // first appearance; seen makes each distinct name count once.
    std::vector<std::string> order = expected;
    order.insert(order.end(), got.begin(), got.end());
    std::vector<std::string> lacking;
    std::vector<std::string> beyond;
    std::vector<std::string> seen;
    for (const std::string& name : order) {
        if (std::find(seen.begin(), seen.end(), name) != seen.end())
            continue;
        seen.push_back(name);
        const auto wanted = std::count(expected.begin(), expected.end(), name);
        const auto given = std::count(got.begin(), got.end(), name);
        // Expected A, A, B against an answer of A, C gives A, B as lacking and C as beyond. Equal
        // counts reach the else branch too and insert zero copies.
        if (wanted > given)
            lacking.insert(lacking.end(), std::size_t(wanted - given), name);
        else
            beyond.insert(beyond.end(), std::size_t(given - wanted), name);
    }
    std::string text
        = "  " + Say("expected {1}, the answer has {2}", {std::to_string(expected.size()), std::to_string(got.size())})
        + "\n";
    if (!lacking.empty())
        text += "  " + Say("not in the answer: {1}", {CasesList(lacking, true)}) + "\n";
    if (!beyond.empty())
        text += "  " + Say("not expected:      {1}", {CasesList(beyond, true)}) + "\n";
    return text;
}

// The lines under a failure's heading.
std::string FailureText(const TCaseFailure& failure)
{
    // Needed, missing and superfluous are compared as lists and shown as a difference. A network
    // is a single name, so it is shown as expected and got, like the message texts.
    const bool list = failure.Names && failure.Statement != ExpectStatement(TExpect::Network);
    if (list)
        return DifferenceText(failure.Expected, failure.Got);
    std::string text;
    text += "  " + Say("expected: {1}", {CasesList(failure.Expected, failure.Names)}) + "\n";
    // The collected reasons take the place of a "got: nothing" line. Without any reasons the code
    // falls through and prints that line.
    if (!failure.Said.empty() && failure.Got.empty()) {
        for (const std::string& line : failure.Said)
            text += "  " + OneLine(line) + "\n";
        return text;
    }
    return text + "  " + Say("got:      {1}", {CasesList(failure.Got, failure.Names)}) + "\n";
}

} // namespace

std::vector<TCaseFailure> RunCase(const TCase& testCase)
{
    std::vector<TCaseFailure> failures;
    std::vector<TChoice> choices;
    // Names are resolved before anything is consulted. The first one that cannot be found ends the
    // case with a single failure that carries a Note, and its expectations are not looked at.
    for (const TCaseChoice& choice : testCase.Choices) {
        std::string error;
        const auto id = choice.Goal ? GoalByName(choice.Name, error) : ComponentByName(choice.Name, error);
        if (id) {
            choices.push_back({choice.Goal, *id});
            continue;
        }
        // The hint at the command line's options has no place in a cases file.
        error = error.substr(0, error.find(": choose by Id"));
        // Expected holds the name that was not found, and TestCommand prints it after the
        // statement in the heading. The line is that of the choice, not of the case.
        failures.push_back({choice.Line, choice.Goal ? "goal" : "component", true, {choice.Name}, {},
            Say("{1}; the case is not run", {error}), {}});
        return failures;
    }

    // The cases of a file run one after another in one process, so this must stay ahead of each
    // Consult.
    inference::EndConsultation();
    const TConsultation answer = Consult(choices);
    const bool confirmed
        = std::find(answer.Messages.begin(), answer.Messages.end(), inference::MsgConfirmed) != answer.Messages.end();
    // Refusals come before the other messages. The confirmation is taken out because it has its
    // own kind of expectation; a case with only "expect message" lines therefore need not mention
    // it.
    std::vector<std::string> messages = answer.Refusals;
    for (const std::string& message : answer.Messages)
        if (message != inference::MsgConfirmed)
            messages.push_back(message);
    // Lbneobh serves both directions of inference, and Label7 tells which one filled it. Under
    // another caption the list counts as empty, so needed components are never taken for a
    // network.
    const auto under = [&](const char* caption) {
        return answer.Label7 == caption ? Utf8Names(answer.Lbneobh) : std::vector<std::string>{};
    };

    for (const TExpectation& expected : testCase.Expectations) {
        std::vector<std::string> got;
        bool holds = false;
        switch (expected.Kind) {
        case TExpect::Network:
            got = under(inference::CaptionNetworkBuilt);
            break;
        case TExpect::Needed:
            got = under(inference::CaptionComponentsNeeded);
            break;
        case TExpect::Missing:
            got = Utf8Names(answer.Lbout);
            break;
        case TExpect::Superfluous:
            got = Utf8Names(answer.Lblish);
            break;
        case TExpect::Confirmed:
            if (confirmed)
                got.push_back(inference::MsgConfirmed);
            holds = confirmed;
            break;
        case TExpect::Message:
            got = messages;
            // Messages must match in number and order: one message more than the case names makes
            // it fail.
            holds = got == expected.Texts;
            break;
        }
        const bool names = expected.Kind != TExpect::Confirmed && expected.Kind != TExpect::Message;
        // An expectation without names holds only when the answer's list is empty too, which is
        // how "expect missing" alone demands that nothing is missing.
        if (names)
            holds = SameMultiset(got, expected.Texts);
        if (holds)
            continue;
        std::vector<std::string> said;
        // A wrong network explains itself through the name it got, so reasons are gathered only
        // where no network was named or the confirmation did not come.
        if ((expected.Kind == TExpect::Network && got.empty()) || expected.Kind == TExpect::Confirmed) {
            for (const std::string& message : messages)
                said.push_back(Say("the window says «{1}»", {message}));
            if (!answer.Lbout.empty())
                said.push_back(Say("missing: {1}", {CasesList(Utf8Names(answer.Lbout), true)}));
            if (!answer.Lblish.empty())
                said.push_back(Say("superfluous: {1}", {CasesList(Utf8Names(answer.Lblish), true)}));
            for (const std::string& line : WhyNot(answer))
                said.push_back(Say("why not: {1}", {line}));
        }
        // Note stays empty here, which tells TestCommand that the case was run and that
        // FailureText is to write the details.
        failures.push_back({expected.Line, ExpectStatement(expected.Kind), names, expected.Texts, got, {}, said});
    }
    return failures;
}

int TestCommand(TInput& input)
{
    const std::string& base = input.Path;
    const std::string& file = input.Args.Files.at(1);
    // A base that cannot be loaded is reported under its own path, not under that of the cases
    // file.
    try {
        LoadBase(base);
    } catch (const std::runtime_error& failure) {
        return TestRefused(input, base, 0, failure.what());
    }
    std::string text;
    try {
        bool tooLong = false;
        text = ReadText(file, MaxTextBytes, tooLong);
        // The shift by 20 turns bytes into MiB for the message, as 1 MiB is 2^20 bytes.
        if (tooLong)
            return TestRefused(input, file, 0,
                Say("longer than {1} MiB; it is not read further", {std::to_string(MaxTextBytes >> 20)}));
    } catch (const files::EInOutError& error) {
        return TestRefused(input, file, 0, error.what());
    }
    // The whole file is parsed before the first case runs, so a malformed last line means that no
    // case is run at all.
    std::vector<TCase> cases;
    kb::TTextError error;
    if (!ParseCases(text, cases, error))
        return TestRefused(input, file, error.Line, error.Message);

    // Counts cases, not failures: a case with three unmet expectations adds 1.
    int failed = 0;
    json report = json::array();
    std::string paragraphs;
    for (const TCase& testCase : cases) {
        const std::vector<TCaseFailure> failures = RunCase(testCase);
        failed += failures.empty() ? 0 : 1;
        json list = json::array();
        for (const TCaseFailure& failure : failures) {
            list.push_back({{"line", failure.Line}, {"statement", failure.Statement}, {"expected", failure.Expected},
                {"got", failure.Got}, {"note", failure.Note.empty() ? json(nullptr) : json(failure.Note)},
                {"said", failure.Said}});
            // Each paragraph ends with a line break, so the one put in front of every later
            // paragraph leaves a blank line between them.
            paragraphs += (paragraphs.empty() ? "" : "\n") + file + ":" + std::to_string(failure.Line) + ": case \""
                + OneLine(testCase.Title) + "\": " + failure.Statement;
            // A choice that could not be made has no answer to compare, so the name and the note
            // replace the expected and got lines.
            if (!failure.Note.empty()) {
                paragraphs += " " + CasesList(failure.Expected, true) + "\n  " + OneLine(failure.Note) + "\n";
                continue;
            }
            paragraphs += "\n" + FailureText(failure);
        }
        report.push_back({{"title", testCase.Title}, {"line", testCase.Line}, {"passed", failures.empty()},
            {"failures", list}});
    }
    // The report's null error is the counterpart of TestRefused, which fills it in and leaves the
    // cases empty; the keys are the same either way.
    if (input.Args.Json)
        OutJson({{"cases", report}, {"failed", failed}, {"error", nullptr}});
    else
        Out(paragraphs);
    const std::string count = std::to_string(cases.size());
    // The plural follows the number of cases, not of failures: one failure among two gives "1 of 2
    // cases failed".
    Err(file + ": "
        + (failed == 0 ? SayN("{1} case, all passed", "{1} cases, all passed", cases.size(), {count})
                       : SayN("{1} of {2} case failed", "{1} of {2} cases failed", cases.size(),
                             {std::to_string(failed), count})));
    return failed == 0 ? ExitOk : ExitFailed;
}

} // namespace kbtool
