/*
 * These tests check how cProcessDetail loads, saves and times one row of the Processes table,
 * against a fresh database in a temporary folder under a fake clock. ProcessesTable hands its
 * connection to the library's Context, so cProcessDetail reaches the database only through that
 * shared connection. Replacing the connection, or clearing it, changes where later saves go. The
 * last test drives ProcessManagerCore's scheduler with a recording FakeProcess, so timing and the
 * row written on completion can be checked together.
 */
#include "LWProcessManager/ProcessManagerCore.h"
#include "LWProcessManager/cProcessDetail.h"
#include "LWProcessManager/tests/FakeProcess.h"
#include "LWProcessManager/tests/ProcessesTable.h"
#include "LWTypeLibrary/cLinker.h"
#include "tests/support/FakeClock.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

using namespace LWProcessManager;
using LWProcessManager::test::ProcessesTable;

namespace {

// The members build in declaration order. The folder exists before the table opens a database in
// it, and on teardown the table clears the shared connection before the folder is removed.
class cProcessDetailTable : public ::testing::Test {
protected:
    lw::test::TempHome home;
    lw::test::ScopedFakeClock fake; // 2026-01-15 12:00:00
    ProcessesTable table{home.path()};
};

TEST_F(cProcessDetailTable, ProcessWithoutARowHasNoTimerUntilItsFirstCompletionAddsTheRow) {
    cProcessDetail d;
    // Load leaves Enabled true and the timer off when no row exists. SecondsLeft then reports
    // 999999.
    d.Load("CHECKUPDATES");
    EXPECT_EQ(d.Key, "CHECKUPDATES");
    EXPECT_TRUE(d.Enabled);
    EXPECT_FALSE(d.IsTiming());
    EXPECT_EQ(d.SecondsLeft(), 999999);
    EXPECT_EQ(table.count(), 0); // Load never writes

    fake.clock.advance(30'000);
    // Executed at 30 s past the clock's start writes a new row: no child, the execution time, a
    // delay of 0 and enabled.
    d.Executed();
    EXPECT_EQ(table.row("CHECKUPDATES"), "|2026-01-15T12:00:30|0|true");
    EXPECT_EQ(table.count(), 1);
}

TEST_F(cProcessDetailTable, LoadTakesTheRowAndStartsTheCountdownFromNow) {
    table.insert("SYNCHCLOCK", 600, "WATCHAUCTIONUPDATE", lw::wallTime(2025, 12, 1, 8, 0, 0), false);
    cProcessDetail d;
    // The key is asked for in lower case but stored in upper case, so the lookup here matches the
    // row regardless of case.
    d.Load("synchclock");
    EXPECT_EQ(d.ChildProcess, "WATCHAUCTIONUPDATE");
    EXPECT_EQ(d.LastExecution, lw::wallTime(2025, 12, 1, 8, 0, 0));
    EXPECT_FALSE(d.Enabled);
    EXPECT_EQ(d.SecondsDelay(), 600);
    // The countdown starts at Load, not at the stored run, so the full 600 s remain. Advancing
    // 600'000 ms uses them up.
    EXPECT_EQ(d.SecondsLeft(), 600); // whatever the last run says
    fake.clock.advance(600'000);
    EXPECT_TRUE(d.IsTimedOut());
}

TEST_F(cProcessDetailTable, NullColumnsKeepTheDefaults) {
    // Only the key and an explicit NULL delay are given. The other columns come from the table's
    // defaults or stay NULL.
    table.connection->Execute("INSERT INTO Processes (Prc_Key, Prc_TimerDelay) VALUES ('NULLS', NULL)");
    cProcessDetail d;
    d.Load("NULLS");
    EXPECT_TRUE(d.Enabled);
    EXPECT_EQ(d.SecondsDelay(), 0);
    EXPECT_TRUE(d.ChildProcess.isEmpty());
    EXPECT_FALSE(d.LastExecution.isValid());
}

TEST_F(cProcessDetailTable, SaveChangesOnlyItsOwnRowAndUsesTheConnectionHandedOverLast) {
    table.insert("SYNCHCLOCK", 600);
    table.insert("CHECKUPDATES", 3600, "SYNCHCLOCK");
    cProcessDetail d;
    d.Load("SYNCHCLOCK");
    d.Enabled = false;
    d.ChildProcess = "CHECKUPDATES";
    d.SetSecondsDelay(120);
    d.Save();
    // The last execution was never set, so that field of the row is empty.
    EXPECT_EQ(table.row("SYNCHCLOCK"), "CHECKUPDATES||120|false");
    EXPECT_EQ(table.row("CHECKUPDATES"), "SYNCHCLOCK||3600|true");

    lw::test::TempHome other;
    // Constructing a second table points Context at a new, empty database. The next Save has no
    // row to update there, and a count of 1 shows it inserted one.
    ProcessesTable renewed(other.path()); // the connection renewed by the host
    d.Save();
    EXPECT_EQ(renewed.row("SYNCHCLOCK"), "CHECKUPDATES||120|false");
    EXPECT_EQ(renewed.count(), 1);
}

TEST_F(cProcessDetailTable, NoTableOrNoConnectionKeepsTheRecordInMemory) {
    // With the table dropped, Load and Executed must still work on the in-memory record. Executed
    // restarts the countdown at the full 60 s.
    table.connection->Execute("DROP TABLE Processes");
    cProcessDetail d;
    d.Load("SYNCHCLOCK");
    d.SetSecondsDelay(60);
    d.Executed();
    EXPECT_EQ(d.SecondsLeft(), 60);
    // Even with no connection at all, Executed still stamps LastExecution in memory.
    Context().SetConnection(nullptr);
    d.Executed();
    EXPECT_TRUE(d.LastExecution.isValid());
}

TEST_F(cProcessDetailTable, SchedulerTimesAProcessByItsRowAndRecordsEachCompletion) {
    // The stored last run is long past, yet the countdown starts at RefreshRecords. At 297.5 s the
    // process has not run; 2.5 s later it reaches the 300 s delay and executes once.
    table.insert("WATCHAUCTIONUPDATE", 300, QVariant(), lw::wallTime(2020, 1, 1));
    LWTypeLibrary::cLinker linker;
    ProcessManagerCore core;
    QStringList log;
    core.Add(std::make_shared<LWProcessManager::test::FakeProcess>("WATCHAUCTIONUPDATE", "Auction Processes", &log));
    core.RefreshRecords();
    fake.clock.advance(297'500);
    EXPECT_TRUE(log.isEmpty());
    fake.clock.advance(2'500);
    EXPECT_EQ(log, QStringList{"exec:WATCHAUCTIONUPDATE"});
    core.ProcessComplete("WATCHAUCTIONUPDATE");
    // ProcessComplete records the completion, 300 s after the clock's start, into the row.
    EXPECT_EQ(table.row("WATCHAUCTIONUPDATE"), "|2026-01-15T12:05:00|300|true");
}

} // namespace
