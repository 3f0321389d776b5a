#pragma once

#include <QString>

namespace LWSnipeManager {

// What sleep mode needs of the desktop's notification area (the tray). The program's is a
// tray icon with its menu ("Restore Lotwise", "Process Manager On", "Process Manager Off",
// "Close Lotwise"), which shows that menu itself on a right click; tests use a fake.
class TraySeam {
public:
    virtual ~TraySeam() = default;
    // Whether the desktop offers a tray at all.
    virtual bool IsAvailable() const = 0;
    // Puts the icon in the tray, or changes it: the picture for automatic execution on or
    // off, the tip, and the check marks of the menu's two Process Manager items.
    virtual void ShowIcon(bool executionOn, const QString& tip, bool onChecked, bool offChecked) = 0;
    virtual void RemoveIcon() = 0;
};

// What sleep mode needs of the main window and of the scheduler it shows.
class SleepHost {
public:
    virtual ~SleepHost() = default;
    // The scheduler's automatic execution of its timed processes.
    virtual bool ExecutionEnabled() const = 0;
    virtual void SetExecutionEnabled(bool on) = 0;
    virtual void HideWindow() = 0;
    virtual void MinimizeWindow() = 0;
    // Shows the main window as at the start (ShowForm).
    virtual void ShowForm() = 0;
    // Ends the program as closing the main window does.
    virtual void ShutDown() = 0;
};

// Sleep mode: the main window out of sight while the components and the scheduler go on
// (snipes among them), the program shown by a tray icon whose menu restores the window,
// switches the scheduler's automatic execution on or off, or ends the program. Where the
// desktop has no tray, the window is minimised instead and coming back from the taskbar
// restores it.
//
// Awake: the window shows and there is no icon. InTray: the icon is there; a page shown on
// a component's request may bring the window back meanwhile, the icon stays until "Restore
// Lotwise" or "Close Lotwise". Minimised: no tray, the window is minimised.
class frmSleep {
public:
    enum class State { Awake, InTray, Minimised };
    // What happened over the icon. Only a double click does something: a right click
    // opens the menu, which the tray does by itself.
    enum class TrayEvent { Click, DoubleClick, MiddleClick, ContextMenu };

    static const QString Tip;

    frmSleep(TraySeam& tray, SleepHost& host) : m_tray(tray), m_host(host) {}
    ~frmSleep();
    frmSleep(const frmSleep&) = delete;
    frmSleep& operator=(const frmSleep&) = delete;

    // Enters sleep mode (again, when the window came back while the icon stayed).
    void Sleep();
    void OnTrayEvent(TrayEvent event);
    // The tray menu's commands.
    void mnuRestore_Click();
    void mnuProcessManON_Click();
    void mnuProcessManOFF_Click();
    void mnuClose_Click();
    // The minimised window was brought back by the user (no tray).
    void WindowRestored();
    // The window is being brought back to show a page a component asked for: minimised
    // sleep ends without ShowForm (the page is what the user is to see); a tray icon stays.
    void WindowShownForPage();
    // The main window unloads: the icon goes.
    void Unload();

    State state() const { return m_state; }
    bool OnChecked() const { return m_onChecked; }
    bool OffChecked() const { return m_offChecked; }

private:
    void setExecution(bool on);

    TraySeam& m_tray;
    SleepHost& m_host;
    State m_state = State::Awake;
    bool m_onChecked = false;
    bool m_offChecked = false;
};

} // namespace LWSnipeManager
