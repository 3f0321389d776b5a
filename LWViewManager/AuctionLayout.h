#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// The pure arithmetic of the auctions window's frame: where its splitters go, how their
// positions are stored, and when the periodic refresh is due.
namespace LWViewManager::layout {

// A stored splitter value: a decimal number written with a point, or with the comma some
// locales wrote; none for anything else.
std::optional<double> ParseDecimal(const QString& text);
// A splitter value as stored: with a point whatever the locale.
QString FormatDecimal(double value);

// Pixel sizes of the panes, from the window's inner width and height, the toolbar and
// status-bar heights, the tree width in twips and the upper list's bottom edge as a
// fraction of the inner height. Stored values are used as they are; sizes never go below 0.
struct PaneSizes {
    int tree = 0, lists = 0;      // widths left and right of the vertical bar
    int auctions = 0, snipes = 0; // heights above and below the horizontal bar
};
PaneSizes Sizes(int width, int height, int toolbar, int statusBar, int bar, double leftTwips, double topFraction);
// The fraction stored for an upper list `auctionsHeight` pixels high.
double TopFraction(int height, int toolbar, int auctionsHeight);

enum class ViewMode { Auctions, Snipes, Split };
// The mode the lists' split shows: one list takes the right side when the other has no height.
ViewMode ModeOf(int auctionsHeight, int snipesHeight);

// The periodic refresh: the first tick only notes the time; then a refresh is due once
// `period` second boundaries have passed since the last one. A period of 0 switches it off.
class RefreshTicker {
public:
    bool Tick(const QDateTime& now, int period);
    void Reset() { m_last = QDateTime(); }

private:
    QDateTime m_last;
};

} // namespace LWViewManager::layout
