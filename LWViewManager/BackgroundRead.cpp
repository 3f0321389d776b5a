#include "LWViewManager/BackgroundRead.h"

#include "LWViewManager/ViewSql.h"
#include "platform/Error.h"
#include "platform/ado/Connection.h"

#include <QFileInfo>
#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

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

} // namespace

void ReadInBackground(const lw::ado::ConnectionPtr& connection, QObject* context,
                      std::function<void(const lw::ado::ConnectionPtr& reader)> work,
                      std::function<void(const QString& error)> done) {
    const QPointer<QObject> guard(context);
    // Delivered by the event loop of `context`'s thread, and dropped when `context` is gone by then.
    const auto deliver = [guard, done = std::move(done)](const QString& error) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, done, error] {
                if (guard)
                    done(error);
            },
            Qt::QueuedConnection);
    };
    const QString path = connection ? connection->DataSource() : QString();
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        deliver(attempt([&] { work(ReaderFor(connection)); }));
        return;
    }
    QThreadPool::globalInstance()->start([path, work = std::move(work), deliver] {
        deliver(attempt([&] {
            lw::ado::ConnectionPtr reader = OpenReader(path);
            work(reader);
            reader->Close();
        }));
    });
}

} // namespace LWViewManager
