// Runs the window tests inside one application object, on the offscreen platform
// unless the environment names another.
#include "platform/application.h"

#include <QStandardPaths>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Settings that Qt's dialogs remember go to a test folder, never to the user's own.
    QStandardPaths::setTestModeEnabled(true);
    testing::InitGoogleTest(&argc, argv);
    platform::TApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
