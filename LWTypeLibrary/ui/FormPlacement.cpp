#include "LWTypeLibrary/ui/FormPlacement.h"

#include "LWTypeLibrary/cForm.h"

#include <QWidget>

namespace LWTypeLibrary {

namespace {

void setTopMost(QWidget* window, bool on) {
    if (!window || window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on)
        return;
    // Changing a window's flags hides it and may move it: put both back.
    const bool wasVisible = window->isVisible();
    const QPoint pos = window->pos();
    const QSize size = window->size();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    window->move(pos);
    window->resize(size);
    if (wasVisible)
        window->show();
}

} // namespace

void MakeTopMost(QWidget* window) { setTopMost(window, true); }

void MakeNormal(QWidget* window) { setTopMost(window, false); }

void RestoreWindowPlacement(QWidget* window, const QString& key) {
    cForm form;
    form.GetPosition(key);
    // The rectangle also serves as the size to return to from the maximized state.
    window->move(form.Left / TwipsPerPixel, form.Top / TwipsPerPixel);
    window->resize(form.Width / TwipsPerPixel, form.Height / TwipsPerPixel);
    if (form.Maximized)
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
}

void SaveWindowPlacement(QWidget* window, const QString& key) {
    const Qt::WindowStates state = window->windowState();
    short windowState = 0;
    if (state.testFlag(Qt::WindowMinimized))
        windowState = 1;
    else if (state.testFlag(Qt::WindowMaximized))
        windowState = 2;
    // Maximized, the window's own rectangle is the screen; keep the one it returns to.
    const QRect normal = windowState == 2 && window->normalGeometry().isValid() ? window->normalGeometry()
                                                                                : QRect(window->pos(), window->size());
    cForm().SetPosition(normal.x() * TwipsPerPixel, normal.y() * TwipsPerPixel, normal.width() * TwipsPerPixel,
                        normal.height() * TwipsPerPixel, windowState, key);
}

} // namespace LWTypeLibrary
