#pragma once

#include "launcher/cReqComponent.h"

#include <vector>

namespace lwlaunch {

class mMain;

// The two windows of the launcher, opened by its start sequence. The widget library
// implements them; tests put in their own.
class LauncherWindows {
public:
    virtual ~LauncherWindows() = default;
    // The error window (frmError), modal: returns once it has closed.
    virtual void showErrorWindow(mMain& launcher) = 0;
    // The prerequisites window (frmDL), shown without waiting, listing `missing`.
    virtual void showPrerequisites(mMain& launcher, const std::vector<cReqComponent>& missing) = 0;
};

} // namespace lwlaunch
