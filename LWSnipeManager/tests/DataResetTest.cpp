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
        QDateTime last, now;
        bool renews;
    } cases[] = {
        {wallTime(2026, 3, 1, 10, 0, 59), wallTime(2026, 3, 1, 10, 26, 0), true},
        {wallTime(2026, 3, 1, 10, 0, 0), wallTime(2026, 3, 1, 10, 25, 59), false},
        {wallTime(2026, 3, 1, 10, 0, 0), wallTime(2026, 3, 1, 10, 26, 0), true},
        {wallTime(2026, 3, 1, 10, 0, 30), wallTime(2026, 3, 1, 10, 25, 30), false},
        {wallTime(2026, 3, 1, 23, 50, 0), wallTime(2026, 3, 2, 0, 16, 0), true},
        {wallTime(2026, 3, 1, 10, 30, 0), wallTime(2026, 3, 1, 10, 0, 0), false}, // clock set back
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last.toString(Qt::ISODate).toStdString() + " -> " + c.now.toString(Qt::ISODate).toStdString());
        openedPaths.clear();
        clock.clock.setNow(c.last);
        auto reset = std::make_shared<cDataReset>();
        clock.clock.setNow(c.now);
        tick(*reset);
        EXPECT_EQ(openedPaths.size(), c.renews ? 1 : 0);
        EXPECT_EQ(reset->LastReset(), c.renews ? c.now : c.last);
    }
    EXPECT_TRUE(reports.isEmpty()); // a normal run reports nothing to the scheduler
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
    clock.clock.setNow(wallTime(2026, 3, 1, 10, 26, 0));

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
    clock.clock.setNow(wallTime(2026, 3, 1, 10, 26, 0));
    tick(*reset);
    EXPECT_EQ(reports, QStringList({"The database could not be opened. (1)", "complete RESETDATABASE"}));

    clock.clock.setNow(wallTime(2026, 3, 1, 10, 40, 0));
    tick(*reset);
    EXPECT_EQ(openedPaths.size(), 1);
}
