/*
 * Checks the fake clock that tests use in place of real time. Timers made by createTimer repeat
 * and fire only inside advance(), each due tick in time order, and now() reads the moment of the
 * tick being run. setNow() moves only the wall reading and leaves timers and the monotonic count
 * alone.
 */
#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

using lw::test::FakeClock;

TEST(FakeClock, TimersFireInDueOrderAndClockReadsTheirMoment) {
    FakeClock clock(lw::wallTime(2026, 3, 1, 10, 0, 0));
    std::vector<std::pair<char, QDateTime>> fired;
    auto a = clock.createTimer([&] { fired.emplace_back('a', clock.now()); });
    auto b = clock.createTimer([&] { fired.emplace_back('b', clock.now()); });
    // Over 5000 ms b is due at 1000, 2000, 3000, 4000 and 5000 and a at 2500 and 5000, which gives
    // "bbabbab"; at 5000 both are due and a runs first.
    a->start(2500);
    b->start(1000);
    clock.advance(5000);
    std::string order;
    for (auto& f : fired)
        order += f.first;
    EXPECT_EQ(order, "bbabbab");
    // The third tick is a's first, 2500 ms after 10:00:00.
    EXPECT_EQ(fired[2].second, lw::wallTime(2026, 3, 1, 10, 0, 2).addMSecs(500));
    EXPECT_EQ(clock.now(), lw::wallTime(2026, 3, 1, 10, 0, 5));
    EXPECT_EQ(clock.monotonicMs(), 5000);
}

TEST(FakeClock, TimerStoppedOrDestroyedInsideATickDoesNotFireAgain) {
    FakeClock clock;
    int ticks = 0;
    std::unique_ptr<lw::Timer> t;
    // The timer repeats every 100 ms, so without the reset 1000 ms would give ten ticks.
    // Destroying it on its second tick, inside its own callback, must stop it at two.
    t = clock.createTimer([&] {
        if (++ticks == 2)
            t.reset();
    });
    t->start(100);
    clock.advance(1000);
    EXPECT_EQ(ticks, 2);
}

TEST(FakeClock, SettingTheWallClockFiresNothing) {
    FakeClock clock;
    int ticks = 0;
    auto t = clock.createTimer([&] { ++ticks; });
    t->start(100);
    // An hour's jump of the wall clock leaves the monotonic count at 0, so the timer due at 100 ms
    // stays unfired.
    clock.setNow(clock.now().addSecs(3600));
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(clock.monotonicMs(), 0);
}
