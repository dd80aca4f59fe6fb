/*
 * Runs one consultation on the loaded base and renders its outcome. ConsultCommand has ChoicesOf
 * turn the arguments into checked Ids; Consult hands these to the inference engine, evaluates,
 * ends the consultation and gathers the outcome in a TConsultation. The text, JSON and bill
 * renderers then work from that value, with names taken from its explanation, while the lookups by
 * name and Id search the global store. That store must therefore be filled before a name is looked
 * up or a choice is made.
 */
#include "consult.h"
#include "commands.h"
#include "output.h"
#include "messages.h"
#include "warnings.h"

#include "inference/chaining.h"
#include "inference/explain.h"
#include "inference/choice.h"
#include "inference/result.h"
#include "kb/cp1251.h"
#include "kb/facttitle.h"
#include "kb/kbtext.h"
#include "kb/variables.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <deque>
#include <span>

namespace kbtool {

namespace {

// A text kept for as long as the program runs, for the words that point to it.
const char* Keep(std::string text)
{
    // A deque does not move its elements when it grows at the end, so the pointers given out
    // before stay valid. A vector would move the strings, and the characters of short ones with
    // them. Each call adds an entry for good, which suits a table built once.
    static std::deque<std::string> kept;
    return kept.emplace_back(std::move(text)).c_str();
}

// The words of the explanation in the user's language, from the catalogue.
inference::TWords MakeWords()
{
    // The entries fill the fields of TWords by position, so their order and the inner braces must
    // follow that type. The placeholders stay in the texts until a line is made. Their numbers,
    // not their order, pick the values, which is why a text may use {2} without {1}.
    return {
        {Keep(Say("Question: which network do the components {1} assemble?")),
            Keep(Say("Question: which components does the network {2} need?")),
            Keep(Say("Question: do the components {1} make the network {2}?")),
            Keep(Say("No question: neither components nor a network were chosen."))},
        {Keep(Say("Answer: the network {1}.")), Keep(Say("Answer: components needed: {1}.")),
            Keep(Say("Answer: components missing: {1}, superfluous: {2}."))},
        Keep(Say("No answer was given.")),
        Keep(Say("This explanation was made before the knowledge base was changed.")),
        Keep(Say("Forward chaining: the rules are applied pass after pass, from the components to a network.")),
        Keep(Say("Pass {1}:")),
        Keep(Say("Pass {1}: no rule applies.")),
        Keep(Say("the assembly {1} is established: there are {2}")),
        Keep(Say("the network {1} is established: there are {2}; the chaining stops")),
        Keep(Say("{1} is the first network established in the order the rules are scanned.")),
        Keep(Say("The known facts also satisfy the networks {1}.")),
        Keep(Say("The known facts satisfy no other network.")),
        Keep(Say("No network is assembled. What each network lacks, the nearest first:")),
        Keep(Say("{1}: the first constituent missing is {2}, and within it {3}; {2} takes {4}")),
        Keep(Say("{1}: the first constituent missing is the component {2}")),
        Keep(Say("{1}: chosen as a component, so its own rule never applies")),
        Keep(Say("{1}: the check stops at a fault of the knowledge base")),
        Keep(Say(" → ")),
        Keep(Say("Backward chaining: the composition of the network {1}, each derived fact expanded once:")),
        Keep(Say(" (composition above)")),
        {Keep(Say("component")), Keep(Say("assembly")), Keep(Say("network"))},
        Keep(Say("Components in all: {1}")),
        Keep(Say("The chosen derived facts, taken apart into their constituents:")),
        {Keep(Say("Component")), Keep(Say("Needed")), Keep(Say("Chosen")), Keep(Say("Missing")), Keep(Say("Superfluous"))},
        Keep(Say("Hypothesis confirmed")),
        Keep(Say("Refused: {2}.")),
        {Keep(Say("a goal is chosen already, and one network is checked")),
            Keep(Say("{2} components are chosen already, no more fit")), Keep(Say("neither components nor a network were chosen")),
            Keep(Say("{1} is its own constituent, so taking it apart would never end")),
            Keep(Say("the network {1} has more than {2} components")),
            Keep(Say("taking {1} apart would give more than {2} components")), Keep(Say("the network {1} has no constituents")),
            Keep(Say("no network is established (why not: below)"))},
        Keep(Say(" ×{1}")),
        Keep(Say("(none)")),
        Keep(Say("There is no consultation to explain.")),
    };
}

// The distinct Ids of the facts that have this name.
std::vector<std::int32_t> IdsNamed(const std::string& utf8Name)
{
    // Several facts may share a name and an Id; listing that Id once keeps such a name unambiguous
    // for ComponentByName and GoalByName.
    std::vector<std::int32_t> ids;
    for (const int k : FactsNamed(utf8Name))
        if (std::find(ids.begin(), ids.end(), Facts[k].Id) == ids.end())
            ids.push_back(Facts[k].Id);
    return ids;
}

// How far apart two names read: the edits (a character put in, left out or changed) that
// turn one into the other, after the folding of the look-alike warning.
std::size_t Distance(const std::string& a, const std::string& b)
{
    // One row of the edit-distance table is kept: after round i, row[j] is the distance between
    // the first i characters of a and the first j of b. For "ab" and "ac" the row goes from 0 1 2
    // to 1 0 1 and then 2 1 1, so the distance is 1. It compares single bytes, so both texts must
    // have one byte for each character.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // Keeps the value up and to the left, which the row itself loses once row[j - 1] is
        // overwritten.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            // The three ways to get here: a character of a left out, a character of b put in, or
            // the two matched, which costs 1 only if they differ.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

} // namespace

// The few names at the least distance, when that is small beside the name.
std::string NoFactNamed(const std::string& utf8Name, bool goals)
{
    std::string error = Say("no fact is named {1}", {kb::FactTitle(utf8Name)});
    std::string bytes;
    // Stored names are CP1251, so a text that cannot be converted has nothing to be compared with,
    // and the plain error is returned without suggestions.
    if (!kb::Utf8ToCp1251(utf8Name, bytes))
        return error;
    const std::string given = ReadsAs(bytes);
    constexpr std::size_t Shown = 3;
    std::size_t best = std::max<std::size_t>(2, given.size() / 3) + 1;
    std::vector<std::string> nearest;
    for (int k = 1; k <= FactCount; ++k) {
        // For a goal only derived facts are suggested, since GoalByName would turn down the
        // others.
        if (goals && !IsGoalId(Facts[k].Id))
            continue;
        const std::size_t distance = Distance(given, ReadsAs(Facts[k].Name.View()));
        const std::string title = kb::FactTitle(kb::EscapedName(Facts[k].Name));
        // A closer name throws out the farther ones. Names equally close are then added in table
        // order, up to three, and a title shared by several facts appears once.
        if (distance < best) {
            best = distance;
            nearest.clear();
        }
        if (distance == best && nearest.size() < Shown
            && std::find(nearest.begin(), nearest.end(), title) == nearest.end())
            nearest.push_back(title);
    }
    // A part of a longer name, a word at least, reads nearest to that name.
    constexpr std::size_t ShortestPart = 3;
    // Tried only when no name was close enough: "pump" is 12 edits from "centrifugal pump" but is
    // contained in it. The loop ends at the first such name, as nearest is then no longer empty.
    // Texts under three characters are not tried, because they would fit too many names.
    for (int k = 1; k <= FactCount && nearest.empty() && given.size() >= ShortestPart; ++k)
        if ((!goals || IsGoalId(Facts[k].Id)) && ReadsAs(Facts[k].Name.View()).find(given) != std::string::npos)
            nearest.push_back(kb::FactTitle(kb::EscapedName(Facts[k].Name)));
    if (nearest.empty())
        return error;
    std::string list;
    for (const std::string& title : nearest)
        list += (list.empty() ? "" : ", ") + title;
    return Say("{1} (the nearest: {2})", {error, list});
}

namespace {

// The kind as the JSON names it: A components only, B goal only, C hypothesis check,
// D nothing chosen.
char KindLetter(inference::TConsultKind kind)
{
    // There is no default case, so a compiler that checks switches over enums can point out a new
    // kind that has no letter.
    switch (kind) {
    case inference::TConsultKind::Components:
        return 'A';
    case inference::TConsultKind::GoalOnly:
        return 'B';
    case inference::TConsultKind::Hypothesis:
        return 'C';
    case inference::TConsultKind::Nothing:
        break;
    }
    return 'D';
}

} // namespace

std::string JoinIds(const std::vector<std::int32_t>& ids)
{
    std::string text;
    for (const std::int32_t id : ids)
        text += (text.empty() ? "" : ", ") + std::to_string(id);
    return text;
}

std::vector<int> FactsNamed(const std::string& utf8Name)
{
    // Returns indexes into Facts, counted from 1, and not Ids. The name is converted once and then
    // compared byte for byte; a name that CP1251 cannot hold matches nothing.
    std::vector<int> facts;
    std::string bytes;
    if (!kb::Utf8ToCp1251(utf8Name, bytes))
        return facts;
    for (int i = 1; i <= FactCount; ++i)
        if (Facts[i].Name.View() == bytes)
            facts.push_back(i);
    return facts;
}

std::string Title(std::int32_t id)
{
    // Index 0 means that no fact has the Id, and the number then stands without a name.
    const int k = FactIndexOf(id);
    return k != 0 ? kb::FactTitle(kb::EscapedName(Facts[k].Name), std::to_string(id)) : std::to_string(id);
}

std::vector<std::string> Choose(const std::vector<TChoice>& choices)
{
    // A component is the first fact with its Id, a goal the first rule of the derived fact.
    std::vector<std::string> refusals;
    // A refusal does not stop the loop: its message is kept and the next choice is tried, so the
    // caller gets all refusals in the order of the choices.
    for (const TChoice& choice : choices) {
        // The engine takes table indexes where a choice holds an Id: a goal is turned into the
        // index of its first rule, a component into the index of its first fact.
        const inference::TChoiceAnswer answer = choice.Goal ? inference::ChooseGoal(inference::FirstRuleOf(choice.Id))
                                                            : inference::ChooseComponent(FactIndexOf(choice.Id));
        if (answer.Verdict == inference::TChoiceVerdict::Refused)
            refusals.push_back(answer.Message);
    }
    return refusals;
}

std::optional<std::int32_t> ComponentByName(const std::string& utf8Name, std::string& error)
{
    const std::vector<std::int32_t> ids = IdsNamed(utf8Name);
    // What counts is the number of distinct Ids, not of facts. On failure the error tells an
    // unknown name from an ambiguous one, and the latter points to the option that chooses by Id.
    if (ids.size() == 1)
        return ids.front();
    error = ids.empty() ? NoFactNamed(utf8Name, false)
                        : Say("{1} names facts of different Ids ({2}): choose by Id with --component-ids",
                              {kb::FactTitle(utf8Name), JoinIds(ids)});
    return std::nullopt;
}

std::optional<std::int32_t> GoalByName(const std::string& utf8Name, std::string& error)
{
    const std::vector<std::int32_t> named = IdsNamed(utf8Name);
    // The derived facts are picked out before the counting, so a name shared with a component can
    // still serve as a goal: if Id 4 is simple and Id 9 derived, the name gives 9.
    std::vector<std::int32_t> ids;
    for (const std::int32_t id : named)
        if (IsGoalId(id))
            ids.push_back(id);
    if (ids.size() == 1)
        return ids.front();
    // The two lists tell the failures apart: several derived facts, only components, or no fact
    // with that name at all.
    if (!ids.empty())
        error = Say("{1} names derived facts of different Ids ({2}): choose by Id with --goal-id",
            {kb::FactTitle(utf8Name), JoinIds(ids)});
    else if (!named.empty())
        error = Say("{1} is a component: the window offers only derived facts as the goal", {kb::FactTitle(utf8Name)});
    else
        error = NoFactNamed(utf8Name, true);
    return std::nullopt;
}

bool IsGoalId(std::int32_t id)
{
    // Rules are counted from 1, so 0 means that no rule derives the Id.
    return inference::FirstRuleOf(id) != 0;
}

TConsultation Consult(const std::vector<TChoice>& choices)
{
    TConsultation consultation;
    consultation.Refusals = Choose(choices);

    // The Result command.
    const inference::TResultOutcome& outcome = inference::EvaluateAndNote();
    // The outcome is held by reference, so its parts are taken over before EndConsultation is
    // called.
    consultation.Kind = outcome.Kind;
    consultation.Lbneobh = outcome.Network;
    consultation.Lbout = outcome.Missing;
    consultation.Lblish = outcome.Surplus;
    // Without a caption Label7 stays unset; ConsultCommand then prints HeadingNeeded in its place,
    // and the JSON has null.
    if (!outcome.Caption.empty())
        consultation.Label7 = outcome.Caption;
    consultation.Messages = outcome.Messages();
    inference::EndConsultation();
    // Read after EndConsultation and dereferenced without a test: the explanation noted during the
    // evaluation must still exist when the consultation has ended. The copy lets the renderers do
    // without the engine's own.
    consultation.Explanation = *inference::Explanation();
    return consultation;
}

std::string ExplainedTitle(std::int32_t id, const TName* name)
{
    // The name comes from the caller and is not looked up in the store as Title does; a null
    // pointer leaves the bare Id.
    return name != nullptr ? kb::FactTitle(kb::EscapedName(*name), std::to_string(id)) : std::to_string(id);
}

std::vector<std::string> WhyNot(const TConsultation& consultation)
{
    return inference::WhyNotLines(consultation.Explanation, Words(), ExplainedTitle);
}

const inference::TWords& Words()
{
    // Built at the first call and kept, so the words stay in the language that the catalogue had
    // at that moment.
    static const inference::TWords words = MakeWords();
    return words;
}

std::string ExplanationText(const TConsultation& consultation)
{
    const std::vector<inference::TLine> lines = inference::Lines(consultation.Explanation, Words(), ExplainedTitle);
    // The table's columns as wide as their widest cell; the numbers to the right.
    std::vector<std::size_t> widths;
    const auto width = [](const std::string& text) {
        // Counts characters of UTF-8, not bytes: a continuation byte has the top bits 10 and is
        // left out. The letter é is C3 A9; C3 is counted, A9 is not, and the width is 1.
        return std::size_t(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
    };
    // Only lines with several cells are table rows; a long sentence in a single cell must not
    // widen the first column. The widths are shared by all rows in the text.
    for (const inference::TLine& line : lines)
        for (std::size_t c = 0; line.Cells.size() > 1 && c < line.Cells.size(); ++c) {
            // Grows the list when a row has more columns than those before it, and never shrinks
            // it.
            widths.resize(std::max(widths.size(), c + 1));
            widths[c] = std::max(widths[c], width(line.Cells[c]));
        }
    std::string text;
    for (const inference::TLine& line : lines) {
        text += std::string(std::size_t(2 * line.Indent), ' ');
        // A single cell is printed as it is. A line without cells goes on to the row code and
        // comes out as its indent and a line end.
        if (line.Cells.size() == 1) {
            text += line.Cells.front() + "\n";
            continue;
        }
        std::string row;
        for (std::size_t c = 0; c < line.Cells.size(); ++c) {
            // The padding comes from the counted width, as std::setw and the like would count
            // bytes. With widths 9 and 6 the cells "bolt" and "2" become "bolt", five blanks, the
            // gap of two, five blanks and "2".
            const std::string pad(widths[c] - width(line.Cells[c]), ' ');
            row += c == 0 ? line.Cells[c] + pad : "  " + pad + line.Cells[c];
        }
        // Cuts the blanks at the end of the row. If there is nothing else in it, find_last_not_of
        // gives npos, npos + 1 wraps to 0 and the row becomes empty.
        text += row.substr(0, row.find_last_not_of(' ') + 1) + "\n";
    }
    return text;
}

namespace {

// Fixed words for the JSON, not passed through Say, so that programs reading it get the same words
// in every language.
const char* KindWord(inference::TFactKind kind)
{
    switch (kind) {
    case inference::TFactKind::Assembly:
        return "assembly";
    case inference::TFactKind::Network:
        return "network";
    case inference::TFactKind::Component:
        break;
    }
    return "component";
}

// ExplanationJson uses the value of the refusal as the index, so the order must be that of the
// enum. A new refusal needs a word here, or the lookup reads past the end of the array.
constexpr const char* RefusalWords[] = {"one-goal-only", "too-many-chosen", "nothing-chosen", "cycle",
    "needed-full", "selected-full", "empty-network", "cannot-build"};

nlohmann::json TreeJson(const std::vector<inference::TTreeRow>& rows)
{
    // The tree stays a flat list in the order of its rows; the depth of each row is what tells the
    // nesting.
    nlohmann::json tree = nlohmann::json::array();
    for (const inference::TTreeRow& row : rows)
        tree.push_back({{"depth", row.Depth}, {"id", row.Id}, {"times", row.Times}, {"kind", KindWord(row.Kind)},
            {"shown_above", row.ShownAbove}});
    return tree;
}

nlohmann::json CountsJson(const inference::TExplanation& explanation, const std::vector<inference::TCount>& counts)
{
    nlohmann::json array = nlohmann::json::array();
    for (const inference::TCount& c : counts) {
        // The name is taken from the explanation and written as plain UTF-8, without the escapes
        // of the text output. It is null when the explanation has no name for the Id.
        const TName* name = inference::NameIn(explanation, c.Id);
        array.push_back({{"id", c.Id}, {"name", name != nullptr ? nlohmann::json(kb::NameToUtf8(*name)) : nlohmann::json()},
            {"count", c.Count}});
    }
    return array;
}

} // namespace

nlohmann::json ExplanationJson(const TConsultation& consultation)
{
    using nlohmann::json;
    const inference::TExplanation& e = consultation.Explanation;
    json refusals = json::array();
    // A refusal that concerns no particular fact has FactId 0, which is written as null.
    for (const inference::TRefusalNote& note : e.Refusals)
        refusals.push_back({{"refusal", RefusalWords[int(note.Refusal)]},
            {"fact", note.FactId != 0 ? json(note.FactId) : json()}, {"message", note.Message}});
    json passes = json::array();
    for (const inference::TPass& pass : e.Passes) {
        json fired = json::array();
        for (const inference::TFiring& firing : pass.Fired)
            fired.push_back({{"id", firing.Id}, {"network", firing.Network}, {"parts", firing.Parts}});
        passes.push_back({{"pass", pass.Number}, {"fired", fired}});
    }
    // Matched with e.WhyNot by position below, so WhyNotLines has to give one line for each entry,
    // in the same order.
    const std::vector<std::string> lines = WhyNot(consultation);
    json whyNot = json::array();
    for (std::size_t k = 0; k < e.WhyNot.size(); ++k) {
        const inference::TWhyNot& why = e.WhyNot[k];
        whyNot.push_back({{"network", why.Network}, {"chosen_itself", why.ChosenItself}, {"faulty", why.Faulty},
            {"path", why.Path}, {"supply", why.Supply}, {"line", lines[k]}});
    }
    json chosen = json::array();
    for (const std::vector<inference::TTreeRow>& tree : e.Chosen)
        chosen.push_back(TreeJson(tree));
    json table = json::array();
    for (const inference::TCheckRow& row : e.Table)
        table.push_back({{"id", row.Id}, {"needed", row.Needed}, {"chosen", row.Chosen}, {"missing", row.Missing},
            {"superfluous", row.Superfluous}});
    // All keys are present in every answer: what does not apply is null or an empty array, so a
    // reader need not test whether a key exists. Of the goals only the first is given.
    return {{"components", e.Components}, {"goal", e.Goals.empty() ? json() : json(e.Goals.front())},
        {"refusals", refusals}, {"passes", passes}, {"network", e.Network != 0 ? json(e.Network) : json()},
        {"also_satisfied", e.AlsoSatisfied}, {"why_not", whyNot}, {"tree", TreeJson(e.Tree)},
        {"totals", CountsJson(e, e.Totals)}, {"chosen", chosen}, {"table", table}, {"confirmed", e.Confirmed},
        {"bill", CountsJson(e, inference::BillOfMaterials(e))}};
}

std::string BillText(const TConsultation& consultation)
{
    std::string text;
    const inference::TExplanation& e = consultation.Explanation;
    for (const inference::TCount& row : inference::BillOfMaterials(e)) {
        // A component whose name the explanation lacks is listed by its Id, so that its count is
        // not lost from the bill.
        const TName* known = inference::NameIn(e, row.Id);
        const std::string name = known != nullptr ? kb::EscapedName(*known) : std::to_string(row.Id);
        text += SayN("{1} — {2} pc.", "{1} — {2} pcs.", (unsigned long)(row.Count), {name, std::to_string(row.Count)})
            + "\n";
    }
    return text;
}

std::string BillCsv(const TConsultation& consultation)
{
    return inference::BillCsv(consultation.Explanation);
}

namespace {

// An Id as the command line gives it: a whole number, a sign allowed, blanks around it.
std::optional<std::int32_t> IdArgument(std::string text)
{
    // Blanks and tabs around the number are dropped, so " 5 " is read as 5. A text of nothing but
    // blanks is no Id.
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t");
    if (first == std::string::npos)
        return std::nullopt;
    text = text.substr(first, last - first + 1);
    // std::from_chars accepts a minus sign but no plus, so one leading plus is removed first.
    if (text[0] == '+')
        text.erase(0, 1);
    std::int32_t id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    // The number must reach to the end of the text: "5x" stops at the x and is refused. 3000000000
    // is refused as well, since it does not fit 32 bits and gives an error instead of wrapping.
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return id;
}

} // namespace

// The choices that the arguments name in the loaded base, in order; nothing with the
// usage error reported when one names nothing that the window would offer.
std::optional<std::vector<TChoice>> ChoicesOf(const TInput& input)
{
    // Command is a const char*, so this reference binds to a temporary string, which lives until
    // the function returns.
    const std::string& command = input.Command;
    std::vector<TChoice> choices;
    for (const TChoiceArgument& argument : input.Args.Choices) {
        const bool isGoal = argument.Option == TChoiceArgument::Goal || argument.Option == TChoiceArgument::GoalId;
        // The options by name use their first value only, which must therefore be there; the
        // options by Id go on to the loop over all their values.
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
        // Repeated Ids are kept: 1,5,5 gives three choices, two of them of component 5. One bad
        // value gives up the whole list, so nothing is chosen from a command line that is partly
        // wrong.
        for (const std::string& value : argument.Values) {
            const auto id = IdArgument(value);
            if (!id) {
                // For components the message shows the full list, joined again with commas, as the
                // fault may lie in how the list was written.
                UsageError(command, isGoal ? Say("'{1}' is not an Id", {value})
                                           : Say("'{1}' is not a list of Ids such as 1,5,5",
                                                 {CLI::detail::join(argument.Values, ",")}));
                return std::nullopt;
            }
            // Tested before the goal rule below, so that an unknown Id is called unknown and not
            // said to belong to no derived fact.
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

int ConsultCommand(TInput& input)
{
    // No value means that the usage error has been reported already, so only the status is left to
    // return.
    const std::optional<std::vector<TChoice>> choices = ChoicesOf(input);
    if (!choices)
        return ExitUsage;
    const TConsultation answer = Consult(*choices);
    // Only a refused choice makes the command fail. A consultation that finds no network is still
    // an answer and gives ExitOk.
    const int status = answer.Refusals.empty() ? ExitOk : ExitFailed;
    if (input.Args.Json) {
        // The refusals go before the messages of the evaluation, in the same order as the text
        // output prints them.
        std::vector<std::string> messages = answer.Refusals;
        messages.insert(messages.end(), answer.Messages.begin(), answer.Messages.end());
        OutJson({{"kind", std::string(1, KindLetter(answer.Kind))}, {"lbneobh", NamesJson(answer.Lbneobh)},
            {"lbout", NamesJson(answer.Lbout)}, {"lblish", NamesJson(answer.Lblish)},
            {"label7", answer.Label7 ? nlohmann::json(*answer.Label7) : nlohmann::json(nullptr)}, {"messages", messages},
            {"explanation", ExplanationJson(answer)}});
        return status;
    }
    // JSON has been dealt with above, so it wins over these two, and Csv wins over Bom. The bill
    // is printed alone, so that the output can be used as a list; a refused choice then shows only
    // in the status.
    if (input.Args.Csv || input.Args.Bom) {
        Out(input.Args.Csv ? BillCsv(answer) : BillText(answer));
        return status;
    }
    OutMessages(answer.Refusals);
    OutList("", answer.Label7.value_or(HeadingNeeded), answer.Lbneobh);
    OutList("", HeadingMissing, answer.Lbout);
    OutList("", HeadingSuperfluous, answer.Lblish);
    OutMessages(answer.Messages);
    Out("\n" + ExplanationText(answer));
    return status;
}

} // namespace kbtool
