// A second reference for the start-up: a window with one line of text, which, unlike
// the empty window, has to start the font system before its first frame.

#include "firstframe.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    firstframe::PreferOffscreen();
    QApplication application(argc, argv);
    QLabel window(QStringLiteral("Компоненты сети"));
    firstframe::TFirstFrame watch(&window);
    window.show();
    return application.exec();
}
