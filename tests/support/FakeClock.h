#pragma once

#include "platform/Clock.h"

#include <vector>

namespace lw::test {

// A clock that moves only when told. Timers created from it fire from advance(),
// in the order their due times fall, as often as the advanced span allows.
class FakeClock final : public Clock {
public:
    explicit FakeClock(QDateTime start = wallTime(2026, 1, 15, 12, 0, 0));
    ~FakeClock() override;

    QDateTime now() const override { return m_now; }
    qint64 monotonicMs() const override { return m_mono; }
    qint64 bootTimeMs() const override { return m_boot; }
    std::unique_ptr<Timer> createTimer(std::function<void()> onTick) override;

    // Moves time forward, firing due timers on the way.
    void advance(qint64 ms);
    // Sets the wall clock without moving monotonic time or firing timers
    // (a user setting the clock, or a daylight-saving change).
    void setNow(const QDateTime& wall) { m_now = wall; }
    // The machine sleeps for `ms`: the wall clock and the boot time go on, monotonic time and
    // its timers stand (the next tick falls its interval after the resume at the latest).
    void suspend(qint64 ms) {
        m_now = m_now.addMSecs(ms);
        m_boot += ms;
    }

    class FakeTimer;

private:
    friend class FakeTimer;
    QDateTime m_now;
    qint64 m_mono = 0;
    qint64 m_boot = 0;
    std::vector<FakeTimer*> m_timers;
};

// The changes of the wall clock a timed schedule must ride out (setNow by `bySecs`): the end
// of daylight-saving time, an hour back, and a clock set a day forward.
struct WallClockChange {
    const char* what;
    qint64 bySecs;
};
inline constexpr WallClockChange WallClockChanges[] = {{"set back an hour", -3600}, {"set forward a day", 86400}};

// Installs a FakeClock as the process clock for the lifetime of this object.
class ScopedFakeClock {
public:
    explicit ScopedFakeClock(QDateTime start = wallTime(2026, 1, 15, 12, 0, 0)) : clock(start) {
        Clock::setInstance(&clock);
    }
    ~ScopedFakeClock() { Clock::setInstance(nullptr); }
    FakeClock clock;
};

} // namespace lw::test
