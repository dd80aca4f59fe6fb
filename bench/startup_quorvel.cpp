// The program's own start-up, as app/main.cpp runs it, up to the first frame of the
// main window.

#include "firstframe.h"

#include "app/startup.h"
#include "platform/application.h"

int main(int argc, char** argv)
{
    firstframe::PreferOffscreen();
    platform::TApplication application(argc, argv);
    if (!StartUp(application))
        return 1;
    firstframe::TFirstFrame watch(application.MainWindow());
    return application.Run();
}
