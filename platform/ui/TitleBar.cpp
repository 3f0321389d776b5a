#include "platform/ui/TitleBar.h"

#include <QFontMetrics>
#include <QWidget>

namespace lw {

int TitleBarWidth(const QWidget* window) {
    if (window->windowTitle().isEmpty() || window->windowFlags().testFlag(Qt::FramelessWindowHint))
        return 0;
    // Desktops write titles in a bold face of about the program's size.
    QFont font = window->font();
    font.setBold(true);
    constexpr int buttonsAndIcon = 4 * 24 + 16;
    return QFontMetrics(font).horizontalAdvance(window->windowTitle()) + buttonsAndIcon;
}

} // namespace lw
