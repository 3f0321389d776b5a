#include "LWViewManager/cAlertChecker.h"

#include "LWViewManager/ViewSettings.h"
#include "LWViewManager/ViewSql.h"
#include "LWViewManager/cViewAlerts.h"
#include "LWViewManager/mMain.h"
#include "platform/Error.h"
#include "platform/ado/Recordset.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>

namespace LWViewManager {

cAlertChecker::cAlertChecker(std::function<LWTypeLibrary::IDisplayPtr()> alertViewer, AlertCount count,
                             SteadyMs steadyMs)
    : m_alertViewer(std::move(alertViewer)), m_count(std::move(count)), m_steadyMs(std::move(steadyMs)) {
    if (!m_steadyMs)
        m_steadyMs = [timer = std::make_shared<QElapsedTimer>()] {
            if (!timer->isValid())
                timer->start();
            return timer->elapsed();
        };
    if (!m_count)
        m_count = [](const AlertDefinition& alert, int boundMs) -> long {
            return OpenViewQuery(mMain::RequireConnection(), alert.CommandText, boundMs)->RecordCount();
        };
}

void cAlertChecker::Execute() {
    try {
        ++m_counter;
        // Below six, or switched off, the counter stays: the first tick after switching on checks.
        if (m_counter >= RunsPerCheck && settings::ReadBool(settings::AlertCheckerExecute)) {
            m_counter = 0;
            Check();
        }
    } catch (...) {
        // A failing check waits for the next round; the scheduler still hears of the tick.
    }
    mMain::CompleteProcess(Key());
}

void cAlertChecker::Check() {
    if (!mMain::Connection())
        return;
    // The bound counts from here: reading the list is part of what the tick waits for.
    const qint64 start = m_steadyMs();
    cViewAlerts alerts;
    QList<AlertDefinition> enabled;
    for (const AlertDefinition& alert : alerts.Alerts())
        if (alert.Enabled)
            enabled << alert;
    // Those tested longest ago (or never) first; by name among equals.
    const qint64 check = ++m_checks;
    std::stable_sort(enabled.begin(), enabled.end(), [this](const AlertDefinition& a, const AlertDefinition& b) {
        return m_lastTest.value(a.Name, 0) < m_lastTest.value(b.Name, 0);
    });
    bool first = true;
    bool found = false;
    for (const AlertDefinition& alert : enabled) {
        // The first alert has what is left of the bound; it alone is judged slow when cut. The
        // others share what it leaves.
        const int bound = CheckBoundMs - static_cast<int>(m_steadyMs() - start);
        const bool judged = first;
        first = false;
        if (bound <= 0)
            break; // the rest go first next time
        long count = 0;
        try {
            count = m_count(alert, bound);
            m_reportedCut.remove(alert.Name);
        } catch (const lw::Error& e) {
            if (e.number() == kQueryTimedOut && !judged)
                continue; // cut by what the others left, not by its own slowness: tested first next time
            if (e.number() == kQueryTimedOut && !m_reportedCut.contains(alert.Name)) {
                m_reportedCut.insert(alert.Name);
                mMain::Status(
                    QStringLiteral("Data Alert %1 was not checked: its query takes too long.").arg(alert.Name));
            }
        } catch (...) {
            // A failing query counts as returning no records.
        }
        m_lastTest.insert(alert.Name, check);
        if (count > 0) {
            found = true;
            break; // the window lists every alert; the rest go first next time
        }
    }
    // Every check that finds a triggered alert shows the window, also when the user closed or
    // minimised it and the alert still stands; a window still open is left where the user has
    // it, not brought forward over their work at every check.
    if (!found || !m_alertViewer)
        return;
    // The window lists and counts every alert when it is made: never inside the scheduler's tick.
    const std::function<LWTypeLibrary::IDisplayPtr()> viewer = m_alertViewer;
    const auto show = [viewer] {
        try {
            if (const LWTypeLibrary::IDisplayPtr display = viewer(); display && !display->IsVisible())
                display->Show();
        } catch (...) {
            // The next check that finds the alert shows the window again.
        }
    };
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, show, Qt::QueuedConnection);
    else
        show();
}

} // namespace LWViewManager
