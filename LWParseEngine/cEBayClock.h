#pragma once

#include "LWTypeLibrary/IClock.h"
#include "LWTypeLibrary/IDownloadable.h"
#include "LWTypeLibrary/IProcess.h"

#include <QDateTime>
#include <QString>
#include <memory>

namespace LWTypeLibrary {
class cComponentContext;
}

namespace LWParseEngine {

// The auction site's clock, the one every part of the program reads the site's time from:
// local time plus one offset in whole seconds, shared by every clock object of the process
// and kept in the setting eBayClock/Variance between runs, with SiteNow correcting for a
// local clock set since the offset was measured. As the process "SYNCHCLOCK" it measures
// the offset against the site's official time page.
//
// Every object may be created and dropped freely; the offset, the record of the last
// synchronisation and the drift reference belong to the process.
class cEBayClock : public LWTypeLibrary::IClock,
                   public LWTypeLibrary::IProcess,
                   public LWTypeLibrary::IDownloadable,
                   public std::enable_shared_from_this<cEBayClock> {
public:
    // Loads the stored offset while the process's offset is still 0. As a process, its
    // status lines and requests go to the parse engine's context, or to the one given.
    cEBayClock();
    explicit cEBayClock(const LWTypeLibrary::cComponentContext& context);

    // IClock: local time now (to the second) plus the offset.
    QDateTime Time() override;
    QString TimeLeft(const QDateTime& endTime) override;

    // True when the offset is not 0 (an offset of exactly 0 counts as never measured).
    bool IsSynchronized() const;
    // The offset in seconds, site time minus local time.
    static int Offset();

    // When this process last measured the offset against the site: the local wall time,
    // null when it has not done so since it started (an offset loaded from the setting was
    // measured by an earlier run and may be stale).
    static QDateTime LastSynchronized();
    // Seconds since that measurement, counted on the monotonic clock so that setting the
    // machine's clock does not make a stale offset look fresh; -1 when there was none.
    static qint64 SecondsSinceSynchronized();
    // The same in milliseconds: with LastSynchronized it gives the wall and the monotonic
    // time of the measurement itself.
    static qint64 MsSinceSynchronized();
    // True when the last measurement asked for failed (no page, no connection, no time on
    // the page); false once one succeeds.
    static bool LastSyncFailed();

    // The site's time now, to the millisecond: the local time plus the offset (the
    // whole-second Time would add up to a second to every send), less ClockDriftMs when the
    // local clock has been set. Loads the stored offset when none was measured in this run.
    static QDateTime SiteNow();
    // How far the local clock has been set since the offset was last measured (or, before
    // any measurement in this run, since the site time was first asked for): the wall time
    // that passed less the time that really passed, in milliseconds. Counted only from
    // ClockJumpMs on; smaller differences read 0.
    static qint64 ClockDriftMs();
    static constexpr qint64 ClockJumpMs = 10000;

    // IProcess "SYNCHCLOCK"
    void Execute() override;
    void Cancel() override;
    QString Key() const override { return QStringLiteral("SYNCHCLOCK"); }
    QString Subject() const override { return QStringLiteral("Standard Processes"); }
    QString Description() const override { return QStringLiteral("Synchronizes the Clock with eBay's Official Time."); }
    QString Name() const override { return QStringLiteral("Synchronize eBay Clock"); }

    // IDownloadable: the official time page, asked for at high priority: one small page
    // that a snipe about to be sent waits for must not queue behind page reads, nor wait
    // for room on a full disk (it is read into memory).
    LWTypeLibrary::DownloadItemType ItemData() const override;
    void Error(const QString& description) override;
    void Complete(const QString& fileName) override;
    void CompleteInMemory(const QByteArray& body) override;

    // Forgets the process's offset, synchronisation record and drift reference (tests).
    static void ResetForTesting();

private:
    void completePage(QString text);
    void parseTimePage(QString text);

    const LWTypeLibrary::cComponentContext* m_context;
};

} // namespace LWParseEngine
