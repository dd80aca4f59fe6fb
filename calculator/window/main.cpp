// tarvex.exe, the network calculator that Quorvel's «Расчет сети» starts.

#include "calcwindow.h"
#include "platform/application.h"
#include "platform/pictures.h"

int main(int argc, char** argv)
{
    platform::TApplication application(argc, argv);
    platform::TApplication::SetTitle(QStringLiteral("Расчет сети"));
    QApplication::setWindowIcon(pictures::ApplicationIcon());
    calcwindow::TCalcWindow* window = nullptr;
    application.CreateForm(window);
    return application.Run();
}
