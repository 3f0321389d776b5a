#pragma once

#include "platform/ado/Types.h"

#include <QString>
#include <functional>

class QObject;

namespace LWViewManager {

// Reads that would hold up the user-interface thread (a view's periodic re-query, the alert
// counts of the alerts window) run on a worker thread with a reader of their own on the
// database file of `connection` (OpenReader). `work` runs there; then `done` runs on the
// user-interface thread, from its event loop, with the text of what `work` threw (empty when
// nothing), unless `context` is gone by then. A database that is no file is read on the calling thread
// through `connection`, and `done` still comes later, from the event loop.
void ReadInBackground(const lw::ado::ConnectionPtr& connection, QObject* context,
                      std::function<void(const lw::ado::ConnectionPtr& reader)> work,
                      std::function<void(const QString& error)> done);

} // namespace LWViewManager
