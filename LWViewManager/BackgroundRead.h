#pragma once

#include "platform/WorkerPool.h"
#include "platform/ado/Types.h"

#include <QString>
#include <QThreadPool>
#include <atomic>
#include <functional>
#include <memory>
#include <utility>

class QObject;

namespace LWViewManager {

// One read under way on a worker. Stop ends its queries at once (they fail with kReadStopped,
// ViewSql.h) and its `done` is not called any more.
class BackgroundReadTicket {
public:
    void Stop() { m_stop = true; }
    bool Stopped() const { return m_stop; }
    const std::atomic<bool>* StopFlag() const { return &m_stop; }
    // Whether every worker of its lane was busy when it was handed over: it waits for one.
    bool Waits() const { return m_waits; }
    void SetWaits(bool waits) { m_waits = waits; }

private:
    std::atomic<bool> m_stop{false};
    bool m_waits = false;
};
using ReadTicket = std::shared_ptr<BackgroundReadTicket>;

// Where a read runs: the views' pool (a view's re-query, an export), the workers kept for the
// record commands of the views (their search of a view's rows), the worker kept for the alert
// check, or the one kept for the counts of the alerts window. A lane's reads never wait behind
// another lane's.
enum class ReadLane { Views, Commands, Alerts, AlertCounts };

// Reads that would hold up the user-interface thread run on a worker of their lane's pool
// (ReadPool, CommandReadPool, AlertReadPool, AlertCountPool) with a reader of their own on the
// database file of `connection` (OpenReader). `work` runs there; then `done` runs on the
// user-interface thread, from its event loop, with the text of what `work` threw (empty when nothing), unless `context`
// is gone or the read was stopped by then. A read handed over while every worker of its lane
// is busy waits for one (its ticket Waits()); `begins`, when given, runs on the user-interface
// thread, as `done` does, once such a read has a worker. A database that is no file is read on the calling thread
// through `connection`, and `done` still comes later, from the event loop.
ReadTicket ReadInBackground(const lw::ado::ConnectionPtr& connection, QObject* context,
                            std::function<void(const lw::ado::ConnectionPtr& reader)> work,
                            std::function<void(const QString& error)> done, ReadLane lane = ReadLane::Views,
                            std::function<void()> begins = {});

// The program's own pool for view reads, never Qt's global pool: Qt's raster painting hands
// large fills to the global pool and waits for them, so reads there would hold the window's
// thread. Its size is bounded (kReadWorkers); a read beyond it waits for a place in the pool's
// queue, never on the window's thread.
inline constexpr int kReadWorkers = 2;
QThreadPool& ReadPool();
// Keeps `held` until the process leaves, never freeing it (see LetGoOnWorker).
void KeepUntilExit(std::shared_ptr<void> held);
// Lets `held` go on a worker of ReadPool: the rows of a large list take seconds to free (a
// million of them a tenth of a second and more, then the allocator's own tidying), which the
// window's thread is not to spend. The program's end waits for it as for the pool's reads.
// Once the end has begun nothing is freed: the system takes the memory back at once when the
// process leaves, while freeing millions of rows, on any thread, would only hold the end up.
template <class T> void LetGoOnWorker(T held) {
    auto box = std::make_shared<T>(std::move(held));
    if (lw::WorkEnding())
        KeepUntilExit(std::move(box));
    else
        ReadPool().start([box = std::move(box)]() mutable { box.reset(); });
}
// How many view reads run at once (tests: as many as a small machine would get).
void SetReadWorkers(int count);
// The workers kept for the record commands of the views. A view's read may last as long as its
// window is open (a query that never ends), so views may hold every worker of ReadPool for good;
// the user who asked for a command waits for its search, which must not queue behind them. Only
// the commands of other views still searching can hold these (a view's later command stops its
// earlier one, and closing the view stops both).
inline constexpr int kCommandWorkers = 2;
QThreadPool& CommandReadPool();
// The one worker kept for the alert check. An alert check, bounded in time itself
// (cAlertChecker), must run within its interval whatever views read. A worker of its own costs a
// thread that is idle but for a few milliseconds a check; views that yielded to it would have
// to stop and start their reads over.
QThreadPool& AlertReadPool();
// The one worker kept for the counts of the alerts window: a count of slow alerts takes seconds
// (each alert up to kAlertTrialBoundMs), and the check must not wait for it.
QThreadPool& AlertCountPool();
// Waits up to `ms` (-1: for good) for every read handed to any lane to end; true when they did.
bool WaitForReads(int ms = -1);

// For tests: runs on the worker before each read with its ticket, to pace reads from outside;
// what it throws is the read's failure.
void SetWorkerReadHook(std::function<void(const BackgroundReadTicket&)> hook);

// Stops every read under way. The program's end does it by itself, so it never waits for a
// read whose window is gone.
void StopAllReads();

} // namespace LWViewManager
