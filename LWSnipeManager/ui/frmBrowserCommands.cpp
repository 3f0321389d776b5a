// The main window's commands that open other windows or act on the database and on the
// program's state: backup, restore and reset of the database, sleep mode, the settings,
// components and About windows. The menus and the toolbar call them.
#include "LWSnipeManager/ui/frmBrowser.h"

#include "LWProcessManager/ProcessManagerCore.h"
#include "LWSnipeManager/DatabaseCommands.h"
#include "LWSnipeManager/cDatabaseBackup.h"
#include "LWSnipeManager/mMain.h"
#include "LWSnipeManager/ui/SleepWindowHost.h"
#include "LWSnipeManager/ui/SystemTray.h"
#include "LWSnipeManager/ui/frmComponents.h"
#include "LWTypeLibrary/cLinker.h"

#include <QEvent>

namespace LWSnipeManager {

bool SleepWindowHost::ExecutionEnabled() const { return m_window.Scheduler()->Enabled(); }

void SleepWindowHost::SetExecutionEnabled(bool on) { m_window.Scheduler()->SetEnabled(on); }

void SleepWindowHost::HideWindow() { m_window.hide(); }

void SleepWindowHost::MinimizeWindow() { m_window.showMinimized(); }

void SleepWindowHost::ShowForm() {
    m_window.showNormal();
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

void frmBrowser::mnuBackup_Click() { BackupDatabase(); }

void frmBrowser::mnuRestoreDatabase_Click() { RestoreDatabaseBackup(); }

void frmBrowser::mnuReset_Click() { EmergencyResetDatabase(); }

void frmBrowser::mnuSleep_Click() { Sleeper().Sleep(); }

void frmBrowser::mnuViewConfig_Click() {
    if (gConfigManager)
        gConfigManager->Show();
}

void frmBrowser::mnuViewComponents_Click() {
    // One components window at a time; it reads the components when it opens.
    if (!m_components)
        m_components = frmComponents::ShowWindow(this);
    m_components->show();
    m_components->raise();
}

void frmBrowser::mnuHelpAbout_Click() {
    if (!m_about)
        m_about = frmAbout::ShowWindow(this);
    m_about->show();
    m_about->raise();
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
