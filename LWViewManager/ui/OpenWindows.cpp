/*
 * Keeps the registered windows through QPointers, which turn null once a window is deleted.
 * CloseAllWindows therefore closes only windows still alive, and RegisterWindow drops dead
 * entries.
 */
#include "LWViewManager/ui/OpenWindows.h"

#include <QList>
#include <QPointer>
#include <QWidget>

namespace LWViewManager {
namespace {

QList<QPointer<QWidget>>& windows() {
    static QList<QPointer<QWidget>> list;
    return list;
}

} // namespace

void RegisterWindow(QWidget* window) {
    windows().removeAll(nullptr);
    windows() << window;
}

void CloseAllWindows() {
    // The list is copied and emptied before closing, so a close that registers windows cannot
    // change the list being walked.
    const QList<QPointer<QWidget>> open = windows();
    windows().clear();
    for (const QPointer<QWidget>& window : open)
        if (window)
            window->close();
}

} // namespace LWViewManager
