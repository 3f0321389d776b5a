#include "LWSnipeManager/DatabaseWait.h"

#include "platform/Clock.h"
#include "platform/WorkerPool.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QScopeGuard>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <memory>
#include <sqlite3.h>

namespace LWSnipeManager {

namespace {

constexpr unsigned long RetryMs = 10;

// SQLite's busy handler on the worker: waits a little at a time, until told to stop.
int waitALittle(void* stop, int) {
    auto* stopped = static_cast<std::atomic<bool>*>(stop);
    if (stopped->load())
        return 0;
    QThread::msleep(RetryMs);
    return stopped->load() ? 0 : 1;
}

// Takes the write lock of `path` and gives it back at once. Waits for it while `stop`
// (when given) is false. True when another connection held it the whole time.
bool heldOnce(const QString& path, std::atomic<bool>* stop) {
    sqlite3* db = nullptr;
    const auto close = qScopeGuard([&] { sqlite3_close_v2(db); });
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return false;
    if (stop)
        sqlite3_busy_handler(db, waitALittle, stop);
    else
        sqlite3_busy_timeout(db, 0);
    const int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

} // namespace

bool DatabaseHeld(const QString& path) { return heldOnce(path, nullptr); }

void QuitFromWorker(const QPointer<QEventLoop>& loop) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [loop] {
            if (loop)
                loop->quit();
        },
        Qt::QueuedConnection);
}

DatabaseWait WaitForDatabase(const QString& path, int limitMs, const std::function<bool()>& abandon) {
    if (!QCoreApplication::instance())
        return DatabaseHeld(path) ? DatabaseWait::StillHeld : DatabaseWait::Free;
    struct Shared {
        std::atomic<bool> stop{false};
        std::atomic<bool> free{false};
        QSemaphore done;
    };
    auto shared = std::make_shared<Shared>();
    QEventLoop loop;
    QPointer<QEventLoop> waiting(&loop);
    lw::WorkerPool().start([path, shared, waiting] {
        // A lock that comes free between two tries is taken at the next; the busy handler
        // ends its wait only when told to stop.
        while (!shared->stop.load()) {
            if (!heldOnce(path, &shared->stop)) {
                shared->free = true;
                break;
            }
            // Not every busy answer waits in the handler first.
            QThread::msleep(RetryMs);
        }
        shared->done.release();
        QuitFromWorker(waiting);
    });
    bool abandoned = false;
    const auto deadline = lw::Clock::instance().createTimer([&loop] { loop.quit(); });
    deadline->start(limitMs);
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (abandon && abandon()) {
            abandoned = true;
            loop.quit();
        }
    });
    check.start(AbandonCheckMs);
    if (!shared->free.load())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The worker lets go within one retry once told.
    shared->stop = true;
    shared->done.acquire();
    if (shared->free.load())
        return DatabaseWait::Free;
    return abandoned ? DatabaseWait::Abandoned : DatabaseWait::StillHeld;
}

} // namespace LWSnipeManager
