#include "graph.h"
#include "commands.h"
#include "consult.h"
#include "messages.h"
#include "output.h"
#include "timedrun.h"

#include "inference/chaining.h"
#include "kb/kbtext.h"
#include "kb/variables.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <sys/wait.h>

namespace kbtool {

namespace {

// A text as a quoted DOT string. The text has been escaped for one line already, with
// backslash escapes as the text form has them; the \xHH ones keep their backslash in
// the picture.
std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i] == '"' ? "\\\"" : text[i] == '\\' ? "\\\\" : std::string(1, text[i]);
            continue;
        }
        ++i;
        out += text[i] == 'x' ? "\\\\x" : std::string{'\\', text[i]};
    }
    return out + "\"";
}

// The node of Facts[i]: its Id, and for a second fact of the same Id "5#2".
std::string Node(std::int32_t id, int nth = 1)
{
    return "\"" + std::to_string(id) + (nth > 1 ? "#" + std::to_string(nth) : "") + "\"";
}

enum class TKind { Component, Assembly, Network };

// An edge from a derived fact to a constituent, between nodes, with how often the rule
// names it.
struct TEdge {
    int From, To;
    int Times;
};

// Roughly how many bends dot routes the edges through: it ranks the facts from those
// that no rule uses, and an edge that spans r ranks becomes r - 1 hidden nodes; with any
// label on an edge it doubles every span, to make room for the labels. Ranks here are
// the longest path from those facts (capped, for a base whose facts are their own
// constituents), which dot's own ranking can only shorten.
long long Bends(const std::vector<TEdge>& edges, bool labelled)
{
    std::map<int, int> rank;
    for (const TEdge& edge : edges)
        rank[edge.From] = rank[edge.To] = 0;
    const int cap = int(rank.size());
    for (int pass = 0; pass < cap; ++pass) {
        bool changed = false;
        for (const TEdge& edge : edges)
            if (rank[edge.To] < rank[edge.From] + 1 && rank[edge.From] < cap) {
                rank[edge.To] = rank[edge.From] + 1;
                changed = true;
            }
        if (!changed)
            break;
    }
    long long bends = 0;
    for (const TEdge& edge : edges) {
        const long long span = std::max(1, rank[edge.To] - rank[edge.From]) * (labelled ? 2 : 1);
        bends += span - 1;
    }
    return bends;
}

// Past this many bends dot's usual drawing takes seconds (a chain of 40 networks of ten
// constituents has 7020, about twice that with an edge labelled): the picture then has
// straight edges, a short search for crossings and positions, and multiplicities placed
// beside the edges after the layout, so that a full base draws in well under a second.
// Below it (the sample base has 1) the picture is dot's usual one.
constexpr long long PlainDrawingBends = 2000;

// What the shapes and marks stand for, in a small box of its own.
std::string Legend(bool focus)
{
    return std::string("    subgraph cluster_legend {\n"
                       "        label=\"Legend\"; fontsize=10; style=rounded; color=gray;\n"
                       "        node [fontsize=9, height=0.3];\n"
                       "        \"legend:component\" [label=\"component\", shape=box];\n"
                       "        \"legend:assembly\" [label=\"assembly\", shape=ellipse];\n"
                       "        \"legend:network\" [label=\"network\", shape=doubleoctagon];\n"
                       "        \"legend:unused\" [label=\"no rule uses it\", shape=box, style=dashed];\n"
                       "        \"legend:never\" [label=\"never assembled\", shape=doubleoctagon, color=red, "
                       "fontcolor=red, penwidth=2];\n"
                       "        \"legend:missing\" [label=\"Id that no fact has\", shape=box, style=dotted, "
                       "color=red, fontcolor=red];\n"
                       "        \"legend:twice\" [label=\"Id of two facts\", shape=note, color=red, "
                       "fontcolor=red];\n")
        + (focus ? "        \"legend:focus\" [label=\"in focus\", shape=box, penwidth=3];\n" : "") + "    }\n";
}

// The graph of the base in the store: a node for each fact, in file order, then one for
// each Id that a rule names and no fact has, and the edges between them.
struct TModel {
    std::map<std::int32_t, std::vector<int>> FactsOf; // the positions in Facts of each Id
    std::vector<int> Nth;                              // which of its Id's facts a fact is
    std::vector<int> RuleOf;                           // each fact's rule, 0 for none
    std::set<std::int32_t> Used;                       // the Ids that rules name
    std::vector<std::int32_t> MissingIds;
    std::map<std::int32_t, int> MissingNode;
    int NodeCount = 0;
    std::vector<TEdge> Edges;

    std::string Name(int node) const
    {
        return node <= FactCount ? Node(Facts[node].Id, Nth[std::size_t(node)])
                                 : Node(MissingIds[std::size_t(node - FactCount - 1)]);
    }
};

TModel Model()
{
    TModel model;
    auto& factsOf = model.FactsOf;
    auto& nth = model.Nth;
    auto& ruleOf = model.RuleOf;
    auto& used = model.Used;
    auto& missingIds = model.MissingIds;
    auto& missingNode = model.MissingNode;
    auto& edgeList = model.Edges;
    // Nodes 1..FactCount are the facts, in file order; those after them the Ids that a
    // rule names and no fact has.
    nth.assign(std::size_t(FactCount) + 1, 0);
    for (int i = 1; i <= FactCount; ++i) {
        factsOf[Facts[i].Id].push_back(i);
        nth[std::size_t(i)] = int(factsOf[Facts[i].Id].size());
    }
    ruleOf.assign(std::size_t(FactCount) + 1, 0);
    for (int r = 1; r <= RuleCount; ++r)
        ruleOf[std::size_t(FactOfRule(r))] = r;
    for (int r = 1; r <= RuleCount; ++r)
        for (int m = 1; m <= Rules[r].Count; ++m)
            used.insert(Rules[r].Parts[m]);
    for (const std::int32_t id : used)
        if (!factsOf.count(id)) {
            missingIds.push_back(id);
            missingNode[id] = FactCount + int(missingIds.size());
        }
    model.NodeCount = FactCount + int(missingIds.size());

    // An edge from each derived fact to every fact of each constituent's Id: either of
    // them stands for the Id in a consultation.
    for (int i = 1; i <= FactCount; ++i) {
        if (ruleOf[std::size_t(i)] == 0)
            continue;
        const TRule& rule = Rules[ruleOf[std::size_t(i)]];
        std::map<std::int32_t, int> times;
        std::vector<std::int32_t> order;
        for (int m = 1; m <= rule.Count; ++m)
            if (times[rule.Parts[m]]++ == 0)
                order.push_back(rule.Parts[m]);
        for (const std::int32_t part : order) {
            if (const auto facts = factsOf.find(part); facts != factsOf.end())
                for (const int to : facts->second)
                    edgeList.push_back({i, to, times[part]});
            else
                edgeList.push_back({i, missingNode[part], times[part]});
        }
    }
    return model;
}

// The nodes drawn: all, or with a focus the facts in focus, what they are made of down
// to the components and what uses them up to the networks; the edges between others go.
std::vector<bool> Drawn(TModel& model, const std::vector<int>& focus)
{
    std::vector<bool> drawn(std::size_t(model.NodeCount) + 1, focus.empty());
    if (!focus.empty()) {
        const auto reach = [&](bool down) {
            std::vector<bool> seen(std::size_t(model.NodeCount) + 1, false);
            std::vector<int> stack(focus.begin(), focus.end());
            while (!stack.empty()) {
                const int node = stack.back();
                stack.pop_back();
                if (seen[std::size_t(node)])
                    continue;
                seen[std::size_t(node)] = drawn[std::size_t(node)] = true;
                for (const TEdge& edge : model.Edges)
                    if ((down ? edge.From : edge.To) == node)
                        stack.push_back(down ? edge.To : edge.From);
            }
        };
        reach(true);
        reach(false);
        std::erase_if(model.Edges, [&](const TEdge& edge) {
            return !drawn[std::size_t(edge.From)] || !drawn[std::size_t(edge.To)];
        });
    }
    return drawn;
}

// The DOT text of the nodes drawn, with the findings of check that mark them.
std::string DotText(const TModel& model, const std::vector<bool>& drawn, const std::vector<TProblem>& problems,
    const std::vector<int>& focus)
{
    std::map<std::int32_t, std::string> never;
    for (const TProblem& problem : problems)
        if (problem.Kind == "never-derived" && !problem.Ids.empty() && !never.count(problem.Ids.front()))
            never[problem.Ids.front()] = problem.Text;

    int counts[3] = {0, 0, 0};
    std::string nodes;
    for (int i = 1; i <= FactCount; ++i) {
        if (!drawn[std::size_t(i)])
            continue;
        const std::int32_t id = Facts[i].Id;
        const TKind kind = model.RuleOf[std::size_t(i)] == 0 ? TKind::Component
            : Rules[model.RuleOf[std::size_t(i)]].IsGoal == 1 ? TKind::Network
                                           : TKind::Assembly;
        ++counts[int(kind)];
        std::string attributes = "label=" + Quoted(kb::EscapedName(Facts[i].Name) + "\\nId " + std::to_string(id));
        attributes += kind == TKind::Component ? ", shape=box" : kind == TKind::Assembly ? ", shape=ellipse"
                                                                                          : ", shape=doubleoctagon";
        if (kind != TKind::Network && !model.Used.count(id))
            attributes += ", style=dashed, tooltip=\"no rule uses it\"";
        if (const auto finding = never.find(id); finding != never.end() && kind == TKind::Network)
            attributes += ", color=red, fontcolor=red, penwidth=2, tooltip=" + Quoted(finding->second);
        if (std::find(focus.begin(), focus.end(), i) != focus.end())
            attributes += ", penwidth=3";
        nodes += "    " + model.Name(i) + " [" + attributes + "];\n";
    }
    for (const std::int32_t id : model.MissingIds)
        if (drawn[std::size_t(model.MissingNode.at(id))])
            nodes += "    " + Node(id) + " [label=\"Id " + std::to_string(id)
                + ": no such fact\", shape=box, style=dotted, color=red, fontcolor=red];\n";
    // A note on each Id that two facts or more have, tied to those drawn.
    std::string notes;
    for (const auto& [id, facts] : model.FactsOf) {
        if (facts.size() < 2 || std::none_of(facts.begin(), facts.end(), [&](int i) { return drawn[std::size_t(i)]; }))
            continue;
        const std::string note = "\"Id " + std::to_string(id) + " shared\"";
        notes += "    " + note + " [label=\"Id " + std::to_string(id)
            + (facts.size() == 2 ? " twice" : ", " + std::to_string(facts.size()) + " times")
            + "\", shape=note, color=red, fontcolor=red];\n";
        for (const int i : facts)
            if (drawn[std::size_t(i)])
                notes += "    " + note + " -> " + model.Name(i) + " [color=red, style=dotted, arrowhead=none];\n";
    }

    bool labelled = false;
    for (const TEdge& edge : model.Edges)
        labelled = labelled || edge.Times > 1;
    const bool plain = Bends(model.Edges, labelled) <= PlainDrawingBends;
    std::string edges;
    for (const TEdge& edge : model.Edges)
        edges += "    " + model.Name(edge.From) + " -> " + model.Name(edge.To)
            + (edge.Times > 1 ? std::string(plain ? " [label" : " [xlabel") + "=\"×" + std::to_string(edge.Times) + "\"]"
                              : "")
            + ";\n";

    return "// A knowledge base drawn by quorvel-kb graph: " + std::to_string(counts[0]) + " components (boxes), "
        + std::to_string(counts[1]) + " assemblies (ellipses), " + std::to_string(counts[2])
        + " networks (double octagons).\n"
          "// Dashed: no rule uses the fact. Red: a network that can never be assembled, an Id that no fact has,\n"
          "// or a note on an Id that facts share. Each node shows its Id.\n"
        + (plain ? "" : "// A large base: straight edges and a shorter layout, so that dot draws it in under a second.\n")
        + "digraph base {\n"
          "    graph [rankdir=LR, fontname=\"DejaVu Sans\""
        + (plain ? "" : ", splines=line, nslimit=1, mclimit=0.1") + "];\n"
          "    node [fontname=\"DejaVu Sans\", fontsize=10];\n"
          "    edge [fontname=\"DejaVu Sans\", fontsize=9];\n"
        + Legend(!focus.empty()) + nodes + notes + edges + "}\n";
}

} // namespace

std::string GraphDot(const std::vector<TProblem>& problems, const std::vector<int>& focus)
{
    TModel model = Model();
    const std::vector<bool> drawn = Drawn(model, focus);
    return DotText(model, drawn, problems, focus);
}

namespace {

std::string Seconds(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", seconds);
    return text;
}


} // namespace

bool RenderSvg(const std::string& dot, double seconds, std::string& svg, std::string& error)
{
    svg.clear();
    const TTimedRun run = RunWithTimeLimit("dot", {"-Tsvg"}, dot, seconds);
    if (run.StartError != 0)
        error = run.StartError == ENOENT
            ? Say("cannot draw SVG: Graphviz's dot is not on the search path (Debian package graphviz)")
            : Say("cannot run dot: {1}", {std::strerror(run.StartError)});
    else if (run.TimedOut)
        error = Say("dot did not finish within {1} s and was stopped; nothing was drawn", {Seconds(seconds)});
    else if (!WIFEXITED(run.Status))
        error = Say("dot failed on signal {1}; nothing was drawn", {std::to_string(WTERMSIG(run.Status))});
    else if (WEXITSTATUS(run.Status) != 0)
        error = Say("dot failed with exit status {1}; nothing was drawn", {std::to_string(WEXITSTATUS(run.Status))});
    else
        svg = run.Out;
    return error.empty();
}

int GraphCommand(TInput& input)
{
    const std::string& path = input.Path;
    if (input.Read.Error) {
        Err(path + ": " + input.Read.Error->what());
        return ExitFailed;
    }
    if (!TryLoad(path, &input.Read))
        return ExitFailed;
    std::vector<int> focus;
    if (input.Args.Focus) {
        focus = FactsNamed(*input.Args.Focus);
        if (focus.empty())
            return UsageError(input.Command, NoFactNamed(*input.Args.Focus, false));
    }
    const std::string dot = GraphDot(CheckBase(input.Read), focus);
    if (!input.Args.Svg) {
        Out(dot);
        return ExitOk;
    }
    std::string picture;
    std::string error;
    if (!RenderSvg(dot, input.Args.DotSeconds, picture, error)) {
        Err(error);
        return ExitFailed;
    }
    Out(picture);
    return ExitOk;
}

} // namespace kbtool
