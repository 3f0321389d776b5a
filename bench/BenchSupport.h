#pragma once

// What the benchmarks of the windows share: a database of their own and the measure of the
// window's thread.
#include "LWDataManager/cDataManager.h"
#include "platform/ado/Connection.h"

#include <QTemporaryDir>
#include <ctime>

namespace lw::bench {

// The calling thread's own processor time (ms): what the window's thread runs, without the time
// a loaded machine keeps it from a processor.
inline double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// A new database in a data folder of its own (LOTWISE_HOME) for the length of the run.
struct FreshDatabase {
    QTemporaryDir dir;
    lw::ado::ConnectionPtr conn;
    FreshDatabase() {
        qputenv("LOTWISE_HOME", dir.path().toUtf8());
        conn = LWDataManager::cDataManager([](const QString&, const QString&) {
               }).getConnection(dir.filePath(QStringLiteral("database.mdb")));
    }
};

} // namespace lw::bench
