/*
 * Implements the arithmetic of the auctions window's frame: reading and writing stored splitter
 * values, turning stored splitter positions into pane pixel sizes and back, and timing the
 * periodic refresh. The only state is RefreshTicker's time of the last refresh.
 */
#include "LWViewManager/AuctionLayout.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace LWViewManager::layout {

std::optional<double> ParseDecimal(const QString& text) {
    // The whole text must be one decimal with an optional sign, so " 1,5 " and ".5" pass while
    // "1e3", "1.2.3" or an empty text give none.
    static const QRegularExpression number(QStringLiteral("^\\s*[-+]?(\\d+([.,]\\d*)?|[.,]\\d+)\\s*$"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    QString plain = text.trimmed();
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = plain.toDouble(&ok); // reads a point whatever the locale
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString FormatDecimal(double value) { return QString::number(value, 'g', 12); }

// Example: width 800, bar 4 and 3000 twips give tree 200 and lists 596; height 600, toolbar 30,
// status bar 20 and fraction 0.5 give inner 546, auctions 270 and snipes 276.
PaneSizes Sizes(int width, int height, int toolbar, int statusBar, int bar, double leftTwips, double topFraction) {
    PaneSizes s;
    const auto clamp = [](double v, int hi) {
        return static_cast<int>(std::clamp(std::lround(v), 0L, long(std::max(hi, 0))));
    };
    const int listsWidth = width - bar;
    s.tree = clamp(leftTwips / 15.0, listsWidth);
    s.lists = std::max(listsWidth - s.tree, 0);
    const int inner = std::max(height - toolbar - statusBar - bar, 0);
    s.auctions = clamp(topFraction * height - toolbar, inner);
    s.snipes = inner - s.auctions;
    return s;
}

// Inverse of the top-height step in Sizes; a zero or negative height stores 0.5.
double TopFraction(int height, int toolbar, int auctionsHeight) {
    return height > 0 ? static_cast<double>(toolbar + auctionsHeight) / height : 0.5;
}

ViewMode ModeOf(int auctionsHeight, int snipesHeight) {
    if (snipesHeight <= 0)
        return ViewMode::Auctions;
    if (auctionsHeight <= 0)
        return ViewMode::Snipes;
    return ViewMode::Split;
}

bool RefreshTicker::Tick(const QDateTime& now, int period) {
    if (period <= 0)
        return false;
    if (!m_last.isValid()) {
        m_last = now;
        return false;
    }
    // Whole-second boundaries crossed, as a timer's date difference in seconds counts them.
    const qint64 boundaries = now.toSecsSinceEpoch() - m_last.toSecsSinceEpoch();
    if (boundaries < period)
        return false;
    m_last = now;
    return true;
}

} // namespace LWViewManager::layout
