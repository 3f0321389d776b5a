#pragma once

#include "LWTypeLibrary/IDisplay.h"
#include "LWTypeLibrary/IProcess.h"
#include "LWViewManager/cViewAlerts.h"

#include <QHash>
#include <QSet>
#include <functional>

namespace LWViewManager {

// The process "ALERTCHECK": every sixth tick, while the setting "Pop-Up Triggered Alerts" is
// on, it tests the enabled alerts and shows the alerts window when one returns records. The
// whole test runs within a bound, so the snipe check of the same tick is not held up. The
// alerts that waited longest go first, so every enabled alert is tested within as many checks
// as there are enabled alerts, however slow the others are. An alert cut at its own bound
// counts as returning no records and is reported, once until it runs in full again; one the
// check had no time left for is tested first next time and reported for nothing. Every check
// in which an alert returns records shows the window, after the tick, never inside it. It reports its completion on
// every tick.
class cAlertChecker : public LWTypeLibrary::IProcess {
public:
    static constexpr int RunsPerCheck = 6;
    static constexpr int CheckBoundMs = 40;

    // The number of records an alert's query returns, run within `boundMs` (lw::Error
    // kQueryTimedOut when cut there).
    using AlertCount = std::function<long(const AlertDefinition& alert, int boundMs)>;

    // A steady time in milliseconds, for the check's bound.
    using SteadyMs = std::function<qint64()>;

    // `alertViewer` makes the display the window is shown through; `count` runs one alert's
    // query (by default on the component's reader) and `steadyMs` measures what the check
    // spends (by default the steady clock the queries are cut by).
    explicit cAlertChecker(std::function<LWTypeLibrary::IDisplayPtr()> alertViewer, AlertCount count = {},
                           SteadyMs steadyMs = {});

    void Execute() override;
    void Cancel() override {}
    QString Key() const override { return QStringLiteral("ALERTCHECK"); }
    QString Subject() const override { return LWTypeLibrary::PrimaryProcessesSubject; }
    QString Description() const override {
        return QStringLiteral("Queries database for Alert Rules and immediately alerts user of any returned records.");
    }
    QString Name() const override { return QStringLiteral("Check for Alerts"); }

    int Counter() const { return m_counter; }

private:
    void Check();

    std::function<LWTypeLibrary::IDisplayPtr()> m_alertViewer;
    AlertCount m_count;
    SteadyMs m_steadyMs;
    int m_counter = 0;
    QSet<QString> m_reportedCut;       // alerts whose cut was reported and that have not run in full since
    QHash<QString, qint64> m_lastTest; // the check in which each alert was last tested
    qint64 m_checks = 0;
};

} // namespace LWViewManager
