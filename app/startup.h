#pragma once
// The start-up sequence up to the message loop: the title, the splash window, and the
// three windows created in their order.

#include "platform/application.h"

// The application's title and its icon, which every window, box and dialog carries.
void InitApplication();

// Creates the windows while the splash window shows; false when one could not be
// created (the error has then been reported). The splash window is gone either way.
bool StartUp(platform::TApplication& application);
