#pragma once

#include <QString>
#include <array>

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

// The panes around the browser.
enum class PaneId { Records, Processes, Status, Downloads };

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
    TwipRect paneRect(PaneId id) const;
};

// Where the View menu's command moves a pane's bar to close the pane: to the limit at which
// the pane's rectangle can no longer be placed.
enum class PaneClosing { AtMinLeft, AtMaxLeft, AtMaxTop, None };

// What the main window keeps of a pane it adds by its key: the splitter bar beside it, the
// setting (section Preferences\MainDisplay) that holds the bar's place as a fraction of the
// window, and the View menu's item that opens and closes it.
struct PaneDesign {
    PaneId id;
    const char* key;             // the pane's name: "RecordViewer", "ProcessManager", ...
    const char* bar;             // its splitter bar: "sBarRecords", ...
    const char* fractionSetting; // "RecordSplitter", ...
    double defaultFraction;      // also where the View command opens the pane
    bool sideways;               // the bar moves sideways (else up and down)
    PaneClosing closing;
    const char* viewAction; // the View menu's item; nullptr: the pane has none
    const char* viewCaption;
};

// The four panes, in the order their bars slide in at the first show.
const std::array<PaneDesign, 4>& PaneDesigns();
// The pane of that name (letter case counts); nullptr when there is none.
const PaneDesign* FindPaneDesign(const QString& key);
// A pane's bar among the four, its stored fraction and its rectangle.
TwipRect& BarOf(Splitters& bars, PaneId id);
double& FractionOf(SplitterFractions& fractions, PaneId id);
const SplitterLimits& LimitsOf(const AllSplitterLimits& limits, PaneId id);

// `fraction` of a length, rounded to whole twips, halves to even.
int PositionOf(double fraction, int length);
// A position as a fraction of a length, in single precision as it is stored; 0 for a length
// of 0.
float FractionAt(int position, int length);

// Where a resize puts the bars: at their stored fractions once the window has been shown,
// at the window's edges (every pane closed) before.
Splitters PlaceSplitters(int W, int H, bool shown, const SplitterFractions& fractions, Splitters bars);
// The limits within which the bars may be dragged or slid.
AllSplitterLimits SplitterLimitsFor(int W, int H, int statusBarHeight, const Splitters& bars);
// The toolbars and the address row; the "Add Auction" toolbar (tbAnimate) takes the width
// its button needs, the main toolbar the rest of the row.
inline constexpr int DefaultAddAuctionWidth = 1215;
TopRows ArrangeTopRows(int W, int addAuctionWidth = DefaultAddAuctionWidth);
// The bars' lengths and the panes' rectangles for the bars' present places. A bar length
// that would come out negative keeps its old value.
PaneArrangement ArrangePanes(int W, int H, int statusBarHeight, Splitters bars);

} // namespace LWSnipeManager
