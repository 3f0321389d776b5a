// The pass that removes the packages of started programs, as every start and update check runs
// it: over the ordinary handful of records, and over thousands (each package with a few files),
// every one of them removed or every one kept; and how long the program's end waits for a pass
// it stops (from telling every pool to stop until all are idle).
//
//   build/bench/started_packages_bench
#include "LWSnipeManager/StartedPackages.h"
#include "platform/Folders.h"
#include "platform/Registry.h"
#include "platform/WorkerPool.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSemaphore>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A program that ended: it ran before the machine last started.
const QString kEnded = QStringLiteral("1 another-boot 1");

struct Home {
    Home() { qputenv("LOTWISE_HOME", dir.path().toUtf8()); }
    QTemporaryDir dir;
};

Home& home() {
    static Home h;
    return h;
}

// `count` records of packages of "Setup Helper" in TEMP/Updates, each holding `files` files,
// written to the settings file at once; the program of each has ended (`ended`) or is not
// known and was started now (kept a day).
void makePackages(int count, int files, bool ended) {
    const QString updates = lw::dataPath(QStringLiteral("TEMP/Updates"));
    QDir(updates).removeRecursively();
    {
        QSettings s(lw::Registry::hiveFile(lw::RegistryHive::CurrentUser), QSettings::IniFormat);
        s.remove(QStringLiteral("Software/Lotwise/StartedPackages"));
        for (int i = 1; i <= count; ++i) {
            const QString folder = updates + QStringLiteral("/Setup_Helper-%1").arg(i);
            QDir().mkpath(folder);
            for (int f = 0; f < files; ++f) {
                const int fd = ::open(QFile::encodeName(folder + QStringLiteral("/part%1").arg(f)).constData(),
                                      O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
                if (fd >= 0)
                    ::close(fd);
            }
            const QString group = QStringLiteral("Software/Lotwise/StartedPackages/%1/").arg(i);
            s.setValue(group + QStringLiteral("Entry"), QStringLiteral("Setup Helper"));
            s.setValue(group + QStringLiteral("Folder"), folder);
            s.setValue(group + QStringLiteral("Process"), ended ? kEnded : QString());
            s.setValue(group + QStringLiteral("At"), QDateTime::currentDateTime().toString(Qt::ISODate));
        }
    }
}

int packagesLeft() {
    return int(QDir(lw::dataPath(QStringLiteral("TEMP/Updates"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// Argument 0: records; 1: whether their programs ended (every package removed) or are not known
// (every package kept a day).
void BM_Pass(benchmark::State& state) {
    home();
    const int count = int(state.range(0));
    const bool ended = state.range(1) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        makePackages(count, 3, ended);
        state.ResumeTiming();
        LWSnipeManager::RemoveStartedPackages();
        state.PauseTiming();
        if (packagesLeft() != (ended ? 0 : count))
            state.SkipWithError("the pass did not do what it should");
        state.ResumeTiming();
    }
    state.counters["records"] = count;
}
BENCHMARK(BM_Pass)
    ->ArgsProduct({{0, 1, 3, 100, 1000, 3000}, {1, 0}})
    ->ArgNames({"records", "ended"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// The end comes while a pass over 3,000 packages of 30 files runs on the worker pool: the time
// from the end's start until every pool is idle.
void BM_EndWhileAPassRuns(benchmark::State& state) {
    home();
    int left = 0;
    for (auto _ : state) {
        makePackages(3000, 30, true);
        QSemaphore removing;
        std::atomic<bool> first = true;
        LWSnipeManager::SetPackageRemovalHookForTesting([&](const QString&) {
            if (first.exchange(false))
                removing.release();
        });
        LWSnipeManager::RemoveStartedPackagesInBackground();
        removing.acquire();
        // Some way into the removals.
        while (packagesLeft() > 2900)
            QThread::yieldCurrentThread();
        QElapsedTimer took;
        took.start();
        const bool ended = lw::EndBackgroundWork();
        state.SetIterationTime(double(took.nsecsElapsed()) / 1e9);
        LWSnipeManager::SetPackageRemovalHookForTesting({});
        left = packagesLeft();
        if (!ended)
            state.SkipWithError("a job outlived the end's bound");
    }
    state.counters["packages_left"] = left;
}
BENCHMARK(BM_EndWhileAPassRuns)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace
