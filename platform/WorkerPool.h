#pragma once

#include <functional>

class QThreadPool;

namespace lw {

// The pool for the program's long jobs off the user-interface thread (waiting for a held
// database, checking a database file, checking and unpacking an update package, removing the
// packages of started programs, masking a bid's answer). Qt's global pool is not used for
// them: Qt's painting hands large fills to that pool and waits for them, so a few long jobs
// there hold every paint of every window, and the snipe check runs on that same thread. The
// program's end stops it with every other pool (EndBackgroundWork).
QThreadPool& WorkerPool();

// A pool of the program's background work. Its jobs use what the program's statics hold (the
// settings, the database layer, expressions), which go with the program's exit: the end
// stops the pool and waits for it before that (EndBackgroundWork). `stop` tells the pool's jobs
// under way to end at their next step. The pool is never destroyed.
void EndWithProgram(QThreadPool& pool, std::function<void()> stop = {});

// Tells `stop` as the program's end begins (StopBackgroundWork), as a pool's own stop is told:
// for work on its way between threads that no pool's job holds any more (a result posted to
// an event loop that may never run again).
void StopWithProgram(std::function<void()> stop);

// Whether the program's end has begun: a long job looks at it between its steps and ends
// there, leaving what it did not do to the next start.
bool WorkEnding();

// How long the end waits for the background work at most, from the moment it tells it to
// stop. A job stops within a step (a record of the removal pass, a step of SQLite), so the
// end takes a few milliseconds unless a step is stuck.
inline constexpr int kWorkEndBoundMs = 2000;

// Tells every pool's jobs to stop (WorkEnding, and each pool's `stop`), without waiting: the
// program's end has begun (a signal asked for it), and no job need go on meanwhile.
void StopBackgroundWork();

// The program's end: tells every pool's jobs to stop (StopBackgroundWork), and waits for every
// pool, `boundMs` in all. True when every job has ended; work handed to a pool
// afterwards runs as before (a later run of the shell in the same process). False when a job
// is still running: WorkEnding stays true, and the program must then leave without destroying
// its statics (std::_Exit), or that job would run into them.
bool EndBackgroundWork(int boundMs = kWorkEndBoundMs);

} // namespace lw
