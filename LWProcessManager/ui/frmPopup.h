#pragma once

#include <QWidget>

class QAction;
class QMenu;

namespace LWProcessManager {

class cProcessPopUpEvents;

// The hidden window that carries the process tree's right-click menu and the relay its
// items (and the process editor) report through. Loaded on first use; never shown.
class frmPopup : public QWidget {
    Q_OBJECT
public:
    // Loads the window when needed and returns its relay: the same object while it stays loaded.
    static cProcessPopUpEvents* MenuEvents();
    static frmPopup* instance(); // loads it when needed
    static void Unload();

    QMenu* mnuProcess;
    QAction* mnuProcessRun;
    QAction* mnuProcessEdit;
    QAction* mnuViewAllProcesses;
    QAction* mnuProcessStop;

private:
    frmPopup();
    cProcessPopUpEvents* m_events;
};

} // namespace LWProcessManager
