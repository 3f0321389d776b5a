/*
 * Queues notices until a handler is installed, then hands them over; one mutex guards both the
 * queue and the handler.
 */
#include "platform/Notices.h"

#include "platform/Clock.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

namespace lw {
namespace {

QMutex g_mutex;
QStringList g_waiting;
std::function<void(const QString&)> g_handler;

} // namespace

void postNotice(const QString& text) {
    std::function<void(const QString&)> handler;
    {
        QMutexLocker lock(&g_mutex);
        if (!g_handler) {
            g_waiting << text;
            return;
        }
        handler = g_handler;
    }
    // Called outside the lock, so a handler may itself post notices without deadlocking.
    handler(text);
}

void setNoticeHandler(std::function<void(const QString&)> handler) {
    QStringList waiting;
    {
        QMutexLocker lock(&g_mutex);
        g_handler = handler;
        if (!g_handler)
            return;
        // Taken out under the lock and delivered after it, in the order they were posted.
        waiting.swap(g_waiting);
    }
    for (const QString& text : waiting)
        handler(text);
}

QString setFileAside(const QString& path) {
    const QString stamp = Clock::instance().now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = path + QStringLiteral(".unreadable-") + stamp;
    // Adds -2, -3 and so on while the stamped name is taken.
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = path + QStringLiteral(".unreadable-") + stamp + QLatin1Char('-') + QString::number(n);
    return QFile::rename(path, aside) ? aside : QString();
}

} // namespace lw
