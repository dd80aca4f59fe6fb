#include "dialogs.h"


#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPointer>
#include <QPushButton>
#include <QSettings>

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

namespace {

// Qt's own file dialog reads its folder, history and view from QtProject.conf in the
// user's and the system's configuration and writes them back when it closes, whatever its
// options. The program keeps no state between runs, so both files are looked for in
// /dev/null, a device, where no file can be read or made, even by root; the folder the
// dialog last showed is still kept by Qt for the rest of the run.
void KeepNoDialogSettings()
{
    static const bool kept = [] {
        for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
            for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
                QSettings::setPath(format, scope, QStringLiteral("/dev/null"));
        return true;
    }();
    (void)kept;
}

} // namespace

std::unique_ptr<QFileDialog> CreateFileDialog(const TFileDialogRequest& request)
{
    KeepNoDialogSettings();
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

namespace {

// The length of the well-formed UTF-8 sequence at bytes[at], or 0 when there is none:
// no overlong form, no surrogate, nothing above U+10FFFF.
std::size_t Utf8Sequence(const std::string& bytes, std::size_t at)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[at + k]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (at + length > bytes.size() || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (byte(k) < 0x80 || byte(k) > 0xBF)
            return 0;
    return length;
}

constexpr char16_t EscapedByte = 0xDC00;

} // namespace

std::string FileNameBytes(const QString& name)
{
    std::string bytes;
    qsizetype from = 0;
    const auto flush = [&](qsizetype to) {
        bytes += name.mid(from, to - from).toStdString();
        from = to + 1;
    };
    for (qsizetype k = 0; k < name.size(); ++k) {
        const char16_t unit = name[k].unicode();
        const bool afterHigh = k > 0 && name[k - 1].isHighSurrogate();
        if (unit >= EscapedByte + 0x80 && unit <= EscapedByte + 0xFF && !afterHigh) {
            flush(k);
            bytes += char(unit - EscapedByte);
        }
    }
    flush(name.size());
    return bytes;
}

QString FileNameText(const std::string& bytes)
{
    QString name;
    std::size_t from = 0;
    for (std::size_t at = 0; at < bytes.size();) {
        if (const std::size_t length = Utf8Sequence(bytes, at); length != 0) {
            at += length;
            continue;
        }
        name += QString::fromUtf8(bytes.data() + from, qsizetype(at - from));
        name += QChar(char16_t(EscapedByte + static_cast<unsigned char>(bytes[at])));
        from = ++at;
    }
    return name + QString::fromUtf8(bytes.data() + from, qsizetype(bytes.size() - from));
}

void SetModalSeam(TModalSeam* seam)
{
    CurrentSeam = seam ? seam : &RealSeam;
}

TModalSeam& ModalSeam()
{
    return *CurrentSeam;
}

namespace {

QString& Caption()
{
    static QString caption;
    return caption;
}

QPointer<QWidget>& MainWindow()
{
    static QPointer<QWidget> window;
    return window;
}

} // namespace

QString BoxCaption()
{
    return Caption();
}

void SetBoxCaption(const QString& caption)
{
    Caption() = caption;
}

void SetBoxMainWindow(QWidget* window)
{
    MainWindow() = window;
}

QWidget* BoxOwner()
{
    // Not the active window: while one box closes and the next opens, the window
    // manager may not yet have given the activation back, and the box would stand
    // alone in the middle of the screen.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* main = MainWindow())
        return main;
    return QApplication::activeWindow();
}

void ShowMessage(const QString& text)
{
    ModalSeam().ShowBox({text, BoxCaption(), TMsgIcon::None, TMsgButtons::Ok, BoxOwner()});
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
