#include "graph.h"
#include "commands.h"
#include "output.h"

#include "inference/chaining.h"
#include "kb/kbtext.h"
#include "kb/variables.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <set>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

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

} // namespace

std::string GraphDot(const std::vector<TProblem>& problems, const std::vector<int>& focus)
{
    // Nodes 1..FactCount are the facts, in file order; those after them the Ids that a
    // rule names and no fact has.
    std::map<std::int32_t, std::vector<int>> factsOf;
    std::vector<int> nth(std::size_t(FactCount) + 1, 0);
    for (int i = 1; i <= FactCount; ++i) {
        factsOf[Facts[i].Id].push_back(i);
        nth[i] = int(factsOf[Facts[i].Id].size());
    }
    std::vector<int> ruleOf(std::size_t(FactCount) + 1, 0);
    for (int r = 1; r <= RuleCount; ++r)
        ruleOf[FactOfRule(r)] = r;
    std::set<std::int32_t> used;
    for (int r = 1; r <= RuleCount; ++r)
        for (int m = 1; m <= Rules[r].Count; ++m)
            used.insert(Rules[r].Parts[m]);
    std::vector<std::int32_t> missingIds;
    std::map<std::int32_t, int> missingNode;
    for (const std::int32_t id : used)
        if (!factsOf.count(id)) {
            missingIds.push_back(id);
            missingNode[id] = FactCount + int(missingIds.size());
        }
    const int nodeCount = FactCount + int(missingIds.size());
    const auto name = [&](int node) {
        return node <= FactCount ? Node(Facts[node].Id, nth[node]) : Node(missingIds[std::size_t(node - FactCount - 1)]);
    };

    // An edge from each derived fact to every fact of each constituent's Id: either of
    // them stands for the Id in a consultation.
    std::vector<TEdge> edgeList;
    for (int i = 1; i <= FactCount; ++i) {
        if (ruleOf[i] == 0)
            continue;
        const TRule& rule = Rules[ruleOf[i]];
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

    // With a focus, the facts in focus, what they are made of down to the components,
    // and what uses them up to the networks.
    std::vector<bool> drawn(std::size_t(nodeCount) + 1, focus.empty());
    if (!focus.empty()) {
        const auto reach = [&](bool down) {
            std::vector<bool> seen(std::size_t(nodeCount) + 1, false);
            std::vector<int> stack(focus.begin(), focus.end());
            while (!stack.empty()) {
                const int node = stack.back();
                stack.pop_back();
                if (seen[std::size_t(node)])
                    continue;
                seen[std::size_t(node)] = drawn[std::size_t(node)] = true;
                for (const TEdge& edge : edgeList)
                    if ((down ? edge.From : edge.To) == node)
                        stack.push_back(down ? edge.To : edge.From);
            }
        };
        reach(true);
        reach(false);
        std::erase_if(edgeList, [&](const TEdge& edge) {
            return !drawn[std::size_t(edge.From)] || !drawn[std::size_t(edge.To)];
        });
    }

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
        const TKind kind = ruleOf[i] == 0 ? TKind::Component
            : Rules[ruleOf[i]].IsGoal == 1 ? TKind::Network
                                           : TKind::Assembly;
        ++counts[int(kind)];
        std::string attributes = "label=" + Quoted(kb::EscapedName(Facts[i].Name) + "\\nId " + std::to_string(id));
        attributes += kind == TKind::Component ? ", shape=box" : kind == TKind::Assembly ? ", shape=ellipse"
                                                                                          : ", shape=doubleoctagon";
        if (kind != TKind::Network && !used.count(id))
            attributes += ", style=dashed, tooltip=\"no rule uses it\"";
        if (const auto finding = never.find(id); finding != never.end() && kind == TKind::Network)
            attributes += ", color=red, fontcolor=red, penwidth=2, tooltip=" + Quoted(finding->second);
        if (std::find(focus.begin(), focus.end(), i) != focus.end())
            attributes += ", penwidth=3";
        nodes += "    " + name(i) + " [" + attributes + "];\n";
    }
    for (const std::int32_t id : missingIds)
        if (drawn[std::size_t(missingNode[id])])
            nodes += "    " + Node(id) + " [label=\"Id " + std::to_string(id)
                + ": no such fact\", shape=box, style=dotted, color=red, fontcolor=red];\n";
    // A note on each Id that two facts or more have, tied to those drawn.
    std::string notes;
    for (const auto& [id, facts] : factsOf) {
        if (facts.size() < 2 || std::none_of(facts.begin(), facts.end(), [&](int i) { return drawn[std::size_t(i)]; }))
            continue;
        const std::string note = "\"Id " + std::to_string(id) + " shared\"";
        notes += "    " + note + " [label=\"Id " + std::to_string(id)
            + (facts.size() == 2 ? " twice" : ", " + std::to_string(facts.size()) + " times")
            + "\", shape=note, color=red, fontcolor=red];\n";
        for (const int i : facts)
            if (drawn[std::size_t(i)])
                notes += "    " + note + " -> " + name(i) + " [color=red, style=dotted, arrowhead=none];\n";
    }

    bool labelled = false;
    for (const TEdge& edge : edgeList)
        labelled = labelled || edge.Times > 1;
    const bool plain = Bends(edgeList, labelled) <= PlainDrawingBends;
    std::string edges;
    for (const TEdge& edge : edgeList)
        edges += "    " + name(edge.From) + " -> " + name(edge.To)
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

namespace {

std::string Seconds(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", seconds);
    return text;
}

std::chrono::steady_clock::time_point Deadline(double seconds)
{
    const auto span = std::chrono::duration<double>(std::clamp(seconds, 0.0, 1e6));
    return std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(span);
}

} // namespace

bool RenderSvg(const std::string& dot, double seconds, std::string& svg, std::string& error)
{
    svg.clear();
    int toDot[2];
    int fromDot[2];
    if (::pipe2(toDot, O_CLOEXEC) != 0) {
        error = std::string("cannot run dot: ") + std::strerror(errno);
        return false;
    }
    if (::pipe2(fromDot, O_CLOEXEC) != 0) {
        error = std::string("cannot run dot: ") + std::strerror(errno);
        ::close(toDot[0]);
        ::close(toDot[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toDot[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromDot[1], STDOUT_FILENO);
    char program[] = "dot";
    char format[] = "-Tsvg";
    char* argv[] = {program, format, nullptr};
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(toDot[0]);
    ::close(fromDot[1]);
    if (spawned != 0) {
        ::close(toDot[1]);
        ::close(fromDot[0]);
        error = spawned == ENOENT ? "cannot draw SVG: Graphviz's dot is not on the search path (Debian package graphviz)"
                                  : std::string("cannot run dot: ") + std::strerror(spawned);
        return false;
    }

    // The graph goes in and the picture comes out at once, so that neither side waits for
    // the other with a full pipe; dot may stop reading early, and its exit status then
    // tells what went wrong. A dot that takes longer than the limit is stopped.
    void (*previous)(int) = std::signal(SIGPIPE, SIG_IGN);
    ::fcntl(toDot[1], F_SETFL, O_NONBLOCK);
    const auto deadline = Deadline(seconds);
    std::size_t written = 0;
    bool late = false;
    pollfd fds[2] = {{fromDot[0], POLLIN, 0}, {toDot[1], POLLOUT, 0}};
    if (dot.empty()) {
        ::close(toDot[1]);
        fds[1].fd = -1;
    }
    while (fds[0].fd >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            late = true;
            break;
        }
        const int ready = ::poll(fds, 2, int(std::min<long long>(left.count() + 1, 60000)));
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;
        if (fds[1].fd >= 0 && fds[1].revents != 0) {
            const ssize_t wrote = ::write(fds[1].fd, dot.data() + written, dot.size() - written);
            if (wrote > 0)
                written += std::size_t(wrote);
            if ((wrote < 0 && errno != EINTR && errno != EAGAIN) || written == dot.size()) {
                ::close(fds[1].fd);
                fds[1].fd = -1;
            }
        }
        if (fds[0].revents != 0) {
            char buffer[65536];
            const ssize_t got = ::read(fds[0].fd, buffer, sizeof buffer);
            if (got > 0)
                svg.append(buffer, std::size_t(got));
            else if (got == 0 || errno != EINTR)
                fds[0].fd = -1;
        }
    }
    if (fds[1].fd >= 0)
        ::close(fds[1].fd);
    ::close(fromDot[0]);
    // dot may still run with its output closed: it is waited for up to the same limit.
    int status = 0;
    while (!late) {
        const pid_t waited = ::waitpid(pid, &status, WNOHANG);
        if (waited == pid || (waited < 0 && errno != EINTR))
            break;
        if (std::chrono::steady_clock::now() >= deadline)
            late = true;
        else if (waited == 0)
            ::poll(nullptr, 0, 10);
    }
    if (late) {
        ::kill(pid, SIGKILL);
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    std::signal(SIGPIPE, previous);
    if (late) {
        svg.clear();
        error = "dot did not finish within " + Seconds(seconds) + " s and was stopped; nothing was drawn";
        return false;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        svg.clear();
        error = "dot failed"
            + (WIFEXITED(status) ? " with exit status " + std::to_string(WEXITSTATUS(status))
                                 : " on signal " + std::to_string(WTERMSIG(status)))
            + "; nothing was drawn";
        return false;
    }
    return true;
}

int GraphCommand(TInput& input)
{
    const std::string& path = input.Path;
    if (input.Read.Error) {
        Err(path + ": " + input.Read.Error->what());
        return ExitFailed;
    }
    if (!LoadBase(path, &input.Read))
        return ExitFailed;
    std::vector<int> focus;
    if (input.Args.Focus) {
        focus = FactsNamed(*input.Args.Focus);
        if (focus.empty())
            return UsageError(input.Command, "no fact is named " + kb::FactTitle(*input.Args.Focus));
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
