#pragma once

class QThreadPool;

namespace lw {

// The pool for the program's long jobs off the user-interface thread (waiting for a held
// database, checking a database file, checking and unpacking an update package). Qt's global
// pool is not used for them: Qt's painting hands large fills to that pool and waits for
// them, so a few long jobs there hold every paint of every window, and the snipe check runs
// on that same thread. Never destroyed: a job still running at the program's end is left to
// its end.
QThreadPool& WorkerPool();

} // namespace lw
