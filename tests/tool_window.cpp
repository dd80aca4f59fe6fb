// The main window and quorvel-kb give the same answer: lan.dat loaded through "Файл" →
// "Загрузить базу", the same choice made by double clicks and answered by "Результат",
// against the JSON of `quorvel-kb consult` for that choice. Both choose through the
// same choosing commands and evaluation, so this checks that the window's handlers and
// the tool's options reach that one engine alike.

#include "support/cases.h"
#include "support/seam.h"

#include "app/Quorvel2.h"
#include "kb/variables.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenuBar>
#include <QProcess>
#include <QTest>

#include <string>
#include <tuple>
#include <vector>

using platform::TBoxRequest;

namespace {

const QString LanDat = QStringLiteral(QUORVEL_EXAMPLES "/lan.dat");
const QString DesignCaption = QStringLiteral("Необходимые для сети компоненты");

struct TPick {
    bool Goal;
    int Id;
};

struct TWindowCase {
    const char* Shows;
    std::vector<TPick> Picks;
};

// What the window or the tool shows for one consultation.
struct TAnswer {
    QStringList Lbneobh;
    QStringList Lbout;
    QStringList Lblish;
    QString Label7; // empty when the caption is not changed
    QStringList Messages;
    int Status = 0; // the tool's exit status
};

QStringList Strings(const QJsonValue& value)
{
    QStringList list;
    for (const QJsonValue& item : value.toArray())
        list << item.toString();
    return list;
}

TAnswer ToolAnswer(const std::vector<TPick>& picks)
{
    QStringList args{QStringLiteral("consult"), LanDat, QStringLiteral("--json")};
    for (const TPick& pick : picks)
        args << (pick.Goal ? QStringLiteral("--goal-id") : QStringLiteral("--component-ids")) << QString::number(pick.Id);
    QProcess process;
    process.start(QStringLiteral(QUORVEL_KB), args);
    process.waitForFinished(-1);
    const QJsonObject json = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    return {Strings(json["lbneobh"]), Strings(json["lbout"]), Strings(json["lblish"]),
        json["label7"].isNull() ? QString() : json["label7"].toString(), Strings(json["messages"]),
        process.exitCode()};
}

// The main window with lan.dat loaded through its menu, and a consultation as the user
// makes it there.
class LanWindowTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        Seam.BoxAnswers = {platform::TModalResult::Yes};
        Seam.FileAnswers = {LanDat};
        QMenuBar* bar = FmMain->MainMenu1;
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(FmMain->N1->menuAction()).center());
        ASSERT_TRUE(FmMain->N1->isVisible());
        QTest::mouseClick(FmMain->N1, Qt::LeftButton, {}, FmMain->N1->actionGeometry(FmMain->N2).center());
        ASSERT_EQ(FmMain->ListBox3->Count(), 36);
        ASSERT_EQ(FmMain->ListBox5->Count(), 14);
        Seam.Boxes.clear();
    }

    static int FactRow(int id)
    {
        for (int k = 1; k <= FactCount; ++k)
            if (Facts[k].Id == id)
                return k - 1;
        return -1;
    }
    static int GoalRow(int id)
    {
        for (int r = 1; r <= RuleCount; ++r)
            if (Rules[r].Id == id)
                return r - 1;
        return -1;
    }

    TAnswer WindowAnswer(const std::vector<TPick>& picks)
    {
        for (const TPick& pick : picks)
            DoubleClickRow(pick.Goal ? FmMain->ListBox5 : FmMain->ListBox3, pick.Goal ? GoalRow(pick.Id) : FactRow(pick.Id));
        if (FmMain->SpeedButton1->Enabled())
            QTest::mouseClick(FmMain->SpeedButton1, Qt::LeftButton);
        else
            FmMain->SpeedButton1Click(FmMain->SpeedButton1); // nothing chosen: the button cannot be pressed
        TAnswer answer{FmMain->lbneobh->Items(), FmMain->lbout->Items(), FmMain->lblish->Items(), {}, {}};
        if (FmMain->Label7->text() != DesignCaption)
            answer.Label7 = FmMain->Label7->text();
        for (const TBoxRequest& box : Seam.Boxes) {
            EXPECT_EQ(box, Plain(box.Text));
            answer.Messages << box.Text;
        }
        return answer;
    }
};

class ToolWindowTest : public LanWindowTest, public testing::WithParamInterface<TWindowCase> {};

TEST_P(ToolWindowTest, GivesTheWindowsAnswer)
{
    const TWindowCase& c = GetParam();
    const TAnswer window = WindowAnswer(c.Picks);
    const TAnswer tool = ToolAnswer(c.Picks);

    EXPECT_EQ(tool.Lbneobh, window.Lbneobh);
    EXPECT_EQ(tool.Lbout, window.Lbout);
    EXPECT_EQ(tool.Lblish, window.Lblish);
    EXPECT_EQ(tool.Label7, window.Label7);
    EXPECT_EQ(tool.Messages, window.Messages);
    // A choice that the window refuses makes the tool's exit status 1.
    const bool refused = window.Messages.contains(QStringLiteral("Возможен выбор только одной цели!"))
        || window.Messages.contains(QStringLiteral("Возможен выбор не более 30 компонентов!"));
    EXPECT_EQ(tool.Status, refused ? 1 : 0);
    // Every row shows something, so no kind of answer passes here as two empty ones.
    EXPECT_FALSE(window.Lbneobh.isEmpty() && window.Lbout.isEmpty() && window.Lblish.isEmpty()
        && window.Messages.isEmpty());
}

std::vector<TPick> Components(std::initializer_list<int> ids)
{
    std::vector<TPick> picks;
    for (const int id : ids)
        picks.push_back({false, id});
    return picks;
}

std::vector<TPick> With(std::vector<TPick> picks, std::initializer_list<TPick> more)
{
    picks.insert(picks.end(), more);
    return picks;
}

INSTANTIATE_TEST_SUITE_P(LanDat, ToolWindowTest,
    testing::Values(
        TWindowCase{"SwitchedNetwork", Components({1, 3, 10, 11, 13})},
        TWindowCase{"NetworkWithAServer", Components({13, 1, 3, 10, 11, 15, 16, 17, 20})},
        TWindowCase{"NetworkWithInternetAccess", Components({1, 3, 10, 11, 13, 18, 19, 35, 36})},
        TWindowCase{"HubNetwork", Components({1, 3, 10, 11, 12})},
        TWindowCase{"ThinCoaxBus", Components({1, 2, 7, 5, 6, 8, 9})},
        TWindowCase{"WiFiFromAssemblies", Components({25, 14})},
        TWindowCase{"NoNetwork", Components({1, 4})},
        TWindowCase{"GoalServerNetwork", {{true, 29}}},
        TWindowCase{"GoalThinCoaxBus", {{true, 33}}},
        TWindowCase{"GoalAnAssembly", {{true, 24}}},
        TWindowCase{"HypothesisThatHolds", With(Components({24, 13, 24}), {{true, 31}})},
        TWindowCase{"HypothesisOfTheNetworkItself", {{false, 33}, {true, 33}}},
        TWindowCase{"HypothesisMissingAndSuperfluous", With(Components({24, 13, 18}), {{true, 31}})},
        TWindowCase{"HypothesisOnTheWrongMedium", With(Components({23, 23, 21, 8, 8}), {{true, 33}})},
        TWindowCase{"SecondGoalRefused", With(Components({25, 25}), {{true, 34}, {true, 33}, {false, 14}})},
        TWindowCase{"NothingChosen", {}}),
    testcases::NameOfCase);

// nearest checks a choice against every derived fact as the window's goal: for each one
// its lists and messages are those that the window shows for that choice and that goal.
struct TNearestCase {
    const char* Shows;
    std::vector<int> Components;
};

class NearestWindowTest : public LanWindowTest, public testing::WithParamInterface<TNearestCase> {};

TEST_P(NearestWindowTest, AgreesWithTheWindowForEveryNetwork)
{
    QStringList ids;
    for (const int id : GetParam().Components)
        ids << QString::number(id);
    QProcess process;
    process.start(QStringLiteral(QUORVEL_KB),
        {QStringLiteral("nearest"), LanDat, QStringLiteral("--all"), QStringLiteral("--json"),
            QStringLiteral("--component-ids"), ids.join(QLatin1Char(','))});
    process.waitForFinished(-1);
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QJsonArray nearest = QJsonDocument::fromJson(process.readAllStandardOutput()).object()["nearest"].toArray();
    ASSERT_EQ(nearest.size(), RuleCount);

    std::tuple<qsizetype, qsizetype, int> last{-1, -1, -1}; // superfluous, missing, row
    for (const QJsonValue& item : nearest) {
        const int id = item["id"].toInt();
        std::vector<TPick> picks;
        for (const int component : GetParam().Components)
            picks.push_back({false, component});
        picks.push_back({true, id});
        const TAnswer window = WindowAnswer(picks);
        EXPECT_EQ(Strings(item["missing"]), window.Lbout) << id;
        EXPECT_EQ(Strings(item["superfluous"]), window.Lblish) << id;
        EXPECT_EQ(Strings(item["messages"]), window.Messages) << id;
        EXPECT_TRUE(window.Lbneobh.isEmpty());
        EXPECT_EQ(item["network"].toBool(), Rules[GoalRow(id) + 1].IsGoal == 1);
        // Those that use the most of the choice first: fewer superfluous, then fewer
        // missing, ties in the order of the file.
        EXPECT_EQ(item["distance"].toInt(), window.Lbout.size() + window.Lblish.size());
        const std::tuple order(window.Lblish.size(), window.Lbout.size(), GoalRow(id));
        EXPECT_LT(last, order) << id;
        last = order;
        Seam.Boxes.clear();
    }
}

INSTANTIATE_TEST_SUITE_P(LanDat, NearestWindowTest,
    testing::Values(TNearestCase{"AnAssemblyTheSwitchAndARouter", {24, 13, 18}},
        TNearestCase{"TheComponentsOfTheSwitchedNetwork", {1, 3, 10, 11, 13}},
        TNearestCase{"AWirelessStationAndAPrinter", {25, 14, 20}},
        TNearestCase{"AComputerAndAWirelessAdapter", {1, 4}},
        TNearestCase{"ANetworkItself", {33}}),
    testcases::NameOfCase);

} // namespace
