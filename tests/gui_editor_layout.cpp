// The editor window as the user first meets it: where its controls stand and how they
// are drawn, the focus order, and what opening and closing it do to its lists.
#include "support/editor_test.h"

#include "platform/application.h"
#include "platform/pictures.h"

#include <QAccessible>
#include <QFontInfo>
#include <QApplication>

namespace {

// The first meeting with the editor window is checked on the live form: geometry, fonts, captions,
// glyphs, accessible names, stacking and focus order. Those tests read Form1 as it was built,
// without opening it. The tests about boxes, opening, closing and the Escape key call Open first,
// because they depend on the window being shown and its lists being filled. Expected values are
// exact pixels and texts, so a change to the form's layout has to be made here as well.
TEST_F(EditorTest, ControlsStandWhereAndAsTheWindowIsDrawn)
{
    EXPECT_EQ(Form1->windowTitle(), QStringLiteral("Редактирование базы знаний"));
    // Equal minimum and maximum sizes fix the window at 392 by 449, so the user cannot resize it.
    EXPECT_EQ(Form1->minimumSize(), QSize(392, 449));
    EXPECT_EQ(Form1->maximumSize(), QSize(392, 449));
    EXPECT_EQ(Form1->pos(), QPoint(236, 179));
    EXPECT_TRUE(Form1->windowFlags() & Qt::WindowCloseButtonHint);
    // The masked value is zero only if neither flag is set, so one check covers both buttons.
    EXPECT_FALSE(Form1->windowFlags() & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint));
    EXPECT_EQ(Form1->palette().color(QPalette::Window), Form1->palette().color(QPalette::Button));

    struct Control {
        const char* Name;
        QWidget* Widget;
        QRect Geometry;
        int FontPixels;
    };
    // Label5 stands here for its full rectangle and again among the labels for its text; the other
    // labels are checked by position alone.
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
    for (const Control& c : controls) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Widget->geometry(), c.Geometry);
        // QFontInfo reports the font really in use, so a silent substitution fails here, while the
        // font itself tells only what was asked for. The pixel size below is read from the font
        // and would be -1 if it had been set in points.
        EXPECT_EQ(QFontInfo(c.Widget->font()).family(), platform::WindowsFace());
        EXPECT_EQ(c.Widget->font().pixelSize(), c.FontPixels);
    }

    struct Label {
        QLabel* Widget;
        QPoint Pos;
        QString Text;
        int FontPixels;
    };
    // The last caption has two spaces inside the brackets, and the comparison is exact, so they
    // must stay.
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
        // Label5 has a fixed width of 83 and wraps its text, so the width its text asks for is no
        // measure for it.
        if (l.Widget != Form1->Label5) { // sized to its text
            EXPECT_GE(l.Widget->width(), l.Widget->sizeHint().width());
        }
    }
    EXPECT_TRUE(Form1->Label5->wordWrap());

    EXPECT_EQ(Form1->RadioGroup1->Items(), (QStringList{QStringLiteral("Простой"), QStringLiteral("Порождаемый")}));
    EXPECT_EQ(Form1->RadioGroup1->RowRect(0).height(), 16);
    EXPECT_EQ(Form1->ListBox4->Count(), 0);
    // RowRect needs a row to measure and the list starts empty, so one is added and cleared again.
    Form1->ListBox4->Add(QStringLiteral("x"));
    EXPECT_EQ(Form1->ListBox4->RowRect(0).height(), 13);
    Form1->ListBox4->Clear();
    EXPECT_TRUE(Form1->Edit1->text().isEmpty());
    EXPECT_EQ(Form1->SpeedButton9->text(), QStringLiteral("Добавить"));
    EXPECT_EQ(Form1->SpeedButton1->text(), QStringLiteral("Закрыть"));
    EXPECT_EQ(Form1->SpeedButton5->text(), QStringLiteral("Удалить"));
    EXPECT_EQ(Form1->SpeedButton2->text(), QStringLiteral("Удалить"));
    EXPECT_TRUE(Form1->SpeedButton11->text().isEmpty());
    // Right-to-left layout puts the glyph to the right of the caption, the mirror image of
    // SpeedButton5.
    EXPECT_EQ(Form1->SpeedButton2->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(Form1->SpeedButton5->layoutDirection(), Qt::LeftToRight);
}

TEST_F(EditorTest, ButtonsShowTheirGlyphs)
{
    using pictures::TGlyph;
    const std::pair<platform::TSpeedButton*, TGlyph> glyphs[] = {
        {Form1->SpeedButton11, TGlyph::RedArrow},
        {Form1->SpeedButton9, TGlyph::Book},
        {Form1->SpeedButton1, TGlyph::Door},
        {Form1->SpeedButton5, TGlyph::Bin},
        {Form1->SpeedButton2, TGlyph::Bin},
    };
    for (const auto& [button, glyph] : glyphs) {
        SCOPED_TRACE(int(glyph));
        // Both states are compared because QIcon makes up a greyed picture of its own when no
        // disabled one was supplied; that picture would not match the drawn glyph.
        for (const bool disabled : {false, true}) {
            const QIcon::Mode mode = disabled ? QIcon::Disabled : QIcon::Normal;
            // Comparing QImages takes the pixel format into account, so both sides are brought to
            // the same one first.
            const QImage expected = pictures::DrawGlyph(glyph, disabled, 1).convertToFormat(QImage::Format_ARGB32);
            const QImage shown = button->icon().pixmap(QSize(16, 16), mode).toImage().convertToFormat(QImage::Format_ARGB32);
            EXPECT_EQ(shown, expected);
        }
    }
}

TEST_F(EditorTest, BoxesRaisedFromTheEditorBelongToIt)
{
    AddFact(1, "Hub");
    AddFact(2, "Star");
    AddRule(2, {1});
    ShowBase();
    Open();
    // The answer to the question and the refusal that follows it: both over the editor,
    // even while no window is active between them.
    Seam.OnBox = [](const TBoxRequest&) { QApplication::setActiveWindow(nullptr); };
    // Hub is listed by Star, so the answer Yes leads to a second box, the refusal, and both owners
    // can be checked.
    ClickRow(Form1->ListBox1, 0);
    Seam.BoxAnswers.push_back(TModalResult::Yes);
    Press(Form1->SpeedButton5);
    // Stops the test unless there are exactly two boxes, since the next lines read both by index.
    ASSERT_EQ(Seam.Boxes, (std::vector<TBoxRequest>{Confirm(), Plain(QStringLiteral("Невозможно удалить используемый факт!"))}));
    EXPECT_EQ(Seam.Boxes[0].Owner, Form1);
    EXPECT_EQ(Seam.Boxes[1].Owner, Form1);
    // The hook is taken off before closing, so that it no longer clears the active window.
    Seam.OnBox = nullptr;
    Close();
}

TEST_F(EditorTest, ListsFieldAndButtonsHaveNamesForScreenReaders)
{
    // Captions cannot serve as names throughout: SpeedButton5 and SpeedButton2 both read
    // «Удалить», and SpeedButton11 has no text. The name of ListBox4 has a single space where the
    // caption of Label5 has two.
    const std::pair<QWidget*, const char*> names[] = {
        {Form1->ListBox1, "Все факты"},
        {Form1->ListBox2, "Составляющие факты"},
        {Form1->RadioGroup1, "Тип факта"},
        {Form1->Edit1, "Факт"},
        {Form1->ListBox4, "Составляющие факты (только для порождаемых)"},
        {Form1->SpeedButton11, "Добавить составляющий факт"},
        {Form1->SpeedButton9, "Добавить"},
        {Form1->SpeedButton1, "Закрыть"},
        {Form1->SpeedButton5, "Удалить факт"},
        {Form1->SpeedButton2, "Удалить составляющий факт"},
    };
    for (const auto& [widget, name] : names) {
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(read, nullptr) << name;
        EXPECT_EQ(read->text(QAccessible::Name), QString::fromUtf8(name));
    }
    // Goes through the children themselves, so a list, button or field added later without a name
    // fails even if nobody extends the table above.
    for (QWidget* w : Form1->findChildren<QWidget*>()) {
        if (qobject_cast<platform::TListBox*>(w) || qobject_cast<platform::TSpeedButton*>(w)
            || qobject_cast<QLineEdit*>(w)) {
            EXPECT_FALSE(w->accessibleName().isEmpty()) << w->metaObject()->className();
        }
    }
}

TEST_F(EditorTest, DeleteButtonsShowGlyphAndCaptionTogetherInTheMiddle)
{
    for (platform::TSpeedButton* button : {Form1->SpeedButton5, Form1->SpeedButton2}) {
        const bool right = button == Form1->SpeedButton2;
        SCOPED_TRACE(right ? "SpeedButton2" : "SpeedButton5");
        const QRect glyph = button->GlyphRect();
        const QRect caption = button->CaptionRect();
        const QRect first = right ? caption : glyph;
        const QRect second = right ? glyph : caption;
        // QRect::right() is the last pixel inside the rectangle, hence the extra 1. If the first
        // part covers 10 to 25 and the second starts at 30, the gap is 30 - 25 - 1 = 4.
        EXPECT_EQ(second.left() - first.right() - 1, 4);
        // Compares the left margin with the right one. An odd remainder cannot be halved: 33 free
        // pixels give 16 and 17, so a difference of 1 is allowed.
        EXPECT_LE(std::abs(first.left() - (button->width() - second.right() - 1)), 1);
    }
}

TEST_F(EditorTest, ShapesLieBeneathEveryOtherControl)
{
    QList<QWidget*> stack;
    // Qt keeps child widgets in stacking order with the lowest first, so the shapes must head this
    // list. Children that are not widgets are passed over.
    for (QObject* child : Form1->children())
        if (auto* w = qobject_cast<QWidget*>(child))
            stack << w;
    ASSERT_GE(stack.size(), 4);
    EXPECT_EQ(stack.mid(0, 4), (QList<QWidget*>{Form1->Shape1, Form1->Shape2, Form1->Shape3, Form1->Shape4}));
}

TEST_F(EditorTest, FocusMovesThroughTheListsAndTheField)
{
    QList<QWidget*> order;
    QWidget* w = Form1->ListBox1;
    // The focus chain is a ring that also holds widgets Tab never reaches, so these are filtered
    // out and the walk ends on returning to ListBox1. The limit of 20 is a second way out.
    do {
        if (w->focusPolicy() & Qt::TabFocus)
            order << w;
        w = w->nextInFocusChain();
    } while (w != Form1->ListBox1 && order.size() < 20);
    EXPECT_EQ(order, (QList<QWidget*>{Form1->ListBox1, Form1->Edit1, Form1->ListBox2, Form1->ListBox4,
                         Form1->RadioGroup1}));
    // A click on one of these buttons must not take the focus away from the list or field in use.
    for (QWidget* button : {static_cast<QWidget*>(Form1->SpeedButton11), static_cast<QWidget*>(Form1->SpeedButton9),
             static_cast<QWidget*>(Form1->SpeedButton1), static_cast<QWidget*>(Form1->SpeedButton5),
             static_cast<QWidget*>(Form1->SpeedButton2)})
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
}

TEST_F(EditorTest, EachOpeningListsTheFactsOnceAndEachClosingEmptiesTheLists)
{
    AddFact(1, "Hub");
    AddFact(2, "Сеть");
    AddRule(2, {1});
    ShowBase();
    // Two rounds show that reopening does not list the facts twice, and that both ways of closing
    // clean up alike.
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        Open();
        EXPECT_EQ(Form1->ListBox1->Items(), FactNames());
        EXPECT_EQ(Form1->RadioGroup1->ItemIndex(), 0);
        Pick(0);
        ClickRow(Form1->ListBox1, 1);
        EXPECT_EQ(Form1->ListBox2->Count(), 1);
        EXPECT_EQ(Form1->ListBox4->Count(), opening); // the first opening's pick is listed again
        if (opening == 1)
            Close();
        else
            Form1->close(); // the close box of the title bar
        EXPECT_FALSE(Form1->isVisible());
        EXPECT_EQ(Form1->ListBox1->Count(), 0);
        EXPECT_EQ(Form1->ListBox2->Count(), 0);
        // Only the list is emptied here; the pick itself outlives the closing, which is why the
        // second round counts 2.
        EXPECT_EQ(Form1->ListBox4->Count(), 0);
    }
    // Each opening ran the same form as a modal dialog once.
    EXPECT_EQ(Seam.Modals, (std::vector<QDialog*>{Form1, Form1}));
    EXPECT_TRUE(Seam.Boxes.empty());
}

TEST_F(EditorTest, EscapeDoesNotCloseTheWindow)
{
    Open();
    // A QDialog closes on Escape by default, and a line edit passes the key on to it, so the form
    // has to prevent this itself.
    QTest::keyClick(Form1->Edit1, Qt::Key_Escape);
    EXPECT_TRUE(Form1->isVisible());
}

} // namespace
