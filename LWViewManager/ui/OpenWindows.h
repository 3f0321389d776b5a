#pragma once

class QWidget;

namespace LWViewManager {

// The view manager's windows that are open, so that the component can unload them all.
void RegisterWindow(QWidget* window);
// Closes every registered window that is still open.
void CloseAllWindows();

} // namespace LWViewManager
