#pragma once

#include "launcher/LauncherWindows.h"
#include "launcher/mMain.h"

#include <functional>

namespace lwlaunch::test {

// Stands in for the two windows: records what they were shown with, and lets a test act
// as the user inside the error window.
class FakeWindows final : public LauncherWindows {
public:
    void showErrorWindow(mMain& launcher) override {
        ++errorWindowShown;
        rollBackOfferedWhenShown = launcher.backupHasRecords();
        if (onErrorWindow)
            onErrorWindow(launcher);
    }
    void showPrerequisites(mMain&, const std::vector<cReqComponent>& missing) override {
        ++prerequisitesShown;
        rows = missing;
    }

    int errorWindowShown = 0;
    bool rollBackOfferedWhenShown = false;
    std::function<void(mMain&)> onErrorWindow;
    int prerequisitesShown = 0;
    std::vector<cReqComponent> rows;
};

} // namespace lwlaunch::test
