// Adding facts in the editor as the user does it: the enabled states while adding, the
// name typed, the picks, the capacities, and a base built from nothing.
#include "support/editor_test.h"
#include "support/filetest.h"

#include "kb/cp1251.h"

#include <QApplication>
#include <QClipboard>

#include <cctype>
#include <functional>

namespace {

// Drives the fact editor through its own controls and compares the button states, list rows,
// message boxes and shared tables with what is expected. A test that needs an existing base fills
// the tables with AddFact and AddRule, calls ShowBase, and only then opens the editor. Picks
// gather in Picks and ListBox4 until "Добавить" turns them into a rule (RadioGroup1 row 1) or
// drops them with a simple fact (row 0). List rows count from 0 while the tables and Ids count
// from 1, so in a freshly built base row 0 is fact 1. Boxes end up in Seam.Boxes, and a
// confirmation needs its answer queued in Seam.BoxAnswers before the click that asks for it.
struct TAddStates {
    bool Pick;  // SpeedButton11
    bool Picks; // ListBox4 and Label5
    bool Add;   // SpeedButton9
};

// One continuous session: each step starts from the state the step before it left behind, so a
// step cannot be moved, dropped or run alone without changing the expectations below it.
TEST_F(EditorTest, EnabledStatesWhileAddingFollowEachEvent)
{
    AddFact(1, "Hub");
    AddFact(2, "Cable");
    ShowBase();
    struct Step {
        const char* Event;
        // Only the steps that call Open capture this; the other helpers are reachable from a
        // lambda without a capture.
        std::function<void()> Do;
        TAddStates Expect;
        int PickCount;
        // Equal to PickCount in each row of the table, because the list and the array of picks
        // have to grow and empty together.
        int Picked; // rows of ListBox4
        QWidget* Focus; // nullptr: not looked at
        std::vector<TBoxRequest> Boxes;
    };
    QWidget* const edit = Form1->Edit1;
    QWidget* const facts = Form1->ListBox1;
    // The same event can give different states depending on the history. Choosing row 1 with no
    // picks turns the pick button on and leaves "Добавить" as it was, while the first pick in row
    // 1 swaps the two: picking goes off and adding comes on.
    const Step steps[] = {
        {"window created", [] {}, {true, true, false}, 0, 0, nullptr, {}},
        {"FormActivate", [this] { Open(); }, {false, false, false}, 0, 0, nullptr, {}},
        {"RadioGroup1Click, row 1, Edit1 empty", [] { ChooseType(1); }, {true, true, false}, 0, 0, edit, {}},
        {"Edit1Change, row 1, nothing picked", [] { Type("Net"); }, {true, true, false}, 0, 0, nullptr, {}},
        {"ListBox1Click, row 1", [] { ClickRow(Form1->ListBox1, 0); }, {true, true, false}, 0, 0, nullptr, {}},
        {"pick, row 1", [] { Press(Form1->SpeedButton11); }, {false, true, true}, 1, 1, nullptr, {}},
        {"RadioGroup1Click, row 0", [] { ChooseType(0); }, {false, false, true}, 1, 1, edit, {}},
        {"Edit1 emptied by hand", [] { ClearEdit(); }, {false, false, true}, 1, 1, nullptr, {}},
        {"\"Добавить\", row 0, Edit1 empty", [] { Press(Form1->SpeedButton9); }, {false, false, true}, 1, 1,
            nullptr, {Plain(QStringLiteral("Введите данные!"))}},
        {"ListBox1Click, row 0", [] { ClickRow(Form1->ListBox1, 1); }, {false, false, true}, 1, 1, nullptr, {}},
        {"pick by double click, row 0", [] { Pick(1); }, {false, false, true}, 2, 2, nullptr, {}},
        {"Edit1Change, row 0", [] { Type("Switch"); }, {false, false, true}, 2, 2, nullptr, {}},
        // The simple fact takes the picks' rows with the picks.
        {"\"Добавить\" past its input tests, row 0", [] { Press(Form1->SpeedButton9); }, {false, false, false}, 0,
            0, facts, {}},
        {"RadioGroup1Click, row 1, Edit1 empty again", [] { ChooseType(1); }, {true, true, false}, 0, 0, edit, {}},
        {"Edit1Change, row 1, nothing picked since", [] { Type("Net"); }, {true, true, false}, 0, 0, nullptr, {}},
        {"ListBox1Click, row 1 again", [] { ClickRow(Form1->ListBox1, 0); }, {true, true, false}, 0, 0, nullptr, {}},
        {"pick, row 1, with a name", [] { Press(Form1->SpeedButton11); }, {false, true, true}, 1, 1, nullptr, {}},
        {"\"Добавить\" past its input tests, row 1", [] { Press(Form1->SpeedButton9); }, {false, true, false}, 0, 0,
            facts, {}},
        // A name with the type "Порождаемый" and nothing picked: "Добавить" stays off,
        // and only a RadioGroup1Click for row 0 would enable it.
        {"Edit1Change, row 1, after adding", [] { Type("Ring"); }, {false, true, false}, 0, 0, nullptr, {}},
        {"FormClose", [] { Close(); }, {false, true, false}, 0, 0, nullptr, {}},
        {"FormActivate again, a name kept in Edit1", [this] { Open(); }, {false, false, false}, 0, 0, nullptr, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.Event);
        // Remembered so that only the boxes raised by this step are compared; a box from an
        // earlier step would otherwise fail all the later ones.
        const std::size_t before = Seam.Boxes.size();
        step.Do();
        EXPECT_EQ(Form1->SpeedButton11->Enabled(), step.Expect.Pick);
        EXPECT_EQ(Form1->ListBox4->isEnabled(), step.Expect.Picks);
        EXPECT_EQ(Form1->Label5->isEnabled(), step.Expect.Picks);
        EXPECT_EQ(Form1->SpeedButton9->Enabled(), step.Expect.Add);
        EXPECT_EQ(PickCount, step.PickCount);
        EXPECT_EQ(Form1->ListBox4->Count(), step.Picked);
        // Focus is checked for the radio clicks, which send the user to Edit1, and for the two
        // successful additions, which send the user to ListBox1.
        if (step.Focus) {
            EXPECT_EQ(QApplication::focusWidget(), step.Focus);
        }
        EXPECT_EQ(BoxesSince(before), step.Boxes);
    }
    // The name typed last outlives closing and reopening the editor, but the type does not: it was
    // row 1 at closing and is back at row 0.
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("Ring"));
    EXPECT_EQ(Form1->RadioGroup1->ItemIndex(), 0);
    // Switch comes from the addition in row 0 and Net from the one in row 1; the refused empty
    // name left no fact.
    EXPECT_EQ(FactNames(), (QStringList{"Hub", "Cable", "Switch", "Net"}));
    ExpectMainListsMatchTables();
}

TEST_F(EditorTest, TheFirstFactOfAnEmptyBaseHasId1)
{
    Open();
    AddThroughEditor("Hub");
    ASSERT_EQ(FactCount, 1);
    // Slot 0 of Facts is not used, so the first fact sits at index 1 and its Id has the same
    // number.
    EXPECT_EQ(Facts[1].Id, 1);
    EXPECT_EQ(Form1->ListBox1->Items(), QStringList{"Hub"});
    EXPECT_EQ(FmMain->ListBox3->Items(), QStringList{"Hub"});
    // A simple fact goes into the list of all facts, ListBox3, but not into ListBox5, which lists
    // the derived ones.
    EXPECT_EQ(FmMain->ListBox5->Count(), 0);
    EXPECT_EQ(RuleCount, 0);
    EXPECT_TRUE(Form1->Edit1->text().isEmpty());
    EXPECT_TRUE(Seam.Boxes.empty());
}

// One typed name against a base that holds a single fact. When Added is false no new fact is
// expected, so Listed stays empty and is not read.
struct TNameCase {
    const char* Shows;
    QString Stored; // the one fact there beforehand
    QString Typed;
    bool Added;
    QString Listed; // the name stored and listed for the new fact
};

class EditorNameTest : public EditorTest, public testing::WithParamInterface<TNameCase> {};

const QString Forty = QStringLiteral("Концентратор на сорок символов ровно!...");

// The duplicate test sees the whole typed text, and the cut to 40 happens only on storing. With
// Forty stored, typing Forty is refused, but Forty plus "12345" differs from it, is accepted, and
// is then stored as a second fact with the same 40 characters.
TEST_P(EditorNameTest, TheWholeTextIsTestedAndTheFirst40CharactersStored)
{
    const TNameCase& c = GetParam();
    // The cases for 40 and 45 characters mean nothing if this text is edited to another length, so
    // the length is asserted first.
    ASSERT_EQ(Forty.size(), 40);
    AddFact(1, c.Stored.toStdString().c_str());
    ShowBase();
    Open();
    // Simple comes first and derived second, because the deletion at the end of the loop body
    // prepares the base for the derived round.
    for (const int type : {0, 1}) {
        SCOPED_TRACE(type == 0 ? "simple" : "derived");
        const int facts = FactCount;
        const std::size_t boxes = Seam.Boxes.size();
        // The derived variant picks row 0, the fact stored beforehand, so it has a valid
        // constituent and only the name decides the outcome.
        AddThroughEditor(c.Typed, type == 0 ? std::vector<int>{} : std::vector<int>{0});
        if (c.Added) {
            ASSERT_EQ(FactCount, facts + 1);
            EXPECT_EQ(NameText(Facts[FactCount].Name), c.Listed);
            EXPECT_EQ(Form1->ListBox1->Item(FactCount - 1), c.Listed);
            EXPECT_TRUE(BoxesSince(boxes).empty());
        } else {
            EXPECT_EQ(FactCount, facts);
            EXPECT_EQ(BoxesSince(boxes), std::vector<TBoxRequest>{Plain(QStringLiteral("Факт уже существует в базе!"))});
        }
        // Either way the command's last step ran.
        EXPECT_TRUE(Form1->Edit1->text().isEmpty());
        EXPECT_EQ(PickCount, 0);
        EXPECT_EQ(Form1->ListBox4->Count(), 0);
        EXPECT_FALSE(Form1->SpeedButton9->Enabled());
        ExpectMainListsMatchTables();
        if (c.Added && type == 0) {
            // Make room for the derived variant under the same name.
            Seam.BoxAnswers.push_back(TModalResult::Yes);
            // New facts are listed last, so row FactCount - 1 is the one just added. For "hub" the
            // count goes from 1 to 2 and back to 1, and the derived round meets the same base as
            // the simple one. A refused name added nothing, so nothing is deleted then.
            ClickRow(Form1->ListBox1, FactCount - 1);
            Press(Form1->SpeedButton5);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Names, EditorNameTest,
    testing::Values(
        TNameCase{"the same text is refused", "Hub", "Hub", false, {}},
        TNameCase{"another letter case is another fact", "Hub", "hub", true, "hub"},
        TNameCase{"a trailing blank makes another fact", "Hub", "Hub ", true, "Hub "},
        TNameCase{"a leading blank makes another fact", "Hub", " Hub", true, " Hub"},
        TNameCase{"blanks alone are a name", "Hub", "   ", true, "   "},
        TNameCase{"40 characters are kept whole", "Hub", Forty, true, Forty},
        TNameCase{"45 characters are cut to 40", "Hub", Forty + QStringLiteral("12345"), true, Forty},
        TNameCase{"a text longer than a stored name of 40 is never a duplicate", Forty,
            Forty + QStringLiteral("12345"), true, Forty},
        TNameCase{"a stored name of 40 typed again is refused", Forty, Forty, false, {}}),
    [](const testing::TestParamInfo<TNameCase>& info) {
        // Google Test takes only letters, digits and underscores in these names, so "40 characters
        // are kept whole" becomes "40_characters_are_kept_whole". Two descriptions that differ
        // only in punctuation would collide.
        std::string name;
        // The cast inside the loop is needed because isalnum is undefined for a negative char
        // other than EOF.
        for (const char ch : std::string(info.param.Shows))
            name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

// Picks are neither sorted nor merged: rows 1, 0, 1 stand for Ids 2, 1, 2, and the rule has to
// hold exactly that sequence, repeated Cable included.
TEST_F(EditorTest, ADerivedFactTakesThePicksInOrderAndIsANetwork)
{
    AddFact(1, "Hub");
    AddFact(2, "Cable");
    ShowBase();
    Open();
    ChooseType(1);
    Pick(1);
    Pick(0);
    Pick(1);
    EXPECT_EQ(Form1->ListBox4->Items(), (QStringList{"Cable", "Hub", "Cable"}));
    // Later picks do not move the selection, which stays on the first row.
    EXPECT_EQ(Form1->ListBox4->ItemIndex(), 0);
    Type("Star");
    Press(Form1->SpeedButton9);
    ASSERT_EQ(RuleCount, 1);
    // Two facts exist already, so the derived fact itself takes Id 3, and the rule refers to it by
    // that Id.
    EXPECT_EQ(Rules[1].Id, 3);
    EXPECT_EQ(PartsOf(1), (std::vector<int>{2, 1, 2}));
    EXPECT_EQ(Rules[1].IsGoal, 1);
    EXPECT_EQ(Form1->ListBox1->Items(), (QStringList{"Hub", "Cable", "Star"}));
    EXPECT_EQ(FmMain->ListBox5->Items(), QStringList{"Star"});
    ExpectMainListsMatchTables();
    EXPECT_EQ(Form1->ListBox4->Count(), 0);
    EXPECT_EQ(PickCount, 0);
    EXPECT_TRUE(Seam.Boxes.empty());
}

TEST_F(EditorTest, ADerivedFactWithoutPicksIsRefusedAndKeepsEverything)
{
    AddFact(1, "Hub");
    ShowBase();
    Open();
    // The order matters. Typing in row 0 enables "Добавить", and switching to row 1 leaves it
    // enabled; typing after the switch would keep it off, and the refusal could not be reached
    // through the button.
    Type("Star");
    ChooseType(1);
    EXPECT_TRUE(Form1->SpeedButton9->Enabled());
    Press(Form1->SpeedButton9);
    EXPECT_EQ(Seam.Boxes, std::vector<TBoxRequest>{Plain(QStringLiteral("Неверно заданы данные!"))});
    EXPECT_EQ(FactCount, 1);
    // Unlike a duplicate name, missing picks leave the text in place, so the user can pick
    // constituents and press again.
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("Star"));
    EXPECT_TRUE(Form1->SpeedButton9->Enabled());
}

// Closing keeps the picks and the next opening lists them again, so that the next
// derived fact receives exactly the rows shown; a simple fact, and a consultation's
// «Результат» while the editor is closed, empty them.
enum class TBetween { CloseButton, CloseBox, SimpleFact, ResultInMainWindow };

// One way of interrupting the picking, with the picks and the facts expected right after it.
struct TPicksBetweenCase {
    const char* Shows;
    TBetween Between;
    QStringList Kept;  // ListBox4 afterwards, and the parts that Star receives first
    QStringList Facts; // after the step
};

class PicksBetweenTest : public EditorTest, public testing::WithParamInterface<TPicksBetweenCase> {
protected:
    // Carries out the interruption and leaves the editor open in row 0, whichever way was chosen,
    // so that the test can go on from one common state.
    void Step(TBetween how)
    {
        switch (how) {
        case TBetween::CloseButton:
            Close();
            break;
        case TBetween::CloseBox:
            Form1->close();
            break;
        case TBetween::SimpleFact:
            ChooseType(0);
            Type("Switch");
            Press(Form1->SpeedButton9);
            // The editor was never closed here, so the reopening and its checks below are skipped.
            return;
        case TBetween::ResultInMainWindow:
            Close();
            // Hub has to be chosen in the main window first, so that the consultation has a
            // component to work on.
            DoubleClickRow(FmMain->ListBox3, 0);
            QTest::mouseClick(FmMain->SpeedButton1, Qt::LeftButton);
            EXPECT_EQ(Seam.Boxes.size(), 1u); // no network of Hub alone
            // The box about the missing network is expected and already counted; the test later
            // requires that no boxes are left.
            Seam.Boxes.clear();
            break;
        }
        Open();
        EXPECT_EQ(Form1->RadioGroup1->ItemIndex(), 0);
        // The list is disabled because reopening returns to row 0, even when it still shows the
        // kept picks.
        EXPECT_FALSE(Form1->ListBox4->isEnabled());
    }
};

// Three picks are made, the interruption follows, and one more pick of Cable is added. Kept picks
// give Hub, Cable, Hub, Cable and thus parts 1, 2, 1, 2; dropped picks give Cable alone and thus
// part 2. A mismatch between ListBox4 and Picks would show up as a rule other than the one on
// screen.
TEST_P(PicksBetweenTest, TheNextDerivedFactReceivesExactlyTheRowsShown)
{
    AddFact(1, "Hub");
    AddFact(2, "Cable");
    ShowBase();
    Open();
    ChooseType(1);
    Pick(0);
    Pick(1);
    Pick(0);
    ASSERT_EQ(Form1->ListBox4->Count(), 3);
    Step(GetParam().Between);
    EXPECT_EQ(Form1->ListBox4->Items(), GetParam().Kept);
    EXPECT_EQ(PickCount, GetParam().Kept.size());
    EXPECT_EQ(FactNames(), GetParam().Facts);
    // No rule may come from the interruption itself, so that Rules[1] below is surely Star.
    EXPECT_EQ(RuleCount, 0);

    ChooseType(1);
    Type("Star");
    Pick(1);
    QStringList shown = GetParam().Kept;
    shown.append("Cable");
    EXPECT_EQ(Form1->ListBox4->Items(), shown);
    Press(Form1->SpeedButton9);
    EXPECT_TRUE(Seam.Boxes.empty());
    ASSERT_EQ(RuleCount, 1);
    EXPECT_EQ(NameOfId(Rules[1].Id), QStringLiteral("Star"));
    std::vector<int> parts;
    // Only Hub and Cable are ever picked, so two Ids are enough to translate the shown names.
    for (const QString& name : shown)
        parts.push_back(name == "Hub" ? 1 : 2);
    EXPECT_EQ(PartsOf(1), parts);
    EXPECT_EQ(Form1->ListBox4->Count(), 0);
    EXPECT_EQ(PickCount, 0);
    ExpectMainListsMatchTables();
}

INSTANTIATE_TEST_SUITE_P(Picks, PicksBetweenTest,
    testing::Values(
        TPicksBetweenCase{"KeptWhenClosedByItsButton", TBetween::CloseButton, {"Hub", "Cable", "Hub"}, {"Hub", "Cable"}},
        TPicksBetweenCase{"KeptWhenClosedByTheCloseBox", TBetween::CloseBox, {"Hub", "Cable", "Hub"}, {"Hub", "Cable"}},
        TPicksBetweenCase{"DroppedByASimpleFact", TBetween::SimpleFact, {}, {"Hub", "Cable", "Switch"}},
        TPicksBetweenCase{"DroppedByAResultInTheMainWindow", TBetween::ResultInMainWindow, {}, {"Hub", "Cable"}}),
    testcases::NameOfCase);

// A duplicate name ends the command as a success does: name and picks are both cleared, although
// no fact and no rule was added.
TEST_F(EditorTest, AnExistingNameForADerivedFactDiscardsThePicks)
{
    AddFact(1, "Hub");
    ShowBase();
    Open();
    AddThroughEditor("Hub", {0});
    EXPECT_EQ(Seam.Boxes, std::vector<TBoxRequest>{Plain(QStringLiteral("Факт уже существует в базе!"))});
    EXPECT_EQ(FactCount, 1);
    EXPECT_EQ(RuleCount, 0);
    EXPECT_EQ(PickCount, 0);
    EXPECT_EQ(Form1->ListBox4->Count(), 0);
    EXPECT_TRUE(Form1->Edit1->text().isEmpty());
    EXPECT_FALSE(Form1->SpeedButton9->Enabled());
    ExpectMainListsMatchTables();
}

TEST_F(EditorTest, PicksLeaveTheMainWindowsChosenComponentsAlone)
{
    AddFact(1, "Hub");
    AddFact(2, "Cable");
    AddFact(3, "Switch");
    ShowBase();
    // Set directly, as if Hub and Cable had been chosen in the main window. The editor keeps its
    // picks in an array of its own, so picking Switch must add Id 3 there and leave these three
    // values untouched.
    Selected[1] = 1;
    Selected[2] = 2;
    SelCount = 2;
    Open();
    Pick(2);
    EXPECT_EQ(Selected[1], 1);
    EXPECT_EQ(Selected[2], 2);
    EXPECT_EQ(SelCount, 2);
    EXPECT_EQ(PickIds(), std::vector<int>{3});
}

// The disabled ListBox4 does not stop a double click in ListBox1 from being recorded as a pick.
// For a simple fact the pick has no effect on the result: Switch is added and no rule appears.
TEST_F(EditorTest, APickOfADoubleClickCountsAlsoForASimpleFact)
{
    AddFact(1, "Hub");
    ShowBase();
    Open();
    Type("Switch");
    Pick(0);
    EXPECT_FALSE(Form1->ListBox4->isEnabled());
    EXPECT_EQ(Form1->ListBox4->Items(), QStringList{"Hub"});
    EXPECT_EQ(PickIds(), std::vector<int>{1});
    Press(Form1->SpeedButton9);
    EXPECT_EQ(FactNames(), (QStringList{"Hub", "Switch"}));
    EXPECT_EQ(RuleCount, 0);
}

TEST_F(EditorTest, APickWithNoFactSelectedDoesNothing)
{
    AddFact(1, "Hub");
    ShowBase();
    Open();
    ChooseType(1);
    ASSERT_TRUE(Form1->SpeedButton11->Enabled());
    Press(Form1->SpeedButton11);
    // Row 0 is the only row, so a point 40 pixels below its bottom edge lies in the blank part of
    // the list and the double click hits no fact.
    const QRect last = Form1->ListBox1->RowRect(0);
    QTest::mouseDClick(Form1->ListBox1->viewport(), Qt::LeftButton, {}, QPoint(10, last.bottom() + 40));
    EXPECT_EQ(PickCount, 0);
    EXPECT_EQ(Form1->ListBox4->Count(), 0);
    // A pick that succeeded would have switched this button off, so its staying on is further
    // proof that nothing was picked.
    EXPECT_TRUE(Form1->SpeedButton11->Enabled());
    EXPECT_TRUE(Seam.Boxes.empty());
}

// The row decides whether the Id of the deleted fact comes back, which is the harder case.
struct TDeletedPickCase {
    const char* Shows;
    int PickRow;   // row of ListBox1 picked, then deleted
};

class DeletedPickTest : public EditorTest, public testing::WithParamInterface<TDeletedPickCase> {};

// Picks hold Ids, and deleting a fact does not remove it from them. With row 2, Switch had Id 3
// and the new fact would get Id 3 again, so an unchecked rule for Star would name Star as its own
// constituent. The addition has to notice the deletion in both cases.
TEST_P(DeletedPickTest, ADerivedFactIsNeverMadeOfAFactNoLongerThere)
{
    AddFact(1, "Hub");
    AddFact(2, "Cable");
    AddFact(3, "Switch");
    ShowBase();
    Open();
    ChooseType(1);
    Pick(0);
    Pick(GetParam().PickRow);
    Seam.BoxAnswers.push_back(TModalResult::Yes);
    ClickRow(Form1->ListBox1, GetParam().PickRow);
    Press(Form1->SpeedButton5);
    ASSERT_EQ(FactCount, 2);
    EXPECT_EQ(Form1->ListBox4->Count(), 2); // the deleted fact's name stays among the picks
    Type("Star");
    // Removes the deletion's own confirmation, so that the comparison below sees only the refusal.
    Seam.Boxes.clear();
    Press(Form1->SpeedButton9);
    EXPECT_EQ(Seam.Boxes, std::vector<TBoxRequest>{Plain(
                              QStringLiteral("Среди составляющих есть удаленный факт! Выберите составляющие заново."))});
    EXPECT_EQ(FactCount, 2);
    EXPECT_EQ(RuleCount, 0);
    ExpectMainListsMatchTables();
    // The picks are dropped, the name stays for picks made anew.
    EXPECT_EQ(PickCount, 0);
    EXPECT_EQ(Form1->ListBox4->Count(), 0);
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("Star"));
    EXPECT_FALSE(Form1->SpeedButton9->Enabled());
    // The name is still in Edit1, so a single pick is enough to enable "Добавить" again.
    Pick(0);
    EXPECT_TRUE(Form1->SpeedButton9->Enabled());
    Press(Form1->SpeedButton9);
    ASSERT_EQ(RuleCount, 1);
    // Only the new pick of Hub counts; the Hub picked before the refusal must not come back as a
    // second part.
    EXPECT_EQ(PartsOf(1), std::vector<int>{1});
    EXPECT_EQ(NameOfId(Rules[1].Id), QStringLiteral("Star"));
}

INSTANTIATE_TEST_SUITE_P(Picks, DeletedPickTest,
    testing::Values(TDeletedPickCase{"a fact from the middle", 1},
        TDeletedPickCase{"the last fact, whose Id the new fact takes", 2}),
    [](const testing::TestParamInfo<TDeletedPickCase>& info) {
        // Named by position, so the fact from the middle has to stay first in the list of values
        // above.
        return info.index == 0 ? std::string("MiddleFact") : std::string("LastFactWhoseIdComesBack");
    });

// The limit on facts holds for both types, since a derived fact also takes a row of the fact
// table.
TEST_F(EditorTest, A51stFactIsRefused)
{
    for (int i = 1; i <= MaxFacts; ++i)
        AddFact(i, ("f" + std::to_string(i)).c_str());
    ShowBase();
    Open();
    for (const int type : {0, 1}) {
        SCOPED_TRACE(type);
        Seam.Boxes.clear();
        AddThroughEditor("Extra", type == 0 ? std::vector<int>{} : std::vector<int>{0});
        EXPECT_EQ(Seam.Boxes, std::vector<TBoxRequest>{Plain(QStringLiteral("В базе не может быть больше 50 фактов!"))});
        EXPECT_EQ(FactCount, MaxFacts);
        EXPECT_EQ(RuleCount, 0);
        EXPECT_EQ(Form1->ListBox1->Count(), MaxFacts);
        // Empties the field, so that the second round does not start with text left over from the
        // refused one.
        ClearEdit();
    }
    ExpectMainListsMatchTables();
}

TEST_F(EditorTest, A41stRuleIsRefused)
{
    AddFact(1, "Hub");
    // Builds one simple fact and MaxRules derived ones, each made of Hub. That is 41 facts, still
    // below the 50 allowed, so only the limit on rules can cause the refusal.
    for (int r = 1; r <= MaxRules; ++r) {
        AddFact(r + 1, ("n" + std::to_string(r)).c_str());
        AddRule(r + 1, {1});
    }
    ShowBase();
    Open();
    AddThroughEditor("Extra", {0});
    EXPECT_EQ(Seam.Boxes,
        std::vector<TBoxRequest>{Plain(QStringLiteral("В базе не может быть больше 40 порождаемых фактов!"))});
    EXPECT_EQ(FactCount, MaxRules + 1);
    EXPECT_EQ(RuleCount, MaxRules);
    // The refusal keeps both the pick and the name, which lets the step below reuse the name
    // without typing it again.
    EXPECT_EQ(PickIds(), std::vector<int>{1});
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("Extra"));
    // A simple fact still fits.
    ChooseType(0);
    Press(Form1->SpeedButton9);
    EXPECT_EQ(FactCount, MaxRules + 2);
    ExpectMainListsMatchTables();
}

TEST_F(EditorTest, An11thConstituentIsRefused)
{
    AddFact(1, "Hub");
    ShowBase();
    Open();
    ChooseType(1);
    // The same fact picked repeatedly fills the places one by one, so one fact is enough to reach
    // the limit.
    for (int i = 1; i <= TRule::MaxParts; ++i)
        Pick(0);
    EXPECT_TRUE(Seam.Boxes.empty());
    // The limit is reported at the pick itself, not at "Добавить", and the ten picks made before
    // it stay usable.
    Pick(0);
    EXPECT_EQ(Seam.Boxes, std::vector<TBoxRequest>{Plain(QStringLiteral("Нельзя выбрать больше 10 составляющих фактов!"))});
    EXPECT_EQ(PickCount, TRule::MaxParts);
    EXPECT_EQ(Form1->ListBox4->Count(), TRule::MaxParts);
    Type("Star");
    Press(Form1->SpeedButton9);
    ASSERT_EQ(RuleCount, 1);
    EXPECT_EQ(Rules[1].Count, TRule::MaxParts);
}

// A rule that the tables cannot take, met by AddComplexFact itself; "Добавить" tests
// both limits before it, so the operation is called directly.
struct TRefusedRuleCase {
    const char* Shows;
    int Rules;     // filled beforehand
    int PickCount; // picks of Hub
    QString Message;
};

class RefusedRuleTest : public EditorTest, public testing::WithParamInterface<TRefusedRuleCase> {};

// The fact and its rule have to go in together or not at all. If the fact were stored before the
// rule was refused, Extra would remain in the table or in ListBox1 without a rule, which the
// counts and the list comparison below would reveal.
TEST_P(RefusedRuleTest, AddComplexFactLeavesListsAndTablesAsTheyWere)
{
    const TRefusedRuleCase& c = GetParam();
    AddFact(1, "Hub");
    for (int r = 1; r <= c.Rules; ++r) {
        AddFact(r + 1, ("n" + std::to_string(r)).c_str());
        AddRule(r + 1, {1});
    }
    ShowBase();
    Open();
    // Written straight into the array from index 1, because picking by hand stops at MaxParts and
    // could not produce the second case.
    for (int m = 1; m <= c.PickCount; ++m)
        Picks[m] = 1;
    PickCount = c.PickCount;
    Type("Extra");

    Form1->AddComplexFact();

    EXPECT_EQ(Seam.Boxes, std::vector<TBoxRequest>{Plain(c.Message)});
    EXPECT_EQ(FactCount, c.Rules + 1);
    EXPECT_EQ(RuleCount, c.Rules);
    EXPECT_EQ(Form1->ListBox1->Items(), FactNames());
    ExpectMainListsMatchTables();
}

INSTANTIATE_TEST_SUITE_P(Rules, RefusedRuleTest,
    testing::Values(TRefusedRuleCase{"RulesFull", MaxRules, 1,
                        QStringLiteral("В базе не может быть больше 40 порождаемых фактов!")},
        TRefusedRuleCase{"MorePicksThanARuleHolds", 0, TRule::MaxParts + 1,
            QStringLiteral("Нельзя выбрать больше 10 составляющих фактов!")}),
    testcases::NameOfCase);

// The field filters typed and pasted text alike, and an accepted name has to arrive in the table
// in Windows-1251 bytes.
TEST_F(EditorTest, TheNameFieldTakesOnlyWhatWindows1251Holds)
{
    Open();
    Type(QStringLiteral("Сеть №1"));
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("Сеть №1"));
    Type(QStringLiteral("☃"));
    Type(QStringLiteral("😀"));
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("Сеть №1"));
    // One character outside the code page rejects the whole paste: the blank and «x» would be
    // allowed alone, yet none of it is inserted. The next paste, without that character, is
    // appended in full.
    QApplication::clipboard()->setText(QStringLiteral(" 中 «x»"));
    QTest::keyClick(Form1->Edit1, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("Сеть №1"));
    QApplication::clipboard()->setText(QStringLiteral(" «x»"));
    QTest::keyClick(Form1->Edit1, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("Сеть №1 «x»"));
    Press(Form1->SpeedButton9);
    ASSERT_EQ(FactCount, 1);
    // The stored name is compared as bytes, one for each of its 11 characters, and not as the
    // UTF-8 text of this source.
    std::string bytes;
    ASSERT_TRUE(kb::Utf8ToCp1251("Сеть №1 «x»", bytes));
    EXPECT_EQ(Facts[1].Name.View(), bytes);
    EXPECT_EQ(FmMain->ListBox3->Items(), QStringList{QStringLiteral("Сеть №1 «x»")});
}

TEST_F(EditorTest, ANameThatReachedTheFieldAroundItsCheckIsNotStored)
{
    Open();
    // Set by code, not by keys or the clipboard, so the character gets into the field and the
    // addition has to refuse it by its own test.
    Form1->Edit1->setText(QStringLiteral("Hub ☃"));
    Press(Form1->SpeedButton9);
    EXPECT_EQ(Seam.Boxes, std::vector<TBoxRequest>{Plain(QStringLiteral("Название содержит недопустимые символы!"))});
    EXPECT_EQ(FactCount, 0);
    EXPECT_EQ(FmMain->ListBox3->Count(), 0);
}

TEST_F(EditorTest, ABaseBuiltFromNothingIsMirroredInTheMainWindow)
{
    Open();
    AddThroughEditor("Hub");
    AddThroughEditor("Cable");
    AddThroughEditor(QStringLiteral("Сетевая карта"));
    AddThroughEditor("Star", {0, 1, 2});
    AddThroughEditor("Switch");
    // Rows 3 and 4 are Star and Switch, so a derived fact serves here as a constituent of another
    // one.
    AddThroughEditor("Big", {3, 4});
    AddThroughEditor("Spare");
    EXPECT_TRUE(Seam.Boxes.empty());
    EXPECT_EQ(FactIds(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    ASSERT_EQ(RuleCount, 2);
    EXPECT_EQ(PartsOf(1), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(PartsOf(2), (std::vector<int>{4, 5}));
    ExpectMainListsMatchTables();

    // Take Spare away again and a constituent of Star.
    ClickRow(Form1->ListBox1, 6);
    Seam.BoxAnswers.push_back(TModalResult::Yes);
    Press(Form1->SpeedButton5);
    ClickRow(Form1->ListBox1, 3);
    // ListBox2 shows the parts of the fact clicked just before, so Star has to be selected first.
    // Its row 1 is Cable, and removing it turns parts 1, 2, 3 into 1, 3, while Cable itself stays
    // among the facts.
    ClickRow(Form1->ListBox2, 1);
    Seam.BoxAnswers.push_back(TModalResult::Yes);
    Press(Form1->SpeedButton2);
    EXPECT_EQ(PartsOf(1), (std::vector<int>{1, 3}));
    Close();
    EXPECT_EQ(FmMain->ListBox3->Items(),
        (QStringList{"Hub", "Cable", QStringLiteral("Сетевая карта"), "Star", "Switch", "Big"}));
    EXPECT_EQ(FmMain->ListBox5->Items(), (QStringList{"Star", "Big"}));
    ExpectMainListsMatchTables();
}

TEST_F(EditorTest, ABaseBuiltFromNothingComesBackFromItsFile)
{
    Open();
    AddThroughEditor("Hub");
    AddThroughEditor("Cable");
    AddThroughEditor(QStringLiteral("Сетевая карта"));
    AddThroughEditor("Star", {0, 1, 2});
    AddThroughEditor("Switch");
    AddThroughEditor(QStringLiteral("Магистраль"), {3, 4, 3});
    Close();
    // Copies taken before saving, since the tables and lists are changed and then reloaded below.
    const std::vector<int> ids = FactIds();
    const QStringList names = FactNames();
    const std::vector<std::vector<int>> rules = RuleImage();
    const QStringList allFacts = FmMain->ListBox3->Items();
    const QStringList networks = FmMain->ListBox5->Items();
    // Each row starts with the Id of the derived fact and ends with its parts: Star is 4 with 1,
    // 2, 3, and the second network is 6 with 4, 5, 4. The repeated part checks that the file keeps
    // duplicates and order.
    ASSERT_EQ(rules, (std::vector<std::vector<int>>{{4, 1, 1, 2, 3}, {6, 1, 4, 5, 4}}));
    ASSERT_EQ(networks, (QStringList{"Star", QStringLiteral("Магистраль")}));

    TTempDir dir;
    // The name is given without an extension, while the load below asks for base.dat, so saving
    // has to add it.
    Seam.FileAnswers = {QString::fromStdString(dir / "base")};
    FmMain->N3->trigger();
    // Changed after saving, so that the load has something to undo.
    Open();
    AddThroughEditor("Spare");
    Close();
    // Loading replaces the current base and asks first, so the answer is ready before the menu
    // item is triggered.
    Seam.BoxAnswers = {TModalResult::Yes};
    Seam.FileAnswers = {QString::fromStdString(dir / "base.dat")};
    FmMain->N2->trigger();

    // Exactly one box in the whole test: the additions and the saving must have passed without a
    // message.
    ASSERT_EQ(Seam.Boxes.size(), 1u);
    EXPECT_EQ(Seam.Boxes[0].Text, QStringLiteral("Существующая база будет уничтожена. Загрузить новую базу?"));
    EXPECT_EQ(FactIds(), ids);
    EXPECT_EQ(FactNames(), names);
    EXPECT_EQ(RuleImage(), rules);
    EXPECT_EQ(FmMain->ListBox3->Items(), allFacts);
    EXPECT_EQ(FmMain->ListBox5->Items(), networks);
    // The editor has to list the loaded facts when it opens, without the Spare it showed before.
    Open();
    EXPECT_EQ(Form1->ListBox1->Items(), names);
}

} // namespace
