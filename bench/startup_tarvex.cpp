// The calculator's start-up, as calculator/window/main.cpp runs it, up to the first frame
// of its window.

#include "firstframe.h"

#include "calculator/window/calcwindow.h"
#include "platform/application.h"
#include "platform/pictures.h"

int main(int argc, char** argv)
{
    firstframe::PreferOffscreen();
    platform::TApplication application(argc, argv);
    platform::TApplication::SetTitle(QStringLiteral("Расчет сети"));
    QApplication::setWindowIcon(pictures::ApplicationIcon());
    calcwindow::TCalcWindow* window = nullptr;
    application.CreateForm(window);
    firstframe::TFirstFrame watch(window);
    return application.Run();
}
