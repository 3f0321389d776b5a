#include "LWViewManager/BackgroundRead.h"

#include "LWViewManager/ViewSql.h"
#include "platform/Error.h"
#include "platform/ado/Connection.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <mutex>
#include <vector>

namespace LWViewManager {
namespace {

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
    std::mutex lock;
    std::vector<std::weak_ptr<BackgroundReadTicket>> tickets;
};

Reads& reads() {
    static Reads* all = new Reads; // outlives the application object, whose end stops them
    return *all;
}

void keep(const ReadTicket& ticket) {
    static std::once_flag stopAtTheEnd;
    // Runs as the application object goes, before the thread pool is waited for.
    std::call_once(stopAtTheEnd, [] { qAddPostRoutine(&StopAllReads); });
    Reads& all = reads();
    const std::lock_guard<std::mutex> hold(all.lock);
    std::erase_if(all.tickets, [](const std::weak_ptr<BackgroundReadTicket>& t) { return t.expired(); });
    all.tickets.push_back(ticket);
}

} // namespace

void StopAllReads() {
    Reads& all = reads();
    const std::lock_guard<std::mutex> hold(all.lock);
    for (const auto& weak : all.tickets)
        if (const ReadTicket ticket = weak.lock())
            ticket->Stop();
    all.tickets.clear();
}

ReadTicket ReadInBackground(const lw::ado::ConnectionPtr& connection, QObject* context,
                            std::function<void(const lw::ado::ConnectionPtr& reader)> work,
                            std::function<void(const QString& error)> done) {
    auto ticket = std::make_shared<BackgroundReadTicket>();
    const QPointer<QObject> guard(context);
    // Delivered by the event loop of `context`'s thread, and dropped when `context` is gone or
    // the read stopped by then.
    const auto deliver = [guard, ticket, done = std::move(done)](const QString& error) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, ticket, done, error] {
                if (guard && !ticket->Stopped())
                    done(error);
            },
            Qt::QueuedConnection);
    };
    const QString path = connection ? connection->DataSource() : QString();
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        deliver(attempt([&] { work(ReaderFor(connection)); }));
        return ticket;
    }
    keep(ticket);
    QThreadPool::globalInstance()->start([path, work = std::move(work), deliver, ticket] {
        if (ticket->Stopped())
            return;
        const ReadStopScope stop(ticket->StopFlag());
        deliver(attempt([&] {
            lw::ado::ConnectionPtr reader = OpenReader(path);
            work(reader);
            reader->Close();
        }));
    });
    return ticket;
}

} // namespace LWViewManager
