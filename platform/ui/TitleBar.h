#pragma once

class QWidget;

namespace lw {

// The width a window's title bar needs for the window's whole title beside the desktop's
// buttons and icon (0 for a window without a title or frame): narrower, the desktop cuts the
// title.
int TitleBarWidth(const QWidget* window);

} // namespace lw
