#include "LWViewManager/ui/cAlertViewer.h"

#include "LWTypeLibrary/ui/FormPlacement.h"
#include "LWViewManager/ui/frmAlerts.h"

namespace LWViewManager {

bool cAlertViewer::IsVisible() const {
    // Minimised, the window shows nowhere (a desktop without a taskbar has no trace of it).
    const frmAlerts* window = frmAlerts::Existing();
    return window && window->isVisible() && !window->isMinimized();
}

void cAlertViewer::Show() { LWTypeLibrary::BringToFront(frmAlerts::Instance()); }

void cAlertViewer::Unload() {
    if (frmAlerts* window = frmAlerts::Existing())
        window->close();
}

void cAlertViewer::Move(int left, int top, int width, int height) {
    constexpr int TwipsPerPixel = 15;
    if (frmAlerts* window = frmAlerts::Existing())
        window->setGeometry(left / TwipsPerPixel, top / TwipsPerPixel, width / TwipsPerPixel, height / TwipsPerPixel);
}

} // namespace LWViewManager
