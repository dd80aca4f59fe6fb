// Every heading and caption of the three windows is drawn whole, at the size it was laid
// out for, with the fonts that the run command installs.
#include "support/seam.h"

#include "app/Quorvel2.h"
#include "app/help2.h"
#include "editor/laba2.h"
#include "platform/speedbutton.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionViewItem>

namespace {

using CaptionsTest = WindowTest;

// The room a label's text has: its contents less its margin and indent.
QRect TextRoom(const QLabel* label)
{
    const int indent = label->indent() > 0 ? label->indent() : 0;
    return label->contentsRect().adjusted(label->margin() + indent, label->margin(), -label->margin() - indent,
        -label->margin());
}

// Each label's text fits its room, on one line or, for a word-wrapped label, within its
// height.
void ExpectLabelsWhole(QWidget* window)
{
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        if (label->text().isEmpty() || !label->pixmap().isNull())
            continue;
        SCOPED_TRACE(label->text().toStdString());
        const QRect room = TextRoom(label);
        const QFontMetrics metrics(label->font());
        if (label->wordWrap()) {
            const QRect needed = metrics.boundingRect(room, int(label->alignment()) | Qt::TextWordWrap, label->text());
            EXPECT_LE(needed.height(), room.height());
            EXPECT_LE(needed.width(), room.width());
        } else {
            EXPECT_LE(metrics.horizontalAdvance(label->text()), room.width());
            EXPECT_LE(metrics.height(), room.height() + 1);
        }
    }
}

// A speed button's caption fits beside its glyph.
void ExpectButtonsWhole(QWidget* window)
{
    for (const platform::TSpeedButton* button : window->findChildren<platform::TSpeedButton*>()) {
        if (button->text().isEmpty())
            continue;
        SCOPED_TRACE(button->text().toStdString());
        EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()) + button->iconSize().width(), button->width());
    }
}

void Show(QWidget* window)
{
    window->show();
    QApplication::processEvents();
}

TEST_F(CaptionsTest, TheWindowsAreDrawnInTheFaceTheyWereLaidOutFor)
{
    // Liberation Sans stands in for "MS Sans Serif" at the same widths; the run command
    // and the package bring it.
    for (QWidget* window : std::initializer_list<QWidget*>{FmMain, Form1, Form2})
        EXPECT_EQ(QFontInfo(window->font()).family(), QStringLiteral("Liberation Sans")) << window->objectName().toStdString();
}

TEST_F(CaptionsTest, NoHeadingOfTheMainWindowIsCutOrShrunk)
{
    Show(FmMain);
    ExpectLabelsWhole(FmMain);
    ExpectButtonsWhole(FmMain);
    // The answer columns' headings are set a little below their 9 pt to fit, no more
    // than in the picture of the window (a wider face drew them at 7.5 pt).
    EXPECT_GE(FmMain->Label5->font().pointSizeF(), 8.5);
    EXPECT_GE(FmMain->Label6->font().pointSizeF(), 8.5);
    FmMain->close();
}

TEST_F(CaptionsTest, NoCaptionOfTheEditorIsCut)
{
    Show(Form1);
    ExpectLabelsWhole(Form1);
    ExpectButtonsWhole(Form1);
    // The two types of fact in the editor's choice list.
    const platform::TListBox* types = Form1->RadioGroup1;
    for (int row = 0; row < types->Count(); ++row) {
        SCOPED_TRACE(types->Item(row).toStdString());
        EXPECT_FALSE(types->RowElided(row));
    }
    Form1->close();
}

TEST_F(CaptionsTest, NoTextOfTheAboutBoxIsCut)
{
    Show(Form2);
    ExpectLabelsWhole(Form2);
    Form2->close();
}

} // namespace
