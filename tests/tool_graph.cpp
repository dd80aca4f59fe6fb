// quorvel-kb graph: the DOT text read back with Graphviz's own parser, its nodes with
// their shapes and marks and its edges with their multiplicities, and the SVG that
// Graphviz's dot draws of it.

#include "support/filetest.h"
#include "support/odd_base.h"
#include "support/tool_run.h"

#include <graphviz/cgraph.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>

using oddbase::Bytes;
using oddbase::Record;

namespace {

struct TNode {
    std::string Label, Shape, Style, Color;
    bool operator==(const TNode& other) const
    {
        return std::tie(Label, Shape, Style, Color) == std::tie(other.Label, other.Shape, other.Style, other.Color);
    }
};

void PrintTo(const TNode& node, std::ostream* os)
{
    *os << "{" << node.Label << ", " << node.Shape << ", " << node.Style << ", " << node.Color << "}";
}

using TEdge = std::tuple<std::string, std::string, std::string>; // from, to, label

struct TGraph {
    bool Parsed = false;
    std::map<std::string, TNode> Nodes;
    std::map<std::string, TNode> Legend; // the nodes of the legend's cluster
    std::set<TEdge> Edges;
    std::string Splines;
    std::map<std::pair<std::string, std::string>, std::string> XLabels; // of the edges that have one
};

std::string Attribute(void* object, const char* name)
{
    const char* value = agget(object, const_cast<char*>(name));
    return value ? value : "";
}

TGraph Parse(const std::string& dot)
{
    TGraph graph;
    Agraph_t* g = agmemread(dot.c_str());
    if (!g)
        return graph;
    graph.Parsed = agisdirected(g) != 0;
    graph.Splines = Attribute(g, "splines");
    Agraph_t* legend = agsubg(g, const_cast<char*>("cluster_legend"), 0);
    for (Agnode_t* n = agfstnode(g); n; n = agnxtnode(g, n)) {
        const bool inLegend = legend && agsubnode(legend, n, 0);
        (inLegend ? graph.Legend : graph.Nodes)[agnameof(n)] = {Attribute(n, "label"), Attribute(n, "shape"),
            Attribute(n, "style"), Attribute(n, "color")};
        for (Agedge_t* e = agfstout(g, n); e; e = agnxtout(g, e)) {
            graph.Edges.insert({agnameof(agtail(e)), agnameof(aghead(e)), Attribute(e, "label")});
            if (const std::string xlabel = Attribute(e, "xlabel"); !xlabel.empty())
                graph.XLabels[{agnameof(agtail(e)), agnameof(aghead(e))}] = xlabel;
        }
    }
    agclose(g);
    return graph;
}

class GraphTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A patch cord of a cable and two plugs, a network of two cords and a hub, a
        // network that needs a fact nobody has, a spare part, and a name with quotes.
        WriteBytes(Base, Bytes({Record(1, "Кабель"), Record(2, "Разъём"), Record(3, "Хаб"),
                             Record(4, "Патч-корд", {1, 2, 2}), Record(5, "Сеть", {4, 4, 3}, 1),
                             Record(6, "Сеть без хаба", {4, 9}, 1), Record(7, "Запас"),
                             Record(8, "Имя \"в кавычках\""), Record(10, "Сборка", {1, 3})}));
    }

    TTempDir Dir;
    const std::string Base = Dir / "base.dat";
};

TEST_F(GraphTest, DrawsEveryFactAndEveryConstituent)
{
    const TRun run = Kb({"graph", Base});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    const TGraph graph = Parse(run.Out);
    ASSERT_TRUE(graph.Parsed) << run.Out;

    EXPECT_EQ(graph.Nodes, (std::map<std::string, TNode>{
                               {"1", {"Кабель\\nId 1", "box", "", ""}},
                               {"2", {"Разъём\\nId 2", "box", "", ""}},
                               {"3", {"Хаб\\nId 3", "box", "", ""}},
                               {"4", {"Патч-корд\\nId 4", "ellipse", "", ""}},
                               {"5", {"Сеть\\nId 5", "doubleoctagon", "", ""}},
                               {"6", {"Сеть без хаба\\nId 6", "doubleoctagon", "", "red"}},
                               {"7", {"Запас\\nId 7", "box", "dashed", ""}},
                               {"8", {"Имя \"в кавычках\"\\nId 8", "box", "dashed", ""}},
                               {"9", {"Id 9: no such fact", "box", "dotted", "red"}},
                               {"10", {"Сборка\\nId 10", "ellipse", "dashed", ""}},
                           }));
    EXPECT_EQ(graph.Edges, (std::set<TEdge>{{"4", "1", ""}, {"4", "2", "×2"}, {"5", "4", "×2"}, {"5", "3", ""},
                               {"6", "4", ""}, {"6", "9", ""}, {"10", "1", ""}, {"10", "3", ""}}));
    // The legend shows every shape and mark the picture can have, and nothing is in focus.
    EXPECT_EQ(graph.Legend, (std::map<std::string, TNode>{
                                {"legend:component", {"component", "box", "", ""}},
                                {"legend:assembly", {"assembly", "ellipse", "", ""}},
                                {"legend:network", {"network", "doubleoctagon", "", ""}},
                                {"legend:unused", {"no rule uses it", "box", "dashed", ""}},
                                {"legend:never", {"never assembled", "doubleoctagon", "", "red"}},
                                {"legend:missing", {"Id that no fact has", "box", "dotted", "red"}},
                                {"legend:twice", {"Id of two facts", "note", "", "red"}},
                            }));
}

// Two facts of one Id are two nodes, both named by a rule that names the Id, and a red
// note says that the Id is shared.
TEST_F(GraphTest, FactsOfOneIdAreTwoNodesWithANote)
{
    WriteBytes(Base, Bytes({Record(1, "Кабель"), Record(2, "Разъём"), Record(3, "Хаб", {1, 2}), Record(3, "Хаб-2"),
                         Record(4, "Сеть", {3, 3, 1}, 1), Record(3, "Хаб-3")}));
    const TRun run = Kb({"graph", Base});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const TGraph graph = Parse(run.Out);
    ASSERT_TRUE(graph.Parsed) << run.Out;
    EXPECT_EQ(graph.Nodes, (std::map<std::string, TNode>{
                               {"1", {"Кабель\\nId 1", "box", "", ""}},
                               {"2", {"Разъём\\nId 2", "box", "", ""}},
                               {"3", {"Хаб\\nId 3", "ellipse", "", ""}},
                               {"3#2", {"Хаб-2\\nId 3", "box", "", ""}},
                               {"3#3", {"Хаб-3\\nId 3", "box", "", ""}},
                               {"4", {"Сеть\\nId 4", "doubleoctagon", "", ""}},
                               {"Id 3 shared", {"Id 3, 3 times", "note", "", "red"}},
                           }));
    EXPECT_EQ(graph.Edges, (std::set<TEdge>{{"3", "1", ""}, {"3", "2", ""}, {"4", "3", "×2"}, {"4", "3#2", "×2"},
                               {"4", "3#3", "×2"}, {"4", "1", ""}, {"Id 3 shared", "3", ""}, {"Id 3 shared", "3#2", ""},
                               {"Id 3 shared", "3#3", ""}}));
}

// --focus: the facts of the name, what they are made of down to the components and what
// uses them up to the networks; nothing else, and the legend says which is in focus.
struct TFocus {
    const char* What;
    const char* Name;
    std::set<std::string> Nodes;
    std::set<TEdge> Edges;
};

void PrintTo(const TFocus& focus, std::ostream* os)
{
    *os << focus.What;
}

const TFocus Focuses[] = {
    {"AnAssemblyDownAndUp", "Патч-корд", {"1", "2", "4", "5", "6"},
        {{"4", "1", ""}, {"4", "2", "×2"}, {"5", "4", "×2"}, {"6", "4", ""}}},
    {"AComponentUpToTheNetworks", "Кабель", {"1", "4", "5", "6", "10"},
        {{"4", "1", ""}, {"5", "4", "×2"}, {"6", "4", ""}, {"10", "1", ""}}},
    {"ANetworkDownToItsComponents", "Сеть", {"1", "2", "3", "4", "5"},
        {{"4", "1", ""}, {"4", "2", "×2"}, {"5", "4", "×2"}, {"5", "3", ""}}},
    {"ANetworkThatNeedsAMissingId", "Сеть без хаба", {"1", "2", "4", "6", "9"},
        {{"4", "1", ""}, {"4", "2", "×2"}, {"6", "4", ""}, {"6", "9", ""}}},
    {"AFactNothingUses", "Запас", {"7"}, {}},
};

class FocusTest : public GraphTest, public testing::WithParamInterface<TFocus> {};

TEST_P(FocusTest, DrawsWhatTheFactIsMadeOfAndWhatUsesIt)
{
    const TRun run = Kb({"graph", Base, "--focus", GetParam().Name});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const TGraph graph = Parse(run.Out);
    ASSERT_TRUE(graph.Parsed) << run.Out;
    std::set<std::string> nodes;
    for (const auto& [name, node] : graph.Nodes)
        nodes.insert(name);
    EXPECT_EQ(nodes, GetParam().Nodes);
    EXPECT_EQ(graph.Edges, GetParam().Edges);
    EXPECT_EQ(graph.Legend.count("legend:focus"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Graph, FocusTest, testing::ValuesIn(Focuses),
    [](const testing::TestParamInfo<TFocus>& info) { return std::string(info.param.What); });

TEST_F(GraphTest, AFocusOnANameThatNoFactHasIsAUsageError)
{
    const TRun run = Kb({"graph", Base, "--focus", "Нет такого"});
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "quorvel-kb: no fact is named «Нет такого»\nTry 'quorvel-kb graph --help'.\n");
}

// A base at capacity whose usual drawing takes dot seconds: ten components and a chain
// of 40 networks of ten constituents, the top one naming a component twice.
TEST_F(GraphTest, AFullBaseIsDrawnWithStraightEdges)
{
    std::vector<kb::TKbRecord> records;
    for (int id = 1; id <= 10; ++id)
        records.push_back(Record(id, "Компонент " + std::to_string(id)));
    for (int id = 11; id <= 50; ++id) {
        std::vector<std::int32_t> parts{2, 3, 4, 5, 6, 7, 8, 9, 10, id + 1};
        if (id == 11)
            parts[1] = 2;
        if (id == 50)
            parts = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        records.push_back(Record(id, "Сеть уровня " + std::to_string(51 - id), parts, id == 11 ? 1 : 0));
    }
    WriteBytes(Dir / "full.dat", Bytes(records));
    const TRun run = Kb({"graph", Dir / "full.dat"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const TGraph graph = Parse(run.Out);
    ASSERT_TRUE(graph.Parsed) << run.Out;
    EXPECT_EQ(graph.Nodes.size(), 50u);
    EXPECT_EQ(graph.Edges.size(), 399u);
    EXPECT_EQ(graph.Splines, "line");
    // The multiplicity stands beside its edge, not on a label that dot makes room for.
    EXPECT_EQ(graph.XLabels, (std::map<std::pair<std::string, std::string>, std::string>{{{"11", "2"}, "×2"}}));
    EXPECT_TRUE(graph.Edges.count({"11", "2", ""}));

    const TRun svg = Kb({"graph", "--svg", Dir / "full.dat"});
    ASSERT_EQ(svg.Status, 0) << svg.Err;
    EXPECT_NE(svg.Out.find(">×2</text>"), std::string::npos);
}

// The usual drawing for a base of a size people draw: edges routed around the nodes,
// multiplicities on their edges.
TEST_F(GraphTest, ASmallBaseKeepsTheUsualDrawing)
{
    const TGraph graph = Parse(Kb({"graph", Base}).Out);
    EXPECT_EQ(graph.Splines, "");
    EXPECT_TRUE(graph.XLabels.empty());
    const TGraph lan = Parse(Kb({"graph", std::string(QUORVEL_EXAMPLES) + "/lan.dat"}).Out);
    ASSERT_TRUE(lan.Parsed);
    EXPECT_EQ(lan.Splines, "");
}

TEST_F(GraphTest, SvgIsDrawnByGraphviz)
{
    const TRun run = Kb({"graph", "--svg", Base});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out.rfind("<?xml", 0), 0u) << run.Out.substr(0, 200);
    EXPECT_NE(run.Out.find("<svg"), std::string::npos);
    for (const char* title : {"<title>7</title>", "<title>4&#45;&gt;2</title>", "<title>6&#45;&gt;9</title>"})
        EXPECT_NE(run.Out.find(title), std::string::npos) << title;
    EXPECT_NE(run.Out.find(">×2</text>"), std::string::npos);
    EXPECT_NE(run.Out.find(">Имя &quot;в кавычках&quot;</text>"), std::string::npos);
}

// A dot of the test's own in place of Graphviz's: what it does, and what the tool then
// says. Nothing of what it printed reaches standard output unless it ends well.
struct TFakeDot {
    const char* What;
    const char* Script; // the body of a shell script
    const char* Seconds; // the limit it is given: short only for those that hang
    int Status;
    std::string Out, Err;
};

void PrintTo(const TFakeDot& dot, std::ostream* os)
{
    *os << dot.What;
}

const std::string Stopped = "quorvel-kb: dot did not finish within 0.3 s and was stopped; nothing was drawn\n";

const TFakeDot FakeDots[] = {
    {"FailsAfterPrinting", "cat >/dev/null; printf '<?xml version=\"1.0\"?><svg'; exit 3", "30", 1, "",
        "quorvel-kb: dot failed with exit status 3; nothing was drawn\n"},
    {"DiesOfASignal", "printf '<?xml'; kill -KILL $$", "30", 1, "", "quorvel-kb: dot failed on signal 9; nothing was drawn\n"},
    {"Hangs", "exec sleep 60", "0.3", 1, "", Stopped},
    {"HangsAfterPrinting", "cat >/dev/null; printf '<?xml'; exec sleep 60", "0.3", 1, "", Stopped},
    {"HangsWithItsOutputClosed", "cat >/dev/null; exec >&-; exec sleep 60", "0.3", 1, "", Stopped},
    {"DrawsWithoutReadingAll", "printf '<svg/>'", "30", 0, "<svg/>", ""},
};

class FakeDotTest : public GraphTest, public testing::WithParamInterface<TFakeDot> {};

TEST_P(FakeDotTest, OnlyAWholePictureIsWritten)
{
    std::filesystem::create_directory(Dir / "bin");
    const std::string dot = Dir / "bin/dot";
    WriteBytes(dot, std::string("#!/bin/sh\n") + GetParam().Script + "\n");
    std::filesystem::permissions(dot, std::filesystem::perms(0755));
    TRunOptions options;
    options.Env = {"PATH=" + (Dir / "bin") + ":/usr/bin:/bin"};
    const TRun run = Kb({"graph", "--svg", "--dot-timeout", GetParam().Seconds, Base}, options);
    EXPECT_EQ(run.Status, GetParam().Status);
    EXPECT_EQ(run.Out, GetParam().Out);
    EXPECT_EQ(run.Err, GetParam().Err);
}

INSTANTIATE_TEST_SUITE_P(Graph, FakeDotTest, testing::ValuesIn(FakeDots),
    [](const testing::TestParamInfo<TFakeDot>& info) { return std::string(info.param.What); });

TEST_F(GraphTest, ABaseThatDoesNotLoadIsNotDrawn)
{
    WriteBytes(Dir / "cut.dat", Bytes({Record(1, "A")}) + "xyz");
    const TRun run = Kb({"graph", Dir / "cut.dat"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "quorvel-kb: " + (Dir / "cut.dat") + ": Read beyond end of file\n");
}

} // namespace
