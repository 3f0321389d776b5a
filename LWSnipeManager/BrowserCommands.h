#pragma once

#include <QString>
#include <array>

// What the main window's toolbar buttons and page commands mean, apart from any widget, so
// that each can be checked as a table.
namespace LWSnipeManager {

// The item number in an auction page's address: the text after the last "item=" (any
// letter case) up to the next "&" or the end. Empty when the address names no item, or
// names an empty one: such an address is never taken for an item.
QString ItemNumberFromAddress(const QString& address);

// The record editor's clause that keeps the snipes of one auction; the item number is a
// quoted literal, so no text of an address can change the clause.
QString SnipeWhereClause(const QString& item);

// What a button of the main toolbar does.
enum class ToolbarAction {
    None, // a separator, or a key the toolbar does not know
    GoBack,
    GoForward,
    Stop,
    Refresh,
    ShowFavorites,
    ShowSearch,
    ShowSettings,
    ShowDisplay, // the display whose key is the button's key
    ShowComponents,
};

struct ToolbarButton {
    const char* caption; // nullptr: a separator
    const char* key;     // "" for a separator
    ToolbarAction action;
    bool separator() const { return caption == nullptr; }
};

// The main toolbar's buttons in order, separators included.
const std::array<ToolbarButton, 13>& MainToolbarButtons();
// The action of the button with that key (letter case counts); None for any other key.
ToolbarAction ToolbarActionOf(const QString& key);

} // namespace LWSnipeManager
