#include "fields.h"

#include <QGroupBox>
#include <QVBoxLayout>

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
    Caption = static_cast<QLabel*>(form->labelForField(Row));
    Caption->setBuddy(Edit);
}

TEditField::TEditField(QFormLayout* form, QWidget* label, const QString& accessibleName, const QString& text)
    : Form(form)
{
    Row = new QWidget(form->parentWidget());
    auto* column = new QVBoxLayout(Row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    Edit = new QLineEdit(text, Row);
    Message = MessageLabel(Row);
    column->addWidget(Edit);
    column->addWidget(Message);
    Edit->setAccessibleName(accessibleName);
    Message->setAccessibleName(accessibleName + QStringLiteral(": ошибка"));
    form->addRow(label, Row);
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
    Message->setText(text);
    Message->setVisible(!text.isEmpty());
    // A screen reader reads the message with the field.
    Edit->setAccessibleDescription(text);
}

void TEditField::SetVisible(bool visible)
{
    Form->setRowVisible(Row, visible);
}

void TEditField::SetCaption(const QString& caption)
{
    if (Caption)
        Caption->setText(caption);
    Edit->setAccessibleName(caption);
    Message->setAccessibleName(caption + QStringLiteral(": ошибка"));
}

QComboBox* AddCombo(QFormLayout* form, const QString& caption, const QStringList& items)
{
    auto* combo = new QComboBox(form->parentWidget());
    combo->addItems(items);
    combo->setAccessibleName(caption);
    auto* label = new QLabel(caption, form->parentWidget());
    label->setBuddy(combo);
    form->addRow(label, combo);
    return combo;
}

QFormLayout* AddForm(QWidget* parent, const QString& title)
{
    auto* form = new QFormLayout(new QGroupBox(title, parent));
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    return form;
}

void TabOrder(const QList<QWidget*>& widgets)
{
    for (qsizetype k = 1; k < widgets.size(); ++k)
        QWidget::setTabOrder(widgets[k - 1], widgets[k]);
}

QLabel* ResultLabel(QWidget* parent, const QString& accessibleName)
{
    auto* label = new QLabel(parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setFocusPolicy(Qt::StrongFocus);
    label->setAccessibleName(accessibleName);
    label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    return label;
}

TResultView::TResultView(QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    Verdict = ResultLabel(this, QStringLiteral("Результат"));
    QFont bold = Verdict->font();
    bold.setBold(true);
    Verdict->setFont(bold);
    auto* heading = new QLabel(QStringLiteral("Как получено:"), this);
    How = ResultLabel(this, QStringLiteral("Как получено"));
    heading->setBuddy(How);
    column->addWidget(Verdict);
    column->addWidget(heading);
    column->addWidget(How, 1);
}

void TResultView::Show(const std::string& verdict, const std::vector<std::string>& how)
{
    Verdict->setText(Text(verdict));
    QStringList lines;
    for (const std::string& line : how)
        lines << Text(line);
    How->setText(lines.join(QLatin1Char('\n')));
}

void TResultView::ShowIncomplete()
{
    Verdict->setText(QStringLiteral("Исправьте поля, отмеченные сообщением, — тогда появится результат."));
    How->clear();
}

} // namespace calcwindow
