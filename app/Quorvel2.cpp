#include "Quorvel2.h"

#include "bill.h"
#include "explanation.h"
#include "help2.h"
#include "replacing.h"
#include "platform/pictures.h"
#include "editor/laba2.h"
#include "inference/explain.h"
#include "inference/result.h"
#include "kb/variables.h"
#include "kb/kbfile.h"
#include "platform/application.h"
#include "editor/names.h"
#include "platform/screen.h"
#include "files/typedfile.h"
#include "platform/winexec.h"


#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

TFmMain* FmMain = nullptr;

namespace {

const QColor Blue(0, 0, 255);

// The client area at the window's first size, and the widths of its five columns: the
// answer column takes what the others leave, and within it the missing components
// have a fixed width and the superfluous ones the rest.
constexpr int ClientWidth = 752;
constexpr int ClientHeight = 548;
constexpr int FactsWidth = 199;
constexpr int ArrowsWidth = 44;
constexpr int ChosenWidth = 190;
constexpr int AnswerWidth = ClientWidth - FactsWidth - ArrowsWidth - ChosenWidth - ArrowsWidth;
constexpr int MissingWidth = 131;
constexpr int SurplusWidth = AnswerWidth - MissingWidth;

QWidget* NewPanel(QWidget* parent, const QColor& color = QColor())
{
    auto* panel = new QWidget(parent);
    if (color.isValid()) {
        panel->setAutoFillBackground(true);
        QPalette pal = panel->palette();
        pal.setColor(QPalette::Window, color);
        panel->setPalette(pal);
    }
    return panel;
}

QLabel* NewLabel(QWidget* parent, const QString& text, int points, int height)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPointSize(points);
    label->setFont(font);
    label->setFixedHeight(height);
    return label;
}

// A white caption on blue, as over the answer lists; centred over a column of the given
// width, a little smaller where the face that stands in for "MS Sans Serif" is too wide.
QLabel* NewHeading(QWidget* parent, const QString& text, int centredWidth = 0)
{
    QLabel* label = NewLabel(parent, text, 9, 13);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    pal.setColor(QPalette::Window, Blue);
    label->setPalette(pal);
    label->setAutoFillBackground(true);
    if (centredWidth > 0) {
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        QFont font = label->font();
        const int room = centredWidth - 2;
        const int wide = QFontMetrics(font).horizontalAdvance(text);
        if (wide > room) {
            // Widths grow about in step with the size: go straight to the half point that
            // should fit, rather than measure at every size on the way (each size costs
            // the font system a face of its own).
            qreal points = std::max(7.0, std::floor(font.pointSizeF() * room / wide * 2) / 2);
            font.setPointSizeF(points);
            while (points > 7 && QFontMetrics(font).horizontalAdvance(text) > room)
                font.setPointSizeF(points -= 0.5);
        }
        label->setFont(font);
    }
    return label;
}

platform::TListBox* NewList(QWidget* parent, bool blueText = false)
{
    auto* list = new platform::TListBox(parent);
    list->SetRowHeight(13);
    if (blueText) {
        QPalette pal = list->palette();
        pal.setColor(QPalette::Text, Blue);
        list->setPalette(pal);
    }
    return list;
}

QVBoxLayout* Column(QWidget* panel)
{
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

} // namespace

TFmMain::TFmMain()
{
    setWindowTitle(QStringLiteral("Quorvel"));
    setWindowIcon(pictures::ApplicationIcon());
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    setPalette(pal);
    setFont(QFont(platform::WindowsFace(), 8));
    CreateControls();
    ConnectEvents();

    resize(ClientWidth, ClientHeight + MainMenu1->sizeHint().height());
    platform::CentreOnScreen(this);
    FormCreate(this);
}

void TFmMain::CreateControls()
{
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setNativeMenuBar(false);
    setMenuBar(MainMenu1);
    N1 = MainMenu1->addMenu(QStringLiteral("Файл"));
    N2 = N1->addAction(QStringLiteral("Загрузить базу"));
    N3 = N1->addAction(QStringLiteral("Сохранить базу"));
    N5 = N1->addAction(QStringLiteral("Выход"));
    N7 = MainMenu1->addMenu(QStringLiteral("Сервис"));
    N4 = N7->addAction(QStringLiteral("Расчет сети"));
    N8 = N7->addAction(QStringLiteral("Редактирование базы"));
    N6 = MainMenu1->addAction(QStringLiteral("?"));
    PopupMenu1 = new QMenu(this);
    N9 = PopupMenu1->addAction(QStringLiteral("Как получен ответ?"));
    N10 = PopupMenu1->addAction(QStringLiteral("Спецификация…"));
    // A drop-down menu is a window of its own and does not take the bar's font by itself.
    for (QMenu* menu : {N1, N7, PopupMenu1})
        menu->setFont(MainMenu1->font());

    Client = new QWidget(this);
    setCentralWidget(Client);
    auto* columns = new QHBoxLayout(Client);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);

    Panel1 = NewPanel(Client);
    Panel1->setFixedWidth(FactsWidth);
    QVBoxLayout* col1 = Column(Panel1);
    Label1 = NewLabel(Panel1, QStringLiteral("Компоненты сети"), 12, 20);
    ListBox3 = NewList(Panel1);
    col1->addWidget(Label1);
    col1->addWidget(ListBox3, 1);

    Panel2 = NewPanel(Client);
    Panel2->setFixedWidth(ArrowsWidth);
    SpeedButton2 = new platform::TSpeedButton(Panel2, QString(), pictures::Glyph(pictures::TGlyph::ArrowRight));
    SpeedButton2->setGeometry(8, 66, 33, 17);
    SpeedButton3 = new platform::TSpeedButton(Panel2, QString(), pictures::Glyph(pictures::TGlyph::ArrowLeft));
    SpeedButton3->setGeometry(8, 98, 33, 17);

    Panel3 = NewPanel(Client);
    Panel3->setFixedWidth(ChosenWidth);
    QVBoxLayout* col3 = Column(Panel3);
    Label2 = NewLabel(Panel3, QStringLiteral("Выбранные компоненты"), 12, 20);
    facts = NewList(Panel3, true);
    Label3 = NewLabel(Panel3, QStringLiteral("Проектируемые сети"), 12, 20);
    ListBox5 = NewList(Panel3);
    ListBox5->setFixedHeight(206);
    col3->addWidget(Label2);
    col3->addWidget(facts, 1);
    col3->addWidget(Label3);
    col3->addWidget(ListBox5);

    Panel4 = NewPanel(Client);
    Panel4->setFixedWidth(ArrowsWidth);
    SpeedButton4 = new platform::TSpeedButton(Panel4, QString(), pictures::Glyph(pictures::TGlyph::ArrowRight));
    SpeedButton4->setGeometry(8, 398, 33, 17);
    SpeedButton5 = new platform::TSpeedButton(Panel4, QString(), pictures::Glyph(pictures::TGlyph::ArrowLeft));
    SpeedButton5->setGeometry(8, 426, 33, 17);

    Panel5 = NewPanel(Client);
    QVBoxLayout* col5 = Column(Panel5);
    auto* band = new QWidget(Panel5);
    auto* bandLayout = new QHBoxLayout(band);
    bandLayout->setContentsMargins(0, 0, 0, 0);
    bandLayout->setSpacing(0);
    Panel6 = NewPanel(band, Blue);
    Panel6->setFixedWidth(MissingWidth);
    QVBoxLayout* col6 = Column(Panel6);
    Label5 = NewHeading(Panel6, QStringLiteral("Не хватает компонентов"), MissingWidth);
    lbout = NewList(Panel6);
    col6->addWidget(Label5);
    col6->addWidget(lbout, 1);
    Panel8 = NewPanel(band, Blue);
    QVBoxLayout* col8 = Column(Panel8);
    Label6 = NewHeading(Panel8, QStringLiteral("Лишние компоненты"), SurplusWidth);
    lblish = NewList(Panel8);
    col8->addWidget(Label6);
    col8->addWidget(lblish, 1);
    bandLayout->addWidget(Panel6);
    bandLayout->addWidget(Panel8, 1);

    Label7 = NewHeading(Panel5, QStringLiteral("Необходимые для сети компоненты"));
    lbneobh = NewList(Panel5);
    lbneobh->setFixedHeight(85);
    Panel7 = NewPanel(Panel5, Blue);
    Panel7->setFixedHeight(48);
    SpeedButton1 = new platform::TSpeedButton(Panel7, QStringLiteral("Результат"),
        pictures::Glyph(pictures::TGlyph::Bulb));
    SpeedButton1->setGeometry(64, 6, 85, 33);
    SpeedButton6 = new platform::TSpeedButton(Panel7, QStringLiteral("Очистить"),
        pictures::Glyph(pictures::TGlyph::Bin));
    SpeedButton6->setGeometry(160, 6, 85, 33);
    Label4 = NewLabel(Panel5, QStringLiteral("Выбранная сеть"), 12, 20);
    seti = NewList(Panel5, true);
    seti->setFixedHeight(206);
    col5->addWidget(band, 1);
    col5->addWidget(Label7);
    col5->addWidget(lbneobh);
    col5->addWidget(Panel7);
    col5->addWidget(Label4);
    col5->addWidget(seti);

    columns->addWidget(Panel1);
    columns->addWidget(Panel2);
    columns->addWidget(Panel3);
    columns->addWidget(Panel4);
    columns->addWidget(Panel5, 1);

    SpeedButton1->SetEnabled(false);
    SpeedButton2->SetEnabled(false);
    SpeedButton3->SetEnabled(false);
    SpeedButton4->SetEnabled(false);
    SpeedButton5->SetEnabled(false);

    NameForScreenReaders();

    OpenDialog1.Filter = QStringLiteral("dat files|*.dat");
    SaveDialog1.Filter = QStringLiteral("dat files|*.dat");
    SaveDialog1.EnableSizing = true;
}

// What a screen reader announces: each list by its heading, each arrow by what it does.
void TFmMain::NameForScreenReaders()
{
    const std::pair<QWidget*, QString> names[] = {
        {ListBox3, Label1->text()},
        {facts, Label2->text()},
        {ListBox5, Label3->text()},
        {seti, Label4->text()},
        {lbout, Label5->text()},
        {lblish, Label6->text()},
        {lbneobh, Label7->text()},
        {SpeedButton2, QStringLiteral("Добавить компонент")},
        {SpeedButton3, QStringLiteral("Убрать компонент")},
        {SpeedButton4, QStringLiteral("Выбрать сеть")},
        {SpeedButton5, QStringLiteral("Убрать сеть")},
        {SpeedButton1, SpeedButton1->text()},
        {SpeedButton6, SpeedButton6->text()},
        {MainMenu1, QStringLiteral("Главное меню")},
        {N1, N1->title()},
        {N7, N7->title()},
        {PopupMenu1, QStringLiteral("Ответ")},
    };
    for (const auto& [widget, name] : names)
        widget->setAccessibleName(name);
}

void TFmMain::ConnectEvents()
{
    using platform::Guarded;
    using platform::TListBox;
    using platform::TSpeedButton;
    connect(ListBox3, &TListBox::OnClick, this, Guarded([this] { ListBox3Click(ListBox3); }));
    connect(ListBox3, &TListBox::OnDblClick, this, Guarded([this] { SpeedButton2Click(ListBox3); }));
    connect(ListBox3, &TListBox::OnExit, this, Guarded([this] { ListBox3Exit(ListBox3); }));
    connect(facts, &TListBox::OnClick, this, Guarded([this] { factsClick(facts); }));
    connect(facts, &TListBox::OnDblClick, this, Guarded([this] { SpeedButton3Click(facts); }));
    connect(facts, &TListBox::OnExit, this, Guarded([this] { factsExit(facts); }));
    connect(ListBox5, &TListBox::OnClick, this, Guarded([this] { ListBox5Click(ListBox5); }));
    connect(ListBox5, &TListBox::OnDblClick, this, Guarded([this] { SpeedButton4Click(ListBox5); }));
    connect(ListBox5, &TListBox::OnExit, this, Guarded([this] { ListBox5Exit(ListBox5); }));
    connect(seti, &TListBox::OnClick, this, Guarded([this] { setiClick(seti); }));
    connect(seti, &TListBox::OnDblClick, this, Guarded([this] { SpeedButton5Click(seti); }));
    connect(seti, &TListBox::OnExit, this, Guarded([this] { setiExit(seti); }));
    connect(SpeedButton1, &TSpeedButton::OnClick, this, Guarded([this] { SpeedButton1Click(SpeedButton1); }));
    connect(SpeedButton2, &TSpeedButton::OnClick, this, Guarded([this] { SpeedButton2Click(SpeedButton2); }));
    connect(SpeedButton3, &TSpeedButton::OnClick, this, Guarded([this] { SpeedButton3Click(SpeedButton3); }));
    connect(SpeedButton4, &TSpeedButton::OnClick, this, Guarded([this] { SpeedButton4Click(SpeedButton4); }));
    connect(SpeedButton5, &TSpeedButton::OnClick, this, Guarded([this] { SpeedButton5Click(SpeedButton5); }));
    connect(SpeedButton6, &TSpeedButton::OnClick, this, Guarded([this] { SpeedButton6Click(SpeedButton6); }));
    connect(N4, &QAction::triggered, this, Guarded([this] { N4Click(N4); }));
    connect(N5, &QAction::triggered, this, Guarded([this] { N5Click(N5); }));
    connect(N6, &QAction::triggered, this, Guarded([this] { N6Click(N6); }));
    connect(N8, &QAction::triggered, this, Guarded([this] { N8Click(N8); }));
    connect(N2, &QAction::triggered, this, Guarded([this] { N2Click(N2); }));
    connect(N3, &QAction::triggered, this, Guarded([this] { N3Click(N3); }));
    connect(lbneobh, &TListBox::OnContextPopup, this,
        Guarded([this](const QPoint& at) { lbneobhContextPopup(lbneobh, at); }));
    connect(lbout, &TListBox::OnContextPopup, this, Guarded([this](const QPoint& at) { lboutContextPopup(lbout, at); }));
    connect(lblish, &TListBox::OnContextPopup, this,
        Guarded([this](const QPoint& at) { lblishContextPopup(lblish, at); }));
    connect(N9, &QAction::triggered, this, Guarded([this] { N9Click(N9); }));
    connect(N10, &QAction::triggered, this, Guarded([this] { N10Click(N10); }));
}

void TFmMain::FormCreate(QObject* /*Sender*/)
{
    KnownCount = 0;
    SelCount = 0;
    GoalCount = 0;
    FactCount = 0;
    PickCount = 0;
}

namespace {

void AppendNameRows(platform::TListBox* list, const std::vector<TName>& names)
{
    for (const TName& name : names)
        list->Add(NameText(name));
}

// Shows what a choosing command answered: its refusal in the plain box, or the rows of
// the choice appended to the list; true when the choice was taken.
bool ShowChoice(const inference::TChoiceAnswer& answer, platform::TListBox* list)
{
    if (answer.Verdict == inference::TChoiceVerdict::Refused)
        platform::ShowMessage(QString::fromStdString(answer.Message));
    if (answer.Verdict != inference::TChoiceVerdict::Taken)
        return false;
    AppendNameRows(list, answer.Rows);
    return true;
}

} // namespace

// Result: evaluates the choice, shows the answer and ends the consultation.
void TFmMain::SpeedButton1Click(QObject* /*Sender*/)
{
    lbout->Clear();
    lblish->Clear();
    lbneobh->Clear();
    const inference::TResultOutcome& outcome = inference::EvaluateAndNote();
    AppendNameRows(lbneobh, outcome.Network);
    AppendNameRows(lbout, outcome.Missing);
    AppendNameRows(lblish, outcome.Surplus);
    if (!outcome.Caption.empty()) {
        Label7->setText(QString::fromStdString(outcome.Caption));
        lbneobh->setAccessibleName(Label7->text());
    }
    // While the choice is still on view.
    if (!outcome.Message.empty())
        platform::ShowMessage(QString::fromStdString(outcome.Message));
    facts->Clear();
    seti->Clear();
    inference::EndConsultation();
    SpeedButton1->SetEnabled(false);
    if (outcome.Confirms())
        platform::ShowMessage(QString::fromUtf8(inference::MsgConfirmed));
    ShowAccount();
}

// Adds the fact of the chosen row of ListBox3 to the chosen components.
void TFmMain::SpeedButton2Click(QObject* /*Sender*/)
{
    if (ShowChoice(inference::ChooseComponent(ListBox3->ItemIndex() + 1), facts))
        SpeedButton1->SetEnabled(true);
}

// Removes the chosen row of facts from the chosen components.
void TFmMain::SpeedButton3Click(QObject* /*Sender*/)
{
    const int row = facts->ItemIndex();
    // The row goes with its entry, so that each row still stands for one entry.
    if (inference::RemoveComponent(row + 1))
        facts->Delete(row);
    SpeedButton3->SetEnabled(false);
    if (facts->Count() == 0 && seti->Count() == 0)
        SpeedButton1->SetEnabled(false);
}

// Chooses the network of the chosen row of ListBox5 as the goal.
void TFmMain::SpeedButton4Click(QObject* /*Sender*/)
{
    // Enabled also when no fact has the network's Id.
    if (ShowChoice(inference::ChooseGoal(ListBox5->ItemIndex() + 1), seti))
        SpeedButton1->SetEnabled(true);
}

// Removes the chosen row of seti from the goals.
void TFmMain::SpeedButton5Click(QObject* /*Sender*/)
{
    const int row = seti->ItemIndex();
    if (inference::RemoveGoal(row + 1))
        seti->Delete(row);
    SpeedButton5->SetEnabled(false);
    if (seti->Count() == 0 && facts->Count() == 0)
        SpeedButton1->SetEnabled(false);
}

// Clear: empties the answer lists only; there is no answer left to explain.
void TFmMain::SpeedButton6Click(QObject* /*Sender*/)
{
    lbout->Clear();
    lblish->Clear();
    lbneobh->Clear();
    inference::ForgetConsultation();
    ShowAccount();
}

void TFmMain::ListBox3Click(QObject* /*Sender*/)
{
    SpeedButton2->SetEnabled(true);
}

void TFmMain::ListBox3Exit(QObject* /*Sender*/)
{
    SpeedButton2->SetEnabled(false);
}

void TFmMain::ListBox5Click(QObject* /*Sender*/)
{
    SpeedButton4->SetEnabled(true);
}

void TFmMain::ListBox5Exit(QObject* /*Sender*/)
{
    SpeedButton4->SetEnabled(false);
}

void TFmMain::factsClick(QObject* /*Sender*/)
{
    if (facts->Count() > 0)
        SpeedButton3->SetEnabled(true);
}

void TFmMain::factsExit(QObject* /*Sender*/)
{
    SpeedButton3->SetEnabled(false);
}

void TFmMain::setiClick(QObject* /*Sender*/)
{
    if (seti->Count() > 0)
        SpeedButton5->SetEnabled(true);
}

void TFmMain::setiExit(QObject* /*Sender*/)
{
    SpeedButton5->SetEnabled(false);
}

void TFmMain::N4Click(QObject* /*Sender*/)
{
    platform::WinExec("tarvex.exe", platform::SW_SHOW);
}

void TFmMain::N5Click(QObject* /*Sender*/)
{
    close();
}

void TFmMain::N6Click(QObject* /*Sender*/)
{
    platform::ModalSeam().ShowModal(*Form2);
}

namespace {

// The row of ListBox5 for Rules[rule]: the name of its own fact, or «Id», as the answer
// lists show an Id that no fact has.
QString NetworkRow(int rule)
{
    if (const int fact = FactOfRule(rule))
        return NameText(Facts[fact].Name);
    return IdText(Rules[rule].Id);
}

} // namespace

void TFmMain::N8Click(QObject* /*Sender*/)
{
    // The explanation is made from the base as the consultation saw it.
    inference::KeepAccount();
    platform::ModalSeam().ShowModal(*Form1);
}

void TFmMain::ConnectEditor(const TForm1& editor)
{
    connect(&editor, &TForm1::FactAdded, this, &TFmMain::ShowAddedFact);
    connect(&editor, &TForm1::FactDeleted, this, &TFmMain::ShowBase);
    const auto changed = platform::Guarded([this] {
        inference::NoteBaseChanged();
        ShowAccount();
    });
    connect(&editor, &TForm1::FactAdded, this, changed);
    connect(&editor, &TForm1::FactDeleted, this, changed);
}

void TFmMain::ShowAddedFact(int fact, int rule)
{
    ListBox3->Add(NameText(Facts[fact].Name));
    if (rule != 0)
        ListBox5->Add(NetworkRow(rule));
}

void TFmMain::ShowBase()
{
    ListBox3->Clear();
    ListBox5->Clear();
    for (int i = 1; i <= FactCount; ++i)
        ListBox3->Add(NameText(Facts[i].Name));
    for (int r = 1; r <= RuleCount; ++r)
        ListBox5->Add(NetworkRow(r));
}

namespace {

// The chosen name as the file system's bytes, whatever they are.
std::string LocalPath(const QString& fileName)
{
    return platform::FileNameBytes(fileName);
}

// Called in a handler of error: a file that another save holds is reported with its
// name, as the application reports any other failure, which is raised again.
void ReportFileError(const files::EInOutError& error, const std::string& path)
{
    if (error.Cause != files::TIoCause::Locked && error.Cause != files::TIoCause::Saving)
        throw;
    platform::MessageBox(QString::fromUtf8(error.what()) + QStringLiteral(": ") + platform::FileNameText(path)
            + QLatin1Char('.'),
        platform::TApplication::Title(), platform::TMsgIcon::Error, platform::TMsgButtons::Ok);
}

// Asks whether the old base that a save of path which did not finish left in its backup
// goes back first, and puts it back when the answer is yes.
void OfferBackup(const std::string& path)
{
    const std::string backup = files::UnfinishedBackup(path);
    if (backup.empty())
        return;
    if (platform::MessageBox(QStringLiteral("Сохранение файла «%1» не было завершено. Прежняя база сохранена в «%2». "
                                            "Восстановить её из этой копии?")
                                 .arg(platform::FileNameText(path), platform::FileNameText(backup)),
            QStringLiteral("Подтверждение"), platform::TMsgIcon::Exclamation, platform::TMsgButtons::YesNo)
        == platform::TModalResult::Yes)
        files::RestoreBackup(path);
}

// Runs the open dialog and reads the chosen file into the store. Whatever the outcome,
// ListBox3 and ListBox5 show the tables before any message: what was read, or the
// previous base that they still hold.
void LoadBase()
{
    FmMain->OpenDialog1.Filter = QStringLiteral("База знаний|*.dat");
    if (!FmMain->OpenDialog1.Execute()) {
        FmMain->ShowBase();
        return;
    }
    const std::string path = LocalPath(FmMain->OpenDialog1.FileName);
    if (!files::FileExists(path)) {
        FmMain->ShowBase();
        platform::MessageBox(QStringLiteral("Файл с таким именем не найден!"), QStringLiteral("Error"),
            platform::TMsgIcon::Exclamation, platform::TMsgButtons::Ok);
        return;
    }
    try {
        OfferBackup(path);
        kb::LoadBaseFile(path);
    } catch (const kb::EBaseTooLarge& refusal) {
        FmMain->ShowBase();
        platform::ShowMessage(QString::fromUtf8(refusal.what()));
        return;
    } catch (const files::EInOutError& error) {
        FmMain->ShowBase();
        ReportFileError(error, path);
        return;
    } catch (...) {
        FmMain->ShowBase();
        throw;
    }
    FmMain->ShowBase();
}

} // namespace

void TFmMain::N2Click(QObject* /*Sender*/)
{
    if (platform::MessageBox(QStringLiteral("Существующая база будет уничтожена. Загрузить новую базу?"),
            QStringLiteral("Подтверждение"), platform::TMsgIcon::Exclamation, platform::TMsgButtons::YesNo)
        != platform::TModalResult::Yes)
        return;
    ListBox3->Clear();
    facts->Clear();
    ListBox5->Clear();
    seti->Clear();
    inference::EndConsultation();
    SpeedButton1->SetEnabled(false);
    inference::ForgetConsultation();
    ShowAccount();
    LoadBase();
}

void TFmMain::N3Click(QObject* /*Sender*/)
{
    SaveDialog1.Filter = QStringLiteral("Dat files|*.dat");
    if (!SaveDialog1.Execute())
        return;
    // The question before replacing a file is about the completed name, so it is asked
    // here rather than by the dialog; a link's question names the file that the save
    // really writes.
    const std::string path = kb::WithDatExtension(LocalPath(SaveDialog1.FileName));
    if (!MayReplace(path))
        return;
    try {
        kb::SaveBaseFile(path);
    } catch (const files::EInOutError& error) {
        ReportFileError(error, path);
    }
}

void TFmMain::lbneobhContextPopup(QObject* /*Sender*/, const QPoint& MousePos)
{
    PopupMenu1->popup(MousePos);
}

void TFmMain::lboutContextPopup(QObject* /*Sender*/, const QPoint& MousePos)
{
    PopupMenu1->popup(MousePos);
}

void TFmMain::lblishContextPopup(QObject* /*Sender*/, const QPoint& MousePos)
{
    PopupMenu1->popup(MousePos);
}

namespace {

// Brings a window that stands beside the main window to the front.
void ShowBeside(QDialog* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

// «Как получен ответ?»
void TFmMain::N9Click(QObject* /*Sender*/)
{
    if (FmExplanation == nullptr)
        FmExplanation = new TFmExplanation(this);
    FmExplanation->ShowAccount();
    ShowBeside(FmExplanation);
}

// «Спецификация…»
void TFmMain::N10Click(QObject* /*Sender*/)
{
    if (FmBill == nullptr)
        FmBill = new TFmBill(this);
    FmBill->ShowAccount();
    ShowBeside(FmBill);
}

void TFmMain::ShowAccount()
{
    if (FmExplanation != nullptr && FmExplanation->isVisible())
        FmExplanation->ShowAccount();
    if (FmBill != nullptr && FmBill->isVisible())
        FmBill->ShowAccount();
}
