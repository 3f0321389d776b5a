/*
 * Keeps one hidden window, made on the first call to instance, whose menu actions forward through
 * its relay. Because g_popup is a QPointer, it reads null once the window is deleted. The next
 * call then builds a new window with a new relay, so anything connected to the old relay must
 * connect again.
 */
#include "LWProcessManager/ui/frmPopup.h"

#include "LWProcessManager/ui/cProcessPopUpEvents.h"

#include <QMenu>
#include <QPointer>

namespace LWProcessManager {

namespace {
QPointer<frmPopup> g_popup;
}

// The relay is the window's child and is deleted with it.
frmPopup::frmPopup() : m_events(new cProcessPopUpEvents(this)) {
    setObjectName(QStringLiteral("frmPopup"));
    mnuProcess = new QMenu(QStringLiteral("ProcessMenu"), this);
    mnuProcess->setObjectName(QStringLiteral("mnuProcess"));
    auto item = [this](const char* name, const QString& caption) {
        QAction* a = mnuProcess->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    mnuProcessRun = item("mnuProcessRun", QStringLiteral("Execute Selected Process"));
    mnuProcessEdit = item("mnuProcessEdit", QStringLiteral("Edit Selected Process"));
    mnuProcess->addSeparator();
    mnuViewAllProcesses = item("mnuViewAllProcesses", QStringLiteral("View All Processes"));
    mnuViewAllProcesses->setCheckable(true);
    mnuProcess->addSeparator();
    mnuProcessStop = item("mnuProcessStop", QStringLiteral("Stop All Processes"));
    connect(mnuProcessRun, &QAction::triggered, m_events, &cProcessPopUpEvents::Run);
    connect(mnuProcessEdit, &QAction::triggered, m_events, &cProcessPopUpEvents::Edit);
    // The checkable item's checked state is not passed on, because ShowAll takes no argument.
    connect(mnuViewAllProcesses, &QAction::triggered, m_events, &cProcessPopUpEvents::ShowAll);
    connect(mnuProcessStop, &QAction::triggered, m_events, &cProcessPopUpEvents::StopAll);
}

frmPopup* frmPopup::instance() {
    if (!g_popup)
        g_popup = new frmPopup();
    return g_popup;
}

cProcessPopUpEvents* frmPopup::MenuEvents() { return instance()->m_events; }

void frmPopup::Unload() { delete g_popup.data(); }

} // namespace LWProcessManager
