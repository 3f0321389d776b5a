/*
 * Pure helpers behind the main window's commands. They take an item number out of a page address,
 * build the record filter for that auction, and keep a fixed table of toolbar buttons with a
 * lookup by key.
 */
#include "LWSnipeManager/BrowserCommands.h"

namespace LWSnipeManager {

QString ItemNumberFromAddress(const QString& address) {
    static const QLatin1String marker("item=");
    // The search starts at the end, so "?Item=12&item=345&x=1" takes the second marker and yields
    // "345".
    const qsizetype found = address.lastIndexOf(marker, -1, Qt::CaseInsensitive);
    if (found < 0)
        return {};
    const qsizetype start = found + marker.size();
    const qsizetype end = address.indexOf(QLatin1Char('&'), start);
    // When there is no "&", a length of -1 takes the rest of the address.
    return address.mid(start, end < 0 ? -1 : end - start);
}

QString SnipeWhereClause(const QString& item) {
    QString quoted = item;
    // Each single quote is doubled, so "a'b" gives " WHERE Sni_Auction='a''b'".
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QStringLiteral(" WHERE Sni_Auction='") + quoted + QLatin1Char('\'');
}

const std::array<ToolbarButton, 13>& MainToolbarButtons() {
    static const std::array<ToolbarButton, 13> buttons{{
        {"Back", "back", ToolbarAction::GoBack},
        {"Forward", "forward", ToolbarAction::GoForward},
        {"Stop", "stop", ToolbarAction::Stop},
        {"Refresh", "refresh", ToolbarAction::Refresh},
        {nullptr, "", ToolbarAction::None},
        {"Favorites", "favorites", ToolbarAction::ShowFavorites},
        {"Search", "find", ToolbarAction::ShowSearch},
        {nullptr, "", ToolbarAction::None},
        {"Configure", "configure", ToolbarAction::ShowSettings},
        {"Auctions", "WATCHAUCTIONWINDOW", ToolbarAction::ShowDisplay},
        {"Alerts", "AlertViewer", ToolbarAction::ShowDisplay},
        {nullptr, "", ToolbarAction::None},
        {"Components", "components", ToolbarAction::ShowComponents},
    }};
    return buttons;
}

ToolbarAction ToolbarActionOf(const QString& key) {
    // Separators carry the key "", so an empty key returns here without scanning the table.
    if (key.isEmpty())
        return ToolbarAction::None;
    for (const ToolbarButton& b : MainToolbarButtons())
        if (key == QLatin1String(b.key))
            return b.action;
    return ToolbarAction::None;
}

} // namespace LWSnipeManager
