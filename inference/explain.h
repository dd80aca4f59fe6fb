#pragma once
// The one account of how the last consultation was answered, shared by the main window
// and quorvel-kb. EvaluateAndNote runs the Result command's evaluation and notes, in
// storage of fixed size while the chaining runs, what it did: the rules fired pass by
// pass, the work list of the expansion, the reduction of the chosen components and the
// entries cancelled; the question is taken before the choice is emptied. Explanation()
// turns the notes into the account once it is asked for: the passes with why no network
// came of them, the composition tree, the table of a hypothesis check and the refusals.
// Lines() words the account (Russian for the window, the tool's catalogue otherwise),
// and BillOfMaterials() groups the answer's components for ordering.

#include "chaining.h"
#include "choice.h"
#include "refusal.h"
#include "result.h"
#include "kb/variables.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace inference {

// The observer of the chaining that EvaluateAndNote installs: it notes the steps of the
// run in fixed storage and allocates nothing.
TStepObserver NotingObserver();

// The Result command's evaluation (EvaluateResult) with the question and the steps noted
// for Explanation(). The outcome stays valid until the next call or ForgetConsultation.
const TResultOutcome& EvaluateAndNote();

// «Очистить» and a load: there is no consultation to explain any more.
void ForgetConsultation();
// Before the base is edited: the account is made now, from the base as the run saw it.
void KeepAccount();
// After the base was edited: the account stays as made, marked as older than the base.
void NoteBaseChanged();

// A fact of the account as the window and the tool name it.
enum class TFactKind { Component, Assembly, Network };
TFactKind KindOf(std::int32_t id);

// One rule that fired in a forward pass: its fact, and the constituents that let it fire.
struct TFiring {
    std::int32_t Id = 0;
    bool Network = false; // IsGoal 1: the chaining stopped here
    std::vector<std::int32_t> Parts;
};

struct TPass {
    int Number = 0; // from 1
    std::vector<TFiring> Fired; // in scan order; empty for the last pass of a run without a network
};

// Why a network was not assembled: the first of its constituents that the chaining found
// missing, followed down to a component, and the components that would supply it.
struct TWhyNot {
    std::int32_t Network = 0;
    bool ChosenItself = false;       // chosen as a component, so its own rule never fires
    std::vector<std::int32_t> Path;  // first missing constituent, its first missing one, ...
    std::vector<std::int32_t> Supply; // the components, not known, that Path.front() needs
    bool Faulty = false;             // its rules meet a cycle: nothing is followed
};

// A row of a composition tree, depth first: a fact under its parent, ×Times.
struct TTreeRow {
    int Depth = 0; // 0 for the root
    std::int32_t Id = 0;
    long long Times = 1;
    TFactKind Kind = TFactKind::Component;
    bool ShownAbove = false; // a derived fact already expanded higher up the tree
};

// A component and how often: a total of the composition, a row of the bill of materials.
struct TCount {
    std::int32_t Id = 0;
    int Count = 0;
    friend bool operator==(const TCount&, const TCount&) = default;
};

// A row of a hypothesis check's table, one a component.
struct TCheckRow {
    std::int32_t Id = 0;
    int Needed = 0;
    int Chosen = 0;
    int Missing = 0;
    int Superfluous = 0;
};

struct TRefusalNote {
    TRefusal Refusal = TRefusal::NothingChosen;
    std::int32_t FactId = 0; // the fact the refusal names, if any
    std::string Message;     // the window's message, UTF-8
};

struct TExplanation {
    bool Stale = false; // the base was edited after the consultation
    // Each Id's name as the base had it when the account was made, so that the account
    // reads the same after an edit; the first fact of an Id only.
    std::vector<std::pair<std::int32_t, TName>> Names;
    TConsultKind Kind = TConsultKind::Nothing;
    std::vector<std::int32_t> Components; // the question: the chosen components in order
    std::vector<std::int32_t> Goals;      // and the chosen network
    TResultOutcome Outcome;
    std::vector<TRefusalNote> Refusals;

    // Components → network.
    std::vector<TPass> Passes;
    std::int32_t Network = 0; // the network reported, 0 for none
    std::vector<std::int32_t> AlsoSatisfied; // other networks that the known facts satisfy
    std::vector<TWhyNot> WhyNot;             // when none: a line a network, in nearest's order

    // Network → components and the hypothesis check.
    std::vector<TTreeRow> Tree;                 // the goal's composition
    std::vector<TCount> Totals;                 // its components grouped, in Needed's order
    std::vector<std::vector<TTreeRow>> Chosen;  // each chosen derived fact with its own parts
    std::vector<TCheckRow> Table;               // hypothesis: a row a component
    bool Confirmed = false;
};

// The account of the last EvaluateAndNote, made when first asked for; nothing when there
// is none (none yet, or forgotten).
const TExplanation* Explanation();

// The words of the account: templates with {1}, {2}, ... for their arguments. The
// window's are Russian; the tool fills them from its catalogue.
struct TWords {
    const char* Question[4];   // by TConsultKind: {1} the components, {2} the goal
    const char* Answer[3];     // by TConsultKind, when there is an answer: {1} the network,
                               // the number of components, or the missing and {2} the superfluous
    const char* NoAnswer;      // no answer was given
    const char* Stale;         // the base changed since
    const char* Forward;       // heading of the passes
    const char* Pass;          // {1} the number
    const char* PassNothing;   // {1} the number, nothing fired
    const char* FiredAssembly; // {1} the fact, {2} the constituents that let its rule fire
    const char* FiredNetwork;  // the same for a network: the chaining stops
    const char* FirstInScan;   // {1} the network: the first in scan order
    const char* AlsoSatisfied; // {1} the other networks
    const char* NoneSatisfied; // no other network is satisfied
    const char* WhyNotHeading;
    const char* WhyNotLine;    // {1} the network, {2} its first missing constituent, {3} the
                               // first missing one within it and so on down, {4} the supply
    const char* WhyNotComponent; // {1} the network, {2} the component it lacks itself
    const char* WhyNotChosen;  // {1} the network: chosen as a component
    const char* WhyNotFaulty;  // {1} the network: a cycle below it
    const char* PathStep;      // separates the steps of a path
    const char* Composition;   // heading of the tree: {1} the goal
    const char* ShownAbove;    // after a derived fact already expanded
    const char* Kinds[3];      // by TFactKind
    const char* Totals;        // {1} how many components
    const char* ChosenHeading; // heading of the chosen derived facts
    const char* Columns[5];    // the table's header
    const char* Confirmed;     // «Гипотеза подтверждена»
    const char* Refused;       // {1} the message, {2} why
    const char* Why[8];        // by TRefusal: {1} the fact, {2} the limit
    const char* Times;         // after a fact used more than once: {1} how often
    const char* Empty;         // an empty list
    const char* None;          // no consultation to explain
};
extern const TWords RussianWords;

// The text with {1}, {2}, ... replaced by the arguments; a {N} without one stays.
std::string Filled(const char* text, std::initializer_list<std::string> arguments);

// A line of the worded account: text, or with several cells a row of the table (the
// first such row its header).
struct TLine {
    int Indent = 0;
    std::vector<std::string> Cells;
};

// The name that the account knows for id; nothing when no fact had it.
const TName* NameIn(const TExplanation& explanation, std::int32_t id);

// title(id, name) names a fact, its name from NameIn: «name» (Id) as the window or the
// tool shows names.
using TTitle = std::string (*)(std::int32_t id, const TName* name);
std::vector<TLine> Lines(const TExplanation& explanation, const TWords& words, TTitle title);
// The why-not lines alone, one a network; empty unless a forward run found none.
std::vector<std::string> WhyNotLines(const TExplanation& explanation, const TWords& words, TTitle title);

// «name» (Id) with the name in UTF-8, as the window shows it; the bare Id without a name.
std::string WindowTitle(std::int32_t id, const TName* name);

// The components of the answer grouped with their counts, in the answer's order: the
// needed ones, or the missing ones of a hypothesis check; empty when there are none.
std::vector<TCount> BillOfMaterials(const TExplanation& explanation);

// The bill as text, names in UTF-8: tab-separated rows «name\tId\tcount» with CRLF
// line ends (what a spreadsheet pastes as columns), or the CSV file: UTF-8 with a
// byte-order mark, ';' between the columns «Наименование», «Id», «Количество», fields
// quoted where needed.
std::string BillTabs(const TExplanation& explanation);
std::string BillCsv(const TExplanation& explanation);
// The name of a row of the bill in UTF-8, or its Id when no fact had it.
std::string BillName(const TExplanation& explanation, std::int32_t id);

} // namespace inference
