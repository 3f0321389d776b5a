/*
 * Keeps the site's time as local time plus a whole-second offset held in one process-wide record,
 * and measures that offset when run as a process. Execute checks the connection, then queues a
 * shared pointer to itself for the time page. The answer arrives through Complete or
 * CompleteInMemory, both ending in completePage, which parses the page, records the new offset
 * with its measuring time, and completes the process key. Time, Offset and SiteNow only read the
 * record; ClockDriftMs also moves the drift reference.
 */
#include "LWParseEngine/cEBayClock.h"

#include "LWParseEngine/PageParsers.h"
#include "LWParseEngine/SettingKeys.h"
#include "LWParseEngine/cNetManager.h"
#include "LWParseEngine/mMain.h"
#include "LWTypeLibrary/cLinker.h"
#include "platform/Clock.h"
#include "platform/Error.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <utility>

namespace LWParseEngine {
namespace {

const QString kKey = QStringLiteral("SYNCHCLOCK");

// A moment at which the offset was known to hold: the wall and the monotonic time then.
struct ClockReference {
    bool taken = false;
    QDateTime wall;
    qint64 monotonicMs = 0;
};

// There is one record for the whole process, and every clock object reads and writes it through
// shared().
struct SharedClock {
    int offset = 0;
    bool lastFailed = false;          // the last measurement asked for did not measure
    std::optional<qint64> syncedAtMs; // monotonic
    QDateTime syncedAt;               // local wall time
    ClockReference reference;         // of ClockDriftMs
};
SharedClock& shared() {
    // A function-local static is built on first use, so it exists before any clock object reads
    // it.
    static SharedClock s;
    return s;
}

// Milliseconds are dropped, so offsets are measured between whole seconds. For example,
// 12:00:05.730 becomes 12:00:05.
QDateTime localNowToTheSecond() {
    const QDateTime now = lw::Clock::instance().now();
    return now.addMSecs(-now.time().msec());
}

} // namespace

cEBayClock::cEBayClock() : cEBayClock(mMain::Context()) {}

cEBayClock::cEBayClock(const LWTypeLibrary::cComponentContext& context) : m_context(&context) {
    // The setting is loaded only while the offset is 0, so a measured offset is never replaced by
    // the stored one. A stored 0 makes every construction read the setting again.
    if (shared().offset != 0)
        return;
    bool ok = false;
    const double stored = Keys::ClockVariance.Get().trimmed().toDouble(&ok);
    // Text that is no number, is infinite, or is too large for int is refused. For example, "
    // -3600.5 " becomes -3600 after trimming and rounding.
    if (ok && std::isfinite(stored) && std::abs(stored) <= std::numeric_limits<int>::max())
        shared().offset = static_cast<int>(std::nearbyint(stored)); // halves to the even neighbour
}

QDateTime cEBayClock::Time() { return localNowToTheSecond().addSecs(shared().offset); }

QString cEBayClock::TimeLeft(const QDateTime& endTime) {
    // The zero date, like no date, leaves no time.
    return LWTypeLibrary::TimeLeftText(Time(), mMain::IsNoDate(endTime) ? QDateTime() : endTime);
}

bool cEBayClock::IsSynchronized() const { return shared().offset != 0; }

int cEBayClock::Offset() { return shared().offset; }

QDateTime cEBayClock::LastSynchronized() { return shared().syncedAt; }

qint64 cEBayClock::SecondsSinceSynchronized() {
    const qint64 ms = MsSinceSynchronized();
    // The result is whole seconds rounded toward zero; for example, 2999 ms gives 2.
    return ms < 0 ? -1 : ms / 1000;
}

qint64 cEBayClock::MsSinceSynchronized() {
    if (!shared().syncedAtMs)
        return -1;
    // This is a monotonic difference, so setting the wall clock back or forward does not change
    // it.
    return lw::Clock::instance().monotonicMs() - *shared().syncedAtMs;
}

qint64 cEBayClock::ClockDriftMs() {
    const lw::Clock& clock = lw::Clock::instance();
    const QDateTime wall = clock.now();
    const qint64 monotonic = clock.monotonicMs();
    ClockReference& ref = shared().reference;
    // The measurement itself is the reference, so a clock set right after it is seen too;
    // before any measurement in this run, the first time the site time was asked for here.
    const qint64 sinceMs = MsSinceSynchronized();
    // After a measurement, the reference is recomputed from it on each call. Without one, the
    // first call fixes the reference and later calls keep it.
    if (sinceMs >= 0)
        ref = {true, LastSynchronized(), monotonic - sinceMs};
    else if (!ref.taken)
        ref = {true, wall, monotonic};
    // Drift is the wall time elapsed minus the real time elapsed. For example, if the clock was
    // set forward 60 s, 90 s pass on the wall during 30 s of real time, giving 60000. Anything
    // under 10000 in either direction reads 0.
    const qint64 drift = ref.wall.msecsTo(wall) - (monotonic - ref.monotonicMs);
    return std::llabs(drift) < ClockJumpMs ? 0 : drift;
}

QDateTime cEBayClock::SiteNow() {
    // A clock object loads the stored offset when none was measured in this run yet.
    const cEBayClock clock;
    const qint64 drift = ClockDriftMs();
    // This is the full local time with milliseconds, plus the offset, less the drift. For example,
    // with an offset of 5 s and a drift of 60000 ms, the result is local time minus 55 s.
    return lw::Clock::instance().now().addSecs(Offset()).addMSecs(-drift);
}

bool cEBayClock::LastSyncFailed() { return shared().lastFailed; }

void cEBayClock::ResetForTesting() { shared() = {}; }

void cEBayClock::Execute() {
    m_context->Status(QStringLiteral("Synchronizing Clock..."));
    // This object is used when a shared pointer already owns it; otherwise a new one is made on
    // the same context. Either way the callback holds it alive until the page answers.
    std::shared_ptr<cEBayClock> self = weak_from_this().lock();
    if (!self)
        self = std::make_shared<cEBayClock>(*m_context);
    // The connection test runs in the background; the page is asked for once it answered.
    cNetManager().Refresh([self](bool connected) {
        if (connected) {
            if (auto* linker = self->m_context->Linker())
                linker->DownloadRequested(self);
        } else {
            shared().lastFailed = true;
            self->m_context->Status(QStringLiteral("Internet Not Detected.  Process Aborted."));
            // The process key is completed on each path that ends a run: no connection here,
            // Cancel, Error and completePage.
            self->m_context->CompleteProcess(kKey);
        }
    });
}

void cEBayClock::Cancel() {
    m_context->Status(QStringLiteral("Clock Synchronization Cancelled."));
    m_context->CompleteProcess(kKey);
}

LWTypeLibrary::DownloadItemType cEBayClock::ItemData() const {
    LWTypeLibrary::DownloadItemType d;
    d.Description = QStringLiteral("Synchronize Clock");
    d.Key = QStringLiteral("SYNCHRONIZECLOCK");
    d.Url = mMain::SiteUrl(mMain::SiteHost::Item, QStringLiteral("TimeShow"));
    d.Priority = LWTypeLibrary::eDownloadPriorityHigh;
    d.InMemory = true;
    return d;
}

void cEBayClock::Error(const QString&) {
    shared().lastFailed = true;
    m_context->Status(QStringLiteral("Error Downloading Data."));
    m_context->CompleteProcess(kKey);
}

void cEBayClock::Complete(const QString& fileName) { completePage(mMain::ReadPageFile(fileName, *m_context)); }

void cEBayClock::CompleteInMemory(const QByteArray& body) { completePage(mMain::PageTextFromBytes(body)); }

void cEBayClock::completePage(QString text) {
    // The flag is set before parsing so that an early return or an exception leaves the failure
    // recorded.
    shared().lastFailed = true; // until the page gave a time
    try {
        parseTimePage(std::move(text));
    } catch (const lw::Error& e) {
        mMain::ReportPageError(e.number(), e.description(), QStringLiteral("Clock Synchronize"), QString(),
                               ItemData().Url, *m_context);
    } catch (const std::exception& e) {
        mMain::ReportPageError(0, QString::fromLocal8Bit(e.what()), QStringLiteral("Clock Synchronize"), QString(),
                               ItemData().Url, *m_context);
    }
    // This runs after both catches, so the process completes whatever the parse did.
    m_context->CompleteProcess(kKey);
}

void cEBayClock::parseTimePage(QString text) {
    mMain::CleanHtml(text);
    const TimePageResult page = ParseTimePage(text);
    // A failure with no step named means the page was not the expected one at all; it gets a
    // status line, not a report.
    if (!page.ok && page.failure.step.isEmpty()) {
        m_context->Status(QStringLiteral("Unexpected result from eBay.  Perhaps they are unavailable?"));
        return;
    }
    if (!page.ok) {
        // A text that is no date is refused here, before it can become an offset.
        mMain::ReportPageError(13, page.failure.description, QStringLiteral("Clock Synchronize"), page.processed,
                               ItemData().Url, *m_context);
        return;
    }
    // The offset is counted from the whole-second local time to the site's time; for example, site
    // 12:00:10 against local 12:00:05 gives 5.
    const qint64 seconds = localNowToTheSecond().secsTo(page.siteTime);
    // secsTo gives a 64-bit count, and the check keeps the cast below within int.
    if (seconds > std::numeric_limits<int>::max() || seconds < std::numeric_limits<int>::min()) {
        mMain::ReportPageError(6,
                               QStringLiteral("Overflow: the site's time %1 is too far from this machine's.")
                                   .arg(page.siteTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))),
                               QStringLiteral("Clock Synchronize"), page.processed, ItemData().Url, *m_context);
        return;
    }
    const int old = shared().offset;
    const int now = static_cast<int>(seconds);
    shared().offset = now;
    shared().lastFailed = false;
    shared().syncedAtMs = lw::Clock::instance().monotonicMs();
    shared().syncedAt = lw::Clock::instance().now();
    // A change of more than 10 s, measured against the old value (which may be the stored one),
    // asks for the snipes to be refreshed. For example, going from 3 to 20 triggers it; going from
    // 3 to 12 does not.
    if (std::abs(static_cast<qint64>(old) - now) > 10)
        m_context->RequestProcess(QStringLiteral("REFRESHSNIPES"));
    // The offset is stored as whole seconds, which the constructor reads back in later runs.
    Keys::ClockVariance.Set(QString::number(now));
    m_context->Status(QStringLiteral("Clock Synchronized."));
}

} // namespace LWParseEngine
