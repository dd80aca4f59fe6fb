// The windows at 200 %: the glyphs, the icon and the picture drawn at the device pixel
// ratio, not 16-pixel bitmaps blown up. Its own main sets the scale before the
// application object exists.
#include "support/seam.h"

#include "app/Quorvel2.h"
#include "calculator/window/calcwindow.h"
#include "calculator/window/fields.h"
#include "calculator/window/cablepage.h"
#include "app/help2.h"
#include "platform/pictures.h"
#include "app/splash.h"
#include "editor/laba2.h"
#include "platform/application.h"

#include <QTest>

#include <cstring>

namespace {

using HighDpiTest = WindowTest;

QImage Argb(const QPixmap& pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST_F(HighDpiTest, TheScreenIsTwiceAsDense)
{
    EXPECT_EQ(qApp->devicePixelRatio(), 2.0);
    EXPECT_EQ(FmMain->devicePixelRatio(), 2.0);
}

TEST_F(HighDpiTest, GlyphsAreDrawnAtTheRatio)
{
    using pictures::TGlyph;
    Form1->EnsureControls();
    const std::pair<platform::TSpeedButton*, TGlyph> glyphs[] = {
        {FmMain->SpeedButton1, TGlyph::Bulb},
        {FmMain->SpeedButton2, TGlyph::ArrowRight},
        {FmMain->SpeedButton5, TGlyph::ArrowLeft},
        {FmMain->SpeedButton6, TGlyph::Bin},
        {Form1->SpeedButton11, TGlyph::RedArrow},
        {Form1->SpeedButton9, TGlyph::Book},
        {Form1->SpeedButton1, TGlyph::Door},
    };
    for (const auto& [button, glyph] : glyphs) {
        SCOPED_TRACE(int(glyph));
        for (const bool disabled : {false, true}) {
            const QPixmap shown = button->icon().pixmap(QSize(16, 16), 2.0, disabled ? QIcon::Disabled : QIcon::Normal);
            EXPECT_EQ(shown.size(), QSize(32, 32));
            EXPECT_EQ(shown.devicePixelRatio(), 2.0);
            const QImage sharp = pictures::DrawGlyph(glyph, disabled, 2).convertToFormat(QImage::Format_ARGB32);
            EXPECT_EQ(Argb(shown), sharp);
            // Not the 16-pixel drawing made larger.
            const QImage blownUp = pictures::DrawGlyph(glyph, disabled, 1)
                                       .scaled(32, 32)
                                       .convertToFormat(QImage::Format_ARGB32);
            EXPECT_NE(sharp, blownUp);
        }
    }
    // The button paints the dense glyph.
    platform::TSpeedButton* result = FmMain->SpeedButton6;
    const QImage shot = result->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(shot.size(), result->size() * 2);
    const QImage glyph = pictures::DrawGlyph(TGlyph::Bin, false, 2).convertToFormat(QImage::Format_ARGB32);
    const QPoint at = result->GlyphRect().topLeft() * 2;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            if (qAlpha(glyph.pixel(x, y)) == 255) {
                EXPECT_EQ(shot.pixel(at.x() + x, at.y() + y), glyph.pixel(x, y)) << x << ", " << y;
            }
        }
    }
}

TEST_F(HighDpiTest, IconAndPictureAreDrawnAtTheRatio)
{
    const QPixmap icon = QApplication::windowIcon().pixmap(QSize(32, 32), 2.0);
    EXPECT_EQ(icon.size(), QSize(64, 64));
    EXPECT_EQ(Argb(icon), pictures::DrawIcon(2).convertToFormat(QImage::Format_ARGB32));
    const QPixmap picture = Form2->Image1->pixmap();
    EXPECT_EQ(picture.size(), QSize(460, 370));
    EXPECT_EQ(picture.devicePixelRatio(), 2.0);
    EXPECT_EQ(Form2->size(), QSize(230, 185));
    TfmSplash splash;
    EXPECT_EQ(splash.Image1->pixmap().cacheKey(), picture.cacheKey());
}

// The calculator at 200 %: its icon drawn at the ratio and its window painted at twice
// its size, not a picture of half the size blown up.
TEST(HighDpiCalculator, IconAndWindowAreDrawnAtTheRatio)
{
    calcwindow::TCalcWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.devicePixelRatio(), 2.0);
    EXPECT_EQ(Argb(window.windowIcon().pixmap(QSize(32, 32), 2.0)), pictures::DrawIcon(2).convertToFormat(QImage::Format_ARGB32));
    const QPixmap shot = window.grab();
    EXPECT_EQ(shot.devicePixelRatio(), 2.0);
    EXPECT_EQ(shot.size(), window.size() * 2);
    // The verdict's text is drawn with the dense pixels: one in two rows differs from the one above.
    QLabel* verdict = window.Cable()->Result->Verdict;
    const QImage text = verdict->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(text.size(), verdict->size() * 2);
    int differing = 0;
    for (int y = 1; y < text.height(); y += 2)
        differing += std::memcmp(text.scanLine(y), text.scanLine(y - 1), std::size_t(text.bytesPerLine())) != 0;
    EXPECT_GT(differing, 3);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_SCALE_FACTOR", "2");
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    platform::TApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
