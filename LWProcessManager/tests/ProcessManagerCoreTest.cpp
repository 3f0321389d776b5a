/*
 * Checks the process scheduler through the linker on a fake clock. Primary processes run on every
 * tick once records are refreshed, and timed processes run when their countdown ends, one at a
 * time, from a run queue. A completion report for any key ends the current run and starts the next
 * waiting one. The fixture routes the linker's process requests to the core and collects its
 * status lines, each at level 1. Fake processes write exec and cancel lines to a shared log that
 * takeLog drains. Intervals are counted in awake time on the fake clock, so wall-clock changes and
 * suspends are tested on their own.
 */
#include "LWProcessManager/LinkerRouting.h"
#include "LWProcessManager/Library.h"
#include "LWProcessManager/ProcessManagerCore.h"
#include "LWProcessManager/tests/FakeProcess.h"
#include "LWTypeLibrary/cLinker.h"
#include "platform/ado/Connection.h"
#include "tests/support/FakeClock.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>
#include <functional>

using namespace LWTypeLibrary;
using namespace LWProcessManager;
using LWProcessManager::test::FakeProcess;

namespace {

// The subject used for plain timed processes in these tests.
const QString Timed = QStringLiteral("Standard Processes");

class ProcessManagerCoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Context().SetLinker(&linker);
        RouteLinker(linker, nullptr, &core);
        QObject::connect(linker.events(), &cLinkerEvents::StatusChange, [this](QString& s, short& level) {
            statuses << s;
            EXPECT_EQ(level, 1);
        });
    }
    void TearDown() override { Context().SetLinker(nullptr); }

    // A non-zero delay starts the process's countdown right after the add.
    std::shared_ptr<FakeProcess> add(const QString& key, const QString& subject, int delaySeconds = 0) {
        auto p = std::make_shared<FakeProcess>(key, subject, &log);
        core.Add(p);
        if (delaySeconds)
            core.Details().Item(key)->SetSecondsDelay(delaySeconds);
        return p;
    }
    // Each tick is ProcessManagerCore::TickMs of fake time; the comments below count 2.5 s a tick,
    // so 119 ticks come to 297.5 s.
    void ticks(int n) { fake.clock.advance(qint64(n) * ProcessManagerCore::TickMs); }
    // Returns the log so far and leaves it empty, so each check sees only what happened since the
    // last one.
    QStringList takeLog() { return std::exchange(log, {}); }

    lw::test::TempHome home;
    // Replaces the clock for the length of the test; all timing below runs on it.
    lw::test::ScopedFakeClock fake;
    cLinker linker;
    ProcessManagerCore core;
    QStringList log;
    QStringList statuses;
};

TEST_F(ProcessManagerCoreTest, PrimaryProcessesRunOnEveryTickOnceStartedAlsoWhilePaused) {
    add("ALERTCHECK", PrimaryProcessesSubject);
    add("CHECKSNIPESTOSEND", PrimaryProcessesSubject);
    add("REFRESHSNIPES", SystemProcessesSubject);
    ticks(3);
    EXPECT_TRUE(log.isEmpty()); // no tick before RefreshRecords

    core.RefreshRecords();
    EXPECT_EQ(core.StatusText(), "Status: Watching Processes");
    ticks(2);
    EXPECT_EQ(takeLog(),
              (QStringList{"exec:ALERTCHECK", "exec:CHECKSNIPESTOSEND", "exec:ALERTCHECK", "exec:CHECKSNIPESTOSEND"}));

    // Pausing writes IsRunning as False to the settings and stops timed runs, but the primaries
    // still run on each tick.
    core.SetEnabled(false);
    EXPECT_EQ(ProcessSetting("IsRunning", "True"), "False");
    EXPECT_FALSE(core.Enabled());
    EXPECT_EQ(core.StatusText(), "Status: Auto-Execution Paused");
    ticks(1);
    EXPECT_EQ(takeLog(), (QStringList{"exec:ALERTCHECK", "exec:CHECKSNIPESTOSEND"}));
    EXPECT_EQ(core.CurrentProcess(), nullptr); // primary runs bypass the queue
}

TEST_F(ProcessManagerCoreTest, TimedProcessRunsOneIntervalAfterAddThenOneIntervalAfterItsCompletion) {
    add("SYNCHCLOCK", Timed, 300);
    core.RefreshRecords();
    ticks(119); // 297.5 s
    EXPECT_TRUE(log.isEmpty());
    ticks(1); // 300 s
    EXPECT_EQ(takeLog(), QStringList{"exec:SYNCHCLOCK"});
    EXPECT_EQ(core.StatusText(), "Status: Running 'SYNCHCLOCK name'");
    ticks(12); // still running: not queued again
    EXPECT_TRUE(log.isEmpty());

    linker.ProcessComplete("SYNCHCLOCK"); // at 330 s
    const DetailPtr d = core.Details().Item("SYNCHCLOCK");
    // LastExecution is the fake wall time at completion, 330 s after the start, not the time the
    // run began.
    EXPECT_EQ(d->LastExecution, lw::wallTime(2026, 1, 15, 12, 5, 30));
    // Completion restarts the full 300 s countdown, so the next run comes at 630 s.
    EXPECT_EQ(d->SecondsLeft(), 300);
    ticks(119); // 627.5 s
    EXPECT_TRUE(log.isEmpty());
    ticks(1); // 630 s
    EXPECT_EQ(takeLog(), QStringList{"exec:SYNCHCLOCK"});
}

// The end of daylight-saving time, a clock synchronisation or the user moves the wall clock:
// a 5-minute process still runs every 5 minutes, neither held back for the hour nor run at
// once, while its row keeps the wall-clock time of its last run.
TEST_F(ProcessManagerCoreTest, AWallClockSetBackOrForwardRunsATimedProcessAtItsInterval) {
    for (const auto& c : lw::test::WallClockChanges) {
        SCOPED_TRACE(c.what);
        ProcessManagerCore scheduler;
        auto p = std::make_shared<FakeProcess>("SYNCHCLOCK", Timed, &log);
        scheduler.Add(p);
        scheduler.Details().Item("SYNCHCLOCK")->SetSecondsDelay(300);
        scheduler.RefreshRecords();
        // Run times are taken from the monotonic clock, so the wall-clock jump does not shift
        // them.
        const qint64 startMs = fake.clock.monotonicMs();
        QList<qint64> runs; // seconds after the start
        p->onExecute = [&] {
            runs << (fake.clock.monotonicMs() - startMs) / 1000;
            // Completing inside Execute restarts the countdown at the run itself, which keeps the
            // runs exactly 300 s apart.
            scheduler.ProcessComplete("SYNCHCLOCK"); // done at once
        };
        fake.clock.advance(100 * 1000);
        // Moves only the wall clock, 100 s in, by the amount the case gives.
        fake.clock.setNow(fake.clock.now().addSecs(c.bySecs));
        const QDateTime setAt = fake.clock.now();
        fake.clock.advance(qint64(30 * 60 - 100) * 1000); // 30 minutes in all

        EXPECT_EQ(runs, (QList<qint64>{300, 600, 900, 1200, 1500, 1800}));
        const DetailPtr d = scheduler.Details().Item("SYNCHCLOCK");
        // 1700 s of wall time pass between the jump and the last run at 1800 s.
        EXPECT_EQ(d->LastExecution, setAt.addSecs(1800 - 100)); // the wall clock as it reads
        EXPECT_EQ(d->SecondsLeft(), 300);
        log.clear();
    }
}

// The machine sleeps through an hourly process's moment: the process runs at the first tick
// after the resume, then an hour after that run; a wall clock set back or forward at the same
// point changes nothing. Runs are counted in awake time from the start.
TEST_F(ProcessManagerCoreTest, ATimedProcessDueDuringASuspendRunsAtTheResumeAndAClockSetAtItsInterval) {
    const struct {
        const char* what;
        std::function<void(lw::test::FakeClock&)> change;
        QList<qint64> runsMs;
    } cases[] = {
        {"suspended 8 hours", [](auto& c) { c.suspend(qint64(8) * 3600 * 1000); }, {602500, 4202500}},
        {"set back an hour", [](auto& c) { c.setNow(c.now().addSecs(-3600)); }, {3600000, 7200000}},
        {"set forward a day", [](auto& c) { c.setNow(c.now().addSecs(86400)); }, {3600000, 7200000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProcessManagerCore scheduler;
        auto p = std::make_shared<FakeProcess>("WATCHAUCTIONUPDATE", "Auction Processes", &log);
        scheduler.Add(p);
        scheduler.Details().Item("WATCHAUCTIONUPDATE")->SetSecondsDelay(3600);
        scheduler.RefreshRecords();
        const qint64 startMs = fake.clock.monotonicMs();
        QList<qint64> runs;
        QList<QDateTime> wallRuns;
        p->onExecute = [&] {
            runs << fake.clock.monotonicMs() - startMs;
            wallRuns << fake.clock.now();
            scheduler.ProcessComplete("WATCHAUCTIONUPDATE");
        };
        fake.clock.advance(600 * 1000);
        c.change(fake.clock);
        const QDateTime changedAt = fake.clock.now();
        // Brings awake time to 7300 s in all, past the second run in every case.
        fake.clock.advance(qint64(7300 - 600) * 1000);

        EXPECT_EQ(runs, c.runsMs);
        ASSERT_EQ(wallRuns.size(), 2);
        // The first run's wall time is the changed clock plus the awake time since the change.
        EXPECT_EQ(wallRuns[0], changedAt.addMSecs(c.runsMs[0] - 600 * 1000)); // the wall clock as it reads
        EXPECT_EQ(scheduler.Details().Item("WATCHAUCTIONUPDATE")->LastExecution, wallRuns[1]);
        log.clear();
    }
}

TEST_F(ProcessManagerCoreTest, OverdueProcessesQueueInOrderOfAddAndRunOneAtATimeReleasedByAnyCompletion) {
    add("WATCHAUCTIONUPDATE", "Auction Processes", 60);
    add("SYNCHCLOCK", Timed, 60);
    add("CHECKUPDATES", Timed, 60);
    add("OFF", Timed, 60)->name = "Off";
    core.Details().Item("OFF")->Enabled = false;
    add("NOTIMER", Timed);
    core.RefreshRecords();
    core.SetEnabled(false);
    // 60 ticks come to 150 s: every 60 s countdown has ended while paused, so nothing ran, but all
    // are overdue.
    ticks(60); // 150 s: all overdue while paused
    EXPECT_TRUE(log.isEmpty());
    EXPECT_LT(core.Details().Item("SYNCHCLOCK")->SecondsLeft(), 0);

    core.SetEnabled(true);
    // On resume a single tick starts the first overdue process in order of add and queues the next
    // two; OFF (disabled) and NOTIMER (no delay) are not queued.
    ticks(1);
    EXPECT_EQ(takeLog(), QStringList{"exec:WATCHAUCTIONUPDATE"});
    ASSERT_EQ(core.RunQueue().Count(), 2);
    EXPECT_EQ(core.RunQueue().KeyAt(0), "SYNCHCLOCK");
    EXPECT_EQ(core.RunQueue().KeyAt(1), "CHECKUPDATES");

    linker.ProcessComplete("ALERTCHECK"); // any key ends the current run
    EXPECT_EQ(takeLog(), QStringList{"exec:SYNCHCLOCK"});
    // A key that was never added ends the current run as well.
    linker.ProcessComplete("NOT REGISTERED");
    EXPECT_EQ(takeLog(), QStringList{"exec:CHECKUPDATES"});
    linker.ProcessComplete("CHECKUPDATES");
    EXPECT_EQ(core.CurrentProcess(), nullptr);
    EXPECT_EQ(core.StatusText(), "Status: Watching Processes");
    ticks(4);
    EXPECT_TRUE(log.isEmpty()); // disabled, no timer, or still marked by the timer

    // Either may still be asked for.
    linker.ExecuteProcess("OFF");
    EXPECT_EQ(takeLog(), QStringList{"exec:OFF"});
    // Asked for while OFF runs, NOTIMER waits until OFF completes.
    linker.ExecuteProcess("NOTIMER");
    linker.ProcessComplete("OFF");
    EXPECT_EQ(takeLog(), QStringList{"exec:NOTIMER"});
}

TEST_F(ProcessManagerCoreTest, RequestsOfUnknownWaitingAndRunningKeys) {
    add("REFRESHSNIPES", SystemProcessesSubject);
    add("SNIPEBASKETUPDATE", SystemProcessesSubject);
    // An unknown key is ignored: no run and no status.
    linker.ExecuteProcess("NO SUCH PROCESS");
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(statuses.isEmpty());
    EXPECT_EQ(core.StatusText(), "");

    linker.ExecuteProcess("refreshsnipes"); // keys match without regard to case
    linker.ExecuteProcess("SNIPEBASKETUPDATE");
    linker.ExecuteProcess("SNIPEBASKETUPDATE"); // already waiting: once
    linker.ExecuteProcess("REFRESHSNIPES");     // running now: runs again later
    EXPECT_EQ(takeLog(), QStringList{"exec:REFRESHSNIPES"});
    // Each completion starts the next queued run, so the second REFRESHSNIPES request runs after
    // SNIPEBASKETUPDATE.
    linker.ProcessComplete("REFRESHSNIPES");
    linker.ProcessComplete("SNIPEBASKETUPDATE");
    linker.ProcessComplete("REFRESHSNIPES");
    EXPECT_EQ(takeLog(), (QStringList{"exec:SNIPEBASKETUPDATE", "exec:REFRESHSNIPES"}));
}

TEST_F(ProcessManagerCoreTest, EnabledChildIsQueuedBehindWaitingOnesAndADisabledOneIsReported) {
    add("SYNCHCLOCK", Timed)->name = "Synchronize Clock";
    add("WATCHAUCTIONUPDATE", "Auction Processes")->name = "Update Watch Auctions";
    add("CHECKUPDATES", Timed);
    add("REFRESHSNIPES", SystemProcessesSubject);
    core.Details().Item("SYNCHCLOCK")->ChildProcess = "WATCHAUCTIONUPDATE";

    linker.ExecuteProcess("SYNCHCLOCK");
    linker.ExecuteProcess("REFRESHSNIPES");
    // REFRESHSNIPES was already waiting, so SYNCHCLOCK's child is queued behind it.
    linker.ProcessComplete("SYNCHCLOCK");
    EXPECT_EQ(takeLog(), (QStringList{"exec:SYNCHCLOCK", "exec:REFRESHSNIPES"}));
    ASSERT_EQ(core.RunQueue().Count(), 1);
    EXPECT_EQ(core.RunQueue().KeyAt(0), "WATCHAUCTIONUPDATE");
    linker.ProcessComplete("REFRESHSNIPES");
    EXPECT_EQ(takeLog(), QStringList{"exec:WATCHAUCTIONUPDATE"});
    linker.ProcessComplete("WATCHAUCTIONUPDATE");

    core.Details().Item("WATCHAUCTIONUPDATE")->Enabled = false;
    // A disabled child is not queued; a status line naming it by its Name tells the user instead.
    linker.ExecuteProcess("SYNCHCLOCK");
    linker.ProcessComplete("SYNCHCLOCK");
    EXPECT_EQ(takeLog(), QStringList{"exec:SYNCHCLOCK"});
    EXPECT_EQ(statuses, QStringList{"Child Process Update Watch Auctions not enabled and not executed."});
    EXPECT_TRUE(core.RunQueue().isEmpty());

    // A child that is not a timed process is skipped, never run or reported in its place.
    statuses.clear();
    core.Details().Item("SYNCHCLOCK")->ChildProcess = "REFRESHSNIPES";
    linker.ExecuteProcess("SYNCHCLOCK");
    linker.ProcessComplete("SYNCHCLOCK");
    EXPECT_EQ(takeLog(), QStringList{"exec:SYNCHCLOCK"});
    EXPECT_TRUE(statuses.isEmpty());
}

TEST_F(ProcessManagerCoreTest, CompletionReportedInsideExecuteStartsTheNextBeforeExecuteReturns) {
    auto first = add("SYNCHCLOCK", Timed);
    add("CHECKUPDATES", Timed);
    // The hook asks for CHECKUPDATES and reports SYNCHCLOCK complete, so CHECKUPDATES runs inside
    // that call, before end:SYNCHCLOCK is logged.
    first->onExecute = [&] {
        linker.ExecuteProcess("CHECKUPDATES");
        linker.ProcessComplete("SYNCHCLOCK");
        log << "end:SYNCHCLOCK";
    };
    linker.ExecuteProcess("SYNCHCLOCK");
    EXPECT_EQ(takeLog(), (QStringList{"exec:SYNCHCLOCK", "exec:CHECKUPDATES", "end:SYNCHCLOCK"}));
    EXPECT_EQ(core.CurrentProcess()->Key(), "CHECKUPDATES");
    // The completion stamped SYNCHCLOCK's last execution even though its Execute had not yet
    // returned.
    EXPECT_TRUE(core.Details().Item("SYNCHCLOCK")->LastExecution.isValid());
}

TEST_F(ProcessManagerCoreTest, AFailingProcessIsReportedAndTheOthersOfTheTickStillRun) {
    add("ALERTCHECK", PrimaryProcessesSubject)->fails = true;
    add("CHECKSNIPESTOSEND", PrimaryProcessesSubject);
    add("SYNCHCLOCK", Timed, 5)->fails = true;
    add("CHECKUPDATES", Timed, 5);
    core.RefreshRecords();
    ticks(2);
    // At the first tick (2.5 s) both primaries run; at the second (5 s) SYNCHCLOCK's delay ends
    // and it starts before the primaries, while CHECKUPDATES, due at the same moment, waits in the
    // queue.
    EXPECT_EQ(takeLog(), (QStringList{"exec:ALERTCHECK", "exec:CHECKSNIPESTOSEND", "exec:SYNCHCLOCK", "exec:ALERTCHECK",
                                      "exec:CHECKSNIPESTOSEND"}));
    // A throw from Execute becomes a status line of the form "Process '<name>' failed:
    // <description>", once for each failed run, so the primary that failed on both ticks appears
    // twice.
    EXPECT_EQ(statuses.count("Process 'ALERTCHECK name' failed: Object variable not set"), 2);
    EXPECT_EQ(statuses.count("Process 'SYNCHCLOCK name' failed: Object variable not set"), 1);
    // The failed run stays current until a completion comes.
    EXPECT_EQ(core.CurrentProcess()->Key(), "SYNCHCLOCK");
    // Any completion frees the failed run's place, so CHECKUPDATES starts.
    linker.ProcessComplete("ALERTCHECK");
    EXPECT_EQ(takeLog(), QStringList{"exec:CHECKUPDATES"});
}

TEST_F(ProcessManagerCoreTest, CancelAsksTheCurrentProcessAndLeavesItCurrent) {
    add("SYNCHCLOCK", Timed);
    add("CHECKUPDATES", Timed);
    // With nothing current, Cancel asks no process to stop.
    core.Cancel();
    EXPECT_TRUE(log.isEmpty());
    linker.ExecuteProcess("SYNCHCLOCK");
    linker.ExecuteProcess("CHECKUPDATES");
    core.Cancel();
    // Only the current process is asked to cancel; CHECKUPDATES stays queued behind it.
    EXPECT_EQ(takeLog(), (QStringList{"exec:SYNCHCLOCK", "cancel:SYNCHCLOCK"}));
    EXPECT_EQ(core.CurrentProcess()->Key(), "SYNCHCLOCK");
    EXPECT_EQ(core.RunQueue().Count(), 1);
}

TEST_F(ProcessManagerCoreTest, AddRefusesADuplicateKeyAndRemoveDropsTheProcessEverywhere) {
    add("SYNCHCLOCK", Timed);
    add("CHECKUPDATES", Timed);
    add("ALERTCHECK", PrimaryProcessesSubject);
    try {
        // The lower-case key clashes with SYNCHCLOCK because keys are compared without regard to
        // case, so the add throws.
        add("synchclock", SystemProcessesSubject);
        FAIL() << "duplicate accepted";
    } catch (const lw::Error& e) {
        EXPECT_EQ(e.number(), Collection<IProcess>::DuplicateKeyError);
    }
    EXPECT_EQ(core.AllProcesses().Count(), 3);
    // Removing an unknown key throws.
    EXPECT_THROW(core.Remove("NOPE"), lw::Error);

    QStringList removed;
    QObject::connect(&core, &ProcessManagerCore::processRemoved, [&](const QString& k) { removed << k; });
    linker.ExecuteProcess("SYNCHCLOCK");
    linker.ExecuteProcess("CHECKUPDATES");
    // Removing a queued process drops it from both the queue and the details table; removing a
    // primary stops its runs on the tick.
    core.Remove("CHECKUPDATES");
    core.Remove("ALERTCHECK");
    EXPECT_EQ(removed, (QStringList{"CHECKUPDATES", "ALERTCHECK"}));
    EXPECT_TRUE(core.RunQueue().isEmpty());
    EXPECT_FALSE(core.Details().Contains("CHECKUPDATES"));
    core.RefreshRecords();
    linker.ProcessComplete("SYNCHCLOCK");
    ticks(1);
    // The only entry is the run from the explicit request: CHECKUPDATES did not start after the
    // completion, and ALERTCHECK did not run on the tick.
    EXPECT_EQ(takeLog(), QStringList{"exec:SYNCHCLOCK"});
}

TEST(CheckChildChain, RefusesAChainBackToTheParentAndEndsOnACycleElsewhere) {
    Collection<cProcessDetail> details;
    auto link = [&](const QString& key, const QString& child) {
        auto d = std::make_shared<cProcessDetail>();
        d->Key = key;
        d->ChildProcess = child;
        details.Add(d, key);
    };
    link("A", "");
    link("B", "A");
    link("C", "B");
    link("X", "Y"); // a cycle that reached the table another way
    link("Y", "X");
    link("Z", "MISSING");
    struct Case {
        const char* parent;
        const char* child;
        bool allowed;
    };
    // A link is allowed unless following the child's chain reaches the parent or loops. Keys match
    // without regard to case, a link to itself is refused, and a chain that ends at a key absent
    // from the table is allowed.
    const Case cases[] = {
        {"C", "A", true},  {"A", "B", false}, {"A", "C", false}, {"a", "c", false},
        {"A", "A", false}, {"A", "X", false}, {"A", "Z", true},  {"A", "NOTIMED", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckChildChain(c.parent, c.child, details), c.allowed) << c.parent << " -> " << c.child;
}

TEST(cProcessDetail, CountdownMarkAndInterval) {
    lw::test::ScopedFakeClock fake;
    cProcessDetail d;
    // With no delay set, the countdown reads 999999 and never times out.
    EXPECT_FALSE(d.IsTiming());
    EXPECT_EQ(d.SecondsLeft(), 999999);
    EXPECT_FALSE(d.IsTimedOut());

    d.SetSecondsDelay(600);
    EXPECT_EQ(d.SecondsLeft(), 600);
    EXPECT_TRUE(d.IsTiming());
    // Half a second short of 600 s the countdown has not yet run out; it does at exactly 600 s.
    fake.clock.advance(599'500);
    EXPECT_FALSE(d.IsTimedOut());
    fake.clock.advance(500);
    EXPECT_TRUE(d.IsTimedOut());

    // Executing clears the timing mark, so the countdown does not run while the process runs.
    d.Executing();
    EXPECT_FALSE(d.IsTiming());
    d.SetSecondsDelay(120); // restarts the countdown but keeps the mark
    EXPECT_EQ(d.SecondsLeft(), 120);
    EXPECT_FALSE(d.IsTiming());
    fake.clock.advance(30'000);
    // Executed sets the mark again, restarts the full 120 s and stamps the current wall time.
    d.Executed();
    EXPECT_TRUE(d.IsTiming());
    EXPECT_EQ(d.SecondsLeft(), 120);
    EXPECT_EQ(d.LastExecution, fake.clock.now());
}

} // namespace

TEST_F(ProcessManagerCoreTest, ATimingThatCannotBeKeptInTheDatabaseShowsInTheStatusLine) {
    // A database without its Processes table stands for one that cannot be read or written.
    auto db = lw::ado::Connection::create();
    db->Create(home.file(QStringLiteral("empty.mdb")));
    Context().SetConnection(db);
    add("WATCHAUCTIONUPDATE", Timed, 60);
    // Reading the timing at add fails, and this is reported once in the status line.
    EXPECT_TRUE(statuses.filter("The timing of process WATCHAUCTIONUPDATE could not be read").size() == 1)
        << statuses.join('\n').toStdString();
    add("CHECKSNIPESTOSEND", PrimaryProcessesSubject);
    core.RefreshRecords();
    // 61 s in, the 60 s countdown still runs out on the value kept in memory.
    fake.clock.advance(61000);
    EXPECT_TRUE(takeLog().contains("exec:WATCHAUCTIONUPDATE"));
    linker.ProcessComplete("WATCHAUCTIONUPDATE");
    // Saving the timing at completion fails, and this is reported once as well.
    EXPECT_EQ(statuses.filter("The timing of process WATCHAUCTIONUPDATE could not be saved").size(), 1)
        << statuses.join('\n').toStdString();
    ticks(1);
    EXPECT_TRUE(takeLog().contains("exec:CHECKSNIPESTOSEND")); // the primaries go on
    // Clears the connection so it does not carry over past this test.
    Context().SetConnection(nullptr);
}
