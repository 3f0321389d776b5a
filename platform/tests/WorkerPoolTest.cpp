// The end of the program's background work: a job that outlives the end's bound, and an exit
// that does not pass the program's own end.
#include "platform/WorkerPool.h"

#include <QFile>
#include <QProcess>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace {

// The end's flag stays set while a job runs past the end's bound: the program must then leave
// without destroying its statics (the job still uses them), and asks the flag to know.
TEST(WorkerPool, AJobPastTheEndsBoundKeepsTheEndsFlagUntilAnEndFindsEveryJobEnded) {
    QSemaphore started, goOn;
    lw::WorkerPool().start([&] {
        started.release();
        goOn.acquire();
    });
    started.acquire();
    EXPECT_FALSE(lw::EndBackgroundWork(50));
    EXPECT_TRUE(lw::WorkEnding());
    goOn.release();
    lw::WorkerPool().waitForDone();
    EXPECT_TRUE(lw::WorkEnding());
    EXPECT_TRUE(lw::EndBackgroundWork());
    EXPECT_FALSE(lw::WorkEnding()); // work handed over now runs as before
}

// An exit that does not pass the program's end (a start that fails before the shell runs, the
// display's connection lost) still stops the pools' jobs and waits for them.
TEST(WorkerPool, AnExitThatDoesNotPassTheProgramsEndStillStopsAndWaitsForTheJobs) {
    QTemporaryDir dir;
    const QString marker = dir.filePath("stopped");
    QProcess helper;
    helper.start(QStringLiteral(LW_WORKER_END_HELPER), {marker});
    ASSERT_TRUE(helper.waitForFinished(30000));
    EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(helper.exitCode(), 0);
    QFile file(marker);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the job was not told to stop, or not waited for";
    EXPECT_EQ(file.readAll(), "stopped");
}

} // namespace
