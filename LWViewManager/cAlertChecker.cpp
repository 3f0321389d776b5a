#include "LWViewManager/cAlertChecker.h"

#include "LWViewManager/ViewSettings.h"
#include "LWViewManager/ViewSql.h"
#include "LWViewManager/cViewAlerts.h"
#include "LWViewManager/mMain.h"
#include "platform/Error.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <utility>

namespace LWViewManager {

cAlertChecker::cAlertChecker(std::function<LWTypeLibrary::IDisplayPtr()> alertViewer, AlertCount count,
                             SteadyMs steadyMs)
    : m_alertViewer(std::move(alertViewer)), m_count(std::move(count)), m_steadyMs(std::move(steadyMs)),
      m_context(std::make_unique<QObject>()) {
    if (!m_steadyMs)
        m_steadyMs = [] {
            static const QElapsedTimer timer = [] {
                QElapsedTimer started;
                started.start();
                return started;
            }();
            return timer.elapsed();
        };
    if (!m_count)
        m_count = [](const lw::ado::ConnectionPtr& reader, const AlertDefinition& alert, int boundMs) -> long {
            return OpenReaderQuery(reader, alert.CommandText, boundMs)->RecordCount();
        };
}

cAlertChecker::~cAlertChecker() {
    if (m_read)
        m_read->Stop(); // nobody takes its result any more
}

void cAlertChecker::Execute() {
    try {
        ++m_counter;
        // Below six, switched off, or the check before still under way, the counter stays: the
        // first tick after that checks. Each check that comes due meanwhile says that it waits.
        if (m_counter >= RunsPerCheck && settings::ReadBool(settings::AlertCheckerExecute)) {
            if (!m_read) {
                m_counter = 0;
                Check();
            } else if (m_counter % RunsPerCheck == 0) {
                mMain::Status(QStringLiteral("The check for data alerts waits: the one before it has not ended."));
            }
        }
    } catch (...) {
        // A failing check waits for the next round; the scheduler still hears of the tick.
    }
    mMain::CompleteProcess(Key());
}

namespace {

// Tests `alerts` in order on `reader` within the check's bound, as the worker runs them; stops
// at the first that returns records.
QList<cAlertChecker::Outcome> testAlerts(const lw::ado::ConnectionPtr& reader, const QList<AlertDefinition>& alerts,
                                         const cAlertChecker::AlertCount& count,
                                         const cAlertChecker::SteadyMs& steadyMs) {
    QList<cAlertChecker::Outcome> outcomes;
    const qint64 start = steadyMs();
    for (const AlertDefinition& alert : alerts) {
        // The first alert has the whole bound; it alone is judged slow when cut. The others
        // share what it leaves.
        const int bound = cAlertChecker::CheckBoundMs - static_cast<int>(steadyMs() - start);
        if (bound <= 0)
            break; // the rest go first next time
        cAlertChecker::Outcome outcome;
        outcome.name = alert.Name;
        outcome.judged = outcomes.isEmpty();
        try {
            outcome.count = count(reader, alert, bound);
        } catch (const lw::Error& e) {
            outcome.error = e.number();
        } catch (...) {
            outcome.error = -1; // a failing query counts as returning no records
        }
        outcomes << outcome;
        if (outcome.error == 0 && outcome.count > 0)
            break; // the window lists every alert; the rest go first next time
    }
    return outcomes;
}

} // namespace

void cAlertChecker::Check() {
    const lw::ado::ConnectionPtr connection = mMain::Connection();
    if (!connection)
        return;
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
    if (enabled.isEmpty())
        return;
    // The site time goes in here: the site clock belongs to this thread.
    const QList<AlertDefinition> timed = WithSiteTime(enabled);
    auto outcomes = std::make_shared<QList<Outcome>>();
    m_read = ReadInBackground(
        connection, m_context.get(),
        [timed, outcomes, count = m_count, steadyMs = m_steadyMs](const lw::ado::ConnectionPtr& reader) {
            *outcomes = testAlerts(reader, timed, count, steadyMs);
        },
        [this, outcomes, check](const QString&) {
            // A reader that could not be opened tested nothing: every alert keeps its turn.
            m_read.reset();
            Settle(*outcomes, check);
        },
        ReadLane::Alerts);
}

void cAlertChecker::Settle(const QList<Outcome>& outcomes, qint64 check) {
    bool found = false;
    for (const Outcome& outcome : outcomes) {
        if (outcome.error == kQueryTimedOut && !outcome.judged)
            continue; // cut by what the others left, not by its own slowness: tested first next time
        m_lastTest.insert(outcome.name, check);
        if (outcome.error == 0) {
            m_reportedCut.remove(outcome.name);
            found = found || outcome.count > 0;
            continue;
        }
        QString why;
        if (outcome.error == kQueryTimedOut)
            why = QStringLiteral("its query takes too long.");
        else if (outcome.error == kValueTooLong)
            why = QStringLiteral("its query builds a value longer than %1 MB.")
                      .arg(lw::ado::kReaderValueLimit / (1024 * 1024));
        else if (outcome.error == kCallTooLong)
            why = QStringLiteral("one call in its query would compare too much at once.");
        if (why.isEmpty() || m_reportedCut.contains(outcome.name))
            continue;
        m_reportedCut.insert(outcome.name);
        mMain::Status(QStringLiteral("Data Alert %1 was not checked: %2").arg(outcome.name, why));
    }
    // Every check that finds a triggered alert shows the window, also when the user closed or
    // minimised it and the alert still stands; a window still open is left where the user has
    // it, not brought forward over their work at every check.
    if (!found || !m_alertViewer)
        return;
    try {
        if (const LWTypeLibrary::IDisplayPtr display = m_alertViewer(); display && !display->IsVisible())
            display->Show();
    } catch (...) {
        // The next check that finds the alert shows the window again.
    }
}

} // namespace LWViewManager
