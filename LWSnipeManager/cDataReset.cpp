/*
 * Counts the minute boundaries passed since the last renewal, advancing the stored wall-clock time
 * by boot-clock milliseconds. Once more than IntervalMinutes have passed, it posts a zero-delay
 * call to Renew on the application's event loop, or calls Renew at once when there is no
 * application. Renew opens a new database connection and hands it to each shared component,
 * reporting only the first failure. m_pending keeps later ticks from booking a second renewal
 * before the first has run.
 */
#include "LWSnipeManager/cDataReset.h"

#include "LWSnipeManager/mMain.h"
#include "LWTypeLibrary/cLinker.h"
#include "platform/Clock.h"
#include "platform/Error.h"

#include <QCoreApplication>
#include <QTimer>

namespace LWSnipeManager {

namespace {

qint64 minuteNumber(const QDateTime& t) {
    const qint64 secs = t.toSecsSinceEpoch();
    // Floor division: -1 s gives (-60)/60 = -1, so the minute before the epoch is numbered -1, not
    // 0.
    return secs >= 0 ? secs / 60 : (secs - 59) / 60;
}

} // namespace

cDataReset::cDataReset() { markReset(); }

void cDataReset::markReset() {
    m_lastReset = lw::Clock::instance().now();
    m_lastResetMs = lw::Clock::instance().bootTimeMs();
}

qint64 cDataReset::MinuteBoundaries(const QDateTime& from, const QDateTime& to) {
    return minuteNumber(to) - minuteNumber(from);
}

void cDataReset::Execute() {
    if (m_pending)
        return;
    // The wall-clock time it would be had nobody set the clock since the last renewal.
    const QDateTime now = m_lastReset.addMSecs(lw::Clock::instance().bootTimeMs() - m_lastResetMs);
    // The interval needs more than 25 boundaries, that is 26.
    if (MinuteBoundaries(m_lastReset, now) <= IntervalMinutes)
        return;
    // Timing restarts at the booking, not when Renew runs.
    markReset();
    m_pending = true;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        Renew();
        return;
    }
    // weak_from_this needs the object to be owned by a shared_ptr. The posted call does nothing
    // once the object is gone.
    std::weak_ptr<cDataReset> self = weak_from_this();
    QTimer::singleShot(0, app, [self] {
        if (auto reset = self.lock())
            reset->Renew();
    });
}

void cDataReset::Renew() {
    m_pending = false;
    QString failure;
    try {
        const LWTypeLibrary::ConnectionPtr connection = OpenDatabase(DatabasePath());
        if (!connection)
            throw lw::Error(121, QStringLiteral("The database could not be opened."), ProjectName);
        // A copy: a component's SetConnection may reach the program state.
        const auto sharers = gSharers;
        for (const auto& sharer : sharers) {
            // One component's failure does not keep the others on the old connection.
            try {
                sharer->SetConnection(connection);
            } catch (const std::exception& e) {
                if (failure.isEmpty())
                    failure = DescriptionOf(e);
            }
        }
    } catch (const std::exception& e) {
        failure = DescriptionOf(e);
    }
    // A failure is reported only while a linker exists.
    if (failure.isEmpty() || !Context().Linker())
        return;
    Context().Status(failure);
    Context().CompleteProcess(Key());
}

} // namespace LWSnipeManager
