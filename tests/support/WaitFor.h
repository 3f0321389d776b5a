#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace lw::test {

// Runs the event loop until `done` holds or `timeoutMs` has passed; returns `done()`.
// For work that finishes on its own (network, other threads), never for a timer period:
// time-driven code takes the fake clock instead.
template <class Pred>
bool waitFor(Pred done, int timeoutMs = 10000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

} // namespace lw::test
