/*
 * Relays table-change notices through one shared QObject and turns them, per listener, into one
 * deferred requery: each listener gets a zero-interval single-shot timer owned by `owner`, which
 * every accepted notice restarts.
 */
#include "LWTypeLibrary/RecordNotices.h"

#include <QTimer>

namespace LWTypeLibrary {

RecordNotices& RecordNotices::instance() {
    static RecordNotices notices;
    return notices;
}

void NotifyRecordsStored(const QString& table) { emit RecordNotices::instance().RecordsStored(table); }

void OnRecordsStored(QObject* owner, std::function<bool(const QString& table)> wanted, std::function<void()> requery) {
    // A zero single-shot started again while it waits still fires once.
    auto* pending = new QTimer(owner);
    pending->setSingleShot(true);
    pending->setInterval(0);
    QObject::connect(pending, &QTimer::timeout, owner, std::move(requery));
    // Bound to the timer as context, so the connection ends when the owner deletes it.
    QObject::connect(&RecordNotices::instance(), &RecordNotices::RecordsStored, pending,
                     [pending, wanted = std::move(wanted)](const QString& table) {
                         if (!wanted || wanted(table))
                             pending->start();
                     });
}

} // namespace LWTypeLibrary
