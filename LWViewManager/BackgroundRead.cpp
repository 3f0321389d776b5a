/*
 * Runs database reads on worker threads and hands each one's outcome back to the user-interface
 * thread. ReadInBackground records a ticket, picks the pool of its lane and queues the work, and
 * the work opens its own reader on the database file. Any exception becomes error text, which is
 * posted to the event loop, where it is dropped if the context object is gone or the ticket was
 * stopped. A registry of weak tickets lets StopAllReads reach every read under way, and a post
 * routine ends background work as the application object goes. Pools and registries are allocated
 * once and never freed.
 */
#include "LWViewManager/BackgroundRead.h"

#include "LWViewManager/ViewSql.h"
#include "platform/Error.h"
#include "platform/WorkerPool.h"
#include "platform/ado/Connection.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <mutex>
#include <vector>

namespace LWViewManager {
namespace {

// Turns whatever `step` throws into text, so a worker never lets an exception escape. An empty
// result means `step` returned normally; an lw::Error gives its description, a standard exception
// its what() text, and anything else a fixed message.
QString attempt(const std::function<void()>& step) {
    try {
        step();
    } catch (const lw::Error& e) {
        return e.description();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("The records could not be read.");
    }
    return QString();
}

// The reads under way, for StopAllReads.
struct Reads {
    // Guards `tickets` against keep and StopAllReads running on different threads at once.
    std::mutex lock;
    // Weak, so a finished read's ticket is freed once its worker and its posted calls drop it; the
    // registry only finds the reads still alive.
    std::vector<std::weak_ptr<BackgroundReadTicket>> tickets;
};

Reads& reads() {
    static Reads* all = new Reads; // outlives the application object, whose end stops them
    return *all;
}

// Runs as the application object goes: a read nobody waits for any more ends at once, and the
// end waits for every pool (bounded) before anything a read uses is destroyed.
void endReads() { lw::EndBackgroundWork(); }

std::mutex& hookLock() {
    static std::mutex lock;
    return lock;
}

std::function<void(const BackgroundReadTicket&)>& workerHook() {
    static std::function<void(const BackgroundReadTicket&)> hook;
    return hook;
}

// Registers a ticket before its read is queued, so StopAllReads can reach it even while it waits
// for a worker. The end-of-program routine is added only once, on the first read handed to a
// worker.
void keep(const ReadTicket& ticket) {
    static std::once_flag stopAtTheEnd;
    std::call_once(stopAtTheEnd, [] { qAddPostRoutine(&endReads); });
    Reads& all = reads();
    const std::lock_guard<std::mutex> hold(all.lock);
    // Prunes expired entries on every call, so the list holds at most the live tickets plus those
    // that expired since the last call.
    std::erase_if(all.tickets, [](const std::weak_ptr<BackgroundReadTicket>& t) { return t.expired(); });
    all.tickets.push_back(ticket);
}

// Never destroyed; the program's end stops its reads and waits for them.
QThreadPool* newPool(const QString& name, int workers) {
    auto* made = new QThreadPool;
    made->setObjectName(name);
    made->setMaxThreadCount(workers);
    lw::EndWithProgram(*made, &StopAllReads);
    return made;
}

} // namespace

void KeepUntilExit(std::shared_ptr<void> held) {
    // Never destroyed, not even with the program's statics: what it holds stays reachable, and
    // nothing of it is freed on the way out.
    static auto* lock = new std::mutex;
    static auto* kept = new std::vector<std::shared_ptr<void>>;
    const std::lock_guard hold(*lock);
    kept->push_back(std::move(held));
}

QThreadPool& ReadPool() {
    static QThreadPool* pool = newPool(QStringLiteral("LotwiseReads"), kReadWorkers);
    return *pool;
}

QThreadPool& CommandReadPool() {
    static QThreadPool* pool = newPool(QStringLiteral("LotwiseCommandReads"), kCommandWorkers);
    return *pool;
}

QThreadPool& AlertReadPool() {
    static QThreadPool* pool = newPool(QStringLiteral("LotwiseAlertReads"), 1);
    return *pool;
}

QThreadPool& AlertCountPool() {
    static QThreadPool* pool = newPool(QStringLiteral("LotwiseAlertCounts"), 1);
    return *pool;
}

// Clamps to at least one worker: 0 or a negative count gives 1.
void SetReadWorkers(int count) { ReadPool().setMaxThreadCount(std::max(1, count)); }

// All four pools share one deadline. With ms = 1000 and a first pool that takes 700 ms, the other
// three share the 300 ms left, and once it runs out each later pool is asked to wait 0 ms.
bool WaitForReads(int ms) {
    const QDeadlineTimer deadline = ms < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(ms);
    bool all = true;
    for (QThreadPool* pool : {&ReadPool(), &CommandReadPool(), &AlertReadPool(), &AlertCountPool()})
        all = pool->waitForDone(ms < 0 ? -1 : int(deadline.remainingTime())) && all;
    return all;
}

// Workers copy the hook under the same lock before calling it, so swapping it here never races
// with a read that is using it.
void SetWorkerReadHook(std::function<void(const BackgroundReadTicket&)> hook) {
    const std::lock_guard<std::mutex> hold(hookLock());
    workerHook() = std::move(hook);
}

void StopAllReads() {
    Reads& all = reads();
    const std::lock_guard<std::mutex> hold(all.lock);
    for (const auto& weak : all.tickets)
        if (const ReadTicket ticket = weak.lock())
            ticket->Stop();
    // Clearing drops only the registry's weak entries; reads handed over afterwards are registered
    // anew by keep.
    all.tickets.clear();
}

namespace {

QThreadPool& poolOf(ReadLane lane) {
    switch (lane) {
    case ReadLane::Commands:
        return CommandReadPool();
    case ReadLane::Alerts:
        return AlertReadPool();
    case ReadLane::AlertCounts:
        return AlertCountPool();
    case ReadLane::Views:
        break;
    }
    // Views, and any value no case names, read on ReadPool.
    return ReadPool();
}

// Runs `step` on the user-interface thread from its event loop, unless `guard` is gone or the
// read of `ticket` stopped by then.
void postUnlessStopped(const QPointer<QObject>& guard, const ReadTicket& ticket, std::function<void()> step) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return; // the program is ending: nobody takes it
    // Queued to the application object, so the lambda runs on that object's thread from its event
    // loop. `guard` and the ticket are checked when it runs, not when it is posted.
    QMetaObject::invokeMethod(
        app,
        [guard, ticket, step = std::move(step)] {
            if (guard && !ticket->Stopped())
                step();
        },
        Qt::QueuedConnection);
}

} // namespace

ReadTicket ReadInBackground(const lw::ado::ConnectionPtr& connection, QObject* context,
                            std::function<void(const lw::ado::ConnectionPtr& reader)> work,
                            std::function<void(const QString& error)> done, ReadLane lane,
                            std::function<void()> begins) {
    auto ticket = std::make_shared<BackgroundReadTicket>();
    const QPointer<QObject> guard(context);
    const auto deliver = [guard, ticket, done = std::move(done)](const QString& error) {
        postUnlessStopped(guard, ticket, [done, error] { done(error); });
    };
    const QString path = connection ? connection->DataSource() : QString();
    // No database file to open a second reader on: `work` runs here, through
    // ReaderFor(connection). Its outcome is still posted, so `done` never runs before this call
    // returns. This ticket is not registered, yet Stop on it still keeps `done` from running.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        deliver(attempt([&] { work(ReaderFor(connection)); }));
        return ticket;
    }
    // Registered before `start`, so a StopAllReads that comes while the read is queued still stops
    // it.
    keep(ticket);
    QThreadPool& pool = poolOf(lane);
    // Judged once, at hand-over: with kReadWorkers = 2 and two reads active, a third Waits().
    // `begins` is dropped for a read that found a free worker, so only reads that queued announce
    // their start.
    ticket->SetWaits(pool.activeThreadCount() >= pool.maxThreadCount());
    if (!ticket->Waits())
        begins = nullptr;
    pool.start([path, work = std::move(work), deliver, ticket, guard, begins = std::move(begins)] {
        // A read stopped while it was queued ends here, before it posts `begins` or opens a
        // reader.
        if (ticket->Stopped())
            return;
        if (begins)
            postUnlessStopped(guard, ticket, begins);
        std::function<void(const BackgroundReadTicket&)> hook;
        {
            const std::lock_guard<std::mutex> hold(hookLock());
            hook = workerHook();
        }
        // Held across the hook, the opening of the reader and `work`, and released only after the
        // outcome has been posted.
        const ReadStopScope stop(ticket->StopFlag());
        deliver(attempt([&] {
            if (hook)
                hook(*ticket);
            lw::ado::ConnectionPtr reader = OpenReader(path);
            work(reader);
            reader->Close();
        }));
    });
    return ticket;
}

} // namespace LWViewManager
