// The database backup taken while the program runs: a 200 MB database in write-ahead-log mode,
// copied in steps on the user-interface thread while the program's connection goes on
// writing and the scheduler's tick runs on the same thread. Reported: the longest gap seen by
// a 5 ms timer on that thread during the copy (target: no gap over 50 ms; the scheduler's
// tick waits for the same gaps), the copy's duration, and the rows of the live database
// missing from the copy (target: none).
#include "LWProcessManager/ProcessManagerCore.h"
#include "LWSnipeManager/cDatabaseBackup.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "tests/support/TempHome.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr qint64 TargetBytes = 200LL * 1024 * 1024;

// Fills `path` to about 200 MB; the last rows stay in the log, as between checkpoints.
void makeDatabase(lw::ado::Connection& db, const QString& path) {
    db.Create(path);
    db.Execute(QStringLiteral("PRAGMA journal_mode=WAL"));
    db.Execute(QStringLiteral("CREATE TABLE Rows (n INTEGER PRIMARY KEY, pad TEXT)"));
    const QByteArray pad(1000, 'x');
    int n = 0;
    while (QFileInfo(path).size() < TargetBytes) {
        db.BeginTrans();
        for (int i = 0; i < 10000; ++i, ++n)
            db.Execute(QStringLiteral("INSERT INTO Rows VALUES (?, ?)"), {n, QString::fromLatin1(pad)});
        db.CommitTrans();
        db.Execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    db.Execute(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
    db.BeginTrans();
    for (int i = 0; i < 2000; ++i, ++n)
        db.Execute(QStringLiteral("INSERT INTO Rows VALUES (?, ?)"), {n, QString::fromLatin1(pad)});
    db.CommitTrans();
}

long long rowsIn(const QString& path) {
    lw::ado::Connection copy;
    copy.Open(path);
    return copy.Execute(QStringLiteral("SELECT COUNT(*) FROM Rows"))->Collect(0).toLongLong();
}

void BM_Backup200MBWhileTheProgramRuns(benchmark::State& state) {
    lw::test::TempHome home;
    lw::ado::Connection db;
    makeDatabase(db, home.file(QStringLiteral("database.mdb")));
    state.counters["database_MB"] = double(QFileInfo(home.file(QStringLiteral("database.mdb"))).size()) / 1048576.0;

    // The scheduler ticks as in the program.
    LWProcessManager::ProcessManagerCore scheduler;
    scheduler.RefreshRecords();

    qint64 worstGap = 0;
    double longestCopy = 0;
    for (auto _ : state) {
        const QString target = home.file(QStringLiteral("backup.mdb"));
        QFile::remove(target);
        long long written = 0;
        QTimer writer; // the program writes meanwhile
        writer.setInterval(50);
        QObject::connect(&writer, &QTimer::timeout, [&] {
            db.Execute(QStringLiteral("INSERT INTO Rows (pad) VALUES ('written during the backup')"));
            ++written;
        });
        qint64 longestGap = 0, ticks = 0;
        QElapsedTimer sinceLast;
        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        probe.setInterval(5);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            longestGap = std::max(longestGap, sinceLast.restart());
            ++ticks;
        });

        LWSnipeManager::cDatabaseBackup backup(db.handle());
        QEventLoop loop;
        bool ok = false;
        QString error;
        QObject::connect(&backup, &LWSnipeManager::cDatabaseBackup::finished, [&](bool done, const QString& text) {
            ok = done;
            error = text;
            loop.quit();
        });
        QElapsedTimer took;
        took.start();
        sinceLast.start();
        probe.start();
        writer.start();
        if (!backup.Start(target, &error)) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
        loop.exec();
        const qint64 ms = took.elapsed();
        probe.stop();
        writer.stop();
        if (!ok) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
        worstGap = std::max(worstGap, longestGap);
        longestCopy = std::max(longestCopy, double(ms) / 1000.0);
        state.counters["longest_gap_ms"] = double(worstGap); // over every run
        state.counters["copy_s"] = longestCopy;
        state.counters["mean_gap_ms"] = ticks ? double(ms) / double(ticks) : 0.0;
        state.counters["rows_written_meanwhile"] = double(written);
        const long long live = rowsIn(home.file(QStringLiteral("database.mdb")));
        const long long copied = rowsIn(target);
        state.counters["rows_missing_in_copy"] = double(live - copied);
    }
}
BENCHMARK(BM_Backup200MBWhileTheProgramRuns)->Unit(benchmark::kSecond)->Iterations(3);

} // namespace
