#pragma once

#include <QString>
#include <QVector>
#include <functional>
#include <optional>

namespace LWSnipeManager {

class frmBrowser;

// One of the user's web favorites as the Navigate menu lists it.
struct FavoriteLink {
    QString name;
    QString url;
};

// What the main window's menus and toolbar ask of other windows and components. The
// program fills these in at start-up, each as soon as what it calls exists; a command whose
// entry is empty does nothing (its menu item stays, so the menus keep their shape).
struct ShellCommands {
    // The favorites, in stored order. May throw: the Navigate menu is then left hidden.
    std::function<QVector<FavoriteLink>()> favorites;
    std::function<void()> showFavorites; // the favorites window
    std::function<void()> showSearch;    // the site search window
    std::function<void()> showSettings;  // the settings window
    std::function<void()> showComponents;
    std::function<void()> showAbout;
    std::function<void()> backupDatabase;
    std::function<void()> restoreDatabase;
    std::function<void()> emergencyReset;
    std::function<void()> sleep;
    // Opens the auctions window on one auction (by default the view manager's); empty: the
    // display "WATCHAUCTIONWINDOW" is shown.
    std::function<void(const QString& item)> showAuctionWindow;
    // Opens the snipe editor on the snipes the clause keeps.
    std::function<void(const QString& whereSort)> editSnipes;
    // Stores or updates the watched auction `item` from its page text; true when stored.
    std::function<bool(const QString& item, QString& pageText)> storeWatchAuction;
    // Whether the site clock has been synchronised; false asks for "SYNCHCLOCK".
    std::function<bool()> clockSynchronized;
};
ShellCommands& shellCommands();

// The favorites and search commands open their windows on `main`'s browser while it lives.
void WireBrowserWindows(frmBrowser* main);

// The choosers of the database commands, asked through the common dialog: the backup's
// target (with "mdb" added to a name typed without an extension before the question whether
// an existing file is replaced), and the backup to restore.
std::optional<QString> ChooseBackupTarget();
std::optional<QString> ChooseBackupToRestore();
// Back to what the shell offers by itself (the commands of other parts left empty).
void ResetShellCommands();

} // namespace LWSnipeManager
