// «Как получен ответ?» and «Спецификация…» as the user meets them: the popup menu of the
// three answer lists by mouse and keyboard, the «Объяснение» window beside the main
// window following each consultation, «Очистить», a load and an edit, and the
// «Спецификация» window with its copy and its CSV file.

#include "support/basefile_test.h"

#include "app/bill.h"
#include "app/explanation.h"
#include "editor/laba2.h"
#include "inference/explain.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>

#include <functional>

namespace {

const QString HowReached = QStringLiteral("Как получен ответ?");
const QString Bill = QStringLiteral("Спецификация…");

// A right click as the window system gives it, which makes the list's context menu event.
void RightClick(platform::TListBox* list)
{
    QTest::mouseClick(FmMain->windowHandle(), Qt::RightButton, {}, list->viewport()->mapTo(FmMain, QPoint(5, 5)));
}

// A key that QTest spells no character for, pressed and released on the widget.
void PressKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
}

class ExplainWindowTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        inference::ForgetConsultation();
    }

    void Load(const char* file)
    {
        Seam.BoxAnswers.push_back(TModalResult::Yes);
        Seam.FileAnswers.push_back(QStringLiteral(QUORVEL_EXAMPLES "/") + QString::fromUtf8(file));
        ChooseLoad();
    }

    // The choice made with double clicks, then «Результат».
    static void Consult(const std::vector<int>& components, int goal = 0)
    {
        for (const int id : components)
            DoubleClickRow(FmMain->ListBox3, FactIndexOf(id) - 1);
        if (goal != 0)
            DoubleClickRow(FmMain->ListBox5, inference::FirstRuleOf(goal) - 1);
        QTest::mouseClick(FmMain->SpeedButton1, Qt::LeftButton);
    }

    // Right-clicks the list and chooses the item of its popup menu with the mouse.
    static void ChooseFromPopup(platform::TListBox* list, QAction* item)
    {
        RightClick(list);
        QMenu* menu = FmMain->PopupMenu1;
        ASSERT_TRUE(menu->isVisible());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    }

    static QString Shown() { return FmExplanation->Memo1->toPlainText(); }
};

enum class TTrigger { RightClick, MenuKey, ShiftF10 };

struct TPopupCase {
    const char* Name;
    platform::TListBox* TFmMain::*List;
    TTrigger Trigger;
};

class PopupTest : public ExplainWindowTest, public testing::WithParamInterface<TPopupCase> {};

// Also on an empty list, before any consultation; the keyboard reaches the items too.
TEST_P(PopupTest, OpensTheMenuAndItsFirstItemTheExplanation)
{
    platform::TListBox* list = FmMain->*GetParam().List;
    list->setFocus();
    switch (GetParam().Trigger) {
    case TTrigger::RightClick:
        RightClick(list);
        break;
    case TTrigger::MenuKey:
        PressKey(list, Qt::Key_Menu);
        break;
    case TTrigger::ShiftF10:
        PressKey(list, Qt::Key_F10, Qt::ShiftModifier);
        break;
    }
    QMenu* menu = FmMain->PopupMenu1;
    ASSERT_TRUE(menu->isVisible());
    QStringList items;
    for (const QAction* action : menu->actions())
        items << action->text();
    EXPECT_EQ(items, (QStringList{HowReached, Bill}));
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_FALSE(menu->isVisible());
    ASSERT_NE(FmExplanation, nullptr);
    EXPECT_TRUE(FmExplanation->isVisible());
    EXPECT_EQ(FmExplanation->windowTitle(), QStringLiteral("Объяснение"));
    EXPECT_EQ(Shown(), QStringLiteral("Консультации, которую можно объяснить, нет."));
    EXPECT_TRUE(Seam.Boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Lists, PopupTest,
    testing::Values(TPopupCase{"LbneobhRightClick", &TFmMain::lbneobh, TTrigger::RightClick},
        TPopupCase{"LboutRightClick", &TFmMain::lbout, TTrigger::RightClick},
        TPopupCase{"LblishRightClick", &TFmMain::lblish, TTrigger::RightClick},
        TPopupCase{"LbneobhMenuKey", &TFmMain::lbneobh, TTrigger::MenuKey},
        TPopupCase{"LboutMenuKey", &TFmMain::lbout, TTrigger::MenuKey},
        TPopupCase{"LblishShiftF10", &TFmMain::lblish, TTrigger::ShiftF10}),
    testcases::NameOfCase);

TEST_F(ExplainWindowTest, OtherListsHaveNoPopup)
{
    for (platform::TListBox* list : {FmMain->ListBox3, FmMain->facts, FmMain->ListBox5, FmMain->seti}) {
        RightClick(list);
        PressKey(list, Qt::Key_F10, Qt::ShiftModifier);
        EXPECT_FALSE(FmMain->PopupMenu1->isVisible());
    }
}

// The window stands beside the main window, which answers the next consultation while
// it is open; the window follows, and says when there is nothing left to explain.
TEST_F(ExplainWindowTest, FollowsEachConsultationUntilClearEndsIt)
{
    Load("lan.dat");
    Consult({24, 13, 18}, 31);
    ChooseFromPopup(FmMain->lbout, FmMain->N9);
    ASSERT_NE(FmExplanation, nullptr);
    EXPECT_FALSE(FmExplanation->isModal());
    EXPECT_TRUE(Shown().startsWith(QStringLiteral("Вопрос: годятся ли компоненты «Рабочая станция на витой паре» (24), "
                                                  "«Коммутатор 100BASE-TX» (13), «Маршрутизатор» (18) для сети «Сеть "
                                                  "100BASE-TX на коммутаторе» (31)?\nОтвет: не хватает компонентов — 5, "
                                                  "лишних — 1.\n")))
        << Shown().toStdString();
    EXPECT_TRUE(Shown().contains(QStringLiteral("Не хватает")));

    Consult({1, 3, 10, 11, 13});
    EXPECT_EQ(FmMain->lbneobh->Items(), QStringList{QStringLiteral("Сеть 100BASE-TX на коммутаторе")});
    EXPECT_TRUE(FmExplanation->isVisible());
    EXPECT_TRUE(Shown().contains(QStringLiteral("\nОтвет: сеть «Сеть 100BASE-TX на коммутаторе» (31).\n")))
        << Shown().toStdString();

    QTest::mouseClick(FmMain->SpeedButton6, Qt::LeftButton);
    EXPECT_EQ(Shown(), QStringLiteral("Консультации, которую можно объяснить, нет."));
    EXPECT_TRUE(Seam.Boxes == std::vector<TBoxRequest>{LoadQuestion});
}

TEST_F(ExplainWindowTest, ALoadEndsTheConsultationShown)
{
    Load("lan.dat");
    Consult({}, 34);
    ChooseFromPopup(FmMain->lbneobh, FmMain->N9);
    Load("office2026.dat");
    EXPECT_EQ(Shown(), QStringLiteral("Консультации, которую можно объяснить, нет."));
}

// The editor adds a fact: the explanation stays as it was made, marked as older.
TEST_F(ExplainWindowTest, AnEditMarksTheExplanationAsMadeBefore)
{
    Load("lan.dat");
    Consult({}, 34);
    ChooseFromPopup(FmMain->lbneobh, FmMain->N9);
    const QString before = Shown();
    Seam.OnModal = [](QDialog&) {
        ClickRow(Form1->RadioGroup1, 0);
        QTest::keyClicks(Form1->Edit1, QStringLiteral("Cable duct"));
        QTest::mouseClick(Form1->SpeedButton9, Qt::LeftButton);
    };
    Choose(FmMain->N7, FmMain->N8);
    ASSERT_EQ(FmMain->ListBox3->Count(), FactCount);
    ASSERT_EQ(FmMain->ListBox3->Item(FactCount - 1), QStringLiteral("Cable duct"));
    QStringList lines = Shown().split(QLatin1Char('\n'));
    ASSERT_GT(lines.size(), 2);
    EXPECT_EQ(lines[1], QStringLiteral("Объяснение составлено до изменения базы знаний."));
    lines.removeAt(1);
    EXPECT_EQ(lines.join(QLatin1Char('\n')), before);
}

TEST_F(ExplainWindowTest, TheBillGroupsTheAnswerAndCopiesAndSavesIt)
{
    Load("office2026.dat");
    Consult({}, 47);
    ChooseFromPopup(FmMain->lbneobh, FmMain->N10);
    ASSERT_NE(FmBill, nullptr);
    EXPECT_EQ(FmBill->windowTitle(), QStringLiteral("Спецификация"));
    EXPECT_FALSE(FmBill->isModal());
    EXPECT_EQ(FmBill->ListBox1->Count(), 16);
    EXPECT_TRUE(FmBill->ListBox1->Items().contains(QStringLiteral("Патч-корд Cat 6A, 0,5 м — 7 шт.")));
    EXPECT_EQ(FmBill->Button1->text(), QStringLiteral("Копировать"));
    EXPECT_EQ(FmBill->Button2->text(), QStringLiteral("Сохранить…"));

    QTest::mouseClick(FmBill->Button1, Qt::LeftButton);
    const QStringList copied = QApplication::clipboard()->text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(copied.size(), 16);
    EXPECT_TRUE(copied.contains(QStringLiteral("Патч-корд Cat 6A, 0,5 м\t20\t7"))) << copied.join('|').toStdString();

    const TTempDir dir;
    Seam.FileAnswers = {Q(dir / "заказ")};
    QTest::mouseClick(FmBill->Button2, Qt::LeftButton);
    ASSERT_EQ(Seam.FileDialogs.size(), 2u); // the load before
    EXPECT_EQ(Seam.FileDialogs.back().Filter, QStringLiteral("CSV (точка с запятой, UTF-8)|*.csv"));
    const std::string csv = ReadBytes(dir / "заказ.csv");
    EXPECT_EQ(csv, inference::BillCsv(*inference::Explanation()));
    EXPECT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_NE(csv.find("\r\nПатч-корд Cat 6A, 0,5 м;20;7\r\n"), std::string::npos);

    // Once more to the same name: the question, answered No, keeps the file.
    WriteBytes(dir / "заказ.csv", "old");
    Seam.FileAnswers = {Q(dir / "заказ.csv")};
    Seam.BoxAnswers = {TModalResult::No};
    QTest::mouseClick(FmBill->Button2, Qt::LeftButton);
    EXPECT_EQ(Seam.Boxes.back(), ReplaceQuestion(QStringLiteral("заказ.csv")));
    EXPECT_EQ(ReadBytes(dir / "заказ.csv"), "old");
    Seam.FileAnswers = {std::nullopt};
    QTest::mouseClick(FmBill->Button2, Qt::LeftButton);
    EXPECT_EQ(ReadBytes(dir / "заказ.csv"), "old");
}

TEST_F(ExplainWindowTest, ABillOfAHypothesisIsWhatIsMissingAndANetworkFoundHasNone)
{
    Load("lan.dat");
    Consult({24, 13, 18}, 31);
    ChooseFromPopup(FmMain->lblish, FmMain->N10);
    EXPECT_EQ(FmBill->ListBox1->Items(),
        (QStringList{QStringLiteral("Персональный компьютер — 1 шт."),
            QStringLiteral("Сетевой адаптер 10/100 Мбит/с (RJ-45) — 1 шт."),
            QStringLiteral("Витая пара категории 5 — 1 шт."), QStringLiteral("Разъём RJ-45 — 2 шт.")}));
    EXPECT_TRUE(FmBill->Button2->isEnabled());
    // The open window follows: a network found orders nothing.
    Consult({1, 3, 10, 11, 13});
    EXPECT_EQ(FmBill->ListBox1->Count(), 0);
    EXPECT_EQ(FmBill->Label1->text(), QStringLiteral("В ответе нет компонентов для заказа."));
    EXPECT_FALSE(FmBill->Button1->isEnabled());
    EXPECT_FALSE(FmBill->Button2->isEnabled());
}

} // namespace
