// Sleep mode of the main window: its tray, the host the sleep state machine drives, and the
// menu command that starts it.
#include "LWSnipeManager/ui/frmBrowser.h"

#include "LWProcessManager/ProcessManagerCore.h"
#include "LWSnipeManager/mMain.h"
#include "LWSnipeManager/ui/SleepWindowHost.h"
#include "LWSnipeManager/ui/SystemTray.h"
#include "LWTypeLibrary/cLinker.h"

#include <QEvent>

namespace LWSnipeManager {

bool SleepWindowHost::ExecutionEnabled() const { return m_window.Scheduler()->Enabled(); }

void SleepWindowHost::SetExecutionEnabled(bool on) { m_window.Scheduler()->SetEnabled(on); }

void SleepWindowHost::HideWindow() {
    m_window.RememberStateForSleep();
    m_window.hide();
}

void SleepWindowHost::MinimizeWindow() {
    m_window.RememberStateForSleep();
    m_window.showMinimized();
}

void SleepWindowHost::ShowForm() {
    m_window.ShowUnminimized();
    m_window.ShowForm();
}

void SleepWindowHost::ShutDown() {
    // As closing the window: through the relay, which unloads the window.
    if (auto* linker = Context().Linker())
        linker->ShutDownRequested();
    if (!m_window.IsUnloaded())
        m_window.Unload();
}

void frmBrowser::SetTray(std::unique_ptr<TraySeam> tray) {
    if (!m_sleep)
        m_tray = std::move(tray);
}

frmSleep& frmBrowser::Sleeper() {
    if (!m_sleep) {
        if (!m_tray)
            m_tray = std::make_unique<SystemTray>();
        m_sleepHost = std::make_unique<SleepWindowHost>(*this);
        m_sleep = std::make_unique<frmSleep>(*m_tray, *m_sleepHost);
        if (auto* tray = dynamic_cast<SystemTray*>(m_tray.get()))
            tray->Attach(m_sleep.get());
    }
    return *m_sleep;
}

void frmBrowser::mnuSleep_Click() { Sleeper().Sleep(); }

void frmBrowser::RememberStateForSleep() {
    m_stateBeforeSleep = windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
}

void frmBrowser::ShowUnminimized() {
    // Back as it was before it slept: a maximised window stays maximised, even where the
    // window manager took that state from the hidden window.
    setWindowState((windowState() & ~Qt::WindowMinimized) | m_stateBeforeSleep);
    m_stateBeforeSleep = {};
    show();
}

void frmBrowser::onWindowStateChange() {
    // Without a tray, sleep mode ends when the user brings the minimised window back; the
    // window is shown once this change is through.
    if (m_sleep && !(windowState() & Qt::WindowMinimized) && isVisible())
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_sleep && !m_unloaded)
                    m_sleep->WindowRestored();
            },
            Qt::QueuedConnection);
}

} // namespace LWSnipeManager
