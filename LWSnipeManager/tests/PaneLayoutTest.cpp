/*
 * Checks the main window's pane layout in twips. PlaceSplitters places the four bars from the
 * window's size and the stored fractions, ArrangePanes turns those bars into each pane's rectangle
 * and hides a pane whose bar is at its edge, and SplitterLimitsFor bounds how far each bar may be
 * dragged. Each test feeds PlaceSplitters' result, sometimes moved by hand, into the other two.
 */
#include "LWSnipeManager/PaneLayout.h"

#include <gtest/gtest.h>

using namespace LWSnipeManager;

namespace {

// Status bar height passed to the layout; the status bar's lowest top is 255 plus one bar width
// above the bottom, plus 50.
constexpr int StatusBar = 255;

// Which of the five panes ArrangePanes left placeable, compared as a whole so one expectation
// covers every pane.
struct Visible {
    bool records, processes, downloads, status, browser;
    bool operator==(const Visible&) const = default;
};

Visible visibility(const PaneArrangement& a) {
    return {a.recordViewer.placeable(), a.processManager.placeable(), a.downloadManager.placeable(),
            a.statusManager.placeable(), a.webBrowser.placeable()};
}

// Prints the five flags as digits so a failed comparison shows which pane differs.
std::ostream& operator<<(std::ostream& os, const Visible& v) {
    return os << v.records << v.processes << v.downloads << v.status << v.browser;
}

} // namespace

TEST(PaneLayout, TheStoredFractionsGiveEveryPaneItsPlace) {
    // Default fractions on 12000 by 9000: records at a fifth of the width, processes at 0.74 of
    // it, status at 0.8 of the height and downloads at half.
    const Splitters bars = PlaceSplitters(12000, 9000, true, SplitterFractions{}, Splitters{});
    EXPECT_EQ(bars.processes.left, 8880);
    EXPECT_EQ(bars.records.left, 2400);
    EXPECT_EQ(bars.status.top, 7200);
    EXPECT_EQ(bars.downloads.top, 4500);

    const PaneArrangement a = ArrangePanes(12000, 9000, StatusBar, bars);
    // Bars are 135 thick; the side bars run from 1320 down to 255 above the bottom (9000 - 1320 -
    // 255 = 7425).
    EXPECT_EQ(a.bars.records, (TwipRect{2400, 1320, 135, 7425}));
    EXPECT_EQ(a.bars.processes, (TwipRect{8880, 1320, 135, 7425}));
    EXPECT_EQ(a.bars.status, (TwipRect{2535, 7200, 6345, 135}));
    EXPECT_EQ(a.bars.downloads, (TwipRect{9015, 4500, 2985, 135}));
    // Panes sit beside their bars: the download pane starts one bar below 4500 at 4635 and ends
    // 255 above the bottom.
    EXPECT_EQ(a.recordViewer, (TwipRect{25, 1320, 2350, 7425}));
    EXPECT_EQ(a.processManager, (TwipRect{9015, 1320, 2985, 3180}));
    EXPECT_EQ(a.downloadManager, (TwipRect{9015, 4635, 2985, 4110}));
    EXPECT_EQ(a.statusManager, (TwipRect{2535, 7335, 6345, 1415}));
    EXPECT_EQ(a.webBrowser, (TwipRect{2535, 1320, 6345, 5860}));
}

TEST(PaneLayout, ASplitterAtItsEdgeHidesItsPaneOnly) {
    const Splitters open = PlaceSplitters(12000, 9000, true, SplitterFractions{}, Splitters{});
    const struct {
        const char* name;
        std::function<void(Splitters&)> move;
        Visible visible;
    } cases[] = {
        {"all open", [](Splitters&) {}, {true, true, true, true, true}},
        {"records at the left edge", [](Splitters& b) { b.records.left = 0; }, {false, true, true, true, true}},
        {"records 49 twips in", [](Splitters& b) { b.records.left = 49; }, {false, true, true, true, true}},
        {"records 50 twips in", [](Splitters& b) { b.records.left = 50; }, {true, true, true, true, true}},
        {"processes at the right edge",
         [](Splitters& b) { b.processes.left = 12000; },
         {true, false, false, true, true}},
        {"status at the bottom", [](Splitters& b) { b.status.top = 9000 - 135; }, {true, true, true, false, true}},
        {"not shown yet: every bar at its edge",
         [](Splitters& b) { b = PlaceSplitters(12000, 9000, false, SplitterFractions{}, b); },
         {false, false, false, false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Splitters bars = open;
        c.move(bars);
        EXPECT_EQ(visibility(ArrangePanes(12000, 9000, StatusBar, bars)), c.visible);
    }
}

TEST(PaneLayout, TheDownloadBarKeepsItsWidthOnceTheRightColumnReachesTheEdge) {
    Splitters bars = PlaceSplitters(12000, 9000, true, SplitterFractions{}, Splitters{});
    bars = ArrangePanes(12000, 9000, StatusBar, bars).bars;
    const int width = bars.downloads.width;
    // One bar width from the right edge the column is empty; the downloads bar moves to the edge
    // but keeps its width.
    bars.processes.left = 12000 - 135;
    const PaneArrangement a = ArrangePanes(12000, 9000, StatusBar, bars);
    EXPECT_EQ(a.bars.downloads.width, width);
    EXPECT_EQ(a.bars.downloads.left, 12000);
}

TEST(PaneLayout, ATinyWindowHidesThePanesAndKeepsTheBarsLengths) {
    const Splitters design;
    // At 600 by 450 the computed bar lengths would be negative, so the design lengths are kept.
    Splitters bars = PlaceSplitters(600, 450, true, SplitterFractions{}, design);
    const PaneArrangement a = ArrangePanes(600, 450, StatusBar, bars);
    EXPECT_EQ(a.bars.records.height, design.records.height); // would be negative
    EXPECT_EQ(a.bars.processes.height, design.processes.height);
    EXPECT_FALSE(a.processManager.placeable());
    EXPECT_FALSE(a.statusManager.placeable());
}

TEST(PaneLayout, LimitsKeepTheBarsOnTheirSideOfTheWindow) {
    const Splitters bars = PlaceSplitters(12001, 9001, true, SplitterFractions{}, Splitters{});
    // Odd sizes check rounding; records and processes stay 100 twips either side of the centre.
    const AllSplitterLimits l = SplitterLimitsFor(12001, 9001, StatusBar, bars);
    EXPECT_EQ(l.records.maxLeft, 6000 - 100); // half of 12001 rounds to even
    EXPECT_EQ(l.processes.minLeft, 6000 + 100);
    EXPECT_EQ(l.processes.maxLeft, 12001);
    EXPECT_EQ(l.status.minTop, 4500);
    EXPECT_EQ(l.status.maxTop, 9001 - 255 - 135 + 50);
    EXPECT_EQ(l.downloads.minTop, 1320);
    EXPECT_EQ(l.downloads.maxTop, l.status.maxTop);
}
