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

// The auction site's clock: local time plus one offset in whole seconds, shared by every
// clock object of the process and kept in the setting eBayClock/Variance between runs. As
// the process "SYNCHCLOCK" it measures the offset against the site's official time page.
//
// Every object may be created and dropped freely; the offset and the record of the last
// synchronisation belong to the process.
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

    // IProcess "SYNCHCLOCK"
    void Execute() override;
    void Cancel() override;
    QString Key() const override { return QStringLiteral("SYNCHCLOCK"); }
    QString Subject() const override { return QStringLiteral("Standard Processes"); }
    QString Description() const override { return QStringLiteral("Synchronizes the Clock with eBay's Official Time."); }
    QString Name() const override { return QStringLiteral("Synchronize eBay Clock"); }

    // IDownloadable: the official time page, asked for at high priority: one small page
    // that a snipe about to be sent waits for must not queue behind page reads.
    LWTypeLibrary::DownloadItemType ItemData() const override;
    void Error(const QString& description) override;
    void Complete(const QString& fileName) override;

    // Forgets the process's offset and synchronisation record (tests).
    static void ResetForTesting();

private:
    void parseTimePage(const QString& fileName);

    const LWTypeLibrary::cComponentContext* m_context;
};

} // namespace LWParseEngine
