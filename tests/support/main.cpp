// Runs the window tests inside one application object, on the offscreen platform
// unless the environment names another.
#include "platform/application.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    platform::TApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
