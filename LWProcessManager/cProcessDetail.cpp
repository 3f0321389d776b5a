#include "LWProcessManager/cProcessDetail.h"

#include "platform/Clock.h"

namespace LWProcessManager {

void cProcessDetail::restartCountdown() {
    const lw::Clock& clock = lw::Clock::instance();
    m_dueMs = clock.bootTimeMs() + qint64(m_delay) * 1000;
    NextExecution = clock.now().addSecs(m_delay);
}

void cProcessDetail::SetSecondsDelay(int seconds) {
    m_delay = seconds;
    restartCountdown();
}

void cProcessDetail::Executed() {
    m_executing = false;
    LastExecution = lw::Clock::instance().now();
    Save();
    restartCountdown();
}

// Counted in milliseconds, so that a run falls due at its moment and not up to a second
// early when whole seconds are rounded towards zero.
bool cProcessDetail::IsTimedOut() const {
    if (m_delay == 0)
        return false;
    return m_dueMs - lw::Clock::instance().bootTimeMs() <= 0;
}

int cProcessDetail::SecondsLeft() const {
    if (m_delay == 0)
        return 999999;
    return static_cast<int>((m_dueMs - lw::Clock::instance().bootTimeMs()) / 1000);
}

} // namespace LWProcessManager
