#pragma once
// Where a top-level window appears.

class QWidget;

namespace platform {

// Places the window in the middle of the primary screen's available area, as the main
// window, the splash and the About box first appear. The client area is what is placed:
// before the first show the frame is not known, and the window system lays it around.
void CentreOnScreen(QWidget* window);

} // namespace platform
