/*
 * Records one evaluation of a consultation and later explains how its answer was reached.
 * EvaluateAndNote copies the question, watches the chaining through the step observer and keeps
 * the outcome, all in the single Account. Explanation builds the account from these on first
 * request and keeps it; Lines, BillTabs and BillCsv then turn it into text without touching the
 * store. Building reads Facts and Rules as they stand at that moment, so it has to happen while
 * they still hold the base that was evaluated; KeepAccount forces it.
 */
#include "explain.h"

#include "chaining.h"
#include "nearest.h"
#include "kb/cp1251.h"
#include "kb/facttitle.h"

#include <algorithm>
#include <array>
#include <tuple>

namespace inference {

namespace {

// What the chaining did, noted while it runs: fixed storage only, so that watching
// allocates nothing.
struct TNotes {
    int Passes = 0;
    int FiredCount = 0;
    // Parallel to FiredPass and filled from 0, but the values are indexes in Rules, which start at
    // 1.
    std::array<int, MaxRules> FiredRule{};
    std::array<int, MaxRules> FiredPass{};
    // The work list as the expansion last left it: the whole of Needed once it is done.
    std::array<std::int32_t, MaxNeeded> Needed{};
    int NeedCount = 0;
    // The chosen components as the reduction last left them, when it replaced any.
    bool Reduced = false;
    std::array<std::int32_t, MaxSelected> Selected{};
    int SelCount = 0;
};

// The last consultation: its question, its notes, its outcome and, once asked for, its
// account.
struct TAccount {
    bool Present = false;
    bool Stale = false;
    TConsultKind Kind = TConsultKind::Nothing;
    // The question is copied because the evaluation works in the same tables: the reduction, for
    // one, replaces entries of Selected.
    kb::TTable<std::int32_t, MaxSelected> Chosen;
    std::int32_t ChosenCount = 0;
    kb::TTable<std::int32_t, MaxGoals> Goals;
    std::int32_t GoalCount = 0;
    TRefusals Refusals;
    TNotes Notes;
    std::int32_t Found = 0;
    std::int32_t FoundId = 0;
    TChainFault Fault = TChainFault::None;
    std::int32_t FaultId = 0;
    TResultOutcome Outcome;
    // Holds its own names and constituents, so once made it no longer depends on the store.
    std::optional<TExplanation> Made;
};

TAccount Account;

// Runs inside the chaining, after the tables have taken the step. The lists are copied whole each
// time, so the last copy is the one that counts.
void NoteStep(void* context, TStep step, std::int32_t subject)
{
    TNotes& notes = *static_cast<TNotes*>(context);
    switch (step) {
    case TStep::Pass:
        // A pass is told before its rules are tried, so this number is the pass of the firings
        // that follow.
        notes.Passes = subject;
        break;
    case TStep::Fired:
        // One ForwardChain fires a rule at most once, so its firings fit; the test keeps the
        // writes inside the arrays whatever is told.
        if (notes.FiredCount < MaxRules) {
            notes.FiredRule[std::size_t(notes.FiredCount)] = subject;
            notes.FiredPass[std::size_t(notes.FiredCount)] = notes.Passes;
            ++notes.FiredCount;
        }
        break;
    case TStep::Goal:
    case TStep::Expanded:
        // The list is copied during the expansion because the hypothesis check later removes
        // cancelled facts from Needed. A failing BackwardChain empties Needed without telling a
        // step, so after a fault this copy still holds an unfinished list.
        notes.NeedCount = NeedCount;
        std::copy_n(Needed.Used(NeedCount).begin(), NeedCount, notes.Needed.begin());
        break;
    case TStep::Reduced:
        notes.Reduced = true;
        notes.SelCount = SelCount;
        std::copy_n(Selected.Used(SelCount).begin(), SelCount, notes.Selected.begin());
        break;
    // Nothing is copied here: the notes keep both lists as they stood before matching facts were
    // struck out, which is what the table of needed and chosen counts is built from.
    case TStep::Cancelled:
        break;
    }
}

// The tables that working out the nearest networks runs the evaluation on.
auto Tables()
{
    // A tuple of references: reading it reads the tables, and assigning to it writes through to
    // them.
    return std::tie(Selected, SelCount, Known, KnownCount, Goals, GoalCount, Needed, NeedCount, Found, FoundId,
        ChainFault, FaultId, PickCount);
}

template <typename... T>
std::tuple<T...> Copied(const std::tuple<T&...>& tables)
{
    // The conversion from references to values makes the real copies; a plain auto copy of the
    // tuple would still refer to the live tables.
    return tables;
}

// The tables kept and put back afterwards: the account may be made after the
// consultation has ended, and the editor's picks, which ending a consultation counts as
// none, stay as they were.
class TTablesKept {
public:
    TTablesKept() : Kept_(Copied(Tables())) {}
    // Assigns the kept values through the references, so the tables are put back on leaving the
    // scope, also when an exception leaves it.
    ~TTablesKept() { Tables() = Kept_; }
    TTablesKept(const TTablesKept&) = delete;
    TTablesKept& operator=(const TTablesKept&) = delete;

private:
    decltype(Copied(Tables())) Kept_;
};

bool Contains(const std::vector<std::int32_t>& ids, std::int32_t id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The ids grouped, first occurrence first, each with how often it stands.
std::vector<TCount> Grouped(const std::vector<std::int32_t>& ids)
{
    std::vector<TCount> counts;
    for (const std::int32_t id : ids) {
        // The ids 5, 3, 5 give {5, 2} and {3, 1}: the second 5 finds its entry and only raises the
        // count, so the order stays that of first occurrence.
        auto at = std::find_if(counts.begin(), counts.end(), [id](const TCount& c) { return c.Id == id; });
        if (at == counts.end())
            counts.push_back({id, 1});
        else
            ++at->Count;
    }
    return counts;
}

int CountOf(const std::vector<TCount>& counts, std::int32_t id)
{
    for (const TCount& c : counts)
        if (c.Id == id)
            return c.Count;
    return 0;
}

// The constituents of a derived fact: of every rule with its Id (as backward chaining
// expands it), or of the first only (as the reduction of the chosen components does).
std::vector<std::int32_t> PartsOf(std::int32_t id, TExpansion expansion)
{
    std::vector<std::int32_t> parts;
    // A fact without a rule gives index 0, which skips the loop and leaves the list empty.
    // Repeated constituents are kept, since callers count them.
    for (int k = FirstRuleOf(id); k != 0 && k <= RuleCount; ++k) {
        if (Rules[k].Id != id)
            continue;
        for (int m = 1; m <= PartsInUse(Rules[k].Count); ++m)
            parts.push_back(Rules[k].Parts[m]);
        if (expansion == TExpansion::FirstRule)
            break;
    }
    return parts;
}

// The composition of id, depth first, each derived fact expanded where it first stands,
// so that a cycle ends too.
void Tree(std::int32_t id, long long times, int depth, TExpansion expansion, std::array<bool, MaxRules + 1>& expanded,
    std::vector<TTreeRow>& rows)
{
    const int first = FirstRuleOf(id);
    // The row is added even when the fact was expanded before, so a repeat is still listed, only
    // without its constituents. The marks are indexed by the fact's first rule, so a fact with
    // several rules has one mark.
    TTreeRow row{depth, id, times, KindOf(id), first != 0 && expanded[std::size_t(first)]};
    rows.push_back(row);
    if (first == 0 || row.ShownAbove)
        return;
    // Marked before descending: a fact that is its own constituent then meets its own mark further
    // down and stops there instead of recursing without end.
    expanded[std::size_t(first)] = true;
    // Times counts within the direct parent and is not multiplied down the tree: if A takes B
    // twice and B takes C three times, the row of C says 3, not 6.
    for (const TCount& part : Grouped(PartsOf(id, expansion)))
        Tree(part.Id, part.Count, depth + 1, expansion, expanded, rows);
}

std::vector<TTreeRow> TreeOf(std::int32_t id, TExpansion expansion)
{
    // Fresh marks for each tree, so a fact shown in one tree is expanded again in the next.
    std::array<bool, MaxRules + 1> expanded{};
    std::vector<TTreeRow> rows;
    Tree(id, 1, 0, expansion, expanded, rows);
    return rows;
}

// The components below id, by first rules, that the known facts lack, each once.
void Supply(std::int32_t id, const std::vector<std::int32_t>& known, std::array<bool, MaxRules + 1>& seen,
    std::vector<std::int32_t>& supply)
{
    // Walks down from id and stops at facts that are known or have no rule. The id itself is not
    // checked against known, so callers pass one that is missing.
    const int first = FirstRuleOf(id);
    if (first == 0) {
        if (!Contains(supply, id))
            supply.push_back(id);
        return;
    }
    if (seen[std::size_t(first)])
        return;
    // Set before the recursion, so a cycle ends and a shared assembly is walked once.
    seen[std::size_t(first)] = true;
    for (const std::int32_t part : PartsOf(id, TExpansion::FirstRule))
        if (!Contains(known, part))
            Supply(part, known, seen, supply);
}

TWhyNot WhyNotOf(const TNearness& nearness, const std::vector<std::int32_t>& known)
{
    TWhyNot why;
    why.Network = nearness.Id;
    why.Faulty = nearness.Faulty;
    // Forward chaining skips a rule whose Id is already known, so for such a network there is no
    // missing constituent to look for.
    if (Contains(known, nearness.Id)) {
        why.ChosenItself = true;
        return why;
    }
    // The first constituent missing at each level, as the chaining's test meets it.
    std::array<bool, MaxRules + 1> followed{};
    std::int32_t id = nearness.Id;
    // Follows the first missing constituent downwards. Take N made of A and B, B made of C and D,
    // with A and C known: B is missing in N, then D in B, and D has no rule, so Path is B, D. The
    // followed marks end the walk on a cycle.
    for (int first = FirstRuleOf(id); first != 0 && !followed[std::size_t(first)]; first = FirstRuleOf(id)) {
        followed[std::size_t(first)] = true;
        const std::vector<std::int32_t> parts = PartsOf(id, TExpansion::FirstRule);
        const auto missing = std::find_if(parts.begin(), parts.end(),
            [&](std::int32_t part) { return !Contains(known, part); });
        if (missing == parts.end())
            break;
        why.Path.push_back(*missing);
        id = *missing;
    }
    // Supply starts from the first missing constituent, not from the network, so other
    // constituents the network lacks are not listed. In the example above it holds D alone. With
    // an empty Path there is no front to start from.
    if (!why.Path.empty()) {
        std::array<bool, MaxRules + 1> seen{};
        Supply(why.Path.front(), known, seen, why.Supply);
    }
    return why;
}

void ExplainForward(TExplanation& explanation)
{
    const TNotes& notes = Account.Notes;
    // Starts as the chosen components and gains each fired Id below, which rebuilds what the
    // chaining knew when it stopped.
    std::vector<std::int32_t> known = explanation.Components;
    // Passes without a firing are kept too, with an empty list. Firings noted in passes 1, 1, 2
    // followed by an idle third pass give lists of two, one and no entries.
    for (int p = 1; p <= notes.Passes; ++p) {
        TPass pass{p, {}};
        for (int f = 0; f < notes.FiredCount; ++f) {
            if (notes.FiredPass[std::size_t(f)] != p)
                continue;
            const TRule& rule = Rules[notes.FiredRule[std::size_t(f)]];
            const auto parts = rule.Parts.Used(PartsInUse(rule.Count));
            pass.Fired.push_back({rule.Id, rule.IsGoal == 1, {parts.begin(), parts.end()}});
            known.push_back(rule.Id);
        }
        explanation.Passes.push_back(std::move(pass));
    }
    // The chaining stops at the first network, so others are tested against what was known by
    // then; a network that would need further passes is not listed. Comparing Ids also leaves out
    // a second rule of the same network.
    if (Account.Found == 1) {
        explanation.Network = Account.FoundId;
        for (int k = 1; k <= RuleCount; ++k) {
            const TRule& rule = Rules[k];
            if (rule.IsGoal != 1 || rule.Id == Account.FoundId || Contains(explanation.AlsoSatisfied, rule.Id))
                continue;
            const auto parts = rule.Parts.Used(PartsInUse(rule.Count));
            if (std::all_of(parts.begin(), parts.end(), [&](std::int32_t part) { return Contains(known, part); }))
                explanation.AlsoSatisfied.push_back(rule.Id);
        }
        return;
    }
    // The networks in the order nearest gives them, checked against the choice.
    std::vector<TNearness> nearest;
    {
        // The inner scope ends before the results are used, so the tables are restored as soon as
        // Nearest returns.
        const TTablesKept kept;
        // The choice is put back from the account, because by now the live tables may be empty or
        // hold another choice.
        SelCount = 0;
        for (const std::int32_t id : explanation.Components) {
            ++SelCount;
            Selected[SelCount] = id;
            Known[SelCount] = id;
        }
        KnownCount = SelCount;
        nearest = Nearest(false);
    }
    for (const TNearness& nearness : nearest)
        explanation.WhyNot.push_back(WhyNotOf(nearness, known));
}

void ExplainGoal(TExplanation& explanation)
{
    const TNotes& notes = Account.Notes;
    // Safe to take the front: ConsultKind gives GoalOnly and Hypothesis only when GoalCount is not
    // zero.
    const std::int32_t goal = explanation.Goals.front();
    // The tree comes from the rules and not from the notes, so it is there after a fault as well
    // and can show the cycle.
    explanation.Tree = TreeOf(goal, TExpansion::EveryRule);
    // After a fault the noted work list may be half expanded, so no totals or table are made from
    // it.
    if (Account.Fault != TChainFault::None)
        return;
    const std::vector<std::int32_t> needed(notes.Needed.begin(), notes.Needed.begin() + notes.NeedCount);
    // Needed holds a component once per use, so 4, 4, 9 becomes two of 4 and one of 9.
    explanation.Totals = Grouped(needed);
    if (explanation.Kind != TConsultKind::Hypothesis)
        return;

    std::vector<std::int32_t> seen;
    for (const std::int32_t id : explanation.Components) {
        if (FirstRuleOf(id) != 0 && !Contains(seen, id)) {
            seen.push_back(id);
            // First rules only, because the reduction of the chosen components replaces a fact
            // that way; the tree then matches what was compared.
            explanation.Chosen.push_back(TreeOf(id, TExpansion::FirstRule));
        }
    }
    // Without a reduction step no list was noted, and the components stand as they were chosen.
    const std::vector<std::int32_t> chosen = notes.Reduced
        ? std::vector<std::int32_t>(notes.Selected.begin(), notes.Selected.begin() + notes.SelCount)
        : explanation.Components;
    const std::vector<TCount> chosenCounts = Grouped(chosen);
    const std::vector<TCount> missing = Grouped(explanation.Outcome.MissingIds);
    const std::vector<TCount> surplus = Grouped(explanation.Outcome.SurplusIds);
    // Needed facts come first, then chosen ones that are not needed. With 4, 4, 9 needed and 4, 7
    // chosen, the rows are 4 (needed 2, chosen 1), 9 (1, 0) and 7 (0, 1). Missing and superfluous
    // counts are taken from the outcome, not subtracted here.
    std::vector<std::int32_t> order;
    for (const std::int32_t id : needed)
        if (!Contains(order, id))
            order.push_back(id);
    for (const std::int32_t id : chosen)
        if (!Contains(order, id))
            order.push_back(id);
    for (const std::int32_t id : order)
        explanation.Table.push_back({id, CountOf(explanation.Totals, id), CountOf(chosenCounts, id),
            CountOf(missing, id), CountOf(surplus, id)});
}

// The refusals of the choice and of the Result command, each with what it names.
void ExplainRefusals(TExplanation& explanation)
{
    for (int r = 0; r < Account.Refusals.Count; ++r) {
        const TRefusal refusal = Account.Refusals.Kinds[std::size_t(r)];
        explanation.Refusals.push_back(
            {refusal, 0, refusal == TRefusal::OneGoalOnly ? MsgOneGoalOnly : MsgTooManyChosen});
    }
    const TResultOutcome& outcome = explanation.Outcome;
    // An empty message means that the evaluation itself refused nothing.
    if (outcome.Message.empty())
        return;
    TRefusalNote note{TRefusal::NothingChosen, Account.FaultId, outcome.Message};
    switch (Account.Fault) {
    case TChainFault::Cycle:
        note.Refusal = TRefusal::Cycle;
        break;
    case TChainFault::NeededFull:
        note.Refusal = TRefusal::NeededFull;
        break;
    case TChainFault::SelectedFull:
        note.Refusal = TRefusal::SelectedFull;
        break;
    case TChainFault::None:
        // Without a fault FaultId may still be the one of an earlier run, since BackwardChain
        // resets ChainFault but not FaultId; it must not name a fact here.
        note.FactId = 0;
        if (explanation.Kind == TConsultKind::Components) {
            note.Refusal = TRefusal::CannotBuild;
        } else if (explanation.Kind == TConsultKind::GoalOnly) {
            note.Refusal = TRefusal::EmptyNetwork;
            note.FactId = explanation.Goals.front();
        }
        break;
    }
    explanation.Refusals.push_back(std::move(note));
}

TExplanation Make()
{
    TExplanation explanation;
    // When two facts share an Id the first in the table gives the name, so each Id stands once in
    // Names.
    for (const TFact& fact : Facts.Used(FactCount))
        if (NameIn(explanation, fact.Id) == nullptr)
            explanation.Names.emplace_back(fact.Id, fact.Name);
    explanation.Kind = Account.Kind;
    const auto chosen = Account.Chosen.Used(Account.ChosenCount);
    explanation.Components.assign(chosen.begin(), chosen.end());
    const auto goals = Account.Goals.Used(Account.GoalCount);
    explanation.Goals.assign(goals.begin(), goals.end());
    explanation.Outcome = Account.Outcome;
    explanation.Confirmed = Account.Outcome.Confirms();
    // Needs Kind, Goals and Outcome, so it comes after they are filled in.
    ExplainRefusals(explanation);
    switch (explanation.Kind) {
    case TConsultKind::Components:
        ExplainForward(explanation);
        break;
    case TConsultKind::GoalOnly:
    case TConsultKind::Hypothesis:
        ExplainGoal(explanation);
        break;
    case TConsultKind::Nothing:
        break;
    }
    return explanation;
}

} // namespace

std::string Filled(const char* text, std::initializer_list<std::string> arguments)
{
    std::string out;
    for (const char* c = text; *c != '\0'; ++c) {
        // For a character below '1' the subtraction wraps to a huge value, but the range test
        // comes first in the condition below.
        const std::size_t n = std::size_t(c[1] - '1');
        // The order of the tests keeps the reads inside the text: c[2] is looked at only when c[1]
        // is a digit and so not the terminator. A number without an argument stays as written:
        // "{2}" with one argument comes out as "{2}". Inserted arguments are not searched for
        // placeholders.
        if (c[0] == '{' && c[1] >= '1' && c[1] <= '9' && c[2] == '}' && n < arguments.size()) {
            out += arguments.begin()[n];
            c += 2;
        } else {
            out += *c;
        }
    }
    return out;
}

TStepObserver NotingObserver()
{
    // The context points into Account, so steps told to this observer are added to the notes of
    // the current account.
    return {NoteStep, &Account.Notes};
}

const TResultOutcome& EvaluateAndNote()
{
    Account.Present = true;
    Account.Stale = false;
    // The account of the previous consultation goes here, and pointers that Explanation returned
    // for it end with it.
    Account.Made.reset();
    Account.Kind = ConsultKind();
    Account.Chosen = Selected;
    Account.ChosenCount = SelCount;
    Account.Goals = Goals;
    Account.GoalCount = GoalCount;
    Account.Refusals = TakeRefusals();
    // Cleared before the observer is set, or firings of the previous run would stay in front of
    // the new ones.
    Account.Notes = {};
    const TStepObserver watching = StepObserver;
    // Takes the place of the observer in force, which is not told the steps of this evaluation and
    // is put back afterwards.
    StepObserver = NotingObserver();
    Account.Outcome = EvaluateResult();
    StepObserver = watching;
    // Copied now because later runs, the one behind Nearest included, use the same variables.
    Account.Found = Found;
    Account.FoundId = FoundId;
    Account.Fault = ChainFault;
    Account.FaultId = FaultId;
    return Account.Outcome;
}

void ForgetConsultation()
{
    Account.Present = false;
    Account.Made.reset();
    // The refusals noted so far are taken and dropped, so that they do not turn up in the account
    // of the next consultation.
    TakeRefusals();
}

void KeepAccount()
{
    Explanation();
}

void NoteBaseChanged()
{
    if (!Account.Present)
        return;
    // Makes sure Made holds a value before it is marked below. An account first made at this point
    // describes the store as it is now, so KeepAccount has to come before the base is altered.
    KeepAccount();
    Account.Stale = true;
    Account.Made->Stale = true;
}

const TExplanation* Explanation()
{
    // Null means there is nothing to explain. Otherwise the pointer leads into Account and holds
    // until the next EvaluateAndNote or ForgetConsultation.
    if (!Account.Present)
        return nullptr;
    if (!Account.Made)
        Account.Made = Make();
    return &*Account.Made;
}

TFactKind KindOf(std::int32_t id)
{
    const int first = FirstRuleOf(id);
    if (first == 0)
        return TFactKind::Component;
    // The first rule decides: a fact whose second rule alone is marked as a goal counts as an
    // assembly.
    return Rules[first].IsGoal == 1 ? TFactKind::Network : TFactKind::Assembly;
}

const TName* NameIn(const TExplanation& explanation, std::int32_t id)
{
    for (const auto& [known, name] : explanation.Names)
        if (known == id)
            return &name;
    return nullptr;
}

std::string WindowTitle(std::int32_t id, const TName* name)
{
    return name != nullptr ? kb::FactTitle(kb::NameToUtf8(*name), std::to_string(id)) : std::to_string(id);
}

std::vector<TCount> BillOfMaterials(const TExplanation& explanation)
{
    // A goal alone lists everything it takes, a hypothesis only what is still missing. After a
    // fault Totals is empty, and so is the bill.
    switch (explanation.Kind) {
    case TConsultKind::GoalOnly:
        return explanation.Totals;
    case TConsultKind::Hypothesis:
        return Grouped(explanation.Outcome.MissingIds);
    case TConsultKind::Components:
    case TConsultKind::Nothing:
        break;
    }
    return {};
}

namespace {

// A CSV field: quoted when it holds the separator, a quote or a line end; a leading
// character that a spreadsheet would take for a formula is kept as text by a quote.
std::string CsvField(const std::string& text)
{
    const bool formula = !text.empty() && std::string_view("=+-@").find(text.front()) != std::string_view::npos;
    if (text.find_first_of(";\"\r\n") == std::string::npos && !formula)
        return text;
    // Inner quotes are doubled, so -a"b becomes "'-a""b": opening quote, apostrophe, the text with
    // its quote doubled, closing quote.
    std::string field = formula ? "\"'" : "\"";
    for (const char c : text)
        field += c == '"' ? std::string("\"\"") : std::string(1, c);
    return field + "\"";
}

// A tab-separated cell: a tab or line end in a name would split the row.
std::string TabCell(const std::string& text)
{
    std::string cell = text;
    std::replace_if(cell.begin(), cell.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
    return cell;
}

} // namespace

std::string BillName(const TExplanation& explanation, std::int32_t id)
{
    const TName* name = NameIn(explanation, id);
    return name != nullptr ? kb::NameToUtf8(*name) : std::to_string(id);
}

namespace {

// The bill's rows after text, the name made safe by cell, the columns split by separator.
std::string BillRows(const TExplanation& explanation, std::string text, std::string (*cell)(const std::string&),
    const char* separator)
{
    // Only the name goes through cell; the Id and the count are plain numbers and cannot hold a
    // separator.
    for (const TCount& row : BillOfMaterials(explanation))
        text += cell(BillName(explanation, row.Id)) + separator + std::to_string(row.Id) + separator
            + std::to_string(row.Count) + "\r\n";
    return text;
}

} // namespace

std::string BillTabs(const TExplanation& explanation)
{
    return BillRows(explanation, {}, TabCell, "\t");
}

std::string BillCsv(const TExplanation& explanation)
{
    // The first three bytes are the UTF-8 byte order mark, by which spreadsheets recognise the
    // encoding of the Cyrillic text.
    return BillRows(explanation, "\xEF\xBB\xBF" "Наименование;Id;Количество\r\n", CsvField, ";");
}

namespace {


// Words the account with one set of words and one way of naming facts.
class TWording {
public:
    TWording(const TExplanation& explanation, const TWords& words, TTitle title)
        : E(explanation), W(words), Naming(title)
    {
    }

    std::string Title(std::int32_t id) const
    {
        // The name is null for an Id that no fact has, so the naming function has to cope with
        // that.
        return Naming(id, NameIn(E, id));
    }

    std::string Times(const std::string& name, long long times) const
    {
        return times > 1 ? name + Filled(W.Times, {std::to_string(times)}) : name;
    }

    // The facts grouped, first occurrence first, a fact used more than once with ×N.
    std::string Titles(const std::vector<std::int32_t>& ids) const
    {
        std::string text;
        for (const TCount& c : Grouped(ids))
            text += (text.empty() ? "" : ", ") + Times(Title(c.Id), c.Count);
        return text.empty() ? W.Empty : text;
    }

    std::string Path(const std::vector<std::int32_t>& ids) const
    {
        std::string text;
        for (const std::int32_t id : ids)
            text += (text.empty() ? "" : W.PathStep) + Title(id);
        return text;
    }

    std::string WhyNot(const TWhyNot& why) const
    {
        // The order of the cases matters: a network chosen as a component has an empty Path, and
        // is explained by that before anything else is looked at.
        if (why.ChosenItself)
            return Filled(W.WhyNotChosen, {Title(why.Network)});
        if (why.Faulty)
            return Filled(W.WhyNotFaulty, {Title(why.Network)});
        // A component missing right in the network needs no list of what supplies it.
        if (why.Path.size() == 1 && why.Supply == why.Path)
            return Filled(W.WhyNotComponent, {Title(why.Network), Title(why.Path.front())});
        // The rest of the path after its first step. For the path B, D the line names B, then D
        // within it, then the supply of B. The test for an empty path keeps the start from going
        // beyond the end.
        const std::vector<std::int32_t> within(why.Path.begin() + (why.Path.empty() ? 0 : 1), why.Path.end());
        return Filled(W.WhyNotLine, {Title(why.Network), why.Path.empty() ? W.Empty : Title(why.Path.front()),
                                        within.empty() ? W.Empty : Path(within), Titles(why.Supply)});
    }

    void Tree(const std::vector<TTreeRow>& rows, int indent, std::vector<TLine>& lines) const
    {
        for (const TTreeRow& row : rows) {
            std::string text = Times(Title(row.Id), row.Times);
            // Components are the plain case and carry no kind. Kinds is indexed by the
            // enumerator's value, so its words must stand in the order of TFactKind.
            if (row.Kind != TFactKind::Component)
                text += std::string(" — ") + W.Kinds[int(row.Kind)];
            if (row.ShownAbove)
                text += W.ShownAbove;
            lines.push_back({indent + row.Depth, {text}});
        }
    }

    // References, not copies: the explanation and the words must outlive this object.
    const TExplanation& E;
    const TWords& W;
    TTitle Naming;
};

int Limit(TRefusal refusal)
{
    // Matters for the refusals about a full table; the texts of the others do not use the number.
    return refusal == TRefusal::NeededFull ? MaxNeeded : MaxSelected;
}

} // namespace

std::vector<std::string> WhyNotLines(const TExplanation& explanation, const TWords& words, TTitle title)
{
    const TWording wording(explanation, words, title);
    std::vector<std::string> lines;
    for (const TWhyNot& why : explanation.WhyNot)
        lines.push_back(wording.WhyNot(why));
    return lines;
}

std::vector<TLine> Lines(const TExplanation& e, const TWords& w, TTitle titleOf)
{
    const TWording wording(e, w, titleOf);
    const auto title = [&](std::int32_t id) { return wording.Title(id); };
    std::vector<TLine> lines;
    const auto add = [&](int indent, std::string text) { lines.push_back({indent, {std::move(text)}}); };
    const int kind = int(e.Kind);
    // Both lists are passed for each kind, and the text picks the ones it needs by {1} and {2}.
    add(0, Filled(w.Question[kind], {wording.Titles(e.Components), wording.Titles(e.Goals)}));
    if (e.Stale)
        add(0, w.Stale);

    const TResultOutcome& outcome = e.Outcome;
    // Also guards the index into Answer, which has no text for Nothing.
    const bool answered = outcome.Message.empty() && e.Kind != TConsultKind::Nothing;
    if (!answered)
        add(0, w.NoAnswer);
    else if (e.Kind == TConsultKind::Components)
        add(0, Filled(w.Answer[kind], {title(e.Network)}));
    else if (e.Kind == TConsultKind::GoalOnly)
        add(0, Filled(w.Answer[kind], {std::to_string(outcome.Network.size())}));
    else
        add(0, Filled(w.Answer[kind],
                   {std::to_string(outcome.MissingIds.size()), std::to_string(outcome.SurplusIds.size())}));
    // Filled twice: first the reason with the fact and the limit, then the whole line with the
    // message and that reason.
    for (const TRefusalNote& note : e.Refusals)
        add(0, Filled(w.Refused,
                   {note.Message, Filled(w.Why[int(note.Refusal)], {title(note.FactId), std::to_string(Limit(note.Refusal))})}));

    if (e.Kind == TConsultKind::Components) {
        add(0, w.Forward);
        for (const TPass& pass : e.Passes) {
            add(0, Filled(pass.Fired.empty() ? w.PassNothing : w.Pass, {std::to_string(pass.Number)}));
            for (const TFiring& fired : pass.Fired)
                add(1, Filled(fired.Network ? w.FiredNetwork : w.FiredAssembly,
                           {title(fired.Id), wording.Titles(fired.Parts)}));
        }
        if (e.Network != 0) {
            add(0, Filled(w.FirstInScan, {title(e.Network)}));
            add(0, e.AlsoSatisfied.empty() ? std::string(w.NoneSatisfied)
                                           : Filled(w.AlsoSatisfied, {wording.Titles(e.AlsoSatisfied)}));
        } else if (!e.WhyNot.empty()) {
            add(0, w.WhyNotHeading);
            for (const std::string& line : WhyNotLines(e, w, titleOf))
                add(1, line);
        }
        // What follows concerns a goal, which this kind does not have.
        return lines;
    }
    if (!e.Tree.empty()) {
        add(0, Filled(w.Composition, {title(e.Goals.front())}));
        wording.Tree(e.Tree, 1, lines);
    }
    if (e.Kind == TConsultKind::GoalOnly && !e.Totals.empty()) {
        // Counts uses, not different components: two of one and one of another give 3.
        int total = 0;
        for (const TCount& c : e.Totals)
            total += c.Count;
        add(0, Filled(w.Totals, {std::to_string(total)}));
        for (const TCount& c : e.Totals)
            add(1, wording.Times(title(c.Id), c.Count));
    }
    if (e.Kind == TConsultKind::Hypothesis) {
        if (!e.Chosen.empty()) {
            add(0, w.ChosenHeading);
            for (const std::vector<TTreeRow>& tree : e.Chosen)
                wording.Tree(tree, 1, lines);
        }
        if (!e.Table.empty()) {
            lines.push_back({0, {w.Columns[0], w.Columns[1], w.Columns[2], w.Columns[3], w.Columns[4]}});
            // A zero is left blank in the last two columns so that the differences stand out;
            // needed and chosen print their zeros.
            const auto number = [](int n) { return n == 0 ? std::string() : std::to_string(n); };
            for (const TCheckRow& row : e.Table)
                lines.push_back({0, {title(row.Id), std::to_string(row.Needed), std::to_string(row.Chosen),
                                        number(row.Missing), number(row.Superfluous)}});
        }
        if (e.Confirmed)
            add(0, w.Confirmed);
    }
    return lines;
}

// Initialised by position, so the texts must follow the order of the members of TWords. Question
// and Answer follow TConsultKind, and the reasons follow TRefusal, because Lines indexes them by
// value. A text may use its numbered arguments in any order, more than once or not at all.
const TWords RussianWords{
    {"Вопрос: какая сеть собирается из компонентов {1}?", "Вопрос: из каких компонентов состоит сеть {2}?",
        "Вопрос: годятся ли компоненты {1} для сети {2}?", "Вопрос не задан: не выбраны ни компоненты, ни сеть."},
    {"Ответ: сеть {1}.", "Ответ: компонентов нужно — {1}.", "Ответ: не хватает компонентов — {1}, лишних — {2}."},
    "Ответ не получен.",
    "Объяснение составлено до изменения базы знаний.",
    "Прямой вывод: правила применяются проход за проходом, от компонентов к сети.",
    "Проход {1}:",
    "Проход {1}: ни одно правило не применяется.",
    "сборка {1} получена: есть {2}",
    "сеть {1} получена: есть {2}; вывод остановлен",
    "{1} — первая сеть, полученная в порядке просмотра правил.",
    "Известные факты удовлетворяют также сетям: {1}.",
    "Другим сетям известные факты не удовлетворяют.",
    "Сеть не собрана. Чего не хватает каждой сети, ближайшие первыми:",
    "{1}: первой не хватает составляющей {2}, а в её составе — {3}; для {2} нужны: {4}",
    "{1}: первой не хватает компонента {2}",
    "{1}: выбрана как компонент, поэтому её правило не применяется",
    "{1}: проверка остановлена ошибкой в базе знаний",
    " → ",
    "Обратный вывод: состав сети {1}, каждый порождаемый факт раскрыт один раз:",
    " (состав — выше)",
    {"компонент", "сборка", "сеть"},
    "Итого компонентов: {1}",
    "Выбранные порождаемые факты, разобранные на составляющие:",
    {"Компонент", "Нужно", "Выбрано", "Не хватает", "Лишние"},
    "Гипотеза подтверждена",
    "Сообщение «{1}»: {2}.",
    {"цель уже выбрана, а проверяется одна сеть", "выбрано {2} компонентов, больше не помещается",
        "не выбраны ни компоненты, ни сеть", "{1} входит в собственный состав, и разбор не кончился бы",
        "в составе сети {1} больше {2} компонентов", "разбор {1} дал бы больше {2} компонентов",
        "у сети {1} нет составляющих", "ни одна сеть не получена (почему — ниже)"},
    " ×{1}",
    "(нет)",
    "Консультации, которую можно объяснить, нет.",
};

} // namespace inference
