#pragma once

class QWidget;

namespace LWTypeLibrary {

// Whether the desktop's window manager activates windows on request and raises what it
// activates (_NET_ACTIVE_WINDOW on X): false without one, and off X.
bool WindowManagerActivates(const QWidget* window);

} // namespace LWTypeLibrary
