#include "check.h"
#include "consult.h"
#include "messages.h"
#include "warnings.h"

#include "inference/chaining.h"
#include "inference/choice.h"
#include "kb/facttitle.h"
#include "kb/kbtext.h"
#include "files/typedfile.h"

#include <algorithm>
#include <map>
#include <set>

namespace kbtool {

namespace {

using kb::TKbRecord;

std::string Quoted(const TName& name)
{
    return kb::FactTitle(kb::EscapedName(name));
}

class TChecker {
public:
    explicit TChecker(const std::vector<TKbRecord>& records)
        : Records(records)
    {
        for (const TKbRecord& record : Records) {
            FactIds.insert(record.Id);
            if (LoadsAsRule(record))
                RulesOf[record.Id].push_back(&record);
        }
    }

    std::vector<TProblem> Problems;
    std::vector<TProblem> Warnings;

    void Add(std::string kind, std::vector<std::int32_t> ids, std::string text)
    {
        Problems.push_back({std::move(kind), std::move(ids), std::move(text)});
    }

    // The first record's title for an id, or the bare id when no record has it.
    std::string TitleOf(std::int32_t id) const
    {
        for (const TKbRecord& record : Records)
            if (record.Id == id)
                return Title(record);
        return "Id " + std::to_string(id);
    }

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
                SayN("the file holds {1} fact; the program holds at most {2} and refuses the file",
                    "the file holds {1} facts; the program holds at most {2} and refuses the file", Records.size(),
                    {std::to_string(Records.size()), std::to_string(MaxFacts)}));
        if (!rules.empty())
            Add("too-many-rules", rules,
                SayN("the file holds {1} derived fact with two or more constituents; the program holds at most {2} "
                     "rules and refuses the file",
                    "the file holds {1} derived facts with two or more constituents; the program holds at most {2} "
                    "rules and refuses the file",
                    MaxRules + rules.size(), {std::to_string(MaxRules + rules.size()), std::to_string(MaxRules)}));
        for (const TKbRecord* record : parts)
            Add("too-many-parts", {record->Id},
                SayN("{1} has {2} constituent; a rule holds at most {3}, so the program refuses the file",
                    "{1} has {2} constituents; a rule holds at most {3}, so the program refuses the file",
                    (unsigned long)(record->Count), {Title(*record), std::to_string(record->Count), std::to_string(TRule::MaxParts)}));
    }

    void Duplicates()
    {
        std::vector<std::int32_t> idOrder;
        std::map<std::int32_t, std::vector<const TKbRecord*>> byId;
        std::vector<std::string> nameOrder;
        std::map<std::string, std::vector<const TKbRecord*>> byName;
        for (const TKbRecord& record : Records) {
            auto& sameId = byId[record.Id];
            if (sameId.empty())
                idOrder.push_back(record.Id);
            sameId.push_back(&record);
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
            Add("duplicate-id", {id},
                SayN("Id {1} is used by {2} fact: {3}", "Id {1} is used by {2} facts: {3}", same.size(),
                    {std::to_string(id), std::to_string(same.size()), names}));
        }
        for (const std::string& name : nameOrder) {
            const auto& same = byName[name];
            if (same.size() < 2)
                continue;
            std::vector<std::int32_t> ids;
            for (const TKbRecord* record : same)
                ids.push_back(record->Id);
            Add("duplicate-name", ids,
                SayN("the name {1} is used by {2} fact: Ids {3}", "the name {1} is used by {2} facts: Ids {3}",
                    same.size(), {Quoted(same.front()->Name), std::to_string(same.size()), JoinIds(ids)}));
        }
    }

    void Constituents()
    {
        for (const TKbRecord& record : Records) {
            if (!LoadsAsRule(record))
                continue;
            std::vector<std::int32_t> reported;
            for (int m = 1; m <= record.Count; ++m) {
                const std::int32_t part = record.Parts[m];
                if (FactIds.count(part) != 0 || std::count(reported.begin(), reported.end(), part) != 0)
                    continue;
                reported.push_back(part);
                Add("missing-constituent", {record.Id, part},
                    Say("{1} has the constituent {2}, which no fact is", {Title(record), "Id " + std::to_string(part)}));
            }
        }
    }

    void ShortRules()
    {
        for (const TKbRecord& record : Records) {
            if (record.Count >= 2 || (record.Count == 0 && record.IsGoal == 0))
                continue;
            std::string text;
            if (record.Count == 1)
                text = Say("{1} has a single constituent ({2}); the program loads it as a simple fact, without a rule",
                    {Title(record), TitleOf(record.Parts[1])});
            else if (record.Count == 0)
                text = Say("{1} is a derived fact with no constituents (IsGoal {2}); the program loads it as a simple "
                           "fact, without a rule",
                    {Title(record), std::to_string(record.IsGoal)});
            else
                text = Say("{1} has a Count of {2}; the program loads it as a simple fact, without a rule",
                    {Title(record), std::to_string(record.Count)});
            Add("too-few-parts", {record.Id}, text);
        }
    }

    void GoalBytes()
    {
        for (const TKbRecord& record : Records) {
            if (record.IsGoal <= 1)
                continue;
            const std::string byte = std::to_string(record.IsGoal);
            Add("isgoal", {record.Id},
                record.IsDerived()
                    ? Say("{1} has the IsGoal byte {2}: only 1 marks a network, so forward chaining takes it as an "
                          "assembly",
                        {Title(record), byte})
                    : Say("{1} has the IsGoal byte {2}; it loads as a simple fact, which has no use for the byte",
                        {Title(record), byte}));
        }
    }

    void Cycles()
    {
        for (const TKbRecord& record : Records)
            if (LoadsAsRule(record) && State[record.Id] == Unseen)
                Visit(record.Id);
    }

private:
    enum TState { Unseen, OnPath, Done };

    void Visit(std::int32_t id)
    {
        State[id] = OnPath;
        Path.push_back(id);
        for (const TKbRecord* rule : RulesOf[id]) {
            for (int m = 1; m <= rule->Count; ++m) {
                const std::int32_t part = rule->Parts[m];
                if (RulesOf.count(part) == 0)
                    continue;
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
        const auto from = std::find(Path.begin(), Path.end(), start);
        const std::vector<std::int32_t> cycle(from, Path.end());
        std::string path;
        for (const std::int32_t id : cycle)
            path += TitleOf(id) + " → ";
        path += TitleOf(start);
        Add("cycle", cycle,
            cycle.size() > 1 ? Say("{1} is its own constituent: {2}", {TitleOf(start), path})
                             : Say("{1} is its own constituent", {TitleOf(start)}));
    }

    const std::vector<TKbRecord>& Records;
    std::set<std::int32_t> FactIds;
    std::map<std::int32_t, std::vector<const TKbRecord*>> RulesOf;
    std::map<std::int32_t, TState> State;
    std::vector<std::int32_t> Path;
};

// The title of the first fact in the store with this id.
std::string StoreTitle(std::int32_t id)
{
    const int k = FactIndexOf(id);
    return k != 0 ? Title(Facts[k].Name, id) : "Id " + std::to_string(id);
}

// The distinct facts without a rule that a derived fact is made of, through every rule
// of every level, in the order first met. The fact must reach no cycle.
void CollectComponents(std::int32_t id, std::set<std::int32_t>& seen, std::vector<std::int32_t>& components)
{
    if (!seen.insert(id).second)
        return;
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
    std::vector<std::int32_t> ids;
    for (int k = 1; k <= RuleCount; ++k)
        if (filter(Rules[k]) && std::find(ids.begin(), ids.end(), Rules[k].Id) == ids.end())
            ids.push_back(Rules[k].Id);
    return ids;
}

// Each derived fact as the goal of the window, which makes every fact with its Id a goal;
// a network that comes within a few entries of the limit is warned of.
void GoalsThatOverflow(TChecker& checker)
{
    for (const std::int32_t id : RuleIds([](const TRule&) { return true; })) {
        GoalCount = 0;
        inference::ChooseGoal(inference::FirstRuleOf(id));
        BackwardChain();
        if (ChainFault == TChainFault::NeededFull)
            checker.Add("too-many-needed", {id},
                SayN("{1} expands into more than {2} component; as a goal it gets a message instead of its "
                     "components",
                    "{1} expands into more than {2} components; as a goal it gets a message instead of its "
                    "components",
                    MaxNeeded, {StoreTitle(id), std::to_string(MaxNeeded)}));
        else if (ChainFault == TChainFault::None && MaxNeeded - NeedCount <= FewEntries
            && Rules[inference::FirstRuleOf(id)].IsGoal == 1)
            checker.Warnings.push_back({"nearly-full", {id},
                SayN("{1} expands into {2} component, within {3} of the {4} that a consultation holds: a little "
                     "more, and it gets a message instead of an answer",
                    "{1} expands into {2} components, within {3} of the {4} that a consultation holds: a little "
                    "more, and it gets a message instead of an answer",
                    NeedCount,
                    {StoreTitle(id), std::to_string(NeedCount), std::to_string(MaxNeeded - NeedCount),
                        std::to_string(MaxNeeded)}),
                true});
    }
    GoalCount = 0;
}

// A network that no choice of components gives. With one rule per fact, a choice that
// gives a network holds every component of it, and more components only let other
// rules fire sooner, so choosing exactly its components is the one choice to try.
void NetworksNeverDerived(TChecker& checker)
{
    for (const std::int32_t id : RuleIds([](const TRule& rule) { return rule.IsGoal == 1; })) {
        inference::TCycleSearch search(inference::TExpansion::EveryRule);
        if (search.From(id)) {
            checker.Add("never-derived", {id},
                Say("{1} can never be assembled from its simple components: it is built on {2}, which is its own "
                    "constituent",
                    {StoreTitle(id), StoreTitle(search.CycleId)}));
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
            std::vector<std::int32_t> ids{id};
            ids.insert(ids.end(), missing.begin(), missing.end());
            checker.Add("never-derived", ids,
                Say("{1} can never be assembled from its simple components: it needs {2}, which no fact is",
                    {StoreTitle(id), JoinIds(missing)}));
            continue;
        }
        if (components.size() > std::size_t(MaxSelected)) {
            checker.Add("never-derived", {id},
                SayN("{1} can never be assembled from its simple components: it needs {2} different component, and "
                     "the window takes at most {3}",
                    "{1} can never be assembled from its simple components: it needs {2} different components, and "
                    "the window takes at most {3}",
                    components.size(),
                    {StoreTitle(id), std::to_string(components.size()), std::to_string(MaxSelected)}));
            continue;
        }
        KnownCount = 0;
        for (const std::int32_t component : components)
            Known[++KnownCount] = component;
        ForwardChain();
        if (Found == 1 && FoundId == id)
            continue;
        if (Found == 1)
            checker.Add("never-derived", {id, FoundId},
                SayN("{1} can never be assembled from its simple components: choosing its {2} component gives {3}, "
                     "which forward chaining reaches first",
                    "{1} can never be assembled from its simple components: choosing its {2} components gives {3}, "
                    "which forward chaining reaches first",
                    components.size(), {StoreTitle(id), std::to_string(components.size()), StoreTitle(FoundId)}));
        else
            checker.Add("never-derived", {id},
                Say("{1} can never be assembled from its simple components: choosing its components establishes no "
                    "network",
                    {StoreTitle(id)}));
    }
    KnownCount = 0;
}

} // namespace

std::vector<TProblem> CheckBase(const kb::TBaseRead& read)
{
    TChecker checker(read.Records);
    if (read.Error)
        checker.Add("read-error", {},
            Say("{1} after record {2}: the load stops there, keeping the records before it",
                {std::string(read.Error->what()), std::to_string(read.Records.size())}));
    checker.Capacities();
    checker.Duplicates();
    checker.Constituents();
    checker.ShortRules();
    checker.GoalBytes();
    checker.Cycles();

    bool loaded = true;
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
    std::vector<TProblem> problems = std::move(checker.Problems);
    const std::vector<TProblem> warnings = RecordWarnings(read.Records);
    problems.insert(problems.end(), warnings.begin(), warnings.end());
    problems.insert(problems.end(), checker.Warnings.begin(), checker.Warnings.end());
    return problems;
}

} // namespace kbtool
