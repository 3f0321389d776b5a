// What the X window manager holds of a window, for a window that is shown again.
#pragma once

class QWindow;

namespace LWSnipeManager {

// Whether the window manager still holds the hidden window (its WM_STATE is normal or
// iconic, or it is still inside the window manager's frame): it has not yet finished
// withdrawing it. Always false where the program does not run on X.
bool WindowManagerStillHolds(const QWindow* window);

} // namespace LWSnipeManager
