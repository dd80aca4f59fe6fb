#include "dialogs.h"

#include "application.h"

#include <QDialog>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPushButton>

namespace platform {

namespace {

QMessageBox::Icon QtIcon(TMsgIcon icon)
{
    switch (icon) {
    case TMsgIcon::Question:
        return QMessageBox::Question;
    case TMsgIcon::Exclamation:
        return QMessageBox::Warning;
    case TMsgIcon::Error:
        return QMessageBox::Critical;
    case TMsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// "Description|*.ext" in Qt's form "Description (*.ext)".
QString QtFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        out << parts[i] + QStringLiteral(" (") + parts[i + 1] + QLatin1Char(')');
    return out.join(QStringLiteral(";;"));
}

// Icons and type names by the file's name only. Qt's own provider asks the MIME database
// by contents too, and reading a file such as /proc/kmsg blocks for good.
class TNameIconProvider final : public QFileIconProvider {
public:
    using QFileIconProvider::icon;

    QIcon icon(const QFileInfo& info) const override
    {
        if (info.isRoot())
            return icon(Drive);
        if (info.isDir())
            return icon(Folder);
        const QMimeType mime = Mimes.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
        return QIcon::fromTheme(mime.iconName(), QIcon::fromTheme(mime.genericIconName(), icon(File)));
    }

    QString type(const QFileInfo& info) const override
    {
        // In the words that Qt's Russian translation has for its file dialog.
        if (info.isRoot())
            return QCoreApplication::translate("QFileDialog", "Drive");
        if (info.isDir())
            return QCoreApplication::translate("QFileDialog", "Folder");
        return Mimes.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension).comment();
    }

private:
    QMimeDatabase Mimes;
};

TNameIconProvider& NameIconProvider()
{
    static TNameIconProvider provider;
    return provider;
}

class TRealSeam final : public TModalSeam {
public:
    TModalResult ShowBox(const TBoxRequest& request) override
    {
        QMessageBox box(QtIcon(request.Icon), request.Caption, request.Text, QMessageBox::NoButton, request.Owner);
        if (request.Buttons == TMsgButtons::YesNo) {
            QPushButton* yes = box.addButton(QStringLiteral("Да"), QMessageBox::YesRole);
            box.addButton(QStringLiteral("Нет"), QMessageBox::NoRole);
            box.setDefaultButton(yes);
            box.exec();
            return box.clickedButton() == yes ? TModalResult::Yes : TModalResult::No;
        }
        box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.exec();
        return TModalResult::Ok;
    }

    std::optional<QString> RunFileDialog(const TFileDialogRequest& request) override
    {
        const std::unique_ptr<QFileDialog> dialog = CreateFileDialog(request);
        if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
            return std::nullopt;
        return dialog->selectedFiles().first();
    }

    void ShowModal(QDialog& form) override { form.exec(); }
};

TRealSeam RealSeam;
TModalSeam* CurrentSeam = &RealSeam;

} // namespace

std::unique_ptr<QFileDialog> CreateFileDialog(const TFileDialogRequest& request)
{
    auto dialog = std::make_unique<QFileDialog>(request.Owner);
    // The icon provider and Qt's translations apply to Qt's own dialog only.
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setIconProvider(&NameIconProvider());
    dialog->setNameFilter(QtFilter(request.Filter));
    dialog->setAcceptMode(request.Kind == TFileDialogKind::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // An open dialog takes any name; whether the file exists is the command's test.
    dialog->setFileMode(QFileDialog::AnyFile);
    // The program asks before replacing a file itself, once it has completed the name.
    dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog->setSizeGripEnabled(request.EnableSizing);
    if (!request.FileName.isEmpty())
        dialog->selectFile(request.FileName);
    return dialog;
}

void SetModalSeam(TModalSeam* seam)
{
    CurrentSeam = seam ? seam : &RealSeam;
}

TModalSeam& ModalSeam()
{
    return *CurrentSeam;
}

QWidget* BoxOwner()
{
    // Not the active window: while one box closes and the next opens, the window
    // manager may not yet have given the activation back, and the box would stand
    // alone in the middle of the screen.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (const auto* application = dynamic_cast<TApplication*>(QCoreApplication::instance()))
        if (QWidget* main = application->MainWindow())
            return main;
    return QApplication::activeWindow();
}

void ShowMessage(const QString& text)
{
    ModalSeam().ShowBox({text, TApplication::Title(), TMsgIcon::None, TMsgButtons::Ok, BoxOwner()});
}

TModalResult MessageBox(const QString& text, const QString& caption, TMsgIcon icon, TMsgButtons buttons)
{
    return ModalSeam().ShowBox({text, caption, icon, buttons, BoxOwner()});
}

bool TFileDialog::Execute()
{
    TFileDialogRequest request;
    request.Kind = Kind;
    request.Filter = Filter;
    request.FileName = FileName;
    request.EnableSizing = EnableSizing;
    request.Owner = BoxOwner();
    const std::optional<QString> chosen = ModalSeam().RunFileDialog(request);
    if (!chosen)
        return false;
    FileName = *chosen;
    return true;
}

} // namespace platform
