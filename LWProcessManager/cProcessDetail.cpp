#include "LWProcessManager/cProcessDetail.h"

#include "platform/Clock.h"

namespace LWProcessManager {

void cProcessDetail::SetSecondsDelay(int seconds) {
    m_delay = seconds;
    NextExecution = lw::Clock::instance().now().addSecs(seconds);
}

void cProcessDetail::Executed() {
    m_executing = false;
    LastExecution = lw::Clock::instance().now();
    Save();
    NextExecution = lw::Clock::instance().now().addSecs(m_delay);
}

// Counted in milliseconds, so that a run falls due at its moment and not up to a second
// early when whole seconds are rounded towards zero.
bool cProcessDetail::IsTimedOut() const {
    if (m_delay == 0)
        return false;
    return lw::Clock::instance().now().msecsTo(NextExecution) <= 0;
}

int cProcessDetail::SecondsLeft() const {
    if (m_delay == 0)
        return 999999;
    return static_cast<int>(lw::Clock::instance().now().secsTo(NextExecution));
}

} // namespace LWProcessManager
