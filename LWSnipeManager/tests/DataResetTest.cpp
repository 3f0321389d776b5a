#include "Fakes.h"
#include "ShellFixture.h"

#include "LWSnipeManager/cDataReset.h"
#include "LWSnipeManager/cSharer.h"
#include "tests/support/FakeClock.h"

#include <QCoreApplication>

using namespace LWSnipeManager;
using namespace LWSnipeManager::test;
using lw::wallTime;

namespace {

class DataResetTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        Context().SetLinker(&linker);
        QObject::connect(
            linker.events(), &LWTypeLibrary::cLinkerEvents::StatusChange,
            [this](const QString& s, short level) { reports << QStringLiteral("%1 (%2)").arg(s).arg(level); });
        QObject::connect(linker.events(), &LWTypeLibrary::cLinkerEvents::ProcessComplete,
                         [this](const QString& key) { reports << "complete " + key; });
    }
    // One scheduler tick: the process runs, then the events queued by the tick.
    void tick(cDataReset& reset) {
        reset.Execute();
        QCoreApplication::processEvents();
    }

    lw::test::ScopedFakeClock clock{wallTime(2026, 3, 1, 10, 0, 0)};
    LWTypeLibrary::cLinker linker;
    QStringList reports;
};

} // namespace

TEST_F(DataResetTest, RenewsOnlyOnceMoreThan25MinuteBoundariesHavePassed) {
    const struct {
        QDateTime last;
        qint64 laterMs;
        bool renews;
    } cases[] = {
        {wallTime(2026, 3, 1, 10, 0, 59), (25 * 60 + 1) * 1000, true},  // to 10:26:00
        {wallTime(2026, 3, 1, 10, 0, 0), (25 * 60 + 59) * 1000, false}, // to 10:25:59
        {wallTime(2026, 3, 1, 10, 0, 0), 26 * 60 * 1000, true},
        {wallTime(2026, 3, 1, 10, 0, 30), 25 * 60 * 1000, false},
        {wallTime(2026, 3, 1, 23, 50, 0), 26 * 60 * 1000, true}, // past midnight
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last.toString(Qt::ISODate).toStdString() + " + " + std::to_string(c.laterMs) + " ms");
        openedPaths.clear();
        clock.clock.setNow(c.last);
        auto reset = std::make_shared<cDataReset>();
        clock.clock.advance(c.laterMs);
        tick(*reset);
        EXPECT_EQ(openedPaths.size(), c.renews ? 1 : 0);
        EXPECT_EQ(reset->LastReset(), c.renews ? clock.clock.now() : c.last);
    }
    EXPECT_TRUE(reports.isEmpty()); // a normal run reports nothing to the scheduler
}

// The end of daylight-saving time, a clock synchronisation or the user moves the wall clock:
// the connection is still renewed 26 minute boundaries after the start, neither an hour late
// nor at once.
TEST_F(DataResetTest, AWallClockSetBackOrForwardRenewsAtTheInterval) {
    for (const auto& c : lw::test::WallClockChanges) {
        SCOPED_TRACE(c.what);
        openedPaths.clear();
        clock.clock.setNow(wallTime(2026, 3, 1, 10, 0, 0));
        auto reset = std::make_shared<cDataReset>();
        clock.clock.advance(10 * 60 * 1000);
        clock.clock.setNow(clock.clock.now().addSecs(c.bySecs));
        tick(*reset);
        clock.clock.advance((15 * 60 + 59) * 1000); // 25:59 after the start
        tick(*reset);
        EXPECT_TRUE(openedPaths.isEmpty());
        clock.clock.advance(1000); // 26:00
        tick(*reset);
        EXPECT_EQ(openedPaths.size(), 1);
        // The next one counts from this renewal, on the clock as it now reads.
        EXPECT_EQ(reset->LastReset(), clock.clock.now());
        clock.clock.advance(26 * 60 * 1000);
        tick(*reset);
        EXPECT_EQ(openedPaths.size(), 2);
    }
}

// The machine slept through the 25 minutes: the connection is renewed at the first tick after
// the resume, and the next count starts there.
TEST_F(DataResetTest, ASuspendThroughTheIntervalRenewsAtTheResume) {
    clock.clock.setNow(wallTime(2026, 3, 1, 10, 0, 0));
    auto reset = std::make_shared<cDataReset>();
    clock.clock.advance(10 * 60 * 1000);
    clock.clock.suspend(qint64(8) * 3600 * 1000);
    tick(*reset);
    EXPECT_EQ(openedPaths.size(), 1);
    EXPECT_EQ(reset->LastReset(), wallTime(2026, 3, 1, 18, 10, 0));
    clock.clock.advance((25 * 60 + 59) * 1000);
    tick(*reset);
    EXPECT_EQ(openedPaths.size(), 1);
}

TEST_F(DataResetTest, TheRenewalRunsAfterTheTickAndEveryKeptComponentGetsTheNewConnection) {
    auto shell = std::make_shared<cSharer>();
    auto a = std::make_shared<FakeSharer>("A");
    auto b = std::make_shared<FakeSharer>("B");
    auto notKept = std::make_shared<FakeSharer>("A");
    gSharers.Add(shell, "Application");
    gSharers.Add(a, "A");
    gSharers.Add(b, "B");
    a->failIn = {"SetConnection"}; // does not keep B on the old connection
    auto reset = std::make_shared<cDataReset>();
    clock.clock.advance(26 * 60 * 1000);

    reset->Execute();
    EXPECT_TRUE(openedPaths.isEmpty()); // the rest of the tick runs first
    EXPECT_TRUE(reset->RenewalPending());
    reset->Execute(); // a second tick before it ran books nothing more
    QCoreApplication::processEvents();

    ASSERT_EQ(openedPaths, QStringList({DatabasePath()}));
    ASSERT_NE(Context().Connection(), nullptr);
    EXPECT_EQ(b->connection, Context().Connection());
    EXPECT_EQ(notKept->connection, nullptr);
    EXPECT_EQ(reports, QStringList({"A failed in SetConnection (1)", "complete RESETDATABASE"}));
}

TEST_F(DataResetTest, AFailedRenewalIsReportedAndWaitsForTheNextInterval) {
    auto reset = std::make_shared<cDataReset>();
    failOpening = true;
    clock.clock.advance(26 * 60 * 1000);
    tick(*reset);
    EXPECT_EQ(reports, QStringList({"The database could not be opened. (1)", "complete RESETDATABASE"}));

    clock.clock.advance(14 * 60 * 1000);
    tick(*reset);
    EXPECT_EQ(openedPaths.size(), 1);
}
