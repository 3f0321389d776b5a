/*
 * Works out the main window's layout in twips as plain functions over value types, with no widget
 * access. A static table describes the four panes, and BarOf, FractionOf, LimitsOf and paneRect
 * map a PaneId to the matching member. PlaceSplitters puts the bars at their stored fractions or
 * at the window's edges, and SplitterLimitsFor gives their drag ranges. ArrangePanes takes the
 * bars as placed, fixes their lengths, and derives every pane's rectangle from them.
 */
#include "LWSnipeManager/PaneLayout.h"

#include "LWSnipeManager/SettingValues.h"

namespace LWSnipeManager {

namespace {

// A negative length is ignored, so the bar keeps its last one: with H 1000, top 1320 and a status
// bar of 255, the records bar's length would be -575 and stays as it was.
void setLength(int& length, int value) {
    if (value >= 0)
        length = value;
}

// Halves round to even: 12001 gives 6000 and 12003 gives 6002.
int half(int length) { return static_cast<int>(RoundHalfEven(length / 2.0)); }

} // namespace

const std::array<PaneDesign, 4>& PaneDesigns() {
    // Processes, Records, Status, Downloads: the order the bars slide in at the first show.
    static const std::array<PaneDesign, 4> designs = {{
        {PaneId::Processes, "ProcessManager", "sBarProcesses", "ProcessSplitter", SplitterFractions::DefaultProcess,
         true, PaneClosing::AtMaxLeft, "mnuViewProcesses", "Processes"},
        {PaneId::Records, "RecordViewer", "sBarRecords", "RecordSplitter", SplitterFractions::DefaultRecord, true,
         PaneClosing::AtMinLeft, "mnuViewRecords", "Records / Reports"},
        {PaneId::Status, "StatusManager", "sBarStatus", "StatusSplitter", SplitterFractions::DefaultStatus, false,
         PaneClosing::AtMaxTop, "mnuViewStatus", "Status Window"},
        // The downloads share the scheduler's column and open and close with it.
        {PaneId::Downloads, "DownloadManager", "sBarDownloads", "DownloadSplitter", SplitterFractions::DefaultDownload,
         false, PaneClosing::None, nullptr, nullptr},
    }};
    return designs;
}

const PaneDesign* FindPaneDesign(const QString& key) {
    for (const PaneDesign& design : PaneDesigns())
        if (key == QLatin1String(design.key))
            return &design;
    return nullptr;
}

// Downloads breaks out of the switch to the return below it, so every path returns a reference;
// the three functions that follow share this shape.
TwipRect& BarOf(Splitters& bars, PaneId id) {
    switch (id) {
    case PaneId::Records:
        return bars.records;
    case PaneId::Processes:
        return bars.processes;
    case PaneId::Status:
        return bars.status;
    case PaneId::Downloads:
        break;
    }
    return bars.downloads;
}

double& FractionOf(SplitterFractions& fractions, PaneId id) {
    switch (id) {
    case PaneId::Records:
        return fractions.record;
    case PaneId::Processes:
        return fractions.process;
    case PaneId::Status:
        return fractions.status;
    case PaneId::Downloads:
        break;
    }
    return fractions.download;
}

const SplitterLimits& LimitsOf(const AllSplitterLimits& limits, PaneId id) {
    switch (id) {
    case PaneId::Records:
        return limits.records;
    case PaneId::Processes:
        return limits.processes;
    case PaneId::Status:
        return limits.status;
    case PaneId::Downloads:
        break;
    }
    return limits.downloads;
}

TwipRect PaneArrangement::paneRect(PaneId id) const {
    switch (id) {
    case PaneId::Records:
        return recordViewer;
    case PaneId::Processes:
        return processManager;
    case PaneId::Status:
        return statusManager;
    case PaneId::Downloads:
        break;
    }
    return downloadManager;
}

// For example 0.74 of 12000 gives 8880, and 0.5 of 12001 gives 6000.5, rounded to 6000.
int PositionOf(double fraction, int length) { return static_cast<int>(RoundHalfEven(fraction * length)); }

float FractionAt(int position, int length) {
    return length == 0 ? 0.0f : static_cast<float>(position) / static_cast<float>(length);
}

Splitters PlaceSplitters(int W, int H, bool shown, const SplitterFractions& fractions, Splitters bars) {
    if (shown) {
        bars.processes.left = PositionOf(fractions.process, W);
        bars.records.left = PositionOf(fractions.record, W);
        bars.status.top = PositionOf(fractions.status, H);
        bars.downloads.top = PositionOf(fractions.download, H);
    } else {
        bars.processes.left = W;
        bars.records.left = 0;
        bars.status.top = H - bars.status.height;
        bars.downloads.top = H - bars.downloads.height;
    }
    return bars;
}

AllSplitterLimits SplitterLimitsFor(int W, int H, int statusBarHeight, const Splitters& bars) {
    AllSplitterLimits limits;
    limits.records.minLeft = 0;
    // The two sideways bars stay at least 200 twips apart: at W 12000 the records bar goes up to
    // 5900 and the processes bar from 6100.
    limits.records.maxLeft = half(W) - 100;
    limits.processes.minLeft = half(W) + 100;
    limits.processes.maxLeft = W;
    // At H 9000, a status bar of 255 and a bar height of 135, both up-and-down bars may go down to
    // 8660; the downloads bar may not rise above the records bar's top.
    const int maxTop = H - statusBarHeight - bars.status.height + 50;
    limits.status.minTop = half(H);
    limits.status.maxTop = maxTop;
    limits.downloads.minTop = bars.records.top;
    limits.downloads.maxTop = maxTop;
    return limits;
}

TopRows ArrangeTopRows(int W, int addAuctionWidth) {
    TopRows rows;
    // At W 12000 the toolbar is 10750 wide and tbAnimate starts at 10800, leaving a 50-twip gap
    // and ending 15 past W.
    rows.toolbar = {0, 0, W - addAuctionWidth - 35, 810};
    // As high as the main toolbar, so that it ends where the address row begins.
    rows.tbAnimate = {W - addAuctionWidth + 15, 0, addAuctionWidth, rows.toolbar.height};
    rows.fraURL = {0, rows.toolbar.height, W, 500};
    // At W 12000 cmdGo spans 7700 to 8100, dBar starts at 10450, and the address box is 7650 wide,
    // ending 50 short of cmdGo.
    rows.cmdGo = {rows.fraURL.width - 4300, 150, 400, 285};
    rows.dBar = {rows.cmdGo.right() + 2350, 150, 1500, 285};
    rows.navigateBarWidth = rows.cmdGo.left - 50;
    return rows;
}

PaneArrangement ArrangePanes(int W, int H, int statusBarHeight, Splitters bars) {
    // The side bars reach from their top down to the status bar; the status bar spans the gap
    // between the two side bars.
    setLength(bars.records.height, H - bars.records.top - statusBarHeight);
    setLength(bars.processes.height, bars.records.height);
    bars.status.left = bars.records.right();
    setLength(bars.status.width, bars.processes.left - bars.records.right());
    bars.downloads.left = bars.processes.right();
    // When the processes bar sits at or past W, that pane is closed, and the downloads bar keeps
    // its width.
    if (bars.processes.right() < W)
        setLength(bars.downloads.width, W - bars.processes.right());

    PaneArrangement a;
    const TwipRect& r = bars.records;
    const TwipRect& p = bars.processes;
    const TwipRect& s = bars.status;
    const TwipRect& d = bars.downloads;
    // 25 twips are left on each side of the record viewer, between the window's edge and its bar.
    a.recordViewer = {25, r.top, r.left - 50, r.height};
    // Level with the other panes: raised above the bars' top it would reach into the address row.
    a.processManager = {p.right(), p.top, W - p.right(), d.top - p.top};
    // The downloads pane fills what is left of the processes bar's height below the downloads bar.
    a.downloadManager = {p.right(), d.bottom(), W - p.right(), p.height - (d.bottom() - p.top)};
    // Down to the status bar (the design's 250 twips above the bottom for its bar of 255).
    a.statusManager = {s.left, s.bottom(), s.width, H - s.bottom() - (statusBarHeight - 5)};
    // The browser fills the space between the side bars, ending 100 twips short of the status
    // bar's bottom edge, measured from the window's bottom.
    a.webBrowser = {r.right(), r.top, p.left - r.right(), r.height - (H - s.bottom() - 100)};
    a.bars = bars;
    return a;
}

} // namespace LWSnipeManager
