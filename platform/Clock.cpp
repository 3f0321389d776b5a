/*
 * Provides the real clock and timer behind Clock: local wall time made naive, a QElapsedTimer
 * started when the clock is built, the Linux boot-time clock, and timers wrapping QTimer.
 * Clock::instance prefers a clock installed by a test and otherwise uses one real clock built on
 * first use.
 */
#include "platform/Clock.h"

#include <QElapsedTimer>
#include <QTimer>

#include <time.h>

namespace lw {
namespace {

class RealTimer final : public Timer {
public:
    explicit RealTimer(std::function<void()> onTick) {
        // Using m_timer as the context ties the callback's life to the timer.
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, std::move(onTick));
    }
    void start(int intervalMs) override { m_timer.start(intervalMs); }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }
    int interval() const override { return m_timer.interval(); }

private:
    QTimer m_timer;
};

class RealClock final : public Clock {
public:
    RealClock() { m_elapsed.start(); }
    QDateTime now() const override { return naiveFromLocal(QDateTime::currentDateTime()); }
    qint64 monotonicMs() const override { return m_elapsed.elapsed(); }
    qint64 bootTimeMs() const override {
        timespec ts{};
        ::clock_gettime(CLOCK_BOOTTIME, &ts);
        // E.g. 5 s and 250,000,000 ns give 5250 ms; sub-millisecond parts are dropped.
        return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
    }
    std::unique_ptr<Timer> createTimer(std::function<void()> onTick) override {
        return std::make_unique<RealTimer>(std::move(onTick));
    }

private:
    QElapsedTimer m_elapsed;
};

Clock* g_installed = nullptr;

} // namespace

Clock& Clock::instance() {
    static RealClock real;
    return g_installed ? *g_installed : real;
}

void Clock::setInstance(Clock* clock) { g_installed = clock; }

QDateTime naiveFromLocal(const QDateTime& local) {
    const QDateTime l = local.toLocalTime();
    return QDateTime(l.date(), l.time(), Qt::UTC);
}

} // namespace lw
