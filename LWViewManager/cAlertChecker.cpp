#include "LWViewManager/cAlertChecker.h"

#include "LWViewManager/ViewSettings.h"
#include "LWViewManager/ViewSql.h"
#include "LWViewManager/cViewAlerts.h"
#include "LWViewManager/mMain.h"
#include "platform/Error.h"
#include "platform/ado/Recordset.h"

#include <QElapsedTimer>

namespace LWViewManager {

cAlertChecker::cAlertChecker(std::function<LWTypeLibrary::IDisplayPtr()> alertViewer)
    : m_alertViewer(std::move(alertViewer)) {}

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
    cViewAlerts alerts;
    QElapsedTimer spent;
    spent.start();
    QHash<QString, long> triggered;
    for (const AlertDefinition& alert : alerts.Alerts()) {
        if (!alert.Enabled)
            continue;
        const int left = CheckBoundMs - static_cast<int>(spent.elapsed());
        long count = 0;
        try {
            if (left <= 0)
                throw lw::Error(kQueryTimedOut, QStringLiteral("Query timeout expired"));
            count = OpenViewQuery(mMain::Connection(), alert.CommandText, left)->RecordCount();
            m_reportedCut.remove(alert.Name);
        } catch (const lw::Error& e) {
            if (e.number() == kQueryTimedOut && !m_reportedCut.contains(alert.Name)) {
                m_reportedCut.insert(alert.Name);
                mMain::Status(
                    QStringLiteral("Data Alert %1 was not checked: its query takes too long.").arg(alert.Name));
            }
        } catch (...) {
            // A failing query counts as returning no records.
        }
        if (count > 0)
            triggered.insert(alert.Name, count);
    }
    bool changed = false;
    for (auto it = triggered.cbegin(); it != triggered.cend(); ++it)
        if (!m_shown.contains(it.key()) || m_shown.value(it.key()) != it.value())
            changed = true;
    // An alert that stopped returning records shows again when it comes back.
    m_shown = triggered;
    if (!changed)
        return;
    if (m_alertViewer)
        if (const LWTypeLibrary::IDisplayPtr viewer = m_alertViewer())
            viewer->Show();
}

} // namespace LWViewManager
