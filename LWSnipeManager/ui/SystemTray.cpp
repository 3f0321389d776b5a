/*
 * A system tray icon whose context menu and clicks are forwarded to m_sleep, with each handler
 * doing nothing while m_sleep is null. The constructor builds the menu and both pictures once. The
 * first ShowIcon creates the QSystemTrayIcon, and every ShowIcon refreshes the two checks, the
 * picture and the tip before showing it. RemoveIcon only hides the icon, and the destructor calls
 * it.
 */
#include "LWSnipeManager/ui/SystemTray.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace LWSnipeManager {

namespace {

// The two tray pictures: a green light while the processes run, a grey one while paused.
QIcon light(const QColor& colour) {
    // A transparent 32 pixel square with a filled, outlined circle and two white strokes from its
    // centre.
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 2));
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(3, 3, 26, 26));
    painter.setPen(QPen(Qt::white, 3));
    painter.drawLine(QPointF(16, 9), QPointF(16, 17));
    painter.drawLine(QPointF(16, 17), QPointF(22, 21));
    return QIcon(picture);
}

// The object name lets the item be looked up by name, apart from its caption.
QAction* item(QMenu* menu, const char* name, const char* caption) {
    QAction* action = menu->addAction(QString::fromLatin1(caption));
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

} // namespace

SystemTray::SystemTray(QObject* parent)
    : QObject(parent), m_menu(std::make_unique<QMenu>(QStringLiteral("Menu"))), m_imgOn(light(QColor(0, 160, 0))),
      m_imgOff(light(QColor(128, 128, 128))) {
    m_menu->setObjectName(QStringLiteral("mnuMenu"));
    QAction* restore = item(m_menu.get(), "mnuRestore", "Restore Lotwise");
    m_menu->addSeparator();
    m_on = item(m_menu.get(), "mnuProcessManON", "Process Manager On");
    m_off = item(m_menu.get(), "mnuProcessManOFF", "Process Manager Off");
    // The two items are checkable but not exclusive; ShowIcon sets each one's state directly.
    m_on->setCheckable(true);
    m_off->setCheckable(true);
    m_menu->addSeparator();
    QAction* close = item(m_menu.get(), "mnuClose", "Close Lotwise");
    // The commands run once the menu has closed: "Close Lotwise" ends the program.
    connect(
        restore, &QAction::triggered, this,
        [this] {
            if (m_sleep)
                m_sleep->mnuRestore_Click();
        },
        Qt::QueuedConnection);
    connect(
        m_on, &QAction::triggered, this,
        [this] {
            if (m_sleep)
                m_sleep->mnuProcessManON_Click();
        },
        Qt::QueuedConnection);
    connect(
        m_off, &QAction::triggered, this,
        [this] {
            if (m_sleep)
                m_sleep->mnuProcessManOFF_Click();
        },
        Qt::QueuedConnection);
    connect(
        close, &QAction::triggered, this,
        [this] {
            if (m_sleep)
                m_sleep->mnuClose_Click();
        },
        Qt::QueuedConnection);
}

SystemTray::~SystemTray() { RemoveIcon(); }

bool SystemTray::IsAvailable() const { return QSystemTrayIcon::isSystemTrayAvailable(); }

// The icon counts as visible only once it has been created and while it is not hidden.
bool SystemTray::IsIconVisible() const { return m_icon && m_icon->isVisible(); }

void SystemTray::ShowIcon(bool executionOn, const QString& tip, bool onChecked, bool offChecked) {
    if (!m_icon) {
        // Parented to the tray, so it is destroyed with it. The activation handler is connected
        // here, once, because this branch runs only on the first call.
        m_icon = new QSystemTrayIcon(this);
        m_icon->setObjectName(QStringLiteral("frmSleep"));
        m_icon->setContextMenu(m_menu.get());
        connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (!m_sleep)
                return;
            switch (reason) {
            case QSystemTrayIcon::DoubleClick:
                m_sleep->OnTrayEvent(frmSleep::TrayEvent::DoubleClick);
                break;
            case QSystemTrayIcon::Context:
                m_sleep->OnTrayEvent(frmSleep::TrayEvent::ContextMenu);
                break;
            case QSystemTrayIcon::MiddleClick:
                m_sleep->OnTrayEvent(frmSleep::TrayEvent::MiddleClick);
                break;
            // Trigger and any other reason are reported as a plain click.
            default:
                m_sleep->OnTrayEvent(frmSleep::TrayEvent::Click);
                break;
            }
        });
    }
    m_on->setChecked(onChecked);
    m_off->setChecked(offChecked);
    m_icon->setIcon(executionOn ? m_imgOn : m_imgOff);
    m_icon->setToolTip(tip);
    m_icon->show();
}

void SystemTray::RemoveIcon() {
    // The icon object is kept, so a later ShowIcon reuses it along with its menu and connection.
    if (m_icon)
        m_icon->hide();
}

} // namespace LWSnipeManager
