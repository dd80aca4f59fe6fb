// quorvel-kb consult and nearest: the window's answers on lan.dat, the explanation and the
// bill of materials, the refusals while choosing, and the networks nearest to a choice.
#include "support/cases.h"
#include "support/filetest.h"
#include "support/odd_base.h"
#include "support/tool_kb.h"
#include "support/tool_run.h"

#include "kb/kbfile.h"
#include "kb/kbtext.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <string>
#include <vector>

using kb::TKbRecord;
using oddbase::Bytes;
using oddbase::Record;
using namespace kbtest;

namespace {

// The consultations of lan.dat, one of each kind and the window's refusals while choosing.
struct TConsultCase {
    const char* Shows;
    // Choice options alone: the test puts "consult", the base and --json in front of them. An
    // empty list is a valid case and stands for a consultation where nothing was chosen.
    std::vector<std::string> Args;
    // The JSON answer without its "explanation" member. It is parsed before the comparison, so
    // spacing and key order are free, but the order and the repeats inside the arrays count: a
    // component needed twice is listed twice.
    const char* Answer;
    int Status = 0; // 1 when the window refuses a choice
};

// These cases read lan.dat and write nothing, so the fixture is a plain TestWithParam and not
// QuorvelKbTest with its directory.
class ConsultTest : public testing::TestWithParam<TConsultCase> {};

TEST_P(ConsultTest, AnswersAsTheWindow)
{
    const TConsultCase& c = GetParam();
    std::vector<std::string> args{"consult", LanDat, "--json"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    const TRun run = Kb(args);
    // A refused choice still yields a full JSON answer, so the status is checked softly and the
    // comparison below runs for status 1 as well.
    EXPECT_EQ(run.Status, c.Status) << run.Err;
    QJsonObject answer = Json(run);
    // take() also removes the explanation from the answer, which lets the next line compare what
    // is left as a whole: an extra or a lost key fails the case. If the explanation is absent,
    // take() returns an undefined value and isObject() is false.
    EXPECT_TRUE(answer.take("explanation").isObject());
    EXPECT_EQ(answer, ParseObject(c.Answer));
}

// One choice more than the 30 that are allowed, as 31 pairs of option and name. The consult cases
// below and the refusal test of nearest at the end share it.
const std::vector<std::string> ThirtyOne = [] {
    std::vector<std::string> args;
    // The same component serves for every pair because repeats count towards the limit one by one.
    // The server alone makes no network, hence the second message in the case that uses this list.
    for (int k = 0; k < 31; ++k)
        args.insert(args.end(), {"--component", "Сервер"});
    return args;
}();

// In these cases "kind" follows from what was chosen: A for components alone, B for a goal alone,
// C for both and D for neither. In HypothesisWithMissingAndSuperfluous the goal takes two stations
// and a switch. The one chosen station is taken apart into a computer, an adapter, a cable and two
// plugs, so the parts of the second station are missing, the plug twice, and the router is left
// over.
INSTANTIATE_TEST_SUITE_P(QuorvelKb, ConsultTest,
    testing::Values(
        TConsultCase{"ComponentsMakeANetwork",
            {"--component", "Персональный компьютер", "--component", "Сетевой адаптер 10/100 Мбит/с (RJ-45)",
                "--component", "Витая пара категории 5", "--component", "Разъём RJ-45", "--component",
                "Коммутатор 100BASE-TX"},
            R"j({"kind": "A", "lbneobh": ["Сеть 100BASE-TX на коммутаторе"], "lbout": [], "lblish": [],
                "label7": "Сеть собранная из указанных компонентов", "messages": []})j"},
        TConsultCase{"ComponentsWithAServerMakeTheServerNetwork",
            {"--component-ids", "1,3,10,11,13,15,16,17,20"},
            R"j({"kind": "A", "lbneobh": ["Сеть с выделенным файловым сервером"], "lbout": [], "lblish": [],
                "label7": "Сеть собранная из указанных компонентов", "messages": []})j"},
        TConsultCase{"ComponentsThatMakeNoNetwork", {"--component-ids", "1,4"},
            R"j({"kind": "A", "lbneobh": [], "lbout": [], "lblish": [], "label7": null,
                "messages": ["Невозможно собрать сеть из указанных компонентов"]})j"},
        TConsultCase{"GoalOnly", {"--goal", "Беспроводная сеть Wi-Fi"},
            R"j({"kind": "B", "lbneobh": ["Точка доступа Wi-Fi", "Персональный компьютер",
                "Беспроводной адаптер Wi-Fi", "Персональный компьютер", "Беспроводной адаптер Wi-Fi"],
                "lbout": [], "lblish": [], "label7": "Необходимые компоненты", "messages": []})j"},
        TConsultCase{"HypothesisThatHolds", {"--component-ids", "24,13,24", "--goal-id", "31"},
            R"j({"kind": "C", "lbneobh": [], "lbout": [], "lblish": [], "label7": null,
                "messages": ["Гипотеза подтверждена"]})j"},
        TConsultCase{"HypothesisWithMissingAndSuperfluous",
            {"--component", "Рабочая станция на витой паре", "--component", "Коммутатор 100BASE-TX", "--component",
                "Маршрутизатор", "--goal", "Сеть 100BASE-TX на коммутаторе"},
            R"j({"kind": "C", "lbneobh": [], "lbout": ["Персональный компьютер",
                "Сетевой адаптер 10/100 Мбит/с (RJ-45)", "Витая пара категории 5", "Разъём RJ-45", "Разъём RJ-45"],
                "lblish": ["Маршрутизатор"], "label7": null, "messages": []})j"},
        TConsultCase{"NothingChosen", {},
            R"j({"kind": "D", "lbneobh": [], "lbout": [], "lblish": [], "label7": null,
                "messages": ["Условия не заданы"]})j"},
        TConsultCase{"SecondGoalRefusedAsInTheWindow",
            {"--goal-id", "34", "--goal", "Сеть 10BASE2 на тонком коаксиале", "--component-ids", "25,25,14"},
            R"j({"kind": "C", "lbneobh": [], "lbout": [], "lblish": [], "label7": null,
                "messages": ["Возможен выбор только одной цели!", "Гипотеза подтверждена"]})j",
            1},
        TConsultCase{"ThirtyFirstComponentRefusedAsInTheWindow", ThirtyOne,
            R"j({"kind": "A", "lbneobh": [], "lbout": [], "lblish": [], "label7": null,
                "messages": ["Возможен выбор не более 30 компонентов!",
                "Невозможно собрать сеть из указанных компонентов"]})j",
            1}),
    testcases::NameOfCase);

TEST_F(QuorvelKbTest, ConsultTellsHowTheAnswerWasReached)
{
    // Every Id of an explanation comes with its name.
    const std::string pc = "«Персональный компьютер» (1)";
    const std::string adapter = "«Сетевой адаптер 10/100 Мбит/с (RJ-45)» (3)";
    const std::string wifiAdapter = "«Беспроводной адаптер Wi-Fi» (4)";
    const std::string cable = "«Витая пара категории 5» (10)";
    const std::string plug = "«Разъём RJ-45» (11)";
    const std::string switch100 = "«Коммутатор 100BASE-TX» (13)";
    const std::string accessPoint = "«Точка доступа Wi-Fi» (14)";
    const std::string printer = "«Сетевой принтер» (20)";
    const std::string cord = "«Патч-корд UTP категории 5» (22)";
    const std::string station = "«Рабочая станция на витой паре» (24)";
    const std::string wifiStation = "«Беспроводная рабочая станция» (25)";
    const std::string wifi = "«Беспроводная сеть Wi-Fi» (34)";

    // Each component is given once, although the cord takes two plugs and the network two
    // stations: forward chaining asks whether a fact is there, not how many of it. A fact
    // established in a pass serves later rules of the same pass, so 22, 24 and 31 all follow in
    // pass 1.
    const TRun forward = Kb({"consult", LanDat, "--component-ids", "1,3,10,11,13"});
    EXPECT_EQ(forward.Status, 0);
    // The whole text is compared: first the window's answer, then an empty line, then the
    // explanation.
    EXPECT_EQ(forward.Out,
        "Сеть собранная из указанных компонентов:\n"
        "  Сеть 100BASE-TX на коммутаторе\n"
        "\n"
        "Question: which network do the components "
            + pc + ", " + adapter + ", " + cable + ", " + plug + ", " + switch100 + " assemble?\n"
            + "Answer: the network «Сеть 100BASE-TX на коммутаторе» (31).\n"
            + "Forward chaining: the rules are applied pass after pass, from the components to a network.\n"
            + "Pass 1:\n"
            + "  the assembly " + cord + " is established: there are " + cable + ", " + plug + " ×2\n"
            + "  the assembly " + station + " is established: there are " + pc + ", " + adapter + ", " + cord + "\n"
            + "  the network «Сеть 100BASE-TX на коммутаторе» (31) is established: there are " + station + " ×2, "
            + switch100 + "; the chaining stops\n"
            + "«Сеть 100BASE-TX на коммутаторе» (31) is the first network established in the order the rules are "
              "scanned.\n"
            + "The known facts satisfy no other network.\n");

    // Shared by the two backward explanations below. Each level is indented by two more spaces,
    // and the parts under a line marked ×2 are those of a single piece. So two stations of a
    // computer and an adapter, with one access point, make the five components in all.
    const std::string tree = "  " + wifi + " — network\n" + "    " + wifiStation + " ×2 — assembly\n" + "      " + pc
        + "\n" + "      " + wifiAdapter + "\n" + "    " + accessPoint + "\n";
    const TRun backward = Kb({"consult", LanDat, "--goal-id", "34"});
    // Compares the explanation alone, past the first empty line; the window's part for this goal
    // is covered by the GoalOnly case. Without an empty line, npos + 2 wraps round to 1 and the
    // comparison fails instead of throwing.
    EXPECT_EQ(backward.Out.substr(backward.Out.find("\n\n") + 2),
        "Question: which components does the network " + wifi + " need?\n" + "Answer: components needed: 5.\n"
            + "Backward chaining: the composition of the network " + wifi + ", each derived fact expanded once:\n"
            + tree + "Components in all: 5\n" + "  " + accessPoint + "\n" + "  " + pc + " ×2\n" + "  " + wifiAdapter
            + " ×2\n");

    // Here quantities count. Station 25 is taken apart into one computer and one adapter where the
    // network needs two of each, so one of each is missing. The access point matches, and the
    // printer has no place in the network.
    const TRun hypothesis = Kb({"consult", LanDat, "--component-ids", "25,14,20", "--goal-id", "34"});
    // The table's padding is part of the expectation. Its columns are aligned by characters, not
    // by UTF-8 bytes, and a zero under Missing or Superfluous is left blank with no spaces after
    // the last figure.
    EXPECT_EQ(hypothesis.Out,
        "Не хватает компонентов:\n"
        "  Персональный компьютер\n"
        "  Беспроводной адаптер Wi-Fi\n"
        "Лишние компоненты:\n"
        "  Сетевой принтер\n"
        "\n"
        "Question: do the components "
            + wifiStation + ", " + accessPoint + ", " + printer + " make the network " + wifi + "?\n"
            + "Answer: components missing: 2, superfluous: 1.\n"
            + "Backward chaining: the composition of the network " + wifi + ", each derived fact expanded once:\n"
            + tree + "The chosen derived facts, taken apart into their constituents:\n" + "  " + wifiStation
            + " — assembly\n" + "    " + pc + "\n" + "    " + wifiAdapter + "\n"
            + "Component                         Needed  Chosen  Missing  Superfluous\n"
            + accessPoint + "             1       1\n"
            + pc + "           2       1        1\n"
            + wifiAdapter + "       2       1        1\n"
            + printer + "                 0       1                     1\n");

    // No network: a line a network, in nearest's order, its first missing constituent
    // followed down to a component, and all that it lacks.
    const TRun none = Kb({"consult", LanDat, "--component-ids", "1,4,10"});
    // Pass 1 has made the wireless station out of 1 and 4, so network 34 lacks just its access
    // point and comes first. The text is searched for, not compared whole, so the networks after
    // these two are not pinned here.
    EXPECT_NE(none.Out.find("\nPass 2: no rule applies.\n"
                            "No network is assembled. What each network lacks, the nearest first:\n"
                            "  " + wifi + ": the first constituent missing is the component " + accessPoint + "\n"
                            "  «Сеть 100BASE-TX на коммутаторе» (31): the first constituent missing is " + station
                            + ", and within it " + adapter + "; " + station + " takes " + adapter + ", " + plug + "\n"),
        std::string::npos)
        << none.Out;

    // The word "Refused" in this explanation does not mean a failed run: the NothingChosen case
    // above expects status 0 for the same command with --json.
    const TRun nothing = Kb({"consult", LanDat});
    EXPECT_EQ(nothing.Out,
        "Message: Условия не заданы\n\n"
        "No question: neither components nor a network were chosen.\n"
        "No answer was given.\n"
        "Refused: neither components nor a network were chosen.\n");
}

// What to order: the needed components, or the missing ones of a hypothesis, grouped in
// the answer's order; as text, as the window's CSV and in the JSON.
TEST_F(QuorvelKbTest, ConsultBillOfMaterials)
{
    // With --bom the list replaces both the answer and the explanation.
    const TRun bom = Kb({"consult", LanDat, "--goal-id", "34", "--bom"});
    EXPECT_EQ(bom.Status, 0);
    EXPECT_EQ(bom.Out, "Точка доступа Wi-Fi — 1 pc.\nПерсональный компьютер — 2 pcs.\nБеспроводной адаптер Wi-Fi — 2 pcs.\n");
    // With both components and a goal, the bill holds what is missing, one computer and one
    // adapter, and leaves out the superfluous printer. The file starts with the UTF-8 byte order
    // mark, separates fields by semicolons and ends lines with CR LF. The header may follow \xBF
    // in the same literal because its first letter is no hexadecimal digit.
    const TRun csv = Kb({"consult", LanDat, "--component-ids", "25,14,20", "--goal-id", "34", "--csv"});
    EXPECT_EQ(csv.Out, "\xEF\xBB\xBFНаименование;Id;Количество\r\nПерсональный компьютер;1;1\r\n"
                       "Беспроводной адаптер Wi-Fi;4;1\r\n");
    const QJsonObject explanation =
        Json(Kb({"consult", LanDat, "--goal-id", "34", "--json"})).value("explanation").toObject();
    // The expected array is wrapped in an object under the key "b" because ParseObject is given an
    // object, and is then taken out again.
    EXPECT_EQ(explanation.value("bill"), ParseObject(R"j({"b": [{"id": 14, "name": "Точка доступа Wi-Fi", "count": 1},
        {"id": 1, "name": "Персональный компьютер", "count": 2},
        {"id": 4, "name": "Беспроводной адаптер Wi-Fi", "count": 2}]})j").value("b"));
    // The tree is a flat array with one entry per line of the text tree: 34, 25, 1, 4 and 14,
    // whatever their multiplicities.
    EXPECT_EQ(explanation.value("tree").toArray().size(), 5);
    // Without a goal nothing is needed or missing, so the bill is empty.
    EXPECT_EQ(Kb({"consult", LanDat, "--component-ids", "1,3", "--bom"}).Out, "");
}

TEST_F(QuorvelKbTest, ConsultNamesTheFaultOfABase)
{
    // Facts 2 and 3 contain each other, and the goal 4 lies outside the loop but leads into it: 4
    // takes 2, 2 takes 3, and 3 takes 2 again. The message therefore names fact 2, not the goal.
    WriteRecords(Dir / "loop.dat",
        {Record(1, "Кабель"), Record(2, "Петля", {1, 3}, 0), Record(3, "Кольцо", {2, 1}, 0), Record(4, "Сеть", {2, 1}, 1)});
    const TRun run = Kb({"consult", Dir / "loop.dat", "--json", "--goal-id", "4"});
    // The base loads, so its fault is reported as a message within an ordinary answer and the run
    // counts as a success.
    EXPECT_EQ(run.Status, 0);
    QJsonObject answer = Json(run);
    EXPECT_EQ(answer.take("explanation").toObject().value("refusals").toArray().first().toObject().value("refusal"),
        "cycle");
    // Component 1 can be reached without entering the loop, yet no partial composition is given:
    // the lists stay empty.
    EXPECT_EQ(answer, ParseObject(R"j({"kind": "B", "lbneobh": [], "lbout": [], "lblish": [], "label7": null,
        "messages": ["Ошибка в базе знаний: «Петля» входит в собственный состав"]})j"));
}

TEST_F(QuorvelKbTest, ConsultRefusesABaseItCannotLoad)
{
    // The first record is complete and would suffice for the question asked below, but the stray
    // "x" makes the load fail, and with it the whole command.
    WriteRecords(Dir / "cut.dat", {Record(1, "A")}, "x");
    const TRun cut = Kb({"consult", Dir / "cut.dat", "--component-ids", "1"});
    EXPECT_EQ(cut.Status, 1);
    EXPECT_EQ(cut.Out, "");
    EXPECT_EQ(cut.Err, "quorvel-kb: " + (Dir / "cut.dat") + ": Read beyond end of file\n");
    EXPECT_EQ(Kb({"consult", Dir / "none.dat"}).Status, 1);
}

TEST_F(QuorvelKbTest, ConsultShowsARefusedChoiceFirst)
{
    // Goal 33 is refused and 34 stays the goal. Two stations and an access point are exactly what
    // 34 needs, so the hypothesis holds, and still the refusal sets the status to 1.
    const TRun run = Kb({"consult", LanDat, "--goal-id", "34", "--goal-id", "33", "--component-ids", "25,25,14"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out.substr(0, run.Out.find("\n\n")),
        "Message: Возможен выбор только одной цели!\n"
        "Message: Гипотеза подтверждена");
}

// A base where the nearest networks are known: N1 = A B, N2 = A C, the assembly S = B C,
// and N3 built on L, an assembly that is its own constituent.
std::vector<TKbRecord> NearBase()
{
    // The last number tells a network, 1, from an assembly, 0. L names its own Id 7 among its
    // constituents, so neither L nor N3 can be expanded to components.
    return {Record(1, "A"), Record(2, "B"), Record(3, "C"), Record(4, "N1", {1, 2}, 1), Record(5, "N2", {1, 3}, 1),
        Record(6, "S", {2, 3}, 0), Record(7, "L", {7, 1}, 0), Record(8, "N3", {7, 1}, 1)};
}

TEST_F(QuorvelKbTest, NearestListsTheNetworksNearestFirst)
{
    WriteRecords(Dir / "near.dat", NearBase());
    // The distance is the missing plus the superfluous components. N1 matches A and B exactly,
    // while N2 lacks C and has no use for B, which makes 2. N3 has no distance because of the loop
    // in L, and goes to the end.
    const TRun text = Kb({"nearest", Dir / "near.dat", "--component", "A", "--component", "B"});
    EXPECT_EQ(text.Status, 0) << text.Err;
    EXPECT_EQ(text.Out,
        "«N1» (4): 0 components off\n"
        "  Message: Гипотеза подтверждена\n"
        "«N2» (5): 2 components off\n"
        "  Не хватает компонентов:\n"
        "    C\n"
        "  Лишние компоненты:\n"
        "    B\n"
        "«N3» (8)\n"
        "  Message: Ошибка в базе знаний: «L» входит в собственный состав\n");

    // With the assemblies, ties keep the file order: N2 before S.
    const TRun all = Kb({"nearest", Dir / "near.dat", "--component-ids", "2,1", "--all", "--json"});
    EXPECT_EQ(all.Status, 0) << all.Err;
    // "chosen" keeps the order of the command line, 2 before 1. S lacks C and leaves A over, so it
    // is as far off as N2. A fact caught in the loop has a null distance, not a zero, which would
    // read as a perfect match.
    EXPECT_EQ(Json(all), ParseObject(R"j({"chosen": [2, 1], "messages": [], "nearest": [
        {"id": 4, "name": "N1", "network": true, "distance": 0, "missing": [], "superfluous": [],
            "messages": ["Гипотеза подтверждена"]},
        {"id": 5, "name": "N2", "network": true, "distance": 2, "missing": ["C"], "superfluous": ["B"],
            "messages": []},
        {"id": 6, "name": "S", "network": false, "distance": 2, "missing": ["C"], "superfluous": ["A"],
            "messages": []},
        {"id": 7, "name": "L", "network": false, "distance": null, "missing": [], "superfluous": [],
            "messages": ["Ошибка в базе знаний: «L» входит в собственный состав"]},
        {"id": 8, "name": "N3", "network": true, "distance": null, "missing": [], "superfluous": [],
            "messages": ["Ошибка в базе знаний: «L» входит в собственный состав"]}]})j"));
}

// The networks that use the most of the choice come first: fewer superfluous, then fewer
// missing, ties in file order; the small network off by two comes after the large one off
// by three that uses the whole choice.
TEST_F(QuorvelKbTest, NearestPutsFirstTheNetworksThatUseTheMostOfTheChoice)
{
    // With A and B chosen, Large leaves nothing over and lacks C, D and E. The other three leave B
    // over: Small lacks E alone, while Other and Twin lack two components each and so keep their
    // file order, 7 before 9.
    WriteRecords(Dir / "near.dat",
        {Record(1, "A"), Record(2, "B"), Record(3, "C"), Record(4, "D"), Record(5, "E"),
            Record(6, "Small", {1, 5}, 1), Record(7, "Other", {1, 3, 4}, 1), Record(8, "Large", {1, 2, 3, 4, 5}, 1),
            Record(9, "Twin", {1, 3, 5}, 1)});
    const TRun run = Kb({"nearest", Dir / "near.dat", "--component", "A", "--component", "B", "--json"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    std::vector<std::pair<int, int>> order; // id, distance
    // toInt() turns a null distance into 0; this base has no loop, so none is expected here.
    for (const QJsonValue& item : Json(run).value("nearest").toArray())
        order.emplace_back(item["id"].toInt(), item["distance"].toInt());
    EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{8, 3}, {6, 2}, {7, 3}, {9, 3}}));
}

TEST_F(QuorvelKbTest, NearestSaysARefusedChoiceFirst)
{
    // ThirtyOne holds options alone, so the command and the base must come first.
    std::vector<std::string> args{"nearest", LanDat};
    args.insert(args.end(), ThirtyOne.begin(), ThirtyOne.end());
    const TRun run = Kb(args);
    EXPECT_EQ(run.Status, 1);
    // Only the first line is compared, which fixes the place of the refusal and leaves the list of
    // networks after it open.
    EXPECT_EQ(run.Out.substr(0, run.Out.find('\n')), "Message: Возможен выбор не более 30 компонентов!");
}

} // namespace
