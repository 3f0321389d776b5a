#pragma once

#include "platform/ado/Types.h"

#include <QString>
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

// Reads that would hold up the user-interface thread (a view's re-query, the alert counts of
// the alerts window) run on a worker thread with a reader of their own on the database file of
// `connection` (OpenReader). `work` runs there; then `done` runs on the user-interface thread,
// from its event loop, with the text of what `work` threw (empty when nothing), unless
// `context` is gone or the read was stopped by then. A database that is no file is read on the
// calling thread through `connection`, and `done` still comes later, from the event loop.
ReadTicket ReadInBackground(const lw::ado::ConnectionPtr& connection, QObject* context,
                            std::function<void(const lw::ado::ConnectionPtr& reader)> work,
                            std::function<void(const QString& error)> done);

// Stops every read under way. The program's end does it by itself, so it never waits for a
// read whose window is gone.
void StopAllReads();

} // namespace LWViewManager
