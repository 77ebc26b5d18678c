// The window manager's close request (the user's Alt+F4, a panel's or a task bar's close) for a
// window that a modal box blocks: the toolkit drops it, as it drops every input to a blocked
// window, but a close may have to act on the box itself. User-interface thread only.
#pragma once

#include <functional>

class QWidget;

namespace ui {

// Calls onClose, from the event loop, for each close request of the window manager that reaches
// window while a modal box blocks it. Nothing without X11. The watch ends with window.
void WatchBlockedCloseRequests(QWidget& window, std::function<void()> onClose);

}  // namespace ui
