// The windows as the X server shows them: their titles exactly as set (no name of the
// application added), their sizes, and the fixed frames of the two dialogs.
#include "support/seam.h"

#include "app/Quorvel2.h"
#include "app/help2.h"
#include "editor/laba2.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace {

QString Query(const QString& program, WId window, const QStringList& extra = {})
{
    QProcess process;
    // xprop escapes every byte past ASCII unless its locale is UTF-8, which a bare
    // environment (no LANG) does not give.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    process.start(program, QStringList{"-id", QString::number(window)} + extra);
    if (!process.waitForFinished(10000))
        return QStringLiteral("<%1 did not answer>").arg(program);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The title as the X server holds it for window managers and task bars.
QString XTitle(QWidget* w)
{
    const QString out = Query(QStringLiteral("xprop"), w->winId(), {QStringLiteral("_NET_WM_NAME")});
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("= \"(.*)\"")).match(out);
    return m.hasMatch() ? m.captured(1) : out;
}

QSize XSize(QWidget* w)
{
    const QString out = Query(QStringLiteral("xwininfo"), w->winId());
    const auto width = QRegularExpression(QStringLiteral("Width: (\\d+)")).match(out);
    const auto height = QRegularExpression(QStringLiteral("Height: (\\d+)")).match(out);
    return {width.captured(1).toInt(), height.captured(1).toInt()};
}

QString SizeHints(QWidget* w)
{
    return Query(QStringLiteral("xprop"), w->winId(), {QStringLiteral("WM_NORMAL_HINTS")});
}

class X11WindowsTest : public WindowTest {};

TEST_F(X11WindowsTest, MainWindowTitleAndClientSize)
{
    EXPECT_EQ(XTitle(FmMain), "Quorvel");
    EXPECT_EQ(XSize(FmMain->Client), QSize(752, 548));
    EXPECT_EQ(XSize(FmMain).width(), 752);
}

TEST_F(X11WindowsTest, DialogsShowTheirCaptionsAndFixedFrames)
{
    FmMain->N6->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form2));
    EXPECT_EQ(XTitle(Form2), "О программе...");
    EXPECT_EQ(XSize(Form2), QSize(230, 185));
    EXPECT_TRUE(SizeHints(Form2).contains("minimum size: 230 by 185")) << SizeHints(Form2).toStdString();
    EXPECT_TRUE(SizeHints(Form2).contains("maximum size: 230 by 185"));
    Form2->close();

    FmMain->N8->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form1));
    EXPECT_EQ(XTitle(Form1), "Редактирование базы знаний");
    EXPECT_EQ(XSize(Form1), QSize(392, 449));
    EXPECT_TRUE(SizeHints(Form1).contains("minimum size: 392 by 449")) << SizeHints(Form1).toStdString();
    EXPECT_TRUE(SizeHints(Form1).contains("maximum size: 392 by 449"));
    const QString where = Query(QStringLiteral("xwininfo"), Form1->winId());
    EXPECT_TRUE(where.contains("Absolute upper-left X:  236")) << where.toStdString();
    EXPECT_TRUE(where.contains("Absolute upper-left Y:  179"));
    Form1->close();
}

} // namespace
