#pragma once

#include "LWTypeLibrary/IProcess.h"

#include <QDateTime>
#include <memory>

namespace LWSnipeManager {

// The primary process "RESETDATABASE": once the clock's minute has changed more than 25
// times since the start or the last renewal, it obtains a fresh connection from the data
// manager and hands it to every shared component.
//
// The minutes are counted on the clock's boot time, from the wall-clock time of the last
// renewal: a wall clock set back or forward neither holds the renewal back nor brings it on,
// while the minutes of a suspend count, as they do on the wall clock.
//
// The renewal checks the schema and rebuilds the view lists, which takes a while; so the
// tick that finds the interval passed only books the renewal, and it runs as soon as that
// tick has returned. The snipe check, a primary process of the same tick shared after
// this one, is not held up by it.
class cDataReset : public LWTypeLibrary::IProcess, public std::enable_shared_from_this<cDataReset> {
public:
    static constexpr int IntervalMinutes = 25;

    cDataReset();

    void Execute() override;
    void Cancel() override {}
    QString Key() const override { return QStringLiteral("RESETDATABASE"); }
    QString Subject() const override { return LWTypeLibrary::PrimaryProcessesSubject; }
    QString Description() const override {
        return QStringLiteral("Renews the database connection of every component every 25 minutes.");
    }
    QString Name() const override { return QStringLiteral("Reset Database"); }

    // Obtains the new connection and hands it to every component in gSharers, in share
    // order. A failure is reported as status and as the process's completion.
    void Renew();

    QDateTime LastReset() const { return m_lastReset; }
    bool RenewalPending() const { return m_pending; }

    // The number of minute boundaries between two wall-clock times, seconds ignored
    // (10:00:59 to 10:26:00 is 26).
    static qint64 MinuteBoundaries(const QDateTime& from, const QDateTime& to);

private:
    // Notes the renewal (or the start) as having happened now.
    void markReset();

    QDateTime m_lastReset;
    qint64 m_lastResetMs = 0; // boot time
    bool m_pending = false;
};

} // namespace LWSnipeManager
