#pragma once

// The arrangement of the main window, worked out in twips from the window's inner size and
// its four splitter bars. The window applies it to its controls; nothing here touches a
// widget, so every case can be checked as a table.
namespace LWSnipeManager {

struct TwipRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int right() const { return left + width; }
    int bottom() const { return top + height; }
    // A rectangle with a negative side cannot be placed: its pane is hidden.
    bool placeable() const { return left >= 0 && top >= 0 && width >= 0 && height >= 0; }
    bool operator==(const TwipRect&) const = default;
};

// The four bars: sBarRecords and sBarProcesses move sideways, sBarStatus and sBarDownloads
// up and down.
struct Splitters {
    TwipRect records{3840, 1320, 135, 6855};
    TwipRect processes{9960, 1320, 135, 6855};
    TwipRect status{3960, 5280, 6675, 135};
    TwipRect downloads{10200, 4680, 2835, 135};
    bool operator==(const Splitters&) const = default;
};

// The stored places of the bars, as fractions of the window's width or height.
struct SplitterFractions {
    static constexpr double DefaultProcess = 0.74;
    static constexpr double DefaultRecord = 0.2;
    static constexpr double DefaultStatus = 0.8;
    static constexpr double DefaultDownload = 0.5;
    double process = DefaultProcess;
    double record = DefaultRecord;
    double status = DefaultStatus;
    double download = DefaultDownload;
};

struct SplitterLimits {
    int minLeft = 0;
    int maxLeft = 99999;
    int minTop = 0;
    int maxTop = 99999;
};

struct AllSplitterLimits {
    SplitterLimits records, processes, status, downloads;
};

// The rows above the panes.
struct TopRows {
    TwipRect toolbar, tbAnimate, fraURL;
    TwipRect cmdGo, dBar;     // inside fraURL
    int navigateBarLeft = 25; // cboNavigateBar, inside fraURL; its height stays
    int navigateBarTop = 150;
    int navigateBarWidth = 0;
};

struct PaneArrangement {
    Splitters bars;
    TwipRect recordViewer, processManager, downloadManager, statusManager, webBrowser;
};

// `fraction` of a length, rounded to whole twips, halves to even.
int PositionOf(double fraction, int length);

// Where a resize puts the bars: at their stored fractions once the window has been shown,
// at the window's edges (every pane closed) before.
Splitters PlaceSplitters(int W, int H, bool shown, const SplitterFractions& fractions, Splitters bars);
// The limits within which the bars may be dragged or slid.
AllSplitterLimits SplitterLimitsFor(int W, int H, int statusBarHeight, const Splitters& bars);
TopRows ArrangeTopRows(int W);
// The bars' lengths and the panes' rectangles for the bars' present places. A bar length
// that would come out negative keeps its old value.
PaneArrangement ArrangePanes(int W, int H, int statusBarHeight, Splitters bars);

} // namespace LWSnipeManager
