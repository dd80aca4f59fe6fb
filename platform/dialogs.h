#pragma once
// Every modal interaction of the program (message boxes, questions, file dialogs and
// modal windows) goes through one seam. The program uses the real Qt boxes; a test
// installs its own seam, which answers each request and records what was shown.

#include <QString>
#include <QtCore/qnamespace.h>
#include <memory>
#include <optional>
#include <string>

class QDialog;
class QFileDialog;
class QWidget;

namespace platform {

// The frame of a modal window: a title and a close box, fixed in size, and no minimise
// or maximise button, so that it cannot be hidden while the window below waits for it.
inline constexpr Qt::WindowFlags FixedDialogFrame = Qt::Dialog | Qt::CustomizeWindowHint
    | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

enum class TMsgIcon { None, Question, Exclamation, Error };
enum class TMsgButtons { Ok, YesNo };
enum class TModalResult { Ok, Yes, No };

struct TBoxRequest {
    QString Text;
    QString Caption;
    TMsgIcon Icon = TMsgIcon::None;
    TMsgButtons Buttons = TMsgButtons::Ok;
    // The window the box belongs to and stands over.
    QWidget* Owner = nullptr;
};

enum class TFileDialogKind { Open, Save };

struct TFileDialogRequest {
    TFileDialogKind Kind = TFileDialogKind::Open;
    // In the form "Description|*.ext".
    QString Filter;
    QString FileName;
    bool EnableSizing = false;
    QWidget* Owner = nullptr;
};

class TModalSeam {
public:
    virtual ~TModalSeam() = default;
    virtual TModalResult ShowBox(const TBoxRequest& request) = 0;
    // The chosen file name, or nothing when the user cancelled.
    virtual std::optional<QString> RunFileDialog(const TFileDialogRequest& request) = 0;
    // Shows a window modally; returns when the window has closed.
    virtual void ShowModal(QDialog& form) = 0;
};

// The file dialog that the real seam runs for a request, owned by the request's window
// and ready to be shown. It is Qt's own dialog (in the program's language, whatever the
// desktop) with file icons chosen by name alone, so that a folder such as /proc never
// makes it read a file's contents. It reads and writes no settings file: a dialog with no
// file name opens in the folder where the last one of this run was left.
std::unique_ptr<QFileDialog> CreateFileDialog(const TFileDialogRequest& request);

// A file name as the file system holds it, from the name a dialog gives, and back.
// Bytes that are not part of UTF-8 text (an old archive's Windows-1251 names) travel
// one by one as the lone surrogates U+DC80 to U+DCFF, as Python's "surrogateescape"
// carries them, so that every name comes back byte for byte; for other names this is
// the UTF-8 of QFile::encodeName. Qt's own decoding would make them U+FFFD, which names
// no file.
std::string FileNameBytes(const QString& name);
QString FileNameText(const std::string& bytes);

// Installs a seam (nullptr returns to the real dialogs).
void SetModalSeam(TModalSeam* seam);
TModalSeam& ModalSeam();

// The window that a box or dialog opened now belongs to: the modal window on top, or
// else the main window.
QWidget* BoxOwner();
// What the boxes take from the application, which sets them: the caption of the plain
// message box (the application's title) and the main window.
QString BoxCaption();
void SetBoxCaption(const QString& caption);
void SetBoxMainWindow(QWidget* window);

// The plain message box: the text, OK, no icon, captioned with the application title.
void ShowMessage(const QString& text);
// A box with a text, a caption, an icon and its buttons; answers which was pressed.
TModalResult MessageBox(const QString& text, const QString& caption, TMsgIcon icon, TMsgButtons buttons);

// The open and save dialogs that a window holds.
class TFileDialog {
public:
    explicit TFileDialog(TFileDialogKind kind)
        : Kind(kind)
    {
    }
    // Runs the dialog; true when a file was chosen, which FileName then holds.
    bool Execute();

    TFileDialogKind Kind;
    QString Filter;
    QString FileName;
    bool EnableSizing = false;
};

} // namespace platform
