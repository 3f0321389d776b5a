#pragma once

#include <QEventLoop>
#include <QPointer>
#include <QString>
#include <functional>

// Another program may hold the database in a write transaction when Lotwise starts: a
// database tool with unsaved changes, the sqlite3 shell inside BEGIN. Lotwise cannot open
// the database for writing until it lets go, so the start waits for it, a bounded time and
// never on the user-interface thread, in place of failing at its first write.
namespace LWSnipeManager {

// Whether another connection holds a write transaction on the database file `path` at this
// moment. Answers at once; a missing file, or one that cannot be opened, is not held (the
// opening then says what is wrong with it).
bool DatabaseHeld(const QString& path);

enum class DatabaseWait {
    Free,      // nobody holds it any longer
    StillHeld, // held for the whole time allowed
    Abandoned, // `abandon` said to stop waiting
};

// Waits until no other connection holds a write transaction on `path`, for at most
// `limitMs` by lw::Clock, or until `abandon` (looked at every AbandonCheckMs) says to stop.
// A worker thread does the waiting; this thread's events go on meanwhile, so its windows
// repaint (user input waits).
DatabaseWait WaitForDatabase(const QString& path, int limitMs, const std::function<bool()>& abandon = {});

inline constexpr int AbandonCheckMs = 100;

// Quits `loop`, from any thread, in the application's thread and only while it is still
// there: how a worker ends the wait of the thread that started it.
void QuitFromWorker(const QPointer<QEventLoop>& loop);

} // namespace LWSnipeManager
