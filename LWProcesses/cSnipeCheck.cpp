#include "LWProcesses/cSnipeCheck.h"

#include "LWParseEngine/SendingMarks.h"
#include "LWParseEngine/cEBayClock.h"
#include "LWParseEngine/cNetManager.h"
#include "LWProcesses/cSnipe.h"
#include "LWProcesses/mMain.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/ado/Connection.h"

#include <algorithm>

namespace LWProcesses {

using LWParseEngine::cEBayClock;

cSnipeCheck::cSnipeCheck() : m_clock(std::make_shared<cEBayClock>(mMain::Context())) {}

cSnipeCheck::~cSnipeCheck() = default;

void cSnipeCheck::Execute() {
    if (const auto failed = mMain::FailureOf([this] { check(); }))
        failure(*failed);
}

void cSnipeCheck::failure(const QString& description) {
    mMain::Context().Status(description);
    mMain::Context().CompleteProcess(Key());
}

// The waiting outcomes and the marks file's repair come after the walk, whichever way it
// ends: a bid of a snipe whose outcome waits is held off by the marks in memory, not by the
// file or the rows, so the order is safe and nothing of the file's trouble comes before a bid.
void cSnipeCheck::check() {
    try {
        walk();
    } catch (...) {
        writeWaiting();
        throw;
    }
    writeWaiting();
}

void cSnipeCheck::writeWaiting() {
    if (LWParseEngine::SendingMarks::AnyWaiting())
        LWParseEngine::SendingMarks::WriteWaiting(mMain::Context());
}

void cSnipeCheck::walk() {
    // A local clock set back past the last refresh would hold the next one off by as much,
    // and a snipe entering the hour meanwhile would not be in the list at its moment.
    const qint64 sinceRefresh = mMain::MinuteBoundaries(mMain::LastRefresh(), lw::Clock::instance().now());
    if (sinceRefresh > RefreshMinutes || sinceRefresh < 0)
        mMain::Context().RequestProcess(QStringLiteral("REFRESHSNIPES")); // may run at once, in here

    // The list of this moment: a refresh during the walk puts a new one in place, which
    // the next run walks.
    const SnipeListPtr list = mMain::PendingSnipes();
    if (!list)
        return;

    // The local clock was set since the offset was measured: the site time is reckoned
    // past the change meanwhile, and measured again.
    if (clockJumped() && !(m_jumpAsked && m_jumpAskedFor == cEBayClock::LastSynchronized())) {
        m_jumpAsked = true;
        m_jumpAskedFor = cEBayClock::LastSynchronized();
        requestSync();
    }

    const int warningSeconds = mMain::WarningMinutes() * 60;
    bool nearing = false;
    for (const auto& entry : *list) {
        if (entry->Busy)
            continue;
        QDateTime now = cEBayClock::SiteNow();
        if (!entry->NearingCompletion(now, warningSeconds))
            continue;
        const bool stale = offsetStaleFor(*entry, now, warningSeconds);
        if (stale && !entry->SyncAsked) {
            entry->SyncAsked = true;
            requestSync();
        }
        // Never measured in this run, or the last try failed: asked again at a short
        // interval for as long as the snipe waits, so a site that answers late still
        // times it.
        if (clockUnmeasured())
            askAgainForUnmeasuredClock();
        else
            m_unmeasuredAskedMs = -1;
        now = cEBayClock::SiteNow();
        // An offset never measured in this run may be an hour out (the machine was off
        // over a daylight-saving change): once due, the snipe waits a little for it, then
        // goes by the clock it has, and its row says so.
        const bool unmeasured = cEBayClock::MsSinceSynchronized() < 0;
        if (!entry->Complete(now)) {
            nearing = true;
            continue;
        }
        const qint64 monotonic = lw::Clock::instance().monotonicMs();
        if (entry->DueSeenMs < 0)
            entry->DueSeenMs = monotonic;
        if (unmeasured && monotonic - entry->DueSeenMs < SyncWaitMs) {
            nearing = true;
            continue;
        }
        entry->ClockUnmeasured = unmeasured;
        send(*entry, now);
        if (!entry->Busy && entry->NearingCompletion(cEBayClock::SiteNow(), warningSeconds))
            nearing = true; // not due by its row after all, or to be tried again
    }

    if (nearing && !m_monitoring) {
        mMain::Context().Status(
            QStringLiteral("At least one Snipe is about to execute.  Monitoring internet and program status..."));
        m_monitoring = true;
    } else if (nearing) {
        netCheck();
    } else if (m_monitoring) {
        mMain::Context().Status(QStringLiteral("No Snipes due to be executed soon.  Continuing normal operation."));
        m_monitoring = false;
    }
}

// One snipe's failure is reported and does not hold up the others of the same run.
void cSnipeCheck::send(cSnipe& entry, const QDateTime& now) {
    const auto failed = mMain::FailureOf([&] { entry.SendSnipe(now); });
    if (!failed)
        return;
    // Not handed over: the next run tries again while the auction runs.
    const bool ended = entry.Ended(cEBayClock::SiteNow());
    if (!entry.InFlight && !ended)
        entry.Busy = false;
    failure(*failed);
    if (!entry.InFlight)
        noteNotSent(entry, *failed, ended);
}

// While the auction runs the row keeps watching (the next run tries again) and its comment
// tells why; once it has ended, the row says it was not sent, kept until the database
// takes it.
void cSnipeCheck::noteNotSent(const cSnipe& entry, const QString& why, bool ended) {
    const QString comment = QStringLiteral("The snipe was not sent: ") + why;
    try {
        const auto connection = mMain::Context().Connection();
        if (!connection)
            return;
        if (ended) {
            namespace Marks = LWParseEngine::SendingMarks;
            const Marks::Kept kept =
                Marks::KeepOutcome(connection, {entry.Auction, entry.Bidder, QStringLiteral("ERROR SENDING"),
                                                cEBayClock::SiteNow(), comment.left(99)});
            if (!kept.written)
                mMain::Context().Status(Marks::KeptText(entry.Auction, kept));
            mMain::Context().RequestProcess(QStringLiteral("REFRESHSNIPES"));
            return;
        }
        connection->Execute(QStringLiteral("UPDATE Snipes SET Sni_SystemComments = ? WHERE Sni_Auction = ? AND "
                                           "Sni_Bidder = ? AND Sni_Status = 'WATCHING'"),
                            {comment.left(99), entry.Auction, entry.Bidder}, nullptr, lw::ado::adCmdText);
    } catch (const std::exception&) {
        // The status line has told it; the next run tries again.
    }
}

void cSnipeCheck::netCheck() {
    // One test at a time: the runs while it goes on need not ask again. A recent answer
    // comes at once, inside this run.
    if (m_netCheckPending)
        return;
    m_netCheckPending = true;
    try {
        LWParseEngine::cNetDetector::NetDetected([this, alive = std::weak_ptr<int>(m_alive)](bool connected) {
            if (alive.expired())
                return;
            m_netCheckPending = false;
            if (const auto failed = mMain::FailureOf([&] { reportConnection(connected); }))
                mMain::Context().Status(*failed);
        });
    } catch (...) {
        m_netCheckPending = false;
        throw;
    }
}

void cSnipeCheck::reportConnection(bool connected) {
    if (connected)
        return;
    if (mMain::AutoConnect()) {
        mMain::Context().Status(QStringLiteral("No connection detected.  Attempting to connect now..."));
        if (LWParseEngine::cNetDetector::ConnectToInternet())
            mMain::Context().Status(QStringLiteral("Connection successfully established."));
        else
            mMain::Context().Status(
                QStringLiteral("Connection not established.  Will attempt again in a few seconds."));
        return;
    }
    mMain::Context().Status(QStringLiteral("No connection detected.  Please resolve as soon as possible!"));
}

bool cSnipeCheck::clockJumped() const { return cEBayClock::ClockDriftMs() != 0; }

bool cSnipeCheck::clockUnmeasured() const {
    return cEBayClock::MsSinceSynchronized() < 0 || cEBayClock::LastSyncFailed();
}

void cSnipeCheck::askAgainForUnmeasuredClock() {
    const qint64 monotonic = lw::Clock::instance().monotonicMs();
    const QString warning = QStringLiteral("The site's clock is not measured: asking for its time again. Snipes due "
                                           "meanwhile are timed by this computer's clock.");
    if (m_unmeasuredAskedMs < 0 && m_syncAskedMs >= 0) {
        m_unmeasuredAskedMs = monotonic; // asked just now
        mMain::Context().Status(warning);
        return;
    }
    const qint64 last = std::max(m_unmeasuredAskedMs, m_syncAskedMs);
    if (last >= 0 && monotonic - last < UnmeasuredRetryMs)
        return;
    m_unmeasuredAskedMs = monotonic;
    mMain::Context().Status(warning);
    m_syncAskedMs = -1; // the earlier request failed or is lost: this one goes out
    requestSync();
}

bool cSnipeCheck::offsetStaleFor(const cSnipe& entry, const QDateTime& now, int warningSeconds) const {
    const qint64 sinceMs = cEBayClock::MsSinceSynchronized();
    if (sinceMs < 0 || clockJumped())
        return true;
    const qint64 inWindowMs = entry.SendTime.addSecs(-warningSeconds).msecsTo(now);
    return sinceMs > inWindowMs;
}

bool cSnipeCheck::syncOutstanding() const {
    return m_syncAskedMs >= 0 && cEBayClock::LastSynchronized() == m_syncBasisAtAsk &&
           lw::Clock::instance().monotonicMs() - m_syncAskedMs < SyncWaitMs;
}

void cSnipeCheck::requestSync() {
    if (syncOutstanding())
        return;
    m_syncAskedMs = lw::Clock::instance().monotonicMs();
    m_syncBasisAtAsk = cEBayClock::LastSynchronized();
    mMain::Context().RequestProcess(QStringLiteral("SYNCHCLOCK"));
}

} // namespace LWProcesses
