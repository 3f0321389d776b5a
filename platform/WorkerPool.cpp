#include "platform/WorkerPool.h"

#include <QDeadlineTimer>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

namespace lw {

namespace {

struct Pools {
    std::mutex lock;
    std::vector<std::pair<QThreadPool*, std::function<void()>>> all;
    std::atomic<bool> ending{false};
};

// Never destroyed: a job may ask WorkEnding while the program's statics go.
Pools& pools() {
    static Pools* p = new Pools;
    return *p;
}

// An exit that does not pass the shell's end (the display's connection lost, a start that
// fails before the shell runs) still lets no job run into what the exit destroys: this runs
// before the statics made before the first pool (the settings among them) are destroyed.
void endAtExit() { EndBackgroundWork(); }

} // namespace

QThreadPool& WorkerPool() {
    static QThreadPool* pool = [] {
        auto* made = new QThreadPool;
        made->setObjectName(QStringLiteral("LotwiseWork"));
        // The jobs are few and mostly wait; a bound keeps a burst of them from crowding
        // the machine.
        made->setMaxThreadCount(4);
        EndWithProgram(*made);
        return made;
    }();
    return *pool;
}

void EndWithProgram(QThreadPool& pool, std::function<void()> stop) {
    Pools& p = pools();
    const std::lock_guard hold(p.lock);
    if (p.all.empty())
        std::atexit(endAtExit);
    p.all.emplace_back(&pool, std::move(stop));
}

void StopWithProgram(std::function<void()> stop) {
    Pools& p = pools();
    const std::lock_guard hold(p.lock);
    if (p.all.empty())
        std::atexit(endAtExit);
    p.all.emplace_back(nullptr, std::move(stop));
}

bool WorkEnding() { return pools().ending.load(std::memory_order_relaxed); }

namespace {

std::vector<std::pair<QThreadPool*, std::function<void()>>> allPools() {
    Pools& p = pools();
    const std::lock_guard hold(p.lock);
    return p.all;
}

} // namespace

void StopBackgroundWork() {
    pools().ending = true;
    for (const auto& [pool, stop] : allPools())
        if (stop)
            stop();
}

bool EndBackgroundWork(int boundMs) {
    Pools& p = pools();
    StopBackgroundWork();
    const auto all = allPools();
    const QDeadlineTimer deadline(boundMs);
    bool ended = true;
    for (const auto& [pool, stop] : all)
        if (pool)
            ended = pool->waitForDone(int(deadline.remainingTime())) && ended;
    if (ended)
        p.ending = false;
    return ended;
}

} // namespace lw
