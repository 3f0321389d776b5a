#pragma once

#include <QString>

namespace LWEditManager {

// The auction site's pages the editors show in the main window's browser. The host is the
// site's item host setting, the one the parse engine reads item pages from.
namespace SitePages {

// The item page of auction `item`, the number as typed (encoded for the address).
QString ItemPageUrl(const QString& item);
// Asks the main window's browser for the item page.
void ShowItemPage(const QString& item);
// Asks the main window's browser for any site page.
void Navigate(const QString& url);

} // namespace SitePages
} // namespace LWEditManager
