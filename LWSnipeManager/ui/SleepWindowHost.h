#pragma once

#include "LWSnipeManager/SleepMode.h"

namespace LWSnipeManager {

class frmBrowser;

// Sleep mode's hold on the main window and on the engine's scheduler it shows.
class SleepWindowHost final : public SleepHost {
public:
    explicit SleepWindowHost(frmBrowser& window) : m_window(window) {}
    bool ExecutionEnabled() const override;
    void SetExecutionEnabled(bool on) override;
    void HideWindow() override;
    void MinimizeWindow() override;
    void ShowForm() override;
    void ShutDown() override;

private:
    frmBrowser& m_window;
};

} // namespace LWSnipeManager
