#pragma once

#include "LWTypeLibrary/IDisplay.h"
#include "LWTypeLibrary/IProcess.h"
#include "LWViewManager/BackgroundRead.h"
#include "LWViewManager/cViewAlerts.h"

#include <QHash>
#include <QSet>
#include <QObject>
#include <functional>
#include <memory>

namespace LWViewManager {

// The process "ALERTCHECK": every sixth tick, while the setting "Pop-Up Triggered Alerts" is
// on, it tests the enabled alerts and shows the alerts window when one returns records. The
// tick only starts the test: the queries run on the worker kept for alerts (BackgroundRead.h),
// so no query, however long one step of it takes, holds up the snipe check of the same tick,
// and neither views whose reads hold every worker of the read pool nor the counts of the alerts
// window (on a worker of their own) hold a check up. A check still under way when the next is
// due is waited for, never doubled, and the status line says so for every check that comes due
// meanwhile. The whole test runs within a bound, so slow alerts keep the worker no longer than
// that. The alerts that waited longest go first, so every enabled alert is tested within as
// many checks as there are enabled alerts, however slow the others are. An alert cut at its
// own bound, or refused for a value longer than a reader takes or a call that would compare
// too much, counts as returning no records and is reported, once until it runs in full again;
// one the check had no time left for is tested first next time and reported for nothing.
// Every check in which an alert returns records shows the window, never inside the tick. It
// reports its completion on every tick.
class cAlertChecker : public LWTypeLibrary::IProcess {
public:
    static constexpr int RunsPerCheck = 6;
    static constexpr int CheckBoundMs = 40;

    // The number of records an alert's query returns on `reader`, run within `boundMs`
    // (lw::Error kQueryTimedOut when cut there). Runs on a worker; the query holds the site time.
    using AlertCount =
        std::function<long(const lw::ado::ConnectionPtr& reader, const AlertDefinition& alert, int boundMs)>;

    // A steady time in milliseconds, for the check's bound (read on the worker).
    using SteadyMs = std::function<qint64()>;

    // `alertViewer` makes the display the window is shown through; `count` runs one alert's
    // query (by default on the component's reader) and `steadyMs` measures what the check
    // spends (by default the steady clock the queries are cut by).
    explicit cAlertChecker(std::function<LWTypeLibrary::IDisplayPtr()> alertViewer, AlertCount count = {},
                           SteadyMs steadyMs = {});
    ~cAlertChecker() override;
    cAlertChecker(const cAlertChecker&) = delete;
    cAlertChecker& operator=(const cAlertChecker&) = delete;

    void Execute() override;
    void Cancel() override {}
    QString Key() const override { return QStringLiteral("ALERTCHECK"); }
    QString Subject() const override { return LWTypeLibrary::PrimaryProcessesSubject; }
    QString Description() const override {
        return QStringLiteral("Queries database for Alert Rules and immediately alerts user of any returned records.");
    }
    QString Name() const override { return QStringLiteral("Check for Alerts"); }

    int Counter() const { return m_counter; }
    // Whether a check's queries are under way (or waiting for the worker kept for alerts).
    bool Checking() const { return m_read != nullptr; }

    // What the test of one alert came to.
    struct Outcome {
        QString name;
        bool judged = false; // it had the whole of what was left of the bound, so a cut is its own
        long count = 0;
        long error = 0; // lw::Error number when it failed
    };

private:
    void Check();
    void Settle(const QList<Outcome>& outcomes, qint64 check);

    std::function<LWTypeLibrary::IDisplayPtr()> m_alertViewer;
    AlertCount m_count;
    SteadyMs m_steadyMs;
    int m_counter = 0;
    QSet<QString> m_reportedCut;       // alerts whose cut was reported and that have not run in full since
    QHash<QString, qint64> m_lastTest; // the check in which each alert was last tested
    qint64 m_checks = 0;
    std::unique_ptr<QObject> m_context; // results come while it lives
    ReadTicket m_read;                  // the check under way, if any
};

} // namespace LWViewManager
