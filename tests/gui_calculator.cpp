// The calculator's window as a user meets it: its title, pages, face and icon, the
// keyboard's way through every page, and each page computing as the user types, with a
// message beside a field that will not do.
#include "calculator/window/cablepage.h"
#include "calculator/window/calcwindow.h"
#include "calculator/window/ippage.h"
#include "calculator/window/poepage.h"
#include "calculator/window/portspage.h"
#include "calculator/window/upspage.h"
#include "platform/application.h"
#include "platform/pictures.h"

#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace calcwindow;

// The verdict a page shows as long as one of its fields is not acceptable. The tests compare it
// whole, so a change of the text in the window must be made here too.
const QString Incomplete = QStringLiteral("Исправьте поля, отмеченные сообщением, — тогда появится результат.");

// Gives each test a window of its own with its starting values, which several checks below rely
// on, and helpers that work the controls with keys so that the page recomputes as it would for a
// user.
class CalculatorTest : public testing::Test {
protected:
    void SetUp() override
    {
        Window = new TCalcWindow;
        Window->show();
        // Keyboard focus goes to widgets of the active window, and the key helpers depend on it.
        QApplication::setActiveWindow(Window);
        // A fatal failure in SetUp skips the test's body, but TearDown still runs and deletes the
        // window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window));
    }
    void TearDown() override
    {
        // The window goes first, so whatever is still listed afterwards was left by the test.
        // Leftovers are reported and then deleted, to keep them out of the next test.
        delete Window;
        const QWidgetList left = QApplication::topLevelWidgets();
        EXPECT_TRUE(left.isEmpty()) << left.size() << " window(s) left behind";
        qDeleteAll(left);
    }

    // Replaces what a field holds by typing, as a user does.
    void Type(QWidget* edit, const QString& text)
    {
        // A field on a page that is not showing cannot take the focus, so its page is brought to
        // the front first.
        Window->Pages->setCurrentWidget(Page(edit));
        edit->setFocus();
        // Select all and delete. With an empty text this is all that happens, which is how a case
        // leaves a field blank.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        // Letters beyond ASCII go as the text of a key that has no code of its own.
        for (const QChar ch : text) {
            // A line break is typed as Return, which starts a new line in the many-line field for
            // segments.
            if (ch == QLatin1Char('\n'))
                QTest::keyClick(edit, Qt::Key_Return);
            else if (ch.unicode() < 128)
                QTest::keyClick(edit, char(ch.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }
    // Chooses a row of a drop-down list with the keys.
    void Choose(QComboBox* combo, int row)
    {
        Window->Pages->setCurrentWidget(Page(combo));
        combo->setFocus();
        // Home goes to row 0, then one Down for each row: row 3 takes Home and three Downs. The
        // rows passed on the way are selected for a moment as well.
        QTest::keyClick(combo, Qt::Key_Home);
        for (int k = 0; k < row; ++k)
            QTest::keyClick(combo, Qt::Key_Down);
        // Catches a row the list does not have. A fatal check leaves only this helper; the calling
        // test goes on.
        ASSERT_EQ(combo->currentIndex(), row);
    }
    // Climbs from a control through its parents to the widget that is itself a tab of Pages. For a
    // widget on no page the climb ends at its topmost parent.
    QWidget* Page(QWidget* w)
    {
        while (w->parentWidget() && Window->Pages->indexOf(w) < 0)
            w = w->parentWidget();
        return w;
    }

    TCalcWindow* Window = nullptr;
};

TEST_F(CalculatorTest, TitlePagesFaceAndIcon)
{
    EXPECT_EQ(Window->windowTitle(), "Расчет сети");
    QStringList tabs;
    for (int k = 0; k < Window->Pages->count(); ++k)
        tabs << Window->Pages->tabText(k);
    EXPECT_EQ(tabs, (QStringList{"Кабельная линия", "PoE", "Порты", "IP-план", "ИБП"}));
    EXPECT_EQ(Window->font().family(), platform::WindowsFace());
    // Equal keys mean that both icons share the same data, not merely that they look alike.
    EXPECT_EQ(Window->windowIcon().cacheKey(), pictures::ApplicationIcon().cacheKey());
    // Every control that takes input, and every result, has a name that a screen reader says.
    Window->Poe();
    Window->Ports();
    Window->Ip();
    Window->Ups();
    // findChildren sees only widgets that exist already, so the pages are asked for beforehand and
    // the returned values are not used.
    for (QWidget* w : Window->findChildren<QWidget*>()) {
        // qobject_cast relies on Qt's own type information, while dynamic_cast also works for a
        // class without the Q_OBJECT macro.
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QPlainTextEdit*>(w)
            || qobject_cast<QTableWidget*>(w) || dynamic_cast<TResultView*>(w)) {
            EXPECT_FALSE(w->accessibleName().isEmpty()) << w->metaObject()->className();
        }
    }
}

TEST_F(CalculatorTest, TabWalksEveryFieldOfEachPageAndCtrlTabTurnsThePage)
{
    for (int page = 0; page < Window->Pages->count(); ++page) {
        SCOPED_TRACE(Window->Pages->tabText(page).toStdString());
        Window->Pages->setCurrentIndex(page);
        QWidget* current = Window->Pages->currentWidget();
        // The fields to be reached are those shown on this page. isVisibleTo leaves out fields
        // hidden for the current choice, such as the taps of a coaxial segment while another cable
        // is chosen.
        QList<QWidget*> inputs;
        for (QWidget* w : current->findChildren<QWidget*>())
            if ((qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QPlainTextEdit*>(w)
                    || dynamic_cast<TResultView*>(w))
                && w->isVisibleTo(current))
                inputs << w;
        // The focus chain is a ring, so without any input the search below would go round for
        // ever.
        ASSERT_FALSE(inputs.isEmpty());
        QWidget* first = current->nextInFocusChain();
        while (!inputs.contains(first))
            first = first->nextInFocusChain();
        first->setFocus();
        QSet<QWidget*> reached{first};
        // The set counts whatever takes the focus, so any other widget that takes it before the
        // last input uses up a place and leaves an input unreached. The limit of 60 ends the walk
        // if Tab gets stuck in a field.
        for (int k = 0; k < 60 && reached.size() < inputs.size(); ++k) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached << QApplication::focusWidget();
        }
        for (QWidget* w : inputs)
            EXPECT_TRUE(reached.contains(w)) << w->accessibleName().toStdString();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        // The remainder brings the last page back to the first: from page 4 of 5 to page 0. The
        // loop therefore ends on page 0, where the step backwards starts.
        EXPECT_EQ(Window->Pages->currentIndex(), (page + 1) % Window->Pages->count());
    }
    // And back from the first page to the last.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    // Shift+Tab arrives in Qt as Key_Backtab, hence that key together with both modifiers.
    EXPECT_EQ(Window->Pages->currentIndex(), Window->Pages->count() - 1);
}

// A field typed so that it will not do shows its message beside it, and the page's result
// waits; typed right again, the message goes and the result comes back.
struct TFieldCase {
    const char* Name;
    // Fields and results are found through functions, because the window does not exist yet when
    // the table is built.
    std::function<TEditField&(TCalcWindow&)> Field;
    std::function<TResultView*(TCalcWindow&)> Result;
    const char* Typed;
    const char* Message;
    const char* Mended;
};
const TFieldCase FieldCases[] = {
    {"LinkNotANumber", [](TCalcWindow& w) -> TEditField& { return w.Cable()->Link; },
        [](TCalcWindow& w) { return w.Cable()->Result; }, "9o", "Здесь нужно число, например 12,5.", "90"},
    {"CordsOutOfRange", [](TCalcWindow& w) -> TEditField& { return w.Cable()->Cords; },
        [](TCalcWindow& w) { return w.Cable()->Result; }, "2000", "Допустимо от 0 до 1000.", "5,5"},
    {"PoeCountNotWhole", [](TCalcWindow& w) -> TEditField& { return w.Poe()->Counts[0]; },
        [](TCalcWindow& w) { return w.Poe()->Result; }, "2,5", "Здесь нужно целое число, например 24.", "2"},
    {"PoeBudgetEmpty", [](TCalcWindow& w) -> TEditField& { return w.Poe()->Budget; },
        [](TCalcWindow& w) { return w.Poe()->Result; }, "", "Введите число.", "740"},
    {"UplinksTakeEveryPort", [](TCalcWindow& w) -> TEditField& { return w.Ports()->Uplinks; },
        [](TCalcWindow& w) { return w.Ports()->Result; }, "24",
        "Каскадных портов должно быть меньше, чем портов в коммутаторе: иначе устройствам не останется ни одного.", "4"},
    {"NetworkWithHostBits", [](TCalcWindow& w) -> TEditField& { return w.Ip()->Network; },
        [](TCalcWindow& w) { return w.Ip()->Result; }, "192.168.1.7/24",
        "Префикс /24 не подходит к адресу 192.168.1.7: в нём заняты биты узла. Адрес этой сети — 192.168.1.0/24.",
        "192.168.1.0/24"},
    {"Ipv6PrefixNot48Or56", [](TCalcWindow& w) -> TEditField& { return w.Ip()->Ipv6; },
        [](TCalcWindow& w) { return w.Ip()->Result; }, "2001:db8::/64",
        "Префикс IPv6 — /48 или /56: из него нарезаются сети /64.", "2001:db8::/48"},
    {"EfficiencyTooLow", [](TCalcWindow& w) -> TEditField& { return w.Ups()->Efficiency; },
        [](TCalcWindow& w) { return w.Ups()->Result; }, "30", "Допустимо от 50 до 100.", "95"},
};
class CalculatorFieldTest : public CalculatorTest, public testing::WithParamInterface<TFieldCase> {};
// Only the one field is changed, so the other starting values must be acceptable or the verdict
// could not recover. The mended verdict differs from page to page, so the test asks just that it
// is no longer the waiting text.
TEST_P(CalculatorFieldTest, SaysWhyBesideTheFieldAndRecovers)
{
    const TFieldCase& c = GetParam();
    TEditField& field = c.Field(*Window);
    TResultView* result = c.Result(*Window);
    Type(field.Edit, QString::fromUtf8(c.Typed));
    EXPECT_TRUE(field.Message->isVisible());
    EXPECT_EQ(field.Message->text(), QString::fromUtf8(c.Message));
    // The same message must reach a screen reader, which does not connect a separate label with
    // the field.
    EXPECT_EQ(field.Edit->accessibleDescription(), QString::fromUtf8(c.Message));
    EXPECT_EQ(result->Verdict->text(), Incomplete);
    Type(field.Edit, QString::fromUtf8(c.Mended));
    EXPECT_FALSE(field.Message->isVisible());
    EXPECT_NE(result->Verdict->text(), Incomplete);
    EXPECT_FALSE(result->How->text().isEmpty());
}
INSTANTIATE_TEST_SUITE_P(Cases, CalculatorFieldTest, testing::ValuesIn(FieldCases),
    [](const testing::TestParamInfo<TFieldCase>& info) { return std::string(info.param.Name); });

TEST_F(CalculatorTest, CablePageChecksAsTheUserTypes)
{
    TCablePage& page = *Window->Cable();
    EXPECT_EQ(page.Result->Verdict->text(), "Линия укладывается в нормы: запас 0 м.");
    Choose(page.Medium, 3); // Cat 6
    Choose(page.Speed, 5);  // 10 Гбит/с
    Type(page.Link.Edit, "50");
    // The cords still have their starting length of 10 m: 50 + 10 = 60 m, 5 m over the 55 m
    // allowed. With 3 m of cords below, the channel is 53 m and 2 m remain.
    EXPECT_EQ(page.Result->Verdict->text(), "Линия не укладывается в нормы: длиннее допустимого на 5 м.");
    Type(page.Cords.Edit, "3");
    EXPECT_EQ(page.Result->Verdict->text(), "Линия укладывается в нормы: запас 2 м.");
    EXPECT_EQ(page.Result->How->text(),
        "Порт 10GBASE-T: IEEE 802.3an, раздел 55; 10GBASE-T по категории 6 — канал до 55 м (TIA TSB-155, ISO/IEC TR 24750).\n"
        "Канал = 50 + 3 = 53 м ≤ 55 м\nСтационарная линия = 50 м ≤ 55 м\nШнуры = 3 м ≤ 10 м");
    // The part for the collision domain may not have been created yet, so a null pointer counts as
    // hidden.
    EXPECT_TRUE(!page.Domain || !page.Domain->isVisible());

    // Thin coax: a segment with its taps in place of the link and the cords.
    Choose(page.Medium, 7);
    EXPECT_EQ(page.Link.Caption->text(), "Длина сегмента, м");
    EXPECT_EQ(page.Link.Edit->accessibleName(), "Длина сегмента, м");
    EXPECT_FALSE(page.Cords.Edit->isVisible());
    EXPECT_TRUE(page.Taps.Edit->isVisible());
    // The speed is still 10 Gbit/s from the steps before; changing the cable does not reset it.
    EXPECT_EQ(page.Result->Verdict->text(), "10BASE2 работает только на 10 Мбит/с.");
    Choose(page.Speed, 0);
    Type(page.Link.Edit, "185");
    Type(page.Taps.Edit, "31");
    Type(page.TapSpacing.Edit, "0,5");
    // The length of 185 m and the spacing of 0.5 m are accepted, so the verdict names the number
    // of taps alone: 31 against 30.
    EXPECT_EQ(page.Result->Verdict->text(), "Сегмент не укладывается в нормы: подключений 31 при допустимых 30 — на 1 больше.");
    // At 10 Mbit/s, the path of the collision domain too.
    EXPECT_TRUE(page.Domain->isVisible());
    EXPECT_EQ(page.DomainResult->Verdict->text(), "Правило 5-4-3 выполнено.");
    Type(page.Segments.Edit, "6");
    Type(page.Repeaters.Edit, "5");
    EXPECT_EQ(page.DomainResult->Verdict->text(),
        "Правило 5-4-3 нарушено: сегментов на пути 6 при допустимых 5; повторителей 5 при допустимых 4.");
}

TEST_F(CalculatorTest, PoePageReservesThePortsPowerAndNamesWhatDoesNotFit)
{
    TPoePage& page = *Window->Poe();
    EXPECT_EQ(page.Result->Verdict->text(), "Коммутатор питает все устройства (12 шт.), запас 126,8 Вт.");
    EXPECT_TRUE(page.Result->Details->text().isEmpty());
    Choose(page.Kinds[2], 3); // 802.3bt Тип 4
    Type(page.Counts[2].Edit, "1");
    // The device needs 90 W and the port gives up to 30 W, so it fails on the port and not on the
    // budget. Choosing a stronger port type clears the list.
    EXPECT_EQ(page.Result->Details->text(),
        "Не помещаются:\n1 × 802.3bt Тип 4 (класс 8): порт 802.3at (Тип 2) даёт до 30 Вт, а нужно 90 Вт");
    Choose(page.PortType, 3);
    EXPECT_TRUE(page.Result->Details->text().isEmpty());
    Type(page.Budget.Edit, "300");
    // 300 + 33.2 = 333.2 W are needed in all. 90 W of that belong to the added device and 243.2 W
    // to the first twelve, which still fit.
    EXPECT_EQ(page.Result->Verdict->text(), "Коммутатор питает не все устройства: 12 шт. из 13; бюджета не хватает на 33,2 Вт.");
}

TEST_F(CalculatorTest, PortsPageSaysWhatToOrder)
{
    TPortsPage& page = *Window->Ports();
    Type(page.Devices.Edit, "40");
    Type(page.Reserve.Edit, "15");
    // 40 devices and 15 % make 46 ports and as many lines. Panels of 24 are rounded up to 2, and
    // two cords to a line give 92.
    EXPECT_EQ(page.Result->Details->text(), "Коммутаторов: 3\nПортов патч-панели: 46 (панелей по 24 порта: 2)\n"
                                  "Кабельных линий: 46\nКоммутационных шнуров: 92");
    EXPECT_EQ(page.Result->Verdict->text(), "Проводных устройств: 40, запас 15 %.");
}

TEST_F(CalculatorTest, IpPageAllocatesLargestFirstAndSaysWhatIsMissing)
{
    TIpPage& page = *Window->Ip();
    Type(page.Network.Edit, "10.1.0.0/23");
    Type(page.Segments, "Склад 20\nОфис 200\nКанал 2");
    ASSERT_EQ(page.Table->rowCount(), 3);
    // Collects the cells of a row without the hidden columns. Column 8, for IPv6, stays hidden
    // until a prefix is typed, so eight cells are expected here.
    auto row = [&](int r) {
        QStringList cells;
        for (int c = 0; c < page.Table->columnCount(); ++c)
            if (!page.Table->isColumnHidden(c))
                cells << page.Table->item(r, c)->text();
        return cells;
    };
    // python3: ip_network('10.1.0.0/24'), ('10.1.1.0/27'), ('10.1.1.32/30')
    EXPECT_EQ(row(0), (QStringList{"Офис", "200 из 254", "/24", "255.255.255.0", "10.1.0.0", "10.1.0.1", "10.1.0.254", "10.1.0.255"}));
    // 20 hosts plus the network and broadcast addresses make 22, rounded up to 32, a /27 with 30
    // usable. In the same way 2 hosts take 4 addresses, a /30.
    EXPECT_EQ(row(1), (QStringList{"Склад", "20 из 30", "/27", "255.255.255.224", "10.1.1.0", "10.1.1.1", "10.1.1.30", "10.1.1.31"}));
    EXPECT_EQ(row(2), (QStringList{"Канал", "2 из 2", "/30", "255.255.255.252", "10.1.1.32", "10.1.1.33", "10.1.1.34", "10.1.1.35"}));
    // 256 + 32 + 4 = 292 of the 512 addresses in a /23, which leaves 220.
    EXPECT_EQ(page.Result->Verdict->text(), "Сегментов: 3, занято адресов 292, свободно 220.");

    Type(page.Ipv6.Edit, "2001:db8:ab00::/48");
    // The third row gets the third /64 of the prefix: numbering starts at 0, so its subnet is 2.
    EXPECT_EQ(page.Table->item(2, 8)->text(), "2001:db8:ab00:2::/64");
    EXPECT_FALSE(page.Table->isColumnHidden(8));

    Type(page.Segments, "Офис 200\nЦех 300");
    EXPECT_EQ(page.Table->rowCount(), 0);
    // 300 hosts need a block of 512 and 200 need 256, 768 together. When the plan does not fit,
    // the table is emptied and no partial plan is shown.
    EXPECT_EQ(page.Result->Verdict->text(), "Не хватает адресов: сегментам нужно 768, а в сети 10.1.0.0/23 их 512; не хватает 256.");
    Type(page.Segments, "Офис 200\nЦех");
    EXPECT_EQ(page.SegmentsMessage->text(), "Строка 2: в конце строки нужно число узлов, например «Бухгалтерия 12».");
    EXPECT_TRUE(page.SegmentsMessage->isVisible());
    EXPECT_EQ(page.Result->Verdict->text(), Incomplete);
}

TEST_F(CalculatorTest, UpsPageGivesTheRuntimeOrTheCapacity)
{
    TUpsPage& page = *Window->Ups();
    EXPECT_FALSE(page.PowerFactor.Edit->isVisible());
    Choose(page.LoadUnit, 1);
    EXPECT_TRUE(page.PowerFactor.Edit->isVisible());
    EXPECT_EQ(page.Load.Caption->text(), "Нагрузка, ВА");
    Type(page.Load.Edit, "600");
    Type(page.PowerFactor.Edit, "0,6");
    Type(page.Capacity.Edit, "864");
    // 600 VA × 0.6 = 360 W, and 864 Wh at 360 W last 144 minutes. The starting efficiency of 90 %
    // brings that down to 129.6.
    EXPECT_EQ(page.Result->Verdict->text(), "Время работы от батареи: 129,6 мин.");
    EXPECT_TRUE(page.Result->How->text().startsWith("P = S × cos φ = 600 ВА × 0,6 = 360 Вт.\nt = E × η / P × 60 = 864 Вт·ч"));
    Choose(page.Task, 1);
    EXPECT_FALSE(page.Capacity.Edit->isVisible());
    EXPECT_TRUE(page.Wanted.Edit->isVisible());
    Type(page.Wanted.Edit, "129,6");
    // The same sum backwards: the runtime found above is typed in and must give the 864 Wh it came
    // from, with load, power factor and efficiency unchanged.
    EXPECT_EQ(page.Result->Verdict->text(), "Нужна батарея не меньше 864 Вт·ч.");
}

} // namespace
