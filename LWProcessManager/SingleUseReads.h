#pragma once

#include "LWProcessManager/PageRead.h"

#include <QHash>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <memory>

class QSocketNotifier;

namespace LWProcessManager {

// Reads that each open a connection of their own, at once, however many run to one host,
// and close it when they end; a read is never sent a second time. A bid's requests go
// this way: a confirmation re-sent on a fresh connection after the first one closed
// without an answer (as Qt's network manager does with a GET) would bid twice, and a
// per-host connection limit would hold one snipe's request behind another's.
//
// Carried by libcurl on this thread's event loop; no read blocks the thread.
class SingleUseReads : public QObject {
    Q_OBJECT
public:
    explicit SingleUseReads(QObject* parent = nullptr);
    // Running reads are stopped without `finished`.
    ~SingleUseReads() override;

    std::unique_ptr<PageRead> Start(const QUrl& url, PageRead::Sink sink);

    // How long a read may go without a byte before it counts as failed: a bid's answer that
    // never comes must end in a recorded outcome, not in a snipe that waits for ever. For
    // reads started afterwards; at least one second.
    static constexpr long DefaultStallSeconds = 120;
    void SetStallSeconds(long seconds) { m_stallSeconds = std::max(seconds, 1L); }

    // The certificates a site's must chain to, in place of the system's (tests serve https
    // from a certificate of their own). For reads started afterwards; empty: the system's.
    void SetCaFile(const QString& path) { m_caFile = path; }

private:
    class Read;
    friend class Read;
    struct Watch {
        QSocketNotifier* read = nullptr;
        QSocketNotifier* write = nullptr;
    };

    static int onSocket(void* easy, int socket, int what, void* self, void* socketData);
    static int onTimer(void* multi, long timeoutMs, void* self);
    void act(int socket, int events);
    void collectFinished();
    void remove(Read* read);

    void* m_multi;
    QTimer m_timer;
    QHash<int, Watch> m_watches;
    QHash<void*, Read*> m_reads; // by easy handle
    bool m_collecting = false;
    long m_stallSeconds = DefaultStallSeconds;
    QString m_caFile;
};

} // namespace LWProcessManager
