/*
 * Brings up the windows behind a splash picture and turns an exception on the way into a reported
 * failure.
 */
#include "startup.h"

#include "Quorvel2.h"
#include "help2.h"
#include "platform/pictures.h"
#include "splash.h"
#include "editor/laba2.h"

#include <memory>

void InitApplication()
{
    platform::TApplication::SetTitle(QStringLiteral("Quorvel"));
    QApplication::setWindowIcon(pictures::ApplicationIcon());
}

bool StartUp(platform::TApplication& application)
{
    InitApplication();
    auto fmSplash = std::make_unique<TfmSplash>();
    fmSplash->show();
    fmSplash->repaint();
    // No message loop runs yet, so pending events are handled here by hand; user input waits until
    // the windows exist.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    try {
        application.CreateForm(FmMain);
        application.CreateForm(Form1);
        FmMain->ConnectEditor(*Form1);
        application.CreateForm(Form2);
    } catch (...) {
        // The splash window goes first, so that it does not stand over the error report.
        fmSplash.reset();
        platform::TApplication::HandleException(std::current_exception());
        return false;
    }
    return true;
}
