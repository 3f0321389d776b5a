#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

namespace lw::test {

// Runs the event loop until `done` holds or `timeoutMs` has passed; returns `done()`.
// For work that finishes on its own (network, other threads), never for a timer period:
// time-driven code takes the fake clock instead.
//
// It sleeps until something happens: processEvents with a time limit never waits for
// events and would spin a core, slowing the very threads being waited for. The short
// timer only makes sure the deadline and `done` are looked at again.
template <class Pred> bool waitFor(Pred done, int timeoutMs = 10000) {
    QDeadlineTimer deadline(timeoutMs);
    QTimer wake;
    wake.start(10);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

} // namespace lw::test
