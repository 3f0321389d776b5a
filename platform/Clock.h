#pragma once

#include <QDateTime>
#include <functional>
#include <memory>

namespace lw {

// A repeating timer whose ticks come from a Clock, so that tests drive time by hand.
class Timer {
public:
    virtual ~Timer() = default;
    virtual void start(int intervalMs) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    virtual int interval() const = 0;
};

// The one source of time for code that depends on it.
//
// Wall-clock times (the machine's local time and the auction site's time) are carried as
// QDateTime in Qt::UTC spec holding the wall-clock fields: arithmetic on them never applies
// daylight-saving rules, and they are stored as ISO text without a zone. Use wallTime()
// to build one from fields.
class Clock {
public:
    virtual ~Clock() = default;

    // The machine's local wall-clock time, to the millisecond.
    virtual QDateTime now() const = 0;
    // Milliseconds from an arbitrary start; never goes back, not moved by setting the clock.
    // Stands while the machine is suspended.
    virtual qint64 monotonicMs() const = 0;
    // Milliseconds from an arbitrary start that go on while the machine is suspended; never
    // goes back, not moved by setting the clock. Timed work counts on it, so that work due
    // during a suspend is due at the resume, not the rest of its interval after it.
    virtual qint64 bootTimeMs() const = 0;
    // A timer calling `onTick` on the UI thread every interval once started.
    virtual std::unique_ptr<Timer> createTimer(std::function<void()> onTick) = 0;

    // The process-wide clock: the real one unless a test installed another.
    static Clock& instance();
    // Installs `clock` for the process (nullptr restores the real clock). Not owned.
    static void setInstance(Clock* clock);
};

// A wall-clock time from its fields (see Clock).
inline QDateTime wallTime(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

// The current local wall-clock time converted to the naive form used throughout.
QDateTime naiveFromLocal(const QDateTime& local);

} // namespace lw
