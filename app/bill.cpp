/*
 * Lists the components of the last consultation's answer with their counts, and passes the same
 * account on as clipboard text or a CSV file. The window keeps no copy of the account: the refill
 * and both button handlers each ask inference/ for the current explanation, which may be null. The
 * main window creates the dialog on first use, and calls ShowAccount before showing it and again
 * when the account changes while it is visible.
 */
#include "bill.h"
#include "replacing.h"

#include "inference/explain.h"
#include "files/savefile.h"
#include "platform/application.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QVBoxLayout>

TFmBill* FmBill = nullptr;

namespace {

// The CSV file written by the save object that saves the base: the old file stays as it
// was until the new one is whole and on disk.
void WriteBillFile(const std::string& path, const std::string& bytes)
{
    files::TSaveFile save;
    save.Begin(path);
    save.Write(bytes.data(), bytes.size());
    save.Commit();
}

// The name with ".csv" added unless it ends so already, in any case.
QString WithCsvExtension(const QString& name)
{
    // "net" becomes "net.csv" and "net.dat" becomes "net.dat.csv", while "net.CSV" stays as typed.
    return name.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive) ? name : name + QStringLiteral(".csv");
}

QString Heading(const inference::TExplanation* explanation, bool empty)
{
    // Tested before empty, because without an explanation the caller's bill is empty too and would
    // get the wrong text.
    if (explanation == nullptr)
        return QString::fromUtf8(inference::RussianWords.None);
    if (empty)
        return QStringLiteral("В ответе нет компонентов для заказа.");
    // Only the first goal names the heading, and front() needs Goals to hold at least one entry.
    const std::int32_t network = explanation->Goals.front();
    const QString title = QString::fromStdString(inference::WindowTitle(network, inference::NameIn(*explanation, network)));
    if (explanation->Kind == inference::TConsultKind::Hypothesis)
        return QStringLiteral("Недостающие компоненты сети %1:").arg(title);
    return QStringLiteral("Компоненты сети %1:").arg(title);
}

} // namespace

TFmBill::TFmBill(QWidget* owner)
    : QDialog(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
              | Qt::WindowMinMaxButtonsHint)
{
    setWindowTitle(QStringLiteral("Спецификация"));
    setModal(false);
    setFont(QFont(platform::WindowsFace(), 8));
    Label1 = new QLabel(this);
    Label1->setWordWrap(true);
    ListBox1 = new platform::TListBox(this);
    Label1->setBuddy(ListBox1);
    ListBox1->setAccessibleName(QStringLiteral("Спецификация"));
    Button1 = new QPushButton(QStringLiteral("Копировать"), this);
    Button2 = new QPushButton(QStringLiteral("Сохранить…"), this);
    // In a QDialog push buttons are auto-default, so Enter in the list could otherwise trigger a
    // copy or a save.
    Button1->setAutoDefault(false);
    Button2->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(ListBox1, 1);
    layout->addLayout(buttons);
    SaveDialog1.Filter = QStringLiteral("CSV (точка с запятой, UTF-8)|*.csv");
    SaveDialog1.EnableSizing = true;
    connect(Button1, &QPushButton::clicked, this, platform::Guarded([this] { Button1Click(Button1); }));
    connect(Button2, &QPushButton::clicked, this, platform::Guarded([this] { Button2Click(Button2); }));
    resize(420, 360);
}

TFmBill::~TFmBill()
{
    // The owner deletes this window as its child; clearing the pointer keeps later null tests
    // true, so that the next request builds a new window.
    if (FmBill == this)
        FmBill = nullptr;
}

void TFmBill::ShowAccount()
{
    const inference::TExplanation* explanation = inference::Explanation();
    ListBox1->Clear();
    // A null explanation gives an empty bill, so the loop below never dereferences it and both
    // buttons end up disabled.
    const std::vector<inference::TCount> bill =
        explanation != nullptr ? inference::BillOfMaterials(*explanation) : std::vector<inference::TCount>{};
    for (const inference::TCount& row : bill)
        ListBox1->Add(QStringLiteral("%1 — %2 шт.")
                          .arg(QString::fromStdString(inference::BillName(*explanation, row.Id)), QString::number(row.Count)));
    Label1->setText(Heading(explanation, bill.empty()));
    Button1->setEnabled(!bill.empty());
    Button2->setEnabled(!bill.empty());
}

// «Копировать»: the rows tab-separated, so that a spreadsheet pastes them as columns.
void TFmBill::Button1Click(QObject* /*Sender*/)
{
    if (const inference::TExplanation* explanation = inference::Explanation())
        QApplication::clipboard()->setText(QString::fromStdString(inference::BillTabs(*explanation)));
}

// «Сохранить…»: the CSV file, after the question before replacing a file.
void TFmBill::Button2Click(QObject* /*Sender*/)
{
    const inference::TExplanation* explanation = inference::Explanation();
    if (explanation == nullptr || !SaveDialog1.Execute())
        return;
    // The extension is added first, so that the question about replacing concerns the name that is
    // really written.
    const std::string path = platform::FileNameBytes(WithCsvExtension(SaveDialog1.FileName));
    if (!MayReplace(path))
        return;
    WriteBillFile(path, inference::BillCsv(*explanation));
}
