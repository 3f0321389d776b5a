#pragma once

#include "launcher/LauncherWindows.h"

namespace lwlaunch {

// The launcher's windows as widgets.
class WidgetLauncherWindows final : public LauncherWindows {
public:
    void showErrorWindow(mMain& launcher) override;
    void showPrerequisites(mMain& launcher, const std::vector<cReqComponent>& missing) override;
};

} // namespace lwlaunch
