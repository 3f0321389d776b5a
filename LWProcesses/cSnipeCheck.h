#pragma once

#include "LWTypeLibrary/IProcess.h"

#include <QDateTime>
#include <memory>

namespace LWParseEngine {
class cEBayClock;
}

namespace LWProcesses {

class cSnipe;

// The process "CHECKSNIPESTOSEND", run on every scheduler tick: asks for a refresh of the
// pending snipes when the last is more than 30 minutes old, hands every snipe whose send
// time has passed by the site clock to the bid sender, and watches the connection while a
// snipe is within its monitoring window ("SnipeMinutesWarning" minutes before its send).
//
// The bid is timed by the site clock (cEBayClock::SiteNow). When a snipe enters its window and
// the clock's offset was last measured before that window began, the check asks once for
// "SYNCHCLOCK"; it asks once as well when it finds that the local clock has been set, and
// meanwhile reckons the site time past the change. While a snipe is within its window and
// the offset was never measured in this run (or the last measurement failed), the time
// page is asked for again every UnmeasuredRetryMs, with a status line. A due snipe whose
// offset was never measured waits up to SyncWaitMs for it, then goes by the clock there
// is, and its row's comment says so.
//
// Whatever keeps a due snipe from being handed over shows in the status line and in its
// row's comment; once its auction has ended the row reads "ERROR SENDING". Outcomes that
// met a busy database are written on the first tick that finds it free.
class cSnipeCheck : public LWTypeLibrary::IProcess {
public:
    static constexpr int RefreshMinutes = 30;
    // How long a due snipe waits for a first measurement of the offset.
    static constexpr qint64 SyncWaitMs = 5000;
    // How often an unmeasured clock is asked for again while a snipe is within its window.
    static constexpr qint64 UnmeasuredRetryMs = 5000;

    cSnipeCheck();
    ~cSnipeCheck() override;

    void Execute() override;
    void Cancel() override {}
    QString Key() const override { return QStringLiteral("CHECKSNIPESTOSEND"); }
    QString Subject() const override { return LWTypeLibrary::PrimaryProcessesSubject; }
    QString Description() const override {
        return QStringLiteral("Checks for Snipes to Send and lets them go.  Also checks for snipes ending soon and "
                              "requests a net connection.");
    }
    QString Name() const override { return QStringLiteral("Check Snipes"); }

    bool Monitoring() const { return m_monitoring; }

private:
    void check();
    void walk();
    void writeWaiting();
    void send(cSnipe& entry, const QDateTime& now);
    void noteNotSent(const cSnipe& entry, const QString& why, bool ended);
    void netCheck();
    void reportConnection(bool connected);
    void failure(const QString& description);

    // The clock synchronisation the check asks for.
    bool clockJumped() const;
    bool offsetStaleFor(const cSnipe& entry, const QDateTime& now, int warningSeconds) const;
    bool syncOutstanding() const;
    void requestSync();
    bool clockUnmeasured() const;
    void askAgainForUnmeasuredClock();

    std::shared_ptr<LWParseEngine::cEBayClock> m_clock;
    bool m_monitoring = false;
    qint64 m_syncAskedMs = -1;  // monotonic time of the last request
    QDateTime m_syncBasisAtAsk; // the last synchronisation known when it was made
    QDateTime m_jumpAskedFor;   // the synchronisation after which a clock jump was reported
    bool m_jumpAsked = false;
    bool m_netCheckPending = false;
    // Ends with the process: a connection test that answers later finds it gone.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    qint64 m_unmeasuredAskedMs = -1; // monotonic time of the last ask for an unmeasured clock
};

} // namespace LWProcesses
