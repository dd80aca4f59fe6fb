#include "fields.h"

#include <QEvent>
#include <QStyleOptionComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace calcwindow {

QString Text(const std::string& utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

QLabel* MessageLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0xA0, 0, 0));
    label->setPalette(palette);
    label->hide();
    return label;
}

TEditField::TEditField(QFormLayout* form, const QString& caption, const QString& text)
    : TEditField(form, new QLabel(caption, form->parentWidget()), caption, text)
{
    Caption = static_cast<QLabel*>(form->labelForField(Column));
    Caption->setBuddy(Edit);
}

TEditField::TEditField(QFormLayout* form, QWidget* label, const QString& accessibleName, const QString& text)
    : Form(form)
{
    // The edit and, once there is one, its message below it; a layout, not a widget of its own.
    Column = new QVBoxLayout;
    Column->setContentsMargins(0, 0, 0, 0);
    Column->setSpacing(1);
    Edit = new QLineEdit(text, form->parentWidget());
    Edit->setAccessibleName(accessibleName);
    Column->addWidget(Edit);
    form->addRow(label, Column);
}

calculator::TField TEditField::Checked(calculator::TField field)
{
    Show(field.Message);
    return field;
}

calculator::TField TEditField::Number(double min, double max)
{
    return Checked(calculator::ReadNumber(Edit->text().toStdString(), min, max));
}

calculator::TField TEditField::Whole(long long min, long long max)
{
    return Checked(calculator::ReadWhole(Edit->text().toStdString(), min, max));
}

void TEditField::Show(const std::string& message)
{
    const QString text = Text(message);
    // The message label is made the first time there is something to say.
    if (!Message && text.isEmpty())
        return;
    if (!Message) {
        Message = MessageLabel(Form->parentWidget());
        Message->setAccessibleName(Edit->accessibleName() + QStringLiteral(": ошибка"));
        Column->addWidget(Message);
    }
    Message->setText(text);
    Message->setVisible(!text.isEmpty() && !Edit->isHidden());
    // A screen reader reads the message with the field.
    Edit->setAccessibleDescription(text);
}

void TEditField::SetVisible(bool visible)
{
    Form->setRowVisible(Column, visible);
    if (Message)
        Message->setVisible(visible && !Message->text().isEmpty());
}

void TEditField::SetCaption(const QString& caption)
{
    if (Caption)
        Caption->setText(caption);
    Edit->setAccessibleName(caption);
    if (Message)
        Message->setAccessibleName(caption + QStringLiteral(": ошибка"));
}

namespace {

// A drop-down list sized by a length of 24 characters and room for an icon rather than by
// measuring every item (the form widens it anyway), as a combo box told to adjust to its
// minimum contents length would be, without the list's popup that telling it makes at once.
class TLengthCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    QSize sizeHint() const override
    {
        if (!Hint.isValid()) {
            const QFontMetrics metrics = fontMetrics();
            QSize size(24 * metrics.horizontalAdvance(QLatin1Char('X')) + iconSize().width() + 4,
                std::max(int(std::ceil(QFontMetricsF(metrics).height())), 14) + 2);
            size.setHeight(std::max(size.height(), iconSize().height() + 2));
            QStyleOptionComboBox option;
            initStyleOption(&option);
            Hint = style()->sizeFromContents(QStyle::CT_ComboBox, &option, size, this);
        }
        return Hint;
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            Hint = QSize();
        QComboBox::changeEvent(event);
    }

private:
    mutable QSize Hint;
};

} // namespace

QComboBox* AddCombo(QFormLayout* form, const QString& caption, const QStringList& items)
{
    auto* combo = new TLengthCombo(form->parentWidget());
    combo->addItems(items);
    combo->setAccessibleName(caption);
    auto* label = new QLabel(caption, form->parentWidget());
    label->setBuddy(combo);
    form->addRow(label, combo);
    return combo;
}

QFormLayout* AddForm(QWidget* parent, const QString& title)
{
    // A heading over the form rather than a group box, whose frame the style draws from an
    // image file: that would load the image plugins before the first frame.
    auto* section = new QWidget(parent);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    // Told apart by its colour and a rule below it, in the window's own face and size: a
    // second size or a bold face would rasterise every glyph again.
    auto* heading = new QLabel(title, section);
    QPalette palette = heading->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 0x80));
    heading->setPalette(palette);
    auto* rule = new QFrame(section);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    column->addWidget(heading);
    column->addWidget(rule);
    column->addLayout(form);
    return form;
}

void LayOut(QWidget* page, const QList<QWidget*>& sections, QWidget* result)
{
    auto* inputs = new QVBoxLayout;
    for (QWidget* section : sections)
        inputs->addWidget(section);
    inputs->addStretch(1);
    auto* columns = new QHBoxLayout(page);
    columns->addLayout(inputs, 2);
    columns->addWidget(result, 3);
}

void TabOrder(const QList<QWidget*>& widgets)
{
    QWidget* previous = nullptr;
    for (QWidget* widget : widgets) {
        if (!widget)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

TResultText::TResultText(QWidget* parent, const QString& accessibleName)
    : QLabel(parent)
{
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setAccessibleName(accessibleName);
    setAlignment(Qt::AlignTop | Qt::AlignLeft);
}

void TResultText::SetText(const QString& text)
{
    if (text == this->text())
        return;
    Forget();
    setText(text);
}

void TResultText::Forget()
{
    Heights.clear();
    Hint = QSize();
}

int TResultText::heightForWidth(int width) const
{
    auto known = Heights.constFind(width);
    if (known == Heights.cend())
        known = Heights.insert(width, QLabel::heightForWidth(width));
    return *known;
}

// A result's height follows its width (heightForWidth); as a size of its own it asks
// only for a line of a few words, which spares measuring the whole text for a width
// that nobody uses.
QSize TResultText::sizeHint() const
{
    if (!Hint.isValid())
        Hint = QSize(fontMetrics().averageCharWidth() * 24, fontMetrics().lineSpacing());
    return Hint;
}

QSize TResultText::minimumSizeHint() const
{
    return sizeHint();
}

void TResultText::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        Forget();
    QLabel::changeEvent(event);
}

bool TResultText::event(QEvent* event)
{
    // Selectable once pressed on: a selectable label lays its text out as a document, which
    // would cost the first frame several milliseconds for each result on the page.
    if (event->type() == QEvent::MouseButtonPress && textInteractionFlags() == Qt::NoTextInteraction)
        setTextInteractionFlags(Qt::TextSelectableByMouse);
    return QLabel::event(event);
}

namespace {

// What a result view scrolls: its size is that of its texts' lines of a few words, where
// a widget would measure its whole text for that narrow width, a width nobody lays it out at.
class TResultContent : public QWidget {
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return layout()->sizeHint(); }
};

} // namespace

TResultView::TResultView(QWidget* parent)
    : QScrollArea(parent)
{
    // The scroll area asks its text's height for its own width only, where the page's
    // layouts would ask it for every width they try.
    auto* content = new TResultContent(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    Verdict = new TResultText(content, QStringLiteral("Результат"));
    Details = new TResultText(content, QStringLiteral("Подробности"));
    Details->hide();
    auto* heading = new QLabel(QStringLiteral("Как получено:"), content);
    How = new TResultText(content, QStringLiteral("Как получено"));
    column->addWidget(Verdict);
    column->addWidget(Details);
    column->addWidget(heading);
    column->addWidget(How);
    column->addStretch(1);
    setWidget(content);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    // The page shows through: the result reads as part of it, not as a box of its own.
    viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    // Reached by Tab as one control, whose arrows scroll it.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Результат"));
}

void TResultView::ShowDetails(const QString& details)
{
    Details->SetText(details);
    Details->setVisible(!details.isEmpty());
}

void TResultView::Show(const std::string& verdict, const std::vector<std::string>& how)
{
    Verdict->SetText(Text(verdict));
    QStringList lines;
    for (const std::string& line : how)
        lines << Text(line);
    How->SetText(lines.join(QLatin1Char('\n')));
}

void TResultView::ShowIncomplete()
{
    Verdict->SetText(QStringLiteral("Исправьте поля, отмеченные сообщением, — тогда появится результат."));
    How->SetText(QString());
    ShowDetails(QString());
}

} // namespace calcwindow
