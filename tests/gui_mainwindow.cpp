// The main window as a user first meets it: start-up, layout, menu, the About box,
// "Выход" and "Расчет сети".
#include "support/seam.h"

#include "app/Quorvel2.h"
#include "app/help2.h"
#include "platform/pictures.h"
#include "app/splash.h"
#include "app/startup.h"
#include "editor/laba2.h"
#include "kb/variables.h"
#include "platform/application.h"

#include <QAccessible>
#include <QFontInfo>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <sys/wait.h>

namespace {

// The cast is unchecked: it relies on the test program having created a platform::TApplication as
// its application object.
platform::TApplication& App()
{
    return *static_cast<platform::TApplication*>(QCoreApplication::instance());
}

// Gives a widget's place relative to Client, however deeply it is nested in panels, so all rows of
// the layout table share one origin. The widget must be a descendant of Client, as mapTo requires
// an ancestor.
QRect InClient(QWidget* w)
{
    return QRect(w->mapTo(FmMain->Client, QPoint(0, 0)), w->size());
}

using MainWindowTest = WindowTest;

// A plain TEST and not the window fixture, because StartUp itself must create the windows here.
// The test therefore also sets and clears the seam and destroys the windows on its own.
TEST(StartUp, CreatesTheWindowsBehindTheSplashAndShowsTheMainWindow)
{
    // Emptied first, so the title found after StartUp can only have been set by it.
    platform::TApplication::SetTitle(QString());
    ResetStore();
    // Non-zero values, so a counter that was reset can be told from one that was left alone. The
    // four on the next line must still be 4 afterwards.
    KnownCount = SelCount = GoalCount = FactCount = PickCount = 3;
    RuleCount = NeedCount = Found = FoundId = 4;
    ASSERT_TRUE(StartUp(App()));
    EXPECT_EQ(platform::TApplication::Title(), QStringLiteral("Quorvel"));
    EXPECT_EQ(App().MainWindow(), FmMain);
    ASSERT_NE(Form1, nullptr);
    ASSERT_NE(Form2, nullptr);
    // The splash is looked for among the live top-level widgets, so one that was merely hidden
    // would be found as well.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(dynamic_cast<TfmSplash*>(w), nullptr) << "the splash window is still there";
    // StartUp leaves the main window hidden; it is not yet on the screen before Run().
    EXPECT_FALSE(FmMain->isVisible());
    // FormCreate resets five counters and leaves the others.
    EXPECT_EQ(KnownCount + SelCount + GoalCount + FactCount + PickCount, 0);
    EXPECT_EQ(RuleCount, 4);
    EXPECT_EQ(NeedCount, 4);
    EXPECT_EQ(Found, 4);
    EXPECT_EQ(FoundId, 4);

    // "Выход" ends the message loop at once, with no question.
    TScriptedSeam seam;
    platform::SetModalSeam(&seam);
    // A zero timer fires only once an event loop runs, so the action is triggered inside Run().
    // Triggered before it, the quit would come too early to end the loop.
    QTimer::singleShot(0, FmMain->N5, &QAction::trigger);
    EXPECT_EQ(App().Run(), 0);
    EXPECT_FALSE(FmMain->isVisible());
    EXPECT_TRUE(seam.Boxes.empty());
    // Cleared while the local seam still exists; the global pointer would otherwise dangle into
    // the next test.
    platform::SetModalSeam(nullptr);
    DestroyWindows();
}

TEST_F(MainWindowTest, StartsWithEmptyListsAndOnlyClearEnabled)
{
    EXPECT_EQ(FmMain->windowTitle(), "Quorvel");
    EXPECT_EQ(FmMain->Client->size(), QSize(752, 548));
    for (platform::TListBox* list : {FmMain->ListBox3, FmMain->facts, FmMain->ListBox5, FmMain->seti,
             FmMain->lbout, FmMain->lblish, FmMain->lbneobh})
        EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(FmMain->Label7->text(), "Необходимые для сети компоненты");
    // With nothing chosen there is nothing to evaluate, and nothing to move between the lists, so
    // these buttons start disabled.
    EXPECT_FALSE(FmMain->SpeedButton1->isEnabled());
    for (QWidget* arrow : {FmMain->SpeedButton2, FmMain->SpeedButton3, FmMain->SpeedButton4, FmMain->SpeedButton5})
        EXPECT_FALSE(arrow->isEnabled());
    EXPECT_TRUE(FmMain->SpeedButton6->isEnabled());
    EXPECT_EQ(FmMain->SpeedButton1->text(), "Результат");
    EXPECT_EQ(FmMain->SpeedButton6->text(), "Очистить");
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // One pixel of tolerance, because halving an odd difference between screen and window sizes
    // rounds.
    EXPECT_LE(std::abs(FmMain->frameGeometry().center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(FmMain->frameGeometry().center().y() - screen.center().y()), 1);
}

struct TPlace {
    const char* Name;
    // Both rectangles are x, y, width, height in Client's coordinates, as InClient returns them.
    QRect Design;
    QRect Resized; // after the window grows by 100 x 60
};

TEST_F(MainWindowTest, LayoutAtTheDesignSizeAndAfterResizing)
{
    // The five columns fill the width: 199 + 44 + 190 + 44 + 275 = 752. On resizing the last one
    // takes all of the extra 100 (275 to 375), and within it lblish, not lbout (144 to 244). The
    // extra 60 of height goes to ListBox3, facts, lbout and lblish, while ListBox5, seti and
    // lbneobh keep their heights and those below move down: Label7 from 176 to 236.
    const std::vector<std::pair<QWidget*, TPlace>> places = {
        {FmMain->Panel1, {"Panel1", {0, 0, 199, 548}, {0, 0, 199, 608}}},
        {FmMain->Label1, {"Label1", {0, 0, 199, 20}, {0, 0, 199, 20}}},
        {FmMain->ListBox3, {"ListBox3", {0, 20, 199, 528}, {0, 20, 199, 588}}},
        {FmMain->Panel2, {"Panel2", {199, 0, 44, 548}, {199, 0, 44, 608}}},
        {FmMain->SpeedButton2, {"SpeedButton2", {207, 66, 33, 17}, {207, 66, 33, 17}}},
        {FmMain->SpeedButton3, {"SpeedButton3", {207, 98, 33, 17}, {207, 98, 33, 17}}},
        {FmMain->Panel3, {"Panel3", {243, 0, 190, 548}, {243, 0, 190, 608}}},
        {FmMain->Label2, {"Label2", {243, 0, 190, 20}, {243, 0, 190, 20}}},
        {FmMain->facts, {"facts", {243, 20, 190, 302}, {243, 20, 190, 362}}},
        {FmMain->Label3, {"Label3", {243, 322, 190, 20}, {243, 382, 190, 20}}},
        {FmMain->ListBox5, {"ListBox5", {243, 342, 190, 206}, {243, 402, 190, 206}}},
        {FmMain->Panel4, {"Panel4", {433, 0, 44, 548}, {433, 0, 44, 608}}},
        {FmMain->SpeedButton4, {"SpeedButton4", {441, 398, 33, 17}, {441, 398, 33, 17}}},
        {FmMain->SpeedButton5, {"SpeedButton5", {441, 426, 33, 17}, {441, 426, 33, 17}}},
        {FmMain->Panel5, {"Panel5", {477, 0, 275, 548}, {477, 0, 375, 608}}},
        {FmMain->Panel6, {"Panel6", {477, 0, 131, 176}, {477, 0, 131, 236}}},
        {FmMain->Label5, {"Label5", {477, 0, 131, 13}, {477, 0, 131, 13}}},
        {FmMain->lbout, {"lbout", {477, 13, 131, 163}, {477, 13, 131, 223}}},
        {FmMain->Panel8, {"Panel8", {608, 0, 144, 176}, {608, 0, 244, 236}}},
        {FmMain->lblish, {"lblish", {608, 13, 144, 163}, {608, 13, 244, 223}}},
        {FmMain->Label7, {"Label7", {477, 176, 275, 13}, {477, 236, 375, 13}}},
        {FmMain->lbneobh, {"lbneobh", {477, 189, 275, 85}, {477, 249, 375, 85}}},
        {FmMain->Panel7, {"Panel7", {477, 274, 275, 48}, {477, 334, 375, 48}}},
        {FmMain->SpeedButton1, {"SpeedButton1", {541, 280, 85, 33}, {541, 340, 85, 33}}},
        {FmMain->SpeedButton6, {"SpeedButton6", {637, 280, 85, 33}, {637, 340, 85, 33}}},
        {FmMain->Label4, {"Label4", {477, 322, 275, 20}, {477, 382, 375, 20}}},
        {FmMain->seti, {"seti", {477, 342, 275, 206}, {477, 402, 375, 206}}},
    };
    for (const auto& [widget, place] : places)
        EXPECT_EQ(InClient(widget), place.Design) << place.Name;
    // Grows from the current size rather than to a fixed one, so the height of the menu bar does
    // not enter the numbers.
    FmMain->resize(FmMain->size() + QSize(100, 60));
    // Qt posts layout requests instead of laying out at once; delivering them here makes the
    // positions final before they are measured.
    QApplication::sendPostedEvents();
    // Stops the test if the window did not take the new size, since the Resized column holds for
    // 852 x 608 only.
    ASSERT_EQ(FmMain->Client->size(), QSize(852, 608));
    for (const auto& [widget, place] : places)
        EXPECT_EQ(InClient(widget), place.Resized) << place.Name << " after resizing";
}

TEST_F(MainWindowTest, LooksAsDesigned)
{
    const QColor blue(0, 0, 255);
    for (QWidget* panel : {FmMain->Panel6, FmMain->Panel7, FmMain->Panel8})
        EXPECT_EQ(panel->palette().color(QPalette::Window), blue);
    EXPECT_EQ(FmMain->Label7->palette().color(QPalette::Window), blue);
    EXPECT_EQ(FmMain->Label7->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(FmMain->facts->palette().color(QPalette::Text), blue);
    EXPECT_EQ(FmMain->seti->palette().color(QPalette::Text), blue);
    // QFontInfo tells the family really in use after font matching, where QFont would only repeat
    // the one asked for.
    EXPECT_EQ(QFontInfo(FmMain->font()).family(), platform::WindowsFace());
    EXPECT_EQ(FmMain->font().pointSize(), 8);
    EXPECT_EQ(FmMain->Label1->font().pointSize(), 12);
    EXPECT_EQ(FmMain->Label7->font().pointSize(), 9);
    // The headings of the answer lists are 9 pt, or a little smaller where the face
    // that stands in for "MS Sans Serif" would not fit their columns.
    for (QLabel* heading : {FmMain->Label5, FmMain->Label6}) {
        EXPECT_LE(heading->font().pointSizeF(), 9.0);
        EXPECT_GE(heading->font().pointSizeF(), 7.0);
        // Two pixels of the label's width are kept free. A heading that still does not fit is
        // accepted only at the lower limit of 7 pt, so one at 8 pt must fit.
        const bool fits = heading->fontMetrics().horizontalAdvance(heading->text()) <= heading->width() - 2;
        EXPECT_TRUE(fits || heading->font().pointSizeF() == 7.0) << heading->text().toStdString();
    }
    EXPECT_EQ(FmMain->Label5->text(), "Не хватает компонентов");
    EXPECT_EQ(FmMain->Label6->text(), "Лишние компоненты");
    EXPECT_EQ(FmMain->Label2->text(), "Выбранные компоненты");
    EXPECT_EQ(FmMain->Label3->text(), "Проектируемые сети");
    EXPECT_EQ(FmMain->Label4->text(), "Выбранная сеть");
    EXPECT_FALSE(FmMain->windowIcon().isNull());
    // Each button shows its own picture for the disabled state, not the normal one
    // greyed by Qt.
    using pictures::TGlyph;
    const std::pair<platform::TSpeedButton*, TGlyph> glyphs[] = {
        {FmMain->SpeedButton1, TGlyph::Bulb},
        {FmMain->SpeedButton2, TGlyph::ArrowRight},
        {FmMain->SpeedButton3, TGlyph::ArrowLeft},
        {FmMain->SpeedButton4, TGlyph::ArrowRight},
        {FmMain->SpeedButton5, TGlyph::ArrowLeft},
        {FmMain->SpeedButton6, TGlyph::Bin},
    };
    for (const auto& [button, glyph] : glyphs) {
        SCOPED_TRACE(int(glyph));
        // A button that took the focus would draw it away from the list the user is working in.
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
        for (const bool disabled : {false, true}) {
            const QIcon::Mode mode = disabled ? QIcon::Disabled : QIcon::Normal;
            // Both images are converted to one format, because QImage's comparison takes the
            // format into account and not just the pixels.
            const QImage expected = pictures::DrawGlyph(glyph, disabled, 1).convertToFormat(QImage::Format_ARGB32);
            // Qt makes a greyed picture on request when an icon has none for the disabled mode; a
            // non-empty list of sizes shows that a picture was supplied for it.
            EXPECT_FALSE(button->icon().availableSizes(mode).isEmpty());
            EXPECT_EQ(button->icon().pixmap(QSize(16, 16), mode).toImage().convertToFormat(QImage::Format_ARGB32),
                expected);
        }
    }
    // The list starts empty, so it needs a row before a row's height can be measured.
    FmMain->ListBox3->Add("x");
    EXPECT_EQ(FmMain->ListBox3->RowRect(0).height(), 13);
}

TEST_F(MainWindowTest, MenuItemsInTheirOrder)
{
    QStringList bar;
    for (QAction* a : FmMain->MainMenu1->actions())
        bar << a->text();
    EXPECT_EQ(bar, QStringList({"Файл", "Сервис", "?"}));
    // The "?" entry opens no menu: it is a plain action, which the About tests trigger directly.
    EXPECT_EQ(FmMain->N6->menu(), nullptr);
    // Collects the texts and checks each action on the way. Only EXPECT macros fit here, since
    // ASSERT returns void and the lambda returns a list.
    auto items = [](QMenu* menu) {
        QStringList texts;
        for (QAction* a : menu->actions()) {
            EXPECT_FALSE(a->isSeparator());
            EXPECT_TRUE(a->shortcut().isEmpty());
            texts << a->text();
        }
        return texts;
    };
    EXPECT_EQ(items(FmMain->N1), QStringList({"Загрузить базу", "Сохранить базу", "Выход"}));
    EXPECT_EQ(items(FmMain->N7), QStringList({"Расчет сети", "Редактирование базы"}));
}

TEST_F(MainWindowTest, AboutBoxClosesOnAClickAndOpensAgain)
{
    // Under the seam the modal call is recorded and returns at once with the window still shown,
    // so the test can look at it and click on it.
    FmMain->N6->trigger();
    ASSERT_EQ(Seam.Modals.size(), 1u);
    EXPECT_EQ(Seam.Modals[0], Form2);
    EXPECT_TRUE(Form2->isVisible());
    EXPECT_EQ(Form2->windowTitle(), "О программе...");
    EXPECT_EQ(Form2->size(), QSize(230, 185));
    EXPECT_EQ(Form2->Image1->pixmap().size(), QSize(230, 185));
    // The first click lands on the picture, the later one on the form itself near its corner; each
    // must close the box.
    QTest::mouseClick(Form2->Image1, Qt::LeftButton, {}, QPoint(100, 90));
    EXPECT_FALSE(Form2->isVisible());
    // The same Form2 is shown again, so closing it must hide the window and not delete it.
    FmMain->N6->trigger();
    ASSERT_EQ(Seam.Modals.size(), 2u);
    EXPECT_EQ(Seam.Modals[1], Form2);
    QTest::mouseClick(Form2, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_FALSE(Form2->isVisible());
}

TEST_F(MainWindowTest, EditorOpensModallyWithItsControlsMadeAtTheFirstOpening)
{
    // Start-up makes the window but not its controls.
    EXPECT_EQ(Form1->ListBox1, nullptr);
    // The facts are in the store before the editor opens, so its list has to be filled from the
    // store at the opening.
    AddFact(1, "Hub");
    AddFact(2, "Cable");
    FmMain->N8->trigger();
    ASSERT_EQ(Seam.Modals.size(), 1u);
    EXPECT_EQ(Seam.Modals[0], Form1);
    EXPECT_EQ(Form1->windowTitle(), "Редактирование базы знаний");
    EXPECT_TRUE(Form1->isModal());
    ASSERT_NE(Form1->ListBox1, nullptr);
    EXPECT_TRUE(Form1->ListBox1->isVisible());
    EXPECT_TRUE(Form1->SpeedButton1->isVisible());
    EXPECT_EQ(Form1->ListBox1->Items(), (QStringList{"Hub", "Cable"}));
    // The seam returned with the window still open, so the test closes it itself.
    Form1->close();
}

// PATH belongs to the whole process, so it is saved before each test and put back after it;
// otherwise later tests would search the temporary directory, which is deleted with the fixture.
class CalculationProgramTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        OldPath = qgetenv("PATH");
    }
    void TearDown() override
    {
        qputenv("PATH", OldPath);
        WindowTest::TearDown();
    }
    QByteArray OldPath;
    QTemporaryDir Dir;
};

TEST_F(CalculationProgramTest, StartsTarvexFromTheSearchPathWithoutWaiting)
{
    // The stand-in reports its start and arguments, then waits until released.
    const QString script = Dir.filePath("tarvex.exe");
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A shell script that writes its argument count to "started", then polls for "release" at most
    // 400 times at 0.05 s, about 20 s in all, and writes "finished". The limit keeps it from
    // running on for ever if the test fails before releasing it.
    file.write(QStringLiteral("#!/bin/sh\nexec >/dev/null 2>&1\necho \"$#\" > '%1/started'\n"
                              "i=0\nwhile [ ! -e '%1/release' ] && [ $i -lt 400 ]; do sleep 0.05; i=$((i+1)); done\n"
                              "echo > '%1/finished'\n")
                   .arg(Dir.path())
                   .toUtf8());
    // Closing flushes the script to disk, and a file still open for writing cannot be executed on
    // Linux.
    file.close();
    file.setPermissions(QFileDevice::ExeOwner | QFileDevice::ReadOwner);
    qputenv("PATH", (Dir.path() + ":" + QString::fromLocal8Bit(OldPath)).toLocal8Bit());

    FmMain->N4->trigger();
    // Back here while the program still runs: it was not waited for.
    EXPECT_FALSE(QFile::exists(Dir.filePath("release")));
    // Returns the trimmed contents, or "missing". The shell creates the file before echo fills it,
    // so waiting for the text "0" is sound where waiting for mere existence could read an empty
    // file.
    auto contents = [this](const char* name) {
        QFile f(Dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray("missing");
    };
    // It was started with no arguments.
    EXPECT_TRUE(QTest::qWaitFor([&] { return contents("started") == "0"; }, 10000));
    // Creating this file, even empty, is what lets the script leave its loop.
    QFile release(Dir.filePath("release"));
    ASSERT_TRUE(release.open(QIODevice::WriteOnly));
    release.close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(Dir.filePath("finished")); }, 10000));
    // No child of ours is left to reap.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_TRUE(Seam.Boxes.empty());
    EXPECT_TRUE(FmMain->isEnabled());
}

TEST_F(CalculationProgramTest, MissingProgramShowsNothing)
{
    // The path now holds just the empty temporary directory, so the program cannot be found.
    qputenv("PATH", Dir.path().toLocal8Bit());
    FmMain->N4->trigger();
    EXPECT_TRUE(Seam.Boxes.empty());
    EXPECT_TRUE(FmMain->isEnabled());
    // Opening the About box shows that the main window still answers its menu after the failed
    // start.
    FmMain->N6->trigger();
    EXPECT_EQ(Seam.Modals.size(), 1u);
    Form2->close();
}

TEST_F(MainWindowTest, AboutBoxClosesOnlyOnALeftClick)
{
    FmMain->N6->trigger();
    ASSERT_TRUE(Form2->isVisible());
    // Both targets are tried because the picture and the form around it receive mouse events
    // separately.
    for (QWidget* target : {static_cast<QWidget*>(Form2->Image1), static_cast<QWidget*>(Form2)}) {
        QTest::mouseClick(target, Qt::RightButton, {}, QPoint(100, 90));
        QTest::mouseClick(target, Qt::MiddleButton, {}, QPoint(100, 90));
        EXPECT_TRUE(Form2->isVisible());
    }
    // Pressed but released off the box: no click either.
    QTest::mousePress(Form2->Image1, Qt::LeftButton, {}, QPoint(100, 90));
    // The box is 230 wide, so x = 300 lies outside it.
    QTest::mouseRelease(Form2->Image1, Qt::LeftButton, {}, QPoint(300, 90));
    EXPECT_TRUE(Form2->isVisible());
    QTest::mousePress(Form2->Image1, Qt::LeftButton, {}, QPoint(100, 90));
    EXPECT_TRUE(Form2->isVisible());
    // Released at another point than it was pressed, but still inside the picture, so it counts as
    // a click. The box closes on the release, not on the press.
    QTest::mouseRelease(Form2->Image1, Qt::LeftButton, {}, QPoint(120, 100));
    EXPECT_FALSE(Form2->isVisible());
}

TEST_F(MainWindowTest, OneIconForTheApplicationAndEveryWindow)
{
    // Equal cache keys mean that the windows share one icon, not merely icons that look the same.
    const qint64 icon = pictures::ApplicationIcon().cacheKey();
    EXPECT_EQ(QApplication::windowIcon().cacheKey(), icon);
    for (QWidget* window : {static_cast<QWidget*>(FmMain), static_cast<QWidget*>(Form1), static_cast<QWidget*>(Form2)})
        EXPECT_EQ(window->windowIcon().cacheKey(), icon) << window->windowTitle().toStdString();
    EXPECT_EQ(QApplication::windowIcon().pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32),
        pictures::DrawIcon(1).convertToFormat(QImage::Format_ARGB32));
}

TEST_F(MainWindowTest, DropDownMenusUseTheFontOfTheMenuBar)
{
    const QFont bar = FmMain->MainMenu1->font();
    EXPECT_EQ(QFontInfo(bar).family(), platform::WindowsFace());
    EXPECT_EQ(bar.pointSize(), 8);
    for (QMenu* menu : {FmMain->N1, FmMain->N7}) {
        EXPECT_EQ(menu->font(), bar) << menu->title().toStdString();
        // Compares the resolved pixel sizes as well, so a menu that asks for the same font but is
        // drawn at another size is caught.
        EXPECT_EQ(QFontInfo(menu->font()).pixelSize(), QFontInfo(bar).pixelSize());
    }
}

// The picture and the caption of a speed button stand together in its middle.
void ExpectCentred(platform::TSpeedButton* button, bool glyphRight)
{
    SCOPED_TRACE(button->text().toStdString());
    const QRect glyph = button->GlyphRect();
    const QRect caption = button->CaptionRect();
    EXPECT_EQ(glyph.size(), QSize(16, 16));
    EXPECT_EQ(caption.width(), button->fontMetrics().horizontalAdvance(button->text()));
    // Naming the two rectangles by position lets the same arithmetic serve either order.
    const QRect first = glyphRight ? caption : glyph;
    const QRect second = glyphRight ? glyph : caption;
    // QRect::right() is left + width - 1, hence the extra 1: a 16-pixel glyph at 10 has its right
    // at 25, and a caption starting at 30 leaves a gap of 4.
    EXPECT_EQ(second.left() - first.right() - 1, 4);
    const int left = first.left();
    const int right = button->width() - second.right() - 1;
    // When the free width is odd, one side gets the extra pixel.
    EXPECT_LE(std::abs(left - right), 1) << left << " left, " << right << " right";
    // Integer division: a button 33 high puts the glyph at (33 - 16) / 2 = 8.
    EXPECT_EQ(glyph.top(), (button->height() - 16) / 2);
    // The glyph is drawn where the layout puts it.
    const QImage shot = button->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage drawn = button->icon()
                             .pixmap(QSize(16, 16), button->isEnabled() ? QIcon::Normal : QIcon::Disabled)
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32);
    int opaque = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Partly transparent pixels blend with the button's background in the screenshot, so
            // only opaque ones can be compared exactly.
            if (qAlpha(drawn.pixel(x, y)) == 255) {
                ++opaque;
                EXPECT_EQ(shot.pixel(glyph.left() + x, glyph.top() + y), drawn.pixel(x, y)) << x << ", " << y;
            }
        }
    }
    // Without this an empty picture would pass, as the loop would have compared nothing.
    EXPECT_GT(opaque, 20);
}

TEST_F(MainWindowTest, ResultAndClearShowGlyphAndCaptionTogetherInTheMiddle)
{
    ExpectCentred(FmMain->SpeedButton1, false);
    ExpectCentred(FmMain->SpeedButton6, false);
    // Enabling the button switches it to its normal picture, so the layout is checked in both
    // states.
    FmMain->SpeedButton1->SetEnabled(true);
    ExpectCentred(FmMain->SpeedButton1, false);
    // An arrow alone sits in the middle too.
    const QRect arrow = FmMain->SpeedButton2->GlyphRect();
    // The arrow buttons are 33 wide, which gives 8 here.
    EXPECT_EQ(arrow.left(), (33 - 16) / 2);
    EXPECT_TRUE(FmMain->SpeedButton2->CaptionRect().isNull());
}

TEST_F(MainWindowTest, ListsButtonsAndMenusHaveNamesForScreenReaders)
{
    const std::pair<QWidget*, const char*> names[] = {
        {FmMain->ListBox3, "Компоненты сети"},
        {FmMain->facts, "Выбранные компоненты"},
        {FmMain->ListBox5, "Проектируемые сети"},
        {FmMain->seti, "Выбранная сеть"},
        {FmMain->lbout, "Не хватает компонентов"},
        {FmMain->lblish, "Лишние компоненты"},
        {FmMain->lbneobh, "Необходимые для сети компоненты"},
        {FmMain->SpeedButton2, "Добавить компонент"},
        {FmMain->SpeedButton3, "Убрать компонент"},
        {FmMain->SpeedButton4, "Выбрать сеть"},
        {FmMain->SpeedButton5, "Убрать сеть"},
        {FmMain->SpeedButton1, "Результат"},
        {FmMain->SpeedButton6, "Очистить"},
        {FmMain->MainMenu1, "Главное меню"},
        {FmMain->N1, "Файл"},
        {FmMain->N7, "Сервис"},
    };
    for (const auto& [widget, name] : names) {
        // Asks through the accessibility interface, which is what a screen reader gets, and not
        // just the widget's property.
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(read, nullptr) << name;
        EXPECT_EQ(read->text(QAccessible::Name), QString::fromUtf8(name));
    }
    // Nothing of these kinds is left without a name.
    for (QWidget* w : FmMain->findChildren<QWidget*>()) {
        // Sweeps all children, so a list or button added later without a name fails here even if
        // the table above was not extended. Menus count only when they hang from the menu bar.
        if (qobject_cast<platform::TListBox*>(w) || qobject_cast<platform::TSpeedButton*>(w)
            || (qobject_cast<QMenu*>(w) && FmMain->MainMenu1->actions().contains(static_cast<QMenu*>(w)->menuAction()))
            || qobject_cast<QMenuBar*>(w)) {
            EXPECT_FALSE(w->accessibleName().isEmpty()) << w->metaObject()->className();
        }
    }
    // The list of the answer is named by its heading as the answer changes it.
    AddFact(1, "Hub");
    AddFact(2, "Star");
    // The rule makes fact 2 the network that needs fact 1 alone, so choosing "Hub" completes it
    // and the heading changes to that of a network found.
    AddRule(2, {1});
    FmMain->ListBox3->Add("Hub");
    // The choice has to come first: the result button starts disabled, and a click on a disabled
    // button does nothing.
    DoubleClickRow(FmMain->ListBox3, 0);
    QTest::mouseClick(FmMain->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(FmMain->Label7->text(), "Сеть собранная из указанных компонентов");
    EXPECT_EQ(FmMain->lbneobh->accessibleName(), FmMain->Label7->text());
}

TEST_F(MainWindowTest, AModalWindowOffersOnlyItsCloseBox)
{
    for (QWidget* dialog : {static_cast<QWidget*>(Form1), static_cast<QWidget*>(Form2)}) {
        const Qt::WindowFlags flags = dialog->windowFlags();
        SCOPED_TRACE(dialog->windowTitle().toStdString());
        // Masked, because the window type shares its bits with the hints. CustomizeWindowHint then
        // turns off the default hints, so just the title and the close box asked for remain.
        EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
        EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
        EXPECT_TRUE(flags & Qt::WindowTitleHint);
        EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    }
}

TEST_F(MainWindowTest, ABoxOfTheMainWindowBelongsToIt)
{
    AddFact(1, "Star");
    AddRule(1, {1});
    FmMain->ListBox5->Add("Star");
    DoubleClickRow(FmMain->ListBox5, 0);
    // The first double click chooses the goal; the second finds one already chosen and brings the
    // message.
    DoubleClickRow(FmMain->ListBox5, 0);
    // An ASSERT, since the next line reads Boxes[0] and must not run on an empty vector.
    ASSERT_EQ(Seam.Boxes, std::vector<platform::TBoxRequest>{Plain("Возможен выбор только одной цели!")});
    EXPECT_EQ(Seam.Boxes[0].Owner, FmMain);
}

} // namespace
