/*
 * Runs sleep mode as a three-state machine over the tray and host interfaces. Sleep moves Awake to
 * InTray, or to Minimised when there is no tray. The menu commands, a double click and
 * WindowRestored lead back to Awake, and each ignores calls made in the wrong state. Unload, also
 * run by the destructor, takes down an icon left in the tray.
 */
#include "LWSnipeManager/SleepMode.h"

namespace LWSnipeManager {

const QString frmSleep::Tip = QStringLiteral("Lotwise Summit (Sleep Mode) - Right Click for Menu");

frmSleep::~frmSleep() { Unload(); }

void frmSleep::Sleep() {
    if (m_state == State::Minimised)
        return;
    // Without a tray the window is only minimised, and the check marks stay as they were.
    if (m_state == State::Awake && !m_tray.IsAvailable()) {
        m_state = State::Minimised;
        m_host.MinimizeWindow();
        return;
    }
    if (m_state == State::Awake) {
        // The menu comes new with each sleep; only the item for the current state is checked.
        m_onChecked = false;
        m_offChecked = false;
    }
    // Coming from InTray, the marks are kept and the one matching the current setting is set as
    // well.
    const bool on = m_host.ExecutionEnabled();
    (on ? m_onChecked : m_offChecked) = true;
    m_state = State::InTray;
    m_tray.ShowIcon(on, Tip, m_onChecked, m_offChecked);
    m_host.HideWindow();
}

void frmSleep::OnTrayEvent(TrayEvent event) {
    if (m_state == State::InTray && event == TrayEvent::DoubleClick)
        mnuRestore_Click();
}

void frmSleep::mnuRestore_Click() {
    if (m_state != State::InTray)
        return;
    m_tray.RemoveIcon();
    m_state = State::Awake;
    m_host.ShowForm();
}

void frmSleep::mnuProcessManON_Click() { setExecution(true); }

void frmSleep::mnuProcessManOFF_Click() { setExecution(false); }

void frmSleep::setExecution(bool on) {
    if (m_state != State::InTray)
        return;
    m_host.SetExecutionEnabled(on);
    m_onChecked = on;
    m_offChecked = !on;
    // Redrawn so the picture and the marks follow the new setting.
    m_tray.ShowIcon(on, Tip, m_onChecked, m_offChecked);
}

void frmSleep::mnuClose_Click() {
    if (m_state != State::InTray)
        return;
    // The icon goes before the program ends.
    m_tray.RemoveIcon();
    m_state = State::Awake;
    m_host.ShutDown();
}

void frmSleep::WindowRestored() {
    if (m_state != State::Minimised)
        return;
    m_state = State::Awake;
    m_host.ShowForm();
}

void frmSleep::WindowShownForPage() {
    if (m_state == State::Minimised)
        m_state = State::Awake;
}

void frmSleep::Unload() {
    if (m_state == State::InTray)
        m_tray.RemoveIcon();
    m_state = State::Awake;
}

} // namespace LWSnipeManager
