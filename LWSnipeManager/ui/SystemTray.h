#pragma once

#include "LWSnipeManager/SleepMode.h"

#include <QIcon>
#include <QObject>
#include <memory>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace LWSnipeManager {

// The desktop's tray for sleep mode: the icon (one picture while the scheduler's automatic
// execution is on, another while it is off), its tip and its menu "mnuMenu", which the tray
// shows on a right click. The menu's commands and the clicks on the icon go to `sleep`.
class SystemTray : public QObject, public TraySeam {
    Q_OBJECT
public:
    explicit SystemTray(QObject* parent = nullptr);
    ~SystemTray() override;

    // Where the icon's clicks and the menu's commands go.
    void Attach(frmSleep* sleep) { m_sleep = sleep; }

    bool IsAvailable() const override;
    void ShowIcon(bool executionOn, const QString& tip, bool onChecked, bool offChecked) override;
    void RemoveIcon() override;

    QMenu* Menu() const { return m_menu.get(); }
    bool IsIconVisible() const;

private:
    std::unique_ptr<QMenu> m_menu;
    QSystemTrayIcon* m_icon = nullptr;
    QAction* m_on = nullptr;
    QAction* m_off = nullptr;
    QIcon m_imgOn;
    QIcon m_imgOff;
    frmSleep* m_sleep = nullptr;
};

} // namespace LWSnipeManager
