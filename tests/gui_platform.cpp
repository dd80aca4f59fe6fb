// The platform layer as the windows rely on it: the list box's click, double click and
// focus-lost events, the speed button that never takes the focus, the default error
// handler, and names in the code page.
#include "support/cases.h"
#include "support/seam.h"

#include "platform/pictures.h"
#include "kb/cp1251.h"
#include "platform/application.h"
#include "platform/speedbutton.h"
#include "files/typedfile.h"

#include <QDialog>
#include <QHelpEvent>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QToolButton>
#include <QToolTip>
#include <QStringDecoder>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <memory>

namespace {

class ListBoxTest : public testing::Test {
protected:
    void SetUp() override
    {
        Window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(Window.get());
        First = new platform::TListBox(Window.get());
        Second = new platform::TListBox(Window.get());
        Button = new platform::TSpeedButton(Window.get(), QStringLiteral("Результат"), pictures::Glyph(pictures::TGlyph::Bulb));
        layout->addWidget(First);
        layout->addWidget(Second);
        layout->addWidget(Button);
        Window->resize(200, 400);
        for (const char* row : {"один", "два", "три"})
            First->Add(QString::fromUtf8(row));
        Second->Add(QStringLiteral("x"));
        QObject::connect(First, &platform::TListBox::OnClick, [this] { ++Clicks; });
        QObject::connect(First, &platform::TListBox::OnDblClick, [this] { ++DoubleClicks; });
        QObject::connect(First, &platform::TListBox::OnExit, [this] { ++Exits; });
        Window->show();
        QApplication::setActiveWindow(Window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    }

    QPoint Empty() const { return QPoint(10, First->viewport()->height() - 5); }

    std::unique_ptr<QWidget> Window;
    platform::TListBox* First = nullptr;
    platform::TListBox* Second = nullptr;
    platform::TSpeedButton* Button = nullptr;
    int Clicks = 0;
    int DoubleClicks = 0;
    int Exits = 0;
};

TEST_F(ListBoxTest, ClickFollowsTheUsersSelectionByMouseAndKeys)
{
    ClickRow(First, 1);
    EXPECT_EQ(First->ItemIndex(), 1);
    EXPECT_EQ(Clicks, 1);
    ClickRow(First, 1);
    EXPECT_EQ(Clicks, 2);
    QTest::keyClick(First, Qt::Key_Down);
    EXPECT_EQ(First->ItemIndex(), 2);
    EXPECT_EQ(Clicks, 3);
    // At the last row the key selects nothing new.
    QTest::keyClick(First, Qt::Key_Down);
    EXPECT_EQ(Clicks, 3);
    // Selecting from code is no click.
    First->SetItemIndex(0);
    EXPECT_EQ(First->ItemIndex(), 0);
    EXPECT_EQ(Clicks, 3);
}

TEST_F(ListBoxTest, EmptyPartIgnoresAClickButNotADoubleClick)
{
    ClickRow(First, 2);
    QTest::mouseClick(First->viewport(), Qt::LeftButton, {}, Empty());
    EXPECT_EQ(First->ItemIndex(), 2);
    EXPECT_EQ(Clicks, 1);
    QTest::mouseDClick(First->viewport(), Qt::LeftButton, {}, Empty());
    EXPECT_EQ(DoubleClicks, 1);
    EXPECT_EQ(First->ItemIndex(), 2);
    DoubleClickRow(First, 0);
    EXPECT_EQ(DoubleClicks, 2);
    EXPECT_EQ(First->ItemIndex(), 0);
}

// What the user does to the list while row 1 is selected.
struct TSelectionCase {
    const char* Name;
    std::function<void(platform::TListBox*)> Do;
    int Row;    // selected afterwards
    int Clicks; // OnClick sent by it
};

class ListBoxSelectionTest : public ListBoxTest, public testing::WithParamInterface<TSelectionCase> {};

TEST_P(ListBoxSelectionTest, OnlyTheLeftButtonSelectsAndNothingUnselects)
{
    ClickRow(First, 1);
    Clicks = 0;
    GetParam().Do(First);
    EXPECT_EQ(First->ItemIndex(), GetParam().Row);
    EXPECT_EQ(Clicks, GetParam().Clicks);
    EXPECT_EQ(DoubleClicks, 0);
}


const TSelectionCase SelectionCases[] = {
    {"CtrlClickOnTheSelectedRow",
        [](platform::TListBox* l) { QTest::mouseClick(l->viewport(), Qt::LeftButton, Qt::ControlModifier, RowCenter(l, 1)); },
        1, 1},
    {"CtrlSpaceOnTheSelectedRow", [](platform::TListBox* l) { QTest::keyClick(l, Qt::Key_Space, Qt::ControlModifier); },
        1, 0},
    {"CtrlClickOnAnotherRowSelectsIt",
        [](platform::TListBox* l) { QTest::mouseClick(l->viewport(), Qt::LeftButton, Qt::ControlModifier, RowCenter(l, 2)); },
        2, 1},
    {"RightClickOnAnotherRow", [](platform::TListBox* l) { QTest::mouseClick(l->viewport(), Qt::RightButton, {}, RowCenter(l, 0)); },
        1, 0},
    {"MiddleClickOnAnotherRow",
        [](platform::TListBox* l) { QTest::mouseClick(l->viewport(), Qt::MiddleButton, {}, RowCenter(l, 2)); }, 1, 0},
    {"RightDoubleClickOnAnotherRow",
        [](platform::TListBox* l) { QTest::mouseDClick(l->viewport(), Qt::RightButton, {}, RowCenter(l, 0)); }, 1, 0},
    {"RightDoubleClickOnTheEmptyPart",
        [](platform::TListBox* l) {
            QTest::mouseDClick(l->viewport(), Qt::RightButton, {}, QPoint(10, l->viewport()->height() - 5));
        },
        1, 0},
};

INSTANTIATE_TEST_SUITE_P(Actions, ListBoxSelectionTest, testing::ValuesIn(SelectionCases),
    testcases::NameOfCase);

TEST_F(ListBoxTest, FocusWithNothingSelectedMarksNoRowAndDownSelectsTheFirst)
{
    const QImage before = First->viewport()->grab().toImage();
    for (const Qt::FocusReason reason : {Qt::TabFocusReason, Qt::BacktabFocusReason, Qt::OtherFocusReason}) {
        Second->setFocus(Qt::OtherFocusReason);
        First->setFocus(reason);
        ASSERT_TRUE(First->hasFocus());
        EXPECT_FALSE(First->currentIndex().isValid()) << reason;
        EXPECT_EQ(First->ItemIndex(), -1);
    }
    // No row framed or highlighted: the rows look as before the list had the focus.
    EXPECT_EQ(First->viewport()->grab().toImage(), before);
    QTest::keyClick(First, Qt::Key_Down);
    EXPECT_EQ(First->ItemIndex(), 0);
    EXPECT_EQ(Clicks, 1);
    // A list that had a row selected keeps it when the focus comes back.
    Second->setFocus(Qt::TabFocusReason);
    First->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(First->ItemIndex(), 0);
    QTest::keyClick(First, Qt::Key_Down);
    EXPECT_EQ(First->ItemIndex(), 1);
}

TEST_F(ListBoxTest, ACutNameShowsWholeAsItsTooltip)
{
    const QString longName = QStringLiteral("Сетевой адаптер 10/100 Мбит/с (RJ-45) с разъёмом BNC и AUI");
    First->Add(longName);
    const int width = First->width();
    EXPECT_FALSE(First->RowElided(0));
    EXPECT_TRUE(First->RowElided(3));
    // The tooltip shown for a help event at a point of the list, and then gone.
    auto tipAt = [this](QPoint at) {
        QHelpEvent help(QEvent::ToolTip, at, First->viewport()->mapToGlobal(at));
        QApplication::sendEvent(First->viewport(), &help);
        const QString shown = QToolTip::isVisible() ? QToolTip::text() : QString();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("QTipLabel"))
                delete w;
        return shown;
    };
    EXPECT_EQ(tipAt(RowCenter(First, 3)), longName);
    EXPECT_EQ(tipAt(RowCenter(First, 0)), QString());
    EXPECT_EQ(tipAt(Empty()), QString());
    EXPECT_EQ(First->width(), width);
}

TEST_F(ListBoxTest, ClearingForgetsTheSelection)
{
    ClickRow(First, 1);
    First->Clear();
    First->Add(QStringLiteral("новый"));
    EXPECT_EQ(First->ItemIndex(), -1);
}

TEST_F(ListBoxTest, FocusLostOnlyToAnotherControlOfTheWindow)
{
    ClickRow(First, 0);
    ASSERT_TRUE(First->hasFocus());
    // A speed button leaves the focus where it was.
    QTest::mouseClick(Button, Qt::LeftButton);
    EXPECT_TRUE(First->hasFocus());
    EXPECT_EQ(Exits, 0);

    // A modal box over the window takes no focus from it in the window's eyes.
    QDialog box(Window.get());
    auto* inBox = new platform::TListBox(&box);
    box.show();
    QApplication::setActiveWindow(&box);
    inBox->setFocus();
    QApplication::processEvents();
    box.close();
    QApplication::setActiveWindow(Window.get());
    QApplication::processEvents();
    EXPECT_EQ(Exits, 0);

    ClickRow(Second, 0);
    EXPECT_TRUE(Second->hasFocus());
    EXPECT_EQ(Exits, 1);
}

TEST(ErrorHandler, ShowsTheTextWithAFullStopAndGoesOn)
{
    TScriptedSeam seam;
    platform::SetModalSeam(&seam);
    platform::TApplication::SetTitle(QStringLiteral("Quorvel"));
    bool after = false;
    auto failing = platform::Guarded([] { throw files::EInOutError(files::TIoCause::DiskFull, 0); });
    failing();
    after = true;
    platform::Guarded([] { throw std::runtime_error("I/O error 22"); })();
    platform::SetModalSeam(nullptr);
    EXPECT_TRUE(after);
    const platform::TBoxRequest diskFull{"Disk full.", "Quorvel", platform::TMsgIcon::Error, platform::TMsgButtons::Ok};
    const platform::TBoxRequest other{"I/O error 22.", "Quorvel", platform::TMsgIcon::Error, platform::TMsgButtons::Ok};
    EXPECT_EQ(seam.Boxes, (std::vector<platform::TBoxRequest>{diskFull, other}));
}

TEST(PlainBox, CarriesTheApplicationTitle)
{
    TScriptedSeam seam;
    platform::SetModalSeam(&seam);
    platform::TApplication::SetTitle(QStringLiteral("Quorvel"));
    platform::ShowMessage(QStringLiteral("Условия не заданы"));
    platform::SetModalSeam(nullptr);
    EXPECT_EQ(seam.Boxes, std::vector<platform::TBoxRequest>{Plain("Условия не заданы")});
}

// The pixels held in the program are what tools/draw_assets.cpp writes from the drawing:
// a drawing changed without writing assets/quorvel.rgb again shows here.
TEST(Pictures, HeldPictureIsTheDrawingAtOne)
{
    const QImage held = pictures::Picture().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(held.size(), pictures::PictureSize);
    EXPECT_EQ(held, pictures::DrawPicture(1).convertToFormat(QImage::Format_RGB32));
}

// The same for every glyph in both states (assets/glyphs.argb), and a button shows them
// at a ratio of 1.
TEST(Pictures, HeldGlyphsAreTheDrawingsAtOne)
{
    for (int g = 0; g < pictures::GlyphCount; ++g)
        for (const bool disabled : {false, true}) {
            const auto glyph = pictures::TGlyph(g);
            SCOPED_TRACE(testing::Message() << "glyph " << g << (disabled ? " disabled" : ""));
            EXPECT_EQ(pictures::HeldGlyph(glyph, disabled), pictures::DrawGlyph(glyph, disabled, 1));
            const QIcon::Mode mode = disabled ? QIcon::Disabled : QIcon::Normal;
            EXPECT_EQ(pictures::Glyph(glyph).pixmap(pictures::GlyphSize, 1.0, mode).toImage(),
                pictures::DrawGlyph(glyph, disabled, 1));
        }
}

// The menu bar's overflow button, whose icon the application's style fetches only when
// it is needed, shows the platform style's own icon at every size.
TEST(Style, OverflowButtonCarriesThePlatformStylesIcon)
{
    const auto* style = qobject_cast<const QProxyStyle*>(QApplication::style());
    ASSERT_NE(style, nullptr);
    const std::unique_ptr<QStyle> plain(QStyleFactory::create(style->baseStyle()->name()));
    ASSERT_NE(plain, nullptr);
    const QIcon expected = plain->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
    QMenuBar bar;
    const auto* button = bar.findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
    ASSERT_NE(button, nullptr);
    ASSERT_FALSE(expected.isNull());
    EXPECT_FALSE(button->icon().isNull());
    EXPECT_EQ(button->icon().availableSizes(), expected.availableSizes());
    for (int side : {12, 16, 32}) {
        SCOPED_TRACE(side);
        EXPECT_EQ(button->icon().actualSize(QSize(side, side)), expected.actualSize(QSize(side, side)));
        EXPECT_EQ(button->icon().pixmap(side).toImage(), expected.pixmap(side).toImage());
        EXPECT_EQ(button->icon().pixmap(QSize(side, side), 2.0).toImage(), expected.pixmap(QSize(side, side), 2.0).toImage());
    }
}

TEST(CodePage, AgreesWithQtsDecoder)
{
    QStringDecoder decoder("windows-1251");
    ASSERT_TRUE(decoder.isValid());
    for (int b = 0; b < 256; ++b) {
        if (b == 0x98)
            continue; // unassigned; kept as U+0098 so every byte survives a round trip
        const char byte = static_cast<char>(b);
        const QString qt = decoder.decode(QByteArrayView(&byte, 1));
        EXPECT_EQ(QString::fromStdString(kb::Cp1251ToUtf8(std::string(1, byte))), qt) << "byte " << b;
    }
}

} // namespace
