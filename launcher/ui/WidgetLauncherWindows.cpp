/*
 * Opens the launcher's widget windows: the error window modally on the stack, and the
 * prerequisites window on the heap, filled with the missing components and shown without waiting.
 */
#include "launcher/ui/WidgetLauncherWindows.h"

#include "launcher/ui/frmDL.h"
#include "launcher/ui/frmError.h"

namespace lwlaunch {

void WidgetLauncherWindows::showErrorWindow(mMain& launcher) {
    frmError window(launcher);
    window.exec();
}

void WidgetLauncherWindows::showPrerequisites(mMain& launcher, const std::vector<cReqComponent>& missing) {
    auto* window = new frmDL(launcher);
    for (const cReqComponent& c : missing)
        window->AddComponent(c);
    window->show();
}

} // namespace lwlaunch
