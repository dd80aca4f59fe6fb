// The consultation in the main window: choosing components and the goal network with
// the arrows and by double clicks, "Результат" and "Очистить", as a user does them.

#include "support/cases.h"
#include "support/consult_base.h"
#include "support/store_fill.h"
#include "support/seam.h"

#include "app/Quorvel2.h"
#include "editor/laba2.h"
#include "kb/cp1251.h"
#include "editor/names.h"
#include "kb/variables.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>

#include <string>
#include <vector>

using platform::TBoxRequest;

namespace {

using namespace consultbase;

// The three captions Label7 can carry here. The first is expected when no answer has set another,
// the second once a network is assembled, and the third when only a goal was given.
const QString DesignCaption = QStringLiteral("Необходимые для сети компоненты");
const QString BuiltCaption = QStringLiteral("Сеть собранная из указанных компонентов");
const QString NeededCaption = QStringLiteral("Необходимые компоненты");
const QString Confirmed = QStringLiteral("Гипотеза подтверждена");

// The argument is a position in Facts, counted from 1, and not a fact's Id.
QString NameOf(int factIndex)
{
    return NameText(Facts[factIndex].Name);
}

// What the window showed when a box came up.
struct TShownAtBox {
    // The fields are filled by position in SetUp, and five of them are QStringList, so a change of
    // order here must be repeated there: a swap of two lists would still compile.
    QString Text;
    QStringList Facts;
    QStringList Seti;
    // Whether SpeedButton1, the "Результат" button, was enabled at that moment.
    bool ResultEnabled;
    QStringList Out;
    QStringList Lish;
    QStringList Neobh;
    QString Caption;
};

// Each test starts with the tables of consultbase::Fill, the two source lists built from them and
// a recorder on the message boxes. Tests act through mouse events and then compare the lists on
// view with the tables behind them, which must agree row for row.
class ConsultTest : public WindowTest {
protected:
    void SetUp() override
    {
        // The order matters: FillLists reads Facts and Rules, so the tables have to be filled
        // before it runs.
        WindowTest::SetUp();
        consultbase::Fill();
        FillLists();
        // The hook runs while the command that raised the box is still at work, so it catches
        // states that are gone when Press returns, such as the choice still listed under an error
        // message.
        Seam.OnBox = [this](const TBoxRequest& box) {
            Shown.push_back({box.Text, W()->facts->Items(), W()->seti->Items(), W()->SpeedButton1->Enabled(),
                W()->lbout->Items(), W()->lblish->Items(), W()->lbneobh->Items(), W()->Label7->text()});
        };
    }

    static TFmMain* W() { return FmMain; }

    // ListBox3 and ListBox5 as a load fills them from the tables.
    static void FillLists()
    {
        // Both lists are emptied first, so that a test can call this again after adding facts or
        // rules without doubling the rows.
        W()->ListBox3->Clear();
        W()->ListBox5->Clear();
        for (int k = 1; k <= FactCount; ++k)
            W()->ListBox3->Add(NameOf(k));
        // Each rule gives at most one row, named after the first fact with its Id; the break keeps
        // a second fact of that Id from adding another. A rule whose Id no fact has gives no row,
        // and the rows after it move up by one.
        for (int r = 1; r <= RuleCount; ++r)
            for (int k = 1; k <= FactCount; ++k)
                if (Facts[k].Id == Rules[r].Id) {
                    W()->ListBox5->Add(NameOf(k));
                    break;
                }
    }

    // The row of ListBox3 that shows the (last) fact with this Id.
    static int FactRow(int id)
    {
        // The loop runs to the end without a break, so the last match wins, and -1 means that no
        // fact has the Id. With two facts of Id 9 added one after the other, this is the second
        // one's row, and the first is at FactRow(9) - 1.
        int row = -1;
        for (int k = 1; k <= FactCount; ++k)
            if (Facts[k].Id == id)
                row = k - 1;
        return row;
    }
    // The row is worked out from the rule's position in Rules, not looked up in ListBox5. It is
    // right only while each earlier rule has a row of its own there. The first rule with the Id
    // wins, and -1 means none.
    static int NetworkRow(int id)
    {
        for (int r = 1; r <= RuleCount; ++r)
            if (Rules[r].Id == id)
                return r - 1;
        return -1;
    }

    // The Id must belong to a fact in Facts, and ListBox3 must have been filled since that fact
    // was added, or the row will not match.
    static void ChooseComponent(int id) { DoubleClickRow(W()->ListBox3, FactRow(id)); }
    static void ChooseGoal(int id) { DoubleClickRow(W()->ListBox5, NetworkRow(id)); }
    // Works through a mouse event on the button instead of calling the command, so tests that
    // depend on an arrow assert first that it is enabled.
    static void Press(platform::TSpeedButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    // The point lies 3 pixels above the bottom of the viewport, so it misses the rows only while
    // they are too few to reach that far down.
    static void ClickEmptyPart(platform::TListBox* list)
    {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(5, list->viewport()->height() - 3));
    }
    static void DoubleClickEmptyPart(platform::TListBox* list)
    {
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(5, list->viewport()->height() - 3));
    }

    // Gives the first count entries as a vector, so that a table can be compared in one
    // expectation, order and duplicates included.
    static std::vector<int> Ids(const kb::TTable<std::int32_t, MaxSelected>& table, int count)
    {
        return storefill::Contents(table, count);
    }
    static std::vector<int> KnownIds() { return storefill::Contents(Known, KnownCount); }
    static std::vector<int> GoalIds() { return storefill::Contents(Goals, GoalCount); }

    // One entry for each box, in the order they came up. It stays empty in a test that puts its
    // own handler in Seam.OnBox.
    std::vector<TShownAtBox> Shown;
};

// Duplicates are neither merged nor refused. Three double clicks and two presses of the arrow must
// leave five entries, in the order of choosing, in the list and in both tables.
TEST_F(ConsultTest, ChosenComponentsGoIntoFactsSelectedAndKnown)
{
    ChooseComponent(Adapter);
    ChooseComponent(Hub);
    ChooseComponent(Adapter);
    // A derived fact is chosen like any component, here with the arrow, which stays usable.
    ClickRow(W()->ListBox3, FactRow(Segment));
    ASSERT_TRUE(W()->SpeedButton2->Enabled());
    Press(W()->SpeedButton2);
    EXPECT_TRUE(W()->SpeedButton2->Enabled());
    Press(W()->SpeedButton2);

    EXPECT_EQ(W()->facts->Items(),
        (QStringList{"Адаптер", "Концентратор", "Адаптер", "Сегмент", "Сегмент"}));
    const std::vector<int> ids{Adapter, Hub, Adapter, Segment, Segment};
    EXPECT_EQ(Ids(Selected, SelCount), ids);
    EXPECT_EQ(KnownIds(), ids);
    EXPECT_TRUE(W()->SpeedButton1->Enabled());
    // Choosing a component a second time raises no message either.
    EXPECT_TRUE(Seam.Boxes.empty());
}

TEST_F(ConsultTest, ComponentsAreTakenByIdNotByTheirText)
{
    // A loaded base may hold two facts of one name.
    AddFact(9, "Кабель");
    // AddFact changes only the tables; without this refill the new fact would have no row to
    // click.
    FillLists();

    // This fact and Cable show the same text, "Кабель". Finding the Id by the text of the row
    // could give Cable's, so the expectations below ask for 9 in both tables, also after a
    // removal.
    ChooseComponent(9);
    ChooseComponent(Adapter);
    ClickRow(W()->facts, 1);
    Press(W()->SpeedButton3);

    EXPECT_EQ(W()->facts->Items(), QStringList{"Кабель"});
    EXPECT_EQ(Ids(Selected, SelCount), std::vector<int>{9});
    EXPECT_EQ(KnownIds(), std::vector<int>{9});
}

// Taking row 1 out of three has to close the gap in Selected and Known alike: Adapter, Cable, Hub
// becomes Adapter, Hub. The remove arrow goes off because no row is chosen any more, while
// "Результат" stays on for the two that are left.
TEST_F(ConsultTest, RemovingTheSecondOfThreeKeepsTheOthersInOrder)
{
    ChooseComponent(Adapter);
    ChooseComponent(Cable);
    ChooseComponent(Hub);
    ClickRow(W()->facts, 1);
    ASSERT_TRUE(W()->SpeedButton3->Enabled());

    Press(W()->SpeedButton3);

    EXPECT_EQ(W()->facts->Items(), (QStringList{"Адаптер", "Концентратор"}));
    EXPECT_EQ(Ids(Selected, SelCount), (std::vector<int>{Adapter, Hub}));
    EXPECT_EQ(KnownIds(), (std::vector<int>{Adapter, Hub}));
    EXPECT_EQ(SelCount, 2);
    EXPECT_EQ(KnownCount, 2);
    EXPECT_FALSE(W()->SpeedButton3->Enabled());
    EXPECT_TRUE(W()->SpeedButton1->Enabled());
}

TEST_F(ConsultTest, RemovingAComponentTakesOnlyItsRowWhenTwoFactsShareAnId)
{
    // A loaded base may give two facts one Id.
    AddFact(9, "Кабель А");
    AddFact(9, "Кабель Б");
    FillLists();
    ChooseComponent(Adapter);
    // FactRow(9) is the row of "Кабель Б", the later of the two, so one less is "Кабель А". The
    // next line then takes "Кабель Б" itself.
    DoubleClickRow(W()->ListBox3, FactRow(9) - 1);
    ChooseComponent(9);
    ASSERT_EQ(W()->facts->Items(), (QStringList{"Адаптер", "Кабель А", "Кабель Б"}));

    ClickRow(W()->facts, 0);
    Press(W()->SpeedButton3);

    EXPECT_EQ(W()->facts->Items(), (QStringList{"Кабель А", "Кабель Б"}));
    EXPECT_EQ(W()->facts->ItemIndex(), -1);
    // Both entries of Id 9 must outlive the removal of Adapter, each with its own text, although
    // the Id alone cannot tell the two rows apart.
    EXPECT_EQ(Ids(Selected, SelCount), (std::vector<int>{9, 9}));
    EXPECT_EQ(KnownIds(), (std::vector<int>{9, 9}));
    EXPECT_FALSE(W()->SpeedButton3->Enabled());
}

// One choice of goal 106 brings in both facts that carry the Id. Removing row 0 must leave the
// second row and a single 106 in Goals; a removal of every entry with that Id would empty both.
TEST_F(ConsultTest, RemovingOneOfTwoGoalsOfASharedIdTakesOnlyItsRow)
{
    AddFact(106, "Сеть X");
    AddFact(106, "Сеть Y");
    AddRule(106, {Adapter});
    FillLists();
    ChooseGoal(106);
    ASSERT_EQ(W()->seti->Items(), (QStringList{"Сеть X", "Сеть Y"}));

    ClickRow(W()->seti, 0);
    Press(W()->SpeedButton5);

    EXPECT_EQ(W()->seti->Items(), QStringList{"Сеть Y"});
    EXPECT_EQ(W()->seti->ItemIndex(), -1);
    EXPECT_EQ(GoalIds(), std::vector<int>{106});
    EXPECT_TRUE(W()->SpeedButton1->Enabled());
}

// The chosen row outlives its fact. Removing another row must therefore not rebuild facts from the
// Facts table, since "Повторитель" can no longer be found there and its row would be lost.
TEST_F(ConsultTest, RemovingAComponentKeepsTheRowOfAFactDeletedInTheEditor)
{
    AddFact(7, "Повторитель"); // no rule uses it
    FillLists();
    ChooseComponent(7);
    ChooseComponent(Adapter);
    W()->N8->trigger();
    ASSERT_TRUE(Form1->isVisible());
    // The row number is taken from Facts, so this counts on the editor's ListBox1 showing the
    // facts in table order.
    ClickRow(Form1->ListBox1, FactRow(7));
    // The answer has to be queued before the press, because the box is answered while the press is
    // still being handled.
    Seam.BoxAnswers = {platform::TModalResult::Yes};
    Press(Form1->SpeedButton5);
    Press(Form1->SpeedButton1);
    QApplication::setActiveWindow(W());
    // Confirms that the fact has really left Facts; otherwise the rest of the test would prove
    // nothing.
    ASSERT_EQ(FactRow(7), -1);
    ASSERT_EQ(W()->facts->Items(), (QStringList{"Повторитель", "Адаптер"}));

    ClickRow(W()->facts, 1);
    Press(W()->SpeedButton3);

    EXPECT_EQ(W()->facts->Items(), QStringList{"Повторитель"});
    EXPECT_EQ(Ids(Selected, SelCount), std::vector<int>{7});
    EXPECT_EQ(KnownIds(), std::vector<int>{7});
    EXPECT_TRUE(W()->SpeedButton1->Enabled());
}

// The parameter says whether the other list, goals for the one test and components for the other,
// has an entry when the last row is removed.
class RemovalTest : public ConsultTest, public testing::WithParamInterface<bool> {};

// "Результат" needs at least one of the two lists filled. When the only component goes, the button
// must follow the goal alone: on if one is chosen, off if not.
TEST_P(RemovalTest, LastComponentDisablesResultUnlessAGoalIsChosen)
{
    const bool goalChosen = GetParam();
    ChooseComponent(Adapter);
    if (goalChosen)
        ChooseGoal(Ethernet);

    DoubleClickRow(W()->facts, 0);

    EXPECT_EQ(W()->facts->Count(), 0);
    EXPECT_EQ(SelCount, 0);
    EXPECT_EQ(KnownCount, 0);
    EXPECT_EQ(W()->SpeedButton1->Enabled(), goalChosen);
}

TEST_P(RemovalTest, GoalDisablesResultUnlessAComponentIsChosen)
{
    const bool componentChosen = GetParam();
    ChooseGoal(Ethernet);
    if (componentChosen)
        ChooseComponent(Adapter);
    ClickRow(W()->seti, 0);
    ASSERT_TRUE(W()->SpeedButton5->Enabled());

    Press(W()->SpeedButton5);

    EXPECT_EQ(W()->seti->Count(), 0);
    EXPECT_EQ(GoalCount, 0);
    EXPECT_FALSE(W()->SpeedButton5->Enabled());
    EXPECT_EQ(W()->SpeedButton1->Enabled(), componentChosen);
}

// The generator names the two runs Yes and No in the test report.
INSTANTIATE_TEST_SUITE_P(OtherListFilled, RemovalTest, testing::Bool(),
    [](const testing::TestParamInfo<bool>& info) { return std::string(info.param ? "Yes" : "No"); });

TEST_F(ConsultTest, OnlyOneGoalAtATime)
{
    ChooseGoal(Ethernet);
    EXPECT_EQ(W()->seti->Items(), QStringList{"Ethernet"});
    EXPECT_EQ(GoalIds(), std::vector<int>{Ethernet});
    EXPECT_TRUE(W()->SpeedButton1->Enabled());

    ChooseGoal(TokenRing);
    // Seam.Boxes holds all boxes since the start of the test, so this also shows that the first
    // choice raised none.
    EXPECT_EQ(Seam.Boxes, std::vector<TBoxRequest>{Plain("Возможен выбор только одной цели!")});
    EXPECT_EQ(W()->seti->Items(), QStringList{"Ethernet"});
    EXPECT_EQ(GoalIds(), std::vector<int>{Ethernet});

    // A double click on the chosen goal takes it out, which makes room for another; the count of
    // one box at the end shows that the second choice was not refused.
    DoubleClickRow(W()->seti, 0);
    ChooseGoal(TokenRing);
    EXPECT_EQ(W()->seti->Items(), QStringList{"Token Ring"});
    EXPECT_EQ(GoalIds(), std::vector<int>{TokenRing});
    EXPECT_EQ(Seam.Boxes.size(), 1u);
}

// The limit is on choices and not on rows: a single choice may fill two rows and two entries of
// Goals, and the next choice is still refused.
TEST_F(ConsultTest, GoalSharedByTwoFactsShowsBothAndAllowsNoOther)
{
    // A loaded base may give two facts one Id.
    AddFact(106, "Сеть X");
    AddFact(106, "Сеть Y");
    AddRule(106, {Adapter});
    FillLists();

    ChooseGoal(106);
    ChooseGoal(Ethernet);

    EXPECT_EQ(W()->seti->Items(), (QStringList{"Сеть X", "Сеть Y"}));
    EXPECT_EQ(GoalIds(), (std::vector<int>{106, 106}));
    EXPECT_EQ(Seam.Boxes, std::vector<TBoxRequest>{Plain("Возможен выбор только одной цели!")});
}

TEST_F(ConsultTest, ThirtyFirstComponentIsRefused)
{
    // Adapter falls on even i and Cable on odd. With a limit of 30 the last i is 29, so the last
    // place holds Cable.
    for (int i = 0; i < MaxSelected; ++i)
        ChooseComponent(i % 2 ? Cable : Adapter);
    ASSERT_TRUE(Seam.Boxes.empty());

    ChooseComponent(Hub);

    EXPECT_EQ(Seam.Boxes, std::vector<TBoxRequest>{Plain("Возможен выбор не более 30 компонентов!")});
    EXPECT_EQ(W()->facts->Count(), MaxSelected);
    EXPECT_EQ(SelCount, MaxSelected);
    EXPECT_EQ(KnownCount, MaxSelected);
    // The tables count from 1, so this is the last place. Hub here would mean that the refused
    // component had overwritten it.
    EXPECT_EQ(Selected[MaxSelected], Cable);
}

// An arrow is enabled by a chosen row in its own list and goes off when the focus moves to another
// list, so at each step the arrow of the list just left is checked too.
TEST_F(ConsultTest, ArrowsFollowClicksAndFocusMovingToAnotherList)
{
    ClickRow(W()->ListBox3, 0);
    EXPECT_TRUE(W()->SpeedButton2->Enabled());

    ClickRow(W()->ListBox5, 0);
    EXPECT_FALSE(W()->SpeedButton2->Enabled());
    EXPECT_TRUE(W()->SpeedButton4->Enabled());

    // A click on an empty list takes the focus but enables nothing.
    ClickEmptyPart(W()->facts);
    EXPECT_FALSE(W()->SpeedButton4->Enabled());
    EXPECT_FALSE(W()->SpeedButton3->Enabled());
    ClickEmptyPart(W()->seti);
    EXPECT_FALSE(W()->SpeedButton5->Enabled());

    ChooseComponent(Adapter);
    ChooseGoal(Ethernet);
    ClickRow(W()->facts, 0);
    EXPECT_TRUE(W()->SpeedButton3->Enabled());
    // A speed button leaves the focus where it was.
    Press(W()->SpeedButton6);
    EXPECT_TRUE(W()->SpeedButton3->Enabled());

    ClickRow(W()->seti, 0);
    EXPECT_FALSE(W()->SpeedButton3->Enabled());
    EXPECT_TRUE(W()->SpeedButton5->Enabled());
}

TEST_F(ConsultTest, ModalBoxLeavesTheArrowEnabled)
{
    ChooseGoal(Ethernet);
    ClickRow(W()->ListBox5, NetworkRow(TokenRing));
    ASSERT_TRUE(W()->SpeedButton4->Enabled());
    bool boxHadFocus = false;
    // Replaces the recorder set in SetUp for this test, so nothing is added to Shown.
    Seam.OnBox = [&](const TBoxRequest&) {
        // The box takes the focus while it is open, as a real one does.
        auto* box = new QDialog;
        auto* edit = new QLineEdit(box);
        box->show();
        QApplication::setActiveWindow(box);
        edit->setFocus();
        // Checked at the end of the test: had the focus never left the main window, the arrow
        // would stay enabled for the wrong reason.
        boxHadFocus = QApplication::focusWidget() == edit;
        delete box;
        // The main window has to be active again before the handler returns, as after a real modal
        // box, since the command then goes on in it.
        QApplication::setActiveWindow(W());
    };

    Press(W()->SpeedButton4);

    EXPECT_EQ(Seam.Boxes, std::vector<TBoxRequest>{Plain("Возможен выбор только одной цели!")});
    EXPECT_TRUE(boxHadFocus);
    EXPECT_TRUE(W()->SpeedButton4->Enabled());
}

// The rows of ConsultCases fill these fields by position. Neobh, Out and Lish are neighbours of
// one type, so a swapped pair would compile and only show as a failing case.
struct TConsultCase {
    const char* Name;
    std::vector<int> Components;
    int Goal; // 0: none
    QStringList Boxes;
    QStringList Neobh;
    // Components of the goal that were not among the chosen ones.
    QStringList Out;
    // Chosen components left over after the goal's needs are met, including a second copy of one
    // that is needed once.
    QStringList Lish;
    QString Caption;
};

class ResultCommandTest : public ConsultTest, public testing::WithParamInterface<TConsultCase> {};

// One body serves all three kinds of consultation: components only, goal only, or both. Whatever
// the outcome, an answer or an error message, the choice, the goal and their counts must be
// cleared and "Результат" disabled.
TEST_P(ResultCommandTest, ShowsTheAnswerAndEndsTheConsultation)
{
    const TConsultCase& c = GetParam();
    for (const int id : c.Components)
        ChooseComponent(id);
    if (c.Goal)
        ChooseGoal(c.Goal);
    // Copied before the press, because the command empties both lists and the boxes are compared
    // with what was there.
    const QStringList chosen = W()->facts->Items();
    const QStringList goal = W()->seti->Items();
    // An answer of an earlier consultation goes.
    W()->lbout->Add(QStringLiteral("старое"));
    // Plants a pick as if left from earlier work. The command must bring the count to 0 and leave
    // the slot itself alone, which the last two expectations check.
    PickCount = 1;
    Picks[1] = Terminator;

    Press(W()->SpeedButton1);

    std::vector<TBoxRequest> expectedBoxes;
    for (const QString& text : c.Boxes)
        expectedBoxes.push_back(Plain(text));
    EXPECT_EQ(Seam.Boxes, expectedBoxes);
    // In a case without boxes this loop does nothing, and the empty expectedBoxes has already
    // shown that none came.
    for (const TShownAtBox& shown : Shown) {
        // A message comes while the choice is on view, the confirmation after it has gone.
        const bool confirmation = shown.Text == Confirmed;
        EXPECT_EQ(shown.Facts, confirmation ? QStringList() : chosen) << shown.Text.toStdString();
        EXPECT_EQ(shown.Seti, confirmation ? QStringList() : goal) << shown.Text.toStdString();
        EXPECT_EQ(shown.ResultEnabled, !confirmation) << shown.Text.toStdString();
        // A box comes only with no answer listed, the earlier one gone, and the caption
        // as it stays.
        EXPECT_EQ(shown.Out, QStringList()) << shown.Text.toStdString();
        EXPECT_EQ(shown.Lish, QStringList()) << shown.Text.toStdString();
        EXPECT_EQ(shown.Neobh, QStringList()) << shown.Text.toStdString();
        EXPECT_EQ(shown.Caption, c.Caption) << shown.Text.toStdString();
    }
    EXPECT_EQ(W()->lbneobh->Items(), c.Neobh);
    EXPECT_EQ(W()->lbout->Items(), c.Out);
    EXPECT_EQ(W()->lblish->Items(), c.Lish);
    EXPECT_EQ(W()->Label7->text(), c.Caption);
    EXPECT_EQ(W()->facts->Count(), 0);
    EXPECT_EQ(W()->seti->Count(), 0);
    EXPECT_FALSE(W()->SpeedButton1->Enabled());
    EXPECT_EQ(SelCount, 0);
    EXPECT_EQ(KnownCount, 0);
    EXPECT_EQ(GoalCount, 0);
    EXPECT_EQ(PickCount, 0);
    EXPECT_EQ(Picks[1], Terminator);
}

// Both messages serve two cases each, one with a goal alone and one with components and a goal.
// The cycle is reported under the fact «Петля» even when the goal chosen is Circular.
const QString CycleAtLoop = QStringLiteral("Ошибка в базе знаний: «Петля» входит в собственный состав");
const QString BackboneTooLarge = QStringLiteral("Слишком много компонентов в сети «Магистраль» (больше 30)");

// In HypothesisExample, Ethernet needs Адаптер, Кабель, Концентратор and Разъём. Segment covers
// the last two and Adapter the first, so Кабель is missing and goes to Out, while Терминатор is
// not needed and goes to Lish. With Cable in place of Terminator nothing is missing or left over,
// and the confirmation box comes instead. An Id that names no fact is shown as the number in
// quotes, such as «77».
const TConsultCase ConsultCases[] = {
    {"NetworkAssembled", {Adapter, Hub, Connector, Cable}, 0, {}, {"Ethernet"}, {}, {}, BuiltCaption},
    {"NoNetworkAssembled", {Adapter}, 0, {"Невозможно собрать сеть из указанных компонентов"}, {}, {}, {},
        DesignCaption},
    {"GoalComponents", {}, Ethernet, {}, {"Адаптер", "Кабель", "Концентратор", "Разъём"}, {}, {}, NeededCaption},
    {"GoalOfSingleComponent", {}, Arcnet, {}, {"Терминатор"}, {}, {}, NeededCaption},
    {"GoalWithoutConstituents", {}, Fddi, {"Сеть «FDDI» не содержит компонентов"}, {}, {}, {}, DesignCaption},
    {"GoalOnCycle", {}, Circular, {CycleAtLoop}, {}, {}, {}, DesignCaption},
    {"GoalTooLarge", {}, Backbone, {BackboneTooLarge}, {}, {}, {}, DesignCaption},
    {"HypothesisExample", {Segment, Adapter, Terminator}, Ethernet, {}, {}, {"Кабель"}, {"Терминатор"},
        DesignCaption},
    {"HypothesisConfirmed", {Adapter, Segment, Cable}, Ethernet, {Confirmed}, {}, {}, {}, DesignCaption},
    {"ComponentChosenTwice", {Adapter, Adapter, Segment, Cable}, Ethernet, {}, {}, {}, {"Адаптер"},
        DesignCaption},
    {"OnlyMissing", {Adapter, Cable}, Ethernet, {}, {}, {"Концентратор", "Разъём"}, {}, DesignCaption},
    {"ChosenComponentOnCycle", {Loop}, Ethernet, {CycleAtLoop}, {}, {}, {}, DesignCaption},
    {"ReductionTooLarge", {Bulk, Bulk, Bulk, Terminator}, Ethernet,
        {"Слишком много компонентов при разборе «Большая сборка» (больше 30)"}, {}, {}, {}, DesignCaption},
    {"HypothesisGoalTooLarge", {Adapter}, Backbone, {BackboneTooLarge}, {}, {}, {}, DesignCaption},
    {"GoalWithAConstituentNamingNoFact", {}, Lost, {}, {"Адаптер", "«77»"}, {}, {}, NeededCaption},
    {"HypothesisMissingAnIdThatNamesNoFact", {Adapter}, Lost, {}, {}, {"«77»"}, {}, DesignCaption},
    {"HypothesisLeavingAChosenIdThatNamesNoFact", {Stray}, Arcnet, {}, {}, {}, {"«79»"}, DesignCaption},
};

INSTANTIATE_TEST_SUITE_P(Cases, ResultCommandTest, testing::ValuesIn(ConsultCases),
    testcases::NameOfCase);

TEST_F(ConsultTest, GoalWithoutFactStillEnablesResultWhichFindsNoConditions)
{
    // A loaded rule whose Id no fact has: its row in ListBox5 chooses nothing.
    AddRule(200, {Adapter});
    // Added by hand, because FillLists gives no row to a rule without a fact. It lands last, where
    // NetworkRow looks for the rule just added.
    W()->ListBox5->Add(QStringLiteral("Без факта"));

    ChooseGoal(200);
    EXPECT_EQ(W()->seti->Count(), 0);
    EXPECT_EQ(GoalCount, 0);
    // The button is on although Goals is empty, so the command itself has to cope with having
    // neither components nor a goal; it says so and turns the button off.
    ASSERT_TRUE(W()->SpeedButton1->Enabled());

    Press(W()->SpeedButton1);

    EXPECT_EQ(Seam.Boxes, std::vector<TBoxRequest>{Plain("Условия не заданы")});
    EXPECT_FALSE(W()->SpeedButton1->Enabled());
    EXPECT_EQ(W()->Label7->text(), DesignCaption);
}

TEST_F(ConsultTest, ClearEmptiesOnlyTheAnswerLists)
{
    for (const int id : {Adapter, Hub, Connector, Cable})
        ChooseComponent(id);
    Press(W()->SpeedButton1);
    ASSERT_EQ(W()->lbneobh->Items(), QStringList{"Ethernet"});
    // The assembled network filled only lbneobh, so the other two answer lists are given a row
    // each to make their clearing visible.
    W()->lbout->Add(QStringLiteral("Кабель"));
    W()->lblish->Add(QStringLiteral("Терминатор"));
    // Starts the next choice before clearing, to show that "Очистить" leaves facts, Selected and
    // the state of "Результат" as they are.
    ChooseComponent(Cable);

    Press(W()->SpeedButton6);

    EXPECT_EQ(W()->lbneobh->Count(), 0);
    EXPECT_EQ(W()->lbout->Count(), 0);
    EXPECT_EQ(W()->lblish->Count(), 0);
    // The caption is not reset with the lists and still belongs to the answer just cleared.
    EXPECT_EQ(W()->Label7->text(), BuiltCaption);
    EXPECT_EQ(W()->facts->Items(), QStringList{"Кабель"});
    EXPECT_EQ(SelCount, 1);
    EXPECT_TRUE(W()->SpeedButton1->Enabled());
    EXPECT_TRUE(Seam.Boxes.empty());
}

// A check of components against a goal does not set Label7, so the caption of the goal-only answer
// before it remains. The components are chosen in another order than that answer lists them, which
// must not matter to the confirmation.
TEST_F(ConsultTest, CaptionStaysOverALaterHypothesisCheck)
{
    ChooseGoal(Ethernet);
    Press(W()->SpeedButton1);
    ASSERT_EQ(W()->Label7->text(), NeededCaption);

    for (const int id : {Cable, Hub, Connector, Adapter})
        ChooseComponent(id);
    ChooseGoal(Ethernet);
    Press(W()->SpeedButton1);

    EXPECT_EQ(Seam.Boxes, std::vector<TBoxRequest>{Plain(Confirmed)});
    EXPECT_EQ(W()->lbneobh->Count(), 0);
    EXPECT_EQ(W()->Label7->text(), NeededCaption);
}

TEST_F(ConsultTest, CommandsWithoutAChosenRowDoNothing)
{
    DoubleClickEmptyPart(W()->ListBox3);
    DoubleClickEmptyPart(W()->ListBox5);
    EXPECT_EQ(W()->facts->Count(), 0);
    EXPECT_EQ(W()->seti->Count(), 0);
    EXPECT_EQ(SelCount, 0);
    EXPECT_EQ(GoalCount, 0);
    EXPECT_FALSE(W()->SpeedButton1->Enabled());

    ChooseComponent(Adapter);
    ChooseComponent(Cable);
    ChooseGoal(Ethernet);
    // The lists are refilled, as a load does, while their arrows stay enabled.
    ClickRow(W()->ListBox3, FactRow(Hub));
    // Refilling drops the chosen row but leaves the arrow enabled, so the press that follows
    // reaches the command with no row chosen and must add nothing.
    FillLists();
    Press(W()->SpeedButton2);
    ClickRow(W()->ListBox5, NetworkRow(TokenRing));
    FillLists();
    // With a goal chosen, the one-goal refusal comes before the row is looked at.
    Press(W()->SpeedButton4);
    // facts and seti have rows, none chosen.
    DoubleClickEmptyPart(W()->facts);
    DoubleClickEmptyPart(W()->seti);

    EXPECT_EQ(W()->facts->Items(), (QStringList{"Адаптер", "Кабель"}));
    EXPECT_EQ(Ids(Selected, SelCount), (std::vector<int>{Adapter, Cable}));
    EXPECT_EQ(KnownIds(), (std::vector<int>{Adapter, Cable}));
    EXPECT_EQ(W()->seti->Items(), QStringList{"Ethernet"});
    EXPECT_EQ(GoalIds(), std::vector<int>{Ethernet});
    EXPECT_TRUE(W()->SpeedButton1->Enabled());
    // The single box comes from the goal arrow; the other commands without a row stay silent.
    EXPECT_EQ(Seam.Boxes, std::vector<TBoxRequest>{Plain("Возможен выбор только одной цели!")});
}

TEST_F(ConsultTest, OneGoalRefusalComesBeforeTheRowIsLookedAt)
{
    ChooseGoal(Ethernet);
    // Drops whatever is logged so far, so that the comparison below covers only the double clicks
    // on empty parts.
    Seam.Boxes.clear();
    // A double click on the empty part of ListBox5 chooses no row, and is refused all
    // the same; an empty ListBox5 refuses too.
    DoubleClickEmptyPart(W()->ListBox5);
    EXPECT_EQ(Seam.Boxes, std::vector<TBoxRequest>{Plain("Возможен выбор только одной цели!")});
    W()->ListBox5->Clear();
    DoubleClickEmptyPart(W()->ListBox5);
    // The log keeps growing, so 2 means one refusal from the filled list and one from the empty
    // one.
    EXPECT_EQ(Seam.Boxes.size(), 2u);
    EXPECT_EQ(W()->seti->Items(), QStringList{"Ethernet"});
    EXPECT_EQ(GoalIds(), std::vector<int>{Ethernet});
    // Without a goal, a double click on no row still does nothing.
    DoubleClickRow(W()->seti, 0);
    DoubleClickEmptyPart(W()->ListBox5);
    EXPECT_EQ(GoalCount, 0);
    EXPECT_EQ(W()->seti->Count(), 0);
    // Still 2: with no goal chosen there is nothing to refuse, and without a row nothing is added.
    EXPECT_EQ(Seam.Boxes.size(), 2u);
}

} // namespace
