/*
 * Implements the fake clock's timers and how time moves: each FakeTimer adds itself to its clock's
 * list when made and leaves it when destroyed, and advance() steps time to each due timer in turn,
 * firing it, and then on to the target. The clock's destructor unhooks any timers still alive, so
 * destroying them later touches no dead clock.
 */
#include "tests/support/FakeClock.h"

#include <algorithm>
#include <limits>

namespace lw::test {

class FakeClock::FakeTimer final : public Timer {
public:
    FakeTimer(FakeClock& clock, std::function<void()> onTick) : m_clock(&clock), m_onTick(std::move(onTick)) {
        m_clock->m_timers.push_back(this);
    }
    ~FakeTimer() override {
        if (m_clock)
            std::erase(m_clock->m_timers, this);
    }
    void start(int intervalMs) override {
        // An interval below 1 is raised to 1, because advance() adds the interval to the due time
        // after each tick and would otherwise fire the same timer forever at one instant.
        m_interval = std::max(1, intervalMs);
        m_due = m_clock->m_mono + m_interval;
        m_active = true;
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }
    int interval() const override { return m_interval; }

    FakeClock* m_clock;
    std::function<void()> m_onTick;
    int m_interval = 0;
    qint64 m_due = 0;
    bool m_active = false;
};

FakeClock::FakeClock(QDateTime start) : m_now(std::move(start)) {}

FakeClock::~FakeClock() {
    for (FakeTimer* t : m_timers)
        t->m_clock = nullptr;
}

std::unique_ptr<Timer> FakeClock::createTimer(std::function<void()> onTick) {
    return std::make_unique<FakeTimer>(*this, std::move(onTick));
}

void FakeClock::advance(qint64 ms) {
    const qint64 target = m_mono + ms;
    for (;;) {
        FakeTimer* next = nullptr;
        qint64 due = std::numeric_limits<qint64>::max();
        for (FakeTimer* t : m_timers)
            if (t->m_active && t->m_due <= target && t->m_due < due) {
                next = t;
                due = t->m_due;
            }
        if (!next)
            break;
        m_now = m_now.addMSecs(due - m_mono);
        m_boot += due - m_mono;
        m_mono = due;
        // The next due time is set before the tick runs, so a start() called from the callback
        // overrides it. For example, interval 500 and advance(1200) fire at 500 and 1000, then
        // stop at 1200 with the timer due at 1500.
        next->m_due += next->m_interval;
        next->m_onTick(); // may stop or destroy timers, so the list is searched afresh
    }
    m_now = m_now.addMSecs(target - m_mono);
    m_boot += target - m_mono;
    m_mono = target;
}

} // namespace lw::test
