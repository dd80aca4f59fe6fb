// Deleting facts and constituents in the editor as the user does it: the enabled
// states, the confirmation, what each deletion removes and how every list is rebuilt.
#include "support/editor_test.h"
#include "support/filetest.h"
#include "support/odd_base.h"

#include "kb/kbfile.h"

#include <QApplication>

#include <functional>
#include <utility>

namespace {

// Simulated clicks drive the two delete buttons, and each result is compared with the fact and
// rule tables and with the lists of the editor and the main window. A test fills the tables by
// hand, through the editor or from a file, opens the editor and selects a row. It then queues the
// answer to the question in Seam.BoxAnswers and presses the button, in that order, because the box
// takes its answer during the press. The boxes raised collect in Seam.Boxes. Rules, Goals and
// Selected are read from index 1, while list rows count from 0.
struct TDeleteStates {
    bool DeleteFact; // SpeedButton5
    bool DeletePart; // SpeedButton2
};

// The steps share one window and one set of tables, and each starts from what the step before it
// left. Moving or removing a step therefore changes what the later ones should expect.
TEST_F(EditorTest, EnabledStatesWhileDeletingFollowEachEvent)
{
    AddFact(1, "Hub");
    AddFact(2, "Cable");
    AddFact(3, "Net");
    AddRule(3, {1, 2});
    ShowBase();
    struct Step {
        const char* Event;
        std::function<void()> Do;
        TDeleteStates Expect;
        QStringList Parts; // ListBox2
        int PartRow;       // selected row of ListBox2
        // Holds just the boxes raised by this step; earlier ones are cut off by the count taken
        // before it runs.
        std::vector<TBoxRequest> Boxes;
    };
    const auto answer = [this](TModalResult result) { Seam.BoxAnswers.push_back(result); };
    const Step steps[] = {
        {"window created", [] {}, {false, false}, {}, -1, {}},
        {"FormActivate", [this] { Open(); }, {false, false}, {}, -1, {}},
        {"ListBox1Click on a derived fact", [] { ClickRow(Form1->ListBox1, 2); }, {true, false}, {"Hub", "Cable"}, -1,
            {}},
        {"ListBox2Click", [] { ClickRow(Form1->ListBox2, 0); }, {true, true}, {"Hub", "Cable"}, 0, {}},
        {"SpeedButton2Click, answer No",
            [&] {
                // After No, the list, the selected row and both enabled states must be exactly as
                // they were before the press.
                answer(TModalResult::No);
                Press(Form1->SpeedButton2);
            },
            {true, true}, {"Hub", "Cable"}, 0, {Confirm()}},
        {"SpeedButton2Click, answer Yes",
            [&] {
                // Hub leaves the rule of Net and ListBox2 is filled again without a selected row,
                // so SpeedButton2 goes off. Net is still selected in ListBox1, which keeps
                // SpeedButton5 on.
                answer(TModalResult::Yes);
                Press(Form1->SpeedButton2);
            },
            {true, false}, {"Cable"}, -1, {Confirm()}},
        {"ListBox1Click on a simple fact", [] { ClickRow(Form1->ListBox1, 1); }, {true, false}, {}, -1, {}},
        {"SpeedButton5Click, answer No",
            [&] {
                answer(TModalResult::No);
                Press(Form1->SpeedButton5);
            },
            {true, false}, {}, -1, {Confirm()}},
        {"SpeedButton5Click, answer Yes, the fact in use",
            [&] {
                // Hub is already out of the rule, but Cable is still a constituent of Net, so the
                // refusal follows the confirmation. SpeedButton5 goes off although nothing was
                // deleted.
                answer(TModalResult::Yes);
                Press(Form1->SpeedButton5);
            },
            {false, false}, {}, -1, {Confirm(), Plain(QStringLiteral("Невозможно удалить используемый факт!"))}},
        {"ListBox1Click and ListBox2Click",
            [] {
                // Net now lists Cable alone, which shows that the earlier removal reached the rule
                // and not just the list.
                ClickRow(Form1->ListBox1, 2);
                ClickRow(Form1->ListBox2, 0);
            },
            {true, true}, {"Cable"}, 0, {}},
        {"FormClose", [] { Close(); }, {true, true}, {}, -1, {}},
        {"FormActivate again", [this] { Open(); }, {true, true}, {}, -1, {}},
        {"SpeedButton5Click with no fact selected", [] { Press(Form1->SpeedButton5); }, {true, true}, {}, -1, {}},
        {"SpeedButton2Click with nothing selected", [] { Press(Form1->SpeedButton2); }, {true, true}, {}, -1, {}},
        {"ListBox1Click and ListBox2Click on the network",
            [] {
                // Reopening selected nothing, and presses without a selected row raised no box.
                // The rows have to be chosen again before the real deletion.
                ClickRow(Form1->ListBox1, 2);
                ClickRow(Form1->ListBox2, 0);
            },
            {true, true}, {"Cable"}, 0, {}},
        {"SpeedButton5Click, answer Yes, the fact deleted",
            [&] {
                // No rule lists Net, so one box is enough and the fact goes. The deletion switches
                // off SpeedButton5 alone; SpeedButton2 keeps the state that the click on Cable
                // gave it.
                answer(TModalResult::Yes);
                Press(Form1->SpeedButton5);
            },
            {false, true}, {}, -1, {Confirm()}},
        {"SpeedButton2Click with nothing selected after the deletion", [] { Press(Form1->SpeedButton2); },
            {false, true}, {}, -1, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.Event);
        const std::size_t before = Seam.Boxes.size();
        step.Do();
        EXPECT_EQ(Form1->SpeedButton5->Enabled(), step.Expect.DeleteFact);
        EXPECT_EQ(Form1->SpeedButton2->Enabled(), step.Expect.DeletePart);
        EXPECT_EQ(Form1->ListBox2->Items(), step.Parts);
        EXPECT_EQ(Form1->ListBox2->ItemIndex(), step.PartRow);
        EXPECT_EQ(BoxesSince(before), step.Boxes);
    }
    // Hub and Cable outlive the network that listed them, while the rule of Net goes together with
    // its fact.
    EXPECT_EQ(FactNames(), (QStringList{"Hub", "Cable"}));
    EXPECT_EQ(RuleCount, 0);
    ExpectMainListsMatchTables();
}

// One row of ListBox1 to delete and the tables expected afterwards. The facts are added with Ids 1
// to 7 in order, so row 3 is the fact with Id 4.
struct TDeleteCase {
    const char* Shows;
    int Row;
    std::vector<int> IdsLeft;
    QStringList NetworksLeft;
    // True when some rule lists the fact. Then the refusal is expected after the confirmation, and
    // the tables and the selected row stay.
    bool Refused;
};

class DeleteFactTest : public EditorTest, public testing::WithParamInterface<TDeleteCase> {};

TEST_P(DeleteFactTest, DeletingAFactRebuildsEveryList)
{
    // Hub, Cable and Switch; Star (Hub, Cable) and Ring (Switch); Big (Star).
    AddFact(1, "Hub");
    AddFact(2, "Star");
    // The rule names Cable by its Id 3 before that fact is added, so a constituent may lie behind
    // its network in the table.
    AddRule(2, {1, 3});
    AddFact(3, "Cable");
    AddFact(4, "Ring");
    AddRule(4, {5});
    AddFact(5, "Switch");
    AddFact(6, "Big");
    AddRule(6, {2}, 0);
    AddFact(7, "Spare");
    ShowBase();
    // The selection made before the editor opens holds Spare, the very fact that the first case
    // deletes. It must come through every case unchanged.
    Selected[1] = 7;
    SelCount = 1;
    Open();
    const TDeleteCase& c = GetParam();
    ClickRow(Form1->ListBox1, c.Row);
    Seam.BoxAnswers.push_back(TModalResult::Yes);
    Press(Form1->SpeedButton5);
    // The question comes first in every case; whether the fact is in use is told only after the
    // answer Yes.
    std::vector<TBoxRequest> boxes{Confirm()};
    if (c.Refused)
        boxes.push_back(Plain(QStringLiteral("Невозможно удалить используемый факт!")));
    EXPECT_EQ(Seam.Boxes, boxes);
    EXPECT_EQ(FactIds(), c.IdsLeft);
    EXPECT_EQ(RuleNames(), c.NetworksLeft);
    EXPECT_EQ(Form1->ListBox1->Items(), FactNames());
    ExpectMainListsMatchTables();
    // A refusal leaves the row selected, whereas a deletion refills the list and selects none.
    // SpeedButton5 is off in both cases.
    EXPECT_EQ(Form1->ListBox1->ItemIndex(), c.Refused ? c.Row : -1);
    EXPECT_FALSE(Form1->SpeedButton5->Enabled());
    EXPECT_EQ(Selected[1], 7);
    EXPECT_EQ(SelCount, 1);
}

// Row 3 is Ring: its rule goes with it, and its constituent Switch, Id 5, stays. Row 1 is Star,
// which has a rule of its own but is listed by Big, so it is refused just as Hub is at row 0.
INSTANTIATE_TEST_SUITE_P(Facts, DeleteFactTest,
    testing::Values(
        TDeleteCase{"SimpleUnusedFact", 6, {1, 2, 3, 4, 5, 6}, {"Star", "Ring", "Big"}, false},
        TDeleteCase{"DerivedUnusedFact", 3, {1, 2, 3, 5, 6, 7}, {"Star", "Big"}, false},
        TDeleteCase{"NetworkNotAConstituent", 5, {1, 2, 3, 4, 5, 7}, {"Star", "Ring"}, false},
        TDeleteCase{"ComponentInUse", 0, {1, 2, 3, 4, 5, 6, 7}, {"Star", "Ring", "Big"}, true},
        TDeleteCase{"IntermediateFactInUse", 1, {1, 2, 3, 4, 5, 6, 7}, {"Star", "Ring", "Big"}, true}),
    testcases::NameOfCase);

// The single fact is entered through the editor, so its deletion must undo what the editor itself
// put into the tables and into the lists of both windows.
TEST_F(EditorTest, DeletingTheOnlyFactEmptiesEveryList)
{
    Open();
    AddThroughEditor("Star", {});
    ClickRow(Form1->ListBox1, 0);
    Seam.BoxAnswers.push_back(TModalResult::Yes);
    Press(Form1->SpeedButton5);
    EXPECT_EQ(FactCount, 0);
    EXPECT_EQ(Form1->ListBox1->Count(), 0);
    EXPECT_EQ(Form1->ListBox2->Count(), 0);
    EXPECT_EQ(FmMain->ListBox3->Count(), 0);
    EXPECT_EQ(FmMain->ListBox5->Count(), 0);
}

// The Id of a new fact follows from the facts still in the table. With 7 gone from 1, 2 and 7,
// Router gets 3 and not 8.
TEST_F(EditorTest, TheLastFactsIdIsGivenToTheNextFact)
{
    AddFact(1, "Hub");
    AddFact(2, "Cable");
    AddFact(7, "Switch");
    ShowBase();
    Open();
    ClickRow(Form1->ListBox1, 2);
    Seam.BoxAnswers.push_back(TModalResult::Yes);
    Press(Form1->SpeedButton5);
    AddThroughEditor("Router");
    EXPECT_EQ(FactIds(), (std::vector<int>{1, 2, 3}));
    // Row 2 is now Router with Id 3. Deleting it frees that Id, and Bridge receives 3 again.
    ClickRow(Form1->ListBox1, 2);
    Seam.BoxAnswers.push_back(TModalResult::Yes);
    Press(Form1->SpeedButton5);
    AddThroughEditor("Bridge", {0});
    EXPECT_EQ(FactIds(), (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(RuleCount, 1);
    // The rule must carry the same reused Id as its fact, or the two would no longer belong
    // together.
    EXPECT_EQ(Rules[1].Id, 3);
    ExpectMainListsMatchTables();
}

TEST_F(EditorTest, DeletingAPickedFactLeavesThePick)
{
    AddFact(1, "Hub");
    AddFact(2, "Cable");
    ShowBase();
    Open();
    // Picking Hub also leaves its row selected, so the press below deletes Hub without another
    // click.
    Pick(0);
    Seam.BoxAnswers.push_back(TModalResult::Yes);
    Press(Form1->SpeedButton5);
    EXPECT_EQ(FactNames(), QStringList{"Cable"});
    // The pick keeps both the name and Id 1, though no fact has that Id any longer.
    EXPECT_EQ(Form1->ListBox4->Items(), QStringList{"Hub"});
    EXPECT_EQ(PickIds(), std::vector<int>{1});
}

struct TPartCase {
    const char* Shows;
    int Row; // of ListBox2
    // Left holds constituent Ids and Listed holds rows. They can differ in length, because one Id
    // shared by two facts gives two rows.
    std::vector<int> Left;
    QStringList Listed;
};

class DeletePartTest : public EditorTest, public testing::WithParamInterface<TPartCase> {};

TEST_P(DeletePartTest, TheSelectedRowsConstituentGoesAndNoOther)
{
    // A loaded base: Star begins with a constituent 9 that names no fact, listed by its
    // Id, lists Hub twice and Id 2, which two facts carry.
    AddFact(1, "Hub");
    AddFact(2, "Cable");
    AddFact(2, "Cable 2");
    AddFact(4, "Star");
    AddRule(4, {9, 1, 2, 1});
    AddFact(5, "Ring");
    AddRule(5, {1});
    ShowBase();
    Open();
    ClickRow(Form1->ListBox1, 3);
    // Four constituents make five rows: row 0 is 9, row 1 is 1, rows 2 and 3 are both 2, and row 4
    // is the second 1. A row number is therefore not always the position in the rule.
    ASSERT_EQ(Form1->ListBox2->Items(), (QStringList{QStringLiteral("«9»"), "Hub", "Cable", "Cable 2", "Hub"}));
    const TPartCase& c = GetParam();
    ClickRow(Form1->ListBox2, c.Row);
    Seam.BoxAnswers.push_back(TModalResult::Yes);
    Press(Form1->SpeedButton2);
    EXPECT_EQ(Seam.Boxes, std::vector<TBoxRequest>{Confirm()});
    EXPECT_EQ(PartsOf(1), c.Left);
    // Ring lists Hub too; removing Hub from Star must not touch the rule of another network.
    EXPECT_EQ(PartsOf(2), std::vector<int>{1});
    EXPECT_EQ(Form1->ListBox2->Items(), c.Listed);
    EXPECT_FALSE(Form1->SpeedButton2->Enabled());
    EXPECT_TRUE(Form1->SpeedButton5->Enabled());
    EXPECT_EQ(Form1->ListBox1->ItemIndex(), 3);
    ExpectMainListsMatchTables();
}

// Row 4 stands for the fourth constituent, so {9, 1, 2} is left and the first Hub stays. Row 2
// stands for Id 2, and removing that one constituent takes both Cable rows away.
INSTANTIATE_TEST_SUITE_P(Parts, DeletePartTest,
    testing::Values(TPartCase{"OneThatNamesNoFact", 0, {1, 2, 1}, {"Hub", "Cable", "Cable 2", "Hub"}},
        TPartCase{"FirstOfTwoEqualBehindOneThatNamesNoFact", 1, {9, 2, 1},
            {QStringLiteral("«9»"), "Cable", "Cable 2", "Hub"}},
        TPartCase{"SecondOfTwoEqual", 4, {9, 1, 2}, {QStringLiteral("«9»"), "Hub", "Cable", "Cable 2"}},
        TPartCase{"OneThatNamesTwoFacts", 2, {9, 1, 1}, {QStringLiteral("«9»"), "Hub", "Hub"}}),
    testcases::NameOfCase);

// A base loaded from a file whose network Star lists Id 77, which no fact has: the
// editor lists it as the answer lists do, and it can be removed like any other.
TEST_F(EditorTest, AConstituentThatNamesNoFactIsShownByItsIdAndCanBeRemoved)
{
    TTempDir dir;
    WriteBytes(dir / "dangling.dat",
        oddbase::Bytes({oddbase::Record(1, "Hub"), oddbase::Record(3, "Star", {77, 1}, 1)}));
    // Both answers must be waiting before the menu item is triggered, since the load runs inside
    // the trigger.
    Seam.BoxAnswers = {TModalResult::Yes};
    Seam.FileAnswers = {QString::fromStdString(dir / "dangling.dat")};
    FmMain->N2->trigger();
    ASSERT_EQ(FmMain->ListBox5->Items(), QStringList{"Star"});
    // The network has to be chosen as a goal before the button can produce the answer that serves
    // as the model for the editor's list.
    DoubleClickRow(FmMain->ListBox5, 0);
    QTest::mouseClick(FmMain->SpeedButton1, Qt::LeftButton);
    const QStringList answer = FmMain->lbneobh->Items();
    ASSERT_EQ(answer, (QStringList{QStringLiteral("«77»"), "Hub"}));

    // Drops the boxes raised so far, so that the later comparison sees the editor's confirmation
    // alone.
    Seam.Boxes.clear();
    Open();
    ClickRow(Form1->ListBox1, 1);
    EXPECT_EQ(Form1->ListBox2->Items(), answer);
    ClickRow(Form1->ListBox2, 0);
    Seam.BoxAnswers.push_back(TModalResult::Yes);
    Press(Form1->SpeedButton2);
    EXPECT_EQ(Seam.Boxes, std::vector<TBoxRequest>{Confirm()});
    EXPECT_EQ(PartsOf(1), std::vector<int>{1});
    EXPECT_EQ(Form1->ListBox2->Items(), QStringList{"Hub"});
    ExpectMainListsMatchTables();
}

// Tables whose rules do not lie in the order of their facts: after a deletion ListBox5
// still lists them rule by rule, so that each row chooses its own rule's network.
TEST_F(EditorTest, ADeletionListsTheNetworksInTheOrderOfRules)
{
    AddFact(1, "Hub");
    AddFact(2, "Ring");
    AddFact(3, "Star");
    AddFact(4, "Spare");
    AddRule(3, {1});
    AddRule(2, {1, 1});
    // Filled in fact order; the rules then change places, as neither a load nor the
    // editor leaves them.
    std::swap(Rules[1], Rules[2]);
    // RuleFact runs parallel to Rules, so both swap together; otherwise each rule would point at
    // the other's fact.
    std::swap(RuleFact[1], RuleFact[2]);
    ShowBase();
    // Fact order would give Ring before Star, so this result can come only from the order of the
    // rules.
    ASSERT_EQ(FmMain->ListBox5->Items(), (QStringList{"Star", "Ring"}));
    Open();
    // Row 3 is Spare, which no rule lists. The deletion rebuilds the lists while both rules stay
    // as they are.
    ClickRow(Form1->ListBox1, 3);
    Seam.BoxAnswers.push_back(TModalResult::Yes);
    Press(Form1->SpeedButton5);
    EXPECT_EQ(FactNames(), (QStringList{"Hub", "Ring", "Star"}));
    EXPECT_EQ(FmMain->ListBox3->Items(), FactNames());
    EXPECT_EQ(FmMain->ListBox5->Items(), (QStringList{"Star", "Ring"}));
    Close();
    // Row 0 must lead to rule 1, the one of Star with Id 3. Had the list been rebuilt in fact
    // order, the row would read Ring.
    DoubleClickRow(FmMain->ListBox5, 0);
    EXPECT_EQ(FmMain->seti->Items(), QStringList{"Star"});
    EXPECT_EQ(GoalCount, 1);
    EXPECT_EQ(Goals[1], 3);
}

TEST_F(EditorTest, TheLastConstituentGoesAndTheRuleStays)
{
    AddFact(1, "Hub");
    AddFact(2, "Star");
    AddRule(2, {1});
    ShowBase();
    Open();
    ClickRow(Form1->ListBox1, 1);
    ClickRow(Form1->ListBox2, 0);
    Seam.BoxAnswers.push_back(TModalResult::Yes);
    Press(Form1->SpeedButton2);
    ASSERT_EQ(RuleCount, 1);
    // A rule with no constituents is still a rule, which is why Star remains in ListBox5.
    EXPECT_EQ(Rules[1].Count, 0);
    EXPECT_EQ(Form1->ListBox2->Count(), 0);
    EXPECT_EQ(FmMain->ListBox5->Items(), QStringList{"Star"});
    // Hub is no longer used and can go.
    ClickRow(Form1->ListBox1, 0);
    Seam.BoxAnswers.push_back(TModalResult::Yes);
    Press(Form1->SpeedButton5);
    EXPECT_EQ(FactNames(), QStringList{"Star"});
}

// A loaded base in which a simple fact and a network share the Id 5: each fact keeps
// its own rule through a deletion, and every row of ListBox5 stands for a rule.
class SharedIdDeleteTest : public EditorTest, public testing::WithParamInterface<int> {};

// The parameter is the row of ListBox1 to delete: 1 is Simple, which shares its Id with Net, and 3
// is Spare.
TEST_P(SharedIdDeleteTest, KeepsEachRuleWithItsOwnFactAndListBox5RowForRow)
{
    // Simple lies before Net with the same Id 5, so a search by Id alone would meet the wrong fact
    // first.
    const std::string file = oddbase::Bytes({oddbase::Record(1, "Part"), oddbase::Record(5, "Simple"),
        oddbase::Record(5, "Net", {1, 1}, 1), oddbase::Record(7, "Spare")});
    TTempDir dir;
    WriteBytes(dir / "shared.dat", file);
    // The tables are loaded directly and not through the menu, so the main window's lists are
    // filled by hand below.
    kb::LoadBaseFile(dir / "shared.dat");
    FmMain->ListBox3->Clear();
    FmMain->ListBox5->Clear();
    for (const QString& name : FactNames())
        FmMain->ListBox3->Add(name);
    FmMain->ListBox5->Add(QStringLiteral("Net"));

    Open();
    ClickRow(Form1->ListBox1, 1);
    EXPECT_EQ(Form1->ListBox2->Count(), 0) << "the simple fact has no constituents of its own";
    const int deleted = GetParam();
    ClickRow(Form1->ListBox1, deleted);
    Seam.BoxAnswers.push_back(TModalResult::Yes);
    Press(Form1->SpeedButton5);

    ASSERT_EQ(RuleCount, 1);
    EXPECT_EQ(PartsOf(1), (std::vector<int>{1, 1}));
    EXPECT_EQ(FmMain->ListBox5->Items(), QStringList{"Net"});
    // The row of Net depends on the case: 1 once Simple is gone, 2 when Spare was deleted behind
    // it.
    const int net = int(FactNames().indexOf(QStringLiteral("Net")));
    ClickRow(Form1->ListBox1, net);
    EXPECT_EQ(Form1->ListBox2->Items(), (QStringList{"Part", "Part"}));
    Close();
    DoubleClickRow(FmMain->ListBox5, 0);
    EXPECT_TRUE(FmMain->seti->Items().contains(QStringLiteral("Net"))) << "the row chooses its network";
}

INSTANTIATE_TEST_SUITE_P(Rows, SharedIdDeleteTest, testing::Values(1, 3),
    [](const testing::TestParamInfo<int>& info) { return std::string(info.param == 1 ? "TheSimpleFact" : "AnUnrelatedFact"); });

} // namespace
