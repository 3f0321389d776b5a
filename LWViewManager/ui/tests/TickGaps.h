#pragma once

// What the window's thread runs, told apart from what a loaded machine keeps it waiting.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <ctime>

namespace lw::test {

// The processor time the calling thread has run, in milliseconds.
inline double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The largest wait of a timer of the window's thread that fires every `tickMs` (kTickMs unless
// told), and the most the thread itself ran within one wait: on a loaded machine a wait also
// holds the time the thread was kept from a processor (even a loop of 10 ms sleeps sees waits of
// a fifth of a second there), which says nothing of what the program holds the thread for.
class TickGaps {
public:
    static constexpr int kTickMs = 100;
    explicit TickGaps(int tickMs = kTickMs) {
        m_since.start();
        m_cpuAtTick = threadCpuMs();
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const double cpu = threadCpuMs();
            m_largest = std::max(m_largest, m_since.restart());
            m_mostRun = std::max(m_mostRun, cpu - m_cpuAtTick);
            m_cpuAtTick = cpu;
            ++m_ticks;
        });
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.start(tickMs);
    }
    // The largest gap so far, the one still open included.
    qint64 Largest() const { return std::max(m_largest, m_since.elapsed()); }
    // The most the window's thread ran between two ticks (ms), the gap still open included.
    double MostRun() const { return std::max(m_mostRun, threadCpuMs() - m_cpuAtTick); }
    int Ticks() const { return m_ticks; }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_largest = 0;
    double m_cpuAtTick = 0;
    double m_mostRun = 0;
    int m_ticks = 0;
};

} // namespace lw::test
