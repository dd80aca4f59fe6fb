/*
 * Builds and runs a modal window that adds and deletes facts, and constituents of derived facts,
 * in tables shared with the rest of the program. The controls are created on first show; each show
 * then refills the lists from Facts and Picks, and each close empties them. A command reads the
 * selected rows, lets the kb functions check and change the tables, then updates the lists and
 * emits a signal for whoever mirrors them. List rows count from 0 and tables from 1, so handlers
 * convert with row + 1 and check the range first.
 */
#include "laba2.h"

#include "kb/cp1251.h"
#include "kb/editing.h"
#include "kb/variables.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "editor/names.h"
#include "platform/pictures.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QValidator>

#include <algorithm>

// The constructor does not set this pointer; whoever creates the window has to.
TForm1* Form1 = nullptr;

namespace {

// What each row of ListBox2 stands for: an index in Rules and one in its Parts.
constexpr int RuleRole = Qt::UserRole;
// ListBox1Click writes both roles and SpeedButton2Click reads them back. Qt keeps the roles below
// UserRole for itself.
constexpr int PositionRole = Qt::UserRole + 1;

// A filled rectangle with an outline in the button-face colour.
class TShape final : public QWidget {
public:
    // An invalid fill, QColor(), stands for the button-face colour, which is looked up at each
    // paint and so follows a palette change.
    TShape(QWidget* parent, const QColor& fill, const QRect& geometry)
        : QWidget(parent)
        , Fill(fill)
    {
        // The shapes are decoration that other controls overlap, so mouse events pass through
        // them.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(geometry);
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Fill.isValid() ? Fill : palette().color(QPalette::Button));
        painter.setPen(palette().color(QPalette::Button));
        // A one-pixel outline drawn on rect() itself would fall outside the right and bottom
        // edges. With a width of 259 the adjusted rectangle draws columns 0 to 258.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    QColor Fill;
};

// Takes only text that the Windows-1251 code page can hold, typed or pasted; any
// other edit is refused whole, so the field shows exactly what will be stored.
class TCp1251Validator final : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& /*pos*/) const override
    {
        // Going by whole code points makes a surrogate pair one character, looked up once, rather
        // than two halves.
        for (const char32_t c : input.toUcs4())
            if (kb::UnicodeToCp1251(c) < 0)
                return Invalid;
        // Empty text is acceptable here, so the field can be cleared; CanAdd is what refuses an
        // empty name.
        return Acceptable;
    }
};

QFont PixelFont(int pixels)
{
    QFont font(platform::WindowsFace());
    // The size is in pixels because the controls sit at fixed pixel positions; a point size would
    // grow with the screen's DPI and overrun them.
    font.setPixelSize(pixels);
    return font;
}

QLabel* NewLabel(QWidget* parent, const QString& text, int left, int top, int pixels = 0)
{
    auto* label = new QLabel(text, parent);
    // Zero leaves the label with the font inherited from the window.
    if (pixels)
        label->setFont(PixelFont(pixels));
    label->move(left, top);
    // The label measures itself with its current font, so this has to follow setFont.
    label->adjustSize();
    return label;
}

platform::TListBox* NewList(QWidget* parent, const QRect& geometry, int fontPixels, int rowPixels)
{
    auto* list = new platform::TListBox(parent);
    if (fontPixels)
        list->setFont(PixelFont(fontPixels));
    list->SetRowHeight(rowPixels);
    list->setGeometry(geometry);
    return list;
}

platform::TSpeedButton* NewButton(QWidget* parent, const QString& caption, pictures::TGlyph glyph,
    const QRect& geometry)
{
    auto* button = new platform::TSpeedButton(parent, caption, pictures::Glyph(glyph));
    button->setGeometry(geometry);
    return button;
}

const QString MsgEnterData = QStringLiteral("Введите данные!");
const QString MsgWrongData = QStringLiteral("Неверно заданы данные!");
const QString MsgExists = QStringLiteral("Факт уже существует в базе!");
const QString MsgInUse = QStringLiteral("Невозможно удалить используемый факт!");
const QString MsgConfirm = QStringLiteral("Вы действительно хотите удалить факт?");
const QString CaptionConfirm = QStringLiteral("Подтверждение");
const QString MsgFactsFull = QStringLiteral("В базе не может быть больше %1 фактов!").arg(MaxFacts);
const QString MsgRulesFull = QStringLiteral("В базе не может быть больше %1 порождаемых фактов!").arg(MaxRules);
const QString MsgPartsFull = QStringLiteral("Нельзя выбрать больше %1 составляющих фактов!").arg(kb::MaxPartsPicked);
const QString MsgBadPick = QStringLiteral("Среди составляющих есть удаленный факт! Выберите составляющие заново.");
const QString MsgBadChars = QStringLiteral("Название содержит недопустимые символы!");

} // namespace

TForm1::TForm1()
    : QDialog(nullptr, platform::FixedDialogFrame)
{
    setWindowTitle(QStringLiteral("Редактирование базы знаний"));
    QPalette pal = palette();
    // The window background takes the button-face colour, the same as the shapes' outlines, which
    // therefore vanish against it.
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    setPalette(pal);
    setFont(PixelFont(11));
    setFixedSize(392, 449);
    move(236, 179);
}

void TForm1::CreateControls()
{
    ListBox1 = NewList(this, {0, 24, 203, 217}, 13, 16);
    Edit1 = new QLineEdit(this);
    Edit1->setGeometry(128, 312, 117, 21);
    // The validator is a child of Edit1 and is deleted with it.
    Edit1->setValidator(new TCp1251Validator(Edit1));
    SpeedButton11 = NewButton(this, QString(), pictures::TGlyph::RedArrow, {80, 432, 49, 13});
    ListBox2 = NewList(this, {206, 24, 185, 181}, 13, 16);
    SpeedButton9 = NewButton(this, QStringLiteral("Добавить"), pictures::TGlyph::Book, {256, 416, 83, 29});
    Label1 = NewLabel(this, QStringLiteral("Все факты"), 0, 6, 16);
    Label2 = NewLabel(this, QStringLiteral("Составляющие факты"), 212, 6, 16);
    Label3 = NewLabel(this, QStringLiteral("Свойства добавляемого факта"), 28, 244, 16);
    ListBox4 = NewList(this, {128, 338, 117, 107}, 0, 13);
    Label4 = NewLabel(this, QStringLiteral("Факт"), 94, 310);
    // Made without NewLabel because the text has to wrap inside a fixed box, where adjustSize
    // would resize the label to its text.
    Label5 = new QLabel(QStringLiteral("Составляющие факты (только  для порождаемых)"), this);
    Label5->setWordWrap(true);
    Label5->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label5->setGeometry(46, 344, 83, 69);
    Shape1 = new TShape(this, Qt::black, {12, 226, 259, 219});
    // Shape2 covers columns 22 to 282 and rows 224 to 432, Shape1 columns 12 to 270 and rows 226
    // to 444. What stays visible of the black Shape1 is an L: a strip along the left and one along
    // the bottom.
    Shape2 = new TShape(this, QColor(), {22, 224, 261, 209});
    RadioGroup1 = NewList(this, {128, 274, 117, 37}, 13, 16);
    // The order of these two rows is a contract: row 0 is read as a simple fact and row 1 as a
    // derived one throughout the handlers.
    RadioGroup1->Add(QStringLiteral("Простой"));
    RadioGroup1->Add(QStringLiteral("Порождаемый"));
    Label7 = NewLabel(this, QStringLiteral("Тип факта"), 72, 270);
    SpeedButton5 = NewButton(this, QStringLiteral("Удалить"), pictures::TGlyph::Bin, {256, 210, 83, 29});
    Shape3 = new TShape(this, Qt::red, {168, 214, 95, 29});
    SpeedButton1 = NewButton(this, QStringLiteral("Закрыть"), pictures::TGlyph::Door, {256, 316, 83, 29});
    SpeedButton2 = NewButton(this, QStringLiteral("Удалить"), pictures::TGlyph::Bin, {282, 248, 83, 29});
    SpeedButton2->SetGlyphRight();
    Shape4 = new TShape(this, Qt::red, {348, 196, 11, 59});

    // The shapes lie beneath every other control, Shape1 lowest.
    Shape4->lower();
    Shape3->lower();
    Shape2->lower();
    Shape1->lower();

    setTabOrder(ListBox1, Edit1);
    setTabOrder(Edit1, ListBox2);
    setTabOrder(ListBox2, ListBox4);
    setTabOrder(ListBox4, RadioGroup1);

    SpeedButton9->SetEnabled(false);
    SpeedButton5->SetEnabled(false);
    SpeedButton2->SetEnabled(false);

    // Comes last because it reads the texts of labels and buttons that must already exist.
    NameForScreenReaders();
}

// What a screen reader announces: each list and the field by the label over or beside
// it, and the two "Удалить" buttons by what each deletes.
void TForm1::NameForScreenReaders()
{
    // simplified() folds the double space inside Label5's text into one.
    const std::pair<QWidget*, QString> names[] = {
        {ListBox1, Label1->text()},
        {ListBox2, Label2->text()},
        {RadioGroup1, Label7->text()},
        {Edit1, Label4->text()},
        {ListBox4, Label5->text().simplified()},
        {SpeedButton11, QStringLiteral("Добавить составляющий факт")},
        {SpeedButton9, SpeedButton9->text()},
        {SpeedButton1, SpeedButton1->text()},
        {SpeedButton5, QStringLiteral("Удалить факт")},
        {SpeedButton2, QStringLiteral("Удалить составляющий факт")},
    };
    for (const auto& [widget, name] : names)
        widget->setAccessibleName(name);
}

void TForm1::ConnectEvents()
{
    using platform::Guarded;
    using platform::TListBox;
    using platform::TSpeedButton;
    connect(ListBox1, &TListBox::OnClick, this, Guarded([this] { ListBox1Click(ListBox1); }));
    // A double click on a fact runs the same handler as the arrow button.
    connect(ListBox1, &TListBox::OnDblClick, this, Guarded([this] { SpeedButton11Click(ListBox1); }));
    connect(ListBox2, &TListBox::OnClick, this, Guarded([this] { ListBox2Click(ListBox2); }));
    connect(RadioGroup1, &TListBox::OnClick, this, Guarded([this] { RadioGroup1Click(RadioGroup1); }));
    connect(Edit1, &QLineEdit::textChanged, this, Guarded([this] { Edit1Change(Edit1); }));
    connect(SpeedButton11, &TSpeedButton::OnClick, this, Guarded([this] { SpeedButton11Click(SpeedButton11); }));
    connect(SpeedButton9, &TSpeedButton::OnClick, this, Guarded([this] { SpeedButton9Click(SpeedButton9); }));
    connect(SpeedButton1, &TSpeedButton::OnClick, this, Guarded([this] { SpeedButton1Click(SpeedButton1); }));
    connect(SpeedButton5, &TSpeedButton::OnClick, this, Guarded([this] { SpeedButton5Click(SpeedButton5); }));
    connect(SpeedButton2, &TSpeedButton::OnClick, this, Guarded([this] { SpeedButton2Click(SpeedButton2); }));
}

void TForm1::EnsureControls()
{
    // ListBox1 is the first control created, so it marks whether the rest were. Without this test
    // a second opening would create and connect everything again.
    if (ListBox1)
        return;
    CreateControls();
    ConnectEvents();
}

void TForm1::setVisible(bool visible)
{
    // The controls must exist before the base call: showing the window leads to FormActivate,
    // which uses them, and children added to a window already visible would stay hidden.
    if (visible)
        EnsureControls();
    QDialog::setVisible(visible);
}

void TForm1::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Running FormActivate then would reset the chosen type and the selection in the
    // middle of an edit.
    if (!event->spontaneous())
        platform::Guarded([this] { FormActivate(this); })();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // Qt sends a close event even to a hidden window. Before the first show the controls are null
    // and FormClose would dereference them.
    if (isVisible())
        platform::Guarded([this] { FormClose(this); })();
    QDialog::closeEvent(event);
}

void TForm1::keyPressEvent(QKeyEvent* event)
{
    // QDialog's own handler rejects the dialog on Escape, so the key is consumed before it gets
    // there.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

namespace {

// Whether "Добавить" may be enabled for the current type; it is never disabled here.
bool CanAdd(const TForm1& form)
{
    // Only emptiness is tested; a taken name or bad characters come back later as a refusal from
    // the kb functions.
    if (form.Edit1->text().isEmpty())
        return false;
    switch (form.RadioGroup1->ItemIndex()) {
    case 0:
        return true;
    case 1:
        return PickCount > 0; // ListBox4 shows the picks, row for row
    default:
        return false;
    }
}

} // namespace

void TForm1::FormActivate(QObject* /*Sender*/)
{
    // The type goes back to simple on each opening, so the controls that serve derived facts are
    // switched off to match.
    SpeedButton11->SetEnabled(false);
    ListBox4->setEnabled(false);
    Label5->setEnabled(false);
    RadioGroup1->SetItemIndex(0);
    ListBox1->Clear();
    for (int i = 1; i <= FactCount; ++i)
        ListBox1->Add(NameText(Facts[i].Name));
    // The picks kept from the last opening are shown again, so that the next derived fact
    // receives exactly the rows that ListBox4 shows.
    ListBox4->Clear();
    // Picks holds Ids, not indexes into Facts, hence IdText. The cap keeps the loop from reading
    // beyond Picks[MaxPicks].
    for (int m = 1; m <= std::min<int>(PickCount, MaxPicks); ++m)
        ListBox4->Add(IdText(Picks[m]));
}

void TForm1::FormClose(QObject* /*Sender*/)
{
    ListBox1->Clear();
    ListBox2->Clear();
    // The picks themselves stay for the next derived fact; FormActivate lists them again.
    ListBox4->Clear();
}

void TForm1::ClearPicks()
{
    ListBox4->Clear();
    PickCount = 0;
}

void TForm1::RadioGroup1Click(QObject* /*Sender*/)
{
    const int type = RadioGroup1->ItemIndex();
    // Any other index, such as no selection, leaves the controls as they were.
    if (type != 0 && type != 1)
        return;
    const bool derived = type == 1;
    SpeedButton11->SetEnabled(derived);
    ListBox4->setEnabled(derived);
    Label5->setEnabled(derived);
    Edit1->setFocus(Qt::OtherFocusReason);
    // The button is only ever switched on here. Going from simple to derived with no picks can
    // leave it enabled, which is why SpeedButton9Click tests CanAdd again.
    if (CanAdd(*this))
        SpeedButton9->SetEnabled(true);
}

void TForm1::Edit1Change(QObject* /*Sender*/)
{
    if (CanAdd(*this))
        SpeedButton9->SetEnabled(true);
}

void TForm1::SpeedButton11Click(QObject* /*Sender*/)
{
    const int row = ListBox1->ItemIndex();
    if (row < 0 || row >= FactCount)
        return;
    const TFact& fact = Facts[row + 1];
    // The row is added only after the pick is accepted, which keeps ListBox4 in step with Picks.
    if (!kb::AddPick(fact.Id)) {
        platform::ShowMessage(MsgPartsFull);
        return;
    }
    ListBox4->Add(NameText(fact.Name));
    ListBox4->SetItemIndex(0);
    // ListBox1Click enables the arrow again, so the next pick by button takes a fresh click on a
    // fact.
    SpeedButton11->SetEnabled(false);
    if (CanAdd(*this))
        SpeedButton9->SetEnabled(true);
}

void TForm1::SpeedButton9Click(QObject* /*Sender*/)
{
    const int type = RadioGroup1->ItemIndex();
    if (type != 0 && type != 1)
        return;
    if (!CanAdd(*this)) {
        platform::ShowMessage(type == 0 ? MsgEnterData : MsgWrongData);
        return;
    }
    // False leaves the name in place for another try. True also covers a refused name, so the
    // fields are cleared although nothing was added.
    if (!(type == 0 ? AddSimpleFact() : AddComplexFact()))
        return;
    ClearPicks();
    Edit1->clear();
    // clear() fires textChanged, but Edit1Change never disables the button, so it is done here.
    SpeedButton9->SetEnabled(false);
    ListBox1->setFocus(Qt::OtherFocusReason);
}

bool TForm1::ShowAdded(const kb::TAdded& added)
{
    switch (added.Refusal) {
    case kb::TAddRefusal::None:
        // The new fact is last in the table, so appending one row keeps row i equal to Facts[i +
        // 1] without a refill.
        ListBox1->Add(NameText(Facts[added.Fact].Name));
        emit FactAdded(added.Fact, added.Rule);
        return true;
    case kb::TAddRefusal::NoPicks:
        platform::ShowMessage(MsgWrongData);
        return false;
    case kb::TAddRefusal::FactsFull:
        platform::ShowMessage(MsgFactsFull);
        return false;
    case kb::TAddRefusal::RulesFull:
        platform::ShowMessage(MsgRulesFull);
        return false;
    case kb::TAddRefusal::BadPick:
        // The picks can never make a valid rule: drop them, keep the name.
        platform::ShowMessage(MsgBadPick);
        ClearPicks();
        SpeedButton9->SetEnabled(false);
        ListBox1->setFocus(Qt::OtherFocusReason);
        return false;
    // This refusal and the two below return true: the caller then empties the name and the picks.
    case kb::TAddRefusal::BadChars:
        platform::ShowMessage(MsgBadChars);
        return true;
    case kb::TAddRefusal::NameTaken:
        platform::ShowMessage(MsgExists);
        return true;
    case kb::TAddRefusal::PartsFull:
        platform::ShowMessage(MsgPartsFull);
        return true;
    }
    return false;
}

bool TForm1::AddSimpleFact()
{
    // toStdString gives UTF-8, not the Windows-1251 bytes in which names are stored.
    return ShowAdded(kb::AddSimpleFact(Edit1->text().toStdString()));
}

bool TForm1::AddComplexFact()
{
    // Only the name is passed; the constituents are the shared Picks.
    return ShowAdded(kb::AddDerivedFact(Edit1->text().toStdString()));
}

void TForm1::SpeedButton1Click(QObject* /*Sender*/)
{
    close();
}

void TForm1::ListBox1Click(QObject* /*Sender*/)
{
    // The refilled ListBox2 has no row chosen yet, so its delete button waits for ListBox2Click.
    SpeedButton2->SetEnabled(false);
    ListBox2->Clear();
    const int row = ListBox1->ItemIndex();
    if (row < 0 || row >= FactCount)
        return;
    for (const kb::TPartRow& part : kb::ListParts(row + 1)) {
        // A part with Fact 0 has no fact to name, so the Id kept in the rule is shown instead.
        ListBox2->Add(part.Fact != 0 ? NameText(Facts[part.Fact].Name)
                                     : IdText(Rules[part.Rule].Parts[part.Position]));
        // Count() - 1 is the row just added; its data must be attached before the next Add.
        ListBox2->SetRowData(ListBox2->Count() - 1, RuleRole, part.Rule);
        ListBox2->SetRowData(ListBox2->Count() - 1, PositionRole, part.Position);
    }
    if (RadioGroup1->ItemIndex() == 1)
        SpeedButton11->SetEnabled(true);
    SpeedButton5->SetEnabled(true);
}

void TForm1::ListBox2Click(QObject* /*Sender*/)
{
    SpeedButton2->SetEnabled(true);
}

void TForm1::SpeedButton5Click(QObject* /*Sender*/)
{
    const int row = ListBox1->ItemIndex();
    if (row < 0 || row >= FactCount)
        return;
    if (platform::MessageBox(MsgConfirm, CaptionConfirm, platform::TMsgIcon::Question, platform::TMsgButtons::YesNo)
        == platform::TModalResult::No)
        return;
    DeleteFact();
    SpeedButton5->SetEnabled(false);
}

void TForm1::DeleteFact()
{
    // With no selection, index -1 becomes 0 and is refused below; row 0 becomes Facts[1].
    const int index = ListBox1->ItemIndex() + 1;
    if (index < 1 || index > FactCount)
        return;
    if (kb::FactInUse(Facts[index].Id)) {
        platform::ShowMessage(MsgInUse);
        return;
    }
    // Later entries move up: after deleting Facts[2], the old Facts[3] is Facts[2] and belongs in
    // row 1. The list is therefore rebuilt whole, and the signal is sent only when table and list
    // agree again.
    kb::RemoveFact(index);
    ListBox1->Clear();
    ListBox2->Clear();
    for (int j = 1; j <= FactCount; ++j)
        ListBox1->Add(NameText(Facts[j].Name));
    emit FactDeleted();
}

void TForm1::SpeedButton2Click(QObject* /*Sender*/)
{
    const int factRow = ListBox1->ItemIndex();
    const int partRow = ListBox2->ItemIndex();
    if (factRow < 0 || factRow >= FactCount || partRow < 0)
        return;
    // The row names its rule and position, which need not be the row's number.
    const int rule = ListBox2->RowData(partRow, RuleRole).toInt();
    const int position = ListBox2->RowData(partRow, PositionRole).toInt();
    // Confirms that the remembered rule still exists and belongs to the selected fact before
    // anything is removed; for row 3 FactOfRule must give 4.
    if (rule < 1 || rule > RuleCount || FactOfRule(rule) != factRow + 1)
        return;
    if (platform::MessageBox(MsgConfirm, CaptionConfirm, platform::TMsgIcon::Question, platform::TMsgButtons::YesNo)
        == platform::TModalResult::No)
        return;
    kb::RemovePart(rule, position);
    // Reloads the constituents, since the remaining rows may now stand for other positions, and
    // disables the delete button again.
    ListBox1Click(ListBox1);
}
