// The knowledge-base editor as the user drives it: opened from the main window's
// menu, typed into, clicked and double-clicked, every box answered through the seam.
#include "filetest.h"
#include "store_fill.h"
#include "support/seam.h"

#include "app/Quorvel2.h"
#include "editor/laba2.h"
#include "kb/cp1251.h"
#include "platform/names.h"
#include "kb/variables.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

using platform::TBoxRequest;
using platform::TModalResult;

namespace {

// Deleting a fact and deleting a constituent are both expected to ask with this one sentence, so a
// test tells the two apart by the button it pressed and by what changed, not by the box.
const QString Confirmation = QStringLiteral("Вы действительно хотите удалить факт?");

// Builds the whole expected request, so that a comparison with the recorded boxes covers text,
// caption, icon and button set at once. A change to any of the four in the editor fails every test
// that lists this box.
TBoxRequest Confirm()
{
    return {Confirmation, QStringLiteral("Подтверждение"), platform::TMsgIcon::Question,
        platform::TMsgButtons::YesNo};
}

// Searches the facts from index 1 and stops at the first match. Where two facts carry the same Id,
// as "Cable" and "Cable 2" do with Id 2 in the constituent tests, the earlier one gives the name.
// An Id that no fact carries gives an empty string.
QString NameOfId(int id)
{
    for (int i = 1; i <= FactCount; ++i)
        if (Facts[i].Id == id)
            return NameText(Facts[i].Name);
    return QString();
}

// Keeps the order of the table, so entry 0 belongs to Facts[1]. The tests rely on this shift by
// one between a list row and a table index.
QStringList FactNames()
{
    QStringList names;
    for (int i = 1; i <= FactCount; ++i)
        names << NameText(Facts[i].Name);
    return names;
}

// The names of the derived facts in the order of Rules.
QStringList RuleNames()
{
    QStringList names;
    // A rule whose Id names no fact still adds an entry, an empty one, so the result has as many
    // rows as there are rules and row r - 1 stays with Rules[r].
    for (int r = 1; r <= RuleCount; ++r)
        names << NameOfId(Rules[r].Id);
    return names;
}

std::vector<int> FactIds()
{
    std::vector<int> ids;
    for (int i = 1; i <= FactCount; ++i)
        ids.push_back(Facts[i].Id);
    return ids;
}

// The argument is the index in Rules, counted from 1, and not the Id of the derived fact: in a
// base whose only rule derives fact 3, its constituents are PartsOf(1).
std::vector<int> PartsOf(int rule)
{
    return storefill::Contents(Rules[rule].Parts, Rules[rule].Count);
}

// Each rule as its Id, its IsGoal and its constituents.
std::vector<std::vector<int>> RuleImage()
{
    std::vector<std::vector<int>> rules;
    for (int r = 1; r <= RuleCount; ++r) {
        // The constituents come last because their number varies. {4, 1, 1, 2, 3} reads as Id 4,
        // IsGoal 1 and the constituents 1, 2 and 3.
        std::vector<int> rule{Rules[r].Id, Rules[r].IsGoal};
        for (const int part : PartsOf(r))
            rule.push_back(part);
        rules.push_back(rule);
    }
    return rules;
}

std::vector<int> PickIds()
{
    return storefill::Contents(Picks, PickCount);
}

// Drives the editor by mouse and key events and then compares three things: the lists on screen,
// the global tables and the boxes recorded by the seam. The answer to a box must be queued before
// the click that raises it, because the command runs to its end inside that click.
class TEditorTest : public TWindowTest {
protected:
    // Lists the tables in the main window, as loading a base does.
    static void ShowBase()
    {
        // Emptying both lists first makes a repeated call replace the rows instead of adding to
        // them.
        FmMain->ListBox3->Clear();
        FmMain->ListBox5->Clear();
        for (const QString& name : FactNames())
            FmMain->ListBox3->Add(name);
        for (const QString& name : RuleNames())
            FmMain->ListBox5->Add(name);
    }
    // Compares complete lists, order included, so a fact or rule that was added, removed or moved
    // in only one of the two places is noticed.
    static void ExpectMainListsMatchTables()
    {
        EXPECT_EQ(FmMain->ListBox3->Items(), FactNames());
        EXPECT_EQ(FmMain->ListBox5->Items(), RuleNames());
    }

    // The editor has to be visible as soon as the trigger returns, so the test can go on working
    // in a window that was opened as modal. A failed ASSERT here leaves only this helper, and the
    // calling test carries on.
    void Open()
    {
        FmMain->N8->trigger();
        ASSERT_TRUE(Form1->isVisible());
        ASSERT_EQ(Seam.Modals.back(), Form1);
    }
    static void Close() { Press(Form1->SpeedButton1); }
    static void Press(platform::TSpeedButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Row 0 is "Простой" and row 1 is "Порождаемый". It is a real click, so the window's reaction
    // to a change of type runs as well.
    static void ChooseType(int row) { ClickRow(Form1->RadioGroup1, row); }
    // The row counts from 0, so row 0 picks Facts[1]. The double click also selects the row, which
    // lets a test press "Удалить" straight afterwards.
    static void Pick(int row) { DoubleClickRow(Form1->ListBox1, row); }
    // Types into Edit1 key by key; QTest::keyClicks carries Latin-1 only, so other
    // characters go as key events with their text.
    static void Type(const QString& text)
    {
        // The limit is 0x80, narrower than Latin-1, so a text holding « also takes the second
        // path. One such character sends the whole text that way. An empty text stays on the first
        // path and types nothing.
        bool latin = true;
        for (const QChar c : text)
            latin = latin && c.unicode() < 0x80;
        if (latin) {
            QTest::keyClicks(Form1->Edit1, text);
            return;
        }
        // Going by code point keeps a character outside the basic plane, such as 😀, in a single
        // key event instead of two halves of a surrogate pair. The length 1 is needed because c is
        // one value without a terminating zero.
        for (const char32_t c : text.toUcs4())
            QTest::sendKeyEvent(QTest::Click, Form1->Edit1, Qt::Key_unknown, QString::fromUcs4(&c, 1),
                Qt::NoModifier);
    }
    static void ClearEdit()
    {
        // Backspace removes what lies to the left of the cursor, so the cursor goes to the end
        // first. From the middle of the text the loop would reach the start with characters still
        // to its right and never finish. Each key also runs the field's change handling, as a
        // user's typing does.
        QTest::keyClick(Form1->Edit1, Qt::Key_End);
        while (!Form1->Edit1->text().isEmpty())
            QTest::keyClick(Form1->Edit1, Qt::Key_Backspace);
    }
    // Adds a fact as the user does: type, name, picks by row, "Добавить".
    void AddThroughEditor(const QString& name, std::vector<int> pickRows = {})
    {
        // The type follows from the picks: none means a simple fact, so a derived fact without
        // picks cannot be requested here. Type inserts into whatever Edit1 holds, and new picks
        // join those still in Picks, so the caller has to know both are empty or account for them.
        ChooseType(pickRows.empty() ? 0 : 1);
        Type(name);
        for (const int row : pickRows)
            Pick(row);
        Press(Form1->SpeedButton9);
    }
    std::vector<TBoxRequest> BoxesSince(std::size_t first) const
    {
        // The argument is the number of boxes recorded before a step, and the result is a copy of
        // those recorded after it, empty if there were none. Clearing Seam.Boxes in between would
        // put the start of the range past the end.
        return {Seam.Boxes.begin() + static_cast<std::ptrdiff_t>(first), Seam.Boxes.end()};
    }
};

// ---- the window as created ----

TEST_F(TEditorTest, ControlsStandWhereAndAsTheWindowIsDrawn)
{
    EXPECT_EQ(Form1->windowTitle(), QStringLiteral("Редактирование базы знаний"));
    // Equal minimum and maximum sizes are what keep the user from resizing the window, on which
    // the fixed positions below depend.
    EXPECT_EQ(Form1->minimumSize(), QSize(392, 449));
    EXPECT_EQ(Form1->maximumSize(), QSize(392, 449));
    EXPECT_EQ(Form1->pos(), QPoint(236, 179));
    EXPECT_TRUE(Form1->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(Form1->windowFlags() & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint));
    EXPECT_EQ(Form1->palette().color(QPalette::Window), Form1->palette().color(QPalette::Button));

    struct Control {
        const char* Name;
        QWidget* Widget;
        QRect Geometry;
        int FontPixels;
    };
    const Control controls[] = {
        {"ListBox1", Form1->ListBox1, {0, 24, 203, 217}, 13},
        {"ListBox2", Form1->ListBox2, {206, 24, 185, 181}, 13},
        {"RadioGroup1", Form1->RadioGroup1, {128, 274, 117, 37}, 13},
        {"Edit1", Form1->Edit1, {128, 312, 117, 21}, 11},
        {"ListBox4", Form1->ListBox4, {128, 338, 117, 107}, 11},
        {"SpeedButton11", Form1->SpeedButton11, {80, 432, 49, 13}, 11},
        {"SpeedButton9", Form1->SpeedButton9, {256, 416, 83, 29}, 11},
        {"SpeedButton1", Form1->SpeedButton1, {256, 316, 83, 29}, 11},
        {"SpeedButton5", Form1->SpeedButton5, {256, 210, 83, 29}, 11},
        {"SpeedButton2", Form1->SpeedButton2, {282, 248, 83, 29}, 11},
        {"Label5", Form1->Label5, {46, 344, 83, 69}, 11},
        {"Shape1", Form1->Shape1, {12, 226, 259, 219}, 11},
        {"Shape2", Form1->Shape2, {22, 224, 261, 209}, 11},
        {"Shape3", Form1->Shape3, {168, 214, 95, 29}, 11},
        {"Shape4", Form1->Shape4, {348, 196, 11, 59}, 11},
    };
    // The trace names the control in a failure message, since the checks in the loop are the same
    // for every row.
    for (const Control& c : controls) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Widget->geometry(), c.Geometry);
        EXPECT_EQ(c.Widget->font().family(), QStringLiteral("MS Sans Serif"));
        EXPECT_EQ(c.Widget->font().pixelSize(), c.FontPixels);
    }

    struct Label {
        QLabel* Widget;
        QPoint Pos;
        QString Text;
        int FontPixels;
    };
    const Label labels[] = {
        {Form1->Label1, {0, 6}, QStringLiteral("Все факты"), 16},
        {Form1->Label2, {212, 6}, QStringLiteral("Составляющие факты"), 16},
        {Form1->Label3, {28, 244}, QStringLiteral("Свойства добавляемого факта"), 16},
        {Form1->Label7, {72, 270}, QStringLiteral("Тип факта"), 11},
        {Form1->Label4, {94, 310}, QStringLiteral("Факт"), 11},
        {Form1->Label5, {46, 344}, QStringLiteral("Составляющие факты (только  для порождаемых)"), 11},
    };
    for (const Label& l : labels) {
        SCOPED_TRACE(l.Text.toStdString());
        EXPECT_EQ(l.Widget->pos(), l.Pos);
        EXPECT_EQ(l.Widget->text(), l.Text);
        EXPECT_EQ(l.Widget->font().pixelSize(), l.FontPixels);
        // Label5 wraps its text inside the fixed rectangle listed above, so the width of its text
        // says nothing about it. For the others, being at least as wide as the size hint means
        // that no text is cut off.
        if (l.Widget != Form1->Label5) { // sized to its text
            EXPECT_GE(l.Widget->width(), l.Widget->sizeHint().width());
        }
    }
    EXPECT_TRUE(Form1->Label5->wordWrap());

    EXPECT_EQ(Form1->RadioGroup1->Items(), (QStringList{QStringLiteral("Простой"), QStringLiteral("Порождаемый")}));
    EXPECT_EQ(Form1->RadioGroup1->visualItemRect(Form1->RadioGroup1->item(0)).height(), 16);
    EXPECT_EQ(Form1->ListBox4->count(), 0);
    // The list is empty when created, so a row is put in just to measure its height and taken out
    // again.
    Form1->ListBox4->Add(QStringLiteral("x"));
    EXPECT_EQ(Form1->ListBox4->visualItemRect(Form1->ListBox4->item(0)).height(), 13);
    Form1->ListBox4->Clear();
    EXPECT_TRUE(Form1->Edit1->text().isEmpty());
    EXPECT_EQ(Form1->SpeedButton9->text(), QStringLiteral("Добавить"));
    EXPECT_EQ(Form1->SpeedButton1->text(), QStringLiteral("Закрыть"));
    EXPECT_EQ(Form1->SpeedButton5->text(), QStringLiteral("Удалить"));
    EXPECT_EQ(Form1->SpeedButton2->text(), QStringLiteral("Удалить"));
    EXPECT_TRUE(Form1->SpeedButton11->text().isEmpty());
    // The two "Удалить" buttons share their text and their glyph and differ in layout direction,
    // so both directions are pinned down.
    EXPECT_EQ(Form1->SpeedButton2->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(Form1->SpeedButton5->layoutDirection(), Qt::LeftToRight);
}

TEST_F(TEditorTest, ButtonsShowTheirGlyphs)
{
    struct Glyph {
        platform::TSpeedButton* Button;
        const char* Name;
    };
    const Glyph glyphs[] = {
        {Form1->SpeedButton11, "red_arrow"},
        {Form1->SpeedButton9, "book"},
        {Form1->SpeedButton1, "door"},
        {Form1->SpeedButton5, "bin"},
        {Form1->SpeedButton2, "bin"},
    };
    for (const Glyph& g : glyphs) {
        SCOPED_TRACE(g.Name);
        // QImage compares the format as well as the pixels, so both sides are brought to ARGB32.
        // The button is asked for 16 by 16, and a resource of another size would not compare
        // equal.
        const QImage expected = QImage(QStringLiteral(":/glyphs/%1.png").arg(QLatin1String(g.Name)))
                                    .convertToFormat(QImage::Format_ARGB32);
        const QImage shown = g.Button->icon().pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
        // Two null images are equal, so without this check a missing resource could pass together
        // with a button that has no icon.
        ASSERT_FALSE(expected.isNull());
        EXPECT_EQ(shown, expected);
    }
}

TEST_F(TEditorTest, ShapesLieBeneathEveryOtherControl)
{
    QList<QWidget*> stack;
    // QObject::children() holds widgets in stacking order, the lowest first, but may also hold
    // objects that are not widgets, hence the cast.
    for (QObject* child : Form1->children())
        if (auto* w = qobject_cast<QWidget*>(child))
            stack << w;
    ASSERT_GE(stack.size(), 4);
    // The shapes overlap the controls, so their place at the bottom matters. Shape1 covers x from
    // 12 to 270 and y from 226 to 444, and Edit1 at (128, 312) lies inside it; a shape raised
    // above the field would cover it and take its clicks.
    EXPECT_EQ(stack.mid(0, 4), (QList<QWidget*>{Form1->Shape1, Form1->Shape2, Form1->Shape3, Form1->Shape4}));
}

TEST_F(TEditorTest, FocusMovesThroughTheListsAndTheField)
{
    QList<QWidget*> order;
    QWidget* w = Form1->ListBox1;
    // The focus chain is a ring that also runs through widgets Tab does not stop at, so those are
    // filtered out by their policy. The body has to run once before the test, because the walk
    // starts on the very widget that ends it. The limit of 20 bounds the collected list.
    do {
        if (w->focusPolicy() & Qt::TabFocus)
            order << w;
        w = w->nextInFocusChain();
    } while (w != Form1->ListBox1 && order.size() < 20);
    EXPECT_EQ(order, (QList<QWidget*>{Form1->ListBox1, Form1->Edit1, Form1->ListBox2, Form1->ListBox4,
                         Form1->RadioGroup1}));
    // With NoFocus a click on a button leaves the focus where it was. The focus expected after
    // "Добавить" in the steps below is therefore set by the command and not by the click.
    for (QWidget* button : {static_cast<QWidget*>(Form1->SpeedButton11), static_cast<QWidget*>(Form1->SpeedButton9),
             static_cast<QWidget*>(Form1->SpeedButton1), static_cast<QWidget*>(Form1->SpeedButton5),
             static_cast<QWidget*>(Form1->SpeedButton2)})
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
}

// ---- opening and closing ----

TEST_F(TEditorTest, EachOpeningListsTheFactsOnceAndEachClosingEmptiesTheLists)
{
    AddFact(1, "Hub");
    AddFact(2, "Сеть");
    AddRule(2, {1});
    ShowBase();
    // The second round shows that reopening does not list the facts twice, and it closes the
    // window by the other route.
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        Open();
        EXPECT_EQ(Form1->ListBox1->Items(), FactNames());
        EXPECT_EQ(Form1->RadioGroup1->ItemIndex(), 0);
        // The pick fills ListBox4, and the click on the derived fact in row 1 fills ListBox2 with
        // its one constituent. Without them the checks after closing would look at lists that were
        // empty anyway.
        Pick(0);
        ClickRow(Form1->ListBox1, 1);
        EXPECT_EQ(Form1->ListBox2->Count(), 1);
        EXPECT_EQ(Form1->ListBox4->Count(), 1);
        if (opening == 1)
            Close();
        else
            Form1->close(); // the close box of the title bar
        EXPECT_FALSE(Form1->isVisible());
        EXPECT_EQ(Form1->ListBox1->Count(), 0);
        EXPECT_EQ(Form1->ListBox2->Count(), 0);
        EXPECT_EQ(Form1->ListBox4->Count(), 0);
    }
    EXPECT_EQ(Seam.Modals, (std::vector<QDialog*>{Form1, Form1}));
    EXPECT_TRUE(Seam.Boxes.empty());
}

TEST_F(TEditorTest, EscapeDoesNotCloseTheWindow)
{
    Open();
    // QDialog by itself rejects on Escape, so the window stays open only if it keeps that key from
    // doing so.
    QTest::keyClick(Form1->Edit1, Qt::Key_Escape);
    EXPECT_TRUE(Form1->isVisible());
}

// ---- enabled states ----

struct TAddStates {
    bool Pick;  // SpeedButton11
    bool Picks; // ListBox4 and Label5
    bool Add;   // SpeedButton9
};

// The steps run in order in one window, and each expectation rests on all the steps before it. A
// step put in the middle changes the counts, the enabled states and the facts that later rows
// expect.
TEST_F(TEditorTest, EnabledStatesWhileAddingFollowEachEvent)
{
    AddFact(1, "Hub");
    AddFact(2, "Cable");
    ShowBase();
    struct Step {
        const char* Event;
        std::function<void()> Do;
        TAddStates Expect;
        // The picks are held twice, as Ids in Picks and as names in ListBox4, and the two counts
        // can part. With two picks they stand at 2 and 2; adding a simple fact makes them 0 and 2,
        // the next pick 1 and 3, and adding a derived fact 0 and 0.
        int PickCount;
        int Picked; // rows of ListBox4
        QWidget* Focus; // nullptr: not looked at
        std::vector<TBoxRequest> Boxes;
    };
    QWidget* const edit = Form1->Edit1;
    QWidget* const facts = Form1->ListBox1;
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
        {"\"Добавить\" past its input tests, row 0", [] { Press(Form1->SpeedButton9); }, {false, false, false}, 0,
            2, facts, {}},
        {"RadioGroup1Click, row 1, Edit1 empty again", [] { ChooseType(1); }, {true, true, false}, 0, 2, edit, {}},
        {"Edit1Change, row 1, ListBox4 not empty but PickCount 0", [] { Type("Net"); }, {true, true, false}, 0, 2,
            nullptr, {}},
        {"ListBox1Click, row 1 again", [] { ClickRow(Form1->ListBox1, 0); }, {true, true, false}, 0, 2, nullptr, {}},
        {"pick, row 1, with a name", [] { Press(Form1->SpeedButton11); }, {false, true, true}, 1, 3, nullptr, {}},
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
        // Taken before the step, so that only the boxes this step raised are compared; earlier
        // ones stay in the seam.
        const std::size_t before = Seam.Boxes.size();
        step.Do();
        EXPECT_EQ(Form1->SpeedButton11->Enabled(), step.Expect.Pick);
        EXPECT_EQ(Form1->ListBox4->isEnabled(), step.Expect.Picks);
        EXPECT_EQ(Form1->Label5->isEnabled(), step.Expect.Picks);
        EXPECT_EQ(Form1->SpeedButton9->Enabled(), step.Expect.Add);
        EXPECT_EQ(PickCount, step.PickCount);
        EXPECT_EQ(Form1->ListBox4->Count(), step.Picked);
        if (step.Focus) {
            EXPECT_EQ(QApplication::focusWidget(), step.Focus);
        }
        EXPECT_EQ(BoxesSince(before), step.Boxes);
    }
    // The name outlives closing and reopening, while the type goes back to row 0. "Добавить" stays
    // off although a name is there, since no change of the field or of the type has happened since
    // the opening.
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("Ring"));
    EXPECT_EQ(Form1->RadioGroup1->ItemIndex(), 0);
    // Only two of the three presses of "Добавить" store something: "Switch" as a simple fact and
    // "Net" as a derived one. The press with an empty field adds nothing, and "Ring" was never
    // submitted.
    EXPECT_EQ(FactNames(), (QStringList{"Hub", "Cable", "Switch", "Net"}));
    ExpectMainListsMatchTables();
}

struct TDeleteStates {
    bool DeleteFact; // SpeedButton5
    bool DeletePart; // SpeedButton2
};

// The steps follow one base through refusals and deletions, so each row depends on the ones before
// it. Both buttons keep their enabled state across closing and reopening, and the steps after that
// show that pressing them with nothing selected raises no box and changes nothing.
TEST_F(TEditorTest, EnabledStatesWhileDeletingFollowEachEvent)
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
        std::vector<TBoxRequest> Boxes;
    };
    // Queues one answer just before the press that uses it. Only steps that raise the question may
    // call it, or the answer would be left for a later box.
    const auto answer = [this](TModalResult result) { Seam.BoxAnswers.push_back(result); };
    const Step steps[] = {
        {"window created", [] {}, {false, false}, {}, -1, {}},
        {"FormActivate", [this] { Open(); }, {false, false}, {}, -1, {}},
        {"ListBox1Click on a derived fact", [] { ClickRow(Form1->ListBox1, 2); }, {true, false}, {"Hub", "Cable"}, -1,
            {}},
        {"ListBox2Click", [] { ClickRow(Form1->ListBox2, 0); }, {true, true}, {"Hub", "Cable"}, 0, {}},
        {"SpeedButton2Click, answer No",
            [&] {
                answer(TModalResult::No);
                Press(Form1->SpeedButton2);
            },
            {true, true}, {"Hub", "Cable"}, 0, {Confirm()}},
        {"SpeedButton2Click, answer Yes",
            [&] {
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
                // "Cable" is still the remaining constituent of "Net", so the confirmed deletion
                // is refused with a second box. The click that follows finds "Cable" listed under
                // "Net" as before.
                answer(TModalResult::Yes);
                Press(Form1->SpeedButton5);
            },
            {false, false}, {}, -1, {Confirm(), Plain(QStringLiteral("Невозможно удалить используемый факт!"))}},
        {"ListBox1Click and ListBox2Click",
            [] {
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
                ClickRow(Form1->ListBox1, 2);
                ClickRow(Form1->ListBox2, 0);
            },
            {true, true}, {"Cable"}, 0, {}},
        {"SpeedButton5Click, answer Yes, the fact deleted",
            [&] {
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
    // Deleting "Net" takes its rule along, which is why RuleCount is 0, while its remaining
    // constituent "Cable" stays as a fact.
    EXPECT_EQ(FactNames(), (QStringList{"Hub", "Cable"}));
    EXPECT_EQ(RuleCount, 0);
    ExpectMainListsMatchTables();
}

// ---- adding facts ----

TEST_F(TEditorTest, TheFirstFactOfAnEmptyBaseHasId1)
{
    Open();
    AddThroughEditor("Hub");
    ASSERT_EQ(FactCount, 1);
    EXPECT_EQ(Facts[1].Id, 1);
    EXPECT_EQ(Form1->ListBox1->Items(), QStringList{"Hub"});
    EXPECT_EQ(FmMain->ListBox3->Items(), QStringList{"Hub"});
    EXPECT_EQ(FmMain->ListBox5->Count(), 0);
    EXPECT_EQ(RuleCount, 0);
    EXPECT_TRUE(Form1->Edit1->text().isEmpty());
    EXPECT_TRUE(Seam.Boxes.empty());
}

struct TNameCase {
    const char* Shows;
    // Every case starts from a base of exactly this one fact with Id 1, and the derived round
    // picks it as its only constituent.
    QString Stored; // the one fact there beforehand
    QString Typed;
    bool Added;
    // Read only when Added is true; the refused cases leave it empty.
    QString Listed; // the name stored and listed for the new fact
};

// GoogleTest finds this overload beside the type and prints the description instead of the raw
// bytes of the parameter. The other case types below have one for the same reason.
void PrintTo(const TNameCase& c, std::ostream* os)
{
    *os << c.Shows;
}

class TNameTest : public TEditorTest, public testing::WithParamInterface<TNameCase> {};

// Sits exactly at the limit, which the test asserts before using it, so an edit that changes its
// length fails at once instead of quietly testing something else.
const QString Forty = QStringLiteral("Концентратор на сорок символов ровно!...");

// The duplicate test looks at the typed text before it is cut. With the 40-character name stored,
// typing it plus "12345" compares 45 characters with 40, finds no duplicate and stores the first
// 40, so the base then holds two facts of the same name. Typing the 40 characters alone is
// refused.
TEST_P(TNameTest, TheWholeTextIsTestedAndTheFirst40CharactersStored)
{
    const TNameCase& c = GetParam();
    ASSERT_EQ(Forty.size(), 40);
    AddFact(1, c.Stored.toStdString().c_str());
    ShowBase();
    Open();
    for (const int type : {0, 1}) {
        SCOPED_TRACE(type == 0 ? "simple" : "derived");
        const int facts = FactCount;
        const std::size_t boxes = Seam.Boxes.size();
        AddThroughEditor(c.Typed, type == 0 ? std::vector<int>{} : std::vector<int>{0});
        if (c.Added) {
            // An ASSERT, because the next lines take the new fact from the end of the table and
            // would otherwise look at an old one.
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
            // The new fact is the last one, so its row is FactCount - 1. For the typed name "hub"
            // the count goes from 1 to 2, back to 1 here, and to 2 again in the derived round,
            // which would be refused as a duplicate if the simple fact were still there.
            ClickRow(Form1->ListBox1, FactCount - 1);
            Press(Form1->SpeedButton5);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Names, TNameTest,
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
        // Test names may hold only letters, digits and underscores, so "40 characters are kept
        // whole" becomes 40_characters_are_kept_whole. Two descriptions that differ only in
        // punctuation would give the same name, which GoogleTest rejects.
        std::string name;
        for (const char ch : std::string(info.param.Shows))
            name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

TEST_F(TEditorTest, ADerivedFactTakesThePicksInOrderAndIsANetwork)
{
    AddFact(1, "Hub");
    AddFact(2, "Cable");
    ShowBase();
    Open();
    ChooseType(1);
    // Rows 1, 0 and 1 stand for the Ids 2, 1 and 2. The rule must keep that order and the
    // repetition, and the new fact gets Id 3, one above the last.
    Pick(1);
    Pick(0);
    Pick(1);
    EXPECT_EQ(Form1->ListBox4->Items(), (QStringList{"Cable", "Hub", "Cable"}));
    EXPECT_EQ(Form1->ListBox4->ItemIndex(), 0);
    Type("Star");
    Press(Form1->SpeedButton9);
    ASSERT_EQ(RuleCount, 1);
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

TEST_F(TEditorTest, ADerivedFactWithoutPicksIsRefusedAndKeepsEverything)
{
    AddFact(1, "Hub");
    ShowBase();
    Open();
    // The order matters. Typing while the type is simple enables "Добавить", and changing the type
    // leaves it on, so the press reaches the command's own test for picks. Choosing the type first
    // would leave the button off, as the step table above shows.
    Type("Star");
    ChooseType(1);
    EXPECT_TRUE(Form1->SpeedButton9->Enabled());
    Press(Form1->SpeedButton9);
    EXPECT_EQ(Seam.Boxes, std::vector<TBoxRequest>{Plain(QStringLiteral("Неверно заданы данные!"))});
    EXPECT_EQ(FactCount, 1);
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("Star"));
    EXPECT_TRUE(Form1->SpeedButton9->Enabled());
}

TEST_F(TEditorTest, PicksSurviveClosingAndCountForTheNextDerivedFact)
{
    AddFact(1, "Hub");
    AddFact(2, "Cable");
    ShowBase();
    Open();
    Pick(0);
    Close();
    Open();
    EXPECT_EQ(Form1->ListBox4->Count(), 0);
    EXPECT_EQ(Form1->RadioGroup1->ItemIndex(), 0);
    // Closing empties the list of names but not Picks. The pick of "Hub" is therefore no longer
    // visible, yet it becomes the first constituent of "Star", before the newly picked "Cable".
    EXPECT_EQ(PickIds(), std::vector<int>{1});
    AddThroughEditor("Star", {1});
    ASSERT_EQ(RuleCount, 1);
    EXPECT_EQ(PartsOf(1), (std::vector<int>{1, 2}));
}

TEST_F(TEditorTest, ASimpleFactDropsThePicksButLeavesTheirNames)
{
    AddFact(1, "Hub");
    AddFact(2, "Cable");
    ShowBase();
    Open();
    Pick(0);
    Type("Switch");
    EXPECT_TRUE(Form1->SpeedButton9->Enabled());
    Press(Form1->SpeedButton9);
    EXPECT_EQ(FactNames(), (QStringList{"Hub", "Cable", "Switch"}));
    EXPECT_EQ(RuleCount, 0);
    EXPECT_EQ(PickCount, 0);
    EXPECT_EQ(Form1->ListBox4->Items(), QStringList{"Hub"});
    // ListBox4 still shows "Hub" from before, but its Id was dropped with the simple fact. The
    // rule gets only the Id 2 picked now, whatever the list shows.
    AddThroughEditor("Star", {1});
    ASSERT_EQ(RuleCount, 1);
    EXPECT_EQ(PartsOf(1), std::vector<int>{2});
}

TEST_F(TEditorTest, AnExistingNameForADerivedFactDiscardsThePicks)
{
    AddFact(1, "Hub");
    ShowBase();
    Open();
    AddThroughEditor("Hub", {0});
    EXPECT_EQ(Seam.Boxes, std::vector<TBoxRequest>{Plain(QStringLiteral("Факт уже существует в базе!"))});
    EXPECT_EQ(FactCount, 1);
    EXPECT_EQ(RuleCount, 0);
    // This refusal clears the picks and the name, unlike the one for missing picks, which leaves
    // the name in the field.
    EXPECT_EQ(PickCount, 0);
    EXPECT_EQ(Form1->ListBox4->Count(), 0);
    EXPECT_TRUE(Form1->Edit1->text().isEmpty());
    EXPECT_FALSE(Form1->SpeedButton9->Enabled());
    ExpectMainListsMatchTables();
}

TEST_F(TEditorTest, PicksLeaveTheMainWindowsChosenComponentsAlone)
{
    AddFact(1, "Hub");
    AddFact(2, "Cable");
    AddFact(3, "Switch");
    ShowBase();
    // Stands for components chosen in the main window, written straight into its table. A pick
    // that went into Selected instead of Picks would overwrite them or raise SelCount.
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

TEST_F(TEditorTest, APickOfADoubleClickCountsAlsoForASimpleFact)
{
    AddFact(1, "Hub");
    ShowBase();
    Open();
    Type("Switch");
    Pick(0);
    // The disabled list shows that picks are not meant for this type, but the double click records
    // one all the same. The simple fact is then added without a rule.
    EXPECT_FALSE(Form1->ListBox4->isEnabled());
    EXPECT_EQ(Form1->ListBox4->Items(), QStringList{"Hub"});
    EXPECT_EQ(PickIds(), std::vector<int>{1});
    Press(Form1->SpeedButton9);
    EXPECT_EQ(FactNames(), (QStringList{"Hub", "Switch"}));
    EXPECT_EQ(RuleCount, 0);
}

TEST_F(TEditorTest, APickWithNoFactSelectedDoesNothing)
{
    AddFact(1, "Hub");
    ShowBase();
    Open();
    ChooseType(1);
    ASSERT_TRUE(Form1->SpeedButton11->Enabled());
    Press(Form1->SpeedButton11);
    const QRect last = Form1->ListBox1->visualItemRect(Form1->ListBox1->item(0));
    // The second way to pick, aimed 40 pixels below the only row, where the list has no item. The
    // event goes to the viewport because that is the widget of an item view that receives the
    // mouse.
    QTest::mouseDClick(Form1->ListBox1->viewport(), Qt::LeftButton, {}, QPoint(10, last.bottom() + 40));
    EXPECT_EQ(PickCount, 0);
    EXPECT_EQ(Form1->ListBox4->Count(), 0);
    EXPECT_TRUE(Form1->SpeedButton11->Enabled());
    EXPECT_TRUE(Seam.Boxes.empty());
}

struct TDeletedPickCase {
    const char* Shows;
    int PickRow;   // row of ListBox1 picked, then deleted
};

void PrintTo(const TDeletedPickCase& c, std::ostream* os)
{
    *os << c.Shows;
}

class TDeletedPickTest : public TEditorTest, public testing::WithParamInterface<TDeletedPickCase> {};

TEST_P(TDeletedPickTest, ADerivedFactIsNeverMadeOfAFactNoLongerThere)
{
    AddFact(1, "Hub");
    AddFact(2, "Cable");
    AddFact(3, "Switch");
    ShowBase();
    Open();
    ChooseType(1);
    Pick(0);
    // The two cases differ in what happens to the Id. Deleting "Cable" leaves 1 and 3, so the pick
    // 2 names nothing. Deleting "Switch" leaves 1 and 2, so the new fact would get Id 3 again, and
    // a check made after it was stored would take the old pick 3 for valid and build a rule from
    // its own fact.
    Pick(GetParam().PickRow);
    Seam.BoxAnswers.push_back(TModalResult::Yes);
    ClickRow(Form1->ListBox1, GetParam().PickRow);
    Press(Form1->SpeedButton5);
    ASSERT_EQ(FactCount, 2);
    EXPECT_EQ(Form1->ListBox4->Count(), 2); // the deleted fact's name stays among the picks
    Type("Star");
    // Drops the confirmation of the deletion, so that only the box raised by "Добавить" is
    // compared.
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
    // One new pick is enough to enable the button, since the name is still there. The rule must
    // then hold just this pick, with nothing left of the two before.
    Pick(0);
    EXPECT_TRUE(Form1->SpeedButton9->Enabled());
    Press(Form1->SpeedButton9);
    ASSERT_EQ(RuleCount, 1);
    EXPECT_EQ(PartsOf(1), std::vector<int>{1});
    EXPECT_EQ(NameOfId(Rules[1].Id), QStringLiteral("Star"));
}

INSTANTIATE_TEST_SUITE_P(Picks, TDeletedPickTest,
    testing::Values(TDeletedPickCase{"a fact from the middle", 1},
        TDeletedPickCase{"the last fact, whose Id the new fact takes", 2}),
    [](const testing::TestParamInfo<TDeletedPickCase>& info) {
        // The names go by position, so the order of the values above must match the order used
        // here.
        return info.index == 0 ? std::string("MiddleFact") : std::string("LastFactWhoseIdComesBack");
    });

// ---- capacities ----

TEST_F(TEditorTest, A51stFactIsRefused)
{
    // The limit is MaxFacts, but the message expected below spells out 50, so the two have to
    // change together.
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
        // Type adds to what is in the field, so a name kept by the refusal would become
        // "ExtraExtra" in the second round.
        ClearEdit();
    }
    ExpectMainListsMatchTables();
}

TEST_F(TEditorTest, A41stRuleIsRefused)
{
    AddFact(1, "Hub");
    // Gives "Hub" the Id 1 and the derived facts the Ids 2 to 41. That is 41 facts, below the
    // limit of 50, so only the limit on rules can refuse the next one.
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
    // The refusal keeps both the pick and the name, which lets the same entry be stored as a
    // simple fact below, without typing it again.
    EXPECT_EQ(PickIds(), std::vector<int>{1});
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("Extra"));
    // A simple fact still fits.
    ChooseType(0);
    Press(Form1->SpeedButton9);
    EXPECT_EQ(FactCount, MaxRules + 2);
    ExpectMainListsMatchTables();
}

TEST_F(TEditorTest, An11thConstituentIsRefused)
{
    AddFact(1, "Hub");
    ShowBase();
    Open();
    ChooseType(1);
    // The same fact is picked each time, because the limit counts picks and not different facts.
    for (int i = 1; i <= TRule::MaxParts; ++i)
        Pick(0);
    EXPECT_TRUE(Seam.Boxes.empty());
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
    // Each pick is entered as Id 1. The second case uses one more than a rule can hold, a number
    // the window itself does not let through.
    int PickCount; // picks of Hub
    QString Message;
};

void PrintTo(const TRefusedRuleCase& c, std::ostream* os)
{
    *os << c.Shows;
}

class TRefusedRuleTest : public TEditorTest, public testing::WithParamInterface<TRefusedRuleCase> {};

TEST_P(TRefusedRuleTest, AddComplexFactLeavesListsAndTablesAsTheyWere)
{
    const TRefusedRuleCase& c = GetParam();
    AddFact(1, "Hub");
    for (int r = 1; r <= c.Rules; ++r) {
        AddFact(r + 1, ("n" + std::to_string(r)).c_str());
        AddRule(r + 1, {1});
    }
    ShowBase();
    Open();
    // Written past the window, which stops at the tenth pick. Picks is filled from index 1, and
    // PickCount has to agree with it, since ListBox4 plays no part here.
    for (int m = 1; m <= c.PickCount; ++m)
        Picks[m] = 1;
    PickCount = c.PickCount;
    Type("Extra");

    Form1->AddComplexFact();

    EXPECT_EQ(Seam.Boxes, std::vector<TBoxRequest>{Plain(c.Message)});
    // The fact and its rule go in together or not at all: a new fact left behind without its rule
    // would show up here as one too many, 42 in the first case and 2 in the second.
    EXPECT_EQ(FactCount, c.Rules + 1);
    EXPECT_EQ(RuleCount, c.Rules);
    EXPECT_EQ(Form1->ListBox1->Items(), FactNames());
    ExpectMainListsMatchTables();
}

INSTANTIATE_TEST_SUITE_P(Rules, TRefusedRuleTest,
    testing::Values(TRefusedRuleCase{"RulesFull", MaxRules, 1,
                        QStringLiteral("В базе не может быть больше 40 порождаемых фактов!")},
        TRefusedRuleCase{"MorePicksThanARuleHolds", 0, TRule::MaxParts + 1,
            QStringLiteral("Нельзя выбрать больше 10 составляющих фактов!")}),
    [](const testing::TestParamInfo<TRefusedRuleCase>& info) { return std::string(info.param.Shows); });

// ---- the name field ----

TEST_F(TEditorTest, TheNameFieldTakesOnlyWhatWindows1251Holds)
{
    Open();
    Type(QStringLiteral("Сеть №1"));
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("Сеть №1"));
    // Neither character exists in Windows-1251, so the keys must leave the text as it is. The
    // second one arrives as a surrogate pair within one event.
    Type(QStringLiteral("☃"));
    Type(QStringLiteral("😀"));
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("Сеть №1"));
    // One character outside the code page makes the whole paste fail; its valid part is not taken
    // over. The next paste holds only valid characters and goes in at the cursor.
    QApplication::clipboard()->setText(QStringLiteral(" 中 «x»"));
    QTest::keyClick(Form1->Edit1, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("Сеть №1"));
    QApplication::clipboard()->setText(QStringLiteral(" «x»"));
    QTest::keyClick(Form1->Edit1, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("Сеть №1 «x»"));
    Press(Form1->SpeedButton9);
    ASSERT_EQ(FactCount, 1);
    std::string bytes;
    // The store keeps one byte for each character, so the name is compared in Windows-1251: 11
    // characters, 11 bytes. In UTF-8 the same name is longer.
    ASSERT_TRUE(kb::Utf8ToCp1251("Сеть №1 «x»", bytes));
    EXPECT_EQ(Facts[1].Name.View(), bytes);
    EXPECT_EQ(FmMain->ListBox3->Items(), QStringList{QStringLiteral("Сеть №1 «x»")});
}

TEST_F(TEditorTest, ANameThatReachedTheFieldAroundItsCheckIsNotStored)
{
    Open();
    // QLineEdit::setText is not held back by the checks on typing and pasting, so here the
    // command's own test has to refuse the name.
    Form1->Edit1->setText(QStringLiteral("Hub ☃"));
    Press(Form1->SpeedButton9);
    EXPECT_EQ(Seam.Boxes, std::vector<TBoxRequest>{Plain(QStringLiteral("Название содержит недопустимые символы!"))});
    EXPECT_EQ(FactCount, 0);
    EXPECT_EQ(FmMain->ListBox3->Count(), 0);
}

// ---- deleting facts ----

struct TDeleteCase {
    const char* Shows;
    // A row of ListBox1, one less than the index in Facts. The base below gives the facts the Ids
    // 1 to 7 in order, so row 3 is Id 4.
    int Row;
    std::vector<int> IdsLeft;
    QStringList NetworksLeft;
    bool Refused;
};

void PrintTo(const TDeleteCase& c, std::ostream* os)
{
    *os << c.Shows;
}

class TDeleteFactTest : public TEditorTest, public testing::WithParamInterface<TDeleteCase> {};

TEST_P(TDeleteFactTest, DeletingAFactRebuildsEveryList)
{
    // Hub, Cable and Switch; Star (Hub, Cable) and Ring (Switch); Big (Star).
    AddFact(1, "Hub");
    AddFact(2, "Star");
    // Constituents are given by Id, so a rule may name "Cable" before that fact is added. Simple
    // and derived facts alternate on purpose: an index in Rules then never equals the index of its
    // fact, and mixing up the two would show.
    AddRule(2, {1, 3});
    AddFact(3, "Cable");
    AddFact(4, "Ring");
    AddRule(4, {5});
    AddFact(5, "Switch");
    AddFact(6, "Big");
    AddRule(6, {2}, 0);
    AddFact(7, "Spare");
    ShowBase();
    Selected[1] = 7;
    SelCount = 1;
    Open();
    const TDeleteCase& c = GetParam();
    ClickRow(Form1->ListBox1, c.Row);
    Seam.BoxAnswers.push_back(TModalResult::Yes);
    Press(Form1->SpeedButton5);
    std::vector<TBoxRequest> boxes{Confirm()};
    if (c.Refused)
        boxes.push_back(Plain(QStringLiteral("Невозможно удалить используемый факт!")));
    EXPECT_EQ(Seam.Boxes, boxes);
    // The remaining facts keep their Ids and only move up. Deleting "Ring" in row 3 leaves 1, 2,
    // 3, 5, 6, 7, so the other rules need no change.
    EXPECT_EQ(FactIds(), c.IdsLeft);
    EXPECT_EQ(RuleNames(), c.NetworksLeft);
    EXPECT_EQ(Form1->ListBox1->Items(), FactNames());
    ExpectMainListsMatchTables();
    // A refusal keeps the row selected, yet the button goes off in both outcomes; another click on
    // a fact is needed to enable it.
    EXPECT_EQ(Form1->ListBox1->ItemIndex(), c.Refused ? c.Row : -1);
    EXPECT_FALSE(Form1->SpeedButton5->Enabled());
    // In the case that deletes "Spare" this entry holds the Id of the deleted fact. The editor is
    // expected to leave the main window's choice alone even then.
    EXPECT_EQ(Selected[1], 7);
    EXPECT_EQ(SelCount, 1);
}

INSTANTIATE_TEST_SUITE_P(Facts, TDeleteFactTest,
    testing::Values(
        TDeleteCase{"SimpleUnusedFact", 6, {1, 2, 3, 4, 5, 6}, {"Star", "Ring", "Big"}, false},
        TDeleteCase{"DerivedUnusedFact", 3, {1, 2, 3, 5, 6, 7}, {"Star", "Big"}, false},
        TDeleteCase{"NetworkNotAConstituent", 5, {1, 2, 3, 4, 5, 7}, {"Star", "Ring"}, false},
        TDeleteCase{"ComponentInUse", 0, {1, 2, 3, 4, 5, 6, 7}, {"Star", "Ring", "Big"}, true},
        TDeleteCase{"IntermediateFactInUse", 1, {1, 2, 3, 4, 5, 6, 7}, {"Star", "Ring", "Big"}, true}),
    [](const testing::TestParamInfo<TDeleteCase>& info) { return std::string(info.param.Shows); });

TEST_F(TEditorTest, DeletingTheOnlyFactEmptiesEveryList)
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

TEST_F(TEditorTest, TheLastFactsIdIsGivenToTheNextFact)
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
    // The new Id is one more than that of the last fact in the table. With "Switch" and its Id 7
    // gone, the last is 2, so "Router" gets 3 and not 7 or 8.
    EXPECT_EQ(FactIds(), (std::vector<int>{1, 2, 3}));
    ClickRow(Form1->ListBox1, 2);
    Seam.BoxAnswers.push_back(TModalResult::Yes);
    Press(Form1->SpeedButton5);
    AddThroughEditor("Bridge", {0});
    EXPECT_EQ(FactIds(), (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(RuleCount, 1);
    EXPECT_EQ(Rules[1].Id, 3);
    ExpectMainListsMatchTables();
}

TEST_F(TEditorTest, DeletingAPickedFactLeavesThePick)
{
    AddFact(1, "Hub");
    AddFact(2, "Cable");
    ShowBase();
    Open();
    Pick(0);
    Seam.BoxAnswers.push_back(TModalResult::Yes);
    Press(Form1->SpeedButton5);
    EXPECT_EQ(FactNames(), QStringList{"Cable"});
    EXPECT_EQ(Form1->ListBox4->Items(), QStringList{"Hub"});
    // The pick now holds an Id that no fact carries. It stays until "Добавить" for a derived fact
    // meets it and refuses, as the deleted-pick tests above show.
    EXPECT_EQ(PickIds(), std::vector<int>{1});
}

// ---- deleting constituents ----

struct TPartCase {
    const char* Shows;
    int Row; // of ListBox2
    std::vector<int> Left;
    QStringList Listed;
};

void PrintTo(const TPartCase& c, std::ostream* os)
{
    *os << c.Shows;
}

class TDeletePartTest : public TEditorTest, public testing::WithParamInterface<TPartCase> {};

TEST_P(TDeletePartTest, TheSelectedRowsConstituentGoesAndNoOther)
{
    // A loaded base: Star begins with a constituent 9 that names no fact, lists Hub
    // twice and Id 2, which two facts carry.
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
    // Rows and constituents do not correspond one to one. Id 9 gives no row and Id 2 gives two, so
    // row 0 is the second constituent, rows 1 and 2 are both the third, and row 3 is the fourth.
    // Deleting by row number alone would hit the wrong one.
    ASSERT_EQ(Form1->ListBox2->Items(), (QStringList{"Hub", "Cable", "Cable 2", "Hub"}));
    const TPartCase& c = GetParam();
    ClickRow(Form1->ListBox2, c.Row);
    Seam.BoxAnswers.push_back(TModalResult::Yes);
    Press(Form1->SpeedButton2);
    EXPECT_EQ(Seam.Boxes, std::vector<TBoxRequest>{Confirm()});
    EXPECT_EQ(PartsOf(1), c.Left);
    // The other rule also uses "Hub" and must keep it, so the deletion may touch only the rule of
    // the selected fact.
    EXPECT_EQ(PartsOf(2), std::vector<int>{1});
    // The list is built anew from what is left. Removing Id 2 through row 1 therefore takes both
    // "Cable" and "Cable 2" away and leaves two rows.
    EXPECT_EQ(Form1->ListBox2->Items(), c.Listed);
    EXPECT_FALSE(Form1->SpeedButton2->Enabled());
    EXPECT_TRUE(Form1->SpeedButton5->Enabled());
    EXPECT_EQ(Form1->ListBox1->ItemIndex(), 3);
    ExpectMainListsMatchTables();
}

INSTANTIATE_TEST_SUITE_P(Parts, TDeletePartTest,
    testing::Values(TPartCase{"FirstOfTwoEqualBehindOneThatNamesNoFact", 0, {9, 2, 1}, {"Cable", "Cable 2", "Hub"}},
        TPartCase{"SecondOfTwoEqual", 3, {9, 1, 2}, {"Hub", "Cable", "Cable 2"}},
        TPartCase{"OneThatNamesTwoFacts", 1, {9, 1, 1}, {"Hub", "Hub"}}),
    [](const testing::TestParamInfo<TPartCase>& info) { return std::string(info.param.Shows); });

TEST_F(TEditorTest, TheLastConstituentGoesAndTheRuleStays)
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
    // A rule may be left with no constituents: it stays in the table, and "Star" is still listed
    // as a network in the main window.
    EXPECT_EQ(Rules[1].Count, 0);
    EXPECT_EQ(Form1->ListBox2->Count(), 0);
    EXPECT_EQ(FmMain->ListBox5->Items(), QStringList{"Star"});
    // Hub is no longer used and can go.
    ClickRow(Form1->ListBox1, 0);
    Seam.BoxAnswers.push_back(TModalResult::Yes);
    Press(Form1->SpeedButton5);
    EXPECT_EQ(FactNames(), QStringList{"Star"});
}

// ---- a base from nothing ----

TEST_F(TEditorTest, ABaseBuiltFromNothingIsMirroredInTheMainWindow)
{
    Open();
    AddThroughEditor("Hub");
    AddThroughEditor("Cable");
    AddThroughEditor(QStringLiteral("Сетевая карта"));
    AddThroughEditor("Star", {0, 1, 2});
    AddThroughEditor("Switch");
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
    // Row 1 of the constituents of "Star" is "Cable" with Id 2, so {1, 2, 3} becomes {1, 3}. The
    // fact itself stays in the base.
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

TEST_F(TEditorTest, ABaseBuiltFromNothingComesBackFromItsFile)
{
    Open();
    AddThroughEditor("Hub");
    AddThroughEditor("Cable");
    AddThroughEditor(QStringLiteral("Сетевая карта"));
    AddThroughEditor("Star", {0, 1, 2});
    AddThroughEditor("Switch");
    AddThroughEditor(QStringLiteral("Магистраль"), {3, 4, 3});
    Close();
    const std::vector<int> ids = FactIds();
    const QStringList names = FactNames();
    const std::vector<std::vector<int>> rules = RuleImage();
    const QStringList allFacts = FmMain->ListBox3->Items();
    const QStringList networks = FmMain->ListBox5->Items();
    // Pins down the reference before anything is saved. Otherwise a base built wrongly but saved
    // and loaded faithfully would pass the comparisons at the end. The second rule comes from rows
    // 3, 4 and 3, that is the Ids 4, 5 and 4.
    ASSERT_EQ(rules, (std::vector<std::vector<int>>{{4, 1, 1, 2, 3}, {6, 1, 4, 5, 4}}));
    ASSERT_EQ(networks, (QStringList{"Star", QStringLiteral("Магистраль")}));

    TTempDir dir;
    // The name goes in without an extension, and the load below asks for "base.dat", so the save
    // command has to complete it.
    Seam.FileAnswers = {QString::fromStdString(dir / "base")};
    FmMain->N3->trigger();
    // Changed after saving, so that the load has something to undo.
    Open();
    AddThroughEditor("Spare");
    Close();
    Seam.BoxAnswers = {TModalResult::Yes};
    Seam.FileAnswers = {QString::fromStdString(dir / "base.dat")};
    FmMain->N2->trigger();

    // The boxes are never cleared in this test, so one box in all also means that the additions
    // and the saving raised none.
    ASSERT_EQ(Seam.Boxes.size(), 1u);
    EXPECT_EQ(Seam.Boxes[0].Text, QStringLiteral("Существующая база будет уничтожена. Загрузить новую базу?"));
    EXPECT_EQ(FactIds(), ids);
    EXPECT_EQ(FactNames(), names);
    EXPECT_EQ(RuleImage(), rules);
    EXPECT_EQ(FmMain->ListBox3->Items(), allFacts);
    EXPECT_EQ(FmMain->ListBox5->Items(), networks);
    // Opening the editor again checks that it lists the loaded facts and that nothing of "Spare"
    // is left over.
    Open();
    EXPECT_EQ(Form1->ListBox1->Items(), names);
}

} // namespace
