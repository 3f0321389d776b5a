#pragma once

#include "platform/ado/Types.h"

#include <QString>
#include <QThreadPool>
#include <atomic>
#include <functional>
#include <memory>

class QObject;

namespace LWViewManager {

// One read under way on a worker. Stop ends its queries at once (they fail with kReadStopped,
// ViewSql.h) and its `done` is not called any more.
class BackgroundReadTicket {
public:
    void Stop() { m_stop = true; }
    bool Stopped() const { return m_stop; }
    const std::atomic<bool>* StopFlag() const { return &m_stop; }

private:
    std::atomic<bool> m_stop{false};
};
using ReadTicket = std::shared_ptr<BackgroundReadTicket>;

// Where a read runs: the views' pool (a view's re-query, an export) or the worker kept for
// alerts (the alert check and the alert counts of the alerts window).
enum class ReadLane { Views, Alerts };

// Reads that would hold up the user-interface thread run on a worker of their lane's pool
// (ReadPool, AlertReadPool) with a reader of their own on the database file of `connection`
// (OpenReader). `work` runs there; then `done` runs on the
// user-interface thread, from its event loop, with the text of what `work` threw (empty when nothing), unless `context`
// is gone or the read was stopped by then. A database that is no file is read on the calling thread through
// `connection`, and `done` still comes later, from the event loop.
ReadTicket ReadInBackground(const lw::ado::ConnectionPtr& connection, QObject* context,
                            std::function<void(const lw::ado::ConnectionPtr& reader)> work,
                            std::function<void(const QString& error)> done, ReadLane lane = ReadLane::Views);

// The program's own pool for view reads, never Qt's global pool: Qt's raster painting hands
// large fills to the global pool and waits for them, so reads there would hold the window's
// thread. Its size is bounded (kReadWorkers); a read beyond it waits for a place in the pool's
// queue, never on the window's thread.
inline constexpr int kReadWorkers = 2;
QThreadPool& ReadPool();
// How many view reads run at once (tests: as many as a small machine would get).
void SetReadWorkers(int count);
// The one worker kept for alert reads. A view's read may last as long as its window is open
// (a query that never ends), so views may hold every worker of ReadPool for good; an alert check,
// bounded in time itself (cAlertChecker), must still run within its interval. A worker of its own
// costs a thread that is idle but for a few milliseconds a check; views that yielded to it
// would have to stop and start their reads over.
QThreadPool& AlertReadPool();
// Waits up to `ms` (-1: for good) for every read handed to either pool to end; true when they did.
bool WaitForReads(int ms = -1);

// For tests: runs on the worker before each read with its ticket, to pace reads from outside;
// what it throws is the read's failure.
void SetWorkerReadHook(std::function<void(const BackgroundReadTicket&)> hook);

// Stops every read under way. The program's end does it by itself, so it never waits for a
// read whose window is gone.
void StopAllReads();

} // namespace LWViewManager
