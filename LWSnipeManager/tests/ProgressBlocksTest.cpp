#include "LWSnipeManager/ProgressBlocks.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

using namespace LWSnipeManager;

namespace {

TEST(ProgressBlocks, BlocksFitTheSurfaceAndALastBlockWithoutRoomIsDropped) {
    const struct {
        double width, height;
        int blockHeight, blockWidth, counted, kept, total;
    } cases[] = {
        {100, 16, 12, 8, 10, 9, 102},  // the tenth block would stick out by 13 pixels
        {107, 16, 12, 8, 10, 9, 102},  // room 5 of a step of 11: not more than half, dropped
        {108, 16, 12, 8, 10, 10, 113}, // room 6: kept, the surface is widened to the whole block
        {96, 13, 9, 6, 11, 10, 93},    // the main window's status bar
        {30, 17, 13, 9, 3, 2, 27},
        {0, 3, -1, -1, 1, 0, 3}, // no room at all: no block, and no division by a zero step
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const BlockGeometry counted = CalcBlocks(c.width, c.height);
        EXPECT_EQ(counted.height, c.blockHeight);
        EXPECT_EQ(counted.width, c.blockWidth);
        EXPECT_EQ(counted.count, c.counted);
        const BlockGeometry kept = TrimToWholeBlocks(counted, c.width);
        EXPECT_EQ(kept.count, c.kept);
        EXPECT_EQ(kept.total(), c.total);
    }
    EXPECT_EQ(CalcBlocks(100, 16).step(), 11);
}

TEST(ProgressBlocks, FilledBlocksRoundHalvesToEven) {
    const struct {
        int value, min, max, count, filled;
    } cases[] = {{25, 0, 100, 10, 2}, {35, 0, 100, 10, 4}, {0, 0, 100, 10, 0}, {100, 0, 100, 9, 9},
                 {5, -5, 5, 4, 4},    {0, -5, 5, 4, 2},    {50, 0, 100, 0, 0}, {50, 100, 100, 10, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(FilledBlocks(c.value, c.min, c.max, c.count), c.filled) << c.value << " of " << c.max;
}

TEST(ProgressBlocks, TheValueStaysInItsRangeAndAnEmptyRangeIsRefused) {
    ProgressRange r;
    const struct { int set, stored; } values[] = {{150, 100}, {-5, 0}, {42, 42}, {100, 100}, {0, 0}};
    for (const auto& v : values) {
        r.SetValue(v.set);
        EXPECT_EQ(r.Value(), v.stored) << v.set;
    }

    r.SetValue(10);
    const auto refused = [&](auto set, long number, const char* source, const char* text) {
        try {
            set();
            ADD_FAILURE() << "accepted";
        } catch (const lw::Error& e) {
            EXPECT_EQ(e.number(), number);
            EXPECT_EQ(e.source(), QLatin1String(source));
            EXPECT_EQ(e.description(), QLatin1String(text));
        }
        EXPECT_EQ(r.Min(), 0);
        EXPECT_EQ(r.Max(), 100);
    };
    refused([&] { r.SetMin(100); }, static_cast<qint32>(0x80040002u), "CProgressBar.Min",
            "Min property must be less than Max.");
    refused([&] { r.SetMax(0); }, static_cast<qint32>(0x80040003u), "CProgressBar.Max",
            "Max property must be greater than Min.");

    r.SetMin(20); // the value is clamped when it is next set, not now
    EXPECT_EQ(r.Value(), 10);
    r.SetValue(10);
    EXPECT_EQ(r.Value(), 20);
}

TEST(ActivitySlide, BlocksCrossTheBarAndJumpBackFromTheFarParkingPlace) {
    ActivitySlide s;
    s.Park(0, 1500, 240);
    EXPECT_EQ(s.LeftStart(), -240);
    EXPECT_EQ(s.RightStart(), 1500);
    EXPECT_EQ(s.LeftBlock(), -240);
    EXPECT_EQ(s.RightBlock(), 1500);

    // 1740 twips between the parking places: ten steps of 174 land exactly on the far one.
    for (int i = 1; i <= 10; ++i) {
        s.Tick(174);
        EXPECT_EQ(s.LeftBlock(), -240 + 174 * i);
        EXPECT_EQ(s.RightBlock(), 1500 - 174 * i);
    }
    EXPECT_EQ(s.LeftBlock(), s.RightStart());
    EXPECT_EQ(s.RightBlock(), s.LeftStart());
    s.Tick(174);
    EXPECT_EQ(s.LeftBlock(), -240);
    EXPECT_EQ(s.RightBlock(), 1500);
    s.Tick(174);
    EXPECT_EQ(s.LeftBlock(), -66);
    EXPECT_EQ(s.RightBlock(), 1326);
}

} // namespace
