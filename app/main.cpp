/*
 * Runs the start-up, then the message loop; a failed start-up exits with 1.
 */
#include "startup.h"

int main(int argc, char** argv)
{
    platform::TApplication application(argc, argv);
    if (!StartUp(application))
        return 1;
    return application.Run();
}
