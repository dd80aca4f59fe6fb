// The reference for the start-up: an empty Qt Widgets window, up to its first frame.

#include "firstframe.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    firstframe::PreferOffscreen();
    QApplication application(argc, argv);
    QWidget window;
    firstframe::TFirstFrame watch(&window);
    window.show();
    return application.exec();
}
