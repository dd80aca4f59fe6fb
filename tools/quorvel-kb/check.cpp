/*
 * Finds the problems in a knowledge base and reports them as text or JSON. CheckBase first runs a
 * TChecker over the records as they were read; then, unless the load refuses the file, it loads
 * them into the global store and tries derived facts as goals and networks from their own
 * components. Those trials work through the engine's global state (GoalCount, KnownCount,
 * ChainFault, Found), so each sets up its choices before a run, reads the result before the next
 * one and clears the choices at the end. CheckCommand reads the marks, applies them to the
 * findings, prints what results and derives the exit status from the levels.
 */
#include "check.h"
#include "commands.h"
#include "consult.h"
#include "marks.h"
#include "messages.h"
#include "output.h"
#include "warnings.h"

#include "inference/chaining.h"
#include "inference/choice.h"
#include "inference/result.h"
#include "kb/facttitle.h"
#include "kb/kbtext.h"
#include "files/typedfile.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <map>
#include <set>

namespace kbtool {

namespace {

using kb::TKbRecord;

// The title without an Id, for findings that tell the Id beside the name.
std::string Quoted(const TName& name)
{
    return kb::FactTitle(kb::EscapedName(name));
}

// Checks the records without the store. It keeps a reference to the vector and pointers to its
// elements, so the vector must outlive the checker and must not change meanwhile. Its own methods
// report errors through Add; Warnings is filled from outside, by GoalsThatOverflow.
class TChecker {
public:
    explicit TChecker(const std::vector<TKbRecord>& records)
        : Records(records)
    {
        for (const TKbRecord& record : Records) {
            FactIds.insert(record.Id);
            // Only records that load as rules get an entry, so the presence of a key in RulesOf
            // tells that the Id has a rule. Visit relies on this.
            if (LoadsAsRule(record))
                RulesOf[record.Id].push_back(&record);
        }
    }

    std::vector<TProblem> Problems;
    std::vector<TProblem> Warnings;

    // CheckText prints the meaning of just the first finding in a group, so calls with the same
    // kind must pass the same meaning. What differs from fact to fact belongs in the text.
    void Add(std::string kind, std::vector<std::int32_t> ids, std::string meaning, std::string text)
    {
        Problems.push_back({std::move(kind), std::move(ids), std::move(meaning), std::move(text), TLevel::Error, {}});
    }

    // The first record's title for an id, or the bare id when no record has it.
    std::string TitleOf(std::int32_t id) const
    {
        // A linear scan is enough, as titles are looked up only while a finding is being worded.
        for (const TKbRecord& record : Records)
            if (record.Id == id)
                return Title(record);
        return "Id " + std::to_string(id);
    }

    // Sorts the overflows by kind: surplus facts make one finding with all their Ids, surplus
    // rules another, while each rule with too many constituents gets its own, because its text
    // gives its own count.
    void Capacities()
    {
        std::vector<std::int32_t> facts;
        std::vector<std::int32_t> rules;
        std::vector<const TKbRecord*> parts;
        for (const kb::TOverflow& overflow : kb::StoreOverflows(Records, kb::TOverflowScan::Every)) {
            const TKbRecord& record = Records[overflow.Record];
            if (overflow.Kind == kb::TOverflow::TooManyFacts)
                facts.push_back(record.Id);
            else if (overflow.Kind == kb::TOverflow::TooManyRules)
                rules.push_back(record.Id);
            else
                parts.push_back(&record);
        }
        if (!facts.empty())
            Add("too-many-facts", facts,
                Say("the program holds at most {1} facts and refuses the file", {std::to_string(MaxFacts)}),
                SayN("the file holds {1} fact", "the file holds {1} facts", Records.size(),
                    {std::to_string(Records.size())}));
        // The list holds just the rules past the limit, so the total is the limit plus its length:
        // three entries mean MaxRules + 3 rules.
        if (!rules.empty())
            Add("too-many-rules", rules,
                Say("the program holds at most {1} rules (derived facts with two or more constituents) and refuses "
                    "the file",
                    {std::to_string(MaxRules)}),
                SayN("the file holds {1} of them", "the file holds {1} of them", MaxRules + rules.size(),
                    {std::to_string(MaxRules + rules.size())}));
        for (const TKbRecord* record : parts)
            Add("too-many-parts", {record->Id},
                Say("a rule holds at most {1} constituents, so the program refuses the file",
                    {std::to_string(TRule::MaxParts)}),
                SayN("{1} has {2} constituent", "{1} has {2} constituents", (unsigned long)(record->Count),
                    {Title(*record), std::to_string(record->Count)}));
    }

    // One pass groups the records by Id and by name. The maps sort by key, so idOrder and
    // nameOrder keep the order of first appearance, and the findings follow the file.
    void Duplicates()
    {
        std::vector<std::int32_t> idOrder;
        std::map<std::int32_t, std::vector<const TKbRecord*>> byId;
        std::vector<std::string> nameOrder;
        std::map<std::string, std::vector<const TKbRecord*>> byName;
        for (const TKbRecord& record : Records) {
            auto& sameId = byId[record.Id];
            // The lookup above has just created the group if the key is new, so an empty group
            // means a first meeting. The test must come before the push_back.
            if (sameId.empty())
                idOrder.push_back(record.Id);
            sameId.push_back(&record);
            // The key is the name as stored, without any folding, so names that differ in one
            // letter's case are two names here.
            const std::string name(record.Name.View());
            auto& sameName = byName[name];
            if (sameName.empty())
                nameOrder.push_back(name);
            sameName.push_back(&record);
        }
        for (const std::int32_t id : idOrder) {
            const auto& same = byId[id];
            if (same.size() < 2)
                continue;
            std::string names;
            for (const TKbRecord* record : same)
                names += (names.empty() ? "" : ", ") + Quoted(record->Name);
            Add("duplicate-id", {id}, Say("an Id that several facts have: the rules cannot tell them apart"),
                Say("Id {1}: {2}", {std::to_string(id), names}));
        }
        for (const std::string& name : nameOrder) {
            const auto& same = byName[name];
            if (same.size() < 2)
                continue;
            // The Ids are left as they come, repeats included: two records with the same name and
            // the same Id 5 give 5, 5 here and a duplicate-id finding as well.
            std::vector<std::int32_t> ids;
            for (const TKbRecord* record : same)
                ids.push_back(record->Id);
            Add("duplicate-name", ids, Say("a name that several facts have: the window's lists cannot tell them apart"),
                Say("{1}: Ids {2}", {Quoted(same.front()->Name), JoinIds(ids)}));
        }
    }

    void Constituents()
    {
        for (const TKbRecord& record : Records) {
            if (!LoadsAsRule(record))
                continue;
            std::vector<std::int32_t> reported;
            // Parts is counted from 1, so the last constituent is Parts[Count].
            for (int m = 1; m <= record.Count; ++m) {
                const std::int32_t part = record.Parts[m];
                // One finding for each missing Id of a rule, however often the rule names it:
                // constituents 7, 7, 9 that no fact has give two findings, for 7 and for 9.
                if (FactIds.count(part) != 0 || std::count(reported.begin(), reported.end(), part) != 0)
                    continue;
                reported.push_back(part);
                Add("missing-constituent", {record.Id, part}, Say("a constituent that no fact is"),
                    Say("{1} has the constituent {2}", {Title(record), "Id " + std::to_string(part)}));
            }
        }
    }

    void ShortRules()
    {
        for (const TKbRecord& record : Records) {
            // Rules of two or more and plain simple facts (Count 0, IsGoal 0) pass. What is left
            // is a Count of 1, a Count of 0 with IsGoal set, or a negative Count, and each gets
            // its own wording below.
            if (record.Count >= 2 || (record.Count == 0 && record.IsGoal == 0))
                continue;
            std::string text;
            if (record.Count == 1)
                text = Say("{1} has a single constituent, {2}", {Title(record), TitleOf(record.Parts[1])});
            else if (record.Count == 0)
                text = Say("{1} has no constituents (IsGoal {2})", {Title(record), std::to_string(record.IsGoal)});
            else
                text = Say("{1} has a Count of {2}", {Title(record), std::to_string(record.Count)});
            Add("too-few-parts", {record.Id},
                Say("a derived fact with fewer than two constituents: the program loads it as a simple fact, "
                    "without a rule"),
                text);
        }
    }

    void GoalBytes()
    {
        for (const TKbRecord& record : Records) {
            // This check is independent of ShortRules: a record with Count 0 and IsGoal 2 gets a
            // finding from both, one for the lack of constituents and one for the byte.
            if (record.IsGoal <= 1)
                continue;
            const std::string byte = std::to_string(record.IsGoal);
            Add("isgoal", {record.Id},
                Say("an IsGoal byte other than 0 and 1: only 1 marks a network, and a simple fact has no use for it"),
                record.IsDerived() ? Say("{1} has {2}, so forward chaining takes it as an assembly", {Title(record), byte})
                                   : Say("{1} has {2} and loads as a simple fact", {Title(record), byte}));
        }
    }

    // A depth-first search started at each rule not yet reached. An Id is expanded once, however
    // many rules share it, so the work grows with the number of constituents and not with the
    // number of paths.
    void Cycles()
    {
        for (const TKbRecord& record : Records)
            if (LoadsAsRule(record) && State[record.Id] == Unseen)
                Visit(record.Id);
    }

private:
    // Unseen must stay the first value: State[id] on a new key makes a zero-initialised entry,
    // which has to mean that the Id was not visited.
    enum TState { Unseen, OnPath, Done };

    void Visit(std::int32_t id)
    {
        // State and Path change together: an Id is OnPath exactly while it stands in Path.
        // ReportCycle depends on this to find its start there.
        State[id] = OnPath;
        Path.push_back(id);
        for (const TKbRecord* rule : RulesOf[id]) {
            for (int m = 1; m <= rule->Count; ++m) {
                const std::int32_t part = rule->Parts[m];
                // A constituent without a rule cannot be part of a cycle. The test uses count
                // because operator[] would add an empty entry, and the Id would then seem to have
                // a rule.
                if (RulesOf.count(part) == 0)
                    continue;
                // A constituent still on the path closes a cycle. One that is Done has been
                // searched in full, so it is passed over; without that state, shared assemblies
                // would be searched again for each rule that holds them.
                if (State[part] == OnPath)
                    ReportCycle(part);
                else if (State[part] == Unseen)
                    Visit(part);
            }
        }
        State[id] = Done;
        Path.pop_back();
    }

    void ReportCycle(std::int32_t start)
    {
        // Only the part of the path from the repeated Id on is the cycle; what led to it is left
        // out. With the path 1, 2, 3 and a constituent 2 in the rule of 3, the cycle is 2, 3 and
        // the text reads 2 → 3 → 2, with titles for the numbers.
        const auto from = std::find(Path.begin(), Path.end(), start);
        const std::vector<std::int32_t> cycle(from, Path.end());
        std::string path;
        for (const std::int32_t id : cycle)
            path += TitleOf(id) + " → ";
        path += TitleOf(start);
        // A fact that names itself directly has a cycle of one Id, and its title alone says
        // enough.
        Add("cycle", cycle, Say("a derived fact that is its own constituent"),
            cycle.size() > 1 ? path : TitleOf(start));
    }

    const std::vector<TKbRecord>& Records;
    // The Ids of all records, simple and derived, since either can be a constituent.
    std::set<std::int32_t> FactIds;
    // Several rules stand under one Id when records share it, in file order; the cycle search
    // follows all of them.
    std::map<std::int32_t, std::vector<const TKbRecord*>> RulesOf;
    std::map<std::int32_t, TState> State;
    // The Ids from the rule where the search started down to the one being visited, in that order.
    std::vector<std::int32_t> Path;
};

// The title of the first fact in the store with this id.
std::string StoreTitle(std::int32_t id)
{
    // Facts are counted from 1, so index 0 means that no fact has the Id.
    const int k = FactIndexOf(id);
    return k != 0 ? Title(Facts[k].Name, id) : "Id " + std::to_string(id);
}

// The distinct facts without a rule that a derived fact is made of, through every rule
// of every level, in the order first met. The fact must reach no cycle.
void CollectComponents(std::int32_t id, std::set<std::int32_t>& seen, std::vector<std::int32_t>& components)
{
    // The insert marks the Id and tells at once whether it was met before, so a component shared
    // by two assemblies is listed once and a shared assembly is expanded once.
    if (!seen.insert(id).second)
        return;
    // An Id that neither a fact nor a rule has ends here too and is listed as a component.
    // NetworksNeverDerived relies on this to find the missing ones.
    if (inference::FirstRuleOf(id) == 0) {
        components.push_back(id);
        return;
    }
    for (int k = 1; k <= RuleCount; ++k)
        if (Rules[k].Id == id)
            for (int m = 1; m <= Rules[k].Count; ++m)
                CollectComponents(Rules[k].Parts[m], seen, components);
}

// Distinct rule Ids in table order, of the rules that pass the filter.
template <typename TFilter>
std::vector<std::int32_t> RuleIds(TFilter filter)
{
    // An Id with several rules is listed once, at the place of its first rule that passes the
    // filter; the Id counts even if its other rules do not pass.
    std::vector<std::int32_t> ids;
    for (int k = 1; k <= RuleCount; ++k)
        if (filter(Rules[k]) && std::find(ids.begin(), ids.end(), Rules[k].Id) == ids.end())
            ids.push_back(Rules[k].Id);
    return ids;
}

// What nearly-full means, with the message that the window gives a goal past the limit.
std::string NearlyFullMeaning()
{
    // FaultMessage words whatever fault the globals hold, so the wanted fault is put there for one
    // call and the real one is restored afterwards. The caller is in the middle of its own run and
    // must find both values unchanged.
    const TChainFault fault = ChainFault;
    const std::int32_t faultId = FaultId;
    // An Id that no fact has, which the message shows bare.
    FaultId = std::numeric_limits<std::int32_t>::min();
    // Goes up from the lowest Id past those in use: if -2147483648 and -2147483647 are taken,
    // -2147483646 is used.
    while (FactIndexOf(FaultId) != 0)
        ++FaultId;
    ChainFault = TChainFault::NeededFull;
    std::string message = inference::FaultMessage();
    // This must be the very form in which FaultMessage shows an Id without a fact. If the text
    // were not found, replace would get npos and throw std::out_of_range. It is made before
    // FaultId is restored, as it needs the borrowed Id.
    const std::string unnamed = kb::FactTitle(std::to_string(FaultId));
    ChainFault = fault;
    FaultId = faultId;
    // The meaning is printed once for all networks of this kind, so a neutral sign takes the place
    // of the Id.
    message.replace(message.find(unnamed), unnamed.size(), "«…»");
    return Say("a network {1} or fewer entries short of the {2} components that a consultation holds: a little "
               "more, and as a goal it gets «{3}» instead of its components",
        {std::to_string(FewEntries), std::to_string(MaxNeeded), message});
}

// Each derived fact as the goal of the window, which makes every fact with its Id a goal;
// a network that comes within a few entries of the limit is warned of.
void GoalsThatOverflow(TChecker& checker)
{
    for (const std::int32_t id : RuleIds([](const TRule&) { return true; })) {
        // Each goal is tried alone, so the one from the round before is dropped first.
        GoalCount = 0;
        inference::ChooseGoal(inference::FirstRuleOf(id));
        BackwardChain();
        // Other faults give no finding here; a cycle has been reported from the records already.
        // Without a fault, only a network is warned of, and only by its first rule: FewEntries is
        // 4, so a NeedCount from MaxNeeded - 4 up to MaxNeeded itself gets the warning, the last
        // being 0 short.
        if (ChainFault == TChainFault::NeededFull)
            checker.Add("too-many-needed", {id},
                Say("a goal that expands into more than the {1} components that a consultation holds: the window "
                    "answers it with a message instead of its components",
                    {std::to_string(MaxNeeded)}),
                Say("{1} gets «{2}»", {StoreTitle(id), inference::FaultMessage()}));
        else if (ChainFault == TChainFault::None && MaxNeeded - NeedCount <= FewEntries
            && Rules[inference::FirstRuleOf(id)].IsGoal == 1)
            checker.Warnings.push_back({"nearly-full", {id}, NearlyFullMeaning(),
                SayN("{1} expands into {2} component, {3} short of the {4}",
                    "{1} expands into {2} components, {3} short of the {4}", NeedCount,
                    {StoreTitle(id), std::to_string(NeedCount), std::to_string(MaxNeeded - NeedCount),
                        std::to_string(MaxNeeded)}),
                TLevel::Warning, {}});
    }
    GoalCount = 0;
}

// A network that no choice of components gives. With one rule per fact, a choice that
// gives a network holds every component of it, and more components only let other
// rules fire sooner, so choosing exactly its components is the one choice to try.
void NetworksNeverDerived(TChecker& checker)
{
    // The ways to fail below share this one meaning, so CheckText puts them in a single group; the
    // text of each finding gives the cause.
    const std::string NeverDerived = Say("a network that can never be assembled from its simple components");
    for (const std::int32_t id : RuleIds([](const TRule& rule) { return rule.IsGoal == 1; })) {
        // The cycle test goes first because CollectComponents may be called only for a fact that
        // reaches no cycle.
        inference::TCycleSearch search(inference::TExpansion::EveryRule);
        if (search.From(id)) {
            checker.Add("never-derived", {id}, NeverDerived,
                Say("{1} is built on {2}, which is its own constituent", {StoreTitle(id), StoreTitle(search.CycleId)}));
            continue;
        }
        std::set<std::int32_t> seen;
        std::vector<std::int32_t> components;
        CollectComponents(id, seen, components);
        std::vector<std::int32_t> missing;
        for (const std::int32_t component : components)
            if (FactIndexOf(component) == 0)
                missing.push_back(component);
        if (!missing.empty()) {
            // The network comes first, then what it lacks, so the first Id tells which fact the
            // finding is about.
            std::vector<std::int32_t> ids{id};
            ids.insert(ids.end(), missing.begin(), missing.end());
            checker.Add("never-derived", ids, NeverDerived,
                Say("{1} needs {2}, which no fact is", {StoreTitle(id), JoinIds(missing)}));
            continue;
        }
        // The components are written straight into Known below, without ChooseComponent, so the
        // window's limit has to be tested here. Exactly MaxSelected components still pass.
        if (components.size() > std::size_t(MaxSelected)) {
            checker.Add("never-derived", {id}, NeverDerived,
                SayN("{1} needs {2} different component, and the window takes at most {3}",
                    "{1} needs {2} different components, and the window takes at most {3}", components.size(),
                    {StoreTitle(id), std::to_string(components.size()), std::to_string(MaxSelected)}));
            continue;
        }
        // Starting from zero drops what the previous network left. Known is counted from 1, hence
        // the increment before the store.
        KnownCount = 0;
        for (const std::int32_t component : components)
            Known[++KnownCount] = component;
        ForwardChain();
        // Establishing some network is not enough. Say network 10 needs 1 and 2, and network 11
        // needs 1, 2 and 3: if choosing 1, 2, 3 establishes 10 first, FoundId is 10 and network 11
        // gets a finding with both Ids.
        if (Found == 1 && FoundId == id)
            continue;
        if (Found == 1)
            checker.Add("never-derived", {id, FoundId}, NeverDerived,
                SayN("choosing the {2} component of {1} gives {3}, which forward chaining reaches first",
                    "choosing the {2} components of {1} gives {3}, which forward chaining reaches first",
                    components.size(), {StoreTitle(id), std::to_string(components.size()), StoreTitle(FoundId)}));
        else
            checker.Add("never-derived", {id}, NeverDerived,
                Say("choosing the components of {1} establishes no network", {StoreTitle(id)}));
    }
    KnownCount = 0;
}

} // namespace

std::vector<TProblem> CheckBase(const kb::TBaseRead& read)
{
    TChecker checker(read.Records);
    // A read error is a finding and not the end of the check: the records before it are examined
    // like those of a whole file.
    if (read.Error)
        checker.Add("read-error", {}, Say("the load stops there, keeping the records before it"),
            Say("{1} after record {2}", {std::string(read.Error->what()), std::to_string(read.Records.size())}));
    checker.Capacities();
    checker.Duplicates();
    checker.Constituents();
    checker.ShortRules();
    checker.GoalBytes();
    checker.Cycles();

    bool loaded = true;
    // The trials need the store filled. A base too large skips them, and Capacities has the
    // findings for that; a read error does not, since its finding was added above.
    try {
        kb::LoadBaseRecords(read);
    } catch (const kb::EBaseTooLarge&) {
        loaded = false; // the program refuses the file: nothing to consult
    } catch (const files::EInOutError&) {
        // What was read before the error is loaded, as in the window.
    }
    if (loaded) {
        GoalsThatOverflow(checker);
        NetworksNeverDerived(checker);
    }
    // Taken only now, because both trials add to Problems as well. The warnings from the records
    // go before those from the trials.
    std::vector<TProblem> problems = std::move(checker.Problems);
    const std::vector<TProblem> warnings = RecordWarnings(read.Records);
    problems.insert(problems.end(), warnings.begin(), warnings.end());
    problems.insert(problems.end(), checker.Warnings.begin(), checker.Warnings.end());
    return problems;
}

namespace {

// The longest marks file that check reads: far more than the marks of any base.
constexpr std::size_t MaxMarksBytes = 1u << 20;

// The same words start the text lines and fill the severity in the JSON, so a change here shows in
// both.
const char* LevelWord(TLevel level)
{
    return level == TLevel::Error ? "error" : level == TLevel::Warning ? "warning" : "note";
}

// The findings as lines: each kind of error and of warning once, its meaning and then
// its facts; the notes by the mark that made them.
std::string CheckText(const std::vector<TProblem>& problems)
{
    std::string text;
    // The levels are gone through in turn, so the output has errors first and notes last even if
    // the findings come in another order.
    for (const TLevel level : {TLevel::Error, TLevel::Warning, TLevel::Note}) {
        // The groups already printed at this level. It starts empty for each level, so a kind with
        // both errors and notes appears under both.
        std::vector<const TProblem*> done;
        for (const TProblem& first : problems) {
            if (first.Level != level
                || std::any_of(done.begin(), done.end(),
                    [&](const TProblem* seen) { return seen->Kind == first.Kind && seen->Mark == first.Mark; }))
                continue;
            done.push_back(&first);
            // Gathers the whole group at its first member: findings cycle A, duplicate-id B, cycle
            // C become two lines, the first with A; C and the second with B.
            std::string facts;
            for (const TProblem& same : problems)
                if (same.Level == level && same.Kind == first.Kind && same.Mark == first.Mark)
                    facts += (facts.empty() ? "" : "; ") + same.Text;
            text += std::string(LevelWord(level)) + ": " + first.Kind + ": "
                + OneLine(level == TLevel::Note ? facts + " [" + first.Mark + "]"
                                                : first.Meaning + ": " + facts)
                + "\n";
        }
    }
    return text;
}

// The marks beside the base; false when they cannot be read or are not well-formed, with
// status set and the error said.
bool ReadMarks(const std::string& file, std::vector<TMark>& marks, int& status)
{
    // Most bases have no marks: that is no error, nor worth the cost of raising one.
    if (!files::FileExists(file))
        return true;
    std::string text;
    try {
        bool tooLong = false;
        text = ReadText(file, MaxMarksBytes, tooLong);
        if (tooLong) {
            Err(file + ": " + Say("longer than {1} MiB, far more than the marks of any base; it is not read further",
                {std::to_string(MaxMarksBytes >> 20)}));
            status = ExitFailed;
            return false;
        }
    } catch (const files::EInOutError& error) {
        // The file can vanish between the test above and the reading; that counts as having no
        // marks, too.
        if (error.ErrorCode == ENOENT)
            return true;
        Err(file + ": " + error.what());
        status = ExitFailed;
        return false;
    }
    kb::TTextError error;
    if (!ParseMarks(text, marks, error)) {
        Err(file + ":" + std::to_string(error.Line) + ": " + error.Message);
        // Marks that do not parse are the user's to correct and give ExitUsage, while a file that
        // cannot be read gives ExitFailed.
        status = ExitUsage;
        return false;
    }
    return true;
}

} // namespace

int CheckCommand(TInput& input)
{
    const std::string& path = input.Path;
    const kb::TBaseRead& read = input.Read;
    const TArgs& options = input.Args;
    const std::string marksFile = MarksPathOf(path);
    std::vector<TMark> marks;
    int status = ExitOk;
    // Marks that cannot be used end the command before the check, so no findings are printed
    // without them.
    if (!ReadMarks(marksFile, marks, status))
        return status;
    std::vector<TProblem> problems = CheckBase(read);
    // Must come before the counting: a finding marked as meant counts as a note, and the summary
    // and the exit status depend on that.
    ApplyMarks(problems, marks, marksFile, options.Allowed);
    const auto count = [&](TLevel level) {
        return (unsigned long)(std::count_if(
            problems.begin(), problems.end(), [&](const TProblem& problem) { return problem.Level == level; }));
    };
    const unsigned long errors = count(TLevel::Error);
    const unsigned long warnings = count(TLevel::Warning);
    const unsigned long notes = count(TLevel::Note);
    if (options.Json) {
        nlohmann::json list = nlohmann::json::array();
        for (const TProblem& problem : problems)
            list.push_back({{"kind", problem.Kind}, {"severity", LevelWord(problem.Level)}, {"ids", problem.Ids},
                {"text", problem.Text + ": " + problem.Meaning},
                {"mark", problem.Level == TLevel::Note ? nlohmann::json(problem.Mark) : nlohmann::json(nullptr)}});
        OutJson({{"problems", list}});
    } else {
        Out(CheckText(problems));
        // Stays empty when there are errors, and then no summary is printed. Two warnings and one
        // note give "no errors, 2 warnings, 1 finding marked as meant".
        std::string summary;
        if (problems.empty())
            summary = Say("no problems found");
        else if (errors == 0 && warnings == 0)
            summary = SayN("no errors or warnings, {1} finding marked as meant",
                "no errors or warnings, {1} findings marked as meant", notes, {std::to_string(notes)});
        else if (errors == 0)
            summary = SayN("no errors, {1} warning", "no errors, {1} warnings", warnings, {std::to_string(warnings)})
                + (notes == 0 ? "" : SayN(", {1} finding marked as meant", ", {1} findings marked as meant", notes,
                                         {std::to_string(notes)}));
        if (!summary.empty())
            Err(path + ": " + summary);
    }
    // Notes do not affect the status. Three warnings and no error give ExitOk, or ExitFailed with
    // Strict; one error gives ExitFailed either way.
    return errors == 0 && (warnings == 0 || !options.Strict) ? ExitOk : ExitFailed;
}

} // namespace kbtool
