#pragma once
// The application object: its title, the windows it owns, the message loop, and the
// default handler that reports an error escaping an event handler and goes on.

#include "dialogs.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <utility>
#include <type_traits>
#include <vector>

namespace platform {

// The face the windows are drawn in: "MS Sans Serif", or where it is not installed the
// first installed face of like widths (Liberation Sans on Debian). Asked for by the name
// it is installed under, so that no font has to go through the font system's fallback
// search.
QString WindowsFace();

class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    // Shown on the task bar and as the caption of the plain message box.
    static QString Title();
    static void SetTitle(const QString& title);

    // Creates a window owned by the application; the first one becomes the main window.
    template <typename T>
    void CreateForm(T*& reference)
    {
        reference = new T;
        Forms.push_back(reference);
        if (!MainForm) {
            MainForm = reference;
            SetBoxMainWindow(reference);
        }
    }
    QWidget* MainWindow() const { return MainForm; }

    // Shows the main window and runs the message loop until the main window closes.
    int Run();
    // Shows the main window and arranges that closing it ends the message loop.
    void ShowMainForm();

    // The default error handler: the error's text and a full stop, captioned with the
    // application title, with an error icon and OK; "Недостаточно памяти." when memory
    // ran out.
    static void HandleException(std::exception_ptr error);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::vector<QPointer<QWidget>> Forms;
    QPointer<QWidget> MainForm;
};

// Wraps an event handler so that an error escaping it is shown by the default error
// handler instead of crossing the event loop.
template <typename F>
auto Guarded(F handler)
{
    // The signal's arguments reach a handler that takes them.
    return [handler = std::move(handler)](const auto&... arguments) {
        try {
            if constexpr (std::is_invocable_v<const F&, decltype(arguments)...>)
                handler(arguments...);
            else
                handler();
        } catch (...) {
            TApplication::HandleException(std::current_exception());
        }
    };
}

} // namespace platform
